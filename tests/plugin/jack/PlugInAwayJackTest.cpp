// The built plug-in in a host of the test's own, playing the simulated
// synthesizer as a JACK client process of its own through a real JACK
// server, on the real clock (start a synchronous one, as .ci/run does:
// "jackd -S -t 200 -d dummy"; the tests skip without one): what the host
// gives while the synthesizer is away.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/BuiltPlugIn.h"
#include "tests/plugin/PlugInTestHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/jacksynth/JackSynthProcess.h"
#include "tests/support/jacksynth/SynthRecord.h"

namespace vesk::test {
namespace {

using Clock = std::chrono::steady_clock;
using Events = std::vector<std::pair<std::vector<uint8_t>, int32_t>>;

// The synthesizer's global channel (as set on it, and its global block
// says): not the channel the link falls back on.
constexpr uint8_t kChannel = 2;
constexpr int kRate = 48000, kBlock = 256;

// What the process writes on its standard error meanwhile, caught in a
// file (the plug-in's lines among it) and passed on at the end.
class StandardErrorCaught {
 public:
  explicit StandardErrorCaught(std::string path) : path_(std::move(path)) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    if (FILE* f = std::fopen(path_.c_str(), "w")) {
      dup2(fileno(f), STDERR_FILENO);
      std::fclose(f);
    }
  }
  ~StandardErrorCaught() { End(); }
  // What was written so far.
  std::string Text() const {
    std::fflush(stderr);
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void End() {
    if (saved_ < 0) return;
    const std::string text = Text();
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::fputs(text.c_str(), stderr);
  }

 private:
  std::string path_;
  int saved_ = -1;
};

class PlugInAwayJack : public BuiltPlugIn {
 protected:
  void SetUp() override {
    BuiltPlugIn::SetUp();
    if (HasFatalFailure()) return;
    synth = Start();
    if (!synth) GTEST_SKIP() << "JACK tests skipped: the synthesizer did not start (start a server with: jackd -S -t "
                                "200 -d dummy)";
  }
  void TearDown() override {
    if (host.effect) host.Close();
    if (synth) synth->Stop();
  }

  std::unique_ptr<JackSynthProcess> Start() {
    auto p = std::make_unique<JackSynthProcess>(std::vector<std::string>{
        "--client", client, "--channel", std::to_string(kChannel), "--panel-mode", "0", "--heard-out", heard,
        "--parent", std::to_string(getpid())});
    return p->ok() ? std::move(p) : nullptr;
  }
  std::vector<SynthRecordLine> Heard() { return SynthRecord::ReadHeard(heard); }
  // The host's blocks meanwhile: a note on channel 1 in each, and `more`
  // first in it; until `done` holds or `ms` have passed. Whether it held.
  bool PlayUntil(const std::function<bool()>& done, int ms, const std::function<Events()>& more = nullptr) {
    const auto start = Clock::now(), end = start + std::chrono::milliseconds(ms);
    for (long block = 0; Clock::now() < end; ++block) {
      if (done && done()) return true;
      Events events = more ? more() : Events{};
      const auto key = static_cast<uint8_t>(block % 128);
      events.push_back({{0x90, key, 100}, 0});
      events.push_back({{0x80, key, 0}, kBlock / 2});
      host.Process(events, kBlock);
      std::this_thread::sleep_until(start + std::chrono::microseconds((block + 1) * kBlock * 1'000'000LL / kRate));
    }
    return done && done();
  }
  // What the synthesizer heard beside the host's notes: the link's.
  size_t LinksHeard() {
    size_t n = 0;
    for (const SynthRecordLine& l : Heard()) n += l.what != "short" ? 1 : 0;
    return n;
  }
  // Until the synthesizer has heard nothing new of the link's for quietMs
  // (at most ms); the host plays on meanwhile.
  bool Settled(int quietMs, int ms) {
    size_t count = LinksHeard();
    auto changed = Clock::now();
    return PlayUntil(
        [&] {
          const size_t now = LinksHeard();
          if (now != count) count = now, changed = Clock::now();
          return Clock::now() - changed >= std::chrono::milliseconds(quietMs);
        },
        ms);
  }
  // The last program change the synthesizer heard since line `from`, and
  // the mode it heard it in ({-1, -1, -1} for none).
  struct Change {
    int bank = -1, number = -1, mode = -1;
  };
  Change LastChange(size_t from) {
    Change c;
    const std::vector<SynthRecordLine> lines = Heard();
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].what == "program" && lines[i].words.size() >= 2)
        c = {std::atoi(lines[i].words[0].c_str()), std::atoi(lines[i].words[1].c_str()), lines[i].mode};
    return c;
  }
  static Events ChangeTo(int number) {
    const auto control = static_cast<uint8_t>(0xB0 | kChannel), change = static_cast<uint8_t>(0xC0 | kChannel);
    return {{{control, 0x00, 0x00}, 0}, {{control, 0x20, 0x00}, 0}, {{change, static_cast<uint8_t>(number), 0}, 0}};
  }
  // A performance as the editor's display names it ("performance B-2").
  static std::string Named(int number) {
    return "performance " + std::string(1, static_cast<char>('A' + number / 5)) + "-" + std::to_string(number % 5 + 1);
  }

