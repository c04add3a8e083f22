// The built plug-in (its shared object, loaded with dlopen) in a host of
// the benchmark's own, playing the simulated synthesizer as a JACK client
// process of its own through a real JACK server on the real clock (start a
// synchronous one: "jackd -S -t 200 -d dummy -r 48000 -p 256"; the
// benchmarks skip without one).
//
// BM_HostProgramChanges/<mode>: the host's block clock, a thread of its
// own, calls effProcessEvents and processReplacing every 256 frames at
// 48 kHz (5.33 ms, on a steady schedule), giving 1,000 notes a second on
// channel 1 (each a note on and its note off half a millisecond later, each
// note with a key and velocity of its own) and, every 94 blocks (501 ms),
// a program change on the synthesizer's global channel (bank select MSB
// and LSB, then the program change, first in their block), 24 of them,
// alternating among four sounds. The synthesizer is in the mode the
// benchmark is named after: program edit ("program_edit", where it takes a
// program change only in program play, so that each change needs the
// switch there, the pause and the switch back) or combination
// ("combination", where it takes one as it comes). The plug-in connects to
// it (takes in its memory) first, and then its panel's mode switch has it
// in that mode. (Program play is no mode it reports of its own: its
// program mode is program edit.)
// Counters: "first_note_median_ms" and "first_note_max_ms", from the host's
// call that gave a change to the moment the synthesizer heard the first
// note given after it; "notes_given" and "notes_lost", note messages (ons
// and offs) given and not heard; "changes_given"; "changes_in_place", the
// changes heard, in the order given, as the sound given (bank and number);
// "changes_outside_mode", program changes heard while the synthesizer was
// in another mode than the sound's own (program play for a program,
// combination for a combination), whoever sent them; "ended_in_mode", 1
// when the synthesizer was back in the mode it started in at the end;
// "told_lines", the lines the plug-in wrote on the standard error from
// the clock's start to its close (a loss told; they are passed on);
// "load1", the one-minute load average at the end.
//
// BM_HostEdges/<what>: what a host gives at the edges of the plug-in's
// life, with the synthesizer in combination mode, counted against what it
// heard and what the plug-in told on the standard error ("told": the
// messages its lines count as not sent, and each program change it names
// as not sent; "untold": given, less heard, less told).
//   connecting: the host's block clock starts with the instance and plays
//   1,000 notes a second for 3 s; in its first second, every 19 blocks
//   (101 ms), it gives a program change (bank select, program change)
//   among four performances, 10 of them, all while the plug-in connects
//   (its paced steps alone last longer). Counters: "changes_given";
//   "last_change_selected", 1 when the last program change the
//   synthesizer heard is the last one given, in combination mode;
//   "changes_told"; "notes_given", "notes_heard", "notes_told",
//   "notes_untold".
//   close_connecting_<ms>: the host's block clock starts with the
//   instance and plays 1,000 notes a second; in its first block it gives a
//   program change on the global channel (bank select, program change) and
//   one on channel 5 with its bank select, and it closes the plug-in <ms>
//   after that block, while the plug-in connects. Counters:
//   "changes_given" (2), "changes_heard" (the global channel's as its
//   performance in combination mode, channel 5's as its message),
//   "changes_named" (named as not sent), "changes_lost" (given, less heard,
//   less named), "close_ms" (how long effClose took),
//   "connection_heard_after_close" (what the synthesizer heard of the
//   connection once the close had begun). It fails (an error) when effClose
//   took a second or more beyond the time the machine kept the threads from
//   running, or the synthesizer heard the connection after the close began.
//   chunk_sent: connected, the host restores a bank chunk it took before
//   an edit (the plug-in sends it whole) while its clock plays 1,000 notes
//   a second for 3 s. Counters: the notes' four.
//   burst_close: connected, the host gives six lists of 1,000 events at
//   once (notes, and a program change among performances every 50th
//   event), more than the plug-in's rings hold, calls for no block after
//   them and closes the plug-in 200 ms later. Counters: "messages_given", "messages_heard",
//   "messages_told", "messages_untold", "changes_given",
//   "changes_heard".
// Each also reports "told_lines" and "load1".
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/PrivateSettingsFolder.h"
#include "bench/Spread.h"
#include "model/eMode.h"
#include "plugin/Vst2Abi.h"
#include "tests/support/MachineDelay.h"
#include "tests/support/jacksynth/JackSynthProcess.h"
#include "tests/support/jacksynth/SynthRecord.h"

