#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "os/Clock.h"
#include "os/Monitor.h"
#include "os/Thread.h"
#include "os/midi/VirtualBus.h"
#include "remote/CMIDIOut.h"
#include "remote/CoreMIDIEndpoint.h"
#include "remote/EventQueue.h"
#include "tests/remote/MIDITestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

using os::midi::VirtualBus;
using vesk::test::Bytes;
using vesk::test::Hex;

EventQueue::Event Ev(long long time, uint8_t tag) {
  EventQueue::Event e;
  e.time = time;
  e.data[0] = tag;
  e.length = 1;
  return e;
}

TEST(EventQueue, KeepsDueOrderAcrossTheWrap) {
  EventQueue q;
  EXPECT_FALSE(q.commit(0));
  ASSERT_TRUE(q.commit(4));
  EventQueue::Event e;
  ASSERT_TRUE(q.push(Ev(10, 1)) && q.push(Ev(20, 2)));
  ASSERT_TRUE(q.pop(&e) && q.pop(&e));  // read position now in the middle
  EXPECT_FALSE(q.pop(&e));
  ASSERT_TRUE(q.push(Ev(30, 3)));
  ASSERT_TRUE(q.push(Ev(20, 4)));
  ASSERT_TRUE(q.push(Ev(5, 5)));
  ASSERT_TRUE(q.push(Ev(20, 6)));  // same time as 4: after it
  EXPECT_FALSE(q.push(Ev(1, 7)));
  long long t = 0;
  ASSERT_TRUE(q.peeknext(&t));
  EXPECT_EQ(t, 5);
  EXPECT_FALSE(q.pop(&e, 4));  // not due yet
  std::vector<int> order;
  while (q.pop(&e)) order.push_back(e.data[0]);
  EXPECT_EQ(order, (std::vector<int>{5, 4, 6, 3}));
}

EventQueue::Event Tagged(long long time, uint8_t data, uint32_t tag) {
  EventQueue::Event e = Ev(time, data);
  e.tag = tag;
  return e;
}

std::vector<int> Drain(EventQueue& q) {
  std::vector<int> order;
  EventQueue::Event e;
  while (q.pop(&e)) order.push_back(e.data[0]);
  return order;
}

// A selection's messages go in together or not at all, leaving the room
// asked for; one that joins a selection goes in only while that one's
// switch back is still queued.
TEST(EventQueue, ASelectionGoesInWholeOrNotAndJoinsOnlyWhileItsSwitchBackWaits) {
  using E = EventQueue;
  EventQueue q;
  ASSERT_TRUE(q.commit(8));
  ASSERT_TRUE(q.push(Ev(5, 1)) && q.push(Ev(50, 2)));
  const E::Event selection[3] = {Tagged(10, 10, E::Tag(7, E::kThere)), Tagged(20, 11, E::Tag(7, E::kChange)),
                                 Tagged(21, 12, E::Tag(7, E::kBack))};
  EXPECT_EQ(q.pushAll(selection, 3, 4), E::Pushed::kFull) << "it would leave less room than asked";
  EXPECT_EQ(q.count(), 2);
  ASSERT_EQ(q.pushAll(selection, 3, 3), E::Pushed::kDone);
  const E::Event joining = Tagged(20, 13, E::Tag(7, E::kChange));
  EXPECT_EQ(q.pushAll(&joining, 1, 0, E::Tag(8, E::kBack)), E::Pushed::kGone) << "another selection's";
  ASSERT_EQ(q.pushAll(&joining, 1, 0, E::Tag(7, E::kBack)), E::Pushed::kDone);
  EXPECT_EQ(Drain(q), (std::vector<int>{1, 10, 11, 13, 12, 2}));
  EXPECT_EQ(q.pushAll(&joining, 1, 0, E::Tag(7, E::kBack)), E::Pushed::kGone) << "its switch back went";
}

