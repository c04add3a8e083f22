// Whoever asks the synthesizer for a sound or a mode (the plug-in host, the
// editor, the instrument's own panel, a transfer, the plug-in's close) asks
// within one sequence: in program edit, where the synthesizer is switched
// to program play for a program change, paused for and switched back, no
// two selections share a pause, no program change is heard outside program
// play, the synthesizer ends where the model is, and nothing is dropped
// without a word.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "os/Thread.h"
#include "platform/XEvent.h"
#include "model/ChunkRemoteSynth.h"
#include "remote/RemoteSynthCommand.h"
#include "tests/plugin/InProcessFixture.h"
#include "tests/support/simsynth/SimSynthDevice.h"

namespace vesk::test {
namespace {

using namespace Oskend;

// The synthesizer's memory: where its program edit buffer and its stored
// programs lie, as in the model's image.
constexpr size_t kProgSize = 1472;

struct Program {
  int bank, number;
};
// What the first asker selects, what the second does, and the slot a
// program is written to.
constexpr Program kFirst{0, 10}, kSecond{1, 20}, kWritten{3, 127};

enum class First { kHostChange, kEditorSelection };
enum class InThePause {
  kEditorSelection,
  kHostChange,
  kEditorPerf,
  kPanelCombi,
  kReceiveAll,
  kProgramWritten,
  kClose,
  kHostStops,
};

struct SequenceCase {
  First first;
  InThePause second;
  int offsetMs;
};

std::ostream& operator<<(std::ostream& out, const SequenceCase& c) {
  static const char* const firsts[] = {"a host program change", "the editor's selection"};
  static const char* const seconds[] = {"the editor's selection", "a host program change", "the editor's PERF",
                                        "the panel's COMBI",      "Receive All",           "a program written",
                                        "effClose",               "the host stopping"};
  return out << firsts[static_cast<int>(c.first)] << ", then " << seconds[static_cast<int>(c.second)] << " "
             << c.offsetMs << " ms into its pause";
}

std::string Name(const Program& p) {
  char name[16];
  std::snprintf(name, sizeof name, "program %c%03d", "ABCD"[p.bank], p.number);
  return name;
}

// A program change on the global channel as a host gives it, with its bank
// select, and a note behind it.
Events HostChangeOf(const Program& p) {
  return {{{0xB0, 0x00, 0x00}, 0},
          {{0xB0, 0x20, static_cast<uint8_t>(p.bank)}, 0},
          {{0xC0, static_cast<uint8_t>(p.number), 0}, 0},
          {{0x90, 60, 100}, 1}};
}

// The plug-in connected to the simulated synthesizer, both in program edit.
class InProgramEdit : public ConnectedInProcess {
 protected:
  SSoundIndex combinationBefore;

  void SetUp() override {
    ConnectedInProcess::SetUp();
    if (HasFatalFailure()) return;
    model().passSelect = true;
    host.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    model().PutMode(eMode_ProgEdit);
    env.loop().RunFor(500);
    ASSERT_EQ(model().GetMode(), eMode_ProgEdit);
    device->With([](SimSynth& s) {
      ASSERT_EQ(s.Mode(), eMode_ProgEdit);
      s.ClearLog();
    });
    combinationBefore = SSoundIndex{model().GetRawChunk().data()[RemoteSynthLayout::kCurCombi],
                                    model().GetRawChunk().data()[RemoteSynthLayout::kCurCombi + 1]};
  }

  // What the host's audio thread and the instrument's panel do, each at
  // its moment on the simulated clock, on a thread of their own.
  struct Timed {
    long long atUs;
    std::function<void()> act;
  };
  std::vector<Timed> elsewhere;
  void RunElsewhere(os::Thread* thread) {
    thread->Start([this] {
      XEvent clock;
      clock.Create();
      for (const Timed& t : elsewhere) {
        if (static_cast<long long>(os::NowUs()) < t.atUs) clock.WaitUntil(static_cast<uint64_t>(t.atUs));
        t.act();
      }
    });
  }
  // Runs the loop until the clock reads atUs and no further: a run until
  // a condition would move the clock on to the loop's next timer first,
  // and the act meant for inside a pause would come after it.
  void RunLoopUntil(long long atUs) {
    const long long now = static_cast<long long>(os::NowUs());
    if (now < atUs) env.loop().RunFor(static_cast<uint64_t>((atUs - now + 999) / 1000));
  }

