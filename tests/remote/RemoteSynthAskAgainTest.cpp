// What the model is given again when the synthesizer's panel sends a dump
// a late cycle of the MIDI system spoiled on its way: the link asks the
// synthesizer for it again, as an exchange of the main thread's like any
// other, while the person edits, chooses, switches modes, closes or
// connects anew.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ISection.h"
#include "model/XEUtils.h"
#include "os/ProgressWindow.h"
#include "remote/CRemoteMIDIImpl.h"
#include "remote/RemoteSynthCommand.h"
#include "remote/SXRequest.h"
#include "remote/SynthSysEx.h"
#include "tests/remote/ModelTestSupport.h"

namespace vesk::test {
namespace {

using namespace Oskend;
using L = Oskend::RemoteSynthLayout;
using S = Oskend::SynthSysEx;
using Bytes = std::vector<uint8_t>;

constexpr int kOsc1Volume = 0x107;  // program byte 638
constexpr size_t kOsc1VolumeByte = 638;

enum class Asked { kProgram, kBank, kEditBuffer, kGlobal };
enum class Meanwhile { kNothing, kKnob, kProgramChosen, kModeChange, kQuit, kNewConnection };
enum class Synth { kQuick, kThinks, kSilent };

struct Row {
  Asked asked;
  Meanwhile meanwhile;
  Synth synth;
};

void PrintTo(const Row& r, std::ostream* os) {
  static const char* const kAsked[] = {"program B005", "program bank C", "the program edit buffer",
                                       "the global block"};
  static const char* const kMeanwhile[] = {"nothing",       "a knob turned", "a program chosen",
                                           "a mode change", "the host closes", "a new connection"};
  static const char* const kSynth[] = {"quick", "thinking 2.5 s", "gone silent"};
  *os << kAsked[int(r.asked)] << ", " << kMeanwhile[int(r.meanwhile)] << ", synthesizer " << kSynth[int(r.synth)];
}

struct Place {
  uint8_t kind;
  int bank, number;
  bool current;
  size_t at, size;  // in the image and the instrument's memory
  const char* name;  // as the standard error names it
};

Place PlaceOf(Asked a) {
  switch (a) {
    case Asked::kProgram:
      return {S::kKindProg, 1, 5, false, SimSynth::ProgOffset(1, 5), L::kProgSize, "program B005"};
    case Asked::kBank:
      return {S::kKindProgBank, 2, -1, false, SimSynth::ProgOffset(2, 0), L::kProgBankSize, "program bank C"};
    case Asked::kEditBuffer:
      return {S::kKindProg, 0, 0, true, SimSynth::kProgEditOffset, L::kProgSize, "the program edit buffer"};
    case Asked::kGlobal: break;
  }
  return {S::kKindGlobal, 0, 0, false, SimSynth::kGlobalOffset, S::kGlobalSize, "the global block"};
}

// A person's act is made at its moment, or, while a progress window holds
// the editor (a modal run), as soon as that is down: nothing reaches the
// editor through it.
constexpr uint64_t kActAtMs = 300;
// Longer than any exchange of the person's own takes with a quick
// synthesizer, far shorter than one held behind another's.
constexpr uint64_t kHeldMs = 400;
constexpr uint64_t kCloseMs = 1000;

class AskedAgain : public ::testing::TestWithParam<Row>, public ModelTest {
 protected:
  void SetSynth(SimSynthDevice& dev, const std::function<void(SimSynthSettings&)>& fn) {
    dev.With([&](SimSynth& s) { fn(s.Settings()); });
  }
  // Runs fn at `ms` from now, or once no modal run holds the editor; with
  // `cancel`, the person ends each progress window that holds it.
  void ByThePerson(uint64_t ms, std::function<void()> fn, bool cancel = false) {
    At(ms, [this, fn, cancel] {
      if (env.loop().ModalDepth() > 0 || model->IsExchanging()) {
        if (os::HeadlessProgressWindow* w = os::HeadlessProgressWindow::Current(); cancel && w && w->shown())
          w->PressCancel();
        ByThePerson(10, fn, cancel);
      } else {
        fn();
      }
    });
  }
  CRemoteMIDIImpl* Link() { return dynamic_cast<CRemoteMIDIImpl*>(model->GetRemoteMidi()); }
};

TEST_P(AskedAgain, HoldsNothingLosesNothingAndEndsAsTheSynthesizerHoldsIt) {
  const Row& row = GetParam();
  const Place place = PlaceOf(row.asked);
  const uint64_t connectStartMs = NowMs();
  SimSynthDevice& dev = Ready();
  // What a connection takes here when nothing else runs.
  const uint64_t connectMs = NowMs() - connectStartMs;
  ProgramMode();
  ASSERT_EQ(ImageBody(), MemoryBody(dev.Memory()));
  const Bytes before = ImageBody();

  // The panel's dump, spoiled on its way (a piece doubled and the next
  // lost: it keeps its size and holds wrong bytes); what the synthesizer
  // holds by the time it is asked again is not what it sent.
  Bytes dump;
  dev.With([&](SimSynth& s) {
    dump = s.PanelDump(place.kind, place.bank, place.number, place.current);
    s.Memory()[place.at + 40] ^= 0x15;
  });
  dev.RunLateAfterSending(300, true);
  const size_t handled = dev.MessagesHandled();
  if (row.synth == Synth::kThinks) {
    // It thinks over what it is asked again, and only that.
    SetSynth(dev, [](SimSynthSettings& s) { s.answerDelayUs = 2'500'000; });
    auto over = std::make_shared<bool>(false);
    env.loop().AddTimer(1, 1, [this, &dev, handled, over] {
      if (*over || dev.MessagesHandled() == handled) return;
      *over = true;
      SetSynth(dev, [](SimSynthSettings& s) { s.answerDelayUs = 0; });
    });
  }
  ::testing::internal::CaptureStderr();
  const uint64_t emittedMs = NowMs();
  dev.Emit(dump);
  if (row.synth == Synth::kSilent) dev.PullCable();

  uint64_t actMs = 0, tookMs = 0, closedMs = 0;
  bool acted = false;
  bool closed = false;
  // (The person who connects anew ends what a window shows first.)
  ByThePerson(kActAtMs, [&] {
    actMs = NowMs();
    switch (row.meanwhile) {
      case Meanwhile::kNothing: break;
      case Meanwhile::kKnob: model->GetEditBuffer(3)->PutParamI(kOsc1Volume, 77); break;
      case Meanwhile::kProgramChosen:
        model->PutCurSound(XEUtils::BankProg2SoundIndex(eBankID_B, 10, eMode_ProgPlay, true));
        break;
      case Meanwhile::kModeChange: model->PutMode(eMode_Combi); break;
      case Meanwhile::kQuit: break;
      case Meanwhile::kNewConnection:
        model->Disconnect();
        model->Connect(false, true);
        break;
    }
    tookMs = NowMs() - actMs;
    acted = true;
  }, row.meanwhile == Meanwhile::kNewConnection);
  if (row.meanwhile == Meanwhile::kQuit) {
    // The host closes the plug-in: from its own thread, whatever runs on
    // the loop (not as a person's act, which a window would hold).
    At(kActAtMs, [&] {
      actMs = NowMs();
      model->AbortConnection();
      env.loop().EndModalsFrom(0);
      acted = true;
    });
    ASSERT_TRUE(env.loop().RunUntil([&] { return acted; }, 5'000));
    // Back on the loop thread, which closes the link.
    model->Disconnect();
    closedMs = NowMs() - actMs;
    closed = true;
  } else {
    ASSERT_TRUE(env.loop().RunUntil([&] { return acted; }, 30'000)) << "the person's act never came";
  }
  // Whatever is still asked again ends meanwhile.
  env.loop().RunFor(row.synth == Synth::kSilent ? 25'000 : 6'000);
  if (!closed) model->Disconnect();
  const std::string told = ::testing::internal::GetCapturedStderr();
  const Bytes image = ImageBody(), memory = MemoryBody(dev.Memory());

  if (row.meanwhile == Meanwhile::kQuit) {
    EXPECT_LE(closedMs, kCloseMs) << "the close waited for what was asked again";
  } else if (row.meanwhile == Meanwhile::kNewConnection) {
    EXPECT_LE(actMs - emittedMs, kActAtMs + kCloseMs) << "the new connection waited for a window";
    EXPECT_LE(tookMs, connectMs + kCloseMs) << "the new connection waited for what was asked again";
  } else if (row.meanwhile == Meanwhile::kModeChange && row.synth == Synth::kSilent) {
    // (Its own answer never comes.)
    EXPECT_LE(tookMs, SXRequest::kModeChangeTimeoutMs + kHeldMs) << "the mode change was held behind one asking again";
  } else {
    EXPECT_LE(tookMs, kHeldMs) << "the person's exchange was held behind one asking again";
  }
  const bool everything = row.synth != Synth::kSilent && row.meanwhile != Meanwhile::kQuit;
  if (everything) {
    ASSERT_EQ(image.size(), memory.size());
    for (size_t i = 0; i < image.size(); ++i)
      ASSERT_EQ(image[i], memory[i]) << "the image is not as the synthesizer holds it, from byte " << i;
    if (row.meanwhile == Meanwhile::kKnob) {
      EXPECT_EQ(image[L::kProgEditBuffer + kOsc1VolumeByte] & 0x7F, 77) << "the edit was lost";
    }
    // (The person who connected anew cancelled what a window showed.)
    if (row.meanwhile != Meanwhile::kNewConnection) {
      EXPECT_EQ(told.find("was not taken as it came"), std::string::npos) << told;
    }
  } else {
    // What could not be had is told by kind and number, and the image keeps
    // what it held there: neither the spoiled dump nor a guess.
    const auto part = [&](const Bytes& b) { return Bytes(b.begin() + long(place.at), b.begin() + long(place.at + place.size)); };
    const bool had = part(image) == part(memory);
    // (A knob or a program chosen changes the edit buffer itself.)
    // So does a connection the synthesizer never answers, which leaves the
    // image as the editor keeps it without one.
    const bool actedThere = (row.asked == Asked::kEditBuffer && (row.meanwhile == Meanwhile::kKnob ||
                                                                 row.meanwhile == Meanwhile::kProgramChosen)) ||
                            row.meanwhile == Meanwhile::kNewConnection;
    if (!had) {
      if (!actedThere) {
        EXPECT_EQ(part(image), part(before));
      }
      EXPECT_NE(told.find(place.name), std::string::npos) << "not told: " << told;
    }
    if (row.synth == Synth::kSilent) {
      EXPECT_FALSE(had);
    }
  }
}

// A copy of a sound that the synthesizer sends, and that cannot be taken as
// it came (through the fence a request that timed out raised, or whole in a
// late cycle of the MIDI system), is judged against what the model holds
// now, however it came to hold it: since it last took that sound alone, a
// knob turned, the editor wrote it, a bank or a Receive All brought other
// bytes. Meanwhile the synthesizer went back to what it sent (the person
// chose the stored sound on its panel): other bytes than the model's, and
// the model ends as the synthesizer holds it; the same bytes, nothing is
// asked and nothing told.
enum class Since { kNothing, kKnob, kWrite, kBank, kReceiveAll };
enum class Through { kFence, kLateCycle };

struct CopyRow {
  Since since;
  Through through;
};

void PrintTo(const CopyRow& r, std::ostream* os) {
  static const char* const kSince[] = {"nothing since it was taken", "a knob turned", "the editor wrote it",
                                       "a bank taken", "a Receive All"};
  *os << kSince[int(r.since)] << ", " << (r.through == Through::kFence ? "through a fence" : "whole in a late cycle");
}

class ACopy : public ::testing::TestWithParam<CopyRow>, public ModelTest {
 protected:
  CRemoteMIDIImpl* Link() { return dynamic_cast<CRemoteMIDIImpl*>(model->GetRemoteMidi()); }
};

TEST_P(ACopy, IsJudgedAgainstWhatTheModelHoldsNow) {
  const CopyRow& row = GetParam();
  SimSynthDevice& dev = Ready();
  ProgramMode();
  // Program C006, or the program edit buffer for a knob.
  const bool editBuffer = row.since == Since::kKnob;
  const int bank = 2, number = 5;
  const size_t at = editBuffer ? SimSynth::kProgEditOffset : SimSynth::ProgOffset(bank, number);
  const size_t imageAt = editBuffer ? L::kProgEditBuffer : L::kProgBanks + bank * L::kProgBankSize + number * L::kProgSize;
  const auto synthHolds = [&] { return Region(dev.Memory().data(), at, L::kProgSize); };
  const auto modelHolds = [&] { return Region(Image(), imageAt, L::kProgSize); };
  const auto setSynth = [&](const Bytes& b) {
    dev.With([&](SimSynth& s) { std::copy(b.begin(), b.end(), s.Memory().begin() + long(at)); });
  };
  // The model takes the sound alone (the edit buffer: as program mode
  // brought it).
  if (!editBuffer) {
    ASSERT_EQ(Link()->SendProgDumpReq(bank, number), 0);
  }
  const Bytes sent = synthHolds();
  ASSERT_EQ(modelHolds(), sent);
  Bytes other = sent;
  other[100] ^= 0x11;
  switch (row.since) {
    case Since::kNothing: break;
    case Since::kKnob: {
      const int volume = model->GetEditBuffer(3)->GetParamI(kOsc1Volume);
      model->GetEditBuffer(3)->PutParamI(kOsc1Volume, volume == 77 ? 76 : 77);
      env.loop().RunFor(200);
      break;
    }
    case Since::kWrite: {
      Image()[L::kProgEditBuffer + 100] ^= 0x11;
      unsigned long status = 1;
      ASSERT_TRUE(model->ExecCommand(kCmdSendSelection, 2, bank, number, 7, &status));
      ASSERT_EQ(status, 0u);
      break;
    }
    case Since::kBank:
      setSynth(other);
      ASSERT_EQ(Link()->SendProgDumpReq(bank, -1), 0);
      break;
    case Since::kReceiveAll: {
      setSynth(other);
      int step = 0;
      ASSERT_GE(model->HandleReceiveAll("Receiving...", &step, false), 0);
      break;
    }
  }
  env.loop().RunFor(200);
  ASSERT_EQ(modelHolds(), synthHolds()) << "the model and the synthesizer differ before the copy comes";
  ASSERT_EQ(modelHolds() != sent, row.since != Since::kNothing);
  // The person goes back to the stored sound on the panel and sends it.
  setSynth(sent);
  Bytes dump;
  dev.With([&](SimSynth& s) { dump = s.PanelDump(S::kKindProg, bank, number, editBuffer); });

  ::testing::internal::CaptureStderr();
  if (row.through == Through::kFence) {
    // A request for that sound times out: what the synthesizer sends of it
    // until a marker's reply may be that request's answer.
    dev.PullCable();
    const int r = editBuffer ? Link()->SendCurProgDumpReq(true) : Link()->SendProgDumpReq(bank, number);
    ASSERT_LT(r, 0);
    dev.PlugCableIn();
    dev.Emit(dump);
  } else {
    std::vector<Bytes> packets;
    for (size_t from = 0; from < dump.size(); from += 256)
      packets.emplace_back(dump.begin() + long(from), dump.begin() + long(std::min(from + 256, dump.size())));
    dev.Device().EmitList(packets, true);
  }
  size_t requests = 0;
  const auto requestsOfIt = [&](SimSynth& s) {
    return s.DumpRequestsOf(S::kKindProg, editBuffer ? 0 : bank, editBuffer ? 0 : number, editBuffer);
  };
  dev.With([&](SimSynth& s) { requests = requestsOfIt(s); });
  env.loop().RunFor(5'000);
  size_t requestsAfter = 0;
  dev.With([&](SimSynth& s) { requestsAfter = requestsOfIt(s); });
  model->Disconnect();
  const std::string told = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(modelHolds(), sent) << "the model does not hold what the synthesizer holds";
  EXPECT_EQ(requestsAfter - requests, row.since == Since::kNothing ? 0u : 1u) << "asked for again";
  EXPECT_EQ(told.find("was not taken"), std::string::npos) << told;
}

std::vector<CopyRow> EveryCopyRow() {
  std::vector<CopyRow> rows;
  for (const Since s : {Since::kNothing, Since::kKnob, Since::kWrite, Since::kBank, Since::kReceiveAll})
    for (const Through t : {Through::kFence, Through::kLateCycle}) rows.push_back({s, t});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, ACopy, ::testing::ValuesIn(EveryCopyRow()));

std::vector<Row> EveryRow() {
  std::vector<Row> rows;
  for (const Asked a : {Asked::kProgram, Asked::kBank, Asked::kEditBuffer, Asked::kGlobal})
    for (const Meanwhile m : {Meanwhile::kNothing, Meanwhile::kKnob, Meanwhile::kProgramChosen, Meanwhile::kModeChange,
                              Meanwhile::kQuit, Meanwhile::kNewConnection})
      for (const Synth s : {Synth::kQuick, Synth::kThinks, Synth::kSilent}) rows.push_back({a, m, s});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, AskedAgain, ::testing::ValuesIn(EveryRow()));

}  // namespace
}  // namespace vesk::test
