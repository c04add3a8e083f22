// Data files and host chunks through the model: every kind saved and loaded
// back, loads that go to the connected instrument, and the recall of host
// data at the next connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "model/CDirtyFlagSet.h"
#include "os/Alert.h"
#include "remote/FTYPE.h"
#include "remote/RemoteSynthCommand.h"
#include "tests/remote/ModelTestSupport.h"

namespace vesk::test {
namespace {

using namespace Oskend;
using L = Oskend::RemoteSynthLayout;
using Bytes = std::vector<uint8_t>;

class RemoteSynthFilesTest : public ::testing::Test, public ModelTest {
 protected:
  // Gives the model's image a pattern (current program B 5, combination 3).
  void PatternImage(uint32_t seed) {
    SimSynth s(TestSynthSettings());
    Pattern(s, seed);
    uint8_t* img = model->GetRawChunk().data();
    std::memcpy(img, s.Memory().data(), SimSynth::kCombiEditOffset + L::kCombiSize);
    model->GetRawChunk().GetCurProg().Set(1, 5);
    model->GetRawChunk().GetCurCombi().Set(0, 3);
  }
  // Gives another model's image the instrument's pattern of seed 77.
  static void PatternOther(CRemoteSynthImpl& other) {
    SimSynth s(TestSynthSettings());
    Pattern(s, 77);
    std::memcpy(other.GetRawChunk().data(), s.Memory().data(), SimSynth::kCombiEditOffset + L::kCombiSize);
  }
  // The path of a file of all data that holds another model's pattern
  // (that of seed 77, left in `other`).
  std::string OthersAllDataFile(CRemoteSynthImpl& other) {
    PatternOther(other);
    const std::string path = config.File("all.VSKall");
    EXPECT_TRUE(other.SaveFile(path.c_str(), FTYPE::All, 0));
    return path;
  }
};

TEST_F(RemoteSynthFilesTest, EveryKindSavedLoadsBackIntoAFreshModel) {
  // A file of everything holds the global block, the stored sounds and the
  // combination edit buffer; a bank chunk the same but the global block
  // (off in the default settings); a bank file the current program's bank.
  struct Case {
    FTYPE type;
    uint32_t selector;
    size_t offset, size;   // the part of the image that must arrive
    size_t from = offset;  // where it was in the saved image
  } cases[] = {
      {FTYPE::All, 0, 0, L::kProgEditBuffer},
      {FTYPE::Bank, 0, L::kProgBanks, (L::kProgEditBuffer - L::kProgBanks)},
      {FTYPE::VSTBank, 0, L::kProgBanks, (L::kProgEditBuffer - L::kProgBanks)},
      {FTYPE::AllProgs, 0, L::kProgBanks, L::kProgBanksSize},
      {FTYPE::AllCombis, 0, L::kCombis, L::kCombisSize},
      {FTYPE::ProgBank, 2, L::kProgBanks + 2 * L::kProgBankSize, L::kProgBankSize, L::kProgBanks + L::kProgBankSize},
      {FTYPE::Prog, 0, L::kProgEditBuffer, L::kProgSize},
      {FTYPE::VSTProg, 0, L::kProgEditBuffer, L::kProgSize},
      {FTYPE::Combi, 0, L::kCombiEditBuffer, L::kCombiSize},
      {FTYPE::VSTCombi, 0, L::kCombiEditBuffer, L::kCombiSize},
  };
  PatternImage(3);
  const Bytes saved = Region(Image(), 0, CHUNK_REMOTESYNTH::kSize);
  for (const Case& c : cases) {
    const std::string path = config.File("data" + std::to_string(int(c.type)));
    ASSERT_TRUE(model->SaveFile(path.c_str(), c.type, c.selector)) << int(c.type);
    CRemoteSynthImpl fresh(nullptr);
    fresh.GetRawChunk().GetCurProg().Set(1, 5);
    fresh.GetRawChunk().GetCurCombi().Set(0, 3);
    ASSERT_TRUE(fresh.LoadFile(path.c_str(), c.selector)) << int(c.type);
    const uint8_t* img = fresh.GetRawChunk().data();
    EXPECT_EQ(Region(img, c.offset, c.size), Region(saved.data(), c.from, c.size)) << int(c.type);
    if (c.type == FTYPE::Prog || c.type == FTYPE::VSTProg) {  // also into its stored place
      EXPECT_EQ(Region(img, L::kProgBanks + L::kProgBankSize + 5 * L::kProgSize, L::kProgSize), Region(saved.data(), L::kProgEditBuffer, L::kProgSize));
    }
    if (c.type == FTYPE::Combi || c.type == FTYPE::VSTCombi) {
      EXPECT_EQ(Region(img, L::kCombis + 3 * L::kCombiSize, L::kCombiSize), Region(saved.data(), L::kCombiEditBuffer, L::kCombiSize));
    }
    env.loop().RunPending();
  }
  EXPECT_FALSE(model->LoadFile(config.File("missing").c_str(), 0));
}

// What the panel's big knobs drive (the performance's knob function and
// timbre group, the program's knob function) is the editor's own state,
// outside the image: it travels in the kinds that carry the current
// performance's record (a host's session chunk is a bank), and a kind
// without that record leaves it as it was.
TEST_F(RemoteSynthFilesTest, WhatTheBigKnobsDriveTravelsWithTheCurrentPerformancesRecord) {
  struct Case {
    FTYPE type;
    bool carried;  // whole images only: a single sound's file leaves the panel
  } cases[] = {
      {FTYPE::All, true},        {FTYPE::Bank, true},       {FTYPE::VSTBank, true},  {FTYPE::AllProgs, false},
      {FTYPE::AllCombis, false}, {FTYPE::ProgBank, false},  {FTYPE::Prog, false},    {FTYPE::VSTProg, false},
      {FTYPE::Combi, false},     {FTYPE::VSTCombi, false},
  };
  struct State {
    int knobs, group, programKnobs;
    bool operator==(const State&) const = default;
  };
  auto put = [](CRemoteSynthImpl& m, State s) {
    m.GetEditBuffer(eMode_Combi)->PutParamIEx(0x10B, s.knobs, 0, eChgSource_Editor);
    m.GetEditBuffer(eMode_Combi)->PutParamIEx(0x10C, s.group, 0, eChgSource_Editor);
    m.GetEditBuffer(eMode_ProgEdit)->PutParamIEx(0x10F, s.programKnobs, 0, eChgSource_Editor);
  };
  auto get = [](CRemoteSynthImpl& m) {
    return State{m.GetEditBuffer(eMode_Combi)->GetParamI(0x10B), m.GetEditBuffer(eMode_Combi)->GetParamI(0x10C),
                 m.GetEditBuffer(eMode_ProgEdit)->GetParamI(0x10F)};
  };
  PatternImage(5);
  const State saved{1, 1, 4}, other{3, 0, 2};
  put(*model, saved);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    const std::string path = config.File("state" + std::to_string(int(c.type)));
    ASSERT_TRUE(model->SaveFile(path.c_str(), c.type, 2));
    CRemoteSynthImpl fresh(nullptr);
    fresh.GetRawChunk().GetCurProg().Set(1, 5);
    fresh.GetRawChunk().GetCurCombi().Set(0, 3);
    put(fresh, other);
    ASSERT_TRUE(fresh.LoadFile(path.c_str(), 2));
    const State want = c.carried ? saved : other;
    const State got = get(fresh);
    EXPECT_EQ(got.knobs, want.knobs);
    EXPECT_EQ(got.group, want.group);
    EXPECT_EQ(got.programKnobs, want.programKnobs);
    env.loop().RunPending();
  }
  // Saving does not change what the model holds.
  EXPECT_EQ(get(*model), saved);
}

TEST_F(RemoteSynthFilesTest, ShortAndDamagedStreamsLeaveTheImage) {
  PatternImage(4);
  const Bytes before = Region(Image(), 0, CHUNK_REMOTESYNTH::kSize);
  std::istringstream tiny(std::string("abcd"));
  EXPECT_TRUE(model->LoadStreamFromHost(tiny, false, false));
  std::istringstream junk(std::string(4000, 'x'));
  CDirtyFlagSet dirty;
  EXPECT_FALSE(model->LoadStream(junk, 0, false, false, dirty));
  EXPECT_EQ(Region(Image(), 0, CHUNK_REMOTESYNTH::kSize), before);
}

TEST_F(RemoteSynthFilesTest, AHostChunkRestoredBeforeConnectingIsRecalledWhenItDiffers) {
  PatternImage(5);
  std::stringstream chunk;
  ASSERT_TRUE(model->SaveStream(chunk, FTYPE::VSTBank, 0));
  const std::string bytes = chunk.str();
  const Bytes image = Region(Image(), 0, L::kCurProg);

  // The same data again: nothing to recall.
  std::istringstream same(bytes);
  EXPECT_TRUE(model->LoadStreamFromHost(same, false, true));
  EXPECT_FALSE(model->GetRecallPending());

  // Into a fresh model, whose data differs: the recall waits for the
  // connection and then goes to the instrument.
  model = std::make_unique<CRemoteSynthImpl>(nullptr);
  std::istringstream in(bytes);
  EXPECT_TRUE(model->LoadStreamFromHost(in, false, true));
  EXPECT_TRUE(model->GetRecallPending());
  EXPECT_EQ(Region(Image(), L::kProgBanks, L::kProgBanksSize), Region(image.data(), L::kProgBanks, L::kProgBanksSize));
  SimSynthDevice& dev = Connected(TestSynthSettings(), true);
  ASSERT_TRUE(model->GetConnected());
  EXPECT_FALSE(model->GetRecallPending());
  const Bytes memory = dev.Memory();
  EXPECT_EQ(Region(memory.data(), L::kProgBanks, L::kProgBanksSize), Region(image.data(), L::kProgBanks, L::kProgBanksSize));
  EXPECT_EQ(Region(memory.data(), L::kCombis, L::kCombisSize), Region(image.data(), L::kCombis, L::kCombisSize));
}

TEST_F(RemoteSynthFilesTest, AHostChunkWhoseRecallFailsStaysInTheImageAndIsRecalledNextTime) {
  PatternImage(8);
  std::stringstream chunk;
  ASSERT_TRUE(model->SaveStream(chunk, FTYPE::VSTBank, 0));
  const Bytes image = Region(Image(), 0, L::kCurProg);
  model = std::make_unique<CRemoteSynthImpl>(nullptr);
  std::istringstream in(chunk.str());
  ASSERT_TRUE(model->LoadStreamFromHost(in, false, false));
  ASSERT_TRUE(model->GetRecallPending());

  // A write-protected instrument refuses the recall: reported, still pending,
  // and the host's sounds are still the image's.
  SimSynthSettings s = TestSynthSettings();
  s.statusByte = 2;  // write-protected
  SimSynthDevice& dev = Connected(s, true);
  ASSERT_TRUE(model->GetConnected());
  EXPECT_TRUE(model->GetRecallPending());
  ASSERT_EQ(os::HeadlessAlert::Transcript().size(), 1u);
  EXPECT_EQ(os::HeadlessAlert::Transcript()[0].request.explanation,
            "Transmitting... Error!\nWrite Protected.");
  EXPECT_EQ(Region(Image(), L::kProgBanks, (L::kProgEditBuffer - L::kProgBanks)), Region(image.data(), L::kProgBanks, (L::kProgEditBuffer - L::kProgBanks)));
  EXPECT_NE(Region(dev.Memory().data(), L::kProgBanks, L::kProgBanksSize), Region(image.data(), L::kProgBanks, L::kProgBanksSize));

  // The next connection tries again and succeeds.
  model->Disconnect();
  dev.With([](SimSynth& synth) { synth.Settings().statusByte = 0; });
  EXPECT_TRUE(model->Connect(false, true));
  EXPECT_FALSE(model->GetRecallPending());
  const Bytes memory = dev.Memory();
  EXPECT_EQ(Region(memory.data(), L::kProgBanks, L::kProgBanksSize), Region(image.data(), L::kProgBanks, L::kProgBanksSize));
  EXPECT_EQ(Region(memory.data(), L::kCombis, L::kCombisSize), Region(image.data(), L::kCombis, L::kCombisSize));
  // No recall now: a connection with recall receives from the instrument.
  model->Disconnect();
  dev.With([](SimSynth& synth) { synth.Memory()[L::kProgBanks + 10] ^= 0xFF; });
  EXPECT_TRUE(model->Connect(false, true));
  EXPECT_EQ(Image()[L::kProgBanks + 10], dev.Memory()[L::kProgBanks + 10]);
}

// A host chunk the connected instrument does not take (write-protected
// here; one switched off and not yet noticed fails the same way) lands in
// the image all the same and is recalled at the next connection: the host
// that got it from the plug-in can always restore it. A data file loaded
// then is refused and changes nothing.
TEST_F(RemoteSynthFilesTest, AHostChunkTheInstrumentDoesNotTakeLandsAndIsRecalledAtTheNextConnection) {
  PatternImage(9);
  std::stringstream saved;
  ASSERT_TRUE(model->SaveStream(saved, FTYPE::Bank, 0));
  const Bytes banks = Region(Image(), L::kProgBanks, L::kProgBanksSize);
  model = std::make_unique<CRemoteSynthImpl>(nullptr);
  SimSynthSettings s = TestSynthSettings();
  s.statusByte = 2;  // write-protected
  SimSynthDevice& dev = Connected(s, true);
  ASSERT_TRUE(model->GetConnected());
  ASSERT_FALSE(model->GetRecallPending());
  const Bytes before = Region(Image(), 0, CHUNK_REMOTESYNTH::kSize);

  std::istringstream file(saved.str());
  CDirtyFlagSet dirty;
  EXPECT_FALSE(model->LoadStream(file, 0, false, false, dirty));
  EXPECT_EQ(Region(Image(), 0, CHUNK_REMOTESYNTH::kSize), before);

  std::istringstream chunk(saved.str());
  EXPECT_TRUE(model->LoadStreamFromHost(chunk, false, false));
  EXPECT_EQ(Region(Image(), L::kProgBanks, L::kProgBanksSize), banks);
  EXPECT_TRUE(model->GetRecallPending());
  EXPECT_NE(Region(dev.Memory().data(), L::kProgBanks, L::kProgBanksSize), banks);

  model->Disconnect();
  dev.With([](SimSynth& synth) { synth.Settings().statusByte = 0; });
  EXPECT_TRUE(model->Connect(false, true));
  EXPECT_FALSE(model->GetRecallPending());
  EXPECT_EQ(Region(dev.Memory().data(), L::kProgBanks, L::kProgBanksSize), banks);
}

// A program or performance a host restores that the connected instrument
// does not take (refusing it, or switched off and not yet noticed) lands in
// the image as a bank does, but recalls nothing, which would send all of
// the editor's memory over the instrument's: once the instrument is found
// gone and comes back, it is one of the edits the reconnection asks about,
// and the answer decides. The instrument's other sounds stay its own.
struct PresetNotTaken {
  bool refused;  // else switched off, not yet noticed
  int answer;    // 1 OK: keep the edits, 2 Cancel: the instrument's memory
};

class APresetNotTaken : public RemoteSynthFilesTest, public ::testing::WithParamInterface<PresetNotTaken> {};

TEST_P(APresetNotTaken, IsAnEditTheReconnectionAsksAbout) {
  const PresetNotTaken c = GetParam();
  // The performance the host holds: another editor's.
  CRemoteSynthImpl other(nullptr);
  PatternOther(other);
  std::stringstream preset;
  ASSERT_TRUE(other.SaveStream(preset, FTYPE::Combi, 0));
  const Bytes performance = Region(other.GetRawChunk().data(), L::kCombiEditBuffer, L::kCombiSize);

  SimSynthDevice& first = Ready();
  ASSERT_EQ(model->GetSoundMode(), 0);
  ASSERT_NE(Region(Image(), L::kCombiEditBuffer, L::kCombiSize), performance);
  if (c.refused)
    first.With([](SimSynth& synth) { synth.Settings().statusByte = 2; });  // write-protected
  else
    first.Unplug();
  std::istringstream in(preset.str());
  EXPECT_TRUE(model->LoadStreamFromHost(in, true, false));
  EXPECT_EQ(Region(Image(), L::kCombiEditBuffer, L::kCombiSize), performance) << "the performance did not land";
  EXPECT_FALSE(model->GetRecallPending()) << "the performance recalls everything";
  if (c.refused) first.Unplug();
  env.loop().RunFor(2100);
  ASSERT_FALSE(model->GetConnected());

  SimSynthDevice& back = AddSynth(TestSynthSettings());
  back.With([](SimSynth& synth) { Pattern(synth, 21); });
  const Bytes held = back.Memory();
  os::HeadlessAlert::Script(c.answer);
  env.loop().RunFor(2100);
  ASSERT_TRUE(model->GetConnected());
  env.loop().RunFor(1000);

  const auto asked = os::HeadlessAlert::Transcript();
  EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const os::HeadlessAlert::Shown& q) {
    return q.request.explanation.find("changed while the Vesk was away") != std::string::npos;
  })) << "the reconnection did not ask about the performance";
  const Bytes now = back.Memory();
  const size_t at = L::kCombis + model->GetRawChunk().GetCurCombi().GetNumber() * L::kCombiSize;
  const Bytes playing = Region(now.data(), L::kCombiEditBuffer, L::kCombiSize);
  EXPECT_EQ(Region(Image(), L::kCombiEditBuffer, L::kCombiSize), playing)
      << "the editor shows another performance than the instrument plays";
  if (c.answer == 1) {
    EXPECT_EQ(playing, performance) << "kept, the performance does not reach the instrument";
    EXPECT_EQ(Region(now.data(), at, L::kCombiSize), performance);
  } else {
    // Its own performance at the place the editor shows.
    EXPECT_EQ(playing, Region(held.data(), at, L::kCombiSize)) << "given up, the performance still reached the instrument";
    EXPECT_EQ(Region(now.data(), at, L::kCombiSize), Region(held.data(), at, L::kCombiSize));
  }
  EXPECT_EQ(Region(now.data(), L::kProgBanks, L::kProgBanksSize), Region(held.data(), L::kProgBanks, L::kProgBanksSize))
      << "the instrument's programs were overwritten";
  EXPECT_EQ(Region(now.data(), L::kCombis, at - L::kCombis), Region(held.data(), L::kCombis, at - L::kCombis))
      << "the instrument's other performances were overwritten";
}