namespace {

using Clock = std::chrono::steady_clock;
using vesk::test::SynthRecord;
using vesk::test::SynthRecordLine;

constexpr int kRate = 48000, kBlock = 256;
constexpr int kFramesPerNote = kRate / 1000;  // 1,000 notes a second
constexpr int kOffAfterFrames = kFramesPerNote / 2;
constexpr int kLeadBlocks = 47, kChangeEveryBlocks = 94, kChanges = 24, kTailBlocks = 94;
constexpr int kBlocks = kLeadBlocks + kChanges * kChangeEveryBlocks + kTailBlocks;
constexpr uint8_t kNoteChannel = 0, kGlobalChannel = 2;
// Each note is told apart by its key and velocity (1-127): the run gives
// fewer notes than that makes.
constexpr int kNotes = (kLeadBlocks + kChanges * kChangeEveryBlocks) * kBlock / kFramesPerNote - 1;
static_assert(kNotes <= 128 * 127);
constexpr int kMaxEvents = 32;
// Host callback opcodes the plug-in may ask that the shared header leaves out.
constexpr int32_t kHostGetSampleRate = 16, kHostGetBlockSize = 17;

long long NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterProcessEvents: return 1;
    case kHostGetSampleRate: return kRate;
    case kHostGetBlockSize: return kBlock;
    default: return 0;
  }
}

// The shared object loaded, one instance opened and running as a host
// starts one (null effect when it could not be), and closed again.
class LoadedPlugIn {
 public:
  LoadedPlugIn() {
    library_ = dlopen(VESK_PLUGIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
    auto entry = library_ ? reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library_, "VSTPluginMain"))
                          : nullptr;
    effect_ = entry ? entry(&Host) : nullptr;
    if (effect_ && effect_->magic != kEffectMagic) effect_ = nullptr;
    if (!effect_) return;
    Call(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    Call(effSetBlockSize, 0, kBlock);
    Call(effOpen);
    Call(effMainsChanged, 0, 1);
    Call(effStartProcess);
  }
  ~LoadedPlugIn() { Close(); }
  LoadedPlugIn(const LoadedPlugIn&) = delete;
  LoadedPlugIn& operator=(const LoadedPlugIn&) = delete;

  AEffect* effect() const { return effect_; }
  intptr_t Call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }
  void Close() {
    if (!effect_) return;
    Call(effStopProcess);
    Call(effMainsChanged, 0, 0);
    Call(effClose);
    effect_ = nullptr;
  }

 private:
  void* library_ = nullptr;
  AEffect* effect_ = nullptr;
};

struct Sound {
  uint8_t bank, number;
};

// What the host gives in each block: the notes, and the program changes
// among them.
class HostSchedule {
 public:
  explicit HostSchedule(std::array<Sound, 4> sounds) : sounds_(sounds) {}

  static int ChangeBlock(int change) { return kLeadBlocks + change * kChangeEveryBlocks; }
  Sound ChangeSound(int change) const { return sounds_[static_cast<size_t>(change) % sounds_.size()]; }
  // The first note given after the change (its block's first note).
  static int FirstNoteAfter(int change) { return (ChangeBlock(change) * kBlock + kFramesPerNote - 1) / kFramesPerNote; }
  // The change given in the block, or -1.
  static int ChangeIn(int block) {
    const int b = block - kLeadBlocks;
    return b >= 0 && b % kChangeEveryBlocks == 0 && b / kChangeEveryBlocks < kChanges ? b / kChangeEveryBlocks : -1;
  }
  // The block's events in the order given, their frames within it.
  std::vector<VstMidiEvent> EventsOf(int block) const;

 private:
  static VstMidiEvent Event(int32_t frame, uint8_t status, uint8_t data1, uint8_t data2);

  std::array<Sound, 4> sounds_;
};

VstMidiEvent HostSchedule::Event(int32_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
  VstMidiEvent e{};
  e.type = kVstMidiType;
  e.byteSize = sizeof(VstMidiEvent);
  e.deltaFrames = frame;
  e.midiData[0] = status;
  e.midiData[1] = data1;
  e.midiData[2] = data2;
  return e;
}

std::vector<VstMidiEvent> HostSchedule::EventsOf(int block) const {
  std::vector<VstMidiEvent> events;
  const int begin = block * kBlock, end = begin + kBlock;
  if (const int change = ChangeIn(block); change >= 0) {
    const Sound s = ChangeSound(change);
    events.push_back(Event(0, 0xB0 | kGlobalChannel, 0, 0));
    events.push_back(Event(0, 0xB0 | kGlobalChannel, 32, s.bank));
    events.push_back(Event(0, 0xC0 | kGlobalChannel, s.number, 0));
  }
  for (int k = std::max(0, (begin - kOffAfterFrames) / kFramesPerNote); k < kNotes && k * kFramesPerNote < end; ++k) {
    const auto key = static_cast<uint8_t>(k % 128), velocity = static_cast<uint8_t>(1 + k / 128);
    const int on = k * kFramesPerNote, off = on + kOffAfterFrames;
    if (on >= begin) events.push_back(Event(on - begin, 0x90 | kNoteChannel, key, velocity));
    if (off >= begin && off < end) events.push_back(Event(off - begin, 0x80 | kNoteChannel, key, velocity));
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const VstMidiEvent& a, const VstMidiEvent& b) { return a.deltaFrames < b.deltaFrames; });
  return events;
}

