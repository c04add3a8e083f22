// The editor against the simulated synthesizer running as a separate JACK
// client process, through a real JACK server on the real clock (start a
// synchronous one: "jackd -S -t 200 -d dummy"; the benchmarks skip without
// one).
//
// BM_JackParamRoundTrip: a parameter change sent by the link to the
// instrument, which sends it back as from its panel; the time until the
// link hands it to the model is the round trip ("round_trip_us").
// BM_JackReceiveAll/<late>: "Receive All" through the model with the
// protocol's pauses, six times; "wait_s" is the median of what a person
// would wait, in seconds, "wait_max_s" the longest, "failed" the runs that
// failed (waited for all the same); "then_s" and "then_max_s" what the main
// loop ran right after each (what the link left it: a dump asked for
// again, where that runs there). The instrument is never late
// ("quiet"), or its process cycle runs 30 ms late once a second, in a cycle
// that brings it events ("late": its requests may arrive spoiled or twice)
// or in one in which it sends ("late_sending": its answers may).
// BM_JackShortExchange/<traffic>: twenty global dump requests, each an
// exchange that awaits its answer; "median_ms" and "max_ms" per exchange,
// a failed one counted in too (it is waited for all the same) and in
// "failed".
// The traffic beside them: none ("quiet"), a clock byte every 20 ms from
// the instrument into the editor's input ("clock"), or the host's notes
// every 10 ms sent through the link's output by another thread as the
// plug-in's worker sends them ("notes").
// BM_JackKnobDrag: 200 parameter changes sent by the main thread one every
// 10 ms, as a drag's mouse moves come (a call that took longer is followed
// at once by the next, with no catching up), beside a clock byte every
// 20 ms; "max_gap_ms" is the longest pause between two changes as they
// reach the instrument, "max_call_ms" the longest one call took, "failed"
// the calls that failed. Where one change takes longer than 10 ms (a
// cycle of 1024 frames) they go as fast as the link takes them.
// BM_JackEndedAnswer/<trouble>: a program request (B005) meets trouble and
// fails: the synthesizer answers it 1.5, 2.5 or 4 s late ("slow1500",
// "slow2500", "slow4000"); its process is stopped for 3 s from before the
// request, as a held client is ("held3000"); or its cable is out during
// the request, its process cycle runs late once in the silence after it,
// and 3 s after the request its cable is back and its panel sends B005 at
// once ("pulled_late"). Four trials, each after a clean request and a
// pause. "as_it_came": trials in which B005 reached the model after the
// request other than as its answer or through the link's own exchange that
// asks for it again (an ended exchange's answer taken as it came); "lost": trials
// whose panel program had not reached the model 3 s after the cable was
// back; "silent_words": failures that named a silent synthesizer though
// late cycles came in the exchange; "asked_again_answers": the times B005
// reached the model as the answer the link asked for again.
// BM_JackPanelBanks/<banks>: the synthesizer's panel sends program banks
// back to back while its process is held 300 ms in some of the cycles
// that send them, as a loaded machine holds a client now and then: one
// bank with one hold ("one_bank_one_hold"), two with three
// ("two_banks_three_holds"), four with four ("four_banks_four_holds"), and
// two without any ("two_banks_no_holds"). Four tries, each with the
// synthesizer's memory changed first (another set of sounds), the main
// loop running until the model holds every bank as the synthesizer does or
// 12 s have passed. "banks_lost": the banks the model ended without (its
// image differs from the synthesizer's memory there), over the tries;
// "tries_losing": tries that lost any; "tries_told": tries in which the
// editor said something on the standard error ("told_lines" how many
// lines); "asked_again": the banks the synthesizer was asked for;
// "late_cycles": the late cycles the MIDI system noticed meanwhile.
// BM_JackCopyJudged/<case>: what the model holds of a sound changed since
// the model last took it alone; the synthesizer goes back to what it held
// then and its panel sends it where the copy cannot be taken as it came.
// "knob": the program edit buffer,
// oscillator 1's volume turned by one step in the editor, then the stored
// program chosen again on the panel, which sends the edit buffer; "bank":
// program B005 taken alone, then bank B, where B005 is another program,
// then the synthesizer's B005 back as it was and sent from the panel. The
// copy comes through the fence a request for that sound raised as it timed
// out with the synthesizer's cable out, which is back just before the
// panel sends. (A late cycle that spoils what the panel sends in a cycle
// of its own leaves nothing to judge: the copy never comes.) Four trials,
// the image the synthesizer's memory from the connection on; "stale":
// trials whose model ended otherwise than the synthesizer holds that sound
// 3 s after the panel sent it; "late_met": trials in which a late cycle
// was noticed meanwhile.
// BM_JackConnectAfterSilence: a request times out with the synthesizer's
// cable out, which stays out 30 s while the main loop runs; the link
// disconnects, a connection while the cable is out fails, and with the
// cable back the link connects again: "connect_ms" that last connection's
// time, "failed" connections that failed, "request_failed" a program
// request right after it that failed.
// BM_JackBusySynth/<late>: the synthesizer is busy for 8 s, every answer
// going 2.5 or 3 s late ("late2500", "late3000"): the link asks for the
// program edit buffer (which times out) and asks again 2.2 s after the
// first, then the person turns a knob (two parameter changes, which the
// synthesizer takes in at once) and the program is stored where the
// synthesizer refuses to. Four trials, each after a clean request; the
// main loop then runs until 3 s after the busy time, and a clean request
// reads the edit buffer as the synthesizer holds it. "stale": trials in
// which an edit buffer other than that reached the model after the knob
// (a snapshot from before it); "store_done": trials in which the refused
// store said it was done; "store_refused": trials in which it said it was
// refused; "store_other": trials in which it failed otherwise (each said on
// the standard error).
// BM_JackPanelInsideARequest: the link asks for program B006, which the
// synthesizer answers 300 ms late, and its panel sends program B005 50 ms
// after the request went. Four trials. "ended_early": trials in which the
// request returned success before B006 had reached the model;
// "panel_lost": trials in which B005 had not reached the model 2 s later;
// "failed": requests that failed.
// BM_JackCloseAfterAskingAgain/<moment>: the synthesizer's panel sends two
// program banks, its process held 300 ms in three of the cycles that send
// them (asked for again), and its cable goes out 1, 2 or 4 s after the
// panel began; half a second later the model closes as the plug-in's does
// when its host closes it (Abort from another thread, then Disconnect on
// the main thread): "close_ms" and "close_max_ms", over four trials.
// With VESK_BENCH_WRITES_FIRST=1 in the environment, each benchmark remakes
// its connections with the link's output first once it has connected (the
// other graph order: the synthesizer runs after the link in each cycle).
// bench/remote/jack/compare.sh runs them against an older commit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/PrivateSettingsFolder.h"
#include "bench/Spread.h"
#include "os/Clock.h"
#include "os/MainLoop.h"
#include "os/midi/jack/JackSystem.h"
#include "os/midi/machine/MachineMidi.h"
#include "remote/CRemoteMIDIImpl.h"
#include "model/XEUtils.h"
#include "model/ISection.h"
#include "remote/CRemoteSynthImpl.h"
#include "remote/RemoteStatus.h"
#include "tests/support/jacksynth/JackSynthProcess.h"
#include "tests/support/jacksynth/SynthRecord.h"
#include "tests/support/jacksynth/WritingFirst.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where the synthesizer's memory (and the model's image) keeps its program
// banks, and how much of it each takes; the whole memory is larger.
constexpr size_t kProgBanksOffset = 1736;
constexpr size_t kProgBankBytes = 128 * 1472;
constexpr size_t kMemoryBytes = kProgBanksOffset + 4 * kProgBankBytes;