INSTANTIATE_TEST_SUITE_P(HowAndAnswer, APresetNotTaken,
                         ::testing::Values(PresetNotTaken{true, 1}, PresetNotTaken{true, 2},
                                           PresetNotTaken{false, 1}, PresetNotTaken{false, 2}),
                         [](const ::testing::TestParamInfo<PresetNotTaken>& info) {
                           return std::string(info.param.refused ? "Refused" : "GoneUnnoticed") +
                                  (info.param.answer == 1 ? "Kept" : "GivenUp");
                         });

// A bank chunk carries the program banks but not the program edit buffer.
// Saved once connected and restored into a fresh editor (a session opened
// again), whose edit buffer holds its initial program, the recall leaves
// the instrument playing the chunk's program at the current place, as the
// instrument held it, not the initial one.
TEST_F(RemoteSynthFilesTest, ABankChunkRecalledSendsTheCurrentProgramItHolds) {
  SimSynthDevice& first = Ready();
  std::stringstream session;
  ASSERT_TRUE(model->SaveStream(session, FTYPE::Bank, 0));
  first.Unplug();

  model = std::make_unique<CRemoteSynthImpl>(nullptr);
  const Bytes initial = Region(Image(), L::kProgEditBuffer, L::kProgSize);
  std::istringstream in(session.str());
  ASSERT_TRUE(model->LoadStreamFromHost(in, false, false));
  ASSERT_TRUE(model->GetRecallPending());
  const auto cur = model->GetRawChunk().GetCurProg();
  const size_t at = L::kProgBanks + cur.GetBank() * L::kProgBankSize + cur.GetNumber() * L::kProgSize;
  const Bytes stored = Region(Image(), at, L::kProgSize);
  ASSERT_NE(stored, initial);
  EXPECT_EQ(Region(Image(), L::kProgEditBuffer, L::kProgSize), stored);

  SimSynthDevice& again = AddSynth(TestSynthSettings());
  again.With([](SimSynth& synth) { Pattern(synth, 11); });
  ASSERT_TRUE(model->Connect(false, true));
  EXPECT_FALSE(model->GetRecallPending());
  const Bytes memory = again.Memory();
  EXPECT_EQ(Region(memory.data(), L::kProgEditBuffer, L::kProgSize), stored)
      << "the instrument does not play the chunk's current program";
  EXPECT_EQ(Region(memory.data(), at, L::kProgSize), stored);
}

