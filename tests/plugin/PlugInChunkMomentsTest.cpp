// A host saves and restores the plug-in's state at any moment: while the
// connection looks for the synthesizer, while it exchanges the image with
// it, once connected, with the synthesizer gone or away, and while it
// reconnects. Whatever effGetChunk gives, effSetChunk takes back and the
// state it held comes back (in the synthesizer too; before the image first
// held the synthesizer's memory that state is whatever the synthesizer
// holds); a chunk effSetChunk refuses changes nothing: not the image, not
// the recall, not a setting of the host's that waits, and not what
// effGetChunk gives next.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/ChunkRemoteSynth.h"
#include "model/ISection.h"
#include "model/eMode.h"
#include "os/Alert.h"
#include "remote/RemoteSynthCommand.h"
#include "tests/plugin/InProcessFixture.h"
#include "tests/plugin/PerformanceEdit.h"
#include "tests/support/simsynth/SimSynthDevice.h"

namespace vesk::test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ProgBanks(const uint8_t* memory) {
  const uint8_t* from = memory + Oskend::RemoteSynthLayout::kProgBanks;
  return Bytes(from, from + Oskend::RemoteSynthLayout::kProgBanksSize);
}

class ChunkMoments : public InProcess {
 protected:
  // How far the life of the instance has gone before the moment is
  // looked for.
  enum class Before { kNothing, kConnected, kGoneUnnoticed, kAway, kBack };
  // What brings the next exchange of the image after the moment.
  enum class Then { kNothing, kTransmitAll, kBack };
  struct Kind {
    int32_t preset;
    std::string got;
  };

  std::unique_ptr<SimSynthDevice> device;
  AEffect* effect = nullptr;
  QuorelVst* plugin = nullptr;
  Kind kinds[2] = {{0, {}}, {1, {}}};

  void TearDown() override {
    InProcess::TearDown();
    device.reset();
  }

  bool Quiet() {
    return model().GetConnected() && !model().IsConnecting() && !model().IsExchanging() &&
           env.loop().ModalDepth() == 0;
  }
  bool RunUntil(const std::function<bool()>& done) { return env.loop().RunUntil(done, 60000); }
  // Connected with nothing left to do: what waited for the connection or
  // an exchange has gone in.
  bool Settle() {
    if (!RunUntil([&] { return Quiet(); })) return false;
    env.loop().RunFor(500);
    return RunUntil([&] { return Quiet(); });
  }
  // A synthesizer of the same name as the one before, on the same ports.
  void SwitchOn() {
    if (device) device->Unplug();
    device.reset();
    device = std::make_unique<SimSynthDevice>(bus);
  }
  intptr_t Set(int32_t preset, std::string bytes) {
    return host.Dispatch(effSetChunk, preset, static_cast<intptr_t>(bytes.size()), bytes.data());
  }
  Bytes Image() {
    const uint8_t* image = model().GetRawChunk().data();
    return Bytes(image, image + Oskend::CHUNK_REMOTESYNTH::kSize);
  }

  // At the moment, for a kind of chunk: what the host gets it sets again,
  // then a chunk cut short, which is refused and changes nothing.
  void RoundTrip(Kind& kind) {
    SCOPED_TRACE(kind.preset ? "preset chunk" : "bank chunk");
    kind.got = host.Chunk(kind.preset);
    ASSERT_GT(kind.got.size(), 638u);
    EXPECT_EQ(Set(kind.preset, kind.got), 1) << "the chunk just got was refused";
    // A setting of the host's made after that chunk, not yet applied.
    const float value = effect->getParameter(effect, 0);
    effect->setParameter(effect, 0, value);
    const Bytes image = Image();
    const bool recall = model().GetRecallPending();
    EXPECT_EQ(Set(kind.preset, kind.got.substr(0, 638)), 0) << "a chunk cut short was taken";
    EXPECT_TRUE(Image() == image) << "the refused chunk changed the image";
    EXPECT_EQ(model().GetRecallPending(), recall) << "the refused chunk changed the recall";
    EXPECT_EQ(effect->getParameter(effect, 0), value);
    EXPECT_FALSE(plugin->HostParametersApplied()) << "the refused chunk dropped the host's setting";
  }
};

