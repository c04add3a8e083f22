// A host's MIDI reaches the synthesizer in the order the host gave it, as
// through a cable, while the host's blocks start at uneven moments (a host
// whose blocks come from a timer, or that runs two at once to catch up)
// and each block's start is cut to whole milliseconds; and no message
// leaves later than the order asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/InProcessFixture.h"
#include "tests/support/simsynth/SimSynthDevice.h"

namespace vesk::test {
namespace {

struct NoteOrderCase {
  float rate;          // samples a second
  int32_t frames;      // a block's length
  int perSecond;       // the host's messages a second
  uint64_t jitterUs;   // a block starts up to this much before or after its place
  uint64_t lengthMs;   // of the host's stream
};

std::ostream& operator<<(std::ostream& out, const NoteOrderCase& c) {
  return out << c.rate << " Hz, " << c.frames << " frames, " << c.perSecond << "/s, jitter "
             << c.jitterUs << " us";
}

// Message i of the stream names itself: note on and off in turn, its
// number in the key, the velocity and the channel.
std::vector<uint8_t> NoteNumbered(int i) {
  return {static_cast<uint8_t>((i % 2 ? 0x80 : 0x90) | ((i >> 14) & 0x0F)), static_cast<uint8_t>(i & 0x7F),
          static_cast<uint8_t>((i >> 7) & 0x7F)};
}
int NumberOfNote(const std::vector<uint8_t>& m) { return m[1] | (m[2] << 7) | ((m[0] & 0x0F) << 14); }

class HostStream : public ConnectedInProcess {
 protected:
  // When the host calls for each block: at the block's place on the audio
  // clock, up to the case's jitter before or after it, never before the
  // call before.
  class BlockCalls {
   public:
    explicit BlockCalls(const NoteOrderCase& c)
        : periodUs_(c.frames * 1e6 / c.rate),
          jitter_(-static_cast<int64_t>(c.jitterUs), static_cast<int64_t>(c.jitterUs)) {}
    uint64_t Of(int block) {
      call_ = std::max<uint64_t>(call_, t0_ + static_cast<uint64_t>(block * periodUs_) + jitter_(random_));
      return call_;
    }

   private:
    const double periodUs_;
    const uint64_t t0_ = os::NowUs() + 10'000;
    std::mt19937 random_{7};
    std::uniform_int_distribution<int64_t> jitter_;
    uint64_t call_ = 0;
  };
  // When the block began: the clock the host calls at, cut to whole
  // milliseconds; and the host's call at `call` (never before the last).
  long long BeginBlockAt(uint64_t call) {
    env.clock().Advance(call - std::min(call, os::NowUs()));
    return static_cast<long long>(os::NowUs() / 1000 * 1000);
  }
  // The host's list holds 64 events; a longer block comes in parts.
  void Give(Events* events, std::vector<uint8_t> bytes, int32_t offset) {
    events->push_back({std::move(bytes), offset});
    if (events->size() == 64) {
      host.Deliver(*events);
      events->clear();
    }
  }
  // The short messages the synthesizer heard after the first `before`
  // that `keep` keeps.
  std::vector<std::vector<uint8_t>> ShortHeard(size_t before,
                                               const std::function<bool(const std::vector<uint8_t>&)>& keep) {
    std::vector<std::vector<uint8_t>> heard = device->ShortMessages();
    heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(before));
    std::erase_if(heard, [&](const std::vector<uint8_t>& m) { return !keep(m); });
    return heard;
  }
  // The host's messages handed to the link after the first `before`.
  std::vector<Sent> HostMessagesHanded(size_t before) {
    std::vector<Sent> sent(model().sent.begin() + static_cast<std::ptrdiff_t>(before), model().sent.end());
    std::erase_if(sent, [](const Sent& m) { return m.source != eChgSource_HostMIDI; });
    return sent;
  }
};

class HostNoteOrder : public HostStream, public testing::WithParamInterface<NoteOrderCase> {
 protected:
  // The worker has handed the model `handed` messages and the synthesizer
  // has had every one of them that is due now (those due within the
  // millisecond go at once).
  bool AwaitBlockGone(size_t handed, size_t handedBefore, size_t heardBefore) {
    if (!Await([&] { return model().handed.load(std::memory_order_acquire) >= handed; })) return false;
    const long long soon = static_cast<long long>(os::NowUs() / 1000 * 1000) + 1000;
    size_t due = 0;
    for (size_t i = handedBefore; i < handed; ++i) due += model().sent[i].time < soon ? 1 : 0;
    return Await([&] { return device->MessagesHandled() >= heardBefore + due; });
  }

