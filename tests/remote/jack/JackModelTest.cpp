// The model against the simulated synthesizer running as a separate JACK
// client process, through the machine's MIDI system and a real JACK server
// (start a synchronous one, as .ci/run does: "jackd -S -t 200 -d dummy";
// the tests skip without one). These run
// on the real clock, with the model's pauses shortened.
#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <thread>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "model/ChunkGlobal.h"
#include "model/ISoundSection.h"
#include "os/Alert.h"
#include "os/Clock.h"
#include "os/MainLoop.h"
#include "os/midi/CombinedSystem.h"
#include "os/midi/jack/JackSystem.h"
#include "os/midi/machine/MachineMidi.h"
#include "platform/HfcMessageBox.h"
#include "remote/CRemoteSynthImpl.h"
#include "remote/RemoteStatus.h"
#include "tests/support/jacksynth/JackSynthProcess.h"
#include "tests/support/jacksynth/SynthRecord.h"
#include "tests/support/MachineDelay.h"
#include "tests/support/TempDir.h"
#include "tests/support/simsynth/SimSynth.h"

namespace vesk::test {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kBody = SimSynth::kCombiEditOffset + 1332;
// Oscillator 1's level, bits 0..6 of byte 638 of a program.
constexpr int kOsc1Volume = 0x107;
constexpr size_t kOsc1VolumeByte = SimSynth::kProgEditOffset + 638;

Bytes Body(const uint8_t* p) { return Bytes(p, p + kBody); }

// Where an image offset lies, as a person names it: "global", "program
// B042", "combination 7", "program edit buffer"; and that region's bounds.
std::string RegionOf(size_t at, size_t* begin, size_t* end) {
  constexpr size_t kProgram = 1472, kCombi = 1332;
  if (at < SimSynth::kProgBanksOffset) {
    *begin = 0, *end = SimSynth::kProgBanksOffset;
    return "global";
  }
  if (at < SimSynth::kCombisOffset) {
    const size_t i = (at - SimSynth::kProgBanksOffset) / kProgram;
    *begin = SimSynth::kProgBanksOffset + i * kProgram, *end = *begin + kProgram;
    char name[32];
    std::snprintf(name, sizeof name, "program %c%03zu", static_cast<char>('A' + i / 128), i % 128);
    return name;
  }
  if (at < SimSynth::kProgEditOffset) {
    const size_t i = (at - SimSynth::kCombisOffset) / kCombi;
    *begin = SimSynth::kCombisOffset + i * kCombi, *end = *begin + kCombi;
    return "combination " + std::to_string(i);
  }
  if (at < SimSynth::kCombiEditOffset) {
    *begin = SimSynth::kProgEditOffset, *end = SimSynth::kCombiEditOffset;
    return "program edit buffer";
  }
  *begin = SimSynth::kCombiEditOffset, *end = kBody;
  return "combination edit buffer";
}

// What of an image's span [from, to) differs from what was wanted, region
// by region, for a failure message: how many bytes and the first of them,
// and what the region holds instead where that is known: what it held
// before (it never arrived), what the synthesizer holds there, or one of
// the synthesizer's other programs (it arrived in the wrong place).
std::string RegionDifferences(const Bytes& got, const Bytes& want, const Bytes& before, const Bytes& synth,
                              size_t from, size_t to) {
  constexpr int kShown = 12;
  constexpr size_t kProgram = 1472;
  std::string out;
  int regions = 0;
  for (size_t at = from, begin = 0, end = 0; at < to; at = end) {
    const std::string name = RegionOf(at, &begin, &end);
    end = std::min(end, to);
    size_t n = 0, first = end;
    for (size_t i = at; i < end; ++i)
      if (got[i] != want[i]) first = std::min(first, i), ++n;
    if (n == 0 || regions++ >= kShown) continue;
    out += "\n  " + name + ": " + std::to_string(n) + " of " + std::to_string(end - at) +
           " bytes differ, the first at +" + std::to_string(first - begin);
    const auto holds = [&](const Bytes& image, size_t o) {
      return std::equal(got.begin() + at, got.begin() + end, image.begin() + o);
    };
    if (holds(before, at)) {
      out += ", as before";
    } else if (holds(synth, at)) {
      out += ", as the synthesizer holds it";
    } else if (at == begin && end - begin == kProgram && at < SimSynth::kCombisOffset) {
      for (size_t o = SimSynth::kProgBanksOffset; o < SimSynth::kCombisOffset; o += kProgram)
        if (o != at && holds(synth, o)) {
          size_t b, e;
          out += ", holds the synthesizer's " + RegionOf(o, &b, &e);
          break;
        }
    }
  }
  if (regions > kShown) out += "\n  and " + std::to_string(regions - kShown) + " regions more";
  return std::to_string(regions) + (regions == 1 ? " region differs" : " regions differ") + out;
}

// The memory a synthesizer process starts with.
Bytes ExpectedMemory(uint32_t seed, int channel) {
  SimSynth s;
  s.FillPattern(seed);
  s.ShapeAsInstrument();
  s.Memory()[Oskend::CHUNK_GLOBAL::kMIDIChannel] = static_cast<uint8_t>(channel);
  return s.Memory();
}

class JackModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!os::midi::JackSystem::Open("vesk-probe", &why))
      GTEST_SKIP() << "JACK tests skipped: " << why << " (start one with: jackd -S -t 200 -d dummy)";
    midi = os::midi::MachineMidi::Open("vesk-editor-test");
    os::midi::System::Install(midi.get());
    os::HeadlessAlert::Reset();
  }
  void TearDown() override {
    if (model) model.reset();
    os::HeadlessAlert::Reset();
  }

  std::unique_ptr<JackSynthProcess> Synth(std::vector<std::string> more = {}) {
    std::vector<std::string> o{"--client", client, "--seed", "11", "--channel", "2",
                               "--memory-out", config.File("memory.bin")};
    o.insert(o.end(), more.begin(), more.end());
    // A synthesizer of the same name that just went may still be listed
    // here; let its ports go first, so the new ones are the ones found.
    EXPECT_TRUE(WaitForPorts(false)) << client << " stayed among the endpoints";
    auto p = std::make_unique<JackSynthProcess>(o);
    EXPECT_TRUE(p->ok()) << "could not start " << JackSynthProcess::Program();
    // The program's ports exist once it says so, but this process hears of
    // them through the server's notices, which a busy machine delivers late:
    // wait until both show in the machine's lists before anyone scans.
    EXPECT_TRUE(WaitForPorts(true)) << client << " never showed among the endpoints";
    return p;
  }

  bool Lists(bool sources) {
    const size_t n = sources ? midi->SourceCount() : midi->DestinationCount();
    for (size_t i = 0; i < n; ++i) {
      const os::midi::EndpointId id = sources ? midi->Source(i) : midi->Destination(i);
      std::string device;
      if (midi->GetProperty(id, os::midi::Property::kDeviceName, &device) == os::midi::kOk && device == client)
        return true;
    }
    return false;
  }

  // Until both of the synthesizer's ports are listed (shown) or neither.
  bool WaitForPorts(bool shown) {
    for (int i = 0; i < 500; ++i) {
      if (shown ? Lists(true) && Lists(false) : !Lists(true) && !Lists(false)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void NewModel() {
    model.reset();
    model = std::make_unique<Oskend::CRemoteSynthImpl>(nullptr);
    model->SetPacing(0);
  }

  std::pair<std::string, std::string> Keys() {
    MIDIDevKey in, out;
    model->GetMIDIConnectionState(&in, &out, nullptr, nullptr, nullptr);
    return {in.name, out.name};
  }

  Bytes Image() { return Body(model->GetRawChunk().data()); }

  // An edit of the program being edited, as a page makes it.
  void EditOsc1Volume(int value) {
    Oskend::ISection* edit = model->GetEditBuffer(3);
    ASSERT_NE(edit, nullptr);
    edit->PutParamI(kOsc1Volume, value);
    ASSERT_EQ(model->GetRawChunk().data()[kOsc1VolumeByte] & 0x7F, value);
  }
  // What the synthesizer process kept, once it has ended.
  int StoredOsc1Volume() {
    const std::string memory = ReadWholeFile(config.File("memory.bin"));
    if (memory.size() != SimSynth::kImageSize) return -1;
    return static_cast<uint8_t>(memory[kOsc1VolumeByte]) & 0x7F;
  }

  TempDir config;
  ScopedEnv configHome{"XDG_CONFIG_HOME", config.path()};
  os::MainLoop loop;
  std::unique_ptr<os::midi::CombinedSystem> midi;
  std::unique_ptr<Oskend::CRemoteSynthImpl> model;
  const std::string client = "VeskSynth" + std::to_string(getpid());
};

TEST_F(JackModelTest, ConnectsByScanThenByTheStoredNamesAfterBothRestart) {
  auto synth = Synth();
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  const auto keys = Keys();
  EXPECT_EQ(keys.first, client + ":out");
  EXPECT_EQ(keys.second, client + ":in");
  model->Disconnect();
  model.reset();

  // A new synthesizer process under the same name, a new model reading the
  // stored names: found without a scan and without asking anyone.
  synth.reset();
  synth = Synth();
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  EXPECT_EQ(Keys(), keys);
  EXPECT_TRUE(os::HeadlessAlert::Transcript().empty());
  loop.RunPending();
}

TEST_F(JackModelTest, ReceiveAllAndTransmitAllMoveTheWholeMemoryByteForByte) {
  auto synth = Synth();
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  int step = 0;
  ASSERT_GE(model->HandleReceiveAll("Receiving...", &step, false), 0);
  loop.RunPending();
  const Bytes expected = ExpectedMemory(11, 2);
  Bytes image = Image();
  // Byte 1733 of the global block is the instrument's own.
  EXPECT_EQ(Bytes(image.begin() + 1736, image.end()), Bytes(expected.begin() + 1736, expected.begin() + kBody));
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 1733), Bytes(expected.begin(), expected.begin() + 1733));

  SimSynth other;
  other.FillPattern(77);
  other.Memory()[Oskend::CHUNK_GLOBAL::kMIDIChannel] = 2;
  const Bytes sent = other.Memory();
  ASSERT_GE(model->HandleSendAll(Oskend::CHUNK_REMOTESYNTH_CONST(sent.data()), "T", false, false), 0);
  loop.RunPending();
  model.reset();  // gives the instrument's settings back before it goes
  ASSERT_TRUE(synth->Stop());
  const std::string memory = ReadWholeFile(config.File("memory.bin"));
  ASSERT_EQ(memory.size(), size_t(SimSynth::kImageSize));
  const Bytes got(memory.begin(), memory.end());
  EXPECT_EQ(Bytes(got.begin() + 1736, got.begin() + kBody), Bytes(sent.begin() + 1736, sent.begin() + kBody));
}