TEST_F(ChunkMoments, AChunkGotIsTakenBackAndARefusedOneChangesNothingAtEveryMoment) {
  using B = Before;
  using T = Then;
  struct Case {
    const char* what;
    Before before;
    std::function<bool()> reached;
    Then then;
  };
  // (Before the first reception the image has never held the synthesizer's
  // memory.)
  const Case cases[] = {
      {"connecting, the synthesizer not yet found", B::kNothing,
       [this] { return plugin->IsConnecting() && !model().GetConnected(); }, T::kNothing},
      {"the first reception", B::kNothing, [this] { return model().IsExchanging(); }, T::kNothing},
      {"connected", B::kConnected, [this] { return Quiet(); }, T::kTransmitAll},
      {"the synthesizer gone, not yet noticed", B::kGoneUnnoticed,
       [this] { return model().GetConnected(); }, T::kBack},
      {"the synthesizer away", B::kAway, [this] { return !model().GetConnected(); }, T::kBack},
      {"reconnecting, exchanging the image", B::kBack, [this] { return model().IsExchanging(); },
       T::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwitchOn();
    const Bytes held = ProgBanks(device->Memory().data());
    plugin = Make();
    ASSERT_NE(plugin, nullptr);
    effect = host.effect;
    if (c.before != B::kNothing) {
      ASSERT_TRUE(Settle());
      if (c.before != B::kConnected) device->Unplug();
      if (c.before == B::kAway || c.before == B::kBack) {
        ASSERT_TRUE(RunUntil([&] { return !model().GetConnected(); }));
      }
      if (c.before == B::kBack) SwitchOn();
    }
    bool done = false, readBack = false;
    When(c.reached,
         [&] {
           for (Kind& kind : kinds) RoundTrip(kind);
           done = true;
           // The next exchange: the host saving its session then reads
           // back the state it set, not the chunk it was refused.
           When([&] { return model().IsExchanging(); },
                [&] {
                  for (const Kind& kind : kinds)
                    EXPECT_TRUE(host.Chunk(kind.preset) == kind.got)
                        << (kind.preset ? "preset" : "bank") << " chunk read back during the next exchange";
                  readBack = true;
                });
         });
    ASSERT_TRUE(RunUntil([&] { return done; })) << "the moment never came";
    if (c.then == T::kTransmitAll) {
      EXPECT_TRUE(model().ExecCommand(Oskend::kCmdTransmitAll, 0, 0, 0, 0, nullptr));
    } else if (c.then == T::kBack) {
      ASSERT_TRUE(RunUntil([&] { return !model().GetConnected(); }));
      SwitchOn();
    }
    ASSERT_TRUE(RunUntil([&] { return readBack; })) << "no exchange followed";
    // The state each chunk held is the plug-in's again, and the
    // synthesizer's.
    ASSERT_TRUE(Settle());
    if (c.before == B::kNothing) {
      EXPECT_TRUE(ProgBanks(device->Memory().data()) == held) << "the synthesizer's memory was overwritten";
    } else {
      for (const Kind& kind : kinds)
        EXPECT_TRUE(host.Chunk(kind.preset) == kind.got)
            << (kind.preset ? "preset" : "bank") << " chunk not restored";
    }
    EXPECT_TRUE(ProgBanks(device->Memory().data()) == ProgBanks(Image().data()))
        << "the synthesizer does not hold the restored state";
    host.Close();
    ForgetMoments();
  }
}

// An edit made 0.2 s before a transfer to the synthesizer (Transmit All):
// a host saving during the transfer gets a chunk that holds it.
TEST_F(ChunkMoments, AnEditMadeJustBeforeATransferIsInTheChunkSavedDuringIt) {
  SwitchOn();
  plugin = Make();
  ASSERT_NE(plugin, nullptr);
  ASSERT_TRUE(Settle());
  const std::string before = host.Chunk(0);
  ASSERT_GE(EditPerformanceVolume(model()), 0);
  env.loop().RunFor(200);
  std::string during;
  When([this] { return model().IsExchanging(); }, [&] { during = host.Chunk(0); });
  EXPECT_TRUE(model().ExecCommand(Oskend::kCmdTransmitAll, 0, 0, 0, 0, nullptr));
  ASSERT_FALSE(during.empty()) << "no save during the transfer";
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(during == before) << "the chunk saved during the transfer lacks the edit";
  EXPECT_TRUE(during == host.Chunk(0)) << "the chunk saved during the transfer is not the image's";
}

// A session saved before the image ever held the synthesizer's memory
// (while the connection looks for it, half-way through the first
// reception, or with none found) holds a whole state, the one from before
// the connection, and reopened with the synthesizer there it sends none of
// it: the synthesizer ends as a new instance without a session leaves it,
// and the editor shows what it holds.
TEST_F(ChunkMoments, ASessionSavedBeforeTheFirstReceptionEndedNeverOverwritesTheSynthesizer) {
  using L = Oskend::RemoteSynthLayout;
  auto bank = [](const Bytes& memory, int b) {
    const auto from = memory.begin() + static_cast<std::ptrdiff_t>(L::kProgBanks + b * L::kProgBankSize);
    return Bytes(from, from + static_cast<std::ptrdiff_t>(L::kProgBankSize));
  };
  auto stored = [](const Bytes& memory) {
    // (A loop over the regions: g++ 12 at -O3 takes the inserts of
    // constant ranges, spelled one by one, for reads past the first.)
    const std::pair<size_t, size_t> regions[] = {{L::kProgBanks, L::kProgBanksSize},
                                                 {L::kCombis, L::kCombisSize},
                                                 {L::kCombiEditBuffer, Oskend::CHUNK_COMBI::kSize}};
    Bytes b;
    for (const auto& [at, size] : regions)
      b.insert(b.end(), memory.begin() + static_cast<std::ptrdiff_t>(at),
               memory.begin() + static_cast<std::ptrdiff_t>(at + size));
    return b;
  };
  struct Case {
    const char* what;
    bool synthesizer;
    std::function<bool()> reached;
  };
  // (No synthesizer first: the others store its ports, which the search
  // for a missing one would ask about.)
  const Case cases[] = {
      {"no synthesizer found", false,
       [this] { return model().connects > 0 && !plugin->IsConnecting(); }},
      {"connecting, the synthesizer not yet found", true,
       [this] { return plugin->IsConnecting() && !model().GetConnected(); }},
      {"the first reception, bank A in and bank D not", true,
       [&] {
         if (!model().IsExchanging()) return false;
         const Bytes image = Image(), memory = device->Memory();
         return bank(image, 0) == bank(memory, 0) && bank(image, 3) != bank(memory, 3);
       }},
  };
  Bytes alone;  // the synthesizer's memory once a new instance without a session is done
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.synthesizer)
      SwitchOn();
    else
      device.reset();
    // The state before any exchange, from an instance closed before its
    // connection began (the host got no chunk from the one saved below).
    ASSERT_NE(Make(), nullptr);
    const std::string before[2] = {host.Chunk(0), host.Chunk(1)};
    if (device) {
      ASSERT_FALSE(bank(device->Memory(), 3) == bank(Image(), 3)) << "the synthesizer holds the initial sounds";
    }
    host.Close();
    plugin = Make();
    ASSERT_NE(plugin, nullptr);
    effect = host.effect;
    std::string saved[2];
    bool done = false;
    When(c.reached, [&] {
      for (int32_t preset : {0, 1}) saved[preset] = host.Chunk(preset);
      done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return done; })) << "the moment never came";
    for (int32_t preset : {0, 1})
      EXPECT_TRUE(saved[preset] == before[preset])
          << (preset ? "preset" : "bank") << " chunk saved is not the state before the connection";
    if (c.synthesizer) {
      ASSERT_TRUE(Settle());
    }
    host.Close();
    if (!c.synthesizer) SwitchOn();
    if (alone.empty()) {
      plugin = Make();
      ASSERT_TRUE(Settle());
      host.Close();
      alone = device->Memory();
    }
    for (int32_t preset : {0, 1}) {
      SCOPED_TRACE(preset ? "reopened with the preset chunk" : "reopened with the bank chunk");
      plugin = Make();
      ASSERT_NE(plugin, nullptr);
      // As a host reopening a session: the chunk right after the instance.
      EXPECT_EQ(Set(preset, saved[preset]), 1);
      ASSERT_TRUE(Settle());
      const Bytes memory = device->Memory();
      EXPECT_TRUE(memory == alone) << "reopening the session changed the synthesizer's memory";
      EXPECT_TRUE(stored(Image()) == stored(memory)) << "the editor does not show what the synthesizer holds";
      host.Close();
    }
    ForgetMoments();
  }
}