  // Each message of the stream: the time its block's start and its place
  // in the block give it (what it would leave at, order aside), and the
  // start of its block.
  struct Stream {
    std::vector<long long> own;
    std::vector<long long> blockStart;
  };
  // The host plays the case's stream, block by block at uneven moments.
  void Play(const NoteOrderCase& c, Stream* stream) {
    const size_t handledBefore = device->MessagesHandled();
    const size_t handedBefore = model().handed.load(std::memory_order_acquire);
    const int count = Count(c);
    const int blocks = static_cast<int>(static_cast<int64_t>(count - 1) * c.rate / c.perSecond / c.frames) + 1;
    const float factor = 1000000.0f / c.rate;
    BlockCalls calls(c);
    int next = 0;
    for (int k = 0; k < blocks; ++k) {
      const long long start = BeginBlockAt(calls.Of(k));
      Events events;
      for (; next < count; ++next) {
        const int64_t frame = static_cast<int64_t>(next) * static_cast<int64_t>(c.rate) / c.perSecond;
        if (frame >= static_cast<int64_t>(k + 1) * c.frames) break;
        const auto offset = static_cast<int32_t>(frame - static_cast<int64_t>(k) * c.frames);
        Give(&events, NoteNumbered(next), offset);
        stream->own.push_back(start + static_cast<long long>(static_cast<float>(offset) * factor));
        stream->blockStart.push_back(start);
      }
      host.Process(events, c.frames);
      ASSERT_TRUE(AwaitBlockGone(handedBefore + static_cast<size_t>(next), handedBefore, handledBefore))
          << "block " << k;
    }
    ASSERT_EQ(next, count);
  }
  static int Count(const NoteOrderCase& c) { return static_cast<int>(c.perSecond * c.lengthMs / 1000); }
  // The notes the synthesizer heard after the first `before` short messages.
  std::vector<std::vector<uint8_t>> NotesHeard(size_t before) {
    return ShortHeard(before, [](const std::vector<uint8_t>& m) { return (m[0] & 0xE0) == 0x80; });
  }
};

TEST_P(HostNoteOrder, TheSynthesizerHearsTheHostsMessagesInTheirOrderAndNoneLaterThanTheOrderAsks) {
  const NoteOrderCase c = GetParam();
  const int count = Count(c);
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, c.rate);
  const size_t heardBefore = device->ShortMessages().size();
  const size_t handedBefore = model().handed.load(std::memory_order_acquire);
  Stream stream;
  ASSERT_NO_FATAL_FAILURE(Play(c, &stream));
  ASSERT_TRUE(env.loop().RunUntil([&] { return NotesHeard(heardBefore).size() >= static_cast<size_t>(count); },
                                  10'000));

  const std::vector<std::vector<uint8_t>> heard = NotesHeard(heardBefore);
  ASSERT_EQ(heard.size(), static_cast<size_t>(count));
  int swapped = 0, firstWrong = -1;
  for (size_t i = 0; i < heard.size(); ++i) {
    if (i > 0 && NumberOfNote(heard[i]) < NumberOfNote(heard[i - 1])) ++swapped;
    if (firstWrong < 0 && heard[i] != NoteNumbered(static_cast<int>(i))) firstWrong = static_cast<int>(i);
  }
  EXPECT_EQ(swapped, 0) << swapped << " of " << count - 1 << " neighbours swapped";
  EXPECT_EQ(firstWrong, -1) << "message " << firstWrong << " is another";

  // Order asks a message to wait for the one before it, and for no more;
  // and none is due later after its block's start than the block lasts,
  // the most any message waited before.
  const std::vector<Sent> sent = HostMessagesHanded(handedBefore);
  ASSERT_EQ(sent.size(), static_cast<size_t>(count));
  const auto blockUs = static_cast<long long>(static_cast<float>(c.frames) * (1000000.0f / c.rate));
  long long maxAdded = 0, sumAdded = 0;
  int tooLate = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    const long long t = sent[i].time, own = stream.own[i];
    const long long allowed = i > 0 ? std::max(own, sent[i - 1].time) : own;
    if (t > allowed || t < own || t - stream.blockStart[i] > blockUs) ++tooLate;
    maxAdded = std::max(maxAdded, t - own);
    sumAdded += t - own;
  }
  EXPECT_EQ(tooLate, 0) << "messages due before their own time, after the order needs them or later than a "
                            "block after their block's start";
  std::printf("[ figures  ] %.0f Hz, %d frames, %d/s, jitter %llu us: %d of %d neighbours swapped; "
              "added delay max %lld us, mean %.1f us\n",
              static_cast<double>(c.rate), c.frames, c.perSecond, static_cast<unsigned long long>(c.jitterUs),
              swapped, count - 1, maxAdded, static_cast<double>(sumAdded) / count);
}

// Blocks from the audio card's clock (no jitter: the cut alone), from a
// timer, and in bursts (jitter beyond the half period: blocks run back to
// back); rates from 200 to 10,000 messages a second.
INSTANTIATE_TEST_SUITE_P(
    , HostNoteOrder,
    testing::Values(NoteOrderCase{44100, 256, 10000, 0, 1000}, NoteOrderCase{44100, 256, 10000, 2500, 1000},
                    NoteOrderCase{48000, 64, 1000, 400, 1000}, NoteOrderCase{48000, 1024, 200, 8000, 3000},
                    NoteOrderCase{96000, 512, 5000, 1500, 1000}, NoteOrderCase{22050, 2048, 2000, 60000, 1000},
                    NoteOrderCase{44100, 128, 20000, 3000, 500}));

// ---------------------------------------------------------------- program changes

// The synthesizer's performances: a program change in performance mode
// selects one of them; in program mode one of four program banks.
constexpr int kPerformances = 20;
constexpr int kProgramBanks = 4;

enum class SoundMode {
  kPerformance,
  kProgram,      // as the instrument is: asked for program play, it goes to and reports program edit
  kProgramEdit,  // the editor's program mode
};
enum class Changes { kOne, kEvery20thBlock, kEveryBlock };
enum class Loop { kOnTime, kTwoBlocksLate, kHeld500Ms };

struct ProgramChangeCase {
  SoundMode mode;
  Changes changes;
  Loop loop;
};

std::ostream& operator<<(std::ostream& out, const ProgramChangeCase& c) {
  static const char* const modes[] = {"performance", "program", "program edit"};
  static const char* const rates[] = {"one change", "a change every 20th block", "a change every block"};
  static const char* const loops[] = {"the loop on time", "the loop 2 blocks late", "the loop held 500 ms"};
  return out << modes[static_cast<int>(c.mode)] << ", " << rates[static_cast<int>(c.changes)] << ", "
             << loops[static_cast<int>(c.loop)];
}

// The host's blocks: 256 frames at 48 kHz, starting up to 2.5 ms before or
// after their place; 10,000 notes a second for a second.
const NoteOrderCase kChangeBlocks{48000, 256, 10000, 2500, 1000};

// What the host gives, in its order: numbered notes and, among them,
// program changes on the global channel.
struct Given {
  enum Kind { kNote, kBankSelect, kProgramChange } kind;
  int bank;  // of a program change: the one the synthesizer hears
  int program;
  std::vector<uint8_t> bytes;
};

// What the synthesizer's port heard from the byte `from` on, as words:
// notes by their number, bank selects, program changes and whole
// system-exclusive messages.
std::vector<std::string> Words(const std::vector<uint8_t>& bytes, size_t from) {
  std::vector<std::string> words;
  for (size_t i = from; i < bytes.size();) {
    const uint8_t s = bytes[i];
    if (s == 0xF0) {
      while (i < bytes.size() && bytes[i] != 0xF7) ++i;
      words.push_back("sysex");
      ++i;
    } else if ((s & 0xE0) == 0x80 && i + 2 < bytes.size()) {
      words.push_back("note " + std::to_string(NumberOfNote({s, bytes[i + 1], bytes[i + 2]})));
      i += 3;
    } else if ((s & 0xF0) == 0xB0 && i + 2 < bytes.size()) {
      words.push_back(bytes[i + 1] == 0x00 || bytes[i + 1] == 0x20 ? "bank" : "controller");
      i += 3;
    } else if ((s & 0xF0) == 0xC0 && i + 1 < bytes.size()) {
      words.push_back("program " + std::to_string(bytes[i + 1]));
      i += 2;
    } else {
      words.push_back("byte " + std::to_string(s));
      ++i;
    }
  }
  return words;
}

class HostProgramChange : public HostStream, public testing::WithParamInterface<ProgramChangeCase> {
 protected:
  void SetUp() override {
    HostStream::SetUp();
    if (HasFatalFailure()) return;
    model().passSelect = true;
    ASSERT_EQ(model().GetGlobalChannel(), 0);
    ASSERT_EQ(model().GetSoundMode(), 0) << "the synthesizer is not in performance mode";
    const SoundMode mode = GetParam().mode;
    if (mode == SoundMode::kPerformance) return;
    device->With([&](SimSynth& s) { s.Settings().programPlayAsEdit = mode == SoundMode::kProgram; });
    model().PutMode(mode == SoundMode::kProgram ? eMode_ProgPlay : eMode_ProgEdit);
    env.loop().RunFor(500);
    ASSERT_EQ(model().GetMode(), eMode_ProgEdit);
    ASSERT_EQ(model().GetSoundMode(), 2);
  }
  bool InProgramMode() const { return GetParam().mode != SoundMode::kPerformance; }
  size_t ModeChangesHeard() {
    const std::vector<SimSynthEvent> log = device->Log();
    return static_cast<size_t>(std::count_if(
        log.begin(), log.end(), [](const SimSynthEvent& e) { return e.kind == SimSynthEvent::kModeChange; }));
  }