TEST_F(JackModelTest, ASynthesizerKilledMidTransferFailsTheTransferAndLeavesTheImage) {
  // It dies once it has sent so many bytes, whatever they were: in the
  // middle of program bank B, or, when a late cycle met bank A's run and
  // bank A went again, in the middle of bank A's second sending.
  constexpr size_t kBankB = 1736 + 188416;
  const std::string log = config.File("requests.txt");
  auto synth = Synth({"--kill-after-sending", "300000", "--short-out", log});
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  const Bytes pre = Image();
  int step = 0;
  const int r = model->HandleReceiveAll("Receiving...", &step, false);
  EXPECT_TRUE(r == Oskend::kRemoteTimeout || r == Oskend::kRemoteFailed) << std::hex << r;
  EXPECT_TRUE(synth->WaitKilled(2000));
  const Bytes after = Image();
  const Bytes expected = ExpectedMemory(11, 2);
  // The transfer asks for bank B only once it took bank A whole. Where it
  // never did, bank A went again and its last run was cut: what its runs
  // brought, the spoiled one's whole answer included, never reached the
  // image.
  std::string asked;
  int bankA = 0, bankB = 0;
  for (const SynthRecordLine& l : SynthRecord::Only(SynthRecord::Read(log), "request")) {
    asked += "\n  request";
    for (const std::string& w : l.words) asked += " " + w;
    if (l.words.size() >= 2 && l.words[0] == "program-bank") ++(l.words[1] == "0" ? bankA : bankB);
  }
  if (bankB == 0) {
    EXPECT_GE(bankA, 2) << "the transfer stopped in bank A, which was asked for once:" << asked;
  }
  const Bytes& bankAWanted = bankB > 0 ? expected : pre;
  EXPECT_TRUE(std::equal(after.begin() + 1736, after.begin() + kBankB, bankAWanted.begin() + 1736))
      << "bank A " << (bankB > 0 ? "was taken whole" : "was never had whole") << ", but "
      << RegionDifferences(after, bankAWanted, pre, expected, 1736, kBankB)
      << "\nThe synthesizer was asked:" << asked;
  // Nothing of the half-received bank B reached the image, nor anything
  // after it.
  EXPECT_TRUE(std::equal(after.begin() + kBankB, after.end(), pre.begin() + kBankB))
      << RegionDifferences(after, pre, pre, expected, kBankB, kBody) << "\nThe synthesizer was asked:" << asked;
  loop.RunPending();
  model->Disconnect();
  synth.reset();

  // Transmitting to one that dies while it receives.
  synth = Synth({"--kill-after-receiving", "300000"});
  ASSERT_TRUE(model->Connect(false, false));
  const Bytes before = Image();
  const int s = model->HandleSendAll(Oskend::CHUNK_REMOTESYNTH_CONST(model->GetRawChunk().data()), "T",
                                     false, false);
  EXPECT_LT(s, 0) << std::hex << s;
  EXPECT_TRUE(synth->WaitKilled(2000));
  const Bytes image = Image();
  EXPECT_TRUE(image == before) << RegionDifferences(image, before, before, ExpectedMemory(11, 2), 0, kBody);
  loop.RunPending();
}

// An edit travels to the instrument's memory in another process: a model
// that starts afresh and receives everything finds it there.
TEST_F(JackModelTest, AnEditArrivesInTheInstrumentsMemory) {
  auto synth = Synth();
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  const int before = model->GetRawChunk().data()[kOsc1VolumeByte] & 0x7F;
  const int value = before == 41 ? 42 : 41;
  EditOsc1Volume(value);
  loop.RunPending();
  model->Disconnect();

  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  int step = 0;
  ASSERT_GE(model->HandleReceiveAll("Receiving...", &step, false), 0);
  EXPECT_EQ(model->GetRawChunk().data()[kOsc1VolumeByte] & 0x7F, value);
  model.reset();
  ASSERT_TRUE(synth->Stop());
  EXPECT_EQ(StoredOsc1Volume(), value);
}

// The sockets a process holds open ("socket:[inode]"), by /proc.
std::set<std::string> SocketsOf(const std::string& pid) {
  std::set<std::string> found;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + pid + "/fd", ec)) {
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (!ec && target.rfind("socket:", 0) == 0) found.insert(target);
  }
  return found;
}

// The synthesizer's process holds none of this process's sockets: a JACK
// client's it kept would outlive a test that a time-out ended, and the
// server, whose notices to that client nobody reads, would stop once the
// socket is full.
TEST_F(JackModelTest, TheSynthesizersProcessHoldsNoneOfThisProcesssSockets) {
  auto synth = Synth();
  ASSERT_TRUE(synth->ok());
  const std::set<std::string> ours = SocketsOf("self"), its = SocketsOf(std::to_string(synth->pid()));
  ASSERT_FALSE(ours.empty()) << "this process has a JACK client";
  ASSERT_FALSE(its.empty()) << "so has the synthesizer's";
  for (const std::string& s : its) EXPECT_EQ(ours.count(s), 0u) << s << " is this process's";
}

// A test program that a time-out kills leaves no synthesizer behind: one
// that stayed would hold its name and ports on the server for the tests
// after it. Its parent here is a shell that is then killed.
TEST_F(JackModelTest, TheSynthesizersProcessEndsWhenItsTestProgramIsGone) {
  ASSERT_TRUE(WaitForPorts(false));
  const std::string pidFile = config.File("synth.pid");
  std::vector<std::string> args{"/bin/sh", "-c", "\"$1\" --client \"$2\" --parent $$ >/dev/null & echo $! >\"$3\"; wait",
                                "sh", JackSynthProcess::Program(), client, pidFile};
  const pid_t shell = JackSynthProcess::Spawn(args);
  ASSERT_GT(shell, 0);
  const bool shown = WaitForPorts(true);
  kill(shell, SIGKILL);
  waitpid(shell, nullptr, 0);
  ASSERT_TRUE(shown) << client << " never showed among the endpoints";
  const bool gone = WaitForPorts(false);
  if (!gone) kill(std::atoi(ReadWholeFile(pidFile).c_str()), SIGKILL);
  EXPECT_TRUE(gone) << "the synthesizer outlived the program that started it";
}

// Short messages on their whole way to another JACK client: the editor's
// "All Sound Off" (two controller messages for each of the 16 channels,
// then a note-off for each of the 128 notes, all at one instant), then
// bursts that each fill most of the timed output queue, all due at one
// later instant, more than one JACK cycle carries. Every message arrives,
// in order.
TEST_F(JackModelTest, EveryShortMessageOfABurstArrivesInOrder) {
  const std::string log = config.File("short.bin");
  auto synth = Synth({"--short-out", log});
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));

  Bytes want;
  auto send = [&](long long timeUs, std::initializer_list<uint8_t> msg) {
    const Bytes m(msg);
    want.insert(want.end(), m.begin(), m.end());
    return model->RTMIDIOut(timeUs, m.data(), static_cast<unsigned>(m.size()), eChgSource_Editor);
  };
  const auto now = [] { return static_cast<long long>(os::NowUs() / 1000 * 1000); };
  // Before the first message the log holds only the program changes of
  // connecting.
  auto received = [&] { return vesk::test::SynthRecord::ShortBytes(vesk::test::SynthRecord::Read(log)); };
  auto arrived = [&] {
    const Bytes got = received();
    return got.size() >= want.size() && got.size() < want.size() + 32 &&
           Bytes(got.end() - static_cast<long>(want.size()), got.end()) == want;
  };
  // Up to 10 s however long a look at the growing record takes.
  auto waitForAll = [&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!arrived()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  };
  for (uint8_t ch = 0; ch < 16; ++ch) {
    ASSERT_TRUE(send(now(), {uint8_t(0xB0 | ch), 0x78, 0x00}));
    ASSERT_TRUE(send(now(), {uint8_t(0xB0 | ch), 0x7B, 0x00}));
  }
  for (uint8_t k = 0; k < 128; ++k) ASSERT_TRUE(send(now(), {0x80, k, 0x00}));
  ASSERT_TRUE(waitForAll()) << received().size() << " bytes arrived of " << want.size();
  constexpr int kBurst = 800;
  for (int burst = 0; burst < 4; ++burst) {
    const long long later = now() + 300'000;
    for (int i = 0; i < kBurst; ++i)
      ASSERT_TRUE(send(later, {uint8_t(0x90 | (i % 3)), uint8_t(i & 0x7F), uint8_t(burst * 8 + (i >> 7) + 1)}))
          << burst << " " << i;
    EXPECT_TRUE(waitForAll()) << "burst " << burst << ": " << received().size() << " bytes arrived of "
                              << want.size();
  }
  model.reset();
  EXPECT_TRUE(synth->Stop());
}

