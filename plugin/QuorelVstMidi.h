#pragma once
// The plug-in's MIDI routes. The plug-in makes no sound: it carries MIDI
// from the host to the synthesizer (with timestamps; a bank select and
// program change on the global channel instead selects the sound: the
// synthesizer hears the model's program change in its place among the
// host's messages, in the one sequence of selections the model keeps
// whoever asks, and the model follows on the loop thread; of those given
// while the start-up connection runs the newest goes once it has ended),
// from the editor's GUI to the synthesizer, and from the synthesizer to
// the editor and, while switched on, back to the host. Everything goes through
// lock-free rings (CMidiFifo), so that the audio thread takes no lock,
// waits for nothing and allocates nothing; the worker thread, woken by a
// signal that never blocks, hands MIDI to the model and the link, whose
// output never waits either.
//
// Threads: the host's audio thread (ProcessEvents, ProcessReplacing), the
// worker thread (ThreadProc), the link's input thread (OnRTMIDIIn) and the
// loop thread, which owns the model; the rest may be called on any thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "os/DropReport.h"
#include "os/WakeSignal.h"
#include "platform/IAsyncDispatch.h"
#include "platform/XThread.h"
#include "plugin/CMidiFifo.h"
#include "plugin/Vst2Abi.h"
#include "remote/IRTMIDISink.h"
#include "remote/IRemoteSynth.h"

class AudioEffectX;
class VelorVstEditor;

class QuorelVstMidi : public IXThreadProc, public Oskend::IRTMIDISink, public IAsyncDispatchHandler {
 public:
  static constexpr int kFifoSize = 1024;
  // Room in the ring of host MIDI that only what selects a sound (a bank
  // select or program change on the global channel) may take: a note that
  // finds less is lost, so that a program change is not lost while the
  // notes behind it pass. Room for a whole held selection, too.
  static constexpr int kSelectRoom = 16;

  explicit QuorelVstMidi(AudioEffectX& effect);
  ~QuorelVstMidi() override;  // stops the worker when it still runs
  QuorelVstMidi(const QuorelVstMidi&) = delete;
  QuorelVstMidi& operator=(const QuorelVstMidi&) = delete;

  // Message length by status byte, as given to the model's real-time output.
  static unsigned MessageLength(uint8_t status);

  // ---- Loop thread.
  // Makes the rings and starts the worker, which hands MIDI to the model;
  // each wake of the worker also runs onWake there. The sounds the host's
  // program changes selected reach the loop through the dispatcher, which
  // brings the model in step with them; the host's messages never wait
  // for that.
  void Start(Oskend::IRemoteSynth* model, IAsyncDispatch* dispatch, std::function<void()> onWake);
  // The editor that shows what reaches the synthesizer (null: none).
  void SetEditor(VelorVstEditor* editor) { editor_.store(editor, std::memory_order_release); }
  // Stops and joins the worker; the rings stay until Close.
  void StopWorker();
  // The start-up connection has ended, connected or not (not the host's
  // close: FlushAtClose names what was kept for it): the last program
  // change the host gave meanwhile is selected now.
  void OnConnectionEnded();
  // The plug-in closes (the host calls for no block any more), before the
  // model disconnects: stops the worker and hands the model what it had
  // not handed on yet (what the worker's ring could not take as the host
  // gave it too), and tells what the host gave that no block took.
  void FlushAtClose();
  // Frees the rings (the worker has stopped and nobody pushes any more).
  void Close();
  // The root layer's MIDI for the synthesizer.
  void MidiInFromGUI(uint8_t status, uint8_t data1, uint8_t data2);
  // The editor's MIDI for the host: it goes with the next block, as the
  // host takes MIDI only while processing. False when the ring is full.
  bool SendToHost(uint8_t status, uint8_t data1, uint8_t data2);
  // The model's global channel, which the audio thread reads.
  void PublishGlobalChannel(int channel) { globalChannel_.store(channel & 0xFF, std::memory_order_release); }
  // A mode change forgets the last bank select in the modes that use one.
  void OnModeChanged(int mode);
  void OnAsyncTimer(long) override {}
  void OnAsyncEvent(long id, long param) override;