  std::vector<Given> given;
  // For each thing given: its own time (where the host's block would have
  // started, cut to whole milliseconds, plus its place in the block), and
  // the block that drains it.
  std::vector<long long> own;
  std::vector<int> drainedIn;
  // The program changes and the notes, as they were drained.
  std::vector<size_t> changes, notes;
  size_t heardBefore = 0, handedBefore = 0, selectedBefore = 0, followedBefore = 0;

  // Each block's notes, evenly spread, and a change in the middle of the
  // blocks the rate names, every other one after a bank select. For each
  // thing given: its block and its place in the block.
  std::vector<int> blockOf;
  std::vector<int32_t> offsetOf;
  void Make(const ProgramChangeCase& pc, int blocks, int perBlock, int32_t frames) {
    const int every = pc.changes == Changes::kEveryBlock ? 1 : pc.changes == Changes::kEvery20thBlock ? 20 : blocks;
    int note = 0, made = 0, bank = 0;
    auto give = [&](Given g, int block, int32_t offset) {
      given.push_back(std::move(g));
      blockOf.push_back(block);
      offsetOf.push_back(offset);
    };
    for (int k = 0; k < blocks; ++k) {
      for (int i = 0; i < perBlock; ++i) {
        const auto offset = static_cast<int32_t>(i * frames / perBlock);
        if (i == perBlock / 2 && k >= 5 && (k - 5) % every == 0) {
          if (made % 2 == 1) {
            bank = InProgramMode() ? (made / 2) % kProgramBanks : 0;
            give({Given::kBankSelect, 0, 0, {0xB0, 0x00, 0}}, k, offset);
            give({Given::kBankSelect, 0, 0, {0xB0, 0x20, static_cast<uint8_t>(bank)}}, k, offset);
          }
          const int program = (made * 7 + 3) % (InProgramMode() ? 128 : kPerformances);
          give({Given::kProgramChange, bank, program, {0xC0, static_cast<uint8_t>(program), 0}}, k, offset);
          ++made;
        }
        give({Given::kNote, 0, 0, NoteNumbered(note++)}, k, offset);
      }
    }
  }