// What the synthesizer's process tells of itself while it runs: its record
// of the editor's messages, with each edit decoded to its parameter and
// value, and its memory written on request, without ending.
TEST_F(JackModelTest, TheSynthesizerRecordsEachEditAndWritesItsMemoryOnRequest) {
  const std::string log = config.File("record.txt");
  auto synth = Synth({"--short-out", log});
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  for (const int value : {23, 101}) {
    EditOsc1Volume(value);
    auto recorded = [&] {
      for (const auto& l : vesk::test::SynthRecord::Read(log))
        if (l.what == "param" && l.id == kOsc1Volume && l.value == value) return true;
      return false;
    };
    EXPECT_TRUE(loop.RunUntil(recorded, 5000)) << "no record of the edit to " << value;
    ASSERT_TRUE(synth->WriteMemory(config.File("memory.bin"), 5000));
    EXPECT_EQ(StoredOsc1Volume(), value);
  }
  // The connection asked for the instrument's memory, dump by dump.
  const auto requests = vesk::test::SynthRecord::Only(vesk::test::SynthRecord::Read(log), "request");
  EXPECT_FALSE(requests.empty());
  model.reset();
  EXPECT_TRUE(synth->Stop());
}

// A store whose verdict comes after its wait: the synthesizer is busy for
// a second, and what it answers of that second goes 25 s late (the
// write's status among it, and behind it every answer after), past the
// write's own wait and the write dialog's next step's. The store is told
// as maybe stored, and the image claims nothing; once the synthesizer
// answers again the program is read back, the image takes what it holds
// there, and the person is told that it was stored.
TEST_F(JackModelTest, AStoreWhoseVerdictComesAfterItsWaitIsReadBackOnceTheSynthesizerAnswersAgainAndTold) {
  constexpr int kLateMs = 25000;
  auto synth = Synth({"--busy-ms", std::to_string(kLateMs), "--busy-for-ms", "1000"});
  NewModel();
  ASSERT_TRUE(model->Connect(false, true));
  // An edit of the edit buffer, which the write stores.
  const int held = ExpectedMemory(11, 2)[kOsc1VolumeByte] & 0x7F;
  EditOsc1Volume(held == 77 ? 78 : 77);
  loop.RunFor(500);
  constexpr size_t kPlace = SimSynth::kProgBanksOffset + (128 + 5) * 1472;  // program B005
  const Bytes before(model->GetRawChunk().data() + kPlace, model->GetRawChunk().data() + kPlace + 1472);
  os::HeadlessAlert::Reset();
  kill(synth->pid(), SIGVTALRM);
  const auto start = std::chrono::steady_clock::now();
  unsigned long status = 1;
  const bool ok = model->ExecCommand(5, 2, 1, 5, 0, &status);
  const int r = static_cast<int>(static_cast<uint32_t>(status));
  const std::string words = Oskend::RemoteFailureText("Write", r);
  ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kLateMs))
      << "the write waited for its late verdict: " << words;
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Oskend::IsMayHaveStored(r)) << words;
  EXPECT_NE(words.find("It is read back once the synthesizer answers again."), std::string::npos) << words;
  EXPECT_TRUE(Bytes(model->GetRawChunk().data() + kPlace, model->GetRawChunk().data() + kPlace + 1472) == before)
      << "the image claims a store that is not known";
  auto told = [&] {
    for (const auto& shown : os::HeadlessAlert::Transcript())
      if (shown.request.explanation.find("Program B005 was stored after all") != std::string::npos) return true;
    return false;
  };
  // The late answers, then a marker's reply, the read-back and its verdict.
  const bool toldIt = loop.RunUntil(told, kLateMs + 30000);
  std::string shown;
  for (const auto& s : os::HeadlessAlert::Transcript()) shown += s.request.explanation + "\n";
  EXPECT_TRUE(toldIt) << "not told that it was stored; shown:\n" << shown;
  ASSERT_TRUE(synth->WriteMemory(config.File("memory.bin"), 5000));
  const std::string memory = ReadWholeFile(config.File("memory.bin"));
  ASSERT_EQ(memory.size(), SimSynth::kImageSize);
  const Bytes stored(memory.begin() + kPlace, memory.begin() + kPlace + 1472);
  EXPECT_TRUE(stored != before) << "the synthesizer did not store";
  EXPECT_TRUE(Bytes(model->GetRawChunk().data() + kPlace, model->GetRawChunk().data() + kPlace + 1472) == stored)
      << "the image does not hold what the synthesizer stored";
  model.reset();
  EXPECT_TRUE(synth->Stop());
}

// A request times out on a busy synthesizer (every answer 1.5 s late), the
// synthesizer's sounds change behind the editor's back, and its panel sends a
// program at a moment of the fence that goes up: the program the request
// asked for, or one another kind of marker once asked for. The model ends
// with it as the synthesizer holds it: nothing the link asked meanwhile, and
// not the request's late answer, takes its place.
TEST_F(JackModelTest, APanelDumpDuringAFenceReachesTheModelAsTheSynthesizerHoldsIt) {
  struct Row {
    int bank, number;
    int afterMs;  // after the request timed out
  };
  for (const Row& r : {Row{3, 126, 700}, Row{3, 127, 100}, Row{3, 126, 2500}, Row{1, 5, 700}}) {
    SCOPED_TRACE("program " + std::to_string(r.bank) + "/" + std::to_string(r.number) + " from the panel " +
                 std::to_string(r.afterMs) + " ms after the time-out");
    auto synth = Synth({"--busy-ms", "1500", "--busy-for-ms", "4000", "--seeds", "2", "--panel-program",
                        std::to_string(r.bank) + ":" + std::to_string(r.number)});
    NewModel();
    ASSERT_TRUE(model->Connect(false, false));
    kill(synth->pid(), SIGVTALRM);
    loop.RunFor(50);
    EXPECT_LT(model->GetRemoteMidi()->SendProgDumpReq(1, 5), 0);
    loop.RunFor(r.afterMs);
    // (It takes the new sounds before it writes them out.)
    kill(synth->pid(), SIGHUP);
    ASSERT_TRUE(synth->WriteMemory(config.File("memory.bin"), 5000));
    const std::string memory = ReadWholeFile(config.File("memory.bin"));
    ASSERT_EQ(memory.size(), SimSynth::kImageSize);
    const size_t at = SimSynth::kProgBanksOffset + size_t(r.bank * 128 + r.number) * 1472;
    const Bytes held(memory.begin() + long(at), memory.begin() + long(at) + 1472);
    const auto holds = [&] {
      return Bytes(model->GetRawChunk().data() + at, model->GetRawChunk().data() + at + 1472) == held;
    };
    kill(synth->pid(), SIGTTOU);
    // (Asked for again behind the busy synthesizer's late answers, on a
    // loaded machine: seconds.)
    EXPECT_TRUE(loop.RunUntil(holds, 30000)) << "the model does not hold the panel's program as the synthesizer does";
    loop.RunFor(3000);
    EXPECT_TRUE(holds()) << "an older copy took the panel's program's place";
    model.reset();
    EXPECT_TRUE(synth->Stop());
  }
}

// The ports wired to each of the synthesizer's two, by their full names as
// the server lists them ("jack_lsp -c": a port, then its peers indented).
std::map<std::string, std::set<std::string>> WiredTo(const std::string& synthClient) {
  std::map<std::string, std::set<std::string>> wired;
  FILE* f = popen("jack_lsp -c 2>/dev/null", "r");
  if (!f) return wired;
  char line[512];
  std::string port;
  while (fgets(line, sizeof line, f)) {
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == ' ')) l.pop_back();
    if (l.compare(0, 3, "   ") != 0) {
      port = l;
    } else if (port == synthClient + ":in" || port == synthClient + ":out") {
      wired[port].insert(l.substr(3));
    }
  }
  pclose(f);
  return wired;
}

// A JACK patchbay keeps connections by the ports' full names: the link
// that connects again, by the stored names, wires the synthesizer to the
// ports it used before. Each time the link's ports have gone from the
// server before it connects again.
TEST_F(JackModelTest, TheLinksPortsKeepTheirNamesAcrossReconnections) {
  auto synth = Synth();
  NewModel();
  std::map<std::string, std::set<std::string>> first;
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(model->Connect(false, false)) << "round " << round;
    const auto wired = WiredTo(client);
    ASSERT_EQ(wired.size(), 2u) << "needs jack_lsp (package jackd2); round " << round;
    for (const auto& [port, peers] : wired) ASSERT_EQ(peers.size(), 1u) << port;
    if (round == 0) first = wired;
    EXPECT_EQ(wired, first) << "after reconnection " << round;
    model->Disconnect();
    loop.RunPending();
    // The output port goes a moment after what it carried has gone out;
    // up to 5 s.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!WiredTo(client).empty() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(WiredTo(client).empty()) << "the link's ports stayed wired after it disconnected";
  }
  model.reset();
  EXPECT_TRUE(synth->Stop());
}

