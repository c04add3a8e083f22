#include "plugin/QuorelVstMidi.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "model/XEUtils.h"
#include "model/eMode.h"
#include "os/Clock.h"
#include "plugin/AudioEffectX.h"
#include "plugin/CMidiFifo.h"
#include "plugin/VelorVstEditor.h"
#include "remote/IRemoteSynth.h"

namespace {

// Now in whole milliseconds, expressed in microseconds.
uint64_t WholeMsNowUs() {
  return static_cast<uint64_t>(static_cast<uint32_t>(os::NowUs() / 1000)) * 1000;
}

// The full time nearest to now (in the block start's terms) whose low
// `bits` bits are `low`: a time a few milliseconds away needs no more.
uint64_t FullTime(uint64_t now, uint32_t low, int bits) {
  const uint64_t span = 1ull << bits, half = span / 2;
  uint64_t time = (now & ~(span - 1)) | low;
  if (time > now + half && time >= span)
    time -= span;
  else if (time + half < now)
    time += span;
  return time;
}

constexpr uint8_t kNoBankSelect = 0xFF;

// No host block lasts this long: a message this far behind its predecessor
// follows a jump of the clock (its millisecond count wraps after 49.7
// days), not the jitter of block starts, and keeps its own time.
constexpr long long kLongestHoldUs = 10'000'000;

}  // namespace

QuorelVstMidi::QuorelVstMidi(AudioEffectX& effect) : effect_(effect) {
  for (auto& b : bankSelect_) b.store(kNoBankSelect, std::memory_order_relaxed);
}

QuorelVstMidi::~QuorelVstMidi() { StopWorker(); }

unsigned QuorelVstMidi::MessageLength(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xC0) return 3;
  if (status < 0xE0) return 2;
  if (status < 0xF0) return 3;
  switch (status) {
    case 0xF2: return 3;
    case 0xF3: return 2;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF: return 1;
    default: return 0;
  }
}

// ------------------------------------------------------------ loop thread

void QuorelVstMidi::Start(Oskend::IRemoteSynth* model, IAsyncDispatch* dispatch,
                          std::function<void()> onWake) {
  bypassed_ = false;
  midiOutToHost_ = false;
  model_ = model;
  dispatch_ = dispatch;
  onWake_ = std::move(onWake);
  fromHost_ = std::make_unique<CMidiFifo>(kFifoSize);
  fromGUI_ = std::make_unique<CMidiFifo>(kFifoSize);
  toHost_ = std::make_unique<CMidiFifo>(kFifoSize);
  toSynth_ = std::make_unique<CMidiFifo>(kFifoSize);
  hostEvents_ = std::make_unique<HostEventList>();
  hostMidiEvents_ = std::make_unique<VstMidiEvent[]>(kFifoSize);
  for (auto& b : bankSelect_) b.store(kNoBankSelect, std::memory_order_relaxed);
  hasCarry_ = false;
  blockBegun_ = blockEnded_ = false;
  held_ = HeldSelect{};
  selectionEndUs_ = 0;
  kept_.fill(KeptChange{});
  for (auto& b : keptBank_) b = {kNoBankSelect, kNoBankSelect};
  connecting_ = true;
  workerRunning_ = true;
  workerThread_.Run(this);
}

void QuorelVstMidi::StopWorker() {
  workerRunning_ = false;
  workerWake_.Signal();
  // The worker ends after the round it is in, which hands messages to the
  // link's queues and waits for nothing: a moment.
  if (workerThread_.HasThread()) workerThread_.Join();
}

void QuorelVstMidi::OnConnectionEnded() {
  connecting_.store(false, std::memory_order_release);
  workerWake_.Signal();
}

void QuorelVstMidi::FlushAtClose() {
  StopWorker();
  // The worker has stopped: this thread takes its place for a last round,
  // while the link is still open.
  ForwardFromHost();
  const int left = DrainAtClose();
  ForwardFromGUI();
  TellKept();
  hostMidiLost_.Tell(true);
  // What a transport message held back for a next block, which never came.
  if (left > 0)
    std::fprintf(stderr,
                 "vesk: %d %s the host gave %s not sent to the synthesizer: the host called for no block after "
                 "%s before it closed the plug-in\n",
                 left, left == 1 ? "message" : "messages", left == 1 ? "was" : "were", left == 1 ? "it" : "them");
}

