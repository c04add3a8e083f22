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
#include <functional>
#include <memory>
#include <random>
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

class HostNoteOrder : public InProcess, public testing::WithParamInterface<NoteOrderCase> {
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
    const double periodUs = c.frames * 1e6 / c.rate;
    const int blocks = static_cast<int>(static_cast<int64_t>(count - 1) * c.rate / c.perSecond / c.frames) + 1;
    const float factor = 1000000.0f / c.rate;
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> jitter(-static_cast<int64_t>(c.jitterUs),
                                                  static_cast<int64_t>(c.jitterUs));
    const uint64_t t0 = os::NowUs() + 10'000;
    uint64_t call = 0;
    int next = 0;
    for (int k = 0; k < blocks; ++k) {
      call = std::max<uint64_t>(call, t0 + static_cast<uint64_t>(k * periodUs) + jitter(random));
      env.clock().Advance(call - std::min(call, os::NowUs()));
      const long long start = static_cast<long long>(os::NowUs() / 1000 * 1000);
      Events events;
      for (; next < count; ++next) {
        const int64_t frame = static_cast<int64_t>(next) * static_cast<int64_t>(c.rate) / c.perSecond;
        if (frame >= static_cast<int64_t>(k + 1) * c.frames) break;
        const auto offset = static_cast<int32_t>(frame - static_cast<int64_t>(k) * c.frames);
        events.push_back({NoteNumbered(next), offset});
        stream->own.push_back(start + static_cast<long long>(static_cast<float>(offset) * factor));
        stream->blockStart.push_back(start);
        // The host's list holds 64 events; a longer block comes in parts.
        if (events.size() == 64) {
          host.Deliver(events);
          events.clear();
        }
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
    std::vector<std::vector<uint8_t>> heard = device->ShortMessages();
    heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(before));
    std::erase_if(heard, [](const std::vector<uint8_t>& m) { return (m[0] & 0xE0) != 0x80; });
    return heard;
  }
  // The host's messages handed to the link after the first `before`.
  std::vector<Sent> HostMessagesHanded(size_t before) {
    std::vector<Sent> sent(model().sent.begin() + static_cast<std::ptrdiff_t>(before), model().sent.end());
    std::erase_if(sent, [](const Sent& m) { return m.source != eChgSource_HostMIDI; });
    return sent;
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

}  // namespace
}  // namespace vesk::test
