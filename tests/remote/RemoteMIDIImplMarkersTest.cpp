// The fence's markers seen from the synthesizer's side: what they ask, how
// often, and that nothing of the person's is ever taken for their replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "remote/RemoteStatus.h"
#include "remote/SynthSysEx.h"
#include "tests/remote/LinkTestSupport.h"

namespace vesk::test {
namespace markers {

using Oskend::kRemoteTimeout;
using S = Oskend::SynthSysEx;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kCh = 3;

Bytes Region(const Bytes& memory, unsigned offset, unsigned size) {
  return Bytes(memory.begin() + offset, memory.begin() + offset + size);
}

SimSynthSettings Wire(unsigned bytesPerSecond) {
  SimSynthSettings s;
  s.channel = kCh;
  s.slowWire = true;
  s.bytesPerSecond = bytesPerSecond;
  return s;
}

class RemoteMIDIImplMarkersTest : public ::testing::Test, public LinkTest {
 protected:
  SimSynthDevice& Connected(SimSynthSettings s = Wire(200'000)) { return ConnectedTo(s, 11); }
  // A request times out on a synthesizer whose cable is out: the fence
  // goes up.
  void RaiseFence(SimSynthDevice& dev) {
    dev.PullCable();
    EXPECT_EQ(link->SendProgDumpReq(1, 4), kRemoteTimeout);
  }
  // Changes a program in the synthesizer's memory (an edit on its panel).
  static void EditProgram(SimSynthDevice& dev, int bank, int number, uint8_t salt) {
    dev.With([&](SimSynth& s) {
      uint8_t* p = s.Memory().data() + SimSynth::ProgOffset(bank, number);
      for (unsigned i = 16; i < 64; ++i) p[i] = static_cast<uint8_t>(p[i] + salt);
    });
  }
  static Bytes Program(SimSynthDevice& dev, int bank, int number) {
    return Region(dev.Memory(), SimSynth::ProgOffset(bank, number), S::kProgSize);
  }
  // The model's last copy of a program, or none.
  Bytes ModelsProgram(int bank, int number) {
    Bytes last;
    for (const auto& call : model.Calls("prog"))
      if (call.a == bank && call.b == number) last = call.data;
      else if (call.a == bank && call.b == -1 && call.data.size() == S::kProgBankSize)
        last.assign(call.data.begin() + long(number) * S::kProgSize,
                    call.data.begin() + long(number + 1) * S::kProgSize);
    return last;
  }
  // What the synthesizer heard from the link since `from` (its messages).
  static size_t HeardSince(SimSynthDevice& dev, size_t from) { return dev.HeardMessages().size() - from; }
};

// A synthesizer that refuses every dump request (in a mode where it says
// so with a status) while the fence is up and after: each request it
// answers gets its answer (a mode-and-state request its reply, a dump
// request its refusal), at once and a minute later, and the markers into
// that minute are few.
TEST_F(RemoteMIDIImplMarkersTest, ASynthesizerRefusingDumpRequestsAnswersEveryLaterRequest) {
  struct Row {
    int status;
    bool aMinuteLater;  // the requests come a minute after it answers again
  };
  std::vector<Row> rows;
  for (int status : {4, 3, 1})
    for (bool later : {false, true}) rows.push_back({status, later});
  for (const Row& r : rows) {
    SCOPED_TRACE("status " + std::to_string(r.status) + (r.aMinuteLater ? ", a minute later" : ", at once"));
    SimSynthDevice& dev = Connected();
    RaiseFence(dev);
    Set(dev, [&](SimSynthSettings& s) { s.dumpRequestStatus = r.status; });
    dev.PlugCableIn();
    const size_t before = dev.HeardMessages().size();
    if (r.aMinuteLater) {
      env.loop().RunFor(60'000);
      EXPECT_LE(HeardSince(dev, before), 6u) << "markers into a minute of a synthesizer that answers";
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(link->SendModeAndStateReq(), 0) << "mode-and-state request " << i;
    EXPECT_EQ(link->SendProgDumpReq(2, 9), int(0xC0000000u | unsigned(r.status))) << "its refusal, as it came";
    EXPECT_EQ(link->SendModeAndStateReq(), 0);
    const size_t after = dev.HeardMessages().size();
    env.loop().RunFor(60'000);
    EXPECT_LE(HeardSince(dev, after), 3u) << "markers into the next minute";
    link->Disconnect();
    dev.Unplug();
  }
}

// A request times out on a busy synthesizer (its answer comes late), and the
// panel sends a program at a moment of the fence that goes up: before the
// late answer, after it but before the marker's reply, or once the fence is
// down. The program is the one that timed out (the synthesizer changed it
// since it answered), another, or one a marker would have asked for before.
// The model ends with each as the synthesizer holds it; the late answer
// never passes as current, and nothing the link asked for itself reaches
// the model.
TEST_F(RemoteMIDIImplMarkersTest, APanelDumpAtAnyMomentOfAFenceReachesTheModel) {
  struct Prog {
    int bank, number;
  };
  const Prog timedOut{1, 5};
  for (const Prog p : {timedOut, Prog{2, 7}, Prog{3, 127}, Prog{3, 126}})
    for (const uint64_t atMs : {100u, 800u, 2'500u}) {
      SCOPED_TRACE("program " + std::to_string(p.bank) + "/" + std::to_string(p.number) + " sent " +
                   std::to_string(atMs) + " ms after the time-out");
      SimSynthDevice& dev = Connected();
      model.Clear();
      Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 1'500'000; });
      EXPECT_EQ(link->SendProgDumpReq(timedOut.bank, timedOut.number), kRemoteTimeout);
      // The late answer is on its way, with the program as it was.
      const Bytes stale = Program(dev, timedOut.bank, timedOut.number);
      EditProgram(dev, timedOut.bank, timedOut.number, 3);
      env.loop().RunFor(atMs);
      // The person edits it on the panel (after whatever the link asked of
      // it so far), and the panel sends it.
      EditProgram(dev, p.bank, p.number, 5);
      Bytes panel;
      dev.With([&](SimSynth& s) { panel = s.PanelDump(S::kKindProg, p.bank, p.number); });
      dev.Emit(panel);
      env.loop().RunFor(12'000);
      EXPECT_TRUE(ModelsProgram(p.bank, p.number) == Program(dev, p.bank, p.number))
          << "the panel's program is not in the model as the synthesizer holds it";
      for (const auto& call : model.Calls("prog")) {
        EXPECT_FALSE(call.data == stale) << "the timed-out request's late answer passed as current";
        const bool asked = call.a == timedOut.bank && call.b == timedOut.number, sent = call.a == p.bank && call.b == p.number;
        EXPECT_TRUE(asked || sent) << "program " << call.a << "/" << call.b
                                   << ", which nobody asked for and the panel did not send, reached the model";
      }
      EXPECT_TRUE(model.Calls("mas").empty()) << "a marker's reply reached the model";
      link->Disconnect();
      dev.Unplug();
    }
}

// After a fence and minutes of silence a request for a program, at each
// moment after the synthesizer answers again, gets its own answer: the
// program the timed-out request asked for, one a marker would have asked
// for before, and another.
TEST_F(RemoteMIDIImplMarkersTest, ARequestAtAnyMomentAfterAFenceGetsItsOwnAnswer) {
  struct Prog {
    int bank, number;
  };
  for (const Prog p : {Prog{1, 4}, Prog{3, 127}, Prog{0, 0}})
    for (const uint64_t atMs : {0u, 300u, 1'000u, 5'000u}) {
      SCOPED_TRACE("program " + std::to_string(p.bank) + "/" + std::to_string(p.number) + " asked " +
                   std::to_string(atMs) + " ms after");
      SimSynthDevice& dev = Connected();
      RaiseFence(dev);
      env.loop().RunFor(150'000);
      dev.PlugCableIn();
      env.loop().RunFor(atMs);
      model.Clear();
      EXPECT_EQ(link->SendProgDumpReq(p.bank, p.number), 0);
      const auto calls = model.Calls("prog");
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_TRUE(calls[0].data == Program(dev, p.bank, p.number));
      link->Disconnect();
      dev.Unplug();
    }
}

// The synthesizer is silent for a while after a request timed out, then
// answers at once or late (busy), and the person asks for a program or its
// bank at once or a second later: the program the timed-out request asked
// for, or another. Answering at once, the request succeeds. Late, a request
// whose wait is shorter than the delay may fail, in words; whatever it
// says, the program ends in the model as the synthesizer holds it (asked
// for again once the synthesizer has answered), and a success is said
// only with it there.
TEST_F(RemoteMIDIImplMarkersTest, TheFirstRequestAfterAnySilenceBringsItsProgram) {
  struct Silence {
    uint64_t seconds;
    int bank, number;  // the program asked for
  };
  uint64_t slowestMs = 0;  // from a request's failure to its program in the model
  for (const Silence silence : {Silence{2, 2, 9}, Silence{30, 1, 4}, Silence{120, 3, 127}, Silence{600, 0, 0},
                                Silence{1'800, 2, 9}})
    for (const uint64_t lateMs : {0u, 1'500u, 3'000u})
      for (const uint64_t askedMs : {0u, 1'000u})
        for (const bool wholeBank : {false, true}) {
          const int bank = silence.bank, number = silence.number;
          SCOPED_TRACE(std::to_string(silence.seconds) + " s silent, answering " + std::to_string(lateMs) +
                       " ms late, asked " + std::to_string(askedMs) + " ms after, for program " +
                       std::to_string(bank) + "/" + std::to_string(number) + (wholeBank ? "'s bank" : ""));
          SimSynthDevice& dev = Connected();
          RaiseFence(dev);
          env.loop().RunFor(silence.seconds * 1000);
          Set(dev, [&](SimSynthSettings& s) { s.answerDelayUs = lateMs * 1000; });
          dev.PlugCableIn();
          env.loop().RunFor(askedMs);
          model.Clear();
          const int r = link->SendProgDumpReq(bank, wholeBank ? -1 : number);
          if (r == 0) {
            EXPECT_TRUE(ModelsProgram(bank, number) == Program(dev, bank, number))
                << "said done, without its program in the model";
          } else {
            EXPECT_GT(lateMs, 0u) << "a synthesizer answering at once: " << Oskend::RemoteStatusReason(r);
            EXPECT_TRUE(r == Oskend::kRemoteSilent || r == Oskend::kRemoteTimeout)
                << "a late answer told as: " << Oskend::RemoteStatusReason(r);
            // Once the synthesizer has answered what went before, the link
            // asks for the program again: within a few of its delays.
            const uint64_t failedMs = NowMs();
            while (ModelsProgram(bank, number) != Program(dev, bank, number) && NowMs() - failedMs < 20'000)
              env.loop().RunFor(100);
            slowestMs = std::max(slowestMs, NowMs() - failedMs);
          }
          EXPECT_TRUE(ModelsProgram(bank, number) == Program(dev, bank, number))
              << "its program did not reach the model";
          link->Disconnect();
          dev.Unplug();
        }
  RecordProperty("slowest_ms_to_the_model", std::to_string(slowestMs));
  std::printf("a failed request's program in the model at most %llu ms after\n",
              static_cast<unsigned long long>(slowestMs));
}

// A request that could not go, as the synthesizer never answered again
// after a request timed out (its cable out for good), is not asked for
// behind the person's back while it stays away, and the connection's end
// says truly what became of it: the request could not go, nothing the
// synthesizer sent was refused.
TEST_F(RemoteMIDIImplMarkersTest, ARequestThatCouldNotGoIsToldTrulyWhenTheSynthesizerNeverReturns) {
  SimSynthDevice& dev = Connected();
  RaiseFence(dev);
  env.loop().RunFor(5'000);
  const size_t before = dev.HeardMessages().size();
  const int r = link->SendProgDumpReq(2, 9);
  EXPECT_TRUE(r == Oskend::kRemoteSilent || r == Oskend::kRemoteTimeout) << Oskend::RemoteStatusReason(r);
  env.loop().RunFor(30'000);
  EXPECT_EQ(dev.HeardMessages().size(), before) << "the synthesizer heard something with its cable out";
  ::testing::internal::CaptureStderr();
  link->Disconnect();
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("the request for program C009 could not go"), std::string::npos) << told;
  EXPECT_EQ(told.find("was not taken as it came"), std::string::npos) << told;
  dev.Unplug();
}

// On a wire as slow as a MIDI cable the first request after a fence costs
// one small round trip more than the same request with no fence: the
// marker asks a few bytes, not a program.
TEST_F(RemoteMIDIImplMarkersTest, TheFirstRequestAfterAFenceCostsOneSmallRoundTripOnACable) {
  SimSynthDevice& dev = Connected(Wire(3'125));
  uint64_t start = NowMs();
  ASSERT_EQ(link->SendProgDumpReq(1, 4), 0);
  const uint64_t plainMs = NowMs() - start;
  RaiseFence(dev);
  dev.PlugCableIn();
  start = NowMs();
  ASSERT_EQ(link->SendProgDumpReq(2, 4), 0);
  const uint64_t fencedMs = NowMs() - start;
  RecordProperty("plain_ms", std::to_string(plainMs));
  RecordProperty("after_fence_ms", std::to_string(fencedMs));
  std::printf("first request after a fence on a cable: %llu ms (without a fence %llu ms)\n",
              static_cast<unsigned long long>(fencedMs), static_cast<unsigned long long>(plainMs));
  // A mode-and-state request and its reply are 21 bytes: about 7 ms.
  EXPECT_LE(fencedMs, plainMs + 40) << "the marker cost more than a small round trip";
  link->Disconnect();
  dev.Unplug();
}

}  // namespace markers
}  // namespace vesk::test