  // As the plug-in drains the host's ring at a block's start: what was
  // queued then.
  void Drain(std::deque<std::pair<size_t, long long>>* queued, int block) {
    for (; !queued->empty(); queued->pop_front()) {
      const auto [i, at] = queued->front();
      drainedIn[i] = block;
      if (given[i].kind == Given::kBankSelect) continue;
      own[i] = at;
      (given[i].kind == Given::kProgramChange ? changes : notes).push_back(i);
    }
  }
  size_t Selected() { return model().SelectedDueUs().size() - selectedBefore; }
  size_t Followed() { return model().followed.size() - followedBefore; }
  // The loop thread takes up the changes asked of it until `taken` are.
  bool LoopTakesUp(size_t taken) {
    return Await([&] {
      if (Followed() < taken) env.loop().RunPending();
      return Followed() >= taken;
    });
  }
  // The worker has handed over every note drained and sent every change's
  // selection, and the synthesizer has had what is due now.
  testing::AssertionResult AwaitGone() {
    if (!Await([&] {
          return Selected() >= changes.size() &&
                 model().handed.load(std::memory_order_acquire) >= handedBefore + notes.size();
        }))
      return testing::AssertionFailure() << "the worker handed over "
                                         << model().handed.load(std::memory_order_acquire) - handedBefore
                                         << " of " << notes.size() << " notes and sent " << Selected() << " of "
                                         << changes.size() << " changes";
    const long long soon = static_cast<long long>(os::NowUs() / 1000 * 1000) + 1000;
    size_t due = 0;
    for (size_t i = handedBefore; i < handedBefore + notes.size(); ++i) due += model().sent[i].time < soon ? 1 : 0;
    const std::vector<long long> dues = model().SelectedDueUs();
    for (size_t j = selectedBefore; j < dues.size(); ++j) due += dues[j] < soon ? 3 : 0;
    if (!Await([&] { return device->MessagesHandled() >= heardBefore + due; }))
      return testing::AssertionFailure() << "the synthesizer heard " << device->MessagesHandled() - heardBefore
                                         << " messages, not the " << due << " due";
    return testing::AssertionSuccess();
  }

