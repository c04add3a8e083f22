// The simulated synthesizer as a JACK client of its own, for tests that
// drive the editor through a real MIDI system. Its two ports carry the
// maker and model that make it the editor's target.
//
//   vesk_jack_simsynth --client NAME [--seed N] [--channel C]
//                      [--kill-after-sending BYTES] [--kill-after-receiving BYTES]
//                      [--memory-out FILE] [--echo-params 1] [--short-out FILE]
//                      [--late-ms MS [--late-at BYTES,BYTES... | --late-every MS]
//                       [--late-on-signal 1] [--late-while-sending 1 | --late-any 1]]
//                      [--clock-every MS] [--arrivals-out FILE] [--parent PID]
//                      [--slow-ms MS] [--panel-mode M] [--heard-out FILE]
//                      [--panel-banks N [--panel-holds K] [--panel-hold-ms MS]]
//                      [--seeds N] [--panel-current 1] [--panel-program B:N]
//                      [--busy-ms MS [--busy-for-ms MS]] [--write-status S]
//                      [--refuse-dumps S]
//
// Prints "ready" on the standard output once its ports exist. On SIGTERM it
// writes its memory to the --memory-out file and ends; on SIGUSR1 it writes
// it there and goes on (into a fresh file put in place whole, so a reader
// that waits for the file never sees half of it). On SIGHUP its memory
// becomes that of the next seed, as another set of sounds loaded into the
// instrument behind the editor's back would change it, and it writes the
// new memory to the --memory-out file; with --seeds, after N seeds it goes
// back to the first (N = 2: two sets of sounds by turns). With
// --echo-params it
// sends every parameter change it is given back, as from its panel. With
// --short-out every message it receives is appended to FILE as it arrives
// (after what an earlier process wrote there),
// one line each (SynthRecord reads them back):
//   short 90 3c 64              a short message, its bytes in hex
//   param 0 0x010a 5            a parameter change: section, parameter, value
//   dump program-bank 2 -1 0    a dump taken in: kind, bank, number (-1 the
//                               whole bank), 1 for an edit buffer
//   refused program             a dump of the wrong size for its kind
//   cut program-bank            a dump cut by the next message before its
//                               end (its end lost on the way)
//   write program 0 3 | store program 2 | mode 2 | volume 16383 | filter 1
//   program 0 3 | song 4        what a short message made the instrument do
//   request program-bank 2 -1   a dump request: kind, bank, number
//   request-current program     a request for an edit buffer's dump
//   request-mode                a request for the mode and state
//   sysex 55 00                 any other own message: its function and the
//                               byte after it
// The kill options end it with SIGKILL in the middle of a transfer, as a
// pulled cable would. With --late-ms, once a second (or as often as
// --late-every says; with --late-at, once as many bytes as each number
// says have arrived; with --late-on-signal, only once SIGUSR2 has come)
// the next process cycle
// that brings it events lasts MS milliseconds longer than a cycle, as a
// client's does on a loaded machine; with --late-while-sending, the next
// one that sends events does, before it writes them; with --late-any, the
// next one whatever it brings, and the --short-out record marks its
// beginning with a line "late", after all that it and the cycles before
// it brought (a test then knows what the instrument heard before it was
// held up).
// With --clock-every it sends a MIDI clock byte (F8) every MS milliseconds,
// as an instrument whose sequencer runs does, from a thread of its own.
// With --arrivals-out every parameter change it takes in is appended to
// FILE with the time its bytes were handed to the instrument, one line
// each: "MICROSECONDS SECTION 0xPARAM VALUE" (the steady clock's
// microseconds), so that pauses between the changes of a knob drag show.
// With --parent it ends as on SIGTERM once process PID is no longer its
// parent: a test program killed by a time-out leaves no synthesizer behind
// to hold its name and ports on the server for the tests after it.
// With --heard-out the lines of the --short-out record go (also) to FILE,
// each after the steady clock's microseconds its bytes were handed to the
// instrument and the mode it was in once it had taken them:
// "MICROSECONDS MODE LINE", so that a benchmark sees when a note was heard
// and in which mode a program change was (SynthRecord::ReadHeard). With
// --panel-mode, SIGWINCH has its panel switch it to mode M (0 combination,
// 2 program play, 3 program edit), as a person pressing the mode's switch
// does, which it tells the editor (and that file: "panel mode M").
// For the trouble an exchange meets: on SIGURG its next answer to a
// program's dump request goes --slow-ms milliseconds late (what comes
// meanwhile waits behind it, as with a busy instrument); SIGTTIN pulls its
// MIDI cable out, or puts it back (nothing crosses either way meanwhile,
// but its ports stay); SIGTTOU makes its panel send program B005 (with
// --panel-program, program N of bank B, 0-3 and 0-127), or, with
// --panel-current, the current program as it is stored, which the person
// chose again on the panel (the edit buffer loses its edits), as the edit
// buffer's dump; or, with
// --panel-banks, program banks A.. (N of them) back to back, each as soon
// as the one before has gone out whole. While they go, its process is
// held --panel-hold-ms (300) in K of the cycles that send them, as a
// loaded machine holds a client now and then: the holds are spread evenly
// over the banks, the first of a bank's some two and a half cycles into
// it (a bank takes some seven), the next in the cycle that sends after the
// one before. It says on the standard error what it sent and how many of
// its cycles were held.
// On SIGVTALRM it is busy for --busy-for-ms (8000) milliseconds: every
// answer it gives meanwhile goes --busy-ms milliseconds after it was made
// (in order; what it is sent it takes in at once, so an answer is a
// snapshot of when it was asked), and one it gives afterwards right
// behind those still waiting. With --write-status it answers every
// write request with that status, and one other than 0 refuses the write.
// With --refuse-dumps, once SIGPROF has come it answers every dump request
// with that status instead of the dump, as the instrument does in a mode
// that cannot give one.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/ChunkGlobal.h"
#include "os/midi/MessageLength.h"
#include "os/midi/jack/JackDevice.h"
#include "tests/support/simsynth/SimSynth.h"
#include "tests/support/simsynth/SimSynthAssembler.h"