// A selection taken back leaves the other messages as they were, in order,
// across the ring's wrap.
TEST(EventQueue, ASelectionWithdrawnLeavesTheOthersInOrder) {
  using E = EventQueue;
  EventQueue q;
  ASSERT_TRUE(q.commit(6));
  E::Event e;
  ASSERT_TRUE(q.push(Ev(1, 0)) && q.push(Ev(2, 0)) && q.push(Ev(3, 0)) && q.pop(&e) && q.pop(&e) && q.pop(&e));
  ASSERT_TRUE(q.push(Ev(10, 1)));
  const E::Event selection[3] = {Tagged(15, 20, E::Tag(3, E::kThere)), Tagged(25, 21, E::Tag(3, E::kChange)),
                                 Tagged(26, 22, E::Tag(3, E::kBack))};
  ASSERT_EQ(q.pushAll(selection, 3), E::Pushed::kDone);
  ASSERT_TRUE(q.push(Ev(20, 2)) && q.push(Ev(30, 3)));
  E::Event taken[4];
  ASSERT_EQ(q.withdraw(3, taken, 4), 3);
  EXPECT_EQ(std::vector<int>({taken[0].data[0], taken[1].data[0], taken[2].data[0]}), (std::vector<int>{20, 21, 22}));
  EXPECT_EQ(q.withdraw(3, taken, 4), 0);
  ASSERT_TRUE(q.push(Ev(25, 4)));
  EXPECT_EQ(Drain(q), (std::vector<int>{1, 2, 4, 3}));
}

class CMIDIOutTest : public ::testing::Test {
 protected:
  CMIDIOutTest() {
    os::midi::System::Install(&bus);
    VirtualBus::DeviceDesc s;
    s.manufacturer = "TAVO";
    s.model = "Vesk";
    s.toDevice.bytesPerSecond = 3125;
    synth = bus.AddDevice(s);
    key = CoreMIDIEndpoint::MakeKey(kDevTypeTarget, "Vesk:SOUND", synth->destination());
  }
  long long NowMs() const { return static_cast<long long>(os::NowUs() / 1000 * 1000); }

  vesk::test::TestEnvironment env;
  VirtualBus bus;
  std::shared_ptr<VirtualBus::Device> synth;
  MIDIDevKey key;
};