TEST_F(RemoteSynthFilesTest, LoadingAProgramWhileConnectedSendsIt) {
  SimSynthDevice& dev = Connected(TestSynthSettings(), true);
  ASSERT_TRUE(model->GetConnected());
  CRemoteSynthImpl other(nullptr);
  PatternOther(other);
  std::stringstream file;
  ASSERT_TRUE(other.SaveStream(file, FTYPE::Prog, 0));
  const Bytes prog = Region(other.GetRawChunk().data(), L::kProgEditBuffer, L::kProgSize);

  const int bank = model->GetRawChunk().GetCurProg().GetBank();
  const int number = model->GetRawChunk().GetCurProg().GetNumber();
  CDirtyFlagSet dirty;
  EXPECT_TRUE(model->LoadStream(file, 0, false, false, dirty));
  const Bytes memory = dev.Memory();
  EXPECT_EQ(Region(memory.data(), SimSynth::ProgOffset(bank, number), L::kProgSize), prog);
  EXPECT_EQ(Region(memory.data(), SimSynth::kProgEditOffset, L::kProgSize), prog);
  EXPECT_EQ(Region(model->GetRawChunk().data(), L::kProgEditBuffer, L::kProgSize), prog);
}

// A late cycle of the MIDI system spoils bank C each time it goes: it goes
// again, up to eight times in all. Spoiled seven times, the eighth run
// arrives and the load succeeds; spoiled eight times, loading all data fails
// within seconds, the reason is the late MIDI system, and bank C is as it
// was (the synthesizer refused each spoiled dump).
struct SpoiledRuns {
  int spoiled;
  bool loads;
};