namespace {

std::atomic<bool> g_term{false};
std::atomic<bool> g_writeMemory{false};
std::atomic<bool> g_late{true};
std::atomic<bool> g_reseed{false};
std::atomic<bool> g_slowNext{false};
std::atomic<bool> g_cableOut{false};
std::atomic<bool> g_panel{false};
std::atomic<bool> g_panelMode{false};
std::atomic<bool> g_busy{false};
std::atomic<bool> g_refuse{false};

void OnTerm(int) { g_term.store(true); }
void OnWriteMemory(int) { g_writeMemory.store(true); }
void OnLate(int) { g_late.store(true); }
void OnReseed(int) { g_reseed.store(true); }
void OnSlowNext(int) { g_slowNext.store(true); }
void OnCable(int) { g_cableOut.store(!g_cableOut.load()); }
void OnPanel(int) { g_panel.store(true); }
void OnPanelMode(int) { g_panelMode.store(true); }
void OnBusy(int) { g_busy.store(true); }
void OnRefuse(int) { g_refuse.store(true); }

const char* KindName(int kind) {
  switch (kind) {
    case 0x00: return "program";
    case 0x01: return "combination";
    case 0x03: return "global";
    case 0x0F: return "program-bank";
    case 0x11: return "combinations";
    default: return "unknown";
  }
}

// One line of the record for something the instrument did.
std::string RecordLine(const vesk::test::SimSynthEvent& e) {
  using E = vesk::test::SimSynthEvent;
  char line[96];
  switch (e.kind) {
    case E::kModeChange: std::snprintf(line, sizeof line, "mode %d", e.mode); break;
    case E::kParamChange:
      std::snprintf(line, sizeof line, "param %d 0x%04x %d", e.section, e.id, e.value);
      break;
    case E::kWrite:
      std::snprintf(line, sizeof line, "write %s %d %d", KindName(e.dumpKind), e.bank, e.number);
      break;
    case E::kBankStore: std::snprintf(line, sizeof line, "store %s %d", KindName(e.dumpKind), e.bank); break;
    case E::kDumpReceived:
      std::snprintf(line, sizeof line, "dump %s %d %d %d", KindName(e.dumpKind), e.bank, e.number,
                    e.current ? 1 : 0);
      break;
    case E::kDumpRefused: std::snprintf(line, sizeof line, "refused %s", KindName(e.dumpKind)); break;
    case E::kProgramChange: std::snprintf(line, sizeof line, "program %d %d", e.bank, e.number); break;
    case E::kSongSelect: std::snprintf(line, sizeof line, "song %d", e.number); break;
    case E::kMasterVolume: std::snprintf(line, sizeof line, "volume %d", e.value); break;
    case E::kSysExFilter: std::snprintf(line, sizeof line, "filter %d", e.value); break;
  }
  return line;
}

struct Options {
  std::string client = "Vesk";
  uint32_t seed = 11;
  int channel = 2;
  size_t killAfterSending = 0;
  size_t killAfterReceiving = 0;
  std::string memoryOut;
  bool echoParams = false;
  std::string shortOut;
  unsigned lateMs = 0;
  std::vector<size_t> lateAt;  // received byte counts, ascending
  unsigned lateEveryMs = 1000;
  bool lateWhileSending = false;
  bool lateAny = false;
  unsigned clockEveryMs = 0;
  std::string arrivalsOut;
  pid_t parent = 0;
  unsigned slowMs = 0;
  int panelMode = -1;
  std::string heardOut;
  int panelBanks = 0;
  int panelHolds = 0;
  unsigned panelHoldMs = 300;
  uint32_t seeds = 0;  // 0: one seed after another without end
  bool panelCurrent = false;
  int panelBank = 1, panelNumber = 5;
  unsigned busyMs = 0;
  unsigned busyForMs = 8000;
  int writeStatus = -1;
  int refuseDumps = -1;
};

// The delivery thread or the main one: the next late cycle asked for.
void MakeLate(const Options& o, os::midi::JackDevice& dev) {
  if (o.lateWhileSending)
    dev.LateAtNextOutput(o.lateMs);
  else if (o.lateAny)
    dev.LateAtNextCycle(o.lateMs);
  else
    dev.LateAtNextInput(o.lateMs);
}

// "N,N,...", ascending.
std::vector<size_t> ByteCounts(const std::string& list) {
  std::vector<size_t> out;
  std::istringstream in(list);
  for (std::string n; std::getline(in, n, ',');) out.push_back(std::strtoull(n.c_str(), nullptr, 0));
  std::sort(out.begin(), out.end());
  return out;
}

// A line for a system-exclusive message cut by the next one before its end:
// "cut KIND" for one of the instrument's own dumps, else "cut".
std::string CutLine(const std::vector<uint8_t>& begun) {
  const bool dump = begun.size() > 7 && begun[1] == 0x42 && (begun[6] == 0x73 || begun[6] == 0x75);
  return dump ? std::string("cut ") + KindName(begun[7]) + "\n" : std::string("cut\n");
}

// A line for an own message that changed nothing in the instrument.
std::string RequestLine(const std::vector<uint8_t>& msg) {
  char line[64];
  if (msg[6] == 0x72 && msg.size() >= 12)
    std::snprintf(line, sizeof line, "request %s %d %d", KindName(msg[7]), msg[8],
                  msg[7] == 0x0F || msg[7] == 0x11 ? -1 : msg[10]);
  else if (msg[6] == 0x74)
    std::snprintf(line, sizeof line, "request-current %s", KindName(msg[7]));
  else if (msg[6] == 0x12)
    std::snprintf(line, sizeof line, "request-mode");
  else
    std::snprintf(line, sizeof line, "sysex %02x %02x", msg[6], msg[7]);
  return line;
}

class Instrument {
 public:
  Instrument(const Options& o, os::midi::JackDevice& dev) : options_(o), dev_(dev) {
    vesk::test::SimSynthSettings s;
    s.channel = static_cast<uint8_t>(o.channel & 0x0F);
    s.state[2] = 0x5A;
    s.writeStatusByte = o.writeStatus;
    synth_ = vesk::test::SimSynth(s);
    synth_.FillPattern(o.seed);
    synth_.ShapeAsInstrument();
    synth_.Memory()[Oskend::CHUNK_GLOBAL::kMIDIChannel] = s.channel;
    if (!o.shortOut.empty()) shortLog_ = std::fopen(o.shortOut.c_str(), "ab");
    if (!o.arrivalsOut.empty()) arrivalsLog_ = std::fopen(o.arrivalsOut.c_str(), "ab");
    if (!o.heardOut.empty()) heardLog_ = std::fopen(o.heardOut.c_str(), "ab");
    if (o.busyMs) late_ = std::thread([this] { SendLate(); });
  }
  ~Instrument() {
    if (late_.joinable()) {
      {
        std::lock_guard<std::mutex> g(lateM_);
        lateEnd_ = true;
      }
      lateCv_.notify_all();
      late_.join();
    }
    if (shortLog_) std::fclose(shortLog_);
    if (arrivalsLog_) std::fclose(arrivalsLog_);
    if (heardLog_) std::fclose(heardLog_);
  }