// The host gave more than the worker's ring held and then called for no
// block: the entry that found the ring full, and what waits behind it in
// the host's ring, would otherwise stay there. The host calls for no block
// once it closes the plug-in, so this thread drains as the next block
// would have, round by round as the worker makes room.
int QuorelVstMidi::DrainAtClose() {
  if (!fromHost_ || !toSynth_) return 0;
  auto waiting = [this] { return fromHost_->Count() + (hasCarry_ ? 1 : 0) + HeldCount(); };
  for (int before = waiting(); before > 0;) {
    DrainFromHost();
    ForwardFromHost();
    const int now = waiting();
    // A transport message ended the block: the rest waits for one.
    if (now >= before) break;
    before = now;
  }
  return waiting();
}

void QuorelVstMidi::Close() {
  StopWorker();
  editor_.store(nullptr, std::memory_order_release);
  dispatch_ = nullptr;
  model_ = nullptr;
  fromHost_.reset();
  fromGUI_.reset();
  toHost_.reset();
  toSynth_.reset();
}

void QuorelVstMidi::MidiInFromGUI(uint8_t status, uint8_t data1, uint8_t data2) {
  if (bypassed_ || !fromGUI_) return;
  fromGUI_->Push(status, data1, data2, 0);
  workerWake_.Signal();
}

bool QuorelVstMidi::SendToHost(uint8_t status, uint8_t data1, uint8_t data2) {
  return toHost_ && status < 0xF0 && toHost_->Push(status, data1, data2, 0);
}

void QuorelVstMidi::OnModeChanged(int mode) {
  if (mode == eMode_Combi || mode == eMode_ProgPlay || mode == eMode_Multi)
    for (auto& b : bankSelect_) b.store(kNoBankSelect, std::memory_order_relaxed);
}

void QuorelVstMidi::OnAsyncEvent(long id, long param) {
  if (id == kEventFollowSound) FollowSound(param);
}