// The host's audio thread: every block on a steady schedule (a late one
// is followed at once by the next), its events first. Started at
// construction; Join waits for its last block.
class BlockClock {
 public:
  BlockClock(AEffect* effect, const HostSchedule& schedule)
      : effect_(effect), schedule_(schedule), thread_([this] { Run(); }) {}
  ~BlockClock() { Join(); }
  BlockClock(const BlockClock&) = delete;
  BlockClock& operator=(const BlockClock&) = delete;

  // The clock's last block is at most 13 s away (kBlocks blocks).
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  long long StartUs() const { return startUs_; }
  // When the host's call gave each change (after Join).
  const std::vector<long long>& ChangesGivenUs() const { return givenUs_; }

 private:
  void Run();

  AEffect* effect_;
  const HostSchedule& schedule_;
  std::atomic<long long> startUs_{NowUs()};
  std::vector<long long> givenUs_ = std::vector<long long>(kChanges, -1);
  std::thread thread_;
};

void BlockClock::Run() {
  std::vector<std::vector<float>> buffers(static_cast<size_t>(std::max(effect_->numOutputs, 2)),
                                          std::vector<float>(kBlock));
  std::vector<float*> outputs;
  for (auto& b : buffers) outputs.push_back(b.data());
  struct {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[kMaxEvents];
  } list{};
  const auto start = Clock::now();
  startUs_ = std::chrono::duration_cast<std::chrono::microseconds>(start.time_since_epoch()).count();
  for (int block = 0; block < kBlocks; ++block) {
    std::this_thread::sleep_until(start + std::chrono::nanoseconds(block * kBlock * 1'000'000'000LL / kRate));
    std::vector<VstMidiEvent> events = schedule_.EventsOf(block);
    list.numEvents = static_cast<int32_t>(std::min<size_t>(events.size(), kMaxEvents));
    for (int i = 0; i < list.numEvents; ++i)
      list.events[i] = reinterpret_cast<VstEvent*>(&events[static_cast<size_t>(i)]);
    if (const int change = HostSchedule::ChangeIn(block); change >= 0) givenUs_[static_cast<size_t>(change)] = NowUs();
    if (list.numEvents > 0) effect_->dispatcher(effect_, effProcessEvents, 0, 0, &list, 0);
    effect_->processReplacing(effect_, nullptr, outputs.data(), kBlock);
  }
}

// What the plug-in writes on the standard error meanwhile, caught in a
// file and passed on when done.
class ErrorsCaught {
 public:
  ErrorsCaught() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = dup(STDERR_FILENO);
    if (file_ && saved_ >= 0) dup2(fileno(file_), STDERR_FILENO);
  }
  ~ErrorsCaught() { Lines(); }
  // The lines caught; the standard error is its own again.
  int Lines() {
    if (!file_) return lines_;
    std::fflush(stderr);
    if (saved_ >= 0) dup2(saved_, STDERR_FILENO);
    if (saved_ >= 0) close(saved_);
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) {
      std::fputc(c, stderr);
      text_.push_back(static_cast<char>(c));
      lines_ += c == '\n' ? 1 : 0;
    }
    std::fclose(file_);
    file_ = nullptr;
    return lines_;
  }
  // What was caught (after Lines).
  const std::string& Text() const { return text_; }

 private:
  FILE* file_ = nullptr;
  int saved_ = -1;
  int lines_ = 0;
  std::string text_;
};

// The synthesizer's record once it has stayed as it is for `quietMs`, or
// after `ms` whatever it holds.
std::vector<SynthRecordLine> SettledRecord(const std::string& path, int quietMs, int ms) {
  std::vector<SynthRecordLine> lines = SynthRecord::ReadHeard(path);
  auto changed = Clock::now();
  for (const auto end = Clock::now() + std::chrono::milliseconds(ms);
       Clock::now() < end && Clock::now() - changed < std::chrono::milliseconds(quietMs);) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<SynthRecordLine> now = SynthRecord::ReadHeard(path);
    if (now.size() != lines.size()) changed = Clock::now();
    lines = std::move(now);
  }
  return lines;
}

// What the synthesizer heard of what the host gave.
struct Figures {
  vesk::bench::Spread firstNoteMs;
  int notesLost = 0, inPlace = 0, outsideMode = 0;
  bool endedInMode = false;
};

// The key and velocity of a note message: the note it belongs to, or -1.
int NoteOf(const SynthRecordLine& l) {
  if (l.what != "short" || l.bytes.size() != 3 || (l.bytes[0] & 0x0F) != kNoteChannel) return -1;
  if ((l.bytes[0] & 0xE0) != 0x80 || l.bytes[2] == 0) return -1;
  const int k = l.bytes[1] + 128 * (l.bytes[2] - 1);
  return k < kNotes ? k : -1;
}

