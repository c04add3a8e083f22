// The journeys' JACK server. A journey judges the programs by what crosses
// it, so it must carry every byte once, also when a client is late for a
// cycle, as clients on a loaded machine are.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/midi/jack/JackDevice.h"
#include "tests/journeys/JourneyStage.h"
#include "tests/support/XvfbServer.h"
#include "tests/support/simsynth/SimSynth.h"

namespace vesk::journey {
namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<os::midi::JackDevice> OpenDevice(const std::string& client) {
  os::midi::JackDevice::Desc d;
  d.clientName = client;
  std::string why;
  return os::midi::JackDevice::Open(d, &why);
}

// A server that stops removes the metadata store that every JACK server
// on the same /dev/shm shares, under the clients of the others: the JACK
// tests that run beside this one on the machine's /dev/shm. So this thread
// (and what it starts: the server, its clients' threads) moves to a
// /dev/shm of its own, where the system lets it (as root, as in CI);
// otherwise it stays, and true is returned either way but for a refusal
// after the move began.
bool OwnShmForThisThread() {
  if (geteuid() != 0) return true;
  if (unshare(CLONE_NEWNS) != 0) return true;
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") == 0;
}

TEST(JourneyJackServer, AClientLateForSomeCyclesStillGetsEveryByteOnce) {
  ASSERT_TRUE(OwnShmForThisThread()) << "a mount namespace was made but /dev/shm could not be replaced";
  const std::string jackd = vesk::test::FindOnPath("jackd"), connect = vesk::test::FindOnPath("jack_connect");
  if (jackd.empty() || connect.empty()) GTEST_SKIP() << "needs jackd and jack_connect (package jackd2)";
  TempDir files;
  const std::string name = "journey-late-" + std::to_string(getpid());
  const std::map<std::string, std::string> env{{"JACK_DEFAULT_SERVER", name}, {"JACK_NO_AUDIO_RESERVATION", "1"}};
  JourneyProcess server({JourneyStage::JackServerArgv(jackd, name), env, files.File("jackd.out"),
                         files.File("jackd.err")});
  vesk::test::ScopedEnv ours("JACK_DEFAULT_SERVER", name);
  std::mutex m;
  Bytes got;  // outlives the reader's thread
  std::unique_ptr<os::midi::JackDevice> writer, reader;
  ASSERT_TRUE(WaitUntil([&] { return (writer = OpenDevice("Writer")) != nullptr; }, 10000))
      << "the JACK server did not start";
  reader = OpenDevice("Reader");
  ASSERT_TRUE(reader);
  reader->SetReceiver([&](const uint8_t* d, size_t n) {
    std::lock_guard<std::mutex> g(m);
    got.insert(got.end(), d, d + n);
  });
  JourneyProcess link({{connect, writer->SourceKey(), reader->DestinationKey()}, env, files.File("connect.out"),
                       files.File("connect.err")});
  ASSERT_TRUE(WaitUntil([&] { return reader->Writers() == 1; }, 5000)) << "jack_connect did not connect";

  // A program bank as the instrument sends it: some 30 KB cross each cycle,
  // and the reader's first cycle with them lasts as long as ten.
  vesk::test::SimSynth synth;
  synth.FillPattern(7);
  const Bytes dump = synth.PanelDump(0x0F, 1, -1);
  reader->LateAtNextInput(50);
  writer->Emit(dump);
  auto received = [&] {
    std::lock_guard<std::mutex> g(m);
    return got.size();
  };
  WaitUntil([&] { return received() >= dump.size(); }, 5000);
  std::lock_guard<std::mutex> g(m);
  ASSERT_EQ(got.size(), dump.size()) << "bytes were lost or repeated";
  size_t first = 0;
  while (first < dump.size() && got[first] == dump[first]) ++first;
  EXPECT_EQ(first, dump.size()) << "the bytes from here on differ";
}

long long ProcessCpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// A journey's wait leaves the cores to the programs it waits for, however
// much a look costs (a screen grabbed and compared, a record read whole):
// here a look of 30 ms of processor time, for a condition that never
// comes, over a 2 s bound.
TEST(JourneyWait, TakesAtMostAFifthOfACoreHoweverCostlyALookIs) {
  const auto burn = [] {
    timespec from, now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &from);
    do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    while ((now.tv_sec - from.tv_sec) * 1000 + (now.tv_nsec - from.tv_nsec) / 1'000'000 < 30);
  };
  int looks = 0;
  const long long cpuFrom = ProcessCpuMs();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitUntil([&] {
    ++looks;
    burn();
    return false;
  }, 2000));
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const long long cpu = ProcessCpuMs() - cpuFrom;
  RecordProperty("cpu_ms", std::to_string(cpu));
  RecordProperty("ms", std::to_string(ms));
  EXPECT_GE(ms, 2000);
  EXPECT_GE(looks, 2);
  // A seventh for the looks, and a little for the wait's own counting:
  // less than a fifth in all.
  EXPECT_LT(cpu * 100, ms * 20) << cpu << " ms of processor time in " << ms << " ms, " << looks << " looks";
}

// A server that does not come up is told in its own words, read while the
// stage's folder still holds them: the folder goes with the stage, so a
// failure that named a file of it would name nothing.
TEST(JourneyStage, AJackServerThatDoesNotStartIsToldInItsOwnWords) {
  std::string why, said;
  {
    JourneyStage stage;
    JackServerMode mode;
    mode.driver = "no-such-driver";
    stage.SetServerMode(mode);
    ASSERT_FALSE(stage.Open()) << "a JACK server with a driver that does not exist started";
    if (stage.why().find("need") != std::string::npos) GTEST_SKIP() << stage.why();
    why = stage.why();
    std::ifstream err(stage.files().File("jackd.err"));
    for (std::string line; std::getline(err, line);)
      if (!line.empty()) said = line;
  }
  RecordProperty("told", why);
  ASSERT_FALSE(said.empty()) << "the server said nothing to its errors";
  EXPECT_NE(why.find("JACK server"), std::string::npos) << why;
  EXPECT_NE(why.find(said), std::string::npos) << "the server's last words \"" << said << "\" are not told:\n" << why;
}

}  // namespace
}  // namespace vesk::journey