  void Play(const ProgramChangeCase& pc) {
    const NoteOrderCase& c = kChangeBlocks;
    const int blocks = static_cast<int>(c.lengthMs * c.rate / 1000 / c.frames);
    Make(pc, blocks, static_cast<int>(c.perSecond * c.frames / c.rate), c.frames);
    own.assign(given.size(), -1);
    drainedIn.assign(given.size(), -1);
    heardBefore = device->MessagesHandled();
    handedBefore = model().handed.load(std::memory_order_acquire);
    selectedBefore = model().SelectedDueUs().size();
    followedBefore = model().followed.size();
    const float factor = 1000000.0f / c.rate;
    const int lag = pc.loop == Loop::kTwoBlocksLate ? 2 : 0;
    long long heldUntil = -1;
    BlockCalls calls(c);
    size_t next = 0;
    std::deque<std::pair<size_t, long long>> queued;
    for (int k = 0; next < given.size() || !queued.empty() || Followed() < changes.size(); ++k) {
      // Where the block would start: a loop thread that holds this thread
      // (the test's, which is also the host's audio thread) makes the
      // block's call late, not the host's clock.
      const uint64_t call = calls.Of(k);
      const auto start = static_cast<long long>(call / 1000 * 1000);
      BeginBlockAt(call);
      Events events;
      for (; next < given.size() && blockOf[next] == k; ++next) {
        Give(&events, given[next].bytes, offsetOf[next]);
        queued.emplace_back(next, start + static_cast<long long>(static_cast<float>(offsetOf[next]) * factor));
      }
      host.Process(events, c.frames);
      const size_t drainedBefore = changes.size();
      Drain(&queued, k);
      if (pc.loop == Loop::kHeld500Ms && heldUntil < 0 && changes.size() > drainedBefore)
        heldUntil = start + 500'000;
      size_t due = 0;
      while (due < changes.size() && drainedIn[changes[due]] <= k - lag) ++due;
      if (start < heldUntil) due = Followed();
      ASSERT_TRUE(LoopTakesUp(due)) << "block " << k << ": " << due - Followed()
                                     << " of the changes drained never reached the loop thread";
      ASSERT_TRUE(AwaitGone()) << "block " << k;
    }
  }
};

// Every change in its place, every note heard in order and none waiting
// longer than what the change itself needs, whatever the loop thread does:
// in performance mode no longer than a block more than the notes' order
// asks; in program mode, where the synthesizer is switched to program play
// for the change, paused for and switched back, no longer than that pause,
// however fast the changes come; and the sound selected in the end, in the
// model and in the synthesizer, is the host's last.
TEST_P(HostProgramChange, TheChangeIsHeardInItsPlaceAndTheNotesWaitOnlyForWhatItNeeds) {
  const ProgramChangeCase pc = GetParam();
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, kChangeBlocks.rate);
  const size_t shortBefore = device->ShortMessages().size();
  const size_t bytesBefore = device->Device().ReceivedBytes().size();
  const size_t modeChangesBefore = ModeChangesHeard();
  ASSERT_NO_FATAL_FAILURE(Play(pc));
  ASSERT_FALSE(changes.empty());
  ASSERT_EQ(notes.size() + changes.size(),
            static_cast<size_t>(std::count_if(given.begin(), given.end(),
                                              [](const Given& g) { return g.kind != Given::kBankSelect; })));