// The synthesizer's process ends and starts again: the link notices, waits,
// and takes up the new process's ports by their names, so that an edit made
// afterwards arrives without a restart of the editor.
TEST_F(JackModelTest, AfterTheSynthesizerRestartsAnEditArrives) {
  auto synth = Synth();
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  ASSERT_TRUE(synth->Stop());
  EXPECT_TRUE(loop.RunUntil([&] { return !model->GetConnected(); }, 10000))
      << "the lost synthesizer was not noticed";

  synth = Synth();
  ASSERT_TRUE(loop.RunUntil([&] { return model->GetConnected(); }, 15000))
      << "the synthesizer that came back was not taken up";
  EXPECT_EQ(Keys(), std::make_pair(client + ":out", client + ":in"));
  // A value neither the new process holds nor the editor shows: only the
  // edit can put it there.
  const int held = ExpectedMemory(11, 2)[kOsc1VolumeByte] & 0x7F;
  const int shown = model->GetRawChunk().data()[kOsc1VolumeByte] & 0x7F;
  int value = 41;
  while (value == held || value == shown) ++value;
  EditOsc1Volume(value);
  loop.RunFor(200);
  model.reset();
  ASSERT_TRUE(synth->Stop());
  EXPECT_EQ(StoredOsc1Volume(), value);
  EXPECT_TRUE(os::HeadlessAlert::Transcript().empty());
}


// The path a connection's notice takes: this thread, which runs the loop
// the notice reaches; the JACK servers' threads, which tell the change;
// and the threads the JACK library starts here to hear them, which keep
// the program's own name (the JACK servers' and this process's other
// threads beside them add nothing: one wait counts at a time).
std::vector<MachineDelay::Thread> NoticePath() {
  std::vector<MachineDelay::Thread> path{MachineDelay::Current()};
  std::string own;
  std::ifstream self("/proc/self/comm");
  if (std::getline(self, own)) path.push_back(MachineDelay::Named(own));
  for (const auto& t : MachineDelay::ServersNamed({"jackd", "jackdmp"})) path.push_back(t);
  return path;
}

// How many messages the standard error's lines say went unsent for
// `where` ("vesk: <where>: N messages were not sent").
long long ToldUnsent(const std::string& told, const std::string& where) {
  const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  const std::regex line("vesk: " + std::regex_replace(where, special, R"(\$&)") +
                        ": ([0-9]+) messages? (was|were) (not sent|lost, or sent just before)");
  long long sum = 0;
  for (auto it = std::sregex_iterator(told.begin(), told.end(), line); it != std::sregex_iterator(); ++it)
    sum += std::stoll((*it)[1].str());
  return sum;
}

// Notes as a host gives them (each of its own key and velocity, on
// channel 1) and what the synthesizer's record heard of them.
// (Played on the test's thread, or on a thread of its own as the plug-in's
// worker plays them: the counts are read under its lock.)
struct HostNotes {
  HostNotes(Oskend::CRemoteSynthImpl* m, std::string l) : model(m), log(std::move(l)) {}
  Oskend::CRemoteSynthImpl* model;
  std::string log;
  mutable std::mutex lock;
  int given = 0;
  std::vector<std::chrono::steady_clock::time_point> at;  // when each was given

  void Play() {
    std::lock_guard<std::mutex> g(lock);
    const Bytes note{0x90, uint8_t(given % 128), uint8_t(1 + (given / 128) % 127)};
    ++given;
    at.push_back(std::chrono::steady_clock::now());
    model->RTMIDIOut(static_cast<long long>(os::NowUs()), note.data(), 3, eChgSource_HostMIDI);
  }
  int Given() const {
    std::lock_guard<std::mutex> g(lock);
    return given;
  }
  std::chrono::steady_clock::time_point At(int n) const {
    std::lock_guard<std::mutex> g(lock);
    return at[static_cast<size_t>(n)];
  }
  // The notes heard, by their number among those given from `from` on
  // (a note's key and velocity name it among 16,256).
  std::vector<bool> Heard(int from = 0) const {
    const int given = Given();
    std::vector<bool> heard(static_cast<size_t>(given - from), false);
    for (const auto& l : SynthRecord::Only(SynthRecord::Read(log), "short")) {
      if (l.bytes.size() != 3 || l.bytes[0] != 0x90) continue;
      const int number = (l.bytes[2] - 1) * 128 + l.bytes[1];
      for (int n = number; n < given; n += 128 * 127)
        if (n >= from) heard[static_cast<size_t>(n - from)] = true;
    }
    return heard;
  }
  int HeardCount(int from = 0) const {
    const auto h = Heard(from);
    return static_cast<int>(std::count(h.begin(), h.end(), true));
  }
};

// What the standard error's lines say of host messages: not sent, and
// lost or sent just before (gone to a connection already removed).
struct ToldLosses {
  long long notSent = 0, maybe = 0;
  explicit ToldLosses(const std::string& told) {
    for (const char* where : {"the synthesizer was not connected",
                              "the MIDI system refused them, as when the synthesizer's port has gone",
                              "a transfer with the synthesizer was under way",
                              "a transfer with the synthesizer began before they were due",
                              "the link to the synthesizer closed before they were due",
                              "the MIDI output to the synthesizer was full",
                              "the device they went to had gone before they could go out"})
      notSent += ToldUnsent(told, where);
    maybe = ToldUnsent(told,
                       "the MIDI port they went to was connected to nothing (its connection was removed, or its "
                       "device was leaving)");
  }
};

// A patchbay removes one of the link's two connections to the synthesizer
// while both keep their ports (jack_disconnect), then makes it again
// (jack_connect). The removal is noticed from the server's notice, within
// a second (however long the machine kept the server or this process from
// running is added), and told in words naming the port and the way.
// Only what the removed way carries is refused: with the way into the
// synthesizer removed, the host's notes meanwhile are each heard or
// counted, and exactly: a program change the host gives meanwhile (as the
// plug-in's worker asks for it) counts for nothing, its selection's own
// bytes neither (none of the "not sent" counts more than the notes
// unheard; what the backend tells as lost or sent just before is at most
// the notes given before the removal was noticed); with only the way back
// removed, every note is heard and none counted. Once the connection is
// made again the editor is connected again, says so, and the host's notes
// reach the synthesizer again.
TEST_F(JackModelTest, AConnectionRemovedInAPatchbayRefusesWhatItsWayCarriesExactlyTillMadeAgain) {
  struct Row {
    const char* what;
    bool output;  // the link's output to the synthesizer's input, or the way back
    const char* words;
  };
  const Row rows[] = {{"the link's output to the synthesizer", true, "from the editor to the Vesk was removed"},
                      {"the synthesizer's output to the link", false, "from the Vesk to the editor was removed"}};
  const std::string log = config.File("short.txt");
  auto synth = Synth({"--short-out", log});
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  HostNotes notes(model.get(), log);
  int changes = 0;
  // Plays every 2 ms until `done` or `ms` have passed; true when done.
  // With `select`, every 50 ms also a program change on the global channel,
  // as the plug-in's worker selects it.
  auto playUntil = [&](const std::function<bool()>& done, int ms, bool select = false) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    auto nextChange = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
      notes.Play();
      if (select && std::chrono::steady_clock::now() >= nextChange) {
        nextChange += std::chrono::milliseconds(50);
        const Oskend::SSoundSelectState state = model->GetSoundSelectState();
        model->SelectSoundAt(state.soundMode, Oskend::SSoundIndex{state.current.bank, uint8_t(changes++ % 100)},
                             static_cast<long long>(os::NowUs()));
      }
      loop.RunFor(2);
      if (done()) return true;
    }
    return done();
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto wired = WiredTo(client);
    const std::string synthPort = client + (row.output ? ":in" : ":out");
    ASSERT_EQ(wired.count(synthPort), 1u) << "needs jack_lsp (package jackd2)";
    ASSERT_EQ(wired.at(synthPort).size(), 1u);
    const std::string linkPort = *wired.at(synthPort).begin();
    const std::string from = row.output ? linkPort : synthPort, to = row.output ? synthPort : linkPort;
    os::HeadlessAlert::Reset();
    testing::internal::CaptureStderr();
    const int givenBefore = notes.given;
    playUntil([] { return false; }, 200);
    MachineDelay delay(NoticePath());
    // (The loop runs no notice meanwhile: the time runs from the removal.)
    ASSERT_EQ(std::system(("jack_disconnect '" + from + "' '" + to + "' >/dev/null 2>&1").c_str()), 0);
    const auto removed = std::chrono::steady_clock::now();
    const int givenAtRemoval = notes.given;
    const bool noticed = playUntil([&] { return !model->GetConnected(); }, 10000);
    const int givenAtNotice = notes.given;
    const long long tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - removed).count();
    const long long waitedMs = delay.Ms();
    ASSERT_TRUE(noticed) << "the removed connection was not noticed in 10 s";
    EXPECT_LE(tookMs, 1000 + std::min(waitedMs, 4000LL)) << "noticed " << tookMs << " ms after it was removed; "
                                                         << delay.Told();
    const auto shown = os::HeadlessAlert::Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].request.explanation.find("was removed (at \"" + synthPort + "\")"), std::string::npos)
        << shown[0].request.explanation;
    EXPECT_NE(shown[0].request.explanation.find(row.words), std::string::npos) << shown[0].request.explanation;
    // Cut for a while, as a person at a patchbay leaves it; the host
    // changes programs meanwhile.
    playUntil([] { return false; }, 1500, true);
    EXPECT_FALSE(model->GetConnected());
    const int givenAtConnect = notes.given;
    ASSERT_EQ(std::system(("jack_connect '" + from + "' '" + to + "' >/dev/null 2>&1").c_str()), 0);
    ASSERT_TRUE(playUntil([&] { return model->GetConnected() && !model->IsConnecting(); }, 15000))
        << "the connection made again was not taken up";
    const auto after = os::HeadlessAlert::Transcript();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[1].request.explanation.find("was made again"), std::string::npos) << after[1].request.explanation;
    // The host's notes reach the synthesizer again.
    const int heardAgain = notes.HeardCount(givenAtConnect);
    for (int i = 0; i < 20; ++i) {
      notes.Play();
      loop.RunFor(5);
    }
    // What is left to tell goes within the second.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (notes.HeardCount(givenAtConnect) < heardAgain + 20 && std::chrono::steady_clock::now() < end)
      loop.RunFor(10);
    loop.RunFor(1500);
    model->RTMIDIOut(0, nullptr, 0, eChgSource_HostMIDI);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_GE(notes.HeardCount(givenAtConnect), heardAgain + 20)
        << "the host's notes did not reach the synthesizer after the connection came back";
    const ToldLosses lost(told);
    const int thisRow = notes.given - givenBefore, heardNow = notes.HeardCount(givenBefore);
    if (row.output) {
      EXPECT_GT(lost.notSent, 100) << told;
      // Each note heard or told, and no more told than went unheard: the
      // program changes and their selections' bytes are not the host's
      // notes.
      EXPECT_GE(heardNow + lost.notSent + lost.maybe, thisRow) << told;
      EXPECT_LE(heardNow + lost.notSent, thisRow) << told;
      EXPECT_LE(lost.maybe, givenAtNotice - givenAtRemoval + 2) << told;
    } else {
      EXPECT_EQ(heardNow, thisRow) << "with only the way back removed, the host's notes still go\n" << told;
      EXPECT_EQ(lost.notSent + lost.maybe, 0) << told;
    }
    std::printf("%s removed: noticed in %lld ms; %d host notes, %d heard, %lld told as not sent, %lld as lost or "
                "sent just before\n",
                row.what, tookMs, thisRow, heardNow, lost.notSent, lost.maybe);
  }
  model.reset();
  EXPECT_TRUE(synth->Stop());
}