  void OnBytes(const uint8_t* data, size_t length) {
    if (g_cableOut.load()) return;
    const auto arrived = std::chrono::steady_clock::now();
    std::vector<std::vector<uint8_t>> messages;
    {
      std::lock_guard<std::mutex> g(m_);
      received_ += length;
      while (lateNext_ < options_.lateAt.size() && received_ >= options_.lateAt[lateNext_]) {
        MakeLate(options_, dev_);
        ++lateNext_;
      }
      if (options_.killAfterReceiving && received_ >= options_.killAfterReceiving) Die();
      for (size_t i = 0; i < length; ++i) assembler_.Take(data[i], messages);
      std::string cutLines;
      for (const auto& cut : assembler_.TakeCut()) cutLines += CutLine(cut);
      Record(cutLines);
    }
    for (const auto& msg : messages) {
      std::vector<std::vector<uint8_t>> replies;
      std::string lines;
      {
        std::lock_guard<std::mutex> g(m_);
        const size_t logged = synth_.Log().size();
        replies = synth_.Handle(msg.data(), static_cast<unsigned>(msg.size()));
        const auto& log = synth_.Log();
        lines = RecordLines(msg, logged);
        RecordArrivals(arrived, logged);
        RecordHeard(arrived, lines);
        if (options_.echoParams && log.size() > logged &&
            log.back().kind == vesk::test::SimSynthEvent::kParamChange)
          replies.push_back(synth_.PanelParamChange(static_cast<uint8_t>(log.back().section),
                                                    log.back().id, log.back().value));
      }
      // The answer first: an instrument answers at once, and a record file
      // that a busy disk holds up must not make it late (the editor gives
      // an identity reply one second). One set to vanish while it answers
      // records what it was asked before.
      const bool mayVanish = options_.killAfterSending != 0;
      if (mayVanish) Record(lines);
      const bool programRequest = msg.size() >= 12 && msg[0] == 0xF0 && msg[6] == 0x72 && msg[7] == 0x00;
      if (programRequest && g_slowNext.exchange(false))
        std::this_thread::sleep_for(std::chrono::milliseconds(options_.slowMs));
      for (const auto& r : replies)
        if (!Later(r)) Send(r);
      if (!mayVanish) Record(lines);
    }
  }