  std::vector<SimSynthEvent> ProgramChangesHeard() {
    std::vector<SimSynthEvent> heard;
    for (const SimSynthEvent& e : device->Log())
      if (e.kind == SimSynthEvent::kProgramChange) heard.push_back(e);
    return heard;
  }
  bool Heard(const Program& p) {
    for (const SimSynthEvent& e : ProgramChangesHeard())
      if (e.bank == p.bank && e.number == p.number) return true;
    return false;
  }
  std::vector<uint8_t> SynthBytes(size_t offset, size_t size) {
    const std::vector<uint8_t> memory = device->Memory();
    return {memory.begin() + static_cast<std::ptrdiff_t>(offset),
            memory.begin() + static_cast<std::ptrdiff_t>(offset + size)};
  }
  std::vector<uint8_t> ModelBytes(size_t offset, size_t size) {
    const uint8_t* image = model().GetRawChunk().data();
    return {image + offset, image + offset + size};
  }
  int ModeChangesHeard() {
    int n = 0;
    for (const SimSynthEvent& e : device->Log()) n += e.kind == SimSynthEvent::kModeChange ? 1 : 0;
    return n;
  }
};

class SelectionSequence : public InProgramEdit, public testing::WithParamInterface<SequenceCase> {};

TEST_P(SelectionSequence, EveryProgramChangeIsHeardInProgramPlayAndTheSynthesizerEndsWhereTheModelIs) {
  const SequenceCase c = GetParam();
  using L = RemoteSynthLayout;
  testing::internal::CaptureStderr();
  const long long t0 = static_cast<long long>(os::NowUs() / 1000 * 1000) + 10'000;
  const long long second = t0 + c.offsetMs * 1000ll;
  // The program changes asked for, which are heard or told.
  std::vector<Program> asked{kFirst};
  if (c.second == InThePause::kEditorSelection || c.second == InThePause::kHostChange ||
      c.second == InThePause::kHostStops)
    asked.push_back(kSecond);

  // The loop thread's part: the editor's and the model's own.
  std::vector<Timed> onTheLoop;
  auto editorSelects = [this](const Program& p) {
    model().PutCurSound(SSoundIndex{static_cast<uint8_t>(p.bank), static_cast<uint8_t>(p.number)});
  };
  if (c.first == First::kHostChange)
    elsewhere.push_back({t0, [&] { host.Process(HostChangeOf(kFirst)); }});
  else
    onTheLoop.push_back({t0, [&] { editorSelects(kFirst); }});
  switch (c.second) {
    case InThePause::kEditorSelection: onTheLoop.push_back({second, [&] { editorSelects(kSecond); }}); break;
    case InThePause::kHostChange: elsewhere.push_back({second, [&] { host.Process(HostChangeOf(kSecond)); }}); break;
    case InThePause::kEditorPerf: onTheLoop.push_back({second, [&] { model().PutMode(eMode_Combi); }}); break;
    case InThePause::kPanelCombi:
      elsewhere.push_back({second, [&] {
                             std::vector<uint8_t> panel;
                             device->With([&](SimSynth& s) { panel = s.PanelModeChange(eMode_Combi); });
                             device->Emit(panel);
                           }});
      break;
    case InThePause::kReceiveAll:
      onTheLoop.push_back({second, [&] { model().ExecCommand(kCmdReceiveAll, 0, 0, 0, 0, nullptr); }});
      break;
    case InThePause::kProgramWritten:
      onTheLoop.push_back(
          {second, [&] { model().ExecCommand(kCmdWriteCurrentSound, 2, kWritten.bank, kWritten.number, 0, nullptr); }});
      break;
    case InThePause::kClose: onTheLoop.push_back({second, [&] { host.Close(); }}); break;
    // The host gives its events and calls for no block after them.
    case InThePause::kHostStops: elsewhere.push_back({second, [&] { host.Deliver(HostChangeOf(kSecond)); }}); break;
  }
  os::Thread hostAndPanel;
  RunElsewhere(&hostAndPanel);
  for (const Timed& t : onTheLoop) {
    RunLoopUntil(t.atUs);
    t.act();
  }
  env.loop().RunFor(2000);
  hostAndPanel.Join();
  const std::string told = testing::internal::GetCapturedStderr();

  // Every program change asked for is heard in program play, or told by
  // its sound's name.
  for (const SimSynthEvent& e : ProgramChangesHeard())
    EXPECT_EQ(e.mode, eMode_ProgPlay) << "program " << e.bank << " " << e.number << " heard in mode " << e.mode;
  for (const Program& p : asked)
    EXPECT_TRUE(Heard(p) || told.find(Name(p) + " was not sent") != std::string::npos)
        << Name(p) << " was neither heard nor told of: " << told;

  int synthMode = -1, synthBank = -1, synthProgram = -1;
  device->With([&](SimSynth& s) {
    synthMode = s.Mode();
    synthBank = s.CurrentBank();
    synthProgram = s.CurrentProgram();
  });
  if (c.second == InThePause::kClose) {
    // Closed, the plug-in left the synthesizer in program edit, on the
    // program chosen.
    EXPECT_EQ(synthMode, eMode_ProgEdit);
    EXPECT_TRUE(Heard(kFirst));
    EXPECT_EQ(std::make_pair(synthBank, synthProgram), std::make_pair(kFirst.bank, kFirst.number));
    return;
  }
  // The synthesizer ends where the model is: its mode, its sound, and
  // what the edit buffer and a program written hold.
  EXPECT_EQ(synthMode, model().GetMode());
  if (model().GetSoundMode() == 2) {
    const SSoundIndex cur = model().GetCurSound(true);
    EXPECT_EQ(std::make_pair(synthBank, synthProgram), std::make_pair(int(cur.bank), int(cur.number)));
    EXPECT_TRUE(SynthBytes(SimSynth::kProgEditOffset, kProgSize) == ModelBytes(L::kProgEditBuffer, kProgSize))
        << "the program edit buffers differ";
  } else {
    const SSoundIndex cur = model().GetCurSound(true);
    EXPECT_EQ(std::make_pair(cur.bank, cur.number), std::make_pair(combinationBefore.bank, combinationBefore.number));
  }
  if (c.second == InThePause::kProgramWritten) {
    EXPECT_TRUE(SynthBytes(SimSynth::ProgOffset(kWritten.bank, kWritten.number), kProgSize) ==
                ModelBytes(L::kProgBanks + (kWritten.bank * 128 + kWritten.number) * kProgSize, kProgSize))
        << "the program written differs";
  }
}

std::vector<SequenceCase> EverySequenceCase() {
  std::vector<SequenceCase> cases;
  for (First first : {First::kHostChange, First::kEditorSelection})
    for (InThePause second :
         {InThePause::kEditorSelection, InThePause::kHostChange, InThePause::kEditorPerf, InThePause::kPanelCombi,
          InThePause::kReceiveAll, InThePause::kProgramWritten, InThePause::kClose, InThePause::kHostStops})
      for (int offset : {10, 50, 95}) cases.push_back({first, second, offset});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(, SelectionSequence, testing::ValuesIn(EverySequenceCase()));

// A host's program change that the plug-in's worker hands over late, once
// the switch back of the selection whose pause it was given in has gone
// out (a loaded machine), gets a switch of its own: it is not heard after
// that switch back, in program edit.
TEST_F(InProgramEdit, AHostChangeHandedOverAfterTheWayBackWentGetsASwitchOfItsOwn) {
  const long long t0 = static_cast<long long>(os::NowUs() / 1000 * 1000);
  host.Process(HostChangeOf(kFirst));
  env.loop().RunFor(50);
  // The worker is held up on the note given just before the next change.
  WorkerHold hold(model());
  Events second{{{0x90, 61, 100}, 0}};
  for (const auto& e : HostChangeOf(kSecond)) second.push_back(e);
  host.Process(second);
  ASSERT_TRUE(hold.Held(20));
  // Meanwhile the first selection's pause ends, and its switch back goes.
  env.clock().Advance(static_cast<uint64_t>(t0 + 150'000 - static_cast<long long>(os::NowUs())));
  ASSERT_TRUE(Await([&] { return ModeChangesHeard() >= 2; }));
  hold.Release();
  env.loop().RunFor(1000);

  ASSERT_TRUE(Heard(kFirst) && Heard(kSecond));
  for (const SimSynthEvent& e : ProgramChangesHeard())
    EXPECT_EQ(e.mode, eMode_ProgPlay) << "program " << e.bank << " " << e.number << " heard in mode " << e.mode;
  EXPECT_EQ(ModeChangesHeard(), 4) << "a switch there and back for each change";
  device->With([&](SimSynth& s) {
    EXPECT_EQ(s.Mode(), eMode_ProgEdit);
    EXPECT_EQ(std::make_pair(s.CurrentBank(), s.CurrentProgram()), std::make_pair(kSecond.bank, kSecond.number));
  });
  const SSoundIndex cur = model().GetCurSound(true);
  EXPECT_EQ(std::make_pair(int(cur.bank), int(cur.number)), std::make_pair(kSecond.bank, kSecond.number));
}

// A host's program change that comes while a transfer has the synthesizer
// (its progress window up) would be heard in whatever mode the transfer has
// it in: it is not sent, the model does not follow it, and it is told by
// its sound's name.
TEST_F(InProgramEdit, AHostChangeDuringATransferIsNotSentNorFollowedAndIsToldByName) {
  const SSoundIndex before = model().GetCurSound(true);
  testing::internal::CaptureStderr();
  elsewhere.push_back({static_cast<long long>(os::NowUs() / 1000 * 1000) + 300'000,
                       [&] { host.Process(HostChangeOf(kFirst)); }});
  os::Thread hostThread;
  RunElsewhere(&hostThread);
  ASSERT_TRUE(model().ExecCommand(kCmdReceiveAll, 0, 0, 0, 0, nullptr));
  hostThread.Join();
  env.loop().RunFor(1000);
  const std::string told = testing::internal::GetCapturedStderr();
  for (const SimSynthEvent& e : ProgramChangesHeard())
    EXPECT_EQ(e.mode, eMode_ProgPlay) << "program " << e.bank << " " << e.number << " heard in mode " << e.mode;
  EXPECT_FALSE(Heard(kFirst));
  const SSoundIndex cur = model().GetCurSound(true);
  EXPECT_EQ(std::make_pair(cur.bank, cur.number), std::make_pair(before.bank, before.number));
  EXPECT_NE(told.find("the host's program change to " + Name(kFirst) +
                      " was not sent: a transfer with the synthesizer was under way"),
            std::string::npos)
      << told;
}

// The link's output full: a program change still finds the room kept for
// selections when only notes fill it, and goes; one that finds even that
// room taken is not followed by the model, and is told by its sound's name.
TEST_F(InProgramEdit, AChangeTheFullOutputRefusesIsNeverFollowedAndIsToldByName) {
  const long long later = static_cast<long long>(os::NowUs() / 1000 * 1000) + 60'000'000;
  const uint8_t note[3] = {0x91, 64, 1};
  int notes = 0;
  while (notes < 10'000 && model().RTMIDIOut(later, note, 3, eChgSource_EditorMIDI)) ++notes;
  ASSERT_LT(notes, 10'000);
  host.Process(HostChangeOf(kFirst));
  env.loop().RunFor(500);
  EXPECT_TRUE(Heard(kFirst)) << "a change refused while notes had the room";
  SSoundIndex cur = model().GetCurSound(true);
  EXPECT_EQ(std::make_pair(int(cur.bank), int(cur.number)), std::make_pair(kFirst.bank, kFirst.number));

  // Only program changes are left to fill it.
  IRemoteMIDI* link = model().GetRemoteMidi();
  int changes = 0;
  while (changes < 10'000 && link->SendProgramChangeAt(eMode_ProgPlay, eBankID_C, 5, later) == 0) ++changes;
  ASSERT_LT(changes, 10'000);
  testing::internal::CaptureStderr();
  host.Process(HostChangeOf(kSecond));
  env.loop().RunFor(500);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Heard(kSecond));
  cur = model().GetCurSound(true);
  EXPECT_EQ(std::make_pair(int(cur.bank), int(cur.number)), std::make_pair(kFirst.bank, kFirst.number))
      << "the model followed a change that never went";
  EXPECT_NE(told.find("the host's program change to " + Name(kSecond) +
                      " was not sent: the MIDI output to the synthesizer was full"),
            std::string::npos)
      << told;
}

// In combination mode the synthesizer has performances in bank A only: a
// host's change with another bank select reaches it as nothing it can
// take, so it is not sent, the model stays on its performance, and it is
// told by the sound's name; one in bank A goes and is followed.
TEST_F(InProgramEdit, AHostChangeToABankTheModeHasNotIsNotFollowedAndIsToldByName) {
  model().PutMode(eMode_Combi);
  env.loop().RunFor(600);
  ASSERT_EQ(model().GetMode(), eMode_Combi);
  device->With([](SimSynth& s) { s.ClearLog(); });
  const Program inBankA{0, 5}, inBankB{1, 7};
  host.Process(HostChangeOf(inBankA));
  env.loop().RunFor(500);
  ASSERT_TRUE(Heard(inBankA));
  SSoundIndex cur = model().GetCurSound(true);
  ASSERT_EQ(std::make_pair(int(cur.bank), int(cur.number)), std::make_pair(0, inBankA.number));

  testing::internal::CaptureStderr();
  host.Process(HostChangeOf(inBankB));
  env.loop().RunFor(500);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ProgramChangesHeard().size(), 1u) << "a change in a bank the synthesizer has not was sent";
  cur = model().GetCurSound(true);
  EXPECT_EQ(std::make_pair(int(cur.bank), int(cur.number)), std::make_pair(0, inBankA.number))
      << "the model followed a change the synthesizer never heard";
  EXPECT_NE(told.find("the host's program change to performance B007 was not sent: the synthesizer has "
                      "performances in bank A only"),
            std::string::npos)
      << told;
}

// What the host gives reaches the synthesizer without waiting for a block:
// a host that stops calling for blocks (suspended, or gone) loses nothing
// it gave; and what a transport message held back for a next block that
// never came is told when the plug-in closes.
TEST_F(InProgramEdit, WhatTheHostGaveGoesWithoutWaitingForABlockOrIsToldAtClose) {
  Events given = HostChangeOf(kFirst);
  given.push_back({{0x80, 60, 0}, 10});
  host.Deliver(given);
  env.loop().RunFor(500);
  EXPECT_TRUE(Heard(kFirst));
  const std::vector<std::vector<uint8_t>> heard = device->ShortMessages();
  int notes = 0;
  for (const auto& m : heard) notes += m.size() == 3 && (m[0] & 0xE0) == 0x80 && m[1] == 60 ? 1 : 0;
  EXPECT_EQ(notes, 2) << "the note on and off the host gave";

  testing::internal::CaptureStderr();
  host.Deliver({{{0x90, 62, 100}, 0}, {{0xFC, 0, 0}, 1}, {{0x90, 63, 100}, 2}, {{0x80, 63, 0}, 3}});
  env.loop().RunFor(100);
  host.Close();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("vesk: 2 messages the host gave were not sent to the synthesizer: the host called for no "
                      "block after them before it closed the plug-in"),
            std::string::npos)
      << told;
}

}  // namespace
}  // namespace vesk::test