bool JackRunning() {
  std::string why;
  return os::midi::JackSystem::Open("vesk-bench-probe", &why) != nullptr;
}

using vesk::bench::PrivateSettingsFolder;

std::string SynthClient() { return "VeskBench" + std::to_string(getpid()); }

std::vector<std::string> SynthOptions(bool echo) {
  return {"--client", SynthClient(), "--channel", "2", "--echo-params", echo ? "1" : "0"};
}

std::string Quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The graph order the environment asks for, once connected: false when the
// connections could not be made anew.
bool InTheAskedOrder() {
  const char* asked = std::getenv("VESK_BENCH_WRITES_FIRST");
  if (!asked || std::string(asked) != "1") return true;
  std::string listing;
  if (FILE* lsp = popen("jack_lsp -c", "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, lsp)) > 0;) listing.append(buf, n);
    if (pclose(lsp) != 0) return false;
  }
  const auto commands = vesk::test::WritingFirst::Commands(listing, SynthClient());
  if (commands.empty()) return false;
  for (const auto& command : commands) {
    std::string line;
    for (const std::string& word : command) line += Quoted(word) + " ";
    if (std::system(line.c_str()) != 0) return false;
  }
  return true;
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using vesk::bench::Spread;
using vesk::bench::SpreadOf;

// Whether what the link hands to the model now is the answer of its own
// exchange that asked the synthesizer again: where the link tells so, by
// its word; where that exchange runs on its session thread instead, by the
// thread; false where it has none.
template <class Link>
bool HandingAnAnswerAskedAgain(const Link& link) {
  if constexpr (requires { link.HandingAnAnswerAskedAgain(); })
    return link.HandingAnAnswerAskedAgain();
  else if constexpr (requires { link.SessionThread(); })
    return std::this_thread::get_id() == link.SessionThread();
  else
    return false;
}

// Tells when the parameter change comes back, and counts the global dumps
// and the clock bytes.
class EchoModel : public Oskend::IRemoteMIDICallback {
 public:
  std::mutex m;
  std::condition_variable cv;
  int echoes = 0;
  std::atomic<int> globalDumps{0};
  std::atomic<int> clocks{0};
  // Each time program B005 reached the model: whether as the answer the
  // link asked for again.
  std::vector<bool> b005;
  // How often program B006 reached the model; each program edit buffer that
  // did, with when.
  std::atomic<int> b006{0};
  std::vector<std::pair<Clock::time_point, std::vector<uint8_t>>> editBuffers;
  size_t B005Count() {
    std::lock_guard<std::mutex> g(m);
    return b005.size();
  }
  bool Wait(int count) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::seconds(2), [&] { return echoes >= count; });
  }
  int OnRcvParamChange(Oskend::IRemoteMIDI*, uint8_t, int, int) override {
    std::lock_guard<std::mutex> g(m);
    ++echoes;
    cv.notify_all();
    return 0;
  }
  int OnRcvShortMsg(Oskend::IRemoteMIDI*, long long, const void* data, unsigned len, eChgSource) override {
    if (len == 1 && *static_cast<const uint8_t*>(data) == 0xF8) ++clocks;
    return 0;
  }
  int OnRcvProgramChange(Oskend::IRemoteMIDI*, Oskend::eBankID, unsigned) override { return 0; }
  int OnRcvModeAndState(Oskend::IRemoteMIDI*, const MODEANDSTATE*) override { return 0; }
  int OnRcvCurProgDump(Oskend::IRemoteMIDI*, const void* data, unsigned len) override {
    const auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> g(m);
    editBuffers.emplace_back(Clock::now(), std::vector<uint8_t>(p, p + len));
    return 0;
  }
  int OnRcvProgDump(Oskend::IRemoteMIDI* link, Oskend::eBankID bank, int number, const void*, unsigned) override {
    if (bank == 1 && number == 6) ++b006;
    if (bank == 1 && number == 5) {
      const auto* own = dynamic_cast<const Oskend::CRemoteMIDIImpl*>(link);
      const bool askedAgain = own && HandingAnAnswerAskedAgain(*own);
      std::lock_guard<std::mutex> g(m);
      b005.push_back(askedAgain);
    }
    return 0;
  }
  int OnRcvCurCombiDump(Oskend::IRemoteMIDI*, const void*, unsigned) override { return 0; }
  int OnRcvCombiDump(Oskend::IRemoteMIDI*, Oskend::eBankID, int, const void*, unsigned) override {
    return 0;
  }
  int OnRcvCurSongTimbreDump(Oskend::IRemoteMIDI*, const void*, unsigned) override { return 0; }
  int OnRcvSongTimbreDump(Oskend::IRemoteMIDI*, int, const void*, unsigned) override { return 0; }
  int OnRcvSongCtrlDump(Oskend::IRemoteMIDI*, int, const void*, unsigned) override { return 0; }
  int OnRcvSongEventDump(Oskend::IRemoteMIDI*, int, const void*, unsigned) override { return 0; }
  int OnRcvGlobalDump(Oskend::IRemoteMIDI*, const void*, unsigned) override {
    ++globalDumps;
    return 0;
  }
  int OnRcvDrumkitDump(Oskend::IRemoteMIDI*, int, const void*, unsigned) override { return 0; }
  int OnRcvArpPatternDump(Oskend::IRemoteMIDI*, int, const void*, unsigned) override { return 0; }
  int OnRcvMasterVolumeChange(Oskend::IRemoteMIDI*, unsigned) override { return 0; }
  int OnRcvModeChange(Oskend::IRemoteMIDI*, eMode) override { return 0; }
  int OnRcvDrumkitParamChange(Oskend::IRemoteMIDI*, int, int) override { return 0; }
  int OnRcvArpPatternParamChange(Oskend::IRemoteMIDI*, int, int) override { return 0; }
  void OnRcvTimbreSound(Oskend::IRemoteMIDI*, int, int, int) override {}
  int GetCurTimbreMIDICh(Oskend::IRemoteMIDI*, int, int) override { return 0; }
  int OnRcvPlayStopContinue(Oskend::IRemoteMIDI*, int, bool, bool) override { return 0; }
};