// A connection made again is taken up at once, the synthesizer being the
// same device (both its ports stayed): the host's MIDI resumes as soon as
// the link hears of it, without the connection's paced steps or a whole
// transfer, also where the model recalls the synthesizer's memory on
// connecting and paces its steps as it does for a person. Ten removals of
// the way into the synthesizer, each 0.2 s, two seconds apart, while the
// host plays a note every 2 ms from a thread of its own (as the plug-in's
// worker hands them on): each time, a note given after the connection was
// made again is heard within a second (however long the machine kept the
// server or this process from running added), and once the host's notes
// are heard again all of them are.
TEST_F(JackModelTest, AConnectionMadeAgainResumesTheHostsMidiAtOnce) {
  const std::string log = config.File("short.txt");
  auto synth = Synth({"--short-out", log});
  NewModel();
  model->SetPacing(100);
  ASSERT_TRUE(model->Connect(false, true));
  HostNotes notes(model.get(), log);
  const auto wired = WiredTo(client);
  const std::string synthPort = client + ":in";
  ASSERT_EQ(wired.count(synthPort), 1u) << "needs jack_lsp (package jackd2)";
  const std::string linkPort = *wired.at(synthPort).begin();
  const std::string pair = "'" + linkPort + "' '" + synthPort + "'";
  testing::internal::CaptureStderr();
  std::jthread host([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      notes.Play();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  loop.RunFor(500);
  const int first = notes.Given();
  std::vector<long long> resumedMs;
  std::vector<std::pair<int, int>> madeAgain;  // the first note given after each, and the next removal's
  for (int round = 0; round < 10; ++round) {
    ASSERT_EQ(std::system(("jack_disconnect " + pair + " >/dev/null 2>&1").c_str()), 0);
    loop.RunFor(200);
    MachineDelay delay(NoticePath());
    const auto made = std::chrono::steady_clock::now();
    ASSERT_EQ(std::system(("jack_connect " + pair + " >/dev/null 2>&1").c_str()), 0);
    const int after = notes.Given();
    loop.RunFor(1800);
    madeAgain.push_back({after, notes.Given()});
    // The first note given after the connection was made again that the
    // synthesizer heard, and when it was given.
    const auto heard = notes.Heard(after);
    const auto it = std::find(heard.begin(), heard.end(), true);
    ASSERT_NE(it, heard.end()) << "round " << round << ": nothing was heard after the connection was made again";
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(notes.At(after + int(it - heard.begin())) - made).count();
    resumedMs.push_back(ms);
    EXPECT_LE(ms, 1000 + std::min(delay.Ms(), 4000LL))
        << "round " << round << ": the host's notes went unheard " << ms << " ms after the connection was made again; "
        << delay.Told();
  }
  host.request_stop();
  host.join();
  loop.RunFor(1500);
  const std::string told = testing::internal::GetCapturedStderr();
  const auto heard = notes.Heard(first);
  const int total = notes.Given() - first;
  const int heardAll = static_cast<int>(std::count(heard.begin(), heard.end(), true));
  for (size_t r = 0; r < madeAgain.size(); ++r) {
    const auto until = heard.begin() + (madeAgain[r].second - first);
    const auto from = std::find(heard.begin() + (madeAgain[r].first - first), until, true);
    const long long gap = std::count(from, until, false);
    EXPECT_EQ(gap, 0) << "round " << r << ": " << gap << " notes went unheard after the host's MIDI resumed\n" << told;
  }
  std::string times;
  for (long long ms : resumedMs) times += " " + std::to_string(ms);
  std::printf("ten removals of 0.2 s: %d of %d host notes heard; heard again after (ms):%s\n", heardAll, total,
              times.c_str());
  model.reset();
  EXPECT_TRUE(synth->Stop());
}

// A removal while a modal window of someone else's is open (a question the
// person has not answered) is told at once, over it: the words do not wait
// for that window to close. The question stays open all the while, and the
// host's notes stop being sent from the moment the removal is known.
TEST_F(JackModelTest, AConnectionRemovedWhileAModalWindowIsOpenIsToldOverIt) {
  auto synth = Synth();
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  const std::string synthPort = client + ":in";
  const auto wired = WiredTo(client);
  ASSERT_EQ(wired.count(synthPort), 1u) << "needs jack_lsp (package jackd2)";
  const std::string linkPort = *wired.at(synthPort).begin();
  struct Seen {
    bool questionOpen = false;
    bool toldWhileOpen = false;
    bool toldAfter = false;
  } seen;
  // The question stays open until the removal was told or 10 s have
  // passed; the removal's words are answered at once.
  class Question : public os::Alert {
   public:
    explicit Question(Seen* seen) : seen_(seen) {}
    int Run(const Request& r) override {
      if (r.explanation.find("was removed") != std::string::npos) {
        (seen_->questionOpen ? seen_->toldWhileOpen : seen_->toldAfter) = true;
        return 1;
      }
      os::MainLoop* loop = os::MainLoop::Current();
      Seen* seen = seen_;
      const os::MainLoop::TimerId look = loop->AddTimer(10, 10, [loop, seen, this] {
        if (seen->toldWhileOpen) loop->QuitModal(this);
      });
      const os::MainLoop::TimerId bound = loop->AddTimer(10'000, 0, [loop, this] { loop->QuitModal(this); });
      seen_->questionOpen = true;
      loop->RunModal(this);
      seen_->questionOpen = false;
      loop->RemoveTimer(look);
      loop->RemoveTimer(bound);
      return 2;
    }

   private:
    Seen* seen_;
  };
  os::Alert::SetFactory([&seen] { return std::make_unique<Question>(&seen); });
  struct Back {
    ~Back() { os::Alert::SetFactory(nullptr); }
  } back;
  const os::MainLoop::TimerId cut = loop.AddTimer(300, 0, [&] {
    EXPECT_EQ(std::system(("jack_disconnect '" + linkPort + "' '" + synthPort + "' >/dev/null 2>&1").c_str()), 0);
  });
  EXPECT_EQ(HfcMessageBox("Save the changes to the program?", "Vesk Plug-In Editor", 1, 3), 2);
  loop.RemoveTimer(cut);
  EXPECT_TRUE(seen.toldWhileOpen) << (seen.toldAfter ? "the removal was told only once the question had closed"
                                                     : "the removal was never told");
  EXPECT_FALSE(model->GetConnected());
  model.reset();
  EXPECT_TRUE(synth->Stop());
}

// The synthesizer's process is killed (SIGKILL) in the middle of a long
// cycle of its own (a busy machine holds it up there), while the host plays
// a note every millisecond: the synchronous server waits for it meanwhile,
// so the backend's output holds what the host gives then, and once the
// server has ended the process the backend's output port sends it into
// nothing, its connection and its ports going in one step, in the same
// turn of the backend's output thread as its look at the connection or
// not. Every note the host gave is heard or told, none untold but those
// the dying process may have taken in before it was held up and not yet
// recorded. Six rounds, each with a new process.
TEST_F(JackModelTest, ASynthesizersProcessKilledLeavesNoHostMessageUntold) {
  const std::string log = config.File("short.txt");
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::remove(log.c_str());
    auto synth = Synth({"--short-out", log, "--late-ms", "300", "--late-on-signal", "1", "--late-every", "100000"});
    NewModel();
    ASSERT_TRUE(model->Connect(false, false));
    HostNotes notes(model.get(), log);
    testing::internal::CaptureStderr();
    auto playFor = [&](int ms, const std::function<bool()>& done = [] { return false; }) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (std::chrono::steady_clock::now() < end && !done()) {
        notes.Play();
        loop.RunFor(1);
      }
    };
    playFor(300);
    // Its next cycle that brings it notes lasts 300 ms longer (it looks
    // every 10 ms); it is killed 150 ms after it was asked.
    const auto heldAt = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(synth->pid(), SIGUSR2), 0);
    playFor(150);
    ASSERT_EQ(kill(synth->pid(), SIGKILL), 0);
    EXPECT_TRUE(synth->WaitKilled(5000));
    playFor(10'000, [&] { return !model->GetConnected(); });
    EXPECT_FALSE(model->GetConnected()) << "the killed synthesizer was not noticed in 10 s";
    playFor(300);
    model.reset();  // what is left to tell goes now
    const std::string told = testing::internal::GetCapturedStderr();
    const ToldLosses lost(told);
    const int heard = notes.HeardCount();
    // The notes given from 20 ms before it was asked to be late until its
    // late cycle surely began may have reached it and died with it
    // unrecorded.
    int dying = 0;
    for (const auto& t : notes.at)
      dying += t + std::chrono::milliseconds(20) >= heldAt && t <= heldAt + std::chrono::milliseconds(30);
    const long long untold = notes.given - heard - lost.notSent - lost.maybe;
    EXPECT_LE(untold, dying) << notes.given << " given, " << heard << " heard, " << lost.notSent << " told as not sent, "
                             << lost.maybe << " as lost or sent just before\n" << told;
    std::printf("killed: %d host notes, %d heard, %lld told, %lld untold (%d given as it was held up)\n", notes.given,
                heard, lost.notSent + lost.maybe, std::max(0LL, untold), dying);
    synth.reset();
  }
}

// What a test says on the standard error, taken back at the end of the
// capture's scope whatever ends it.
class CapturedStderr {
 public:
  CapturedStderr() { testing::internal::CaptureStderr(); }
  ~CapturedStderr() {
    if (!taken_) testing::internal::GetCapturedStderr();
  }
  std::string Take() {
    taken_ = true;
    return testing::internal::GetCapturedStderr();
  }

 private:
  bool taken_ = false;
};

// Whether the synthesizer's record marks the beginning of its late cycle
// (--late-any).
bool LateBegunIn(const std::string& log) {
  for (const SynthRecordLine& l : SynthRecord::Read(log))
    if (l.what == "late") return true;
  return false;
}

// The synthesizer's process is killed (SIGKILL) in a late cycle of its own
// that holds the synchronous server (the host's notes meanwhile wait in the
// backend's output), while the backend's output thread is held up, as a
// loaded machine holds it, from before the late cycle until the backend
// has seen the synthesizer's ports gone: the thread's next look at the
// connection comes in the same turn as it finds the ports gone, and what
// went out since the look before (into nothing) or had not gone out yet
// is known in that turn only. Every note the host gave is heard or told,
// exactly: each given before the late cycle began is heard, and each given
// after it is counted once in the words on the standard error (as not
// sent, or as lost or sent just before). Three rounds, each with a new
// process.
TEST_F(JackModelTest, ASynthesizerKilledWhosePortsGoInTheTurnThatLooksAtItsConnectionLeavesNoHostMessageUntold) {
  // The model's MIDI system is the JACK backend alone, whose output thread
  // this test holds.
  midi.reset();
  std::string why;
  auto jack = os::midi::JackSystem::Open("vesk-editor-test", &why);
  ASSERT_TRUE(jack) << why;
  os::midi::JackSystem* backend = jack.get();
  std::vector<std::unique_ptr<os::midi::System>> backends;
  backends.push_back(std::move(jack));
  midi = std::make_unique<os::midi::CombinedSystem>(std::move(backends));
  os::midi::System::Install(midi.get());
  const std::string log = config.File("short.txt");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::remove(log.c_str());
    // Its late cycle, once asked for, is the next one and lasts 5 s, long
    // past the kill.
    auto synth = Synth({"--short-out", log, "--late-ms", "5000", "--late-on-signal", "1", "--late-every", "100000",
                        "--late-any", "1"});
    NewModel();
    ASSERT_TRUE(model->Connect(false, false));
    HostNotes notes(model.get(), log);
    CapturedStderr captured;
    auto playFor = [&](int ms, const std::function<bool()>& done = [] { return false; }) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (std::chrono::steady_clock::now() < end && !done()) {
        notes.Play();
        loop.RunFor(1);
      }
    };
    auto waitFor = [&](int ms, const std::function<bool()>& done) {
      for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
           !done() && std::chrono::steady_clock::now() < end;)
        loop.RunFor(5);
      return done();
    };
    playFor(300);
    ASSERT_TRUE(waitFor(5000, [&] { return notes.HeardCount() == notes.Given(); }))
        << notes.HeardCount() << " of " << notes.Given() << " notes heard while all was well";
    ASSERT_TRUE(backend->HoldOutputThread(5000)) << "the backend's output thread never ended a turn";
    ASSERT_EQ(kill(synth->pid(), SIGUSR2), 0);
    ASSERT_TRUE(waitFor(5000, [&] { return LateBegunIn(log); })) << "its late cycle never began";
    const int before = notes.Given();
    playFor(100);
    ASSERT_EQ(kill(synth->pid(), SIGKILL), 0);
    EXPECT_TRUE(synth->WaitKilled(5000));
    playFor(5000, [&] { return !Lists(true) && !Lists(false); });
    EXPECT_FALSE(Lists(false)) << "the killed synthesizer's port stayed listed";
    backend->ReleaseOutputThread();
    playFor(10'000, [&] { return !model->GetConnected(); });
    EXPECT_FALSE(model->GetConnected()) << "the killed synthesizer was not noticed in 10 s";
    playFor(300);
    model.reset();  // what is left to tell goes now
    const std::string told = captured.Take();
    const ToldLosses lost(told);
    const int heard = notes.HeardCount();
    const long long counted = lost.notSent + lost.maybe;
    EXPECT_EQ(heard, before) << "of the notes given once its late cycle had begun, some were heard";
    EXPECT_EQ(counted, notes.given - heard)
        << notes.given << " given, " << heard << " heard, " << lost.notSent << " told as not sent, " << lost.maybe
        << " as lost or sent just before\n" << told;
    EXPECT_GT(notes.given, before) << "no note was given once its late cycle had begun, which this test is about";
    std::printf("killed, its ports gone in the turn of the look: %d host notes, %d heard, %lld told (%lld not sent, "
                "%lld lost or sent just before), %lld untold\n",
                notes.given, heard, counted, lost.notSent, lost.maybe, notes.given - heard - counted);
    synth.reset();
  }
}