  // The synthesizer hears each change, with the bank select the model
  // chose, between the host's note before it and the one after.
  const auto msb = static_cast<uint8_t>(static_cast<int>(model().GetBankMap()) == 1 ? 63 : 0);
  std::vector<std::vector<uint8_t>> expected;
  for (const Given& g : given) {
    if (g.kind == Given::kNote) expected.push_back(g.bytes);
    if (g.kind != Given::kProgramChange) continue;
    expected.push_back({0xB0, 0x00, msb});
    expected.push_back({0xB0, 0x20, static_cast<uint8_t>(g.bank)});
    expected.push_back({0xC0, static_cast<uint8_t>(g.program)});
  }
  const auto kept = [](const std::vector<uint8_t>& m) {
    return (m[0] & 0xE0) == 0x80 || m[0] == 0xC0 || (m[0] == 0xB0 && (m[1] == 0x00 || m[1] == 0x20));
  };
  env.loop().RunUntil([&] { return ShortHeard(shortBefore, kept).size() >= expected.size(); }, 10'000);
  const std::vector<std::vector<uint8_t>> heard = ShortHeard(shortBefore, kept);
  const auto isNote = [](const std::vector<uint8_t>& m) { return (m[0] & 0xE0) == 0x80; };
  const auto heardNotes = std::count_if(heard.begin(), heard.end(), isNote);
  EXPECT_EQ(heardNotes, static_cast<std::ptrdiff_t>(notes.size())) << "notes lost";
  const auto wrong = std::mismatch(heard.begin(), heard.end(), expected.begin(), expected.end()).first - heard.begin();
  EXPECT_EQ(wrong, static_cast<std::ptrdiff_t>(expected.size()))
      << "message " << wrong << " of " << expected.size() << " is another or missing";

  // The sound the host chose last, in the model and in the synthesizer.
  const Given& last = given[changes.back()];
  EXPECT_EQ(Followed(), changes.size());
  EXPECT_EQ(model().GetCurSound(true).bank, last.bank);
  EXPECT_EQ(model().GetCurSound(true).number, last.program);
  device->With([&](SimSynth& s) {
    EXPECT_EQ(s.CurrentBank(), last.bank);
    EXPECT_EQ(s.CurrentProgram(), last.program);
  });
  if (InProgramMode()) {
    EXPECT_EQ(model().GetMode(), eMode_ProgEdit);
    device->With([](SimSynth& s) { EXPECT_EQ(s.Mode(), eMode_ProgEdit); });
    // Between the switch to program play and the program change, the pause:
    // no note sounds in it.
    int sysex = 0, inPause = 0;
    bool pause = false;
    for (const std::string& w : Words(device->Device().ReceivedBytes(), bytesBefore)) {
      if (w == "sysex") pause = ++sysex % 2 == 1;
      if (w.rfind("program", 0) == 0) pause = false;
      if (pause && w.rfind("note", 0) == 0) ++inPause;
    }
    EXPECT_EQ(inPause, 0) << "notes heard while the synthesizer was switched for a change";
    // A switch there and back for each change not given during another's
    // pause, and none more: the loop thread switches nothing.
    size_t switches = 0;
    long long at = 0, pauseEnd = -1;
    for (size_t i = 0; i < given.size(); ++i) {
      if (given[i].kind == Given::kBankSelect) continue;
      at = std::max(at, own[i]);
      if (given[i].kind != Given::kProgramChange || at <= pauseEnd) continue;
      switches += 2;
      pauseEnd = at + Oskend::IRemoteSynth::kSoundModePauseMs * 1000ll;
    }
    EXPECT_EQ(ModeChangesHeard(), switches + modeChangesBefore);
  }

  // What each note waited for beyond its own time and the order of what
  // was given before it, when it went to the synthesizer's port (a note
  // never handed over counts as lost).
  std::vector<const Sent*> byNumber(notes.size(), nullptr);
  const std::vector<Sent> sent = HostMessagesHanded(handedBefore);
  for (const Sent& m : sent)
    if (const auto n = static_cast<size_t>(NumberOfNote(m.bytes)); n < byNumber.size() && !byNumber[n])
      byNumber[n] = &m;
  const long long blockUs = static_cast<long long>(kChangeBlocks.frames * 1e6 / kChangeBlocks.rate);
  const long long bound = InProgramMode() ? Oskend::IRemoteSynth::kSoundModePauseMs * 1000ll : blockUs;
  long long order = 0, maxAdded = 0, sumAdded = 0, maxFirst = 0, sumFirst = 0;
  int tooLate = 0, firsts = 0, lost = 0;
  bool afterChange = false;
  for (size_t i = 0; i < given.size(); ++i) {
    if (given[i].kind == Given::kBankSelect) continue;
    order = std::max(order, own[i]);
    if (given[i].kind == Given::kProgramChange) {
      afterChange = true;
      continue;
    }
    const Sent* m = byNumber[static_cast<size_t>(NumberOfNote(given[i].bytes))];
    if (!m) {
      ++lost;
      continue;
    }
    const long long added = std::max(m->time, static_cast<long long>(m->atUs / 1000 * 1000)) - order;
    tooLate += added > bound ? 1 : 0;
    maxAdded = std::max(maxAdded, added);
    sumAdded += added;
    if (afterChange) {
      maxFirst = std::max(maxFirst, added);
      sumFirst += added;
      ++firsts;
      afterChange = false;
    }
  }
  std::printf("[ figures  ] %s: %zu changes, %zu notes, %d never handed over; the first note after a change "
              "waited max %.1f ms, mean %.1f ms; every note: max %.1f ms, mean %.2f ms\n",
              testing::PrintToString(pc).c_str(), changes.size(), notes.size(), lost, maxFirst / 1000.0,
              firsts ? static_cast<double>(sumFirst) / firsts / 1000.0 : 0.0, maxAdded / 1000.0,
              static_cast<double>(sumAdded) / static_cast<double>(notes.size() - lost) / 1000.0);
  EXPECT_EQ(lost, 0) << "notes never handed over to the synthesizer's port";
  EXPECT_EQ(tooLate, 0) << "notes that waited longer than " << bound << " us; at most " << maxAdded << " us";
}

std::vector<ProgramChangeCase> EveryProgramChangeCase() {
  std::vector<ProgramChangeCase> cases;
  for (SoundMode mode : {SoundMode::kPerformance, SoundMode::kProgram, SoundMode::kProgramEdit})
    for (Changes changes : {Changes::kOne, Changes::kEvery20thBlock, Changes::kEveryBlock})
      for (Loop loop : {Loop::kOnTime, Loop::kTwoBlocksLate, Loop::kHeld500Ms}) cases.push_back({mode, changes, loop});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(, HostProgramChange, testing::ValuesIn(EveryProgramChangeCase()));

}  // namespace
}  // namespace vesk::test
