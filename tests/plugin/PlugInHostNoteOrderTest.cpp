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

// The plug-in connected to a simulated synthesizer, whose port hears what
// the link sends.
class HostStream : public InProcess {
 protected:
  std::unique_ptr<SimSynthDevice> device;

  void SetUp() override {
    InProcess::SetUp();
    device = std::make_unique<SimSynthDevice>(bus);
    ASSERT_NE(Make(), nullptr);
    env.loop().RunFor(5000);
    ASSERT_TRUE(model().GetConnected());
    model().passMidi = true;
  }
  void TearDown() override {
    InProcess::TearDown();
    device.reset();
  }

  // Waits until done() holds, as the host's audio thread and the
  // synthesizer's cable would have in the time the block took. The test's
  // thread keeps running meanwhile, so the simulated clock stays where the
  // block put it.
  static bool Await(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done())
      if (std::chrono::steady_clock::now() > giveUp)
        return false;
      else
        std::this_thread::yield();
    return true;
  }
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
// selects one of them.
constexpr int kPerformances = 20;

struct ProgramChangeCase {
  NoteOrderCase blocks;
  int every;    // notes between two program changes (every other one comes with a bank select)
  int loopLag;  // the loop thread takes a change up this many blocks after the block that drained it
};

std::ostream& operator<<(std::ostream& out, const ProgramChangeCase& c) {
  return out << c.blocks << ", a change every " << c.every << " notes, the loop " << c.loopLag << " blocks late";
}

// What the host gives, in its order: numbered notes and, between them,
// program changes on the global channel.
struct Given {
  enum Kind { kNote, kBankSelect, kProgramChange } kind;
  int program;
  std::vector<uint8_t> bytes;
};

std::vector<Given> NotesAndProgramChanges(size_t count, int every) {
  std::vector<Given> given;
  int changes = 0;
  for (int note = 0; given.size() < count; ++note) {
    if (note > 0 && note % every == 0) {
      const auto program = static_cast<uint8_t>((changes * 7 + 3) % kPerformances);
      if (changes++ % 2) {
        given.push_back({Given::kBankSelect, 0, {0xB0, 0x00, 0}});
        given.push_back({Given::kBankSelect, 0, {0xB0, 0x20, 0}});
      }
      given.push_back({Given::kProgramChange, program, {0xC0, program, 0}});
    }
    given.push_back({Given::kNote, 0, NoteNumbered(note)});
  }
  return given;
}

class HostProgramChange : public HostStream, public testing::WithParamInterface<ProgramChangeCase> {
 protected:
  void SetUp() override {
    HostStream::SetUp();
    if (HasFatalFailure()) return;
    model().passSelect = true;
    ASSERT_EQ(model().GetGlobalChannel(), 0);
    ASSERT_EQ(model().GetSoundMode(), 0) << "the synthesizer is not in performance mode";
  }

  std::vector<Given> given;
  // For each thing given: its own time (the start of the block that drains
  // it, plus its place in the block it came in), and the block.
  std::vector<long long> own;
  std::vector<int> drainedIn;
  // The program changes and the notes, as they were drained.
  std::vector<size_t> changes, notes;
  size_t heardBefore = 0, handedBefore = 0, selectedBefore = 0;

  // As the plug-in drains the host's ring at a block's start: what was
  // queued then, up to a bank select or program change on the global
  // channel, which ends the block's draining.
  void Drain(std::deque<std::pair<size_t, int32_t>>* queued, int block, long long start, float factor) {
    for (size_t n = queued->size(); n > 0; --n) {
      const auto [i, offset] = queued->front();
      queued->pop_front();
      drainedIn[i] = block;
      if (given[i].kind == Given::kBankSelect) return;
      own[i] = start + static_cast<long long>(static_cast<float>(offset) * factor);
      if (given[i].kind == Given::kProgramChange) {
        changes.push_back(i);
        return;
      }
      notes.push_back(i);
    }
  }
  size_t Selected() const { return RecordingModel::last->selected.size() - selectedBefore; }
  // The loop thread takes up the changes asked of it until `taken` are (a
  // change asked while it runs may be taken up with them).
  bool LoopTakesUp(size_t taken) {
    return Await([&] {
      if (Selected() < taken) env.loop().RunPending();
      return Selected() >= taken;
    });
  }
  // The worker has handed over the notes before the first change the loop
  // has not taken up, and the synthesizer has had what is due now.
  testing::AssertionResult AwaitGone() {
    const size_t upTo = Selected() < changes.size() ? changes[Selected()] : given.size();
    const auto handed = static_cast<size_t>(
        std::lower_bound(notes.begin(), notes.end(), upTo) - notes.begin());
    if (!Await([&] { return model().handed.load(std::memory_order_acquire) >= handedBefore + handed; }))
      return testing::AssertionFailure() << "the worker handed over "
                                         << model().handed.load(std::memory_order_acquire) - handedBefore
                                         << " notes, not " << handed;
    const long long soon = static_cast<long long>(os::NowUs() / 1000 * 1000) + 1000;
    size_t due = 0;
    for (size_t i = handedBefore; i < handedBefore + handed; ++i) due += model().sent[i].time < soon ? 1 : 0;
    for (size_t j = selectedBefore; j < model().selected.size(); ++j)
      due += model().selectedDueUs[j] < soon ? 3 : 0;
    if (!Await([&] { return device->MessagesHandled() >= heardBefore + due; }))
      return testing::AssertionFailure() << "the synthesizer heard " << device->MessagesHandled() - heardBefore
                                         << " messages, not the " << due << " due";
    return testing::AssertionSuccess();
  }