// Notes: when each note on was heard (-1 never), and how many of the note
// messages given were not heard.
std::vector<long long> NotesHeard(const std::vector<SynthRecordLine>& heard, int* lost) {
  std::vector<long long> onUs(kNotes, -1);
  std::vector<bool> off(kNotes, false);
  for (const SynthRecordLine& l : heard)
    if (const int k = NoteOf(l); k >= 0) {
      if ((l.bytes[0] & 0xF0) == 0x90 && onUs[static_cast<size_t>(k)] < 0) onUs[static_cast<size_t>(k)] = l.us;
      if ((l.bytes[0] & 0xF0) == 0x80) off[static_cast<size_t>(k)] = true;
    }
  *lost = 2 * kNotes - static_cast<int>(std::count(off.begin(), off.end(), true)) -
          static_cast<int>(std::count_if(onUs.begin(), onUs.end(), [](long long us) { return us >= 0; }));
  return onUs;
}

Figures FiguresOf(const std::vector<SynthRecordLine>& heard, const HostSchedule& schedule,
                  const std::vector<long long>& givenUs, int soundMode, int startMode) {
  Figures f;
  const std::vector<long long> onUs = NotesHeard(heard, &f.notesLost);
  std::vector<double> firstNoteMs;
  for (int c = 0; c < kChanges; ++c)
    if (const long long us = onUs[static_cast<size_t>(HostSchedule::FirstNoteAfter(c))]; us >= 0)
      firstNoteMs.push_back(static_cast<double>(us - givenUs[static_cast<size_t>(c)]) / 1000);
  f.firstNoteMs = vesk::bench::SpreadOf(firstNoteMs);
  std::vector<Sound> changes;
  for (const SynthRecordLine& l : heard)
    if (l.what == "program" && l.words.size() >= 2) {
      if (l.mode != soundMode) ++f.outsideMode;
      changes.push_back({static_cast<uint8_t>(std::atoi(l.words[0].c_str())),
                         static_cast<uint8_t>(std::atoi(l.words[1].c_str()))});
    }
  // Each change given is looked for after the one heard for the change
  // before it: one never heard leaves the rest to be found.
  auto from = changes.begin();
  for (int c = 0; c < kChanges; ++c) {
    const Sound s = schedule.ChangeSound(c);
    const auto found =
        std::find_if(from, changes.end(), [s](Sound h) { return h.bank == s.bank && h.number == s.number; });
    if (found == changes.end()) continue;
    ++f.inPlace;
    from = found + 1;
  }
  f.endedInMode = !heard.empty() && heard.back().mode == startMode;
  return f;
}

double LoadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// The lines heard from the clock's start on.
std::vector<SynthRecordLine> Since(std::vector<SynthRecordLine> lines, long long us) {
  std::erase_if(lines, [us](const SynthRecordLine& l) { return l.us < us; });
  return lines;
}

// The plug-in connected to the synthesizer, which a person then switches
// to `mode` on its panel; whether it is there once all is quiet.
bool InMode(LoadedPlugIn& plugIn, vesk::test::JackSynthProcess& synth, const std::string& heard, int mode) {
  // A chunk waits for the connection's start; its end leaves the
  // synthesizer quiet (at most a minute), in combination mode.
  void* chunk = nullptr;
  plugIn.Call(effGetChunk, 0, 0, &chunk);
  std::vector<SynthRecordLine> lines = SettledRecord(heard, 1500, 60000);
  if (lines.empty()) return false;
  if (lines.back().mode != mode) {
    kill(synth.pid(), SIGWINCH);
    // The plug-in follows: a mode change, at most a few exchanges.
    lines = SettledRecord(heard, 1500, 10000);
  }
  return lines.back().mode == mode;
}

void Report(benchmark::State& state, const Figures& f, int told) {
  state.counters["first_note_median_ms"] = f.firstNoteMs.median;
  state.counters["first_note_max_ms"] = f.firstNoteMs.max;
  state.counters["notes_given"] = 2 * kNotes;
  state.counters["notes_lost"] = f.notesLost;
  state.counters["changes_given"] = kChanges;
  state.counters["changes_in_place"] = f.inPlace;
  state.counters["changes_outside_mode"] = f.outsideMode;
  state.counters["ended_in_mode"] = f.endedInMode ? 1 : 0;
  state.counters["told_lines"] = told;
  state.counters["load1"] = LoadAverage();
}

// The rig's stand-in synthesizer, its panel in `mode`, writing what it
// hears to `heard`; the plug-ins a settings folder of their own with the
// instance lock beside it, and no window. Null when it did not start.
std::unique_ptr<vesk::test::JackSynthProcess> RigSynth(int mode, const std::string& heard) {
  vesk::bench::PrivateSettingsFolder();
  setenv("VESK_LOCK_DIR", std::getenv("XDG_CONFIG_HOME"), 1);
  setenv("DISPLAY", "", 1);
  std::remove(heard.c_str());
  auto synth = std::make_unique<vesk::test::JackSynthProcess>(std::vector<std::string>{
      "--client", "VeskRig" + std::to_string(getpid()), "--channel", std::to_string(kGlobalChannel),
      "--panel-mode", std::to_string(mode), "--heard-out", heard});
  return synth->ok() ? std::move(synth) : nullptr;
}