  // ---- Audio thread.
  // Takes the host's events and carries them on at once, stamped with the
  // block they belong to (the one that begins now): nothing the host gave
  // waits for a block that may never come.
  int32_t ProcessEvents(VstEvents* events);
  // The host's accumulating process: stamps a block that carries no MIDI.
  void BeginBlock();
  // Carries what is left of the block's MIDI (stamped with the block's
  // start, unless its events stamped it), writes silence and ends the
  // block.
  void ProcessReplacing(float** outputs, int32_t sampleFrames);

  // ---- Worker thread.
  uint32_t ThreadProc() override;

  // ---- The link's input thread.
  void OnRTMIDIIn(long long time, const void* bytes, unsigned length) override;

  // ---- Any thread.
  // Wakes the worker (never blocks).
  void Wake() { workerWake_.Signal(); }
  void SetMIDIOUTtoDAW(bool on) override { midiOutToHost_ = on; }
  void SetAudioOutCh(int channel) override { audioOutCh_ = channel; }
  void SetBypass(bool on) { bypassed_ = on; }
  void SetSampleRate(float rate) { midiRate_.store(rate, std::memory_order_release); }
  bool IsMIDIOutToHost() const { return midiOutToHost_; }
  int GetAudioOutCh() const { return audioOutCh_; }

 private:
  // A program change on the global channel goes from the audio thread to
  // the worker in its place among the host's messages. Its entry in
  // toSynth_: data 1 the program, data 2 the MSB, the time's top byte the
  // LSB and its low 24 bits the low bits of its time. A stop ends the
  // draining and never goes to the synthesizer, so no host message in the
  // ring has this status.
  static constexpr uint8_t kSelectsSound = 0xFC;
  // The worker asks the loop thread to bring the model in step with a
  // sound it had the synthesizer select: the selection's number (above bit
  // 24), the sound mode, bank and number in the event's parameter.
  static constexpr long kEventFollowSound = 2;
  // The host's event list, made once and laid out as the host reads it,
  // with room for a full ring.
  struct HostEventList {
    int32_t numEvents = 0;
    intptr_t reserved = 0;
    VstEvent* events[kFifoSize] = {};
  };
  // What selects a sound that found even that room taken, as it stands
  // when the ring has room again: the bank select given before the
  // program change, the newest program change (those before it lost,
  // with the notes between), and the bank select given after it. 0xFF:
  // none given.
  struct HeldSelect {
    uint8_t channel = 0;
    std::array<uint8_t, 2> before{0xFF, 0xFF};
    uint8_t program = 0xFF;
    std::array<uint8_t, 2> after{0xFF, 0xFF};
  };
  // A program change given while the start-up connection runs, with the
  // bank select given before it on its channel: the connection's steps
  // select the image's sounds and the synthesizer's memory replaces the
  // image, so a change selected meanwhile would be heard a moment, or not
  // at all, and then lost. Only the newest counts, once the connection has
  // ended. Until the connection has read the synthesizer's global channel
  // a change on another channel may be the one that selects the sound:
  // the newest of each channel is kept, and the rest go on as given.
  struct KeptChange {
    bool kept = false;
    uint8_t msb = 0xFF, lsb = 0xFF, program = 0;
  };