// The link over the machine's MIDI system to a stand-in synthesizer
// process started with these options; Connected() false when either fails.
struct LinkToSynth {
  os::MainLoop loop;
  std::unique_ptr<os::midi::CombinedSystem> midi = os::midi::MachineMidi::Open("vesk-bench");
  bool installed = (os::midi::System::Install(midi.get()), true);
  vesk::test::JackSynthProcess synth;
  EchoModel model;
  std::unique_ptr<Oskend::CRemoteMIDIImpl> link = std::make_unique<Oskend::CRemoteMIDIImpl>();

  explicit LinkToSynth(const std::vector<std::string>& options) : synth(options) {}
  bool Connected() { return synth.ok() && link->Connect(&model, false) && InTheAskedOrder(); }
};

// The link connected to a stand-in started with `options`, or null with
// the benchmark skipped saying why.
std::unique_ptr<LinkToSynth> ConnectedLink(benchmark::State& state, const std::vector<std::string>& options) {
  if (!JackRunning()) {
    state.SkipWithError("no JACK server is running");
    return nullptr;
  }
  auto to = std::make_unique<LinkToSynth>(options);
  if (!to->Connected()) {
    state.SkipWithError("no connection");
    return nullptr;
  }
  return to;
}

void BM_JackParamRoundTrip(benchmark::State& state) {
  const auto to = ConnectedLink(state, SynthOptions(true));
  if (!to) return;
  EchoModel& model = to->model;
  auto& link = to->link;
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    link->SendParamChange(0, 0x10, (n * 7) & 0x7F);
    if (!model.Wait(n + 1)) {
      state.SkipWithError("the change did not come back");
      break;
    }
    total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    ++n;
  }
  link.reset();
  state.counters["round_trip_us"] = n ? total / n : 0;
}
BENCHMARK(BM_JackParamRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();

// The host's notes as the plug-in's worker thread hands them to the link:
// a note on or off every 10 ms, stamped with now in whole milliseconds (as
// the worker stamps them with the audio block's start), on the link's own
// output, while the main thread runs exchanges. With no link it sends
// nothing.
class HostNotes {
 public:
  explicit HostNotes(Oskend::CRemoteMIDIImpl* link) {
    if (link) thread_ = std::thread([this, link] { Run(link); });
  }
  ~HostNotes() { Stop(); }
  // Main thread: no note follows once it returns.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int Sent() const { return sent_; }

 private:
  // The notes' own thread.
  void Run(Oskend::CRemoteMIDIImpl* link) {
    auto next = Clock::now();
    for (bool on = true; !stop_; on = !on) {
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
      const uint8_t note[3] = {static_cast<uint8_t>(on ? 0x90 : 0x80), 60,
                               static_cast<uint8_t>(on ? 100 : 0)};
      const auto wholeMsUs = static_cast<long long>(os::NowUs() / 1000 * 1000);
      link->SendShortMsg(wholeMsUs, note, 3);
      ++sent_;
    }
  }

  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> sent_{0};
};

enum class Traffic { kQuiet, kClock, kNotes };

// Whether the clock bytes kept coming into the editor meanwhile (one every
// 20 ms; at least half of them, as a loaded machine may be slow).
bool ClockRan(const EchoModel& model, int clocksBefore, Clock::time_point since) {
  return (model.clocks - clocksBefore) * 40.0 >= MsSince(since);
}

// The notes in the instrument's record, once `sent` are there or a second
// has passed.
int NotesArrived(const std::string& record, int sent) {
  int notes = 0;
  using vesk::test::SynthRecord;
  for (const auto end = Clock::now() + std::chrono::seconds(1);;) {
    notes = 0;
    for (const auto& line : SynthRecord::Only(SynthRecord::Read(record), "short"))
      if (line.bytes.size() == 3 && (line.bytes[0] & 0xE0) == 0x80 && line.bytes[1] == 60) ++notes;
    if (notes >= sent || Clock::now() >= end) return notes;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void BM_JackShortExchange(benchmark::State& state, Traffic traffic) {
  auto options = SynthOptions(false);
  if (traffic == Traffic::kClock) options.insert(options.end(), {"--clock-every", "20"});
  // The instrument's record of the notes, to know that they went.
  const std::string record = "/tmp/vesk-bench-notes-" + std::to_string(getpid()) + ".txt";
  std::remove(record.c_str());
  if (traffic == Traffic::kNotes) options.insert(options.end(), {"--short-out", record});
  const auto to = ConnectedLink(state, options);
  if (!to) return;
  EchoModel& model = to->model;
  auto& link = to->link;
  HostNotes notes(traffic == Traffic::kNotes ? link.get() : nullptr);
  // The traffic runs before the first exchange, as it would in a session.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<double> ms;
  int failed = 0;
  const int clocksBefore = model.clocks;
  const auto began = Clock::now();
  for (auto _ : state) {
    const auto start = Clock::now();
    if (link->SendGlobalDumpReq() < 0) ++failed;
    ms.push_back(MsSince(start));
  }
  notes.Stop();
  const int answers = model.globalDumps;
  if (traffic == Traffic::kClock && !ClockRan(model, clocksBefore, began))
    state.SkipWithError("the clock bytes did not reach the editor");
  if (traffic == Traffic::kNotes && NotesArrived(record, notes.Sent()) < notes.Sent())
    state.SkipWithError("the host's notes did not all reach the instrument");
  std::remove(record.c_str());
  link.reset();
  if (answers < static_cast<int>(ms.size()) - failed)
    state.SkipWithError("an exchange ended well without its answer");
  const Spread spread = SpreadOf(ms);
  state.counters["median_ms"] = spread.median;
  state.counters["max_ms"] = spread.max;
  state.counters["failed"] = failed;
}
BENCHMARK_CAPTURE(BM_JackShortExchange, quiet, Traffic::kQuiet)
    ->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackShortExchange, clock, Traffic::kClock)
    ->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackShortExchange, notes, Traffic::kNotes)
    ->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The arrival times (steady-clock microseconds) in the instrument's
// --arrivals-out file, in their order.
std::vector<long long> ReadArrivals(const std::string& path) {
  std::vector<long long> times;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) times.push_back(std::strtoll(line.c_str(), nullptr, 10));
  return times;
}