std::string HeardFile() { return "/tmp/vesk-bench-heard-" + std::to_string(getpid()) + ".txt"; }

void BM_HostProgramChanges(benchmark::State& state, int mode) {
  const std::string heard = HeardFile();
  const auto synth = RigSynth(mode, heard);
  if (!synth) {
    state.SkipWithError("the synthesizer did not start (is a JACK server running?)");
    return;
  }
  const bool program = mode == eMode_ProgEdit;
  const HostSchedule schedule(program ? std::array<Sound, 4>{{{0, 10}, {1, 20}, {0, 30}, {1, 40}}}
                                      : std::array<Sound, 4>{{{0, 3}, {0, 7}, {0, 12}, {0, 5}}});
  for (auto _ : state) {
    LoadedPlugIn plugIn;
    if (!plugIn.effect()) {
      state.SkipWithError("no instance of the plug-in");
      break;
    }
    if (!InMode(plugIn, *synth, heard, mode)) {
      state.SkipWithError("the plug-in did not connect, or the synthesizer is in another mode");
      break;
    }
    ErrorsCaught errors;
    BlockClock clock(plugIn.effect(), schedule);
    clock.Join();
    // What is still on its way arrives (at most 5 s).
    const std::vector<SynthRecordLine> after = Since(SettledRecord(heard, 1000, 5000), clock.StartUs());
    plugIn.Close();
    const int told = errors.Lines();
    const int soundMode = program ? eMode_ProgPlay : eMode_Combi;
    Report(state, FiguresOf(after, schedule, clock.ChangesGivenUs(), soundMode, mode), told);
  }
  synth->Stop();
  std::remove(heard.c_str());
}
BENCHMARK_CAPTURE(BM_HostProgramChanges, program_edit, eMode_ProgEdit)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostProgramChanges, combination, eMode_Combi)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ------------------------------------------------------------ the edges

VstMidiEvent MidiAt(int32_t frame, uint8_t status, uint8_t data1, uint8_t data2) {
  VstMidiEvent e{};
  e.type = kVstMidiType;
  e.byteSize = sizeof(VstMidiEvent);
  e.deltaFrames = frame;
  e.midiData[0] = status;
  e.midiData[1] = data1;
  e.midiData[2] = data2;
  return e;
}

// One host call's list of events, however many.
class EventList {
 public:
  explicit EventList(std::vector<VstMidiEvent> events) : events_(std::move(events)) {
    memory_.resize(sizeof(VstEvents) + events_.size() * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(memory_.data());
    list->numEvents = static_cast<int32_t>(events_.size());
    auto** slots = reinterpret_cast<VstEvent**>(memory_.data() + offsetof(VstEvents, events));
    for (size_t i = 0; i < events_.size(); ++i) slots[i] = reinterpret_cast<VstEvent*>(&events_[i]);
  }
  VstEvents* get() { return reinterpret_cast<VstEvents*>(memory_.data()); }

 private:
  std::vector<VstMidiEvent> events_;
  std::vector<unsigned char> memory_;
};

// The host's audio thread playing `blocks` blocks on a steady schedule,
// each block's events from `of`. Joined at destruction.
class PlayClock {
 public:
  PlayClock(AEffect* effect, int blocks, std::function<std::vector<VstMidiEvent>(int)> of)
      : effect_(effect), blocks_(blocks), of_(std::move(of)), thread_([this] { Run(); }) {}
  ~PlayClock() { Join(); }
  PlayClock(const PlayClock&) = delete;
  PlayClock& operator=(const PlayClock&) = delete;
  // At most blocks × 5.33 ms away.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    std::vector<std::vector<float>> buffers(static_cast<size_t>(std::max(effect_->numOutputs, 2)),
                                            std::vector<float>(kBlock));
    std::vector<float*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());
    const auto start = Clock::now();
    for (int block = 0; block < blocks_; ++block) {
      std::this_thread::sleep_until(start + std::chrono::nanoseconds(block * kBlock * 1'000'000'000LL / kRate));
      EventList list(of_(block));
      if (list.get()->numEvents > 0) effect_->dispatcher(effect_, effProcessEvents, 0, 0, list.get(), 0);
      effect_->processReplacing(effect_, nullptr, outputs.data(), kBlock);
    }
  }

  AEffect* effect_;
  int blocks_;
  std::function<std::vector<VstMidiEvent>(int)> of_;
  std::thread thread_;
};