  void Play(const ProgramChangeCase& pc) {
    const NoteOrderCase& c = pc.blocks;
    given = NotesAndProgramChanges(static_cast<size_t>(c.perSecond * c.lengthMs / 1000), pc.every);
    own.assign(given.size(), -1);
    drainedIn.assign(given.size(), -1);
    heardBefore = device->MessagesHandled();
    handedBefore = model().handed.load(std::memory_order_acquire);
    selectedBefore = model().selected.size();
    const float factor = 1000000.0f / c.rate;
    BlockCalls calls(c);
    size_t next = 0;
    std::deque<std::pair<size_t, int32_t>> queued;
    for (int k = 0; next < given.size() || !queued.empty() || Selected() < changes.size(); ++k) {
      const long long start = BeginBlockAt(calls.Of(k));
      Events events;
      for (; next < given.size(); ++next) {
        const int64_t frame = static_cast<int64_t>(next) * static_cast<int64_t>(c.rate) / c.perSecond;
        if (frame >= static_cast<int64_t>(k + 1) * c.frames) break;
        const auto offset = static_cast<int32_t>(frame - static_cast<int64_t>(k) * c.frames);
        Give(&events, given[next].bytes, offset);
        queued.emplace_back(next, offset);
      }
      host.Process(events, c.frames);
      Drain(&queued, k, start, factor);
      size_t due = 0;
      while (due < changes.size() && drainedIn[changes[due]] <= k - pc.loopLag) ++due;
      ASSERT_TRUE(LoopTakesUp(due)) << "block " << k << ": " << due - Selected()
                                     << " of the changes drained never reached the loop thread";
      ASSERT_TRUE(AwaitGone()) << "block " << k;
    }
  }

  // Where the synthesizer heard each program change, in notes: how many it
  // heard before it, less how many the host gave before it.
  std::vector<int> Displacements(const std::vector<std::vector<uint8_t>>& heard) {
    std::vector<int> moved;
    int heardNotes = 0;
    for (const auto& m : heard) {
      if ((m[0] & 0xF0) != 0xC0) {
        heardNotes += (m[0] & 0xE0) == 0x80 ? 1 : 0;
        continue;
      }
      if (moved.size() == changes.size()) break;
      const size_t at = changes[moved.size()];
      const auto givenNotes = static_cast<int>(
          std::count_if(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(at),
                        [](const Given& g) { return g.kind == Given::kNote; }));
      moved.push_back(heardNotes - givenNotes);
    }
    return moved;
  }
};