void BM_JackKnobDrag(benchmark::State& state) {
  const std::string arrivals = "/tmp/vesk-bench-arrivals-" + std::to_string(getpid()) + ".txt";
  std::remove(arrivals.c_str());
  auto options = SynthOptions(false);
  options.insert(options.end(), {"--clock-every", "20", "--arrivals-out", arrivals});
  const auto to = ConnectedLink(state, options);
  if (!to) return;
  EchoModel& model = to->model;
  auto& link = to->link;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<double> callMs;
  auto due = Clock::now();
  int value = 0, failed = 0;
  const int clocksBefore = model.clocks;
  const auto began = Clock::now();
  for (auto _ : state) {
    std::this_thread::sleep_until(due);
    const auto start = Clock::now();
    if (link->SendParamChange(0, 0x10, value++ & 0x7F) < 0) ++failed;
    callMs.push_back(MsSince(start));
    due = std::max(due + std::chrono::milliseconds(10), Clock::now());
  }
  if (!ClockRan(model, clocksBefore, began)) state.SkipWithError("the clock bytes did not reach the editor");
  // Each change left on the wire before its call returned: all arrive soon.
  std::vector<long long> times;
  for (const auto end = Clock::now() + std::chrono::seconds(3);
       (times = ReadArrivals(arrivals)).size() < callMs.size() && Clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  link.reset();
  std::remove(arrivals.c_str());
  if (times.size() + static_cast<size_t>(failed) < callMs.size())
    state.SkipWithError("a parameter change sent well did not arrive");
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i)
    gaps.push_back(static_cast<double>(times[i] - times[i - 1]) / 1000);
  const Spread gap = SpreadOf(gaps), call = SpreadOf(callMs);
  state.counters["max_gap_ms"] = gap.max;
  state.counters["median_gap_ms"] = gap.median;
  state.counters["max_call_ms"] = call.max;
  state.counters["median_call_ms"] = call.median;
  state.counters["failed"] = failed;
  // More than were sent: some went again after a late cycle met them.
  state.counters["arrivals"] = static_cast<double>(times.size());
}
BENCHMARK(BM_JackKnobDrag)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

void BM_JackReceiveAll(benchmark::State& state, const std::vector<std::string>& late) {
  if (!JackRunning()) {
    state.SkipWithError("no JACK server is running");
    return;
  }
  PrivateSettingsFolder();
  os::MainLoop loop;
  auto midi = os::midi::MachineMidi::Open("vesk-bench");
  os::midi::System::Install(midi.get());
  std::vector<std::string> options = SynthOptions(false);
  options.insert(options.end(), late.begin(), late.end());
  vesk::test::JackSynthProcess synth(options);
  auto model = std::make_unique<Oskend::CRemoteSynthImpl>(nullptr);
  if (!synth.ok() || !model->Connect(false, false) || !InTheAskedOrder()) {
    state.SkipWithError("no connection");
    return;
  }
  std::vector<double> waited, then;
  int failed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    int step = 0;
    if (model->HandleReceiveAll("Receiving...", &step, false) < 0) ++failed;
    waited.push_back(MsSince(start) / 1000);
    const auto after = Clock::now();
    loop.RunPending();
    then.push_back(MsSince(after) / 1000);
  }
  model.reset();
  const Spread spread = SpreadOf(waited), thereafter = SpreadOf(then);
  state.counters["wait_s"] = spread.median;
  state.counters["wait_max_s"] = spread.max;
  state.counters["then_s"] = thereafter.median;
  state.counters["then_max_s"] = thereafter.max;
  state.counters["failed"] = failed;
}
BENCHMARK_CAPTURE(BM_JackReceiveAll, quiet, std::vector<std::string>{})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_JackReceiveAll, late, std::vector<std::string>{"--late-ms", "30"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_JackReceiveAll, late_sending,
                  std::vector<std::string>{"--late-ms", "30", "--late-while-sending", "1"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseRealTime();

enum class Trouble { kSlow1500, kSlow2500, kSlow4000, kHeld3000, kPulledLate };

void SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The main thread lets `ms` pass with its loop running, as a program's
// does: what the link hands to it (an exchange that asks the synthesizer
// again, where it runs there) runs meanwhile.
void RunLoopFor(os::MainLoop& loop, double ms) {
  if (ms > 0) loop.RunFor(static_cast<uint64_t>(ms));
}

void BM_JackEndedAnswer(benchmark::State& state, Trouble trouble) {
  std::vector<std::string> options = SynthOptions(false);
  const unsigned slowMs = trouble == Trouble::kSlow1500 ? 1500 : trouble == Trouble::kSlow2500 ? 2500 : 4000;
  options.insert(options.end(), {"--slow-ms", std::to_string(slowMs), "--late-ms", "30", "--late-on-signal", "1"});
  const auto to = ConnectedLink(state, options);
  if (!to) return;
  EchoModel& model = to->model;
  auto& link = to->link;
  const pid_t synth = to->synth.pid();
  int asItCame = 0, lost = 0, silentWords = 0, askedAgain = 0;
  for (auto _ : state) {
    // A clean exchange first (the last trial's fence down).
    for (int i = 0; i < 10 && link->SendProgDumpReq(1, 5) < 0; ++i) RunLoopFor(to->loop, 1000);
    const size_t before = model.B005Count();
    const uint64_t lateBefore = os::midi::System::Current().LateCyclesAny();
    int r = 0;
    switch (trouble) {
      case Trouble::kHeld3000: {
        kill(synth, SIGSTOP);
        std::thread back([synth] {
          SleepMs(3000);
          kill(synth, SIGCONT);
        });
        r = link->SendProgDumpReq(1, 5);
        back.join();
        RunLoopFor(to->loop, 4000);
        break;
      }
      case Trouble::kPulledLate: {
        kill(synth, SIGTTIN);
        const auto start = Clock::now();
        r = link->SendProgDumpReq(1, 5);
        RunLoopFor(to->loop, 1500 - MsSince(start));
        kill(synth, SIGUSR2);
        RunLoopFor(to->loop, 3000 - MsSince(start));
        const size_t beforePanel = model.B005Count();
        kill(synth, SIGTTIN);
        kill(synth, SIGTTOU);
        RunLoopFor(to->loop, 3000);
        if (model.B005Count() == beforePanel) ++lost;
        break;
      }
      default:
        kill(synth, SIGURG);
        r = link->SendProgDumpReq(1, 5);
        RunLoopFor(to->loop, slowMs + 3000);
        break;
    }
    if (r == Oskend::kRemoteSilent && os::midi::System::Current().LateCyclesAny() > lateBefore) ++silentWords;
    if (trouble != Trouble::kPulledLate) {
      std::lock_guard<std::mutex> g(model.m);
      // (A request that went again and got its answer took it as its own.)
      for (size_t i = before + (r >= 0 ? 1 : 0); i < model.b005.size(); ++i)
        if (!model.b005[i]) {
          ++asItCame;
          break;
        }
      for (size_t i = before; i < model.b005.size(); ++i) askedAgain += model.b005[i] ? 1 : 0;
    }
    to->loop.RunPending();
  }
  link.reset();
  state.counters["as_it_came"] = asItCame;
  state.counters["lost"] = lost;
  state.counters["silent_words"] = silentWords;
  state.counters["asked_again_answers"] = askedAgain;
}
BENCHMARK_CAPTURE(BM_JackEndedAnswer, slow1500, Trouble::kSlow1500)
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackEndedAnswer, slow2500, Trouble::kSlow2500)
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackEndedAnswer, slow4000, Trouble::kSlow4000)
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackEndedAnswer, held3000, Trouble::kHeld3000)
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackEndedAnswer, pulled_late, Trouble::kPulledLate)
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