// 1,000 notes a second on the note channel: the note messages of a block
// (each note its key and velocity, the off half a millisecond after the
// on), counted into *given.
void NotesOf(int block, std::vector<VstMidiEvent>* events, int* given) {
  const int begin = block * kBlock, end = begin + kBlock;
  for (int k = std::max(0, (begin - kOffAfterFrames) / kFramesPerNote); k * kFramesPerNote < end; ++k) {
    const auto key = static_cast<uint8_t>(k % 128), velocity = static_cast<uint8_t>(1 + (k / 128) % 127);
    const int on = k * kFramesPerNote, off = on + kOffAfterFrames;
    if (on >= begin) events->push_back(MidiAt(on - begin, 0x90 | kNoteChannel, key, velocity));
    if (off >= begin && off < end) events->push_back(MidiAt(off - begin, 0x80 | kNoteChannel, key, velocity));
    *given += (on >= begin ? 1 : 0) + (off >= begin && off < end ? 1 : 0);
  }
  std::stable_sort(events->begin(), events->end(),
                   [](const VstMidiEvent& a, const VstMidiEvent& b) { return a.deltaFrames < b.deltaFrames; });
}

// What the plug-in told: the messages its lines count as not sent, and
// the program changes it names as not sent.
struct Told {
  long long counted = 0;
  int changes = 0;
};
Told ToldIn(const std::string& text) {
  Told t;
  const std::regex counted("vesk: (?:.*: )?([0-9]+) messages? (?:the host gave )?(?:was|were) not sent");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), counted); it != std::sregex_iterator(); ++it)
    t.counted += std::stoll((*it)[1].str());
  const std::regex named("program change to [^\n]* was not sent");
  t.changes = static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), named), std::sregex_iterator()));
  return t;
}

// The note messages heard, each once (each given is a kind, key and
// velocity of its own; a message the link sent again counts once).
int NoteMessagesIn(const std::vector<SynthRecordLine>& heard) {
  std::vector<bool> seen(2 * 128 * 128, false);
  int n = 0;
  for (const SynthRecordLine& l : heard)
    if (l.what == "short" && l.bytes.size() == 3 && (l.bytes[0] & 0x0F) == kNoteChannel &&
        (l.bytes[0] & 0xE0) == 0x80) {
      const size_t at = ((l.bytes[0] & 0x10) ? 128 * 128 : 0) + l.bytes[1] * 128u + l.bytes[2];
      n += seen[at] ? 0 : 1;
      seen[at] = true;
    }
  return n;
}

void ReportNotes(benchmark::State& state, int given, int heard, const Told& told) {
  state.counters["notes_given"] = given;
  state.counters["notes_heard"] = heard;
  state.counters["notes_told"] = static_cast<double>(told.counted);
  state.counters["notes_untold"] = static_cast<double>(given - heard - told.counted);
}

constexpr int kPlayBlocks = 563;  // 3 s
constexpr int kBurstLists = 6;
constexpr int kConnectChanges = 10, kConnectChangeEvery = 19;
const Sound kPerformances[4] = {{0, 3}, {0, 7}, {0, 12}, {0, 5}};

void EdgeConnecting(benchmark::State& state, vesk::test::JackSynthProcess& synth, const std::string& heard) {
  int notesGiven = 0;
  long long startUs = 0;
  ErrorsCaught errors;
  LoadedPlugIn plugIn;
  if (!plugIn.effect()) {
    errors.Lines();
    state.SkipWithError("no instance of the plug-in");
    return;
  }
  startUs = NowUs();
  {
    PlayClock clock(plugIn.effect(), kPlayBlocks, [&](int block) {
      std::vector<VstMidiEvent> events;
      NotesOf(block, &events, &notesGiven);
      if (block % kConnectChangeEvery == 0 && block / kConnectChangeEvery < kConnectChanges) {
        const Sound s = kPerformances[(block / kConnectChangeEvery) % 4];
        events.insert(events.begin(), {MidiAt(0, 0xB0 | kGlobalChannel, 0, 0), MidiAt(0, 0xB0 | kGlobalChannel, 32, s.bank),
                                       MidiAt(0, 0xC0 | kGlobalChannel, s.number, 0)});
      }
      return events;
    });
  }
  // The connection has ended and what it selected was heard (at most a
  // minute).
  const std::vector<SynthRecordLine> after = Since(SettledRecord(heard, 1500, 60000), startUs);
  plugIn.Close();
  const int lines = errors.Lines();
  const Told told = ToldIn(errors.Text());
  const Sound last = kPerformances[(kConnectChanges - 1) % 4];
  const SynthRecordLine* lastChange = nullptr;
  for (const SynthRecordLine& l : after)
    if (l.what == "program" && l.words.size() >= 2) lastChange = &l;
  const bool selected = lastChange && std::atoi(lastChange->words[0].c_str()) == last.bank &&
                        std::atoi(lastChange->words[1].c_str()) == last.number && lastChange->mode == eMode_Combi;
  state.counters["changes_given"] = kConnectChanges;
  state.counters["last_change_selected"] = selected ? 1 : 0;
  state.counters["changes_told"] = told.changes;
  ReportNotes(state, notesGiven, NoteMessagesIn(after), told);
  state.counters["told_lines"] = lines;
  (void)synth;
}