  // Audio thread.
  // A bank select or program change on the global channel.
  bool SelectsSound(uint8_t status, uint8_t data1) const;
  // Pushes a host message on fromHost_, or holds what selects a sound;
  // false when it is lost.
  bool FromHost(uint8_t status, uint8_t data1, uint8_t data2, uint32_t frames);
  void Hold(uint8_t status, uint8_t data1, uint8_t data2);
  // Pushes what is held, once fromHost_ has room for all of it.
  bool PushHeld();
  // The messages held.
  int HeldCount() const;
  // Stamps the block's start, once a block.
  void StampBlock();
  // The block's draining, begun by its first events or by the block itself
  // and gone on with by what comes later in the block, until a transport
  // message ends it: the rest waits for the next block.
  void DrainFromHost();
  // The entry of a host message, or of a program change that selects the
  // sound, on toSynth_.
  tagMidiData ForWorker(const tagMidiData& m, long long time, bool selects) const;
  // The time a host message leaves at: its own, or its predecessor's when
  // that is later, so that the host's messages keep their order.
  long long InHostOrder(long long time);
  void DrainToHost();
  // Worker thread.
  void ForwardFromHost();
  // Keeps a program change given while the connection runs.
  void Keep(int channel, uint8_t msb, uint8_t lsb, uint8_t program);
  // Selects the change kept on the global channel while the connection
  // ran, and sends those of the other channels as the host gave them.
  void ReleaseKept();
  // The closing thread, after the worker's last round: tells what was
  // kept for a connection that never ended.
  void TellKept();
  // Of the bank select given last on a channel (0xFF: none), the bytes
  // given after the change kept there, if any.
  static std::array<uint8_t, 2> GivenAfter(const KeptChange& k, const std::array<uint8_t, 2>& last);
  // Tells what was kept on a channel other than the global one and not
  // sent: the change, with its bank select, and the bank select given
  // after it (`later`; 0xFF: none).
  static void TellKeptOn(int channel, const KeptChange& k, const std::array<uint8_t, 2>& later,
                         const char* why);
  // The worker thread, or the closing thread in its place: the sound a
  // program change selects now, in words.
  std::string SoundWords(uint8_t msb, uint8_t lsb, uint8_t program);
  // The closing thread, in the audio thread's place: hands the worker's
  // part on what the worker's ring could not take as the host gave it,
  // short of what a transport message holds for a next block. The
  // messages left.
  int DrainAtClose();
  // Has the synthesizer select the sound of a program change due at
  // `time`, and asks the loop thread to follow.
  void Select(long long time, uint8_t msb, uint8_t lsb, uint8_t program);
  // The time a host message due at `time` goes at: while a selection by
  // way of another mode is under way, once its program change has gone.
  long long InSelection(long long time);
  void ForwardFromGUI();
  void ShowInEditor(uint8_t status, uint8_t data1, uint8_t data2);
  // The bank a program change on the global channel selects.
  static uint8_t BankForProgramChange(const Oskend::SSoundSelectState& state, uint8_t msb, uint8_t lsb);
  // Loop thread.
  void FollowSound(long param);

  AudioEffectX& effect_;
  Oskend::IRemoteSynth* model_ = nullptr;
  IAsyncDispatch* dispatch_ = nullptr;
  std::atomic<VelorVstEditor*> editor_{nullptr};
  std::function<void()> onWake_;
  std::unique_ptr<CMidiFifo> fromHost_;
  std::unique_ptr<CMidiFifo> fromGUI_;
  std::unique_ptr<CMidiFifo> toHost_;
  // Host MIDI on its way from the audio thread to the worker, which gives
  // it to the model.
  std::unique_ptr<CMidiFifo> toSynth_;
  // Host MIDI that found fromHost_ full, and program changes skipped for a
  // newer one while held: counted on the audio thread, told by the worker
  // thread.
  os::DropReport hostMidiLost_{"the plug-in's queue of host MIDI to the synthesizer was full"};
  std::unique_ptr<HostEventList> hostEvents_;
  std::unique_ptr<VstMidiEvent[]> hostMidiEvents_;
  // The audio thread's own.
  uint64_t blockStart_ = 0;
  // When the host's last message leaves.
  long long lastHostTime_ = 0;
  // The block's start is stamped, and its draining ended by a transport
  // message.
  bool blockBegun_ = false;
  bool blockEnded_ = false;
  // An entry that found toSynth_ full: it goes first next time.
  bool hasCarry_ = false;
  tagMidiData carry_;
  HeldSelect held_;
  std::atomic<bool> bypassed_{false};
  std::atomic<bool> midiOutToHost_{false};
  std::atomic<int> audioOutCh_{0};
  std::atomic<float> midiRate_{44100.0f};
  std::atomic<int> globalChannel_{0};
  // The last bank select on the global channel (MSB, LSB), 0xFF for none.
  // Written by the audio thread and by the mode notices.
  std::array<std::atomic<uint8_t>, 2> bankSelect_{};
  // The worker's own: when the program change of the last selection by
  // way of another mode goes (0: none under way).
  long long selectionEndUs_ = 0;
  // The start-up connection runs (set by Start, cleared on the loop
  // thread when it ends), and the worker's own changes kept meanwhile, by
  // channel, and the bank select given last on each (on a channel not
  // taken for the global one then), which waits with them.
  std::atomic<bool> connecting_{false};
  std::array<KeptChange, 16> kept_{};
  std::array<std::array<uint8_t, 2>, 16> keptBank_{};
  os::WakeSignal workerWake_;
  XThread workerThread_;
  std::atomic<bool> workerRunning_{false};
};