// The link's words on the standard error while it lives: the descriptor
// goes to a file, and back as it was once Words() is called. The benchmark
// writes nothing there meanwhile.
class ToldWords {
 public:
  explicit ToldWords(std::string path) : path_(std::move(path)) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (saved_ >= 0 && fd >= 0) dup2(fd, 2);
    if (fd >= 0) close(fd);
  }
  ~ToldWords() { Words(); }
  // The lines the link wrote ("vesk: ..."), once.
  std::vector<std::string> Words() {
    if (saved_ < 0) return {};
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
    std::vector<std::string> lines;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("vesk:", 0) == 0) lines.push_back(line);
    std::remove(path_.c_str());
    return lines;
  }

 private:
  std::string path_;
  int saved_ = -1;
};

// The synthesizer's memory once its --memory-out file is there whole (at
// most `ms`); empty when it never is.
std::vector<uint8_t> AwaitMemory(const std::string& path, int ms) {
  for (const auto end = Clock::now() + std::chrono::milliseconds(ms);; SleepMs(10)) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > kMemoryBytes) return bytes;
    if (Clock::now() >= end) return {};
  }
}

// The program banks the image holds otherwise than the memory does, of
// the first `banks`.
std::vector<int> BanksDiffering(const uint8_t* image, const std::vector<uint8_t>& memory, int banks) {
  std::vector<int> differ;
  for (int b = 0; b < banks; ++b) {
    const size_t at = kProgBanksOffset + static_cast<size_t>(b) * kProgBankBytes;
    if (std::memcmp(image + at, memory.data() + at, kProgBankBytes) != 0) differ.push_back(b);
  }
  return differ;
}

// The program bank requests in the synthesizer's record.
int BankRequests(const std::string& record) {
  int n = 0;
  using vesk::test::SynthRecord;
  for (const auto& line : SynthRecord::Only(SynthRecord::Read(record), "request"))
    if (!line.words.empty() && line.words[0] == "program-bank") ++n;
  return n;
}

// Whether the link runs an exchange that asks the synthesizer again on the
// main thread now; false where it has none there.
template <class Link>
bool AskingAgain(const Link& link) {
  if constexpr (requires { link.AskingAgain(); })
    return link.AskingAgain();
  else
    return false;
}

struct PanelSends {
  int banks;
  int holds;
};