constexpr uint8_t kOtherChannel = 4;
// What a message the plug-in handed on before the close may take to reach
// the synthesizer: a few of the server's cycles.
constexpr long long kCyclesSlackUs = 20000;
constexpr Sound kKeptPerformance{0, 12}, kKeptOther{2, 17};

template <int kCloseAfterMs>
void EdgeCloseConnecting(benchmark::State& state, vesk::test::JackSynthProcess& synth, const std::string& heard) {
  int notesGiven = 0;
  ErrorsCaught errors;
  LoadedPlugIn plugIn;
  if (!plugIn.effect()) {
    errors.Lines();
    state.SkipWithError("no instance of the plug-in");
    return;
  }
  const long long startUs = NowUs();
  {
    PlayClock clock(plugIn.effect(), 1 + kCloseAfterMs * kRate / 1000 / kBlock, [&](int block) {
      std::vector<VstMidiEvent> events;
      NotesOf(block, &events, &notesGiven);
      if (block == 0)
        events.insert(events.begin(),
                      {MidiAt(0, 0xB0 | kGlobalChannel, 0, 0), MidiAt(0, 0xB0 | kGlobalChannel, 32, kKeptPerformance.bank),
                       MidiAt(0, 0xC0 | kGlobalChannel, kKeptPerformance.number, 0),
                       MidiAt(0, 0xB0 | kOtherChannel, 0, 0), MidiAt(0, 0xB0 | kOtherChannel, 32, kKeptOther.bank),
                       MidiAt(0, 0xC0 | kOtherChannel, kKeptOther.number, 0)});
      return events;
    });
  }
  vesk::test::MachineDelay delay;
  const long long closeUs = NowUs();
  plugIn.Close();
  const long long closedUs = NowUs();
  const long long lateMs = delay.Ms();
  errors.Lines();
  const std::string told = errors.Text();
  const std::vector<SynthRecordLine> after = Since(SettledRecord(heard, 1000, 10000), startUs);
  // What the connection sent once the close had begun (beyond a few of the
  // server's cycles for what was on its way, and the time the machine kept
  // the threads from running): the host's own messages aside.
  int connectionAfterClose = 0;
  for (const SynthRecordLine& l : after)
    connectionAfterClose += l.us > closeUs + kCyclesSlackUs + lateMs * 1000 && l.what != "short" ? 1 : 0;
  bool globalHeard = false, otherHeard = false;
  for (const SynthRecordLine& l : after) {
    if (l.what == "program" && l.words.size() >= 2 && std::atoi(l.words[0].c_str()) == kKeptPerformance.bank &&
        std::atoi(l.words[1].c_str()) == kKeptPerformance.number && l.mode == eMode_Combi)
      globalHeard = true;
    if (l.what == "short" && l.bytes.size() >= 2 && l.bytes[0] == (0xC0 | kOtherChannel) &&
        l.bytes[1] == kKeptOther.number)
      otherHeard = true;
  }
  const bool globalNamed = told.find("program change to performance C-3 was not sent") != std::string::npos;
  const bool otherNamed =
      std::regex_search(told, std::regex("program change 17 on MIDI channel 5 (was|were) not sent"));
  const int heardCount = (globalHeard ? 1 : 0) + (otherHeard ? 1 : 0);
  const int namedCount = (globalNamed ? 1 : 0) + (otherNamed ? 1 : 0);
  state.counters["changes_given"] = 2;
  state.counters["changes_heard"] = heardCount;
  state.counters["changes_named"] = namedCount;
  state.counters["changes_lost"] = (globalHeard || globalNamed ? 0 : 1) + (otherHeard || otherNamed ? 0 : 1);
  const double closeMs = static_cast<double>(closedUs - closeUs) / 1000.0;
  state.counters["close_ms"] = closeMs;
  state.counters["connection_heard_after_close"] = connectionAfterClose;
  state.counters["told_lines"] = static_cast<double>(std::count(told.begin(), told.end(), '\n'));
  // Bounds: effClose within a second (widened by the time the machine kept
  // the threads from running), nothing of the connection after it began.
  if (closeMs >= 1000.0 + static_cast<double>(lateMs))
    state.SkipWithError(("effClose took " + std::to_string(static_cast<long long>(closeMs)) + " ms, over a second; " +
                         delay.Told())
                            .c_str());
  else if (connectionAfterClose > 0)
    state.SkipWithError(("the synthesizer heard " + std::to_string(connectionAfterClose) +
                         " messages of the connection after the close began (effClose took " +
                         std::to_string(static_cast<long long>(closeMs)) + " ms)")
                            .c_str());
  (void)synth;
}