// An edit made before the image ever held the synthesizer's memory (no
// synthesizer found) travels with the session; reopened with the
// synthesizer there, the connection receives its memory and asks about the
// edit: kept, the synthesizer plays it (over its own performance); given
// up, the synthesizer ends as a new instance without a session leaves it.
TEST_F(ChunkMoments, AnEditSavedBeforeTheFirstReceptionIsAskedAboutWhenTheSessionIsReopened) {
  const size_t at = Oskend::RemoteSynthLayout::kCombiEditBuffer;
  auto editBuffer = [&](const Bytes& memory) {
    return Bytes(memory.begin() + static_cast<std::ptrdiff_t>(at),
                 memory.begin() + static_cast<std::ptrdiff_t>(at + Oskend::CHUNK_COMBI::kSize));
  };
  plugin = Make();
  ASSERT_NE(plugin, nullptr);
  ASSERT_TRUE(RunUntil([&] { return model().connects > 0 && !plugin->IsConnecting(); }));
  const int edited = EditPerformanceVolume(model());
  ASSERT_GE(edited, 0);
  const std::string session = host.Chunk(0);
  host.Close();

  SwitchOn();
  plugin = Make();
  ASSERT_TRUE(Settle());
  host.Close();
  const Bytes alone = device->Memory();
  for (const int answer : {1, 2}) {
    SCOPED_TRACE(answer == 1 ? "kept" : "given up");
    plugin = Make();
    ASSERT_NE(plugin, nullptr);
    // The question answered as a person would (without a display the
    // plug-in's own alert takes the default).
    os::Alert::SetFactory([] { return std::make_unique<os::HeadlessAlert>(); });
    os::HeadlessAlert::Reset();
    os::HeadlessAlert::Script(answer);
    EXPECT_EQ(Set(0, session), 1);
    ASSERT_TRUE(Settle());
    bool asked = false;
    for (const auto& q : os::HeadlessAlert::Transcript())
      asked = asked || q.request.explanation.find("changed while the Vesk was away") != std::string::npos;
    EXPECT_TRUE(asked) << "the connection did not ask about the edit";
    const Bytes memory = device->Memory();
    if (answer == 1) {
      // The edit, over the performance the synthesizer plays.
      Oskend::ISection* performance = nullptr;
      ASSERT_TRUE(model().GetEditBuffer(eMode_Combi)->FindSectionByPID(kTimbre1Volume, &performance));
      EXPECT_EQ(performance->GetParamI(kTimbre1Volume), edited) << "kept, the edit is gone";
    } else {
      EXPECT_TRUE(memory == alone) << "given up, the session still changed the synthesizer";
    }
    EXPECT_TRUE(editBuffer(Image()) == editBuffer(memory)) << "the editor does not show what the synthesizer plays";
    host.Close();
  }
}