void QuorelVstMidi::FollowSound(long param) {
  if (!model_) return;
  const auto p = static_cast<uint64_t>(param);
  model_->FollowCurSound(static_cast<uint32_t>(p >> 24), static_cast<int>((p >> 16) & 0xFF),
                         Oskend::SSoundIndex{static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
}

// ------------------------------------------------------------ audio thread

int32_t QuorelVstMidi::ProcessEvents(VstEvents* events) {
  if (!events || !fromHost_) return 1;
  // The host's list runs on past the two entries the record declares.
  VstEvent* const* list = reinterpret_cast<VstEvent* const*>(
      reinterpret_cast<const unsigned char*>(events) + offsetof(VstEvents, events));
  for (int32_t i = 0; i < events->numEvents; ++i) {
    const VstEvent* e = list[i];
    if (!e || e->type != kVstMidiType || bypassed_) continue;
    const auto* midi = reinterpret_cast<const VstMidiEvent*>(e);
    if (!FromHost(static_cast<uint8_t>(midi->midiData[0]), static_cast<uint8_t>(midi->midiData[1]),
                  static_cast<uint8_t>(midi->midiData[2]), static_cast<uint32_t>(midi->deltaFrames)))
      hostMidiLost_.Count();
  }
  // The events are the block's that begins now (a host gives them just
  // before it): they go on without waiting for it, which a host that
  // stops may never call.
  StampBlock();
  DrainFromHost();
  return 1;
}

bool QuorelVstMidi::SelectsSound(uint8_t status, uint8_t data1) const {
  if ((status & 0x0F) != globalChannel_.load(std::memory_order_acquire)) return false;
  return (status & 0xF0) == 0xC0 || ((status & 0xF0) == 0xB0 && (data1 == 0 || data1 == 32));
}

// A full ring loses notes, never a program change while the notes behind
// it pass: the last room is kept for what selects a sound, and what finds
// even that taken is held, everything after it waiting behind it.
bool QuorelVstMidi::FromHost(uint8_t status, uint8_t data1, uint8_t data2, uint32_t frames) {
  const bool selects = SelectsSound(status, data1);
  if (PushHeld()) {
    const int room = fromHost_->Size() - fromHost_->Count();
    if (room > (selects ? 0 : kSelectRoom) && fromHost_->Push(status, data1, data2, frames)) return true;
  }
  if (!selects) return false;
  Hold(status, data1, data2);
  return true;
}

void QuorelVstMidi::Hold(uint8_t status, uint8_t data1, uint8_t data2) {
  held_.channel = status & 0x0F;
  if ((status & 0xF0) == 0xB0) {
    (held_.program == kNoBankSelect ? held_.before : held_.after)[data1 == 0 ? 0 : 1] = data2;
    return;
  }
  if (held_.program != kNoBankSelect) {
    // The one held before is skipped, as the notes since were lost; the
    // bank select given between them goes with the newer one.
    hostMidiLost_.Count();
    for (int i = 0; i < 2; ++i)
      if (held_.after[i] != kNoBankSelect) held_.before[i] = held_.after[i];
    held_.after = {kNoBankSelect, kNoBankSelect};
  }
  held_.program = data1;
}

int QuorelVstMidi::HeldCount() const {
  int count = 0;
  for (uint8_t g : {held_.before[0], held_.before[1], held_.program, held_.after[0], held_.after[1]})
    count += g != kNoBankSelect ? 1 : 0;
  return count;
}

bool QuorelVstMidi::PushHeld() {
  const uint8_t control = static_cast<uint8_t>(0xB0 | held_.channel);
  const uint8_t change = static_cast<uint8_t>(0xC0 | held_.channel);
  const std::array<uint8_t, 5> given{held_.before[0], held_.before[1], held_.program, held_.after[0],
                                     held_.after[1]};
  const std::array<tagMidiData, 5> all{tagMidiData{control, 0, given[0]}, tagMidiData{control, 32, given[1]},
                                       tagMidiData{change, given[2]}, tagMidiData{control, 0, given[3]},
                                       tagMidiData{control, 32, given[4]}};
  int count = 0;
  for (uint8_t g : given) count += g != kNoBankSelect ? 1 : 0;
  if (count == 0) return true;
  if (fromHost_->Size() - fromHost_->Count() < count) return false;
  // Only the audio thread pushes: the room it saw stays. At the start of
  // the block that drains them, behind what was given before them.
  for (size_t i = 0; i < all.size(); ++i)
    if (given[i] != kNoBankSelect) fromHost_->Push(all[i].status, all[i].data1, all[i].data2, 0);
  held_ = HeldSelect{};
  return true;
}

void QuorelVstMidi::BeginBlock() {
  blockStart_ = WholeMsNowUs();
  blockBegun_ = blockEnded_ = false;
}

void QuorelVstMidi::StampBlock() {
  if (blockBegun_) return;
  blockStart_ = WholeMsNowUs();
  blockBegun_ = true;
}

// What the audio thread hands on goes through lock-free rings, and the
// worker is woken by a signal that never blocks.
void QuorelVstMidi::ProcessReplacing(float** outputs, int32_t sampleFrames) {
  StampBlock();
  DrainFromHost();
  if (outputs && sampleFrames > 0) {
    for (int ch = 0; ch < 2; ++ch)
      if (float* out = outputs[ch])
        for (int32_t i = 0; i < sampleFrames; ++i) out[i] = 0.0f;
  }
  DrainToHost();
  blockBegun_ = blockEnded_ = false;
}

void QuorelVstMidi::DrainFromHost() {
  if (!fromHost_ || !toSynth_ || blockEnded_) return;
  // What found the worker's ring full goes first, and the rest waits
  // behind it in fromHost_: nothing is lost on the way to the worker.
  bool handedOver = false;
  if (hasCarry_) {
    if (!toSynth_->Push(carry_.status, carry_.data1, carry_.data2, carry_.time)) return;
    hasCarry_ = false;
    handedOver = true;
  }
  int n = fromHost_->Count();
  const float factor = 1000000.0f / midiRate_.load(std::memory_order_acquire);
  const int globalChannel = globalChannel_.load(std::memory_order_acquire);
  tagMidiData m;
  while (n-- > 0 && fromHost_->Pop(&m)) {
    const uint8_t s = m.status;
    const int channel = s & 0x0F;
    // Transport messages end the block's draining; the rest waits.
    if (s == 0xFA || s == 0xFB || s == 0xFC || s == 0xF2) {
      blockEnded_ = true;
      break;
    }
    // What selects a sound goes on with the block's draining: the notes
    // after it wait for nothing here.
    if ((s & 0xF0) == 0xB0 && channel == globalChannel && (m.data1 == 0 || m.data1 == 32)) {
      bankSelect_[m.data1 == 0 ? 0 : 1].store(m.data2, std::memory_order_relaxed);
      continue;
    }
    const long long time = InHostOrder(static_cast<long long>(blockStart_) +
                                       static_cast<long long>(static_cast<float>(m.time) * factor));
    const bool selects = (s & 0xF0) == 0xC0 && channel == globalChannel;
    const tagMidiData entry = ForWorker(m, time, selects);
    if (!toSynth_->Push(entry.status, entry.data1, entry.data2, entry.time)) {
      carry_ = entry;
      hasCarry_ = true;
      break;
    }
    handedOver = true;
  }
  // Room has come: what was held goes in behind what the host gave before it.
  PushHeld();
  if (handedOver) workerWake_.Signal();
}

tagMidiData QuorelVstMidi::ForWorker(const tagMidiData& m, long long time, bool selects) const {
  if (selects) {
    // The worker has the synthesizer select the sound: the change goes to
    // it in its place among the host's messages, with its time and the
    // bank select given before it, so that the synthesizer hears the
    // model's program change there.
    const uint32_t msb = bankSelect_[0].load(std::memory_order_relaxed);
    const uint32_t lsb = bankSelect_[1].load(std::memory_order_relaxed);
    return {kSelectsSound, m.data1, static_cast<uint8_t>(msb), (lsb << 24) | (static_cast<uint32_t>(time) & 0xFFFFFF)};
  }
  // The model's output also updates its sections (and tells their
  // listeners), which allocates: the worker hands it over, with the time
  // taken here. The low 32 bits of microseconds suffice for a time a few
  // milliseconds away.
  return {m.status, m.data1, m.data2, static_cast<uint32_t>(time)};
}

// A block's start is the clock when the host calls, cut to whole
// milliseconds, while its messages spread over the block's length: the
// next block can start before the last ones of this block are due. The
// link sends in time order, so a note-off would follow the next note-on of
// its key and cut the new note short. A cable keeps the order: a message
// is never due before the one the host gave before it, and due together
// they keep the order in which they were queued.
long long QuorelVstMidi::InHostOrder(long long time) {
  const long long behind = lastHostTime_ - time;
  if (behind > 0 && behind <= kLongestHoldUs) time = lastHostTime_;
  lastHostTime_ = time;
  return time;
}

void QuorelVstMidi::DrainToHost() {
  if (!toHost_ || !hostEvents_) return;
  const int n = toHost_->Count();
  if (n <= 0) return;
  int made = 0;
  tagMidiData m;
  for (int i = 0; i < n && toHost_->Pop(&m); ++i) {
    if (m.status >= 0xF0) continue;
    VstMidiEvent& e = hostMidiEvents_[made];
    e = VstMidiEvent{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(VstMidiEvent);
    e.flags = kVstMidiEventIsRealtime;
    e.midiData[0] = m.status;
    e.midiData[1] = m.data1;
    e.midiData[2] = m.data2;
    hostEvents_->events[made] = reinterpret_cast<VstEvent*>(&e);
    ++made;
  }
  if (made == 0) return;
  hostEvents_->numEvents = made;
  effect_.sendVstEventsToHost(reinterpret_cast<VstEvents*>(hostEvents_.get()));
}

// ------------------------------------------------------------ worker thread

uint32_t QuorelVstMidi::ThreadProc() {
  while (workerRunning_) {
    workerWake_.Wait();
    if (!workerRunning_) break;
    ForwardFromHost();
    if (onWake_) onWake_();
    ForwardFromGUI();
    hostMidiLost_.Tell();
  }
  return 0;
}

void QuorelVstMidi::ShowInEditor(uint8_t status, uint8_t data1, uint8_t data2) {
  if (VelorVstEditor* editor = editor_.load(std::memory_order_acquire)) editor->MidiIn(status, data1, data2);
}

// Every message the host gave goes to the model's output at once, and a
// program change on the global channel as the bytes that select the sound,
// in its place: the synthesizer hears it after every message the host gave
// before it and before every one after, and the loop thread brings the
// model in step later, which nothing here waits for.
void QuorelVstMidi::ForwardFromHost() {
  if (!toSynth_ || !model_) return;
  // Read once a round: what the round keeps, the next one selects, which
  // the end of the connection wakes.
  const bool connecting = connecting_.load(std::memory_order_acquire);
  if (!connecting) ReleaseKept();
  int n = toSynth_->Count();
  tagMidiData m;
  while (n-- > 0 && toSynth_->Pop(&m)) {
    const uint64_t now = WholeMsNowUs();
    if (m.status == kSelectsSound) {
      if (connecting) {
        Keep(globalChannel_.load(std::memory_order_acquire), m.data2, static_cast<uint8_t>(m.time >> 24), m.data1);
        continue;
      }
      Select(static_cast<long long>(FullTime(now, m.time & 0xFFFFFF, 24)), m.data2, static_cast<uint8_t>(m.time >> 24),
             m.data1);
      continue;
    }
    if (connecting && (m.status & 0xF0) == 0xC0) {
      const int channel = m.status & 0x0F;
      Keep(channel, keptBank_[channel][0], keptBank_[channel][1], m.data1);
      continue;
    }
    // Its bank select goes with it, and one given after the last change
    // after that.
    if (connecting && (m.status & 0xF0) == 0xB0 && (m.data1 == 0 || m.data1 == 32)) {
      keptBank_[m.status & 0x0F][m.data1 == 0 ? 0 : 1] = m.data2;
      continue;
    }
    const long long time = InSelection(static_cast<long long>(FullTime(now, m.time, 32)));
    const uint8_t bytes[3] = {m.status, m.data1, m.data2};
    model_->RTMIDIOut(time, bytes, MessageLength(m.status), eChgSource_HostMIDI);
    ShowInEditor(m.status, m.data1, m.data2);
  }
}

void QuorelVstMidi::Keep(int channel, uint8_t msb, uint8_t lsb, uint8_t program) {
  kept_[static_cast<size_t>(channel & 0x0F)] = KeptChange{true, msb, lsb, program};
}

// In the mode the connection left the synthesizer in, as a change given
// now would be: its bank select read as that mode reads it. The global
// channel is the synthesizer's by now. With no ports open (the
// connection found no synthesizer) the change on the global channel is
// selected all the same: the image follows it and the next connection
// takes it to the synthesizer. Those of other channels would go nowhere:
// they are named. (Ports held open for MIDI while a question waits take
// them.)
void QuorelVstMidi::ReleaseKept() {
  const int global = globalChannel_.load(std::memory_order_acquire);
  const long long now = static_cast<long long>(WholeMsNowUs());
  const bool connected = model_->GetMIDIConnectionState(nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int channel = 0; channel < 16; ++channel) {
    KeptChange& k = kept_[static_cast<size_t>(channel)];
    std::array<uint8_t, 2>& after = keptBank_[static_cast<size_t>(channel)];
    const uint8_t control = static_cast<uint8_t>(0xB0 | channel), change = static_cast<uint8_t>(0xC0 | channel);
    auto send = [&](uint8_t status, uint8_t data1, uint8_t data2) {
      const uint8_t bytes[3] = {status, data1, data2};
      model_->RTMIDIOut(InSelection(now), bytes, MessageLength(status), eChgSource_HostMIDI);
      ShowInEditor(status, data1, data2);
    };
    // The bank select the host gave last on the channel, where the next
    // change finds it.
    const std::array<uint8_t, 2> later = GivenAfter(k, after);
    if (channel == global) {
      if (k.kept) Select(now, k.msb, k.lsb, k.program);
      for (size_t i = 0; i < 2; ++i)
        if (later[i] != kNoBankSelect) bankSelect_[i].store(later[i], std::memory_order_relaxed);
    } else if (!connected) {
      TellKeptOn(channel, k, later, "the synthesizer was not connected");
    } else {
      if (k.kept) {
        if (k.msb != kNoBankSelect) send(control, 0, k.msb);
        if (k.lsb != kNoBankSelect) send(control, 32, k.lsb);
        send(change, k.program, 0);
      }
      for (size_t i = 0; i < 2; ++i)
        if (later[i] != kNoBankSelect) send(control, i == 0 ? 0 : 32, later[i]);
    }
    k.kept = false;
    after = {kNoBankSelect, kNoBankSelect};
  }
}

void QuorelVstMidi::TellKept() {
  if (!model_) return;
  const int global = globalChannel_.load(std::memory_order_acquire);
  const char* why = "the plug-in closed before its connection to the synthesizer had ended";
  for (int channel = 0; channel < 16; ++channel) {
    KeptChange& k = kept_[static_cast<size_t>(channel)];
    std::array<uint8_t, 2>& bank = keptBank_[static_cast<size_t>(channel)];
    if (k.kept && channel == global)
      std::fprintf(stderr, "vesk: the host's program change to %s was not sent: %s\n",
                   SoundWords(k.msb, k.lsb, k.program).c_str(), why);
    else
      TellKeptOn(channel, k, GivenAfter(k, bank), why);
    k.kept = false;
    bank = {kNoBankSelect, kNoBankSelect};
  }
}

std::array<uint8_t, 2> QuorelVstMidi::GivenAfter(const KeptChange& k, const std::array<uint8_t, 2>& last) {
  std::array<uint8_t, 2> later{kNoBankSelect, kNoBankSelect};
  const std::array<uint8_t, 2> with{k.kept ? k.msb : kNoBankSelect, k.kept ? k.lsb : kNoBankSelect};
  for (size_t i = 0; i < 2; ++i)
    if (last[i] != with[i]) later[i] = last[i];
  return later;
}

// By channel, and by what the host gave there: another channel's program
// change selects whatever the synthesizer plays on it, which only the
// numbers name.
void QuorelVstMidi::TellKeptOn(int channel, const KeptChange& k, const std::array<uint8_t, 2>& later,
                               const char* why) {
  auto bank = [](uint8_t msb, uint8_t lsb) {
    char text[40];
    if (msb != kNoBankSelect && lsb != kNoBankSelect)
      std::snprintf(text, sizeof text, "bank select %d:%d", msb, lsb);
    else if (msb != kNoBankSelect)
      std::snprintf(text, sizeof text, "bank select MSB %d", msb);
    else
      std::snprintf(text, sizeof text, "bank select LSB %d", lsb);
    return std::string(text);
  };
  const bool before = k.kept && (k.msb != kNoBankSelect || k.lsb != kNoBankSelect);
  if (k.kept)
    std::fprintf(stderr, "vesk: the host's %s%sprogram change %d on MIDI channel %d %s not sent: %s\n",
                 before ? bank(k.msb, k.lsb).c_str() : "", before ? " and " : "", k.program, channel + 1,
                 before ? "were" : "was", why);
  if (later[0] != kNoBankSelect || later[1] != kNoBankSelect)
    std::fprintf(stderr, "vesk: the host's %s on MIDI channel %d%s was not sent: %s\n",
                 bank(later[0], later[1]).c_str(), channel + 1, k.kept ? " after it" : "", why);
}

std::string QuorelVstMidi::SoundWords(uint8_t msb, uint8_t lsb, uint8_t program) {
  const Oskend::SSoundSelectState state = model_->GetSoundSelectState();
  return XEUtils::GetSoundWords(state.soundMode, BankForProgramChange(state, msb, lsb), program);
}

// Where the synthesizer takes a program change only in the sound mode's
// own mode, the selection switches to it, pauses, has the program change
// and the switch back go, and what the host gave after the change goes
// with it: no more than the pause later than it was due. A change given
// meanwhile goes in its place among them, before the switch back, adding
// nothing to the wait. The model's one sequence of selections decides,
// the editor's among them; a change it refused was told there by name,
// and the model does not follow it.
void QuorelVstMidi::Select(long long time, uint8_t msb, uint8_t lsb, uint8_t program) {
  const Oskend::SSoundSelectState state = model_->GetSoundSelectState();
  const Oskend::SSoundIndex sound{BankForProgramChange(state, msb, lsb), program};
  const Oskend::SSoundSelected r = model_->SelectSoundAt(state.soundMode, sound, time);
  if (r.status != 0) return;
  // What the host gave after the change stays behind it.
  if (r.changeUs > time) selectionEndUs_ = std::max(selectionEndUs_, r.changeUs);
  if (dispatch_)
    dispatch_->NotifyEvent(this, kEventFollowSound,
                           static_cast<long>((static_cast<uint64_t>(r.seq) << 24) |
                                             (static_cast<uint64_t>(state.soundMode) << 16) |
                                             (static_cast<uint64_t>(sound.bank) << 8) | sound.number),
                           true);
}

long long QuorelVstMidi::InSelection(long long time) {
  if (selectionEndUs_ == 0) return time;
  if (time <= selectionEndUs_) return selectionEndUs_;
  selectionEndUs_ = 0;
  return time;
}

static_assert(sizeof(long) >= sizeof(uint64_t), "the selection's number and the sound share the event's parameter");

uint8_t QuorelVstMidi::BankForProgramChange(const Oskend::SSoundSelectState& state, uint8_t msb, uint8_t lsb) {
  if (msb == kNoBankSelect || lsb == kNoBankSelect) return state.current.bank;
  // As the synthesizer itself reads a bank select: in program modes the LSB
  // names one of the program banks (with MSB 0); in combination modes the
  // LSB counts the combination banks, skipping 8.
  const int mode = state.mode;
  if (mode == eMode_ProgPlay || mode == eMode_ProgEdit) return msb == 0 ? lsb : 0;
  if (mode == eMode_Combi || mode == eMode_CombiNoDump) return lsb > 7 ? static_cast<uint8_t>(lsb - 1) : lsb;
  return 0;
}

void QuorelVstMidi::ForwardFromGUI() {
  if (!fromGUI_ || !model_) return;
  int n = fromGUI_->Count();
  tagMidiData m;
  while (n-- > 0 && fromGUI_->Pop(&m)) {
    const uint8_t bytes[3] = {m.status, m.data1, m.data2};
    model_->RTMIDIOut(static_cast<long long>(WholeMsNowUs()), bytes, MessageLength(m.status),
                      eChgSource_EditorMIDI);
    ShowInEditor(m.status, m.data1, m.data2);
  }
}

// ------------------------------------------------------------ the link's input thread

void QuorelVstMidi::OnRTMIDIIn(long long, const void* bytes, unsigned length) {
  if (bypassed_) return;
  uint8_t msg[3] = {0, 0, 0};
  const auto* b = static_cast<const uint8_t*>(bytes);
  for (unsigned i = 0; i < length && i < 3 && b; ++i) msg[i] = b[i];
  if (msg[0] < 0xF0 && midiOutToHost_ && toHost_) toHost_->Push(msg[0], msg[1], msg[2], 0);
  ShowInEditor(msg[0], msg[1], msg[2]);
}