// The synthesizer hears the model's program change, with its bank select,
// between the host's message before it and the one after, however the
// host's blocks jitter and however late the loop thread takes the change
// up; the current sound is the one the host chose; and nothing goes later
// than that order needs: each message and change is due at its own time,
// or its predecessor's when that is later, and a change goes once the loop
// thread has taken it up.
TEST_P(HostProgramChange, TheSynthesizerHearsTheChangeWhereTheHostGaveItAndTheSoundIsSelected) {
  const ProgramChangeCase pc = GetParam();
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, pc.blocks.rate);
  const size_t shortBefore = device->ShortMessages().size();
  ASSERT_NO_FATAL_FAILURE(Play(pc));
  ASSERT_FALSE(changes.empty());
  ASSERT_EQ(notes.size() + changes.size(),
            static_cast<size_t>(std::count_if(given.begin(), given.end(),
                                              [](const Given& g) { return g.kind != Given::kBankSelect; })));

  const auto msb = static_cast<uint8_t>(static_cast<int>(model().GetBankMap()) == 1 ? 63 : 0);
  std::vector<std::vector<uint8_t>> expected;
  for (const Given& g : given) {
    if (g.kind == Given::kNote) expected.push_back(g.bytes);
    if (g.kind != Given::kProgramChange) continue;
    expected.push_back({0xB0, 0x00, msb});
    expected.push_back({0xB0, 0x20, 0});
    expected.push_back({0xC0, static_cast<uint8_t>(g.program)});
  }
  const auto kept = [](const std::vector<uint8_t>& m) {
    return (m[0] & 0xE0) == 0x80 || m[0] == 0xC0 || (m[0] == 0xB0 && (m[1] == 0x00 || m[1] == 0x20));
  };
  ASSERT_TRUE(env.loop().RunUntil([&] { return ShortHeard(shortBefore, kept).size() >= expected.size(); }, 10'000));
  const std::vector<std::vector<uint8_t>> heard = ShortHeard(shortBefore, kept);
  ASSERT_EQ(heard.size(), expected.size());
  const auto wrong = std::mismatch(heard.begin(), heard.end(), expected.begin()).first - heard.begin();
  const std::vector<int> moved = Displacements(heard);
  const int early = -std::min(0, *std::min_element(moved.begin(), moved.end()));
  const int late = std::max(0, *std::max_element(moved.begin(), moved.end()));
  EXPECT_EQ(wrong, static_cast<std::ptrdiff_t>(heard.size()))
      << "message " << wrong << " is another; program changes heard up to " << early << " notes early and "
      << late << " notes late";

  // The sound the host chose, in the model and in the synthesizer.
  ASSERT_EQ(Selected(), changes.size());
  for (size_t j = 0; j < changes.size(); ++j) {
    EXPECT_EQ(model().selected[selectedBefore + j].bank, 0) << "change " << j;
    EXPECT_EQ(model().selected[selectedBefore + j].number, given[changes[j]].program) << "change " << j;
  }
  const int last = given[changes.back()].program;
  EXPECT_EQ(model().GetCurSound(true).bank, 0);
  EXPECT_EQ(model().GetCurSound(true).number, last);
  device->With([&](SimSynth& s) {
    EXPECT_EQ(s.CurrentBank(), 0);
    EXPECT_EQ(s.CurrentProgram(), last);
  });

  // Each is due at its own time or its predecessor's, and goes then or,
  // held for a change the loop thread took up later, at once after it.
  const std::vector<Sent> sent = HostMessagesHanded(handedBefore);
  ASSERT_EQ(sent.size(), notes.size());
  size_t nextNote = 0, nextChange = 0;
  long long lastDue = 0, lastGoes = 0, maxNote = 0, sumNote = 0, maxChange = 0, sumChange = 0;
  // What the changes' places add to the notes: against the notes' order
  // alone, as with no change among them.
  long long lastNoteOnly = 0, maxByChanges = 0, sumByChanges = 0;
  int notAtItsTime = 0, later = 0;
  for (size_t i = 0; i < given.size(); ++i) {
    if (given[i].kind == Given::kBankSelect) continue;
    const bool change = given[i].kind == Given::kProgramChange;
    long long due, at;
    if (change) {
      due = model().selectedDueUs[selectedBefore + nextChange];
      at = static_cast<long long>(model().selectedAtUs[selectedBefore + nextChange] / 1000 * 1000);
      if (due < 0) due = at;
      ++nextChange;
    } else {
      due = sent[nextNote].time;
      at = static_cast<long long>(sent[nextNote].atUs / 1000 * 1000);
      ++nextNote;
      lastNoteOnly = std::max(own[i], lastNoteOnly);
      maxByChanges = std::max(maxByChanges, std::max(due, at) - lastNoteOnly);
      sumByChanges += std::max(due, at) - lastNoteOnly;
    }
    const long long goes = std::max(due, at);
    if (due != std::max(own[i], lastDue)) ++notAtItsTime;
    if (goes > std::max({own[i], lastGoes, change ? at : 0})) ++later;
    long long& most = change ? maxChange : maxNote;
    most = std::max(most, goes - own[i]);
    (change ? sumChange : sumNote) += goes - own[i];
    lastDue = due;
    lastGoes = goes;
  }
  EXPECT_EQ(notAtItsTime, 0) << "messages or changes due at another time than their own or their predecessor's";
  EXPECT_EQ(later, 0) << "messages or changes that go later than the order needs";
  std::printf("[ figures  ] %.0f Hz, %d frames, %d/s, jitter %llu us, loop %d blocks late: %zu changes heard "
              "%d early to %d late (notes); added delay: changes max %lld us, mean %.1f us; notes max %lld us, "
              "mean %.1f us, of which the changes add max %lld us, mean %.1f us\n",
              static_cast<double>(pc.blocks.rate), pc.blocks.frames, pc.blocks.perSecond,
              static_cast<unsigned long long>(pc.blocks.jitterUs), pc.loopLag, changes.size(), early, late,
              maxChange, static_cast<double>(sumChange) / static_cast<double>(changes.size()), maxNote,
              static_cast<double>(sumNote) / static_cast<double>(notes.size()), maxByChanges,
              static_cast<double>(sumByChanges) / static_cast<double>(notes.size()));
}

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

// In program edit the model selects the sound by way of program play: a
// mode change there, a pause, the program change and the mode change back.
// The notes the host gave before the change are heard before the change,
// and those it gave after it, held while the loop thread makes the
// selection, after the mode change back: none lands among its steps.
TEST_F(HostStream, InProgramEditTheNotesAfterAChangeWaitForTheWholeSelection) {
  model().passSelect = true;
  model().PutMode(eMode_ProgEdit);
  env.loop().RunFor(500);
  ASSERT_EQ(model().GetSoundMode(), 2);
  host.Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  const size_t from = device->Device().ReceivedBytes().size();
  // Block one: five notes and the change, which ends its draining; block
  // two drains the five notes after it, with its own.
  Events first, second;
  for (int n = 0; n < 5; ++n) Give(&first, NoteNumbered(n), n * 40);
  Give(&first, {0xC0, 5, 0}, 210);
  for (int n = 5; n < 10; ++n) Give(&first, NoteNumbered(n), 220 + (n - 5) * 5);
  for (int n = 10; n < 15; ++n) Give(&second, NoteNumbered(n), (n - 10) * 40);
  BeginBlockAt(os::NowUs() + 10'000);
  host.Process(first, 256);
  ASSERT_TRUE(Await([&] { return model().handed.load(std::memory_order_acquire) >= 5; }));
  BeginBlockAt(os::NowUs() + 5'333);
  host.Process(second, 256);
  // The loop thread takes the change up only now: all that came after it
  // waits for it.
  ASSERT_TRUE(Await([&] {
    env.loop().RunPending();
    return !model().selected.empty();
  }));
  ASSERT_TRUE(env.loop().RunUntil([&] { return model().handed.load(std::memory_order_acquire) >= 15; }, 5000));
  env.loop().RunFor(500);

  std::vector<std::string> want;
  for (int n = 0; n < 5; ++n) want.push_back("note " + std::to_string(n));
  for (const char* w : {"sysex", "bank", "bank", "program 5", "sysex"}) want.emplace_back(w);
  for (int n = 5; n < 15; ++n) want.push_back("note " + std::to_string(n));
  EXPECT_EQ(Words(device->Device().ReceivedBytes(), from), want);
  std::vector<int> modes;
  for (const SimSynthEvent& e : device->Log())
    if (e.kind == SimSynthEvent::kModeChange) modes.push_back(e.mode);
  ASSERT_GE(modes.size(), 2u);
  EXPECT_EQ(std::vector<int>(modes.end() - 2, modes.end()), (std::vector<int>{eMode_ProgPlay, eMode_ProgEdit}));
  EXPECT_EQ(model().GetMode(), eMode_ProgEdit);
  EXPECT_EQ(model().GetCurSound(true).number, 5);
  device->With([](SimSynth& s) { EXPECT_EQ(s.CurrentProgram(), 5); });
}

// The rows of the notes' order, each with program changes among the notes
// often enough to land in every kind of block (each change, and each half
// of a bank select, ends its block's draining), and a loop thread that
// takes the change up at once or blocks later.
INSTANTIATE_TEST_SUITE_P(
    , HostProgramChange,
    testing::Values(ProgramChangeCase{{44100, 256, 10000, 0, 1000}, 200, 0},
                    ProgramChangeCase{{44100, 256, 10000, 2500, 1000}, 200, 0},
                    ProgramChangeCase{{44100, 256, 10000, 2500, 1000}, 200, 2},
                    ProgramChangeCase{{48000, 64, 1000, 400, 1000}, 20, 3},
                    ProgramChangeCase{{48000, 1024, 200, 8000, 3000}, 15, 0},
                    ProgramChangeCase{{48000, 1024, 200, 8000, 3000}, 15, 2},
                    ProgramChangeCase{{96000, 512, 5000, 1500, 1000}, 100, 1},
                    ProgramChangeCase{{22050, 2048, 2000, 60000, 2000}, 600, 0},
                    ProgramChangeCase{{44100, 128, 20000, 3000, 500}, 200, 4}));

}  // namespace
}  // namespace vesk::test