// An alert a person leaves on the screen: the words of a removed
// connection stay until the program ends them or the person clicks OK,
// 30 s after they showed; any other words are answered at once. Main
// thread.
class LeftOnScreen : public os::Alert {
 public:
  struct Seen {
    std::vector<std::string> told;
    bool showing = false;
    bool clicked = false;  // the person ended the removal's words
    std::chrono::steady_clock::time_point endedAt{};
  };
  explicit LeftOnScreen(Seen* seen) : seen_(seen) {}
  int Run(const Request& request) override {
    seen_->told.push_back(request.explanation);
    if (request.explanation.find("was removed") == std::string::npos) return 1;
    os::MainLoop* loop = os::MainLoop::Current();
    Seen* seen = seen_;
    const os::MainLoop::TimerId click = loop->AddTimer(30'000, 0, [loop, seen, this] {
      seen->clicked = true;
      loop->QuitModal(this);
    });
    seen_->showing = true;
    loop->RunModal(this);
    seen_->showing = false;
    seen_->endedAt = std::chrono::steady_clock::now();
    loop->RemoveTimer(click);
    return 1;
  }

 private:
  Seen* seen_;
};

// The connection removed in a patchbay is made again while its words still
// show (the person has not clicked OK): the words end at once, the
// synthesizer is taken up, the person is told that the connection was
// made again, and the host's notes reach the synthesizer, all without a
// click (within a second of the connection, however long the machine kept
// the server or this process from running added).
TEST_F(JackModelTest, AConnectionMadeAgainWhileItsWordsShowIsTakenUpWithoutAClick) {
  const std::string log = config.File("short.txt");
  auto synth = Synth({"--short-out", log});
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  const std::string synthPort = client + ":in";
  const auto wired = WiredTo(client);
  ASSERT_EQ(wired.count(synthPort), 1u) << "needs jack_lsp (package jackd2)";
  const std::string linkPort = *wired.at(synthPort).begin();
  LeftOnScreen::Seen seen;
  os::Alert::SetFactory([&seen] { return std::make_unique<LeftOnScreen>(&seen); });
  struct Back {
    ~Back() { os::Alert::SetFactory(nullptr); }
  } back;
  int given = 0;
  auto heard = [&] {
    int n = 0;
    for (const auto& l : SynthRecord::Only(SynthRecord::Read(log), "short"))
      n += l.bytes.size() == 3 && l.bytes[0] == 0x90;
    return n;
  };
  // The host plays every 5 ms, also while the words show; a second after
  // they showed the patchbay makes the connection again.
  std::chrono::steady_clock::time_point shownAt{}, madeAt{};
  std::unique_ptr<MachineDelay> delay;
  const os::MainLoop::TimerId host = loop.AddTimer(5, 5, [&] {
    const uint8_t note[3] = {0x90, uint8_t(given % 128), uint8_t(1 + (given / 128) % 127)};
    ++given;
    model->RTMIDIOut(static_cast<long long>(os::NowUs()), note, 3, eChgSource_HostMIDI);
    const auto now = std::chrono::steady_clock::now();
    if (seen.showing && shownAt == std::chrono::steady_clock::time_point{}) shownAt = now;
    if (shownAt != std::chrono::steady_clock::time_point{} && madeAt == std::chrono::steady_clock::time_point{} &&
        now - shownAt >= std::chrono::seconds(1)) {
      delay = std::make_unique<MachineDelay>(NoticePath());
      madeAt = std::chrono::steady_clock::now();
      EXPECT_EQ(std::system(("jack_connect '" + linkPort + "' '" + synthPort + "' >/dev/null 2>&1").c_str()), 0);
    }
  });
  ASSERT_EQ(std::system(("jack_disconnect '" + linkPort + "' '" + synthPort + "' >/dev/null 2>&1").c_str()), 0);
  const bool up = loop.RunUntil(
      [&] { return madeAt != std::chrono::steady_clock::time_point{} && model->GetConnected() && !model->IsConnecting(); },
      60'000);
  loop.RemoveTimer(host);
  ASSERT_NE(shownAt, std::chrono::steady_clock::time_point{}) << "the removal's words never showed";
  ASSERT_TRUE(up) << "the connection made again was not taken up";
  EXPECT_FALSE(seen.clicked) << "the words of the removal stayed until the person's OK";
  const long long endedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(seen.endedAt - madeAt).count();
  const long long waitedMs = delay ? delay->Ms() : 0;
  EXPECT_LE(endedMs, 1000 + std::min(waitedMs, 4000LL))
      << "the words ended " << endedMs << " ms after the connection was made again; " << (delay ? delay->Told() : "");
  ASSERT_EQ(seen.told.size(), 2u);
  EXPECT_NE(seen.told[1].find("was made again"), std::string::npos) << seen.told[1];
  // The host's notes reach the synthesizer again.
  const int heardAgain = heard();
  for (int i = 0; i < 20; ++i) {
    const uint8_t note[3] = {0x90, uint8_t(given % 128), uint8_t(1 + (given / 128) % 127)};
    ++given;
    model->RTMIDIOut(static_cast<long long>(os::NowUs()), note, 3, eChgSource_HostMIDI);
    loop.RunFor(5);
  }
  EXPECT_TRUE(loop.RunUntil([&] { return heard() >= heardAgain + 20; }, 10'000))
      << "the host's notes did not reach the synthesizer after the connection came back";
  model.reset();
  EXPECT_TRUE(synth->Stop());
}

// Figures of the link against the synthesizer's process, each test printing
// rows of them ("figures: ..."). They run minutes of real time (a long
// silence as long as it is), so only with VESK_MEASURE set; the silences'
// rows come from VESK_MEASURE_SILENCE_S (seconds, "2,120") and
// VESK_MEASURE_LATE_MS (how late the synthesizer then answers, "0,1500,3000"),
// the busy synthesizer's from VESK_MEASURE_BUSY_MS ("1300,3000"), Receive
// All's tries from VESK_MEASURE_TRIES (5). They assert what every row must
// end with, so a figure never stands for a wrong outcome.
std::vector<long> MeasureRows(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  std::vector<long> rows;
  std::string list = v && *v ? v : fallback;
  for (size_t at = 0; at <= list.size();) {
    const size_t comma = std::min(list.find(',', at), list.size());
    if (comma > at) rows.push_back(std::strtol(list.substr(at, comma - at).c_str(), nullptr, 10));
    at = comma + 1;
  }
  return rows;
}

bool Measuring() { return std::getenv("VESK_MEASURE") != nullptr; }

long MsSince(std::chrono::steady_clock::time_point t) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count());
}

std::string Hex(int r) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08x", static_cast<unsigned>(r));
  return s;
}