  // The main thread: busy from now on for --busy-for-ms.
  // From now on every dump request is answered with `status`. The main
  // thread.
  void RefuseDumps(int status) {
    std::lock_guard<std::mutex> g(m_);
    synth_.Settings().dumpRequestStatus = status;
  }

  void Busy() {
    std::lock_guard<std::mutex> g(lateM_);
    busyUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.busyForMs);
  }

  // The delivery thread: an answer made while busy goes --busy-ms after it
  // was made, and one made afterwards behind those that wait, as soon as
  // they have gone; false when it goes now.
  bool Later(const std::vector<uint8_t>& msg) {
    const auto now = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> g(lateM_);
      if (!options_.busyMs || (now >= busyUntil_ && waiting_.empty())) return false;
      const auto due = now < busyUntil_ ? now + std::chrono::milliseconds(options_.busyMs) : waiting_.back().first;
      waiting_.push_back({due, msg});
    }
    lateCv_.notify_all();
    return true;
  }

  // Its own thread: sends what waits as each is due, in order.
  void SendLate() {
    std::unique_lock<std::mutex> lock(lateM_);
    while (!lateEnd_) {
      if (waiting_.empty()) {
        lateCv_.wait(lock);
        continue;
      }
      if (lateCv_.wait_until(lock, waiting_.front().first) != std::cv_status::timeout) continue;
      // (It stays in the queue while it goes, so that nothing made meanwhile
      // overtakes it.)
      const std::vector<uint8_t> msg = waiting_.front().second;
      lock.unlock();
      Send(msg);
      lock.lock();
      waiting_.pop_front();
    }
  }

  // The delivery thread: a late cycle began (see --late-any).
  void LateBegun() {
    std::lock_guard<std::mutex> g(m_);
    Record("late\n");
  }

  // The memory of another seed, shaped as the instrument's; its channel
  // stays. The main thread.
  void Reseed(uint32_t seed) {
    std::lock_guard<std::mutex> g(m_);
    const uint8_t channel = synth_.Memory()[Oskend::CHUNK_GLOBAL::kMIDIChannel];
    synth_.FillPattern(seed);
    synth_.ShapeAsInstrument();
    synth_.Memory()[Oskend::CHUNK_GLOBAL::kMIDIChannel] = channel;
  }

  // The person chooses the current program again on the panel, which
  // loads it as stored into the edit buffer, and sends the edit buffer.
  // The main thread.
  void PanelCurrent() {
    std::vector<uint8_t> dump;
    {
      std::lock_guard<std::mutex> g(m_);
      const int bank = synth_.CurrentBank(), prog = synth_.CurrentProgram();
      if (bank >= 0 && bank < 4) {
        auto& memory = synth_.Memory();
        std::copy_n(memory.begin() + vesk::test::SimSynth::ProgOffset(bank, prog), 1472,
                    memory.begin() + vesk::test::SimSynth::kProgEditOffset);
      }
      dump = synth_.PanelDump(0x00, 0, 0, true);
    }
    if (!g_cableOut.load()) dev_.Emit(dump.data(), dump.size());
  }

  // Its panel sends a program (B005 unless told), as it holds it now. The
  // main thread.
  void PanelProgram(int bank = 1, int number = 5) {
    std::vector<uint8_t> dump;
    {
      std::lock_guard<std::mutex> g(m_);
      dump = synth_.PanelDump(0x00, bank, number);
    }
    if (!g_cableOut.load()) dev_.Emit(dump.data(), dump.size());
  }

  // Its panel sends program banks A.. (`banks` of them), with `holds` of
  // its sending cycles held `holdMs` each (a cycle lasts `cycleMs`). The
  // main thread, which it holds until they have gone (some seconds at
  // most).
  void PanelBanks(int banks, int holds, unsigned holdMs, double cycleMs) {
    int held = 0;
    for (int b = 0; b < banks && !g_cableOut.load(); ++b) {
      std::vector<uint8_t> dump;
      {
        std::lock_guard<std::mutex> g(m_);
        dump = synth_.PanelDump(0x0F, b, -1);
      }
      dev_.Emit(dump.data(), dump.size());
      const int mine = (b + 1) * holds / banks - b * holds / banks;
      int asked = 0;
      std::chrono::steady_clock::time_point first;
      for (int h = 0; h < mine; ++h) {
        // Into the bank, or once the hold before has begun (it takes the
        // next cycle, this one the cycle after it).
        const double ms = (h == 0 ? 2.5 : 1.5) * cycleMs;
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(ms * 1000)));
        if (dev_.Pending() == 0) break;
        if (asked++ == 0) first = std::chrono::steady_clock::now();
        dev_.LateAtNextOutput(holdMs);
      }
      // Bounded: a bank goes out within some cycles, 10 s at most.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (dev_.Pending() != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // A held cycle keeps what is left from going: the bank went out no
      // sooner than the holds that met it had passed.
      if (asked > 0) {
        const auto took = std::chrono::steady_clock::now() - first;
        held += std::min<int>(asked, static_cast<int>(took / std::chrono::milliseconds(holdMs)));
      }
    }
    // A hold that found nothing left to send holds no later answer.
    dev_.LateAtNextOutput(0);
    std::fprintf(stderr, "vesk_jack_simsynth: the panel sent %d program banks, %d of its cycles held %u ms\n",
                 banks, held, holdMs);
  }

  // Its panel switches it to `mode`. The main thread.
  void PanelMode(uint8_t mode) {
    std::vector<uint8_t> change;
    {
      std::lock_guard<std::mutex> g(m_);
      change = synth_.PanelModeChange(mode);
      RecordHeard(std::chrono::steady_clock::now(), "panel mode " + std::to_string(mode) + "\n");
    }
    if (!g_cableOut.load()) dev_.Emit(change.data(), change.size());
  }

  void WriteMemory() {
    if (options_.memoryOut.empty()) return;
    std::lock_guard<std::mutex> g(m_);
    const std::string fresh = options_.memoryOut + ".new";
    if (FILE* f = std::fopen(fresh.c_str(), "wb")) {
      const bool whole = std::fwrite(synth_.Memory().data(), 1, synth_.Memory().size(), f) ==
                         synth_.Memory().size();
      if (std::fclose(f) == 0 && whole) std::rename(fresh.c_str(), options_.memoryOut.c_str());
    }
  }

 private:
  // The message's line, or the lines of what it made the instrument do
  // (log entries from `logged` on). Called with m_ held.
  std::string RecordLines(const std::vector<uint8_t>& msg, size_t logged) const {
    if (!shortLog_ && !heardLog_) return {};
    const auto& log = synth_.Log();
    std::string lines;
    if (msg[0] != 0xF0) {
      lines = "short";
      for (const uint8_t b : msg) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", b);
        lines += hex;
      }
      lines += '\n';
    }
    for (size_t i = logged; i < log.size(); ++i) lines += RecordLine(log[i]) + '\n';
    if (msg[0] == 0xF0 && logged == log.size() && msg.size() >= 8) lines += RequestLine(msg) + '\n';
    return lines;
  }

  // The parameter changes among the log entries from `logged` on, with the
  // time their bytes were handed over. The delivery thread, with m_ held.
  void RecordArrivals(std::chrono::steady_clock::time_point arrived, size_t logged) {
    if (!arrivalsLog_) return;
    const auto& log = synth_.Log();
    const long long us =
        std::chrono::duration_cast<std::chrono::microseconds>(arrived.time_since_epoch()).count();
    for (size_t i = logged; i < log.size(); ++i)
      if (log[i].kind == vesk::test::SimSynthEvent::kParamChange)
        std::fprintf(arrivalsLog_, "%lld %d 0x%04x %d\n", us, log[i].section, log[i].id, log[i].value);
    std::fflush(arrivalsLog_);
  }

  // The record's lines with the time their bytes were handed over and the
  // mode they left the instrument in (and what its panel did). With m_ held.
  void RecordHeard(std::chrono::steady_clock::time_point arrived, const std::string& lines) {
    if (!heardLog_ || lines.empty()) return;
    const long long us =
        std::chrono::duration_cast<std::chrono::microseconds>(arrived.time_since_epoch()).count();
    size_t start = 0;
    for (size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
      std::fprintf(heardLog_, "%lld %d %s\n", us, synth_.Mode(), lines.substr(start, end - start).c_str());
    std::fflush(heardLog_);
  }

  // Only the delivery thread (OnBytes) writes the record.
  void Record(const std::string& lines) {
    if (!shortLog_ || lines.empty()) return;
    std::fwrite(lines.data(), 1, lines.size(), shortLog_);
    std::fflush(shortLog_);
  }

  void Send(const std::vector<uint8_t>& msg) {
    if (g_cableOut.load()) return;
    size_t n = msg.size();
    bool die = false;
    if (options_.killAfterSending) {
      const size_t left = options_.killAfterSending > sent_ ? options_.killAfterSending - sent_ : 0;
      if (n >= left) {
        n = left;
        die = true;
      }
    }
    if (n) dev_.Emit(msg.data(), n);
    sent_ += n;
    if (die) {
      // Let what was cut go out first, then vanish without a word.
      for (int i = 0; i < 200 && dev_.Pending(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Die();
    }
  }

  [[noreturn]] static void Die() {
    kill(getpid(), SIGKILL);
    for (;;) pause();
  }

  Options options_;
  os::midi::JackDevice& dev_;
  std::mutex m_;
  vesk::test::SimSynth synth_;
  vesk::test::SimSynthAssembler assembler_;
  size_t received_ = 0;
  size_t lateNext_ = 0;  // the next of options_.lateAt
  size_t sent_ = 0;
  FILE* shortLog_ = nullptr;
  std::mutex lateM_;  // the answers that go late, and until when it is busy
  std::condition_variable lateCv_;
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::vector<uint8_t>>> waiting_;
  std::chrono::steady_clock::time_point busyUntil_{};
  bool lateEnd_ = false;
  std::thread late_;
  FILE* arrivalsLog_ = nullptr;
  FILE* heardLog_ = nullptr;
};

// Sends a clock byte every `everyMs` until SIGTERM, on a steady schedule
// (a late wake does not shift the ones after it). A thread of its own.
void SendClock(os::midi::JackDevice& dev, unsigned everyMs) {
  const uint8_t clock = 0xF8;
  auto next = std::chrono::steady_clock::now();
  while (!g_term.load()) {
    next += std::chrono::milliseconds(everyMs);
    std::this_thread::sleep_until(next);
    dev.Emit(&clock, 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--client") o.client = v;
    else if (k == "--seed") o.seed = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 0));
    else if (k == "--channel") o.channel = std::atoi(v.c_str());
    else if (k == "--kill-after-sending") o.killAfterSending = std::strtoull(v.c_str(), nullptr, 0);
    else if (k == "--kill-after-receiving") o.killAfterReceiving = std::strtoull(v.c_str(), nullptr, 0);
    else if (k == "--memory-out") o.memoryOut = v;
    else if (k == "--echo-params") o.echoParams = v != "0";
    else if (k == "--short-out") o.shortOut = v;
    else if (k == "--late-ms") o.lateMs = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 0));
    else if (k == "--late-at") o.lateAt = ByteCounts(v);
    else if (k == "--late-every") o.lateEveryMs = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 0));
    else if (k == "--late-on-signal") g_late.store(v == "0");
    else if (k == "--late-while-sending") o.lateWhileSending = v != "0";
    else if (k == "--late-any") o.lateAny = v != "0";
    else if (k == "--clock-every") o.clockEveryMs = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 0));
    else if (k == "--arrivals-out") o.arrivalsOut = v;
    else if (k == "--parent") o.parent = static_cast<pid_t>(std::strtol(v.c_str(), nullptr, 10));
    else if (k == "--slow-ms") o.slowMs = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 0));
    else if (k == "--panel-mode") o.panelMode = std::atoi(v.c_str());
    else if (k == "--heard-out") o.heardOut = v;
    else if (k == "--panel-banks") o.panelBanks = std::clamp(std::atoi(v.c_str()), 0, 4);
    else if (k == "--panel-holds") o.panelHolds = std::max(std::atoi(v.c_str()), 0);
    else if (k == "--panel-hold-ms") o.panelHoldMs = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 0));
    else if (k == "--seeds") o.seeds = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 0));
    else if (k == "--panel-current") o.panelCurrent = v != "0";
    else if (k == "--panel-program") {
      o.panelBank = std::clamp(std::atoi(v.c_str()), 0, 3);
      const size_t colon = v.find(':');
      o.panelNumber = colon == std::string::npos ? 0 : std::clamp(std::atoi(v.c_str() + colon + 1), 0, 127);
    }
    else if (k == "--busy-ms") o.busyMs = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 0));
    else if (k == "--busy-for-ms") o.busyForMs = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 0));
    else if (k == "--write-status") o.writeStatus = std::atoi(v.c_str());
    else if (k == "--refuse-dumps") o.refuseDumps = std::atoi(v.c_str());
    else {
      std::fprintf(stderr, "vesk_jack_simsynth: unknown option %s\n", k.c_str());
      return 2;
    }
  }
  signal(SIGTERM, OnTerm);
  signal(SIGINT, OnTerm);
  signal(SIGUSR1, OnWriteMemory);
  signal(SIGUSR2, OnLate);
  signal(SIGHUP, OnReseed);
  signal(SIGURG, OnSlowNext);
  signal(SIGTTIN, OnCable);
  signal(SIGTTOU, OnPanel);
  signal(SIGWINCH, OnPanelMode);
  signal(SIGVTALRM, OnBusy);
  signal(SIGPROF, OnRefuse);
  os::midi::JackDevice::Desc desc;
  desc.clientName = o.client;
  desc.manufacturer = "TAVO";
  desc.model = "Vesk";
  std::string why;
  auto dev = os::midi::JackDevice::Open(desc, &why);
  if (!dev) {
    std::fprintf(stderr, "vesk_jack_simsynth: %s\n", why.c_str());
    return 1;
  }
  Instrument instrument(o, *dev);
  const double cycleMs = dev->CycleMs();
  dev->SetReceiver([&](const uint8_t* d, size_t n) { instrument.OnBytes(d, n); });
  if (o.lateAny) dev->SetLateBegun([&] { instrument.LateBegun(); });
  std::printf("ready %s %s\n", dev->SourceKey().c_str(), dev->DestinationKey().c_str());
  std::fflush(stdout);
  std::thread clock;
  if (o.clockEveryMs) clock = std::thread(SendClock, std::ref(*dev), o.clockEveryMs);
  uint64_t dropped = 0;
  auto lateAt = std::chrono::steady_clock::now();
  const uint32_t firstSeed = o.seed;
  while (!g_term.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (o.parent > 0 && getppid() != o.parent) g_term.store(true);
    if (o.lateMs && o.lateAt.empty() && g_late.load() && std::chrono::steady_clock::now() >= lateAt) {
      MakeLate(o, *dev);
      lateAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.lateEveryMs);
    }
    if (g_reseed.exchange(false)) {
      o.seed = o.seeds > 0 && o.seed + 1 - firstSeed >= o.seeds ? firstSeed : o.seed + 1;
      instrument.Reseed(o.seed);
      instrument.WriteMemory();
    }
    if (g_writeMemory.exchange(false)) instrument.WriteMemory();
    if (g_panel.exchange(false)) {
      if (o.panelBanks > 0)
        instrument.PanelBanks(o.panelBanks, o.panelHolds, o.panelHoldMs, cycleMs);
      else if (o.panelCurrent)
        instrument.PanelCurrent();
      else
        instrument.PanelProgram(o.panelBank, o.panelNumber);
    }
    if (g_busy.exchange(false)) instrument.Busy();
    if (g_refuse.exchange(false) && o.refuseDumps >= 0) instrument.RefuseDumps(o.refuseDumps);
    if (g_panelMode.exchange(false) && o.panelMode >= 0) instrument.PanelMode(static_cast<uint8_t>(o.panelMode));
    // What the editor sent and never reached the instrument is said aloud.
    if (const uint64_t now = dev->Dropped(); now != dropped) {
      std::fprintf(stderr, "vesk_jack_simsynth: %llu events lost, the input ring was full\n",
                   static_cast<unsigned long long>(now - dropped));
      dropped = now;
    }
  }
  if (clock.joinable()) clock.join();
  dev->SetReceiver(nullptr);
  dev->SetLateBegun(nullptr);
  instrument.WriteMemory();
  dev.reset();
  return 0;
}