// A program or performance a host restores while the synthesizer is away
// (noticed, or switched off and not yet noticed, so that it does not take
// the performance sent to it) is one of the edits the reconnection asks
// about, and the answer holds: kept, the synthesizer plays it; given up,
// the editor shows the synthesizer's own sound, and the chunk does not come
// back once the connection is over.
TEST_F(ChunkMoments, APresetRestoredWhileTheSynthesizerIsAwayFollowsTheAnswerAboutEditsMadeMeanwhile) {
  const size_t at = Oskend::RemoteSynthLayout::kCombiEditBuffer;
  struct Case {
    bool noticed;
    int answer;
  };
  for (const Case& c : {Case{true, 1}, Case{true, 2}, Case{false, 1}, Case{false, 2}}) {
    const bool noticed = c.noticed;
    const int answer = c.answer;
    SCOPED_TRACE(noticed ? "away" : "gone, not yet noticed");
    SCOPED_TRACE(answer == 1 ? "kept" : "given up");
    SwitchOn();
    plugin = Make();
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(model().GetSoundMode(), 0);
    device->Unplug();
    if (noticed) {
      ASSERT_TRUE(RunUntil([&] { return !model().GetConnected(); }));
    }
    // The preset a host holds: the performance with a changed volume.
    Oskend::ISection* performance = nullptr;
    ASSERT_TRUE(model().GetEditBuffer(eMode_Combi)->FindSectionByPID(kTimbre1Volume, &performance));
    const int volume = performance->GetParamI(kTimbre1Volume);
    const int restored = volume == 33 ? 34 : 33;
    performance->PutParamI(kTimbre1Volume, restored);
    const std::string preset = host.Chunk(1);
    performance->PutParamI(kTimbre1Volume, volume);
    ASSERT_EQ(model().GetConnected(), !noticed);
    ASSERT_EQ(Set(1, preset), 1);
    ASSERT_EQ(performance->GetParamI(kTimbre1Volume), restored);
    EXPECT_FALSE(model().GetRecallPending()) << "the performance recalls everything";
    ASSERT_TRUE(RunUntil([&] { return !model().GetConnected(); }));

    // The question answered as a person would (without a display the
    // plug-in's own alert takes the default): this case's answer alone,
    // and only this case's questions read below.
    os::Alert::SetFactory([] { return std::make_unique<os::HeadlessAlert>(); });
    os::HeadlessAlert::Reset();
    os::HeadlessAlert::Script(answer);
    SwitchOn();
    const Bytes held = device->Memory();
    ASSERT_TRUE(RunUntil([&] { return model().GetConnected(); }));
    ASSERT_TRUE(Settle());
    bool asked = false;
    for (const auto& q : os::HeadlessAlert::Transcript())
      asked = asked || q.request.explanation.find("changed while the Vesk was away") != std::string::npos;
    EXPECT_TRUE(asked) << "the reconnection did not ask about the restored performance";
    const bool keep = answer == 1;
    ASSERT_TRUE(model().GetEditBuffer(eMode_Combi)->FindSectionByPID(kTimbre1Volume, &performance));
    EXPECT_EQ(performance->GetParamI(kTimbre1Volume), keep ? restored : volume);
    const Bytes now = device->Memory();
    const Bytes image = Image();
    EXPECT_TRUE(Bytes(now.begin() + at, now.begin() + at + Oskend::CHUNK_COMBI::kSize) ==
                Bytes(image.begin() + at, image.begin() + at + Oskend::CHUNK_COMBI::kSize))
        << "the synthesizer does not play the performance the editor shows";
    if (!keep) {
      EXPECT_TRUE(Bytes(now.begin() + at, now.begin() + at + Oskend::CHUNK_COMBI::kSize) ==
                  Bytes(held.begin() + at, held.begin() + at + Oskend::CHUNK_COMBI::kSize))
          << "given up, the performance still reached the synthesizer";
    }
    host.Close();
  }
}

}  // namespace
}  // namespace vesk::test