void EdgeChunkSent(benchmark::State& state, vesk::test::JackSynthProcess& synth, const std::string& heard) {
  LoadedPlugIn plugIn;
  if (!plugIn.effect() || !InMode(plugIn, synth, heard, eMode_Combi)) {
    state.SkipWithError("the plug-in did not connect");
    return;
  }
  // The state before an edit: restored, it differs from the image, and
  // goes to the synthesizer whole.
  void* data = nullptr;
  const intptr_t size = plugIn.Call(effGetChunk, 0, 0, &data);
  if (size <= 0 || !data) {
    state.SkipWithError("no chunk");
    return;
  }
  const std::string before(static_cast<const char*>(data), static_cast<size_t>(size));
  AEffect* e = plugIn.effect();
  e->setParameter(e, 0, e->getParameter(e, 0) < 0.5f ? 1.0f : 0.0f);
  SettledRecord(heard, 1000, 5000);
  ErrorsCaught errors;
  int notesGiven = 0;
  const long long startUs = NowUs();
  {
    PlayClock clock(e, kPlayBlocks, [&](int block) {
      std::vector<VstMidiEvent> events;
      NotesOf(block, &events, &notesGiven);
      return events;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    plugIn.Call(effSetChunk, 0, size, const_cast<char*>(before.data()));
  }
  const std::vector<SynthRecordLine> after = Since(SettledRecord(heard, 1500, 60000), startUs);
  plugIn.Close();
  const int lines = errors.Lines();
  ReportNotes(state, notesGiven, NoteMessagesIn(after), ToldIn(errors.Text()));
  state.counters["told_lines"] = lines;
}

void EdgeBurstClose(benchmark::State& state, vesk::test::JackSynthProcess& synth, const std::string& heard) {
  LoadedPlugIn plugIn;
  if (!plugIn.effect() || !InMode(plugIn, synth, heard, eMode_Combi)) {
    state.SkipWithError("the plug-in did not connect");
    return;
  }
  ErrorsCaught errors;
  int given = 0, changes = 0;
  std::vector<EventList> lists;
  for (int l = 0; l < kBurstLists; ++l) {
    std::vector<VstMidiEvent> events;
    for (int i = 0; i < 1000; ++i, ++given) {
      const int n = l * 1000 + i;
      if (n % 50 == 49) {
        events.push_back(MidiAt(0, 0xC0 | kGlobalChannel, static_cast<uint8_t>(changes++ % 20), 0));
        continue;
      }
      const auto key = static_cast<uint8_t>(n / 2 % 128), velocity = static_cast<uint8_t>(1 + n / 256 % 127);
      events.push_back(MidiAt(i * kBlock / 1000, (n % 2 ? 0x80 : 0x90) | kNoteChannel, key, velocity));
    }
    lists.emplace_back(std::move(events));
  }
  const long long startUs = NowUs();
  AEffect* e = plugIn.effect();
  for (EventList& list : lists) e->dispatcher(e, effProcessEvents, 0, 0, list.get(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  plugIn.Close();
  const int lines = errors.Lines();
  const std::vector<SynthRecordLine> after = Since(SettledRecord(heard, 1000, 10000), startUs);
  int changesHeard = 0;
  for (const SynthRecordLine& l : after) changesHeard += l.what == "program" ? 1 : 0;
  const int heardAll = NoteMessagesIn(after) + changesHeard;
  const Told told = ToldIn(errors.Text());
  state.counters["messages_given"] = given;
  state.counters["messages_heard"] = heardAll;
  state.counters["messages_told"] = static_cast<double>(told.counted + told.changes);
  state.counters["messages_untold"] = static_cast<double>(given - heardAll - told.counted - told.changes);
  state.counters["changes_given"] = changes;
  state.counters["changes_heard"] = changesHeard;
  state.counters["told_lines"] = lines;
}

void BM_HostEdges(benchmark::State& state, void (*edge)(benchmark::State&, vesk::test::JackSynthProcess&,
                                                        const std::string&)) {
  const std::string heard = HeardFile();
  const auto synth = RigSynth(eMode_Combi, heard);
  if (!synth) {
    state.SkipWithError("the synthesizer did not start (is a JACK server running?)");
    return;
  }
  for (auto _ : state) {
    edge(state, *synth, heard);
    state.counters["load1"] = LoadAverage();
  }
  synth->Stop();
  std::remove(heard.c_str());
}
BENCHMARK_CAPTURE(BM_HostEdges, connecting, &EdgeConnecting)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostEdges, close_connecting_350ms, &EdgeCloseConnecting<350>)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostEdges, close_connecting_370ms, &EdgeCloseConnecting<370>)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostEdges, close_connecting_450ms, &EdgeCloseConnecting<450>)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostEdges, close_connecting_550ms, &EdgeCloseConnecting<550>)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostEdges, close_connecting_650ms, &EdgeCloseConnecting<650>)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostEdges, close_connecting_930ms, &EdgeCloseConnecting<930>)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostEdges, chunk_sent, &EdgeChunkSent)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_HostEdges, burst_close, &EdgeBurstClose)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
