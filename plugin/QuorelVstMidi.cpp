#include "plugin/QuorelVstMidi.h"

#include <cstddef>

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
  waiting_.clear();
  selectAsked_ = 0;
  selectDone_.store(0, std::memory_order_relaxed);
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

void QuorelVstMidi::Close() {
  StopWorker();
  editor_.store(nullptr, std::memory_order_release);
  dispatch_ = nullptr;
  model_ = nullptr;
  fromHost_.reset();
  fromGUI_.reset();
  toHost_.reset();
  toSynth_.reset();
  waiting_.clear();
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
  if (id == kEventSelectSound) SelectSound(param);
}

void QuorelVstMidi::SelectSound(long param) {
  // However the selection ends, what the host gave after the change goes on.
  struct Done {
    QuorelVstMidi& midi;
    uint32_t ask;
    ~Done() {
      midi.selectDone_.store(ask, std::memory_order_release);
      midi.workerWake_.Signal();
    }
  } done{*this, static_cast<uint32_t>(static_cast<uint64_t>(param) >> 32)};
  if (!model_) return;
  Oskend::SSoundIndex sound;
  sound.bank = BankForProgramChange(static_cast<uint8_t>(param >> 16), static_cast<uint8_t>(param >> 8));
  sound.number = static_cast<uint8_t>(param);
  model_->PutCurSoundAt(sound, selectDueUs_.load(std::memory_order_relaxed));
}

uint8_t QuorelVstMidi::BankForProgramChange(uint8_t msb, uint8_t lsb) {
  if (msb == kNoBankSelect || lsb == kNoBankSelect) return model_->GetCurSound(true).bank;
  // As the synthesizer itself reads a bank select: in program modes the LSB
  // names one of the program banks (with MSB 0); in combination modes the
  // LSB counts the combination banks, skipping 8.
  const int mode = static_cast<int>(model_->GetMode());
  if (mode == eMode_ProgPlay || mode == eMode_ProgEdit) return msb == 0 ? lsb : 0;
  if (mode == eMode_Combi || mode == eMode_CombiNoDump) return lsb > 7 ? static_cast<uint8_t>(lsb - 1) : lsb;
  return 0;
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
    if (!fromHost_->Push(midi->midiData[0], midi->midiData[1], midi->midiData[2],
                         static_cast<uint32_t>(midi->deltaFrames)))
      hostMidiLost_.Count();
  }
  return 1;
}

void QuorelVstMidi::BeginBlock() { blockStart_ = WholeMsNowUs(); }

// What the audio thread hands on goes through lock-free rings, and the
// worker is woken by a signal that never blocks.
void QuorelVstMidi::ProcessReplacing(float** outputs, int32_t sampleFrames) {
  BeginBlock();
  DrainFromHost();
  if (outputs && sampleFrames > 0) {
    for (int ch = 0; ch < 2; ++ch)
      if (float* out = outputs[ch])
        for (int32_t i = 0; i < sampleFrames; ++i) out[i] = 0.0f;
  }
  DrainToHost();
}

void QuorelVstMidi::DrainFromHost() {
  if (!fromHost_ || !toSynth_) return;
  int n = fromHost_->Count();
  if (n <= 0) return;
  const float factor = 1000000.0f / midiRate_.load(std::memory_order_acquire);
  const int globalChannel = globalChannel_.load(std::memory_order_acquire);
  bool handedOver = false;
  tagMidiData m;
  while (n-- > 0 && fromHost_->Pop(&m)) {
    const uint8_t s = m.status;
    const int channel = s & 0x0F;
    // Transport messages end the block's draining; the rest waits.
    if (s == 0xFA || s == 0xFB || s == 0xFC || s == 0xF2) break;
    if ((s & 0xF0) == 0xB0 && channel == globalChannel && (m.data1 == 0 || m.data1 == 32)) {
      bankSelect_[m.data1 == 0 ? 0 : 1].store(m.data2, std::memory_order_relaxed);
      break;
    }
    const long long time = InHostOrder(static_cast<long long>(blockStart_) +
                                       static_cast<long long>(static_cast<float>(m.time) * factor));
    const bool selects = (s & 0xF0) == 0xC0 && channel == globalChannel;
    if (HandOver(m, time, selects))
      handedOver = true;
    else
      hostMidiLost_.Count();
    // It ends the block's draining.
    if (selects) break;
  }
  if (handedOver) workerWake_.Signal();
}

bool QuorelVstMidi::HandOver(const tagMidiData& m, long long time, bool selects) {
  if (selects) {
    // Selecting a sound reads the model and talks with the synthesizer:
    // the loop thread does it. The change goes to the worker in its place
    // among the host's messages, with its time, so that the synthesizer
    // hears the model's program change there.
    const uint32_t msb = bankSelect_[0].load(std::memory_order_relaxed);
    const uint32_t lsb = bankSelect_[1].load(std::memory_order_relaxed);
    return toSynth_->Push(kSelectsSound, m.data1, static_cast<uint8_t>(msb),
                          (lsb << 24) | (static_cast<uint32_t>(time) & 0xFFFFFF));
  }
  // The model's output also updates its sections (and tells their
  // listeners), which allocates: the worker hands it over, with the time
  // taken here. The low 32 bits of microseconds suffice for a time a few
  // milliseconds away.
  return toSynth_->Push(m.status, m.data1, m.data2, static_cast<uint32_t>(time));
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

// A program change the host gave selects the sound on the loop thread,
// which may run later than the host's next blocks: what the host gave after
// it waits here until the model's program change is queued, in its place,
// so that the synthesizer hears it after every message the host gave
// before it and before every one after.
void QuorelVstMidi::ForwardFromHost() {
  if (!toSynth_ || !model_) return;
  TakeFromHost();
  if (selectAsked_ != selectDone_.load(std::memory_order_acquire)) return;
  while (!waiting_.empty()) {
    const HostMessage h = waiting_.front();
    waiting_.pop_front();
    if (h.selects) {
      if (AskToSelect(h)) return;
      continue;
    }
    const uint8_t bytes[3] = {h.status, h.data1, h.data2};
    model_->RTMIDIOut(h.time, bytes, MessageLength(h.status), eChgSource_HostMIDI);
    ShowInEditor(h.status, h.data1, h.data2);
  }
}

void QuorelVstMidi::TakeFromHost() {
  int n = toSynth_->Count();
  tagMidiData m;
  while (n-- > 0 && waiting_.size() < kMostWaiting && toSynth_->Pop(&m)) {
    const uint64_t now = WholeMsNowUs();
    HostMessage h;
    h.status = m.status;
    h.data1 = m.data1;
    h.data2 = m.data2;
    if (m.status == kSelectsSound) {
      h.selects = true;
      h.sound = (static_cast<uint32_t>(m.data2) << 16) | ((m.time >> 24) << 8) | m.data1;
      h.time = static_cast<long long>(FullTime(now, m.time & 0xFFFFFF, 24));
    } else {
      h.time = static_cast<long long>(FullTime(now, m.time, 32));
    }
    waiting_.push_back(h);
  }
}

static_assert(sizeof(long) >= sizeof(uint64_t), "the ask's number and the sound share the event's parameter");

bool QuorelVstMidi::AskToSelect(const HostMessage& h) {
  if (!dispatch_) return false;
  selectDueUs_.store(h.time, std::memory_order_relaxed);
  ++selectAsked_;
  dispatch_->NotifyEvent(this, kEventSelectSound,
                         static_cast<long>((static_cast<uint64_t>(selectAsked_) << 32) | h.sound), true);
  return true;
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
