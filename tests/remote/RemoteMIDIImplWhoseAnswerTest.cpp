// Whose an answer is, told without the clock: a synthesizer that answers
// seconds late and one switched off both end with the model as the
// synthesizer holds it and every store's outcome told as it was; a request
// ends only on its own answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/Clock.h"
#include "remote/RemoteStatus.h"
#include "remote/SynthSysEx.h"
#include "tests/remote/LinkTestSupport.h"

namespace vesk::test {
namespace {

using S = Oskend::SynthSysEx;
using Bytes = std::vector<uint8_t>;
using Place = Oskend::IRemoteMIDICallback::DumpPlace;

SimSynthSettings Fast() {
  SimSynthSettings s;
  s.channel = 3;
  s.slowWire = true;
  s.bytesPerSecond = 200'000;
  return s;
}

class WhoseAnswer : public ::testing::Test, public LinkTest {
 protected:
  SimSynthDevice& Connected() {
    SimSynthDevice& dev = AddSynth(Fast());
    dev.With([](SimSynth& s) {
      s.FillPattern(11);
      s.SetMode(eMode_ProgEdit);
    });
    EXPECT_TRUE(ConnectScan());
    return dev;
  }
  static Bytes EditBuffer(SimSynthDevice& dev) {
    const Bytes m = dev.Memory();
    const auto at = m.begin() + SimSynth::kProgEditOffset;
    return Bytes(at, at + S::kProgSize);
  }
  bool ModelHoldsEditBuffer(const Bytes& bytes) {
    return model.HoldsDump(link.get(), Place::kCurProg, Oskend::eBankID(0), 0, bytes.data(),
                           static_cast<unsigned>(bytes.size()));
  }
  // Runs the loop until `ms` after `fromMs`.
  void RunUntil(uint64_t fromMs, uint64_t ms) {
    if (NowMs() < fromMs + ms) env.loop().RunFor(fromMs + ms - NowMs());
  }
};

struct BusyOrOff {
  const char* name;
  uint64_t lateMs;    // every answer this late (0: none)
  uint64_t secondMs;  // the request asked again this long after the first
  uint64_t offMs;     // off behind its interface this long (0: never)
};

std::string Named(const ::testing::TestParamInfo<BusyOrOff>& i) { return i.param.name; }

class ABusyOrSwitchedOffSynthesizer : public WhoseAnswer, public ::testing::WithParamInterface<BusyOrOff> {};

// The editor asks for the program being edited, and gets no answer in its
// time (the synthesizer thinks seconds before each answer, or is switched
// off behind its interface); it asks again. Then the person turns a knob
// (the synthesizer holds the edit) and stores the program where the
// synthesizer refuses to. The answers that come late are snapshots from
// before the edit: none reaches the model over it, the store is told
// refused, and the model ends with the program as the synthesizer holds
// it. A synthesizer that was off is connected again as one that never was.
TEST_P(ABusyOrSwitchedOffSynthesizer, EndsWithTheModelAsTheSynthesizerHoldsItAndTheStoreToldTruly) {
  const BusyOrOff t = GetParam();
  SimSynthDevice& dev = Connected();
  model.Hold("curprog", 0, 0, EditBuffer(dev));
  Set(dev, [&](SimSynthSettings& s) {
    s.writeStatusByte = SimSynth::kInvalidStatus;
    s.answerDelayUs = t.lateMs * 1000;
  });
  if (t.offMs) dev.PullCable();

  const uint64_t firstMs = NowMs();
  EXPECT_NE(link->SendCurProgDumpReq(true), 0) << "answered within its time-out";
  RunUntil(firstMs, t.secondMs);
  link->SendCurProgDumpReq(true);
  if (t.offMs) {
    RunUntil(firstMs, t.offMs);
    link->Disconnect();
    dev.PlugCableIn();
    const uint64_t connectMs = NowMs();
    ASSERT_TRUE(ConnectScan()) << Oskend::RemoteStatusReason(link->LastConnectFailure());
    EXPECT_LE(NowMs() - connectMs, 1'000u) << "the connection waited for answers that could not come";
  }

  // The person's knob: the synthesizer's edit buffer, and the model's,
  // hold the edit.
  const Bytes before = EditBuffer(dev);
  const uint64_t editMs = NowMs();
  EXPECT_EQ(link->SendParamChange(eMode_ProgEdit, 0x0102, 5), 0);
  EXPECT_EQ(link->SendParamChange(eMode_ProgEdit, 0x0103, 9), 0);
  env.loop().RunFor(50);
  const Bytes edited = EditBuffer(dev);
  ASSERT_NE(edited, before) << "the knob changed nothing";
  model.Hold("curprog", 0, 0, edited);
  EXPECT_EQ(link->SendProgWriteReq(1, 7), Oskend::kSynthStatus3)
      << "a store the synthesizer refused was not told as refused";

  env.loop().RunFor(4'000);
  Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 0; });
  env.loop().RunFor(16'000);
  ASSERT_EQ(EditBuffer(dev), edited);
  for (const auto& call : model.Calls("curprog"))
    EXPECT_FALSE(call.atUs / 1000 >= editMs && call.data != edited)
        << "a snapshot from before the edit reached the model " << call.atUs / 1000 - editMs << " ms after it";
  EXPECT_TRUE(ModelHoldsEditBuffer(edited)) << "the model does not hold the program as the synthesizer does";
  link->Disconnect();
  dev.Unplug();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ABusyOrSwitchedOffSynthesizer,
    ::testing::Values(BusyOrOff{"Late1300Again1000", 1300, 1000, 0}, BusyOrOff{"Late1300Again2200", 1300, 2200, 0},
                      BusyOrOff{"Late1300Again3600", 1300, 3600, 0}, BusyOrOff{"Late2500Again1000", 2500, 1000, 0},
                      BusyOrOff{"Late2500Again2200", 2500, 2200, 0}, BusyOrOff{"Late2500Again3600", 2500, 3600, 0},
                      BusyOrOff{"Late3000Again1000", 3000, 1000, 0}, BusyOrOff{"Late3000Again2200", 3000, 2200, 0},
                      BusyOrOff{"Late3000Again3600", 3000, 3600, 0}, BusyOrOff{"Off2s", 0, 1000, 2'000},
                      BusyOrOff{"Off30s", 0, 1000, 30'000}, BusyOrOff{"Off120s", 0, 1000, 120'000}),
    Named);

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// A sound as the link names it to the model: the call's kind, bank and
// number, the request that asks for it, and the dump the synthesizer's
// panel sends of it.
struct Sound {
  const char* what;  // RecordingModel's name of the call
  int a, b;          // bank (0 for edit buffers) and number (-1: a whole bank)
  uint8_t kind;      // the dump's kind byte
  bool current;      // an edit buffer
};

struct Inside {
  const char* name;
  Sound asked;
  Sound comes;  // what the synthesizer sends while the request waits
};

const Sound kB006{"prog", 1, 6, S::kKindProg, false};
const Sound kB005{"prog", 1, 5, S::kKindProg, false};
const Sound kB007{"prog", 1, 7, S::kKindProg, false};
const Sound kBankB{"prog", 1, -1, S::kKindProgBank, false};
const Sound kAllPerfs{"combi", 0, -1, S::kKindAllCombis, false};
const Sound kPerfA4{"combi", 0, 3, S::kKindCombi, false};
const Sound kPerfB1{"combi", 0, 5, S::kKindCombi, false};
const Sound kProgEdit{"curprog", 0, 0, S::kKindProg, true};
const Sound kPerfEdit{"curcombi", 0, 0, S::kKindCombi, true};

std::string InsideNamed(const ::testing::TestParamInfo<Inside>& i) { return i.param.name; }

class ARequest : public WhoseAnswer, public ::testing::WithParamInterface<Inside> {
 protected:
  int Ask(const Sound& s) {
    if (s.current) return s.kind == S::kKindProg ? link->SendCurProgDumpReq(true) : link->SendCurCombiDumpReq(true);
    if (s.what == std::string("combi")) return link->SendCombiDumpReq(s.a, s.b);
    return link->SendProgDumpReq(s.a, s.b);
  }
  static Bytes Held(SimSynthDevice& dev, const Sound& s) {
    unsigned at = 0, size = 0;
    if (s.current) {
      at = s.kind == S::kKindProg ? SimSynth::kProgEditOffset : SimSynth::kCombiEditOffset;
      size = s.kind == S::kKindProg ? S::kProgSize : S::kCombiSize;
    } else if (s.kind == S::kKindCombi || s.kind == S::kKindAllCombis) {
      at = SimSynth::CombiOffset(s.b < 0 ? 0 : s.b);
      size = s.b < 0 ? S::kAllCombisSize : S::kCombiSize;
    } else {
      at = SimSynth::ProgOffset(s.a, s.b < 0 ? 0 : s.b);
      size = s.b < 0 ? S::kProgBankSize : S::kProgSize;
    }
    const Bytes m = dev.Memory();
    return Bytes(m.begin() + at, m.begin() + at + size);
  }
  // What the model was told of the sound last (empty: nothing).
  Bytes Told(const Sound& s) {
    Bytes last;
    for (const auto& call : model.Calls(s.what))
      if (s.current || (call.a == s.a && call.b == s.b)) last = call.data;
    return last;
  }
};

// While a request waits for its answer, the synthesizer sends another
// sound first: the panel's, or the late answer of an earlier request. The
// request ends only on its own answer (its kind, bank and number): when it
// returns the model holds what it asked for as the synthesizer holds it,
// and the other dump has reached the model in its own place.
TEST_P(ARequest, EndsOnlyOnItsOwnAnswerAndWhatCameBeforeItGoesToItsPlace) {
  const Inside c = GetParam();
  SimSynthDevice& dev = Connected();
  Bytes other;
  dev.With([&](SimSynth& s) { other = s.PanelDump(c.comes.kind, c.comes.a, c.comes.b, c.comes.current); });
  model.Clear();
  // The other dump goes first; the answer comes behind it.
  Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 300'000; });
  dev.Device().Emit(other, os::NowUs() + 100'000);
  EXPECT_EQ(Ask(c.asked), 0);
  EXPECT_TRUE(Told(c.asked) == Held(dev, c.asked)) << "the request ended before its own answer came";
  env.loop().RunFor(2'000);
  EXPECT_TRUE(Told(c.comes) == Held(dev, c.comes)) << "the other dump did not reach its place";
  EXPECT_TRUE(Told(c.asked) == Held(dev, c.asked));
  link->Disconnect();
  dev.Unplug();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ARequest,
    ::testing::Values(Inside{"ProgramThePanelsOtherProgram", kB006, kB007},
                      Inside{"ProgramAnEarlierRequestsLateAnswer", kB006, kB005},
                      Inside{"ProgramThePanelsPerformances", kB006, kAllPerfs},
                      Inside{"BankAProgramOfIt", kBankB, kB007},
                      Inside{"PerformanceAnother", kPerfA4, kPerfB1},
                      Inside{"ProgramEditBufferThePerformances", kProgEdit, kPerfEdit}),
    InsideNamed);

}  // namespace
}  // namespace vesk::test
