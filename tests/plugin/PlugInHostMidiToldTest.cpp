// What a host gives at the edges of the plug-in's life reaches the
// synthesizer or is told on the standard error: program changes given
// while the plug-in connects (and closes meanwhile), notes and program
// changes given while the synthesizer is away, notes given while a
// transfer has the synthesizer, what the host gave past the rings' room
// before it stopped calling and closed the plug-in. A sound is told by the
// name the editor's display gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/shell/OskendBackgroundLayer.h"
#include "model/ChunkRemoteSynth.h"
#include "model/eMode.h"
#include "os/Thread.h"
#include "remote/RemoteSynthCommand.h"
#include "tests/plugin/InProcessFixture.h"
#include "tests/support/simsynth/SimSynthDevice.h"

namespace vesk::test {
namespace {

using namespace Oskend;
using Root = OskendBackgroundLayer;

struct Sound {
  int soundMode;  // 0 performance, 2 program
  int bank, number;
};

// A program change on the global channel as a host gives it, with its
// bank select.
Events ChangeTo(const Sound& s, int channel = 0) {
  const auto control = static_cast<uint8_t>(0xB0 | channel), change = static_cast<uint8_t>(0xC0 | channel);
  return {{{control, 0x00, 0x00}, 0}, {{control, 0x20, static_cast<uint8_t>(s.bank)}, 0},
          {{change, static_cast<uint8_t>(s.number), 0}, 0}};
}

// The numbers of the lines that tell `where`: "vesk: <where>: <n> message(s)
// was/were not sent", summed.
long long Told(const std::string& told, const std::string& where) {
  const std::regex line("vesk: " + where + ": ([0-9]+) messages? (was|were) not sent");
  long long sum = 0;
  for (auto it = std::sregex_iterator(told.begin(), told.end(), line); it != std::sregex_iterator(); ++it)
    sum += std::stoll((*it)[1].str());
  return sum;
}

class HostMidiTold : public InProcess {
 protected:
  std::unique_ptr<SimSynthDevice> device;