  const std::string client = "VeskAway" + std::to_string(getpid());
  const std::string heard = folder.File("heard.txt");
  std::unique_ptr<JackSynthProcess> synth;
};

// The synthesizer restarts (its ports go and come back) while the host
// gives a program change every 100 ms on its global channel: once it is
// back, it plays the last of them, in combination mode; a close while it
// is away names it.
TEST_F(PlugInAwayJack, TheHostsLastProgramChangeWhileTheSynthesizerIsAwayIsSelectedOnceItIsBackOrNamed) {
  struct Row {
    const char* what;
    int awayMs;
    bool closes;
  };
  const Row rows[] = {{"away 2 s", 2000, false}, {"away 10 s", 10000, false}, {"away 3 s, closed meanwhile", 3000, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (!synth) synth = Start();
    ASSERT_TRUE(synth) << "the synthesizer did not start again";
    ASSERT_NE(Make(), nullptr);
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    // Connected, its memory taken in, and all quiet (at most a minute).
    ASSERT_TRUE(Settled(1500, 60000)) << "the connection never ended";
    ASSERT_FALSE(Heard().empty());
    // In combination mode, where a program change selects a performance.
    if (Heard().back().mode != 0) {
      kill(synth->pid(), SIGWINCH);
      ASSERT_TRUE(Settled(1500, 10000));
    }
    ASSERT_EQ(Heard().back().mode, 0);
    const Change before = LastChange(0);

    StandardErrorCaught told(folder.File("told.txt"));
    ASSERT_TRUE(synth->Stop());
    synth.reset();
    // Once the plug-in has noticed: it counts the host's notes as not sent.
    ASSERT_TRUE(PlayUntil([&] { return told.Text().find("the synthesizer was not connected") != std::string::npos; },
                          20000))
        << "the plug-in never noticed the synthesizer gone";
    int changes = 0, last = -1;
    auto next = Clock::now();
    PlayUntil(nullptr, row.awayMs, [&]() -> Events {
      if (Clock::now() < next) return {};
      next += std::chrono::milliseconds(100);
      do last = 5 + changes++ % 13;
      while (last == before.number);
      return ChangeTo(last);
    });
    ASSERT_GT(changes, 10);
    if (row.closes) {
      host.Close();
      told.End();
      const std::string text = told.Text();
      EXPECT_NE(text.find("vesk: the host's program change to " + Named(last) +
                          " was not sent: the synthesizer was not connected"),
                std::string::npos)
          << "the last change was not named: " << text;
      continue;
    }
    const size_t from = Heard().size();
    synth = Start();
    ASSERT_TRUE(synth) << "the synthesizer did not start again";
    // Taken up again, and all quiet (at most a minute).
    ASSERT_TRUE(PlayUntil([&] { return Heard().size() > from; }, 30000)) << "the plug-in did not take it up again";
    ASSERT_TRUE(Settled(1500, 60000));
    const Change now = LastChange(from);
    host.Close();
    told.End();
    EXPECT_EQ(now.number, last) << "the synthesizer plays another performance than the host's last change";
    EXPECT_EQ(now.bank, 0);
    EXPECT_EQ(now.mode, 0) << "heard outside combination mode";
    EXPECT_EQ(told.Text().find("program change to"), std::string::npos) << told.Text();
  }
}

}  // namespace
}  // namespace vesk::test