class LateLoads : public RemoteSynthFilesTest, public ::testing::WithParamInterface<SpoiledRuns> {};

TEST_P(LateLoads, ABankSpoiledOnItsWayGoesAgainUpToEightTimes) {
  const SpoiledRuns c = GetParam();
  SimSynthDevice& dev = Connected(TestSynthSettings(), true);
  ASSERT_TRUE(model->GetConnected());
  CRemoteSynthImpl other(nullptr);
  const std::string path = OthersAllDataFile(other);
  ASSERT_FALSE(HasFailure());
  const Bytes before = dev.Memory();

  // In bank C (past the global block and banks A and B), and in each run
  // of it sent again: a spoiled run stops a few blocks past its late cycle,
  // and the identity request before the next is a few bytes, so each mark
  // falls some 100 KB into the next run.
  constexpr size_t kBankOnWire = 215346, kIntoC = 2 * kBankOnWire + 100'000, kRunToRun = 110'000;
  for (int run = 0; run < c.spoiled; ++run) dev.RunLateAfterReceiving(kIntoC + run * kRunToRun);
  const uint64_t start = NowMs();
  EXPECT_EQ(model->LoadFile(path.c_str(), 0), c.loads);
  EXPECT_EQ(model->GetLoadSendFailure(), c.loads ? 0 : kRemoteLate);
  EXPECT_LT(NowMs() - start, 10000u);
  size_t refused = 0;
  for (const SimSynthEvent& e : dev.Log()) refused += e.kind == SimSynthEvent::kDumpRefused;
  EXPECT_EQ(refused, static_cast<size_t>(c.spoiled));
  const size_t bankC = SimSynth::ProgOffset(2, 0);
  const Bytes expected = c.loads ? Region(other.GetRawChunk().data(), L::kProgBanks + 2 * L::kProgBankSize, L::kProgBankSize)
                                 : Region(before.data(), bankC, L::kProgBankSize);
  EXPECT_EQ(Region(dev.Memory().data(), bankC, L::kProgBankSize), expected);

  // A load that fails otherwise names no send failure.
  EXPECT_FALSE(model->LoadFile(config.File("missing").c_str(), 0));
  EXPECT_EQ(model->GetLoadSendFailure(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, LateLoads,
                         ::testing::Values(SpoiledRuns{7, true}, SpoiledRuns{8, false}),
                         [](const ::testing::TestParamInfo<SpoiledRuns>& i) {
                           return i.param.loads ? "SevenSpoiledRunsThenItArrives" : "EightSpoiledRunsFailInWords";
                         });

// However many of its dumps the MIDI system spoils one after another, a
// load ends within the user's sight. The wire carries 200 KB a second, as
// JACK does, so a bank's run takes a second: banks A and B go right only at
// their fifth run each, bank C never. Each bank alone stays within its own
// bound; the load fails for the late MIDI system all the same within 15 s
// of its start, and no bank in the synthesizer is anything but what it held
// or what the file holds.
TEST_F(RemoteSynthFilesTest, ALoadWhoseBanksAreSpoiledOneAfterAnotherFailsWithin15Seconds) {
  SimSynthSettings settings = TestSynthSettings();
  settings.slowWire = true;
  settings.bytesPerSecond = 200'000;
  SimSynthDevice& dev = Connected(settings, true);
  ASSERT_TRUE(model->GetConnected());
  CRemoteSynthImpl other(nullptr);
  const std::string path = OthersAllDataFile(other);
  ASSERT_FALSE(HasFailure());
  const Bytes before = dev.Memory();

  // A mark in the spoiled runs of banks A, B and C (five runs to a bank),
  // as in the table above.
  constexpr size_t kBankOnWire = 215346, kInto = 100'000;
  for (size_t bank = 0; bank < 3; ++bank)
    for (size_t run = 0; run < (bank < 2 ? 4u : 8u); ++run) dev.RunLateAfterReceiving(kInto + (bank * 5 + run) * kBankOnWire);
  const uint64_t start = NowMs();
  EXPECT_FALSE(model->LoadFile(path.c_str(), 0));
  EXPECT_EQ(model->GetLoadSendFailure(), kRemoteLate);
  EXPECT_LE(NowMs() - start, 15000u) << "the failure came too late";
  const Bytes now = dev.Memory();
  for (int bank = 0; bank < 4; ++bank) {
    const size_t at = SimSynth::ProgOffset(bank, 0);
    const Bytes held = Region(now.data(), at, L::kProgBankSize);
    EXPECT_TRUE(held == Region(before.data(), at, L::kProgBankSize) ||
                held == Region(other.GetRawChunk().data(), L::kProgBanks + bank * L::kProgBankSize, L::kProgBankSize))
        << "bank " << bank << " is neither what the synthesizer held nor the file's";
  }
}

TEST_F(RemoteSynthFilesTest, EmptyAndTooShortFilesFailToLoadAndChangeNothing) {
  PatternImage(8);
  model->GetRawChunk().SetMode(2);
  model->GetRawChunk().GetProgEditBuffer().data()[100] ^= 0x33;  // an unsaved edit
  const Bytes before = Region(Image(), 0, CHUNK_REMOTESYNTH::kSize);
  const int mode = model->GetMode();
  for (const std::string& content : {std::string(), std::string("VESK")}) {
    const std::string path = config.File("short" + std::to_string(content.size()));
    {
      std::ofstream out(path, std::ios::binary);
      out << content;
    }
    EXPECT_FALSE(model->LoadFile(path.c_str(), 0)) << content.size();
    EXPECT_FALSE(model->AutoLoadData(path.c_str())) << content.size();
    env.loop().RunPending();
    EXPECT_EQ(Region(Image(), 0, CHUNK_REMOTESYNTH::kSize), before) << content.size();
    EXPECT_EQ(model->GetMode(), mode);
    EXPECT_EQ(model->GetRawChunk().GetCurProg().GetBank(), 1);
    EXPECT_EQ(model->GetRawChunk().GetCurProg().GetNumber(), 5);
  }
}

TEST_F(RemoteSynthFilesTest, AutoLoadStartsAtTheFirstProgram) {
  PatternImage(6);
  const std::string path = config.File("auto");
  ASSERT_TRUE(model->SaveFile(path.c_str(), FTYPE::All, 0));
  CRemoteSynthImpl fresh(nullptr);
  EXPECT_TRUE(fresh.AutoLoadData(path.c_str()));
  EXPECT_EQ(fresh.GetRawChunk().GetCurProg().GetBank(), 0);
  EXPECT_EQ(fresh.GetRawChunk().GetCurProg().GetNumber(), 0);
  EXPECT_EQ(fresh.GetMode(), eMode_Combi);
  EXPECT_EQ(Region(fresh.GetRawChunk().data(), L::kProgEditBuffer, L::kProgSize),
            Region(fresh.GetRawChunk().data(), L::kProgBanks, L::kProgSize));
  env.loop().RunPending();
}

// The file chosen for the automatic load reaches the next start through
// "Save as Default", and not before.
TEST_F(RemoteSynthFilesTest, TheFileChosenForTheNextStartIsLoadedThereOnceSavedAsDefault) {
  constexpr int kAllSw = static_cast<int>(0x80008100u), kAutoLoad = static_cast<int>(0x8000aa00u);
  constexpr int kFileName = static_cast<int>(0x8000ab00u);
  PatternImage(6);
  const std::string path = config.File("start");
  ASSERT_TRUE(model->SaveFile(path.c_str(), FTYPE::All, 0));
  ISection* setup = model->GetSetup();
  setup->PutParamI(kAllSw, 0);
  setup->PutParamI(kAutoLoad, 1);
  ASSERT_TRUE(model->SelectFileName(path.c_str(), 0));
  EXPECT_EQ(std::string(setup->GetParamS(kFileName).c_str()), path);
  {
    CRemoteSynthImpl unsaved(nullptr);
    EXPECT_NE(std::string(unsaved.GetSetup()->GetParamS(kFileName).c_str()), path);
    EXPECT_EQ(unsaved.GetSetup()->GetParamI(kAutoLoad), 0);
    EXPECT_NE(Region(unsaved.GetRawChunk().data(), L::kProgBanks, L::kProgBanksSize),
              Region(Image(), L::kProgBanks, L::kProgBanksSize));
  }
  env.loop().RunPending();
  ASSERT_TRUE(model->ExecCommand(kCmdSaveSettings, 0, 0, 0, 0, nullptr));
  CRemoteSynthImpl next(nullptr);
  EXPECT_EQ(std::string(next.GetSetup()->GetParamS(kFileName).c_str()), path);
  EXPECT_EQ(Region(next.GetRawChunk().data(), L::kProgBanks, L::kProgBanksSize),
            Region(Image(), L::kProgBanks, L::kProgBanksSize));
  env.loop().RunPending();
}

}  // namespace
}  // namespace vesk::test