  void SetUp() override {
    InProcess::SetUp();
    device = std::make_unique<SimSynthDevice>(bus);
  }
  void TearDown() override {
    StopPlaying();
    InProcess::TearDown();
    device.reset();
  }
  // The plug-in passing what the host gives on to the synthesizer.
  QuorelVst* MakePassing() {
    QuorelVst* p = Make();
    if (!p) return nullptr;
    model().passMidi = true;
    model().passSelect = true;
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    return p;
  }
  bool Quiet() {
    return model().GetConnected() && !model().IsConnecting() && !model().IsExchanging() &&
           env.loop().ModalDepth() == 0;
  }
  // The connection receives the synthesizer's memory: program bank A is
  // in the image, and bank D not yet.
  bool Receiving() {
    auto same = [this](int bank) {
      const size_t at = RemoteSynthLayout::kProgBanks + static_cast<size_t>(bank) * RemoteSynthLayout::kProgBankSize;
      const std::vector<uint8_t> memory = device->Memory();
      return std::equal(memory.begin() + at, memory.begin() + at + RemoteSynthLayout::kProgBankSize,
                        model().GetRawChunk().data() + at);
    };
    return same(0) && !same(3);
  }
  bool Settle() {
    if (!env.loop().RunUntil([&] { return Quiet(); }, 60000)) return false;
    env.loop().RunFor(1000);
    return env.loop().RunUntil([&] { return Quiet(); }, 60000);
  }
  Root* OpenEditor(QuorelVst* p) {
    if (host.Dispatch(effEditOpen, 0, 0, nullptr) != 1) return nullptr;
    return dynamic_cast<Root*>(p->GetVstEditor()->GetLayerByIndex(0));
  }
  // The sound's number as the editor's display shows it, bank and all.
  static std::string Shown(Root* root) {
    auto text = [root](int id) {
      CHfcControl* c = root->GetControlById(id);
      const char* t = c ? static_cast<const char*>(c->GetPtrValue()) : nullptr;
      return std::string(t ? t : "");
    };
    return text(Root::kIdBank) + "|" + text(Root::kIdProgNumber);
  }
  // A performance's place as the editor's display shows it ("D-3").
  static std::string Shown(const Sound& s) {
    return std::string(1, static_cast<char>('A' + s.number / 5)) + "-" + std::to_string(s.number % 5 + 1);
  }
  // A performance selected: heard in its sound's mode, and the
  // synthesizer, the model and the editor end on it.
  void ExpectEndsOn(const Sound& last, Root* root, const std::string& told) {
    bool heard = false;
    for (const SimSynthEvent& e : ProgramChangesHeard())
      heard = heard || (e.bank == last.bank && e.number == last.number && e.mode == eMode_Combi);
    EXPECT_TRUE(heard) << "the last change was not heard; told: " << told;
    device->With([&](SimSynth& s) {
      EXPECT_EQ(std::make_pair(s.CurrentBank(), s.CurrentProgram()), std::make_pair(last.bank, last.number));
    });
    const SSoundIndex cur = model().GetCurSound(true);
    EXPECT_EQ(std::make_pair(int(cur.bank), int(cur.number)), std::make_pair(last.bank, last.number));
    EXPECT_EQ(Shown(root), "A|" + Shown(last));
  }
  std::vector<SimSynthEvent> ProgramChangesHeard() {
    std::vector<SimSynthEvent> heard;
    for (const SimSynthEvent& e : device->Log())
      if (e.kind == SimSynthEvent::kProgramChange) heard.push_back(e);
    return heard;
  }
  // The host plays a block of two notes on channel 2 (no sound selected by
  // them) every 2 ms while `during` holds, counting the messages given.
  void PlayWhile(std::function<bool()> during, int* given) {
    moments.push_back(env.loop().AddTimer(2, 2, [this, during, given] {
      if (!during()) return;
      const uint8_t key = static_cast<uint8_t>(*given / 2 % 128);
      host.Process({{{0x91, key, 100}, 0}, {{0x81, key, 0}, 200}});
      *given += 2;
    }));
  }
  int HeardOnChannel2() {
    int n = 0;
    for (const auto& m : device->ShortMessages()) n += m.size() == 3 && (m[0] == 0x91 || m[0] == 0x81) ? 1 : 0;
    return n;
  }
  void StopPlaying() {
    for (os::MainLoop::TimerId id : moments) env.loop().RemoveTimer(id);
    moments.clear();
  }
  std::vector<os::MainLoop::TimerId> moments;
};

// A host that plays from its first block gives program changes before the
// plug-in has connected and while the connection looks for the
// synthesizer and exchanges the image with it. The connection's steps
// select the image's sounds and take in the synthesizer's memory: the
// last change the host gave is selected once they have ended, heard in
// the sound's own mode, and the editor shows it.
TEST_F(HostMidiTold, TheLastProgramChangeGivenWhileThePlugInConnectsIsSelectedOnceItHasConnected) {
  enum class Moment { kBefore, kSearching, kExchanging };
  struct Case {
    const char* what;
    bool synthesizer;
    int channel;  // the synthesizer's global channel
    std::vector<std::pair<Moment, Sound>> given;
    Sound last;
    std::string shown;
  };
  const Case cases[] = {
      {"before and while it connects",
       true,
       0,
       {{Moment::kBefore, {0, 0, 3}}, {Moment::kSearching, {0, 0, 7}}, {Moment::kExchanging, {0, 0, 12}}},
       {0, 0, 12},
       "A|C-3"},
      {"one change, before it connects", true, 0, {{Moment::kBefore, {0, 0, 17}}}, {0, 0, 17}, "A|D-3"},
      // Before the connection has read the synthesizer's global channel,
      // the image's is another.
      {"one change, before it connects, on global channel 3", true, 2, {{Moment::kBefore, {0, 0, 17}}}, {0, 0, 17},
       "A|D-3"},
      // The image the connection lays out holds it all the same.
      {"no synthesizer to connect to", false, 0, {{Moment::kBefore, {0, 0, 3}}, {Moment::kBefore, {0, 0, 9}}},
       {0, 0, 9}, "A|B-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (device) device->Unplug();
    device.reset();
    if (c.synthesizer) {
      SimSynthSettings settings;
      settings.channel = static_cast<uint8_t>(c.channel);
      device = std::make_unique<SimSynthDevice>(bus, settings);
      // Its global block names the channel it is on, as an instrument's
      // does: one that named another would have the connection ask on
      // that one and wait out every answer.
      device->With([&](SimSynth& s) { s.Memory()[CHUNK_GLOBAL::kMIDIChannel] = settings.channel; });
    }
    testing::internal::CaptureStderr();
    QuorelVst* p = MakePassing();
    ASSERT_NE(p, nullptr);
    Root* root = OpenEditor(p);
    ASSERT_NE(root, nullptr);
    int givenAtMoments = 0;
    for (const auto& [moment, sound] : c.given) {
      const Events change = ChangeTo(sound, c.channel);
      if (moment == Moment::kBefore) {
        host.Process(change);
        ++givenAtMoments;
        continue;
      }
      std::function<bool()> reached = [this, p] { return p->IsConnecting() && !model().GetConnected(); };
      if (moment == Moment::kExchanging) reached = [this] { return model().IsExchanging(); };
      When(reached, [this, change, &givenAtMoments] {
        host.Process(change);
        ++givenAtMoments;
      });
    }
    const bool settled = c.synthesizer ? Settle() : env.loop().RunUntil([&] { return !p->IsConnecting(); }, 60000);
    ForgetMoments();
    env.loop().RunFor(500);
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(settled);
    ASSERT_EQ(givenAtMoments, static_cast<int>(c.given.size())) << "a moment never came";
    // The connection took in the synthesizer's memory without losing its
    // way: what it selects afterwards is judged on a whole image.
    if (device) {
      ASSERT_EQ(told.find("Retry?"), std::string::npos) << "the connection's transfer failed: " << told;
    }

    // The model and the editor follow it.
    const SSoundIndex cur = model().GetCurSound(true);
    EXPECT_EQ(model().GetSoundMode(), c.last.soundMode);
    EXPECT_EQ(std::make_pair(int(cur.bank), int(cur.number)), std::make_pair(c.last.bank, c.last.number)) << told;
    EXPECT_EQ(Shown(root), c.shown);
    if (!device) {
      host.Dispatch(effEditClose);
      host.Close();
      continue;
    }
    // Heard in the sound's own mode, and the synthesizer ends on it.
    const int soundsMode = c.last.soundMode == 0 ? eMode_Combi : eMode_ProgPlay;
    const std::vector<SimSynthEvent> heard = ProgramChangesHeard();
    bool lastHeard = false;
    for (const SimSynthEvent& e : heard) {
      EXPECT_EQ(e.mode == eMode_Combi || e.mode == eMode_CombiNoDump ? 0 : 2, c.last.soundMode)
          << "program " << e.bank << " " << e.number << " heard in mode " << e.mode;
      lastHeard = lastHeard || (e.bank == c.last.bank && e.number == c.last.number && e.mode == soundsMode);
    }
    EXPECT_TRUE(lastHeard) << "the last change was not heard in its sound's mode; told: " << told;
    device->With([&](SimSynth& s) {
      EXPECT_EQ(std::make_pair(s.CurrentBank(), s.CurrentProgram()), std::make_pair(c.last.bank, c.last.number));
      EXPECT_EQ(s.Mode(), model().GetMode());
    });
    host.Dispatch(effEditClose);
    host.Close();
  }
}

// A host that closes the plug-in while it connects, from its own thread
// (the plug-in's loop is lent, as a host's own thread of the plug-in's
// would run it): the close ends the connection, which must not end as if
// it had connected. The program change the host gave meanwhile, kept for
// the connection, reaches the synthesizer or is named by channel and
// sound: on the global channel, and on another channel with its bank
// selects. The close comes while the connection looks for the
// synthesizer, during its paced steps, during the reception of its
// memory, or after a connection that found no synthesizer.
TEST_F(HostMidiTold, AProgramChangeKeptForAConnectionTheCloseEndedIsHeardOrNamed) {
  enum class Moment { kSearching, kPacedSteps, kReception, kFoundNone };
  struct Case {
    const char* what;
    Moment close;
    int channel;  // of the host's change; the synthesizer's global channel is 0
    Sound sound;
    std::string named;  // how the standard error names it, when not heard
  };
  const std::string global = "the host's program change to performance " + Shown(Sound{0, 0, 17}) + " was not sent";
  const std::string other = "the host's bank select 0:2 and program change 17 on MIDI channel 3 were not sent";
  const Case cases[] = {
      {"the global channel, closed while searching", Moment::kSearching, 0, {0, 0, 17}, global},
      {"the global channel, closed in the paced steps", Moment::kPacedSteps, 0, {0, 0, 17}, global},
      {"the global channel, closed in the reception", Moment::kReception, 0, {0, 0, 17}, global},
      {"the global channel, no synthesizer found", Moment::kFoundNone, 0, {0, 0, 17}, global},
      {"another channel, closed while searching", Moment::kSearching, 2, {0, 2, 17}, other},
      {"another channel, closed in the paced steps", Moment::kPacedSteps, 2, {0, 2, 17}, other},
      {"another channel, closed in the reception", Moment::kReception, 2, {0, 2, 17}, other},
      {"another channel, no synthesizer found", Moment::kFoundNone, 2, {0, 2, 17}, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (device) device->Unplug();
    device.reset();
    if (c.close != Moment::kFoundNone) device = std::make_unique<SimSynthDevice>(bus);
    testing::internal::CaptureStderr();
    QuorelVst* p = MakePassing();
    ASSERT_NE(p, nullptr);
    // The host plays from its first block.
    host.Process(ChangeTo(c.sound, c.channel));
    std::function<bool()> reached = [this, p] { return p->IsConnecting() && !model().GetConnected(); };
    if (c.close == Moment::kPacedSteps)
      reached = [this, p] { return p->IsConnecting() && model().GetConnected() && !Receiving(); };
    if (c.close == Moment::kReception) reached = [this, p] { return p->IsConnecting() && Receiving(); };
    if (c.close == Moment::kFoundNone) reached = [this, p] { return model().connects > 0 && !p->IsConnecting(); };
    os::Thread closer;
    bool closing = false;
    When(reached, [&] {
      closing = true;
      closer.Start([this] { host.Close(); });
    });
    const bool closed = env.loop().RunUntil([&] { return closing && closer.Finished(); }, 60000);
    ForgetMoments();
    closer.Join();
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(closed) << "the close never came or never ended";

    // Heard as the host gave it: a change on the global channel as the
    // sound it selects, one on another channel as its messages.
    bool heard = false;
    if (device && c.channel == 0) {
      for (const SimSynthEvent& e : ProgramChangesHeard())
        heard = heard || (e.bank == c.sound.bank && e.number == c.sound.number && e.mode == eMode_Combi);
    } else if (device) {
      const std::vector<std::vector<uint8_t>> heardShort = device->ShortMessages();
      const auto change = static_cast<uint8_t>(0xC0 | c.channel);
      for (const auto& m : heardShort) heard = heard || (m.size() >= 2 && m[0] == change && m[1] == c.sound.number);
    }
    const bool named = told.find("vesk: " + c.named + ": ") != std::string::npos;
    EXPECT_TRUE(heard || named) << "neither heard nor named; told: " << told;
    EXPECT_FALSE(heard && named) << "heard, yet named as not sent: " << told;
  }
}

// A host that plays on while the synthesizer is away: it restarted (its
// ports went and came back), or it was not there when the plug-in began
// and is switched on later, or the plug-in closes before it comes back.
// The notes given meanwhile are heard or told as a count, a line a second
// at most; the last program change given meanwhile is selected once the
// synthesizer is connected again (heard in its sound's mode, and the
// editor shows it), or named when the plug-in closes first.
TEST_F(HostMidiTold, WhatTheHostGivesWhileTheSynthesizerIsAwayIsHeardSelectedOrTold) {
  enum class Away { kRestarts, kSwitchedOnLater, kClosedWhileAway };
  struct Case {
    const char* what;
    Away away;
  };
  const Case cases[] = {
      {"the synthesizer restarts", Away::kRestarts},
      {"no synthesizer at first, switched on later", Away::kSwitchedOnLater},
      {"the plug-in closes while the synthesizer is away", Away::kClosedWhileAway},
  };
  constexpr uint64_t kAwayMs = 3000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (device) device->Unplug();
    device.reset();
    if (c.away != Away::kSwitchedOnLater) device = std::make_unique<SimSynthDevice>(bus);
    QuorelVst* p = MakePassing();
    ASSERT_NE(p, nullptr);
    Root* root = OpenEditor(p);
    ASSERT_NE(root, nullptr);
    if (c.away == Away::kSwitchedOnLater) {
      ASSERT_TRUE(env.loop().RunUntil([&] { return !p->IsConnecting() && !model().GetConnected(); }, 60000));
    } else {
      ASSERT_TRUE(Settle());
      ASSERT_EQ(model().GetSoundMode(), 0);
    }
    // Away from when its ports go (the plug-in notices a moment later), or
    // its first connection found none, until it is connected again.
    testing::internal::CaptureStderr();
    if (c.away != Away::kSwitchedOnLater) device->Unplug();
    const uint64_t startUs = os::NowUs();
    bool away = true;
    int given = 0, changes = 0;
    // The last change given before the reconnection began, and those given
    // while it ran, which it refuses by name.
    Sound lastAway{0, 0, -1};
    std::vector<Sound> duringReconnection;
    PlayWhile([&] { return away; }, &given);
    // The program changes from when the plug-in has noticed (before, they
    // go out as messages, refused and counted with the notes).
    bool noticed = false;
    moments.push_back(env.loop().AddTimer(97, 97, [&] {
      noticed = noticed || !model().GetConnected();
      if (!away || !noticed) return;
      const Sound sound{0, 0, 5 + changes % 13};
      (model().IsConnecting() ? duringReconnection.emplace_back(sound) : lastAway) = sound;
      host.Process(ChangeTo(sound));
      ++changes;
    }));
    env.loop().RunFor(kAwayMs);
    if (c.away == Away::kClosedWhileAway) {
      away = false;
      StopPlaying();
      host.Dispatch(effEditClose);
      host.Close();
    } else {
      device = std::make_unique<SimSynthDevice>(bus);
      // Until it is connected again and quiet; the host plays on until then.
      ASSERT_TRUE(env.loop().RunUntil([&] { return model().GetConnected() && !model().IsConnecting(); }, 60000));
      away = false;
      StopPlaying();
      ASSERT_TRUE(Settle());
    }
    const uint64_t tookS = (os::NowUs() - startUs) / 1'000'000;
    // What is left to tell goes within the second, though the host plays
    // no more.
    env.loop().RunFor(2500);
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_GT(changes, 10) << "the host gave too few program changes while the synthesizer was away";
    ASSERT_GT(given, 1000) << "the host played too little while the synthesizer was away";

    const long long lost = Told(told, "the synthesizer was not connected") +
                           Told(told, "the MIDI system refused them, as when the synthesizer's port has gone") +
                           Told(told, "a transfer with the synthesizer was under way") +
                           Told(told, "a transfer with the synthesizer began before they were due") +
                           Told(told, "the link to the synthesizer closed before they were due");
    const int heard = device ? HeardOnChannel2() : 0;
    EXPECT_EQ(heard + lost, given) << told;
    const std::regex lines("vesk: the synthesizer was not connected: ");
    const auto count = std::distance(std::sregex_iterator(told.begin(), told.end(), lines), std::sregex_iterator());
    EXPECT_LE(count, static_cast<long>(tookS) + 4) << told;

    ASSERT_GE(lastAway.number, 0);
    for (const Sound& refused : duringReconnection)
      EXPECT_NE(told.find("vesk: the host's program change to performance " + Shown(refused) +
                          " was not sent: a transfer with the synthesizer was under way"),
                std::string::npos)
          << "a change given during the reconnection was not named: " << Shown(refused) << "\n" << told;
    if (c.away == Away::kClosedWhileAway) {
      EXPECT_NE(told.find("vesk: the host's program change to performance " + Shown(lastAway) +
                          " was not sent: the synthesizer was not connected"),
                std::string::npos)
          << told;
      continue;
    }
    // Selected once connected again.
    ExpectEndsOn(lastAway, root, told);
    EXPECT_EQ(told.find("was not sent: the synthesizer was not connected"), std::string::npos) << told;
    host.Dispatch(effEditClose);
    host.Close();
  }
}

// Notes the host plays while a transfer has the synthesizer (the
// connection's reception of its memory, the send of a chunk the host
// restored) would reach it between the transfer's data, and those it plays
// from its first block go before the connection has begun: those not sent
// are counted and told, a line a second at most, without waiting for the
// plug-in to close.
TEST_F(HostMidiTold, NotesPlayedDuringATransferAreHeardOrToldAsACount) {
  enum class Transfer { kConnectionReception, kChunkSent };
  for (Transfer t : {Transfer::kConnectionReception, Transfer::kChunkSent}) {
    SCOPED_TRACE(t == Transfer::kConnectionReception ? "the connection's reception" : "the send after effSetChunk");
    device->With([](SimSynth& s) { s.ClearLog(); });
    QuorelVst* p = MakePassing();
    ASSERT_NE(p, nullptr);
    std::string other;
    if (t == Transfer::kChunkSent) {
      ASSERT_TRUE(Settle());
      // Another state to restore: the received one with other banks.
      const std::string received = host.Chunk(0);
      CRemoteSynthImpl initial(nullptr);
      std::istringstream in(received, std::ios::binary);
      ASSERT_TRUE(initial.LoadStreamFromHost(in, false, false));
      uint8_t* banks = initial.GetRawChunk().data() + RemoteSynthLayout::kProgBanks;
      for (size_t i = 0; i < RemoteSynthLayout::kProgBanksSize; ++i) banks[i] = static_cast<uint8_t>((i * 13 + 5) & 0x7F);
      std::ostringstream out(std::ios::binary);
      ASSERT_TRUE(initial.SaveStream(out, FTYPE::Bank, 0));
      other = std::move(out).str();
    }
    testing::internal::CaptureStderr();
    int given = 0;
    const int heardBefore = HeardOnChannel2();
    const uint64_t startUs = os::NowUs();
    PlayWhile([this] { return model().IsExchanging(); }, &given);
    // A host that plays from its first block, before the connection has
    // begun.
    if (t == Transfer::kConnectionReception) {
      host.Process({{{0x91, 127, 1}, 0}, {{0x81, 127, 0}, 100}});
      given += 2;
    }
    if (t == Transfer::kChunkSent) {
      EXPECT_EQ(host.Dispatch(effSetChunk, 0, static_cast<intptr_t>(other.size()), other.data()), 1);
    }
    const bool settled = Settle();
    StopPlaying();
    const uint64_t tookS = (os::NowUs() - startUs) / 1'000'000;
    // What is left to tell goes within the second, though the host plays
    // no more.
    env.loop().RunFor(2500);
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(settled);
    ASSERT_GT(given, 100) << "the host played too little during the transfer";
    const long long lost = Told(told, "a transfer with the synthesizer was under way") +
                           Told(told, "a transfer with the synthesizer began before they were due") +
                           Told(told, "the plug-in had not begun to connect to the synthesizer");
    EXPECT_GT(lost, 0) << told;
    EXPECT_EQ(HeardOnChannel2() - heardBefore + lost, given) << told;
    const std::regex lines("vesk: a transfer with the synthesizer was under way: ");
    const auto count = std::distance(std::sregex_iterator(told.begin(), told.end(), lines), std::sregex_iterator());
    EXPECT_LE(count, static_cast<long>(tookS) + 4) << told;
    host.Close();
  }
}

// A host gives more than the worker's ring holds while the worker is busy,
// then calls for no block and closes the plug-in: the message that found
// the ring full and was kept aside, and what waits behind it, reach the
// synthesizer at the close or are told; a program change kept aside is
// heard in program play or told by name.
TEST_F(HostMidiTold, WhatTheWorkersRingCouldNotTakeGoesAtTheCloseOrIsTold) {
  // The worker is held up with the first message; the ring behind it holds
  // the next kFifoSize, and the one after them is kept aside.
  constexpr int kKeptAside = 1 + QuorelVstMidi::kFifoSize;
  constexpr int kBehind = 100;
  constexpr uint8_t kProgram = 33;
  for (const bool changeKeptAside : {true, false}) {
    SCOPED_TRACE(changeKeptAside ? "a program change kept aside" : "a note kept aside");
    QuorelVst* p = MakePassing();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Settle());
    model().PutMode(eMode_ProgEdit);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(model().GetMode(), eMode_ProgEdit);
    device->With([](SimSynth& s) { s.ClearLog(); });
    const int heardBefore = HeardOnChannel2();

    std::vector<std::vector<uint8_t>> given;
    for (int i = 0; i < kKeptAside + 1 + kBehind; ++i) {
      const uint8_t key = static_cast<uint8_t>(i % 128), velocity = static_cast<uint8_t>(1 + i / 128);
      given.push_back(i == kKeptAside && changeKeptAside ? std::vector<uint8_t>{0xC0, kProgram, 0}
                                                         : std::vector<uint8_t>{0x91, key, velocity});
    }
    testing::internal::CaptureStderr();
    bool handed;
    {
      WorkerHold hold(model());
      for (size_t n = 0, block = 0; n < given.size(); ++block) {
        Events events;
        for (int i = 0; i < 64 && n < given.size(); ++i, ++n) events.push_back({given[n], i});
        host.Deliver(events);
        // 20 s of real time at most for the worker to take the first block.
        if (block == 0 && !hold.Held(20)) {
          hold.Release();
          testing::internal::GetCapturedStderr();
          FAIL() << "the worker never took the host's first block";
        }
      }
      // The host calls for no block any more; the worker hands on what its
      // ring holds.
      hold.Release();
      // At most 20 s of real time, the simulated clock standing.
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (model().handed.load() < size_t(kKeptAside) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
      handed = model().handed.load() >= size_t(kKeptAside);
    }
    host.Close();
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(handed);

    int notesGiven = 0;
    for (const auto& m : given) notesGiven += m[0] == 0x91 ? 1 : 0;
    const std::regex noBlock("vesk: ([0-9]+) messages? the host gave (was|were) not sent");
    long long notesTold = Told(told, "the plug-in's queue of host MIDI to the synthesizer was full") +
                          Told(told, "the MIDI output to the synthesizer was full") +
                          Told(told, "the link to the synthesizer closed before they were due");
    for (auto it = std::sregex_iterator(told.begin(), told.end(), noBlock); it != std::sregex_iterator(); ++it)
      notesTold += std::stoll((*it)[1].str());
    EXPECT_EQ(HeardOnChannel2() - heardBefore + notesTold, notesGiven) << told;
    if (changeKeptAside) {
      bool heard = false;
      for (const SimSynthEvent& e : ProgramChangesHeard()) {
        EXPECT_EQ(e.mode, eMode_ProgPlay) << "program " << e.bank << " " << e.number << " heard in mode " << e.mode;
        heard = heard || e.number == kProgram;
      }
      EXPECT_TRUE(heard || std::regex_search(told, std::regex("program change to program [A-D]033 was not sent")))
          << "the program change kept aside was neither heard nor told: " << told;
    }
  }
}

// A sound is told by the name the editor's display gives it: a
// performance by its letter and place ("C-3"), a program by its bank's
// letter and number ("C030").
TEST_F(HostMidiTold, AChangeRefusedIsToldByTheNameTheEditorShows) {
  struct Case {
    const char* what;
    eMode mode;
    Sound sound;
  };
  const Case cases[] = {{"a performance", eMode_Combi, {0, 0, 12}}, {"a program", eMode_ProgEdit, {2, 2, 30}}};
  QuorelVst* p = MakePassing();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(Settle());
  Root* root = OpenEditor(p);
  ASSERT_NE(root, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model().PutMode(c.mode);
    ASSERT_TRUE(Settle());
    // Selected, the editor shows it.
    host.Process(ChangeTo(c.sound));
    env.loop().RunFor(500);
    const SSoundIndex cur = model().GetCurSound(true);
    ASSERT_EQ(std::make_pair(int(cur.bank), int(cur.number)), std::make_pair(c.sound.bank, c.sound.number));
    const std::string shown = Shown(root);
    const std::string bank = shown.substr(0, shown.find('|')), number = shown.substr(shown.find('|') + 1);
    const std::string words = c.sound.soundMode == 0 ? "performance " + number : "program " + bank + number;
    // Given again while a transfer has the synthesizer: refused, and told.
    testing::internal::CaptureStderr();
    When([this] { return model().IsExchanging(); }, [&] { host.Process(ChangeTo(c.sound)); });
    EXPECT_TRUE(model().ExecCommand(kCmdReceiveAll, 0, 0, 0, 0, nullptr));
    env.loop().RunFor(500);
    ForgetMoments();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("vesk: the host's program change to " + words +
                        " was not sent: a transfer with the synthesizer was under way"),
              std::string::npos)
        << told;
  }
  host.Dispatch(effEditClose);
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// The host's last program change while the synthesizer is away, for any
// length of absence, is selected once it is back, or named when the
// plug-in closes first. The synthesizer is on global channel 3, as one set
// so (its global block says so): while it is away the link talks on no
// channel, and the program changes on its channel still select the sound.
// Its ports go and come back (it restarts, or is switched off and on at
// its USB port). The host gives a program change a second while it is
// away, and every 97 ms in its last three seconds.
struct AwayRow {
  const char* name;
  uint64_t awayMs;
  bool closes;  // the plug-in closes while the synthesizer is away
};

void PrintTo(const AwayRow& r, std::ostream* os) { *os << r.name; }

class HostChangeWhileAway : public HostMidiTold, public testing::WithParamInterface<AwayRow> {};

TEST_P(HostChangeWhileAway, IsSelectedOnceTheSynthesizerIsBackOrNamedAtTheClose) {
  const AwayRow& row = GetParam();
  constexpr uint8_t kChannel = 2;
  SimSynthSettings settings;
  settings.channel = kChannel;
  auto onChannel = [&] {
    auto d = std::make_unique<SimSynthDevice>(bus, settings);
    d->With([](SimSynth& s) { s.Memory()[CHUNK_GLOBAL::kMIDIChannel] = kChannel; });
    return d;
  };
  device->Unplug();
  device = onChannel();
  QuorelVst* p = MakePassing();
  ASSERT_NE(p, nullptr);
  Root* root = OpenEditor(p);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(model().GetSoundMode(), 0);
  ASSERT_EQ(model().GetGlobalChannel(), kChannel);

  testing::internal::CaptureStderr();
  device->Unplug();
  // From when the plug-in has noticed: before, the changes still go out
  // to the ports that went.
  ASSERT_TRUE(env.loop().RunUntil([&] { return !model().GetConnected(); }, 10000));
  auto nowMs = [] { return os::NowUs() / 1000; };
  const uint64_t noticedMs = nowMs();
  // The first at once, and none of the later ones is the first, the sound
  // it played before or the one it starts with.
  const int before = model().GetCurSound(true).number, startsWith = SimSynth(settings).CurrentProgram();
  constexpr int kFirst = 3;
  int changes = 0;
  Sound last{0, 0, kFirst};
  auto give = [&] {
    int n;
    do n = 5 + changes++ % 13;
    while (n == before || n == startsWith);
    last = Sound{0, 0, n};
    host.Process(ChangeTo(last, kChannel));
  };
  host.Process(ChangeTo(last, kChannel));
  const uint64_t flurryFromMs = noticedMs + (row.awayMs > 3000 ? row.awayMs - 3000 : 0);
  uint64_t nextMs = noticedMs + 1000;
  moments.push_back(env.loop().AddTimer(97, 97, [&] {
    const uint64_t now = nowMs();
    if (now >= noticedMs + row.awayMs || (now < flurryFromMs && now < nextMs)) return;
    nextMs = now + 1000;
    give();
  }));
  env.loop().RunFor(row.awayMs);
  StopPlaying();
  ASSERT_GE(changes, 3);
  ASSERT_NE(last.number, kFirst);
  if (row.closes) {
    host.Dispatch(effEditClose);
    host.Close();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("vesk: the host's program change to performance " + Shown(last) +
                        " was not sent: the synthesizer was not connected"),
              std::string::npos)
        << "the last change was not named; told: " << told;
    return;
  }
  device = onChannel();
  ASSERT_TRUE(env.loop().RunUntil([&] { return model().GetConnected() && !model().IsConnecting(); }, 60000));
  ASSERT_TRUE(Settle());
  env.loop().RunFor(1500);
  const std::string told = testing::internal::GetCapturedStderr();
  ExpectEndsOn(last, root, told);
  EXPECT_EQ(told.find("program change to"), std::string::npos) << told;
  host.Dispatch(effEditClose);
  host.Close();
}

INSTANTIATE_TEST_SUITE_P(Table, HostChangeWhileAway,
                         ::testing::Values(AwayRow{"Away1s", 1'000, false}, AwayRow{"Away8s", 8'000, false},
                                           AwayRow{"Away12s", 12'000, false}, AwayRow{"Away60s", 60'000, false},
                                           AwayRow{"Away10min", 600'000, false},
                                           AwayRow{"Away12sThenTheCloseNamesIt", 12'000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk::test