// The record's lines from `from` on, counted by what they are ("request
// program", "request-mode", ...).
std::string CountedLines(const std::vector<SynthRecordLine>& lines, size_t from) {
  std::map<std::string, int> n;
  for (size_t i = from; i < lines.size(); ++i)
    ++n[lines[i].what + (lines[i].what == "request" && !lines[i].words.empty() ? " " + lines[i].words[0] : "")];
  std::string out;
  for (const auto& [what, count] : n) out += " " + what + "=" + std::to_string(count);
  return out.empty() ? " none" : out;
}

constexpr size_t ProgramAt(int bank, int number) {
  return SimSynth::kProgBanksOffset + size_t(bank * 128 + number) * 1472;
}

// A request times out on a busy synthesizer, which refuses every dump
// request with a status (that one too, late): every later request that awaits an
// answer gets it, at once and a minute later, and what the link sends into
// the minute between is few markers.
TEST_F(JackModelTest, MeasureASynthesizerRefusingDumpRequestsAfterATimeOut) {
  if (!Measuring()) GTEST_SKIP() << "a measurement: set VESK_MEASURE";
  for (const int status : {4, 3, 1}) {
    SCOPED_TRACE("status " + std::to_string(status));
    const std::string log = config.File("heard" + std::to_string(status) + ".txt");
    auto synth = Synth({"--busy-ms", "1500", "--busy-for-ms", "3000", "--refuse-dumps", std::to_string(status),
                        "--short-out", log});
    NewModel();
    ASSERT_TRUE(model->Connect(false, false));
    Oskend::IRemoteMIDI* link = model->GetRemoteMidi();
    // Refusing before the request, so that whatever the link asks once it
    // has timed out is refused too (its late answer is a refusal as well).
    kill(synth->pid(), SIGPROF);
    kill(synth->pid(), SIGVTALRM);
    loop.RunFor(50);
    const int timedOut = link->SendProgDumpReq(1, 5);
    const size_t fenceFrom = SynthRecord::Read(log).size();
    // The late answers go out, the busy spell over.
    loop.RunFor(4000);
    const auto fenced = SynthRecord::Read(log);
    std::string row = "figures: refusing status " + std::to_string(status) + ", request while busy " + Hex(timedOut) +
                      ", heard in the 4 s after it: " + std::to_string(fenced.size() - fenceFrom) + " (" +
                      CountedLines(fenced, fenceFrom) + " )";
    const auto modeRequests = [&](const char* when) {
      int ok = 0;
      std::string ms;
      for (int i = 0; i < 4; ++i) {
        const auto t = std::chrono::steady_clock::now();
        const int r = link->SendModeAndStateReq();
        ms += (i ? "/" : "") + std::to_string(MsSince(t)) + (r == 0 ? "" : ":" + Hex(r));
        ok += r == 0;
      }
      row += std::string(", mode-and-state ") + when + " " + std::to_string(ok) + "/4 (" + ms + " ms)";
      return ok;
    };
    const int atOnce = modeRequests("at once");
    const auto t = std::chrono::steady_clock::now();
    const int refused = link->SendProgDumpReq(2, 9);
    row += ", dump request " + Hex(refused) + " in " + std::to_string(MsSince(t)) + " ms";
    const size_t quietFrom = SynthRecord::Read(log).size();
    const auto quiet = std::chrono::steady_clock::now();
    loop.RunFor(60000);
    const auto lines = SynthRecord::Read(log);
    const long quietMs = MsSince(quiet);
    row += ", heard in " + std::to_string(quietMs) + " ms of quiet: " + std::to_string(lines.size() - quietFrom) +
           " (" + CountedLines(lines, quietFrom) + " )";
    const int later = modeRequests("a minute later");
    std::printf("%s\n", row.c_str());
    std::fflush(stdout);
    EXPECT_EQ(atOnce, 4);
    EXPECT_EQ(later, 4);
    EXPECT_EQ(refused, int(0xC0000000u | unsigned(status)));
    model.reset();
    EXPECT_TRUE(synth->Stop());
  }
}

// A request times out on a synthesizer whose cable is out; it stays silent
// for a while, then answers again at once or late (busy), and the person
// connects (with VESK_MEASURE_RECONNECT=1, disconnects first) and asks for
// a program (a late synthesizer for the program's bank, whose wait
// outlasts its delay). Connect's time, the request's outcome and time, and
// when the program reaches the model.
TEST_F(JackModelTest, MeasureConnectAndTheFirstRequestAfterASilence) {
  if (!Measuring()) GTEST_SKIP() << "a measurement: set VESK_MEASURE";
  const Bytes memory = ExpectedMemory(11, 2);
  constexpr size_t kAt = ProgramAt(2, 9);
  const Bytes held(memory.begin() + long(kAt), memory.begin() + long(kAt) + 1472);
  for (const long silentS : MeasureRows("VESK_MEASURE_SILENCE_S", "2,120"))
    for (const long lateMs : MeasureRows("VESK_MEASURE_LATE_MS", "0,1500,3000"))
      for (const long reconnect : MeasureRows("VESK_MEASURE_RECONNECT", "0")) {
        SCOPED_TRACE(std::to_string(silentS) + " s silent, " + std::to_string(lateMs) + " ms late" +
                     (reconnect ? ", connected again" : ""));
        std::vector<std::string> options;
        if (lateMs > 0) options = {"--busy-ms", std::to_string(lateMs), "--busy-for-ms", "3600000"};
        auto synth = Synth(options);
        NewModel();
        ASSERT_TRUE(model->Connect(false, false));
        Oskend::IRemoteMIDI* link = model->GetRemoteMidi();
        kill(synth->pid(), SIGTTIN);
        loop.RunFor(100);
        const int timedOut = link->SendProgDumpReq(1, 4);
        const auto silence = std::chrono::steady_clock::now();
        loop.RunFor(uint64_t(silentS) * 1000);
        if (lateMs > 0) kill(synth->pid(), SIGVTALRM);
        loop.RunFor(50);
        kill(synth->pid(), SIGTTIN);
        const long silentMs = MsSince(silence);
        const bool connectedBefore = model->GetConnected();
        if (reconnect) model->Disconnect();
        auto t = std::chrono::steady_clock::now();
        const bool connected = model->Connect(false, false);
        const long connectMs = MsSince(t);
        t = std::chrono::steady_clock::now();
        const int r = link->SendProgDumpReq(2, lateMs > 0 ? -1 : 9);
        const long requestMs = MsSince(t);
        const auto holds = [&] {
          return Bytes(model->GetRawChunk().data() + kAt, model->GetRawChunk().data() + kAt + 1472) == held;
        };
        const bool reached = loop.RunUntil(holds, 60000);
        const long reachedMs = MsSince(t);
        std::printf("figures: silent %ld s (%ld ms), answering %ld ms late: first request %s, connected %s before%s, "
                    "Connect %s in %ld ms, request %s %s in %ld ms, its program in the model %s (%ld ms after it was "
                    "asked)\n",
                    silentS, silentMs, lateMs, Hex(timedOut).c_str(), connectedBefore ? "yes" : "no",
                    reconnect ? ", disconnected" : "",
                    connected ? "ok" : "FAILED", connectMs, lateMs > 0 ? "bank 2" : "C009", Hex(r).c_str(), requestMs,
                    reached ? "yes" : "NO", reachedMs);
        std::fflush(stdout);
        EXPECT_TRUE(connected);
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(reached);
        model.reset();
        EXPECT_TRUE(synth->Stop());
      }
}