TEST_F(CMIDIOutTest, SendsInDueOrderWhenDue) {
  CMIDIOut out;
  ASSERT_TRUE(out.Open(&key, 0, 0, 1024));
  EXPECT_EQ(out.GetDevType(), kDevTypeTarget);
  const long long t0 = NowMs();
  EXPECT_EQ(out.SendShort(t0 + 50'000, "\x90\x3C\x40", 3), 0);
  EXPECT_EQ(out.SendShort(t0, "\xC0\x01", 2), 0);
  EXPECT_EQ(out.SendShort(t0, "\xC0\x02", 2), 0);
  EXPECT_EQ(out.SendShort(t0, "\xC0\x03", 2), 0);
  ASSERT_TRUE(synth->WaitReceivedBytes(9, 1000));
  const auto got = synth->ReceivedPackets();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].bytes, Hex("C0 01"));
  EXPECT_EQ(got[1].bytes, Hex("C0 02"));
  EXPECT_EQ(got[2].bytes, Hex("C0 03"));
  EXPECT_EQ(got[3].bytes, Hex("90 3C 40"));
  // Due 50 ms on, plus its 3 bytes on the cable.
  EXPECT_EQ(static_cast<long long>(got[3].timeUs) - t0, 50'000 + 960);
  EXPECT_LT(static_cast<long long>(got[2].timeUs) - t0, 10'000);
  EXPECT_EQ(env.clock().Stalls(), 0u);
}

TEST_F(CMIDIOutTest, FullQueueAndClearingAndClosed) {
  CMIDIOut out;
  EXPECT_EQ(out.SendShort(NowMs(), "\xF8", 1), Oskend::kRemoteFailed);
  EXPECT_FALSE(out.ClearPendings());
  const MIDIDevKey other(kDevTypeUnknown, "x", key.inst.data(), 4);
  EXPECT_FALSE(out.Open(&other, 0, 0, 1024));
  EXPECT_FALSE(out.Open(&key, 0, 0, 0));
  EXPECT_FALSE(out.Open(nullptr, 0, 0, 1024));

  ASSERT_TRUE(out.Open(&key, 0, 0, 1024));
  EXPECT_EQ(out.SendShort(NowMs(), "", 0), Oskend::kRemoteFailed);
  // Longer than a mode change: a SysEx message for the session thread.
  EXPECT_EQ(out.SendShort(NowMs(), "\xF0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\xF7", 13),
            Oskend::kRemoteFailed);
  const long long later = NowMs() + 3'600'000'000ll;
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(out.SendShort(later, "\xF8", 1), 0) << i;
  EXPECT_EQ(out.SendShort(later, "\xF8", 1), Oskend::kRemoteQueueFull);
  EXPECT_TRUE(out.ClearPendings());
  EXPECT_FALSE(synth->WaitReceivedBytes(1, 2 * 3'600'000));
  EXPECT_EQ(out.SendShort(NowMs(), "\xFE", 1), 0);
  ASSERT_TRUE(synth->WaitReceivedBytes(1, 1000));
  EXPECT_EQ(synth->ReceivedBytes(), Hex("FE"));

  out.Close();
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(out.SendShort(NowMs(), "\xF8", 1), Oskend::kRemoteFailed);
  EXPECT_EQ(out.SendLong("\xF0\xF7", 2), Oskend::kRemoteFailed);
}

// A message that finds the queue full is refused at once, without a wait,
// also one due before everything queued; what the queue took leaves whole
// and in order, and then there is room again.
TEST_F(CMIDIOutTest, AFullQueueRefusesAtOnceAndWhatItTookLeavesInOrder) {
  CMIDIOut out;
  ASSERT_TRUE(out.Open(&key, 0, 0, 1024));
  const long long due = NowMs() + 100'000;
  Bytes want;
  const uint64_t t0 = os::NowUs();
  for (int i = 0; i < 1024; ++i) {
    const Bytes m{0xB0, uint8_t(i & 0x7F), uint8_t((i >> 7) & 0x7F)};
    want.insert(want.end(), m.begin(), m.end());
    ASSERT_EQ(out.SendShort(due, m.data(), 3), 0) << i;
  }
  EXPECT_EQ(out.SendShort(due, "\xF8", 1), Oskend::kRemoteQueueFull);
  EXPECT_EQ(out.SendShort(NowMs(), "\xC0\x05", 2), Oskend::kRemoteQueueFull);
  EXPECT_EQ(os::NowUs(), t0) << "a sender waited";

  ASSERT_TRUE(synth->WaitReceivedBytes(want.size(), 60'000));
  EXPECT_FALSE(synth->WaitReceivedBytes(want.size() + 1, 1000));
  EXPECT_EQ(synth->ReceivedBytes(), want);
  EXPECT_EQ(out.SendShort(NowMs(), "\xFE", 1), 0);
  ASSERT_TRUE(synth->WaitReceivedBytes(want.size() + 1, 1000));
}

TEST_F(CMIDIOutTest, CloseSendsWhatIsAlreadyDueAndDropsTheRest) {
  CMIDIOut out;
  ASSERT_TRUE(out.Open(&key, 0, 0, 1024));
  EXPECT_EQ(out.SendShort(NowMs() + 60'000'000, "\xB2\x7A\x00", 3), 0);  // a minute on
  for (uint8_t n = 0; n < 8; ++n) {
    const uint8_t cc[3] = {0xB2, 0x7A, n};
    EXPECT_EQ(out.SendShort(NowMs(), cc, 3), 0);
  }
  out.Close();
  ASSERT_TRUE(synth->WaitReceivedBytes(24, 1000));
  EXPECT_FALSE(synth->WaitReceivedBytes(25, 120'000));
  Bytes want;
  for (uint8_t n = 0; n < 8; ++n) want.insert(want.end(), {0xB2, 0x7A, n});
  EXPECT_EQ(synth->ReceivedBytes(), want);
}

// The output thread decides how long to wait by the clock, then waits: held
// up in between (a loaded machine, or a test moving simulated time on), it
// must not wait the whole delay again from where it was let go.
TEST_F(CMIDIOutTest, AnOutputThreadHeldUpBeforeItsWaitSendsWhatFellDueMeanwhileAtOnce) {
  CMIDIOut out;
  os::Monitor m;
  int waits = 0;
  bool holdUp = false;
  out.SetWaitHook([&] {
    bool hold;
    {
      std::unique_lock<std::mutex> lock(m.mutex());
      ++waits;
      hold = std::exchange(holdUp, false);
      m.NotifyAll();
    }
    if (hold) env.clock().Advance(20'000);
  });
  ASSERT_TRUE(out.Open(&key, 0, 0, 1024));
  {
    // Idle: the thread waits for a message.
    std::unique_lock<std::mutex> lock(m.mutex());
    ASSERT_TRUE(m.WaitFor(lock, 1000, [&] { return waits >= 1; }));
    holdUp = true;
  }
  const uint64_t t0 = os::NowUs();
  EXPECT_EQ(out.SendShort(NowMs() + 5'000, "\x90\x3C\x40", 3), 0);
  ASSERT_TRUE(synth->WaitReceivedBytes(3, 1000));
  const std::vector<VirtualBus::Received> got = synth->ReceivedPackets();
  ASSERT_EQ(got.size(), 1u);
  // Sent when the thread was let go 20 ms on, plus the cable's 0.96 ms.
  EXPECT_LT(got[0].timeUs, t0 + 21'000) << "arrived " << got[0].timeUs - t0 << " us after it was queued";
}

// As down a cable: what was due before a SysEx message goes before it,
// however far the output thread has come with it (a program change queued
// just before the mode change that follows it).
TEST_F(CMIDIOutTest, WhatIsDueWhenASysexClaimsTheWireGoesBeforeIt) {
  CMIDIOut out;
  ASSERT_TRUE(out.Open(&key, 0, 0, 1024));
  const Bytes msg = {0xF0, 0x42, 0x30, 0x7A, 0x4E, 0x02, 0xF7};
  Bytes want;
  for (uint8_t n = 0; n < 100; ++n) {
    const uint8_t cc[3] = {0xB2, 0x7A, n};
    EXPECT_EQ(out.SendShort(NowMs(), cc, 3), 0);
    want.insert(want.end(), cc, cc + 3);
  }
  {
    CMIDIOut::WireHold wire(out);
    EXPECT_EQ(out.SendLong(msg.data(), static_cast<unsigned>(msg.size())), 0);
  }
  want.insert(want.end(), msg.begin(), msg.end());
  ASSERT_TRUE(synth->WaitReceivedBytes(want.size(), 5000));
  EXPECT_EQ(vesk::test::ToHex(synth->ReceivedBytes()), vesk::test::ToHex(want));
}

// Clearing the output (a transfer begins) drops what is not due yet; what
// is due still goes, before the SysEx that follows: the switch back of a
// selection the transfer waited for is not lost.
TEST_F(CMIDIOutTest, ClearingDropsWhatIsNotDueAndWhatIsDueStillGoes) {
  CMIDIOut out;
  ASSERT_TRUE(out.Open(&key, 0, 0, 1024));
  const Bytes msg = {0xF0, 0x42, 0x30, 0x7A, 0x4E, 0x02, 0xF7};
  Bytes want;
  {
    // The wire held, the output thread sends nothing meanwhile.
    CMIDIOut::WireHold wire(out);
    EXPECT_EQ(out.SendShort(NowMs(), "\xC2\x05", 2), 0);
    EXPECT_EQ(out.SendShort(NowMs() + 1'000'000, "\xC2\x06", 2), 0);
    EXPECT_TRUE(out.ClearPendings());
  }
  {
    CMIDIOut::WireHold wire(out);
    EXPECT_EQ(out.SendLong(msg.data(), static_cast<unsigned>(msg.size())), 0);
  }
  want = {0xC2, 0x05};
  want.insert(want.end(), msg.begin(), msg.end());
  ASSERT_TRUE(synth->WaitReceivedBytes(want.size(), 5000));
  EXPECT_FALSE(synth->WaitReceivedBytes(want.size() + 1, 2000));
  EXPECT_EQ(vesk::test::ToHex(synth->ReceivedBytes()), vesk::test::ToHex(want));
}

TEST_F(CMIDIOutTest, ShortMessagesWaitForTheSysexOnTheWire) {
  CMIDIOut out;
  ASSERT_TRUE(out.Open(&key, 0, 0, 1024));
  const Bytes msg = vesk::test::SysexOf(3125);
  os::Monitor m;
  bool holding = false;
  int result = -1;
  os::Thread session;
  session.Start([&] {
    CMIDIOut::WireHold wire(out);
    {
      std::unique_lock<std::mutex> lock(m.mutex());
      holding = true;
      m.NotifyAll();
    }
    result = out.SendLong(msg.data(), static_cast<unsigned>(msg.size()));
  });
  {
    std::unique_lock<std::mutex> lock(m.mutex());
    ASSERT_TRUE(m.WaitFor(lock, 1000, [&] { return holding; }));
  }
  const uint64_t t0 = os::NowUs();
  EXPECT_EQ(out.SendShort(NowMs(), "\x90\x3C\x40", 3), 0);
  EXPECT_EQ(os::NowUs(), t0);
  ASSERT_TRUE(synth->WaitReceivedBytes(msg.size() + 3, 5000));
  session.Join();
  EXPECT_EQ(result, 0);
  Bytes want = msg;
  want.insert(want.end(), {0x90, 0x3C, 0x40});
  EXPECT_EQ(synth->ReceivedBytes(), want);
  EXPECT_GE(os::NowUs() - t0, 1'000'000u - 1000u);
  EXPECT_EQ(env.clock().Stalls(), 0u);
}

}  // namespace