void BM_JackPanelBanks(benchmark::State& state, PanelSends sends) {
  if (!JackRunning()) {
    state.SkipWithError("no JACK server is running");
    return;
  }
  PrivateSettingsFolder();
  const std::string stem = "/tmp/vesk-bench-panel-" + std::to_string(getpid());
  const std::string memoryFile = stem + "-memory.bin", record = stem + "-record.txt";
  std::remove(memoryFile.c_str());
  std::remove(record.c_str());
  os::MainLoop loop;
  auto midi = os::midi::MachineMidi::Open("vesk-bench");
  os::midi::System::Install(midi.get());
  std::vector<std::string> options = SynthOptions(false);
  options.insert(options.end(), {"--memory-out", memoryFile, "--short-out", record, "--panel-banks",
                                 std::to_string(sends.banks), "--panel-holds", std::to_string(sends.holds),
                                 "--panel-hold-ms", "300"});
  vesk::test::JackSynthProcess synth(options);
  auto model = std::make_unique<Oskend::CRemoteSynthImpl>(nullptr);
  if (!synth.ok() || !model->Connect(false, false) || !InTheAskedOrder()) {
    state.SkipWithError("no connection");
    return;
  }
  const auto* link = dynamic_cast<const Oskend::CRemoteMIDIImpl*>(model->GetRemoteMidi());
  loop.RunFor(500);
  int banksLost = 0, triesLosing = 0, triesTold = 0, toldLines = 0, tries = 0;
  uint64_t lateCycles = 0;
  const int requestsBefore = BankRequests(record);
  for (auto _ : state) {
    // Other sounds in the synthesizer, which its panel then sends.
    std::remove(memoryFile.c_str());
    kill(synth.pid(), SIGHUP);
    const std::vector<uint8_t> memory = AwaitMemory(memoryFile, 5000);
    if (memory.empty()) {
      state.SkipWithError("the synthesizer wrote no memory");
      break;
    }
    std::vector<int> lost;
    std::vector<std::string> words;
    const uint64_t lateBefore = os::midi::System::Current().LateCyclesAny();
    const int askedBefore = BankRequests(record);
    double thereMs = -1;  // when every bank was there, as it stayed
    {
      ToldWords told(stem + "-stderr.txt");
      kill(synth.pid(), SIGTTOU);
      const auto start = Clock::now();
      // Bounded: 12 s, or once every bank is there, nothing is asked for and
      // 3 s have passed (what is told comes within them).
      do {
        loop.RunFor(50);
        lost = BanksDiffering(model->GetRawChunk().data(), memory, sends.banks);
        if (!lost.empty())
          thereMs = -1;
        else if (thereMs < 0)
          thereMs = MsSince(start);
      } while (MsSince(start) < 12'000 && (!lost.empty() || (link && AskingAgain(*link)) || MsSince(start) < 3000));
      words = told.Words();
    }
    const uint64_t late = os::midi::System::Current().LateCyclesAny() - lateBefore;
    lateCycles += late;
    ++tries;
    banksLost += static_cast<int>(lost.size());
    if (!lost.empty()) ++triesLosing;
    if (!words.empty()) ++triesTold;
    toldLines += static_cast<int>(words.size());
    std::string banks;
    for (const int b : lost) banks += std::string(" ") + static_cast<char>('A' + b);
    std::fprintf(stderr,
                 "panel banks %d, holds %d, try %d: %zu lost%s, %zu lines told, %llu late cycles, %d banks asked"
                 " for, all there %.1f s after the panel was told to send\n",
                 sends.banks, sends.holds, tries, lost.size(), banks.c_str(), words.size(),
                 static_cast<unsigned long long>(late), BankRequests(record) - askedBefore, thereMs / 1000);
    for (const auto& line : words) std::fprintf(stderr, "  %s\n", line.c_str());
  }
  const int askedAgain = BankRequests(record) - requestsBefore;
  model.reset();
  std::remove(memoryFile.c_str());
  std::remove(record.c_str());
  state.counters["tries"] = tries;
  state.counters["banks_lost"] = banksLost;
  state.counters["tries_losing"] = triesLosing;
  state.counters["tries_told"] = triesTold;
  state.counters["told_lines"] = toldLines;
  state.counters["asked_again"] = askedAgain;
  state.counters["late_cycles"] = static_cast<double>(lateCycles);
}
BENCHMARK_CAPTURE(BM_JackPanelBanks, two_banks_no_holds, PanelSends{2, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackPanelBanks, one_bank_one_hold, PanelSends{1, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackPanelBanks, two_banks_three_holds, PanelSends{2, 3})
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackPanelBanks, four_banks_four_holds, PanelSends{4, 4})
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

// The synthesizer's memory, written on request (SIGUSR1) into `path`;
// empty when it never comes.
std::vector<uint8_t> MemoryNow(pid_t synth, const std::string& path) {
  std::remove(path.c_str());
  kill(synth, SIGUSR1);
  return AwaitMemory(path, 5000);
}

// A model connected to a stand-in synthesizer process started with these
// options (its memory written to `memoryFile` on request).
struct ModelToSynth {
  os::MainLoop loop;
  std::unique_ptr<os::midi::CombinedSystem> midi = os::midi::MachineMidi::Open("vesk-bench");
  bool installed = (os::midi::System::Install(midi.get()), true);
  vesk::test::JackSynthProcess synth;
  std::unique_ptr<Oskend::CRemoteSynthImpl> model = std::make_unique<Oskend::CRemoteSynthImpl>(nullptr);
  explicit ModelToSynth(const std::vector<std::string>& options) : synth(options) {}
  // `recall`: the image becomes the synthesizer's memory.
  bool Connected(bool recall = false) { return synth.ok() && model->Connect(false, recall) && InTheAskedOrder(); }
};

enum class Copy { kKnob, kBank };

void BM_JackCopyJudged(benchmark::State& state, Copy copy) {
  if (!JackRunning()) {
    state.SkipWithError("no JACK server is running");
    return;
  }
  PrivateSettingsFolder();
  const std::string memoryFile = "/tmp/vesk-bench-copy-" + std::to_string(getpid()) + "-memory.bin";
  std::vector<std::string> options = SynthOptions(false);
  options.insert(options.end(), {"--memory-out", memoryFile, "--seeds", "2"});
  if (copy == Copy::kKnob) options.insert(options.end(), {"--panel-current", "1"});
  ModelToSynth to(options);
  if (!to.Connected(true)) {
    state.SkipWithError("no connection");
    return;
  }
  auto& model = *to.model;
  Oskend::IRemoteMIDI* link = model.GetRemoteMidi();
  const pid_t synth = to.synth.pid();
  constexpr size_t kProg = 1472, kEditBuffer = 782040;
  const size_t at = copy == Copy::kKnob ? kEditBuffer : kProgBanksOffset + kProgBankBytes + 5 * kProg;
  constexpr int kOsc1Volume = 0x107;
  int stale = 0, lateMet = 0, trials = 0;
  model.PutMode(eMode_ProgEdit);
  to.loop.RunFor(500);
  for (auto _ : state) {
    if (copy == Copy::kKnob) {
      model.PutCurSound(XEUtils::BankProg2SoundIndex(Oskend::eBankID_B, 5, eMode_ProgPlay, true));
      to.loop.RunFor(500);
      const int volume = model.GetEditBuffer(3)->GetParamI(kOsc1Volume);
      model.GetEditBuffer(3)->PutParamI(kOsc1Volume, volume == 77 ? 76 : 77);
    } else {
      link->SendProgDumpReq(1, 5);
      kill(synth, SIGHUP);
      AwaitMemory(memoryFile, 5000);
      link->SendProgDumpReq(1, -1);
      kill(synth, SIGHUP);
      AwaitMemory(memoryFile, 5000);
    }
    to.loop.RunFor(300);
    const uint64_t lateBefore = os::midi::System::Current().LateCyclesAny();
    kill(synth, SIGTTIN);
    if (copy == Copy::kKnob)
      link->SendCurProgDumpReq(true);
    else
      link->SendProgDumpReq(1, 5);
    kill(synth, SIGTTIN);
    kill(synth, SIGTTOU);
    to.loop.RunFor(3000);
    if (os::midi::System::Current().LateCyclesAny() != lateBefore) ++lateMet;
    const std::vector<uint8_t> memory = MemoryNow(synth, memoryFile);
    ++trials;
    if (memory.size() < at + kProg || std::memcmp(model.GetRawChunk().data() + at, memory.data() + at, kProg) != 0)
      ++stale;
  }
  to.model.reset();
  std::remove(memoryFile.c_str());
  state.counters["trials"] = trials;
  state.counters["stale"] = stale;
  state.counters["late_met"] = lateMet;
}
BENCHMARK_CAPTURE(BM_JackCopyJudged, knob, Copy::kKnob)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackCopyJudged, bank, Copy::kBank)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_JackBusySynth(benchmark::State& state, unsigned lateMs) {
  constexpr unsigned kBusyMs = 8000;
  std::vector<std::string> options = SynthOptions(false);
  options.insert(options.end(), {"--busy-ms", std::to_string(lateMs), "--busy-for-ms", std::to_string(kBusyMs),
                                 "--write-status", "3"});
  const auto to = ConnectedLink(state, options);
  if (!to) return;
  if (to->link->SendModeChange(eMode_ProgEdit) < 0) {
    state.SkipWithError("no connection");
    return;
  }
  EchoModel& model = to->model;
  auto& link = to->link;
  const pid_t synth = to->synth.pid();
  int stale = 0, storeDone = 0, storeRefused = 0, storeOther = 0, trial = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10 && link->SendCurProgDumpReq(true) < 0; ++i) RunLoopFor(to->loop, 1000);
    kill(synth, SIGVTALRM);
    const auto start = Clock::now();
    link->SendCurProgDumpReq(true);
    RunLoopFor(to->loop, 2200 - MsSince(start));
    link->SendCurProgDumpReq(true);
    const auto knob = Clock::now();
    link->SendParamChange(3, 0x0102, trial % 2 ? 5 : 6);
    link->SendParamChange(3, 0x0103, trial % 2 ? 9 : 10);
    const int stored = link->SendProgWriteReq(1, 7);
    if (stored >= 0) ++storeDone;
    if (stored == Oskend::kSynthStatus3) ++storeRefused;
    if (stored < 0 && stored != Oskend::kSynthStatus3) {
      ++storeOther;
      std::fprintf(stderr, "BM_JackBusySynth: the refused store said %s\n", Oskend::RemoteStatusReason(stored).c_str());
    }
    RunLoopFor(to->loop, kBusyMs + 3000 - MsSince(start));
    size_t read = 0;
    for (int i = 0; i < 10 && read == 0; ++i) {
      if (link->SendCurProgDumpReq(true) >= 0) {
        std::lock_guard<std::mutex> g(model.m);
        read = model.editBuffers.size();
      } else {
        RunLoopFor(to->loop, 1000);
      }
    }
    {
      std::lock_guard<std::mutex> g(model.m);
      if (read > 0) {
        const std::vector<uint8_t>& held = model.editBuffers[read - 1].second;
        for (size_t i = 0; i + 1 < read; ++i)
          if (model.editBuffers[i].first >= knob && model.editBuffers[i].second != held) {
            ++stale;
            break;
          }
      }
      model.editBuffers.clear();
    }
    ++trial;
    to->loop.RunPending();
  }
  link.reset();
  state.counters["stale"] = stale;
  state.counters["store_done"] = storeDone;
  state.counters["store_refused"] = storeRefused;
  state.counters["store_other"] = storeOther;
}
BENCHMARK_CAPTURE(BM_JackBusySynth, late2500, 2500u)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackBusySynth, late3000, 3000u)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_JackPanelInsideARequest(benchmark::State& state) {
  std::vector<std::string> options = SynthOptions(false);
  options.insert(options.end(), {"--slow-ms", "300"});
  const auto to = ConnectedLink(state, options);
  if (!to) return;
  EchoModel& model = to->model;
  auto& link = to->link;
  const pid_t synth = to->synth.pid();
  int endedEarly = 0, panelLost = 0, failed = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10 && link->SendProgDumpReq(1, 6) < 0; ++i) RunLoopFor(to->loop, 1000);
    const size_t panelBefore = model.B005Count();
    const int before = model.b006.load();
    kill(synth, SIGURG);
    std::thread panel([synth] {
      SleepMs(50);
      kill(synth, SIGTTOU);
    });
    const int r = link->SendProgDumpReq(1, 6);
    if (r < 0) ++failed;
    if (r >= 0 && model.b006.load() == before) ++endedEarly;
    panel.join();
    RunLoopFor(to->loop, 2000);
    if (model.B005Count() == panelBefore) ++panelLost;
    to->loop.RunPending();
  }
  link.reset();
  state.counters["ended_early"] = endedEarly;
  state.counters["panel_lost"] = panelLost;
  state.counters["failed"] = failed;
}
BENCHMARK(BM_JackPanelInsideARequest)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_JackConnectAfterSilence(benchmark::State& state) {
  const auto to = ConnectedLink(state, SynthOptions(false));
  if (!to) return;
  auto& link = to->link;
  const pid_t synth = to->synth.pid();
  int failed = 0, requestFailed = 0;
  std::vector<double> connectMs;
  for (auto _ : state) {
    kill(synth, SIGTTIN);
    link->SendProgDumpReq(1, 4);
    RunLoopFor(to->loop, 30'000);
    link->Disconnect();
    link->Connect(&to->model, false);
    kill(synth, SIGTTIN);
    SleepMs(200);
    const auto start = Clock::now();
    const bool connected = link->Connect(&to->model, false);
    connectMs.push_back(MsSince(start));
    if (!connected) ++failed;
    if (link->SendProgDumpReq(1, 4) < 0) ++requestFailed;
  }
  link.reset();
  const Spread spread = SpreadOf(connectMs);
  state.counters["connect_ms"] = spread.median;
  state.counters["connect_max_ms"] = spread.max;
  state.counters["failed"] = failed;
  state.counters["request_failed"] = requestFailed;
}
BENCHMARK(BM_JackConnectAfterSilence)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The link's output to the synthesizer removed in a patchbay while both
// ports stay (jack_disconnect), the host playing a note every 2 ms; 1 s
// later the connection made again (jack_connect). How soon the plug-in
// noticed (5 s: never), how soon it was connected again once the
// connection was back, and how many of the host's notes were neither
// heard by the synthesizer nor told on the standard error.
void BM_JackConnectionRemoved(benchmark::State& state) {
  if (!JackRunning()) {
    state.SkipWithError("no JACK server is running");
    return;
  }
  PrivateSettingsFolder();
  const std::string stem = "/tmp/vesk-bench-removed-" + std::to_string(getpid());
  const std::string record = stem + "-record.txt";
  std::remove(record.c_str());
  os::MainLoop loop;
  auto midi = os::midi::MachineMidi::Open("vesk-bench");
  os::midi::System::Install(midi.get());
  std::vector<std::string> options = SynthOptions(false);
  options.insert(options.end(), {"--short-out", record});
  vesk::test::JackSynthProcess synth(options);
  auto model = std::make_unique<Oskend::CRemoteSynthImpl>(nullptr);
  model->SetPacing(0);
  if (!synth.ok() || !model->Connect(false, false) || !InTheAskedOrder()) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string synthIn = SynthClient() + ":in";
  auto writer = [&] {
    std::string listing, port, found;
    if (FILE* lsp = popen("jack_lsp -c", "r")) {
      char line[512];
      while (fgets(line, sizeof line, lsp)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == ' ')) l.pop_back();
        if (l.compare(0, 3, "   ") != 0) port = l;
        else if (port == synthIn) found = l.substr(3);
      }
      pclose(lsp);
    }
    return found;
  };
  auto heard = [&] {
    int n = 0;
    for (const auto& l : vesk::test::SynthRecord::Only(vesk::test::SynthRecord::Read(record), "short"))
      n += l.bytes.size() == 3 && l.bytes[0] == 0x90;
    return n;
  };
  int given = 0;
  auto playFor = [&](const std::function<bool()>& done, double ms) {
    const auto start = Clock::now();
    while (MsSince(start) < ms && !done()) {
      const uint8_t note[3] = {0x90, uint8_t(given % 128), uint8_t(1 + (given / 128) % 127)};
      ++given;
      model->RTMIDIOut(static_cast<long long>(os::NowUs()), note, 3, eChgSource_HostMIDI);
      loop.RunFor(2);
    }
    return done();
  };
  std::vector<double> noticed, restored;
  long long untold = 0, notNoticed = 0, notRestored = 0;
  for (auto _ : state) {
    const std::string from = writer();
    if (from.empty()) {
      state.SkipWithError("the link's output is not connected to the synthesizer");
      break;
    }
    const int givenBefore = given, heardBefore = heard();
    long long told = 0;
    {
      ToldWords words(stem + "-stderr.txt");
      playFor([] { return false; }, 200);
      if (std::system(("jack_disconnect " + Quoted(from) + " " + Quoted(synthIn)).c_str()) != 0) break;
      auto start = Clock::now();
      if (playFor([&] { return !model->GetConnected(); }, 5000))
        noticed.push_back(MsSince(start));
      else
        noticed.push_back(5000), ++notNoticed;
      playFor([] { return false; }, 1000);
      if (std::system(("jack_connect " + Quoted(from) + " " + Quoted(synthIn)).c_str()) != 0) break;
      start = Clock::now();
      if (playFor([&] { return model->GetConnected() && !model->IsConnecting(); }, 10000))
        restored.push_back(MsSince(start));
      else
        restored.push_back(10000), ++notRestored;
      playFor([] { return false; }, 200);
      loop.RunFor(1500);
      // A message of no length, which fails whatever is connected, tells
      // what losses are still untold.
      model->RTMIDIOut(0, nullptr, 0, eChgSource_HostMIDI);
      // ("1 message was not sent", "2 messages were not sent").
      for (const std::string& line : words.Words()) {
        const size_t at = line.find(": ", line.find(": ") + 1);
        const bool losses = line.find(" messages were ") != std::string::npos ||
                            line.find(" message was ") != std::string::npos;
        if (losses && at != std::string::npos) told += std::atoll(line.c_str() + at + 2);
      }
    }
    const long long missing = (given - givenBefore) - (heard() - heardBefore) - told;
    untold += std::max(0LL, missing);
  }
  model.reset();
  std::remove(record.c_str());
  const Spread n = SpreadOf(noticed), r = SpreadOf(restored);
  state.counters["noticed_ms"] = n.median;
  state.counters["noticed_max_ms"] = n.max;
  state.counters["restored_ms"] = r.median;
  state.counters["restored_max_ms"] = r.max;
  state.counters["not_noticed"] = static_cast<double>(notNoticed);
  state.counters["not_restored"] = static_cast<double>(notRestored);
  state.counters["untold"] = static_cast<double>(untold);
}
BENCHMARK(BM_JackConnectionRemoved)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_JackCloseAfterAskingAgain(benchmark::State& state, int cableOutMs) {
  if (!JackRunning()) {
    state.SkipWithError("no JACK server is running");
    return;
  }
  PrivateSettingsFolder();
  std::vector<double> closeMs;
  for (auto _ : state) {
    // A connection of its own each trial: the close ends it.
    std::vector<std::string> options = SynthOptions(false);
    options.insert(options.end(), {"--panel-banks", "2", "--panel-holds", "3", "--panel-hold-ms", "300"});
    ModelToSynth to(options);
    if (!to.Connected()) {
      state.SkipWithError("no connection");
      break;
    }
    to.loop.RunFor(500);
    const pid_t synth = to.synth.pid();
    kill(synth, SIGTTOU);
    to.loop.RunFor(cableOutMs);
    kill(synth, SIGTTIN);
    to.loop.RunFor(500);
    auto* model = to.model.get();
    const auto start = Clock::now();
    std::thread host([model] { model->AbortConnection(); });
    host.join();
    to.loop.EndModalsFrom(0);
    model->Disconnect();
    closeMs.push_back(MsSince(start));
    to.model.reset();
  }
  const Spread spread = SpreadOf(closeMs);
  state.counters["close_ms"] = spread.median;
  state.counters["close_max_ms"] = spread.max;
}
BENCHMARK_CAPTURE(BM_JackCloseAfterAskingAgain, out_after_1s, 1000)
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackCloseAfterAskingAgain, out_after_2s, 2000)
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_JackCloseAfterAskingAgain, out_after_4s, 4000)
    ->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
