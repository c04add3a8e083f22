#pragma once
// The one owner of what the synthesizer is told to select and which mode
// it is in meanwhile, whoever asks: the plug-in host's program changes
// (from its MIDI worker), the editor's choice of a sound, and what the
// model itself does with the synthesizer's modes (a mode change, a
// transfer, an audition, the connection's steps, the close).
//
// A selection by way of the sound's own mode (the synthesizer takes a
// program change only there) is queued on the link's timed output whole:
// the switch there, the program change a pause later, and the switch back
// to the model's mode. A selection asked for while one is under way joins
// it, its program change in the same pause, as long as that one's switch
// back has not gone out (the output decides, not the clock): two never
// share a pause, and no program change follows another's switch back.
// What the model does with the synthesizer's mode itself waits for the
// selection under way to have gone out (at most one pause), and refuses
// any other meanwhile; so does a transfer, which the link refuses
// selections during. A mode change the synthesizer makes of its own (its
// panel) withdraws what of the selection under way has not gone out: the
// synthesizer is in the mode it chose and stays there, with its sound.
// Every selection refused or withdrawn is told on the standard error by
// the sound's name, and the model never follows it.
//
// Threads: Select and SynthChangedMode on any thread but the host's audio
// thread, never waiting; the rest on the main thread, whose
// BeginExclusive waits at most one pause.
#include <atomic>
#include <cstdint>
#include <memory>

#include "model/IRemoteMIDI.h"
#include "model/SSoundIndex.h"
#include "os/Lock.h"
#include "remote/IRemoteSynth.h"

class XEvent;

namespace Oskend {

class CSelectionSequence {
 public:
  // Who asks, as the words that tell a refusal name it; the owner of an
  // exclusive run (the model's own selections) is not refused for it.
  enum class Asker { kHost, kEditor, kOwner };
  using Selected = SSoundSelected;
  // Return of Select: the sound mode it was asked in is no longer the
  // model's (the mode changed as it was given).
  static constexpr int kModeChanged = 2;
  // Return of Select: the synthesizer's program change cannot select that
  // sound in its mode (a bank the mode has not).
  static constexpr int kNoSuchSound = 3;
  static constexpr std::uint32_t kSeqMask = 0xFFFFFF;
  // Whether seq a was queued after b (numbers wrap at kSeqMask).
  static bool After(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t d = (a - b) & kSeqMask;
    return d != 0 && d < kSeqMask / 2;
  }

  explicit CSelectionSequence(IRemoteMIDI& link);
  ~CSelectionSequence();
  CSelectionSequence(const CSelectionSequence&) = delete;
  CSelectionSequence& operator=(const CSelectionSequence&) = delete;

  // Any thread: the pause between the switch to the sound mode and the
  // program change.
  void SetPauseUs(long long us) { pauseUs_ = us; }
  // Main thread: the model's modes and current sound, as selections go by
  // them; its current sound only when no selection newer than
  // `followedSeq` was queued (the model has not followed that one yet).
  void Publish(const SSoundSelectState& state, std::uint32_t followedSeq);
  // Any thread: what selections go by now: the model's modes and the
  // sound last selected.
  SSoundSelectState State();

  // Any thread but the host's audio thread; never waits. Queues the
  // selection of `sound` of soundMode (given at atUs, os::NowUs time):
  // by way of the sound mode when the model's mode is another, into the
  // selection under way when there is one. Refused, and told by the
  // sound's name, during an exclusive run (but for its owner) or a
  // transfer, when the output is full, when soundMode is no longer the
  // model's, or when the synthesizer cannot select that sound in it.
  // `sound` is bank and number as the sound mode takes them.
  Selected Select(Asker asker, int soundMode, const SSoundIndex& sound, eBankID bank, int number, long long atUs);

  // Main thread. The model is about to tell the synthesizer a mode (or
  // clear its output, or close it): waits until the selection under way
  // has gone out (at most one pause from its start; the output sends what
  // is then due before any SysEx, a clearing or its close), and refuses
  // every other selection until EndExclusive. Runs nest.
  void BeginExclusive();
  void EndExclusive();
  // Main thread: waits until the clock reads untilUs (at most one pause
  // from now; 0: no wait).
  void AwaitUntil(long long untilUs);

  // What a mode change of the synthesizer's own withdrew.
  struct Withdrawal {
    int changes = 0;  // program changes taken back before they went
    std::uint32_t firstSeq = 0, lastSeq = 0;
    int soundMode = 0;
    SSoundIndex before;  // the sound current before the selection
  };
  // Any thread: the synthesizer changed its mode of its own.
  Withdrawal SynthChangedMode();
  // Any thread: whether the selection seq was withdrawn (SynthChangedMode).
  bool Withdrawn(std::uint32_t seq);

 private:
  // The selection by way of the sound mode under way, if any.
  struct Open {
    bool active = false;
    std::uint32_t tag = 0;
    long long changeUs = 0, backUs = 0;
    int soundMode = 0;
    std::uint32_t firstSeq = 0, lastSeq = 0;
    SSoundIndex before;
    // The sounds whose program changes it holds, for their names (the
    // oldest are forgotten past the room).
    static constexpr int kNamed = 8;
    struct Named {
      Asker asker;
      eBankID bank;
      int number;
    } named[kNamed];
    int count = 0;
  };
  // Under lock_: queues sound into the selection under way, or opens one.
  int Join(const IRemoteMIDI::Selection& asked, Selected* out);
  int OpenSelection(IRemoteMIDI::Selection asked, long long atUs, Selected* out);
  int SendAlone(IRemoteMIDI::Selection asked, long long atUs, Selected* out);
  std::uint32_t NextTag();
  static void Tell(Asker asker, int soundMode, eBankID bank, int number, const char* why);

  IRemoteMIDI& link_;
  std::atomic<long long> pauseUs_{static_cast<long long>(IRemoteSynth::kSoundModePauseMs) * 1000};
  os::Lock lock_;
  SSoundSelectState state_;
  int exclusive_ = 0;  // nested exclusive runs
  Open open_;
  std::uint32_t nextTag_ = 0;
  std::uint32_t seq_ = 0;  // of the last selection queued
  // When the last selection queued has gone out whole.
  long long lastDoneUs_ = 0;
  // The withdrawn selections' numbers, the newest kWithdrawnRanges.
  static constexpr int kWithdrawnRanges = 4;
  struct Range {
    std::uint32_t first = 0, last = 0;
    bool used = false;
  };
  Range withdrawn_[kWithdrawnRanges];
  int nextRange_ = 0;
  // Never signalled: AwaitUntil's timed waits run on it.
  std::unique_ptr<XEvent> pace_;
};

}  // namespace Oskend