// The busy synthesizer (every answer late): a request, an edit, a refused
// store and a taken one, each made while it is busy. The model ends with
// the program as the synthesizer holds it, and a store is told as it went.
TEST_F(JackModelTest, MeasureTheBusySynthesizersRequestEditAndStores) {
  if (!Measuring()) GTEST_SKIP() << "a measurement: set VESK_MEASURE";
  constexpr size_t kB005 = ProgramAt(1, 5);
  const auto modelsB005 = [&] {
    return Bytes(model->GetRawChunk().data() + kB005, model->GetRawChunk().data() + kB005 + 1472);
  };
  const auto synthsMemory = [&](JackSynthProcess& synth) {
    if (!synth.WriteMemory(config.File("memory.bin"), 5000)) return Bytes();
    const std::string m = ReadWholeFile(config.File("memory.bin"));
    return Bytes(m.begin(), m.end());
  };
  for (const long lateMs : MeasureRows("VESK_MEASURE_BUSY_MS", "1300,3000")) {
    const std::vector<std::string> busy{"--busy-ms", std::to_string(lateMs), "--busy-for-ms", "8000"};
    {
      SCOPED_TRACE("a request, " + std::to_string(lateMs) + " ms late");
      auto synth = Synth(busy);
      NewModel();
      ASSERT_TRUE(model->Connect(false, false));
      kill(synth->pid(), SIGVTALRM);
      loop.RunFor(50);
      const auto t = std::chrono::steady_clock::now();
      const int r = model->GetRemoteMidi()->SendProgDumpReq(1, 5);
      const long requestMs = MsSince(t);
      const Bytes memory = synthsMemory(*synth);
      ASSERT_EQ(memory.size(), SimSynth::kImageSize);
      const Bytes held(memory.begin() + long(kB005), memory.begin() + long(kB005) + 1472);
      const bool right = loop.RunUntil([&] { return modelsB005() == held; }, 30000);
      const long rightMs = MsSince(t);
      loop.RunFor(3000);
      const bool stays = modelsB005() == held;
      std::printf("figures: busy %ld ms late, a request: %s in %ld ms, B005 in the model as held %s (%ld ms), "
                  "3 s later %s\n",
                  lateMs, Hex(r).c_str(), requestMs, right ? "yes" : "NO", rightMs, stays ? "yes" : "NO");
      std::fflush(stdout);
      EXPECT_TRUE(right && stays);
      model.reset();
      EXPECT_TRUE(synth->Stop());
    }
    {
      SCOPED_TRACE("an edit, " + std::to_string(lateMs) + " ms late");
      auto synth = Synth(busy);
      NewModel();
      ASSERT_TRUE(model->Connect(false, false));
      const int value = (ExpectedMemory(11, 2)[kOsc1VolumeByte] & 0x7F) == 77 ? 78 : 77;
      kill(synth->pid(), SIGVTALRM);
      loop.RunFor(50);
      EditOsc1Volume(value);
      loop.RunFor(uint64_t(lateMs) + 9000);
      const int modelHas = model->GetRawChunk().data()[kOsc1VolumeByte] & 0x7F;
      const Bytes memory = synthsMemory(*synth);
      ASSERT_EQ(memory.size(), SimSynth::kImageSize);
      const int synthHas = memory[kOsc1VolumeByte] & 0x7F;
      std::printf("figures: busy %ld ms late, an edit to %d: the synthesizer holds %d, the model %d\n", lateMs, value,
                  synthHas, modelHas);
      std::fflush(stdout);
      EXPECT_EQ(synthHas, value);
      EXPECT_EQ(modelHas, value);
      model.reset();
      EXPECT_TRUE(synth->Stop());
    }
    for (const int writeStatus : {1, 0}) {
      SCOPED_TRACE(std::string(writeStatus ? "a refused store, " : "a taken store, ") + std::to_string(lateMs) +
                   " ms late");
      std::vector<std::string> o = busy;
      o.insert(o.end(), {"--write-status", std::to_string(writeStatus)});
      auto synth = Synth(o);
      NewModel();
      ASSERT_TRUE(model->Connect(false, true));
      const int value = (ExpectedMemory(11, 2)[kOsc1VolumeByte] & 0x7F) == 77 ? 78 : 77;
      EditOsc1Volume(value);
      loop.RunFor(500);
      const Bytes before = synthsMemory(*synth);
      ASSERT_EQ(before.size(), SimSynth::kImageSize);
      os::HeadlessAlert::Reset();
      kill(synth->pid(), SIGVTALRM);
      loop.RunFor(50);
      const auto t = std::chrono::steady_clock::now();
      unsigned long status = 1;
      const bool ok = model->ExecCommand(5, 2, 1, 5, 0, &status);
      const long storeMs = MsSince(t);
      const int r = static_cast<int>(static_cast<uint32_t>(status));
      std::string words = ok ? "stored" : Oskend::RemoteFailureText("Write", r);
      for (char& c : words)
        if (c == '\n') c = ' ';
      loop.RunFor(uint64_t(lateMs) + 12000);
      const Bytes after = synthsMemory(*synth);
      ASSERT_EQ(after.size(), SimSynth::kImageSize);
      const Bytes held(after.begin() + long(kB005), after.begin() + long(kB005) + 1472);
      const bool stored = held != Bytes(before.begin() + long(kB005), before.begin() + long(kB005) + 1472);
      std::string shown;
      for (const auto& s : os::HeadlessAlert::Transcript()) shown += " [" + s.request.explanation + "]";
      for (char& c : shown)
        if (c == '\n') c = ' ';
      const bool modelRight = modelsB005() == held;
      std::printf("figures: busy %ld ms late, a store the synthesizer %s: %s in %ld ms (%s \"%s\"), stored %s, "
                  "B005 in the model as held %s; shown after:%s\n",
                  lateMs, writeStatus ? "refuses" : "takes", ok ? "ok" : "failed", storeMs, Hex(r).c_str(),
                  words.c_str(), stored ? "yes" : "no", modelRight ? "yes" : "NO", shown.empty() ? " nothing" : shown.c_str());
      std::fflush(stdout);
      EXPECT_EQ(stored, writeStatus == 0);
      EXPECT_EQ(ok, stored);
      EXPECT_TRUE(modelRight);
      model.reset();
      EXPECT_TRUE(synth->Stop());
    }
  }
}

// Receive All against a synthesizer late 30 ms in a cycle in which it
// sends, once a second: each try's time and whether the image ends as the
// synthesizer's memory (which changes before each try, so a reception
// that took nothing in cannot pass).
TEST_F(JackModelTest, MeasureReceiveAllAgainstASynthesizerLateOnceASecond) {
  if (!Measuring()) GTEST_SKIP() << "a measurement: set VESK_MEASURE";
  const long tries = MeasureRows("VESK_MEASURE_TRIES", "5").front();
  auto synth = Synth({"--late-ms", "30", "--late-while-sending", "1", "--late-every", "1000"});
  NewModel();
  ASSERT_TRUE(model->Connect(false, false));
  std::vector<long> ms;
  int right = 0;
  std::string each;
  for (long i = 0; i < tries; ++i) {
    if (i > 0) {
      kill(synth->pid(), SIGHUP);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const Bytes expected = ExpectedMemory(uint32_t(11 + i), 2);
    int step = 0;
    const auto t = std::chrono::steady_clock::now();
    const int r = model->HandleReceiveAll("Receiving...", &step, false);
    ms.push_back(MsSince(t));
    loop.RunPending();
    const Bytes image = Image();
    const bool same = std::equal(image.begin() + 1736, image.end(), expected.begin() + 1736) &&
                      std::equal(image.begin(), image.begin() + 1733, expected.begin());
    right += r >= 0 && same;
    each += " " + std::to_string(ms.back()) + (r < 0 ? ":" + Hex(r) : "") + (r >= 0 && !same ? ":WRONG" : "");
  }
  std::vector<long> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  long sum = 0;
  for (long m : ms) sum += m;
  std::printf("figures: Receive All late once a second, %ld tries: right %d, median %ld ms, mean %ld ms, min %ld, "
              "max %ld; each:%s\n",
              tries, right, sorted[sorted.size() / 2], sum / long(ms.size()), sorted.front(), sorted.back(),
              each.c_str());
  std::fflush(stdout);
  EXPECT_EQ(right, tries);
  model.reset();
  EXPECT_TRUE(synth->Stop());
}

}  // namespace
}  // namespace vesk::test
