#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "model/XEUtils.h"
#include "os/ProgressWindow.h"
#include "os/Thread.h"
#include "remote/RemoteStatus.h"
#include "remote/SynthSysEx.h"
#include "tests/remote/LinkTestSupport.h"
#include "tests/support/simsynth/SynthReplies.h"

namespace vesk::test {
namespace {

using Oskend::kRemoteAborted;
using Oskend::kRemoteFailed;
using Oskend::kRemoteTimeout;
using S = Oskend::SynthSysEx;
using Bytes = std::vector<uint8_t>;

Bytes Region(const Bytes& memory, unsigned offset, unsigned size) {
  return Bytes(memory.begin() + offset, memory.begin() + offset + size);
}

SimSynthSettings OnChannel(uint8_t ch) {
  SimSynthSettings s;
  s.channel = ch;
  s.version[0] = 2;
  s.version[1] = 1;
  s.version[2] = 7;
  s.state[0] = 0x05;  // first expansion board present, second option bit
  s.state[3] = 0x01;
  return s;
}

class RemoteMIDIImplTest : public ::testing::Test, public LinkTest {
 protected:
  // A synthesizer with a memory pattern, connected by scanning.
  SimSynthDevice& Connected(SimSynthSettings s = OnChannel(3)) { return ConnectedTo(s, 7); }
};

TEST_F(RemoteMIDIImplTest, ConnectByScanIdentifiesTheSynthesizerAndTakesItsState) {
  SimSynthDevice& dev = AddSynth(OnChannel(3));
  dev.With([](SimSynth& s) { s.Handle(S::SysExFilter(3, 2, 0)); s.SetMode(2); });
  ASSERT_TRUE(ConnectScan());

  MIDIDevKey out, in;
  DEVICEINQUIRYDATA inquiry;
  MODEANDSTATE state;
  EXPECT_TRUE(link->GetConnectionState(&out, &in, &inquiry, &state));
  EXPECT_EQ(out.name, "Vesk:SOUND");
  EXPECT_EQ(in.name, "Vesk:KEYBOARD");
  EXPECT_EQ(out.type, kDevTypeTarget);
  EXPECT_EQ(link->GetGlobalChannel(), 3);
  EXPECT_EQ(link->GetSystemVersion(), 0x020107u);
  EXPECT_EQ(link->GetMode(), eMode_ProgPlay);
  EXPECT_TRUE(state.IsValid());
  EXPECT_EQ(link->HasEXBPelmar(), 2);
  EXPECT_EQ(link->HasEXBZt40(), 1);
  EXPECT_EQ(link->HasEXBFireWire(), 0);
  EXPECT_EQ(link->GetDevType(), kDevTypeTarget);
  EXPECT_EQ(model.Calls("mas").size(), 1u);
  // The editor switches the synthesizer's SysEx filter on and gives the
  // old state back when it leaves.
  dev.With([](SimSynth& s) { EXPECT_EQ(s.FilterState(), 1); });

  link->Disconnect();
  dev.With([](SimSynth& s) { EXPECT_EQ(s.FilterState(), 0); });
  EXPECT_FALSE(link->GetConnectionState(&out, &in, &inquiry, &state));
  EXPECT_EQ(out, MIDIDevKey());
  EXPECT_EQ(in, MIDIDevKey());
  EXPECT_EQ(link->GetGlobalChannel(), 0);
  EXPECT_EQ(link->GetMode(), eMode_Combi);
  EXPECT_EQ(link->GetBnkPgmPair(), 0xFFFF);
  EXPECT_EQ(link->SendModeAndStateReq(), kRemoteFailed);
}

TEST_F(RemoteMIDIImplTest, ConnectByNamesPicksTheNamedSynthesizer) {
  SimSynthDevice& first = AddSynth(OnChannel(1), "Vesk");
  SimSynthDevice& second = AddSynth(OnChannel(2), "Vesk2");

  // The display names number the synthesizers' ports in list order.
  ASSERT_TRUE(link->Connect(&model, true, "USB-MIDI #2"));
  EXPECT_EQ(link->GetGlobalChannel(), 2);
  MIDIDevKey out;
  link->GetConnectionState(&out, nullptr, nullptr, nullptr);
  EXPECT_EQ(XEUtils::GetMIDIPortName(*link->GetMIDIOutKeyDevArray(), out), "USB-MIDI #2");
  EXPECT_EQ(first.MessagesHandled(), 0u);

  ASSERT_TRUE(link->Connect(&model, false, "Vesk:KEYBOARD", "Vesk:SOUND"));
  EXPECT_EQ(link->GetGlobalChannel(), 1);
  EXPECT_GT(first.MessagesHandled(), 0u);

  link->Disconnect();
  const size_t before = second.MessagesHandled() + first.MessagesHandled();
  EXPECT_FALSE(link->Connect(&model, false, "Vesk:KEYBOARD", ""));
  EXPECT_FALSE(link->Connect(&model, false, "Vesk:KEYBOARD", "Vesk3:SOUND"));
  EXPECT_FALSE(link->Connect(&model, false, "USB-MIDI #3"));
  EXPECT_EQ(second.MessagesHandled() + first.MessagesHandled(), before);
}

TEST_F(RemoteMIDIImplTest, ConnectRefusesWhatIsNotAnAnsweringSynthesizer) {
  struct Case {
    const char* name;
    std::string model;
    std::function<void(SimSynthSettings&)> fault;
  };
  const std::vector<Case> cases = {
      {"other instrument", "Piano", [](SimSynthSettings&) {}},
      {"no answer", "Vesk", [](SimSynthSettings& s) { s.silent = true; }},
      {"replies on another channel", "Vesk", [](SimSynthSettings& s) { s.wrongChannel = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimSynthSettings s = OnChannel(0);
    c.fault(s);
    SimSynthDevice& dev = AddSynth(s, "Vesk", c.model);
    const uint64_t start = NowMs();
    EXPECT_FALSE(ConnectScan());
    EXPECT_FALSE(link->GetConnectionState(nullptr, nullptr, nullptr, nullptr));
    // At most the identity check, the filter query and the mode request.
    EXPECT_LE(NowMs() - start, 3200u);
    dev.Unplug();
  }
}

// A host may restore a chunk while the connection waits, and the model's
// image, reinitialised, gives the link its global channel: not yet the
// synthesizer's. The connection goes on talking on the channel the
// identity reply told, and the model's channel counts once it is made.
TEST_F(RemoteMIDIImplTest, AChannelTheModelSetsWhileTheConnectionWaitsLeavesItsExchangeAlone) {
  AddSynth(OnChannel(2));
  // Up for the whole connection, as the model shows it: the waits for a
  // late cycle's notice after each exchange run its modal loop, where the
  // host's calls come in.
  ASSERT_TRUE(link->UIActivate());
  bus.DelayLateNotices(300'000);
  const os::MainLoop::TimerId meddler = env.loop().AddTimer(1, 1, [&] { link->SetGlobalChannel(0); });
  const bool connected = ConnectScan();
  env.loop().RemoveTimer(meddler);
  link->UIDeactivate();
  ASSERT_TRUE(connected) << "the connection's requests went out on the model's channel";
  EXPECT_EQ(link->GetGlobalChannel(), 2);
  EXPECT_EQ(model.Calls("mas").size(), 1u);
  link->SetGlobalChannel(5);
  EXPECT_EQ(link->GetGlobalChannel(), 5);
}

TEST_F(RemoteMIDIImplTest, CancelInTheSearchWindowEndsTheScan) {
  SimSynthSettings silent = OnChannel(0);
  silent.silent = true;
  SimSynthDevice& a = AddSynth(silent, "Vesk");
  SimSynthDevice& b = AddSynth(silent, "Vesk2");
  std::string text;
  At(30, [&] {
    text = os::HeadlessProgressWindow::Current()->text();
    os::HeadlessProgressWindow::Current()->PressCancel();
  });
  const uint64_t start = NowMs();
  EXPECT_FALSE(ConnectScan());
  EXPECT_EQ(text, "Searching...\n\"Vesk:SOUND\" -> \"Vesk:KEYBOARD\"");
  // Cancelled in the first pair's pause: no identity request goes out.
  EXPECT_LT(NowMs() - start, 500u);
  EXPECT_EQ(a.MessagesHandled() + b.MessagesHandled(), 0u);
  EXPECT_EQ(os::HeadlessProgressWindow::Current(), nullptr);
}

TEST_F(RemoteMIDIImplTest, RequestsFailAsTheSynthesizerAnswers) {
  SimSynthDevice& dev = Connected();
  struct Case {
    const char* name;
    std::function<void(SimSynthSettings&)> fault;
    std::function<int()> request;
    int expected;
    uint64_t elapsedMs;  // at least
  };
  auto progReq = [&] { return link->SendProgDumpReq(0, 5); };
  auto write = [&] { return link->SendProgWriteReq(1, 2); };
  const std::vector<Case> cases = {
      {"status 3 on a write", [](auto& s) { s.statusByte = 3; }, write, Oskend::kSynthStatus3, 0},
      {"status 0x28 on a write", [](auto& s) { s.statusByte = 0x28; }, write,
       Oskend::kSynthStatus28, 0},
      {"status 0 instead of a dump", [](auto& s) { s.dumpRequestStatus = 0; }, progReq,
       kRemoteFailed, 0},
      {"status 1 instead of a dump", [](auto& s) { s.dumpRequestStatus = 1; }, progReq,
       Oskend::kSynthStatus1, 0},
      {"truncated dump", [](auto& s) { s.dumpFault = SimSynthSettings::DumpFault::kTruncated; },
       progReq, kRemoteFailed, 0},
      {"oversize dump", [](auto& s) { s.dumpFault = SimSynthSettings::DumpFault::kOversize; },
       progReq, kRemoteFailed, 0},
      {"stray F0 inside the dump", [](auto& s) { s.strayBytes = {0xF0}; }, progReq,
       kRemoteTimeout, 1000},
      {"no answer", [](auto& s) { s.silent = true; }, progReq, kRemoteTimeout, 1000},
      {"answer on another channel", [](auto& s) { s.wrongChannel = true; }, progReq,
       kRemoteTimeout, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(dev, [&](SimSynthSettings& s) { s = OnChannel(3); c.fault(s); });
    model.Clear();
    const uint64_t start = NowMs();
    EXPECT_EQ(c.request(), c.expected);
    EXPECT_GE(NowMs() - start, c.elapsedMs);
    EXPECT_LT(NowMs() - start, c.elapsedMs + 200);
    EXPECT_TRUE(model.Calls("prog").empty());
  }
  // The link is still usable after every fault.
  Set(dev, [](SimSynthSettings& s) { s = OnChannel(3); });
  EXPECT_EQ(link->SendProgDumpReq(0, 5), 0);
  ASSERT_EQ(model.Calls("prog").size(), 1u);
}

// The exchange that timed out leaves a marker behind it whose reply comes
// cut; the next request waits for the reply to a marker of its own and is
// answered, instead of failing as if nothing could be sent.
TEST_F(RemoteMIDIImplTest, AMarkerReplyThatComesCutHoldsUpNoLaterRequest) {
  SimSynthDevice& dev = Connected();
  Set(dev, [](SimSynthSettings& s) {
    s = OnChannel(3);
    s.strayBytes = {0xF0};
    s.answerDelayUs = 50'000;
  });
  EXPECT_EQ(link->SendProgDumpReq(0, 5), kRemoteTimeout);
  Set(dev, [](SimSynthSettings& s) {
    s = OnChannel(3);
    s.answerDelayUs = 50'000;
  });
  model.Clear();
  const uint64_t start = NowMs();
  EXPECT_EQ(link->SendProgDumpReq(0, 5), 0);
  EXPECT_LT(NowMs() - start, 500u);
  const auto progs = model.Calls("prog");
  ASSERT_EQ(progs.size(), 1u);
  EXPECT_TRUE(progs[0].data == Region(dev.Memory(), SimSynth::ProgOffset(0, 5), S::kProgSize));
}

TEST_F(RemoteMIDIImplTest, DumpsArriveWholeThroughPacketsAndStrayRealTimeBytes) {
  struct Case {
    const char* name;
    std::function<void(SimSynthSettings&)> wire;
  };
  const std::vector<Case> cases = {
      {"plain", [](SimSynthSettings&) {}},
      {"small packets", [](SimSynthSettings& s) { s.splitPackets = true; s.packetSize = 16; }},
      {"clock byte inside", [](SimSynthSettings& s) { s.strayBytes = {0xF8}; s.strayAt = 300; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimSynthSettings s = OnChannel(3);
    c.wire(s);
    SimSynthDevice& dev = Connected(s);
    const Bytes memory = dev.Memory();
    model.Clear();

    EXPECT_EQ(link->SendCombiDumpReq(0, -1), 0);
    EXPECT_EQ(link->SendCurCombiDumpReq(true), 0);
    EXPECT_EQ(link->SendGlobalDumpReq(), 0);
    auto combis = model.Calls("combi");
    ASSERT_EQ(combis.size(), 1u);
    EXPECT_EQ(combis[0].a, 0);
    EXPECT_EQ(combis[0].b, -1);
    EXPECT_TRUE(combis[0].data == Region(memory, SimSynth::kCombisOffset, S::kAllCombisSize));
    ASSERT_EQ(model.Calls("curcombi").size(), 1u);
    EXPECT_TRUE(model.Calls("curcombi")[0].data ==
                Region(memory, SimSynth::kCombiEditOffset, S::kCombiSize));
    ASSERT_EQ(model.Calls("global").size(), 1u);
    EXPECT_TRUE(model.Calls("global")[0].data == Region(memory, SimSynth::kGlobalOffset, S::kGlobalSize));
    if (!s.strayBytes.empty()) {
      auto shorts = model.Calls("short");
      ASSERT_EQ(shorts.size(), 3u);
      EXPECT_EQ(shorts[0].data, Bytes{0xF8});
      EXPECT_EQ(shorts[0].a, eChgSource_SynthMIDI);
    }
    link->Disconnect();
    dev.Unplug();
  }
}

TEST_F(RemoteMIDIImplTest, AWholeBankInSmallPacketsArrivesWhole) {
  SimSynthSettings s = OnChannel(3);
  s.splitPackets = true;
  s.packetSize = 64;
  SimSynthDevice& dev = Connected(s);
  EXPECT_EQ(link->SendProgDumpReq(1, -1), 0);
  auto bank = model.Calls("prog");
  ASSERT_EQ(bank.size(), 1u);
  EXPECT_EQ(bank[0].a, 1);
  EXPECT_EQ(bank[0].b, -1);
  EXPECT_TRUE(bank[0].data == Region(dev.Memory(), SimSynth::ProgOffset(1, 0), S::kProgBankSize));
}

TEST_F(RemoteMIDIImplTest, SlowWireTakesItsTimeAndEveryBlockKeepsTheSessionAlive) {
  SimSynthSettings s = OnChannel(3);
  s.slowWire = true;
  SimSynthDevice& dev = Connected(s);
  const Bytes memory = dev.Memory();

  uint64_t start = NowMs();
  EXPECT_EQ(link->SendProgDumpReq(2, 9), 0);
  // 12 bytes out and 1696 back at 3,125 bytes per second.
  EXPECT_GE(NowMs() - start, (12 + 1696) * 1000 / 3125);
  ASSERT_EQ(model.Calls("prog").size(), 1u);
  EXPECT_TRUE(model.Calls("prog")[0].data == Region(memory, SimSynth::ProgOffset(2, 9), S::kProgSize));

  // A whole bank takes about 69 s, far beyond the 10 s time-out, which
  // runs from the last activity.
  start = NowMs();
  EXPECT_EQ(link->SendProgDumpReq(3, -1), 0);
  EXPECT_GE(NowMs() - start, 215346u * 1000 / 3125);

  Bytes bank(memory.begin() + SimSynth::ProgOffset(0, 0),
             memory.begin() + SimSynth::ProgOffset(0, 0) + S::kProgBankSize);
  for (auto& b : bank) b ^= 0x5A;
  start = NowMs();
  EXPECT_EQ(link->SendProgDump(0, -1, bank.data(), unsigned(bank.size()), true), 0);
  EXPECT_GE(NowMs() - start, 215346u * 1000 / 3125);
  EXPECT_TRUE(Region(dev.Memory(), SimSynth::ProgOffset(0, 0), S::kProgBankSize) == bank);
  auto log = dev.Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].kind, SimSynthEvent::kDumpReceived);
  EXPECT_EQ(log.back().kind, SimSynthEvent::kBankStore);
}

// The partner is gone: the wait for the rest of its dump ends at once
// instead of running into the time-out.
TEST_F(RemoteMIDIImplTest, UnpluggingDuringADumpFromTheSynthesizerFailsAtOnce) {
  SimSynthSettings s = OnChannel(3);
  s.slowWire = true;
  SimSynthDevice& dev = Connected(s);
  At(3000, [&] { dev.Unplug(); });
  const uint64_t start = NowMs();
  EXPECT_EQ(link->SendProgDumpReq(0, -1), kRemoteFailed);
  EXPECT_LT(NowMs() - start, 3000u + 500u);
  EXPECT_TRUE(model.Calls("prog").empty());
  EXPECT_FALSE(link->PortsPresent());
}

// What the input drops (cut, or longer than any dump) never reaches the
// model, even when what the link holds of it has the right size; the
// session waiting for it fails at once instead of at its time-out.
TEST_F(RemoteMIDIImplTest, AMessageTheInputDropsNeverReachesTheModel) {
  SimSynthDevice& dev = Connected();
  Bytes bank, combis;
  dev.With([&](SimSynth& synth) {
    bank = synth.PanelDump(S::kKindProgBank, 1, -1);
    combis = synth.PanelDump(S::kKindAllCombis, 0, -1);
    synth.Settings().silent = true;  // the test answers
  });
  auto head = [](const Bytes& m, size_t n) { return Bytes(m.begin(), m.begin() + long(n)); };
  const Bytes f7{0xF7};
  const Bytes pastLargest = [] {
    Bytes m(S::DumpWireSize(false, S::kProgBankSize) + 1, 0x11);
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
  }();
  auto bankReq = [&] { return link->SendProgDumpReq(1, -1); };
  auto combisReq = [&] { return link->SendCombiDumpReq(0, -1); };
  struct Case {
    const char* what;
    std::function<int()> request;
    std::vector<Bytes> lists;  // as they arrive, in packets of 256 bytes
    int result;
    std::vector<std::string> reached;  // what the model was told: kind and size
  };
  const std::string wholeBank = "prog " + std::to_string(S::kProgBankSize);
  const std::vector<Case> cases = {
      {"a bank dump, its F7 alone in the next list", bankReq,
       {head(bank, bank.size() - 1), f7}, 0, {wholeBank}},
      {"a bank dump with one data byte too many, its list ending at the last data byte", bankReq,
       {head(bank, bank.size() - 1), {0x00}, f7}, kRemoteFailed, {}},
      {"an all-combinations dump cut by an F0, then a message past the largest in one list",
       combisReq, {head(combis, combis.size() - 1), pastLargest}, kRemoteFailed, {}},
      {"a bank dump cut short, followed by another message", bankReq,
       {head(bank, 100000), S::ParamChange(3, 0, 5, 9)}, kRemoteFailed, {"param"}},
      {"a bank dump cut short by a status byte", bankReq,
       {head(bank, 100000), {0x90, 0x3C, 0x40}}, kRemoteFailed, {"short 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.Clear();
    At(50, [&] {
      for (const Bytes& bytes : c.lists) {
        std::vector<Bytes> packets;
        for (size_t at = 0; at < bytes.size(); at += 256)
          packets.emplace_back(bytes.begin() + long(at),
                               bytes.begin() + long(std::min<size_t>(at + 256, bytes.size())));
        dev.Device().EmitList(packets);
      }
    });
    const uint64_t start = NowMs();
    EXPECT_EQ(c.request(), c.result);
    EXPECT_LT(NowMs() - start, 1000u);
    // The exchange ends at the cut: what follows it may still be on its way
    // to the model (on a busy machine, well after).
    env.loop().RunUntil([&] { return model.Calls().size() >= c.reached.size(); }, 1000);
    env.loop().RunFor(100);
    std::vector<std::string> reached;
    for (const auto& call : model.Calls()) {
      // (Appended: g++ 12 at -O3 takes "text" + a temporary string for an
      // overlapping copy.)
      const std::string size = call.data.empty() ? "" : std::string(" ").append(std::to_string(call.data.size()));
      reached.push_back(call.what + size);
    }
    EXPECT_EQ(reached, c.reached);
    for (const auto& call : model.Calls("prog"))
      EXPECT_TRUE(call.data == Region(dev.Memory(), SimSynth::ProgOffset(1, 0), S::kProgBankSize));
  }
  // Nothing is left over to spoil the next exchange.
  dev.With([&](SimSynth& synth) { synth.Settings().silent = false; });
  model.Clear();
  EXPECT_EQ(link->SendGlobalDumpReq(), 0);
  EXPECT_EQ(model.Calls("global").size(), 1u);
}

TEST_F(RemoteMIDIImplTest, UnpluggingDuringADumpToTheSynthesizerFailsAtOnce) {
  SimSynthSettings s = OnChannel(3);
  s.slowWire = true;
  SimSynthDevice& dev = Connected(s);
  const Bytes bank(S::kProgBankSize, 0x11);

  // From the main thread, with the progress window's modal loop.
  At(2000, [&] { dev.Unplug(); });
  uint64_t start = NowMs();
  EXPECT_EQ(link->SendProgDump(1, -1, bank.data(), unsigned(bank.size()), false), kRemoteFailed);
  EXPECT_LT(NowMs() - start, 2500u);
  // Nothing more goes out: a send that waits for nothing reports the failure too.
  EXPECT_EQ(link->SendParamChange(3, 0x8123, 1000), kRemoteFailed);

  // From a thread of the caller's, waiting on the session's event.
  SimSynthDevice& other = AddSynth(s, "Vesk2");
  ASSERT_TRUE(ConnectScan());
  other.UnplugAfterReceiving(20000);
  int result = 0;
  os::Thread caller;
  start = NowMs();
  caller.Start([&] { result = link->SendProgDump(2, -1, bank.data(), unsigned(bank.size()), false); });
  caller.Join();
  EXPECT_EQ(result, kRemoteFailed);
  EXPECT_LT(NowMs() - start, 20000u * 1000 / 3125 + 500);
}

TEST_F(RemoteMIDIImplTest, CancelStopsASendWithALoneEndOfExclusive) {
  SimSynthSettings s = OnChannel(3);
  s.slowWire = true;
  SimSynthDevice& dev = Connected(s);
  const Bytes bank(S::kProgBankSize, 0x22);
  dev.Device().SetReceiver(nullptr);  // only record what arrives
  const size_t before = dev.Device().ReceivedBytes().size();

  std::string text;
  size_t atCancel = 0;
  At(5000, [&] {
    auto* w = os::HeadlessProgressWindow::Current();
    ASSERT_NE(w, nullptr);
    text = w->text();
    atCancel = dev.Device().ReceivedBytes().size() - before;
    w->PressCancel();
  });
  EXPECT_EQ(link->SendProgDump(0, -1, bank.data(), unsigned(bank.size()), true), kRemoteAborted);
  EXPECT_EQ(text.rfind("Transmitting...\n", 0), 0u) << text;
  EXPECT_NE(text, "Transmitting...\n0 %");
  EXPECT_EQ(os::HeadlessProgressWindow::Current(), nullptr);

  dev.Device().WaitReceivedBytes(before + 1, 1000);
  const Bytes got = dev.Device().ReceivedBytes();
  const Bytes sent(got.begin() + before, got.end());
  EXPECT_LT(sent.size(), 215346u);
  // A marker goes last (a request for the synthesizer's mode and state,
  // answered in every mode): what the synthesizer answers the part of the
  // bank it got (a refusal) comes before its reply, and no later exchange
  // takes that answer for its own.
  const Bytes head = S::ModeAndStateReq(3);
  ASSERT_GE(sent.size(), head.size() + 2);
  const Bytes marker(sent.end() - long(head.size()), sent.end());
  EXPECT_TRUE(marker == head) << "no marker went last";
  const Bytes cut(sent.begin(), sent.end() - long(marker.size()));
  // The block on its way at most, then the lone F7: the blocks queued
  // behind it stay unsent.
  EXPECT_LE(cut.size(), atCancel + 1024 + 1);
  EXPECT_EQ(cut.back(), 0xF7);
  EXPECT_EQ(std::count(cut.begin(), cut.end(), 0xF7), 1);

  // The abort is over with the window: the next session runs.
  EXPECT_EQ(link->SendParamChange(3, 1, 2), 0);
}

TEST_F(RemoteMIDIImplTest, ModeChangeAcceptsEchoOrStatusAndTimesOutOnSilence) {
  SimSynthDevice& dev = Connected();
  EXPECT_EQ(link->SendModeChange(eMode_ProgPlay), 0);
  EXPECT_EQ(link->GetMode(), eMode_ProgPlay);
  ASSERT_EQ(model.Calls("mode").size(), 1u);

  Set(dev, [](SimSynthSettings& s) { s.modeChangeByStatus = true; });
  EXPECT_EQ(link->SendModeChange(eMode_Combi), 0);
  Set(dev, [](SimSynthSettings& s) { s.statusByte = 4; });
  EXPECT_EQ(link->SendModeChange(eMode_Global), Oskend::kSynthStatus4);

  Set(dev, [](SimSynthSettings& s) { s.silent = true; });
  const uint64_t start = NowMs();
  EXPECT_EQ(link->SendModeChange(eMode_ProgPlay), kRemoteTimeout);
  EXPECT_GE(NowMs() - start, 5000u);
  EXPECT_LT(NowMs() - start, 5200u);
  EXPECT_EQ(link->GetMode(), eMode_ProgPlay);
}

TEST_F(RemoteMIDIImplTest, PanelMessagesReachTheModel) {
  SimSynthDevice& dev = Connected(OnChannel(0));
  dev.Emit(S::ParamChange(0, 3, 0x8123, 1000));
  dev.Emit(S::ParamChange(5, 3, 1, 1));  // another channel: not ours
  dev.Emit(S::MasterVolume(0, 1000));
  dev.Emit({0xB0, 0x20, 0x09});
  dev.Emit({0xC0, 0x05});
  ASSERT_TRUE(env.loop().RunUntil([&] { return !model.Calls("pc").empty(); }, 1000));
  EXPECT_EQ(link->GetBnkPgmPair(), 0x0508);
  dev.Emit(S::ModeChange(0, 2));
  ASSERT_TRUE(env.loop().RunUntil([&] { return !model.Calls("mode").empty(); }, 1000));
  auto params = model.Calls("param");
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0].a, 3);
  EXPECT_EQ(params[0].b, 0x8123);
  EXPECT_EQ(params[0].c, 1000);
  ASSERT_EQ(model.Calls("volume").size(), 1u);
  EXPECT_EQ(model.Calls("volume")[0].a, 1000);
  auto pcs = model.Calls("pc");
  ASSERT_EQ(pcs.size(), 1u);
  EXPECT_EQ(pcs[0].a, 8);  // combination mode: bank select 9 is bank 8
  EXPECT_EQ(pcs[0].b, 5);
  EXPECT_EQ(model.Calls("short").size(), 2u);
  EXPECT_EQ(link->GetMode(), eMode_ProgPlay);
}

TEST_F(RemoteMIDIImplTest, ALargeDumpFromThePanelGetsAReceivingWindow) {
  SimSynthSettings s = OnChannel(3);
  s.slowWire = true;
  SimSynthDevice& dev = Connected(s);
  dev.With([](SimSynth& synth) { synth.FillPattern(3); });

  std::string seen;
  auto look = [&] {
    if (auto* w = os::HeadlessProgressWindow::Current()) seen = w->text();
  };
  // A single program (1.7 KB) opens nothing.
  Bytes dump;
  dev.With([&](SimSynth& synth) { dump = synth.PanelDump(S::kKindProg, 0, 1); });
  dev.Emit(dump);
  At(300, look);
  ASSERT_TRUE(env.loop().RunUntil([&] { return !model.Calls("prog").empty(); }, 2000));
  EXPECT_EQ(seen, "");

  // All combinations (30 KB) do.
  dev.With([&](SimSynth& synth) { dump = synth.PanelDump(S::kKindAllCombis, 0, -1); });
  dev.Emit(dump);
  At(5000, look);
  ASSERT_TRUE(env.loop().RunUntil([&] { return !model.Calls("combi").empty(); }, 20000));
  EXPECT_EQ(seen.rfind("Receiving...\n", 0), 0u) << seen;
  EXPECT_EQ(model.Calls("combi")[0].b, -1);
  EXPECT_EQ(model.Calls("combi")[0].data.size(), S::kAllCombisSize);
}

TEST_F(RemoteMIDIImplTest, ProgramChangeFollowsTheMode) {
  SimSynthDevice& dev = Connected(OnChannel(2));
  link->SetBankMap(static_cast<Oskend::BankMap>(1));
  EXPECT_EQ(link->SendProgramChange(Oskend::eBankID_A, 17), 0);
  EXPECT_EQ(link->GetBnkPgmPair(), 0x1100);
  EXPECT_EQ(link->SendProgramChange(Oskend::eBankID_B, 1), kRemoteFailed);
  ASSERT_EQ(link->SendModeChange(eMode_ProgPlay), 0);
  EXPECT_EQ(link->SendProgramChange(Oskend::eBankID_D, 100), 0);
  EXPECT_EQ(link->GetBnkPgmPair(), 0x6403);
  dev.Device().WaitReceivedBytes(dev.Device().ReceivedBytes().size() + 1, 10);
  ASSERT_TRUE(env.loop().RunUntil(
      [&] {
        for (auto& e : dev.Log())
          if (e.kind == SimSynthEvent::kProgramChange && e.number == 100) return true;
        return false;
      },
      1000));
  dev.With([](SimSynth& s) {
    EXPECT_EQ(s.CurrentBank(), 3);
    EXPECT_EQ(s.CurrentProgram(), 100);
  });
  // Program mode as the synthesizer reports it keeps the same pair.
  ASSERT_EQ(link->SendModeChange(eMode_ProgEdit), 0);
  EXPECT_EQ(link->GetBnkPgmPair(), 0x6403);
  EXPECT_EQ(link->SendProgramChange(Oskend::eBankID_B, 5), 0);
  EXPECT_EQ(link->GetBnkPgmPair(), 0x0501);
  // The combination shown without a dump keeps no pair, and a change made
  // there leaves the combination pair as it was.
  ASSERT_EQ(link->SendModeChange(eMode_CombiNoDump), 0);
  EXPECT_EQ(link->GetBnkPgmPair(), 0);
  EXPECT_EQ(link->SendProgramChange(Oskend::eBankID_A, 3), 0);
  EXPECT_EQ(link->GetBnkPgmPair(), 0);
  ASSERT_EQ(link->SendModeChange(eMode_Combi), 0);
  EXPECT_EQ(link->GetBnkPgmPair(), 0x1100);
}

TEST_F(RemoteMIDIImplTest, SendersRefuseWhatTheyCannotSend) {
  const Bytes data(S::kProgBankSize, 0);
  EXPECT_EQ(link->SendProgDumpReq(0, 0), kRemoteFailed);  // not connected
  EXPECT_EQ(link->SendParamChange(3, 1, 1), kRemoteFailed);
  EXPECT_EQ(link->SendShortMsg(0, "\xF8", 1), kRemoteFailed);

  SimSynthDevice& dev = Connected();
  const size_t handled = dev.MessagesHandled();
  EXPECT_EQ(link->SendCombiDumpReq(-1, 3), 1);
  EXPECT_EQ(link->SendCombiBankStoreReq(1), Oskend::kSynthStatus3);
  EXPECT_EQ(link->SendProgDump(4, -1, data.data(), unsigned(data.size()), false), kRemoteAborted);
  // All four banks need four banks of data.
  EXPECT_EQ(link->SendProgDump(-1, -1, data.data(), unsigned(data.size()), false), kRemoteFailed);
  EXPECT_EQ(link->SendCombiDump(-1, -1, data.data(), 100, false), kRemoteFailed);
  EXPECT_EQ(link->SendSysEXFilter(1, true), kRemoteFailed);
  EXPECT_EQ(dev.MessagesHandled(), handled);
  EXPECT_EQ(link->SendSongDeleteDump(0), 0);
}

// A full output never holds a sender back: a short message that finds the
// output queue full is refused at once, from any sender, counted, and told
// in words on the standard error, a line for the first loss and then at
// most one a second. What was accepted arrives whole and in order.
// Short messages leave a room of the output free that only a sound's
// selection takes: a program change is never refused while the notes
// behind it pass.
TEST_F(RemoteMIDIImplTest, AFullOutputRefusesAtOnceAndCountsAndTellsTheLoss) {
  SimSynthDevice& dev = Connected();
  const size_t before = dev.Device().ReceivedBytes().size();
  const uint64_t start = NowMs();
  const long long due = static_cast<long long>(start + 500) * 1000;
  const int room = Oskend::CRemoteMIDIImpl::kOutputQueueEvents - Oskend::CRemoteMIDIImpl::kSelectionRoom;
  Bytes sent;
  for (int i = 0; i < room; ++i) {
    const uint8_t m[3] = {0x91, uint8_t(i & 0x7F), uint8_t(1 + (i >> 7) % 127)};
    ASSERT_EQ(link->SendShortMsg(due, m, 3), 0) << i;
    sent.insert(sent.end(), m, m + 3);
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(link->SendShortMsg(due, "\xF8", 1), Oskend::kRemoteQueueFull);
  EXPECT_EQ(link->SendShortMsg(due, "\xF8", 1), Oskend::kRemoteQueueFull);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vesk: the MIDI output to the synthesizer was full: 1 message was not sent (1 in all)\n");
  EXPECT_EQ(NowMs(), start) << "a sender waited for room";
  EXPECT_EQ(link->DroppedShortMessages(), 2u);
  Oskend::IRemoteMIDI::Selection change;
  change.tag = 1;
  change.soundMode = eMode_Combi;
  change.program = 3;
  change.changeUs = due;
  EXPECT_EQ(link->SendSelectionAt(change), 0);

  ASSERT_TRUE(dev.Device().WaitReceivedBytes(before + sent.size() + 8, 10'000));
  const Bytes got = dev.Device().ReceivedBytes();
  EXPECT_EQ(Bytes(got.begin() + static_cast<long>(before), got.begin() + static_cast<long>(before + sent.size())),
            sent);
  EXPECT_EQ(Bytes(got.end() - 2, got.end()), (Bytes{uint8_t(0xC0 | link->GetGlobalChannel()), 0x03})) << "the program change, after the notes";
  // The next sender a second after the first line tells what was untold.
  env.loop().RunFor(start + 1000 - NowMs());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(link->SendShortMsg(static_cast<long long>(NowMs()) * 1000, "\xFE", 1), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vesk: the MIDI output to the synthesizer was full: 1 message was not sent (2 in all)\n");
}

TEST_F(RemoteMIDIImplTest, TheModelsProgressWindowSpansSessions) {
  SimSynthDevice& dev = Connected(OnChannel(5));
  const size_t before = dev.Device().ReceivedBytes().size();
  ASSERT_TRUE(link->UIActivate());
  EXPECT_TRUE(link->UIIsActive());
  // Opening it silences the synthesizer.
  ASSERT_TRUE(dev.Device().WaitReceivedBytes(before + 3, 100));
  const Bytes got = dev.Device().ReceivedBytes();
  EXPECT_EQ(Bytes(got.begin() + before, got.end()), (Bytes{0xB5, 0x78, 0x00}));

  ASSERT_TRUE(link->UIConfigure("Receive All", 4, 1, 0));
  EXPECT_EQ(link->SendGlobalDumpReq(), 0);
  EXPECT_TRUE(link->UIIsActive());  // a session does not close the model's window
  link->UIProgress(1, 1, nullptr);
  env.loop().RunPending();
  EXPECT_EQ(os::HeadlessProgressWindow::Current()->text(), "Receive All\n25 %");

  uint64_t start = NowMs();
  EXPECT_EQ(link->UIWait(300), 0);
  EXPECT_GE(NowMs() - start, 300u);

  // Cancel holds until the model closes the window: sessions are refused.
  At(50, [] { os::HeadlessProgressWindow::Current()->PressCancel(); });
  EXPECT_EQ(link->UIWait(1000), kRemoteAborted);
  EXPECT_TRUE(link->UIIsAborted());
  EXPECT_EQ(link->SendModeAndStateReq(), kRemoteAborted);
  link->UIDeactivate();
  EXPECT_FALSE(link->UIIsActive());
  EXPECT_FALSE(link->UIIsAborted());
  EXPECT_EQ(link->SendModeAndStateReq(), 0);
}

// The parameter changes the synthesizer took, in order, as (id, value).
std::vector<std::pair<int, int>> ParamsTaken(SimSynthDevice& dev) {
  std::vector<std::pair<int, int>> taken;
  for (const SimSynthEvent& e : dev.Log())
    if (e.kind == SimSynthEvent::kParamChange) taken.emplace_back(e.id, e.value);
  return taken;
}

// A late cycle meets a parameter change: the instrument takes it twice and
// loses the message after it. Once the late cycle is known the session
// thread sends again what went from the spoiled one on, in order, and no
// sender waited for that: the instrument ends with both changes, each
// value where it belongs.
TEST_F(RemoteMIDIImplTest, AParameterChangeALateCycleMetGoesAgainWithoutItsSenderWaiting) {
  SimSynthDevice& dev = Connected();
  dev.With([](SimSynth& s) { s.ClearLog(); });
  dev.RunLateAfterReceiving(3, true);
  const uint64_t start = NowMs();
  EXPECT_EQ(link->SendParamChange(eMode_ProgEdit, 0x0102, 5), 0);
  EXPECT_EQ(link->SendParamChange(eMode_ProgEdit, 0x0103, 9), 0);
  EXPECT_EQ(NowMs() - start, 0u) << "a sender waited";
  XEvent later;
  later.Create();
  later.Wait(50);
  const auto taken = ParamsTaken(dev);
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.back(), std::make_pair(0x0103, 9));
  EXPECT_GE(std::count(taken.begin(), taken.end(), std::make_pair(0x0102, 5)), 2);
}

// The instrument's answer to a short exchange is written in a late cycle
// and lost: the request goes again, as it does after a late cycle that met
// the request itself, and the exchange succeeds.
TEST_F(RemoteMIDIImplTest, AShortExchangeWhoseAnswerALateCycleLostIsAskedAgain) {
  SimSynthDevice& dev = Connected();
  dev.LoseNextAnswerInALateCycle();
  EXPECT_EQ(link->SendModeAndStateReq(), 0);
  // A lost answer with no late cycle stays a time-out.
  Set(dev, [](SimSynthSettings& s) { s.silent = true; });
  EXPECT_EQ(link->SendModeAndStateReq(), kRemoteTimeout);
}

// The same while the synthesizer is being found: its answer to the first
// question is lost in a late cycle (a synthesizer switched on just then,
// or a host starting beside it). The question goes again, and it is found.
TEST_F(RemoteMIDIImplTest, ASynthesizerWhoseFirstAnswerALateCycleLostIsFound) {
  SimSynthDevice& dev = AddSynth(OnChannel(3));
  dev.LoseNextAnswerInALateCycle();
  EXPECT_TRUE(ConnectScan()) << Oskend::RemoteStatusReason(link->LastConnectFailure());
  EXPECT_EQ(link->LastConnectFailure(), 0);
  EXPECT_EQ(link->GetGlobalChannel(), 3);
}

// A bank that a late cycle spoiled goes again, and the progress window says
// why it starts over.
TEST_F(RemoteMIDIImplTest, ADumpThatGoesAgainSaysWhyInTheProgressWindow) {
  SimSynthDevice& dev = Connected();
  ASSERT_TRUE(link->UIActivate());
  ASSERT_TRUE(link->UIConfigure("PROGRAM BANK C Transmitting...", 1000, 1000, 0));
  const Bytes bank(S::kProgBankSize, 0x21);
  dev.RunLateAfterReceiving(100'000);
  EXPECT_EQ(link->SendProgDump(2, -1, bank.data(), S::kProgBankSize, false), 0);
  env.loop().RunPending();
  const auto& texts = os::HeadlessProgressWindow::Current()->texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
    return t.find("The MIDI system ran late: sending again (2 of 8)") != std::string::npos;
  })) << "the window never said why the bank went again";
  // The note goes with the run it was about.
  EXPECT_EQ(texts.back().find("ran late"), std::string::npos);
  link->UIDeactivate();
}

// A late cycle in the middle of an exchange, at a time none of its own
// bytes crossed (the synthesizer thinking over its answer; other traffic on
// the ports): the exchange does not go again, nor wait longer for it.
TEST_F(RemoteMIDIImplTest, ALateCycleBesideTheExchangesOwnBytesNeitherRerunsNorLengthensIt) {
  SimSynthDevice& dev = Connected();
  Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 200'000; });
  const size_t handled = dev.MessagesHandled();
  os::Thread other;
  other.Start([&] {
    XEvent never;
    never.Create();
    never.Wait(100);
    bus.NoteLateCycle(true);
  });
  const uint64_t start = NowMs();
  EXPECT_EQ(link->SendModeAndStateReq(), 0);
  const uint64_t took = NowMs() - start;
  other.Join();
  EXPECT_EQ(dev.MessagesHandled() - handled, 1u) << "the exchange went again";
  EXPECT_LT(took, 300u);
}

// The caller pauses after an exchange (a transfer rests the synthesizer
// between its requests) while the MIDI system's word on late cycles came
// well after the reply, as it does on a port a late client may meet
// unseen: the pause runs from the reply, so the wait for the verdict counts
// in it, and the synthesizer still rests the whole pause. A pause after
// other work of the caller's is whole. (The bus answers at once.)
TEST_F(RemoteMIDIImplTest, APauseRightAfterAnExchangeRunsFromItsReply) {
  struct Case {
    const char* name;
    uint64_t verdictMs, workMs, pauseMs;
    uint64_t atLeastMs, belowMs;  // from the request to the pause's end
  };
  const Case cases[] = {
      {"verdict longer than the pause", 300, 0, 200, 300, 420},
      {"verdict shorter than the pause", 100, 0, 300, 300, 370},
      {"other work between", 100, 100, 200, 400, 480},
  };
  Connected();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t start = NowMs();
    bus.HoldLateNoticesUntil(os::NowUs() + c.verdictMs * 1000);
    ASSERT_EQ(link->SendModeAndStateReq(), 0);
    EXPECT_GE(NowMs() - start, c.verdictMs - 5) << "the exchange did not wait for its verdict";
    if (c.workMs) {
      XEvent work;
      work.Create();
      work.Wait(static_cast<unsigned>(c.workMs));
    }
    EXPECT_EQ(link->UIWait(static_cast<unsigned>(c.pauseMs)), 0);
    const uint64_t took = NowMs() - start;
    EXPECT_GE(took, c.atLeastMs);
    EXPECT_LT(took, c.belowMs);
  }
}

// Parameter changes sent one after the other while the MIDI system's word
// on late cycles is slow to come (a knob dragged): no sender waits for it.
TEST_F(RemoteMIDIImplTest, SendersOfMessagesThatAwaitNoAnswerNeverWaitForTheLateCheck) {
  SimSynthDevice& dev = Connected();
  dev.With([](SimSynth& s) { s.ClearLog(); });
  bus.HoldLateNoticesUntil(os::NowUs() + 10'000'000);
  uint64_t longest = 0;
  for (int i = 0; i < 200; ++i) {
    const uint64_t start = NowMs();
    EXPECT_EQ(link->SendParamChange(eMode_ProgEdit, 0x0102, i & 0x7F), 0);
    longest = std::max(longest, NowMs() - start);
  }
  EXPECT_EQ(longest, 0u) << "a sender waited";
  EXPECT_EQ(ParamsTaken(dev).size(), 200u);
}

// The answer to a request that shows progress (it may take ten seconds to
// come) is lost in a late cycle: the request goes again within a second of
// that, not after the ten seconds.
TEST_F(RemoteMIDIImplTest, AnAnswerALateCycleLostIsAskedForAgainWithinASecond) {
  SimSynthDevice& dev = Connected();
  dev.LoseNextAnswerInALateCycle();
  const uint64_t start = NowMs();
  EXPECT_EQ(link->SendProgDumpReq(1, -1), 0);
  EXPECT_LT(NowMs() - start, 1000u);
  const Bytes memory = dev.Memory();
  const auto calls = model.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().what, "prog");
  EXPECT_EQ(calls.back().data, Region(memory, SimSynth::ProgOffset(1, 0), S::kProgBankSize));
}

// Bank C goes to the synthesizer over a 200 KB/s wire, and its answers
// take 0.3 s to come back. The first run is spoiled on its way, and the
// synthesizer's refusal of it comes while the second run is still going
// out: it is nobody's answer, and the second run ends with the
// synthesizer's own.
TEST_F(RemoteMIDIImplTest, TheRefusalOfASpoiledRunIsNotTheNextRunsAnswer) {
  SimSynthSettings s = OnChannel(3);
  s.slowWire = true;
  s.bytesPerSecond = 200'000;
  SimSynthDevice& dev = Connected(s);
  Set(dev, [](SimSynthSettings& st) { st.answerDelayUs = 300'000; });
  const Bytes bank(S::kProgBankSize, 0x21);
  dev.RunLateAfterReceiving(100'000);
  EXPECT_EQ(link->SendProgDump(2, -1, bank.data(), S::kProgBankSize, false), 0);
  EXPECT_EQ(Region(dev.Memory(), SimSynth::ProgOffset(2, 0), S::kProgBankSize), bank);
}

// A run spoiled with no time left for another (a bank that takes 7 s on a
// slow wire, spoiled past the exchange's 6 s): the words say it went once.
TEST_F(RemoteMIDIImplTest, ASpoiledRunWithNoTimeLeftForAnotherSaysSo) {
  SimSynthSettings s = OnChannel(3);
  s.slowWire = true;
  s.bytesPerSecond = 30'000;
  SimSynthDevice& dev = Connected(s);
  const Bytes bank(S::kProgBankSize, 0x21);
  dev.RunLateAfterReceiving(190'000);
  const int r = link->SendProgDump(2, -1, bank.data(), S::kProgBankSize, false);
  EXPECT_EQ(r, Oskend::kRemoteLateNoTime);
  EXPECT_EQ(Oskend::RemoteStatusReason(r).find("each time"), std::string::npos) << Oskend::RemoteStatusReason(r);
  EXPECT_NE(Oskend::RemoteStatusReason(r).find("ran late"), std::string::npos);
}

// The MIDI system stopped its cycles (a JACK server stopped or frozen): a
// late cycle's notice is always a moment away and never comes. Messages
// that await no answer wait for their verdicts together: the request of
// the exchange behind three of them goes half a second after it was
// called, not after one and a half. Its own answer, never judged, is not
// taken: the exchange fails in words. Meanwhile the session thread looks
// for the verdicts ever more rarely, not every millisecond.
TEST_F(RemoteMIDIImplTest, VerdictsThatNeverComeShareOneDeadlineAndFewWakeUps) {
  SimSynthDevice& dev = Connected();
  dev.With([](SimSynth& s) { s.ClearLog(); });
  bus.StopLateNotices();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(link->SendParamChange(eMode_ProgEdit, 0x0102, i), 0);
  const uint64_t start = NowMs();
  // (The bus carries them within a millisecond; 50 at most.)
  XEvent settle;
  settle.Create();
  for (int i = 0; i < 50 && ParamsTaken(dev).size() < 3; ++i) settle.Wait(1);
  ASSERT_EQ(ParamsTaken(dev).size(), 3u);
  const size_t handled = dev.MessagesHandled();
  // The moment the synthesizer has the request, looked for every 5 ms.
  std::atomic<uint64_t> requestAtMs{0};
  std::atomic<bool> over{false};
  os::Thread watcher;
  watcher.Start([&] {
    XEvent tick;
    tick.Create();
    while (!over.load() && requestAtMs.load() == 0) {
      if (dev.MessagesHandled() > handled) requestAtMs = NowMs();
      tick.Wait(5);
    }
  });
  const int r = link->SendModeAndStateReq();
  over = true;
  watcher.Join();
  EXPECT_EQ(r, Oskend::kRemoteLateUnjudged) << Oskend::RemoteStatusReason(r);
  ASSERT_NE(requestAtMs.load(), 0u) << "the request never reached the synthesizer";
  EXPECT_GE(requestAtMs.load() - start, 500u);
  EXPECT_LT(requestAtMs.load() - start, 600u) << "each verdict had a deadline of its own";
  EXPECT_EQ(link->SendParamChange(eMode_ProgEdit, 0x0103, 9), 0);
  const uint64_t asked = bus.LateNoticeQueries();
  XEvent idle;
  idle.Create();
  idle.Wait(600);
  EXPECT_LT(bus.LateNoticeQueries() - asked, 100u) << "the session thread woke every millisecond";
  EXPECT_EQ(ParamsTaken(dev).size(), 4u);
}

// A program bank's answer on the wire, which carries 200 KB a second as
// JACK does.
constexpr size_t kBankAnswerBytes = 215346;

SimSynthSettings AtJackSpeed() {
  SimSynthSettings s = OnChannel(3);
  s.slowWire = true;
  s.bytesPerSecond = 200'000;
  return s;
}

// The input thread is pre-empted as the spoiled answer of run 1 comes
// whole, until run 2 has asked again: that answer is run 1's, never run
// 2's, and the bank the model gets is the synthesizer's own.
TEST_F(RemoteMIDIImplTest, AnAnswerOfARunIsNeverTheNextRunsWhateverThreadRunsWhen) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  // Its last pieces: the bank is whole before its run sees the late cycle.
  dev.RunLateAfterSending(kBankAnswerBytes - 600, true);
  const size_t handled = dev.MessagesHandled();
  bool held = false;
  link->SetGateHook([&] {
    if (std::exchange(held, true)) return;
    XEvent tick;
    tick.Create();
    for (int i = 0; i < 3000 && dev.MessagesHandled() < handled + 2; ++i) tick.Wait(1);
  });
  const int r = link->SendProgDumpReq(1, -1);
  link->SetGateHook(nullptr);
  ASSERT_TRUE(held);
  EXPECT_EQ(r, 0) << Oskend::RemoteStatusReason(r);
  EXPECT_EQ(dev.MessagesHandled(), handled + 2) << "the bank was not asked for again";
  const auto calls = model.Calls("prog");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, Region(dev.Memory(), SimSynth::ProgOffset(1, 0), S::kProgBankSize))
      << "the spoiled answer of the first run reached the model";
}

// Cancel while a bank, whole by now, waits for its run's verdict, and the
// late cycle that spoiled it is not known yet: the receive gives up and
// the model gets nothing.
TEST_F(RemoteMIDIImplTest, CancelWhileTheVerdictIsAwaitedLeavesTheModelAsItWas) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  bus.DelayLateNotices(300'000);
  dev.RunLateAfterSending(kBankAnswerBytes - 20'000, true);
  ASSERT_TRUE(link->UIActivate());
  // The answer is whole after about 1,080 ms, its late cycle known after
  // about 1,280 ms and the verdict due after about 1,380 ms.
  At(1180, [] { os::HeadlessProgressWindow::Current()->PressCancel(); });
  const uint64_t start = NowMs();
  const int r = link->SendProgDumpReq(1, -1);
  link->UIDeactivate();
  EXPECT_GE(NowMs() - start, 1180u) << "the exchange ended before the cancel";
  EXPECT_EQ(r, kRemoteAborted) << Oskend::RemoteStatusReason(r);
  EXPECT_TRUE(model.Calls("prog").empty()) << "a bank whose verdict was not due reached the model";
}

// A late cycle spoils a bank as it comes, and the MIDI system tells of it
// only 700 ms later, past the longest wait for its word (a busy machine
// hands the JACK server's notice over late). A verdict still owed when the
// wait ends vouches for nothing: the bank is asked for again, and once
// the word comes in time again the model gets the synthesizer's own; while
// it never does, the receive fails in words and the model gets nothing.
struct LateWordCase {
  const char* name;
  uint64_t inTimeAgainAtMs;  // 0: never
  int result;
};

class AnAnswerWhoseVerdictComesTooLate : public RemoteMIDIImplTest,
                                         public ::testing::WithParamInterface<LateWordCase> {};

TEST_P(AnAnswerWhoseVerdictComesTooLate, IsNeverTakenAsWhole) {
  const LateWordCase& c = GetParam();
  SimSynthDevice& dev = Connected(AtJackSpeed());
  bus.DelayLateNotices(700'000);
  // The answer is whole after about 1,080 ms, its late cycle known after
  // about 1,680 ms, and the wait for the word ends after about 1,580 ms.
  dev.RunLateAfterSending(kBankAnswerBytes - 20'000, true);
  ASSERT_TRUE(link->UIActivate());
  if (c.inTimeAgainAtMs) At(c.inTimeAgainAtMs, [this] { bus.DelayLateNotices(0); });
  const int r = link->SendProgDumpReq(1, -1);
  link->UIDeactivate();
  EXPECT_EQ(r, c.result) << Oskend::RemoteStatusReason(r);
  const auto calls = model.Calls("prog");
  if (c.result == 0) {
    ASSERT_EQ(calls.size(), 1u) << "the bank reached the model other than once";
    EXPECT_EQ(calls[0].data, Region(dev.Memory(), SimSynth::ProgOffset(1, 0), S::kProgBankSize))
        << "a bank whose verdict had not come was taken as whole";
  } else {
    EXPECT_TRUE(calls.empty()) << "a bank whose verdict had not come was taken as whole";
    EXPECT_NE(Oskend::RemoteStatusReason(r).find("did not tell in time"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Words, AnAnswerWhoseVerdictComesTooLate,
                         ::testing::Values(LateWordCase{"InTimeAgain", 1650, 0},
                                           LateWordCase{"NeverInTime", 0, Oskend::kRemoteLateUnjudged}),
                         [](const auto& info) { return std::string(info.param.name); });

// A JACK server whose graph runs the synthesizer after the program: its
// late cycles show only in the server's notice, which a busy machine hands
// over late without bound. A late cycle spoils a bank as it comes, and its
// notice comes 0.1, 0.3, 0.6 or 1.0 s later: past the two cycles and the
// slack a notice used to be given, some of them inside the link's wait for
// its word. No time that passes vouches for the bank: it is never taken as
// whole; the model gets the synthesizer's own bank or nothing, and a
// receive that ends without it says so in words.
class AVerdictOnlyANoticeGives : public RemoteMIDIImplTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(AVerdictOnlyANoticeGives, IsNeverTakenAsWholeByTime) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  bus.ExposeToLateNotices(5'333);
  bus.DelayLateNotices(GetParam() * 1000);
  dev.RunLateAfterSending(kBankAnswerBytes - 20'000, true);
  ASSERT_TRUE(link->UIActivate());
  const int r = link->SendProgDumpReq(1, -1);
  link->UIDeactivate();
  const auto calls = model.Calls("prog");
  for (const auto& call : calls)
    EXPECT_EQ(call.data, Region(dev.Memory(), SimSynth::ProgOffset(1, 0), S::kProgBankSize))
        << "a spoiled bank whose notice came " << GetParam() << " ms late was taken as whole";
  if (r == 0) {
    EXPECT_EQ(calls.size(), 1u);
  } else {
    EXPECT_TRUE(calls.empty()) << Oskend::RemoteStatusReason(r);
    EXPECT_NE(Oskend::RemoteStatusReason(r), "") << "a receive that failed without words: " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(NoticeLateMs, AVerdictOnlyANoticeGives, ::testing::Values(100u, 300u, 600u, 1000u));

// The same for a program the panel sends, which no exchange takes: spoiled
// on its way, told of only 700 ms later, it is asked for again, and the
// model ends with the synthesizer's own.
TEST_F(RemoteMIDIImplTest, APanelDumpWhoseVerdictComesTooLateIsAskedForAgain) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  model.Clear();
  Bytes dump;
  dev.With([&](SimSynth& s) { dump = s.PanelDump(S::kKindProg, 2, 10); });
  bus.DelayLateNotices(700'000);
  dev.RunLateAfterSending(dump.size() / 2, true);
  dev.Emit(dump);
  // Past the half second the link waits for the dump's word, the word
  // comes in time again.
  At(650, [this] { bus.DelayLateNotices(0); });
  env.loop().RunFor(5'000);
  const auto calls = model.Calls("prog");
  ASSERT_FALSE(calls.empty()) << "the program was lost";
  for (const auto& call : calls) {
    EXPECT_EQ(call.a, 2);
    EXPECT_EQ(call.b, 10);
    EXPECT_TRUE(call.data == Region(dev.Memory(), SimSynth::ProgOffset(2, 10), S::kProgSize))
        << "a program whose verdict had not come was taken as whole";
  }
}

// A late cycle spoils a program's request, and the MIDI system knows that
// what crosses for 150 ms after it may be spoiled too (a late client's
// missed cycles run back to back), whenever it tells of it. Nothing goes
// again before then: one identity request clears the way and the program
// goes once more; every run that went within the 150 ms would have been
// spoiled for nothing, and the transfer's time spent on it.
class NothingGoesIntoAKnownLateSpan : public RemoteMIDIImplTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NothingGoesIntoAKnownLateSpan, TheRunAfterASpoiledOneWaitsItOut) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  if (GetParam()) bus.DelayLateNotices(41'000);
  bus.SpoilAfterLateCycles(150'000);
  Bytes sent(S::kProgSize);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>((i * 5 + 1) & 0x7F);
  const size_t handled = dev.MessagesHandled();
  dev.RunLateAfterReceiving(300);
  const uint64_t start = NowMs();
  const int r = link->SendProgDump(1, 5, sent.data(), S::kProgSize, false);
  EXPECT_EQ(r, 0) << Oskend::RemoteStatusReason(r);
  EXPECT_EQ(Region(dev.Memory(), SimSynth::ProgOffset(1, 5), S::kProgSize), sent);
  // The spoiled program, the identity request, the program again.
  EXPECT_EQ(dev.MessagesHandled() - handled, 3u) << "a run went while the late cycle could still spoil it";
  EXPECT_GE(NowMs() - start, 150u);
}

// A knob is dragged (a change every 10 ms) when a late cycle meets one of
// its changes, and what crosses for 150 ms after it may be spoiled too.
// The changes from the spoiled one on go again once those 150 ms are over
// (before the exchange that follows the drag), not again and again into
// them until they count as lost: each change arrives, the spoiled one
// twice and once more, the others twice at most, and the last value stays.
TEST_P(NothingGoesIntoAKnownLateSpan, ADraggedKnobsChangesGoAgainOnceItIsOver) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  if (GetParam()) bus.DelayLateNotices(41'000);
  bus.SpoilAfterLateCycles(150'000);
  dev.With([](SimSynth& s) { s.ClearLog(); });
  dev.RunLateAfterReceiving(30);
  XEvent tick;
  tick.Create();
  constexpr int kChanges = 12;
  for (int i = 0; i < kChanges; ++i) {
    EXPECT_EQ(link->SendParamChange(eMode_ProgEdit, 0x0102, i), 0);
    tick.Wait(10);
  }
  EXPECT_EQ(link->SendModeAndStateReq(), 0);
  const auto taken = ParamsTaken(dev);
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.back(), std::make_pair(0x0102, kChanges - 1)) << "the last value did not stay";
  for (int i = 0; i < kChanges; ++i)
    EXPECT_GE(std::count(taken.begin(), taken.end(), std::make_pair(0x0102, i)), 1) << "change " << i << " never came";
  EXPECT_GT(taken.size(), size_t{kChanges + 1}) << "nothing went again";
  EXPECT_LE(taken.size(), size_t{2 * kChanges + 1}) << "changes went again while the late cycle could still spoil them";
}

INSTANTIATE_TEST_SUITE_P(KnownAtOnceOrLate, NothingGoesIntoAKnownLateSpan, ::testing::Bool());

// A late cycle spoils a program's request, and the identity request that
// clears the way goes; late cycles become known 300 ms after they ran, as
// when the link's output is exposed. The program goes again at the
// identity reply, not once that reply's verdict is due: the two runs'
// verdicts come together. When a late cycle met the identity request too
// (taken twice), the run after it is not taken as right whatever it
// brought: answers of the first run may still have been on their way.
class TheRunAfterAMarker : public RemoteMIDIImplTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TheRunAfterAMarker, GoesAtItsReplyAndIsJudgedWithIt) {
  const bool markerMet = GetParam();
  SimSynthDevice& dev = Connected(AtJackSpeed());
  bus.DelayLateNotices(300'000);
  Bytes sent(S::kProgSize);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>((i * 3 + 2) & 0x7F);
  const size_t handled = dev.MessagesHandled();
  dev.With([](SimSynth& s) { s.ClearLog(); });
  dev.RunLateAfterReceiving(300);
  os::Thread beside;
  if (markerMet)
    beside.Start([&] {
      XEvent tick;
      tick.Create();
      for (int i = 0; i < 5000 && dev.MessagesHandled() < handled + 1; ++i) tick.Wait(1);
      dev.RunLateAfterReceiving(3);
    });
  const int r = link->SendProgDump(1, 5, sent.data(), S::kProgSize, false);
  if (markerMet) beside.Join();
  EXPECT_EQ(r, 0) << Oskend::RemoteStatusReason(r);
  EXPECT_EQ(Region(dev.Memory(), SimSynth::ProgOffset(1, 5), S::kProgSize), sent);
  const auto log = dev.Log();
  const size_t programs = std::count_if(log.begin(), log.end(), [](const SimSynthEvent& e) {
    return e.kind == SimSynthEvent::kDumpReceived && e.bank == 1 && e.number == 5;
  });
  const std::vector<uint64_t> at = dev.HandledAtUs();
  if (!markerMet) {
    // The spoiled program, the identity request, the program again.
    ASSERT_EQ(at.size() - handled, 3u);
    EXPECT_LT(at[handled + 2] - at[handled + 1], 150'000u) << "the program waited for the identity reply's verdict";
    EXPECT_EQ(programs, 1u);
  } else {
    // The first program was refused (a piece doubled).
    EXPECT_EQ(programs, 2u) << "the run after a spoiled identity request was taken as right";
  }
}

INSTANTIATE_TEST_SUITE_P(MarkerMetOrNot, TheRunAfterAMarker, ::testing::Bool());

// A bank on its way to the synthesizer (1.08 s on the wire) meets a late
// cycle 20 KB in, known at once or 41 ms later: the bank stops there and
// goes again, instead of keeping the rerun waiting for the rest of a
// message already spoiled. It arrives whole.
class ASpoiledBank : public RemoteMIDIImplTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ASpoiledBank, StopsAtItsLateCycleAndGoesAgain) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  if (GetParam()) bus.DelayLateNotices(41'000);
  Bytes bank(S::kProgBankSize);
  for (size_t i = 0; i < bank.size(); ++i) bank[i] = static_cast<uint8_t>((i * 11 + 5) & 0x7F);
  dev.With([](SimSynth& s) { s.ClearLog(); });
  dev.RunLateAfterReceiving(20'000);
  const uint64_t start = NowMs();
  const int r = link->SendProgDump(3, -1, bank.data(), S::kProgBankSize, false);
  const uint64_t took = NowMs() - start;
  EXPECT_EQ(r, 0) << Oskend::RemoteStatusReason(r);
  EXPECT_EQ(Region(dev.Memory(), SimSynth::ProgOffset(3, 0), S::kProgBankSize), bank);
  const auto log = dev.Log();
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const SimSynthEvent& e) { return e.kind == SimSynthEvent::kDumpRefused; }), 1)
      << "the spoiled bank was not refused";
  // One bank on the wire and a tenth of another, not two.
  EXPECT_LT(took, 1500u) << "the spoiled bank went out whole before it went again";
}

INSTANTIATE_TEST_SUITE_P(KnownAtOnceOrLate, ASpoiledBank, ::testing::Bool());

// One exchange, its answer taking its time, and one late cycle of the MIDI
// system: in the request (the synthesizer refuses it, or takes a message
// whole twice and answers twice), in the answer, or at a moment neither
// crosses; in both JACK graph orders (late cycles known at once, or two
// cycles and 30 ms later). Whatever run its result comes from, it is
// true: success only when the synthesizer holds what was sent, or the
// answer taken is whole and its own; a failure only when the answer came
// later than the exchange waits (1 s for a short one), whatever the late
// cycle did.
enum class Exchange { kProgram, kBank, kGlobal, kMode };
enum class LateIn { kRequest, kAnswer, kNeither };

struct Ordered {
  Exchange exchange;
  uint64_t delayMs;
  LateIn late;
  bool exposed;
};

void PrintTo(const Ordered& c, std::ostream* os) {
  static const char* const kExchange[] = {"program", "bank", "global", "mode"};
  static const char* const kLate[] = {"request", "answer", "neither"};
  *os << kExchange[int(c.exchange)] << " answered after " << c.delayMs << " ms, late cycle in the "
      << kLate[int(c.late)] << (c.exposed ? ", known late" : "");
}

class RerunsTakeTheirOwnAnswers : public RemoteMIDIImplTest, public ::testing::WithParamInterface<Ordered> {};

TEST_P(RerunsTakeTheirOwnAnswers, TheVerdictIsTrue) {
  const Ordered& c = GetParam();
  SimSynthDevice& dev = Connected(AtJackSpeed());
  Set(dev, [&](SimSynthSettings& s) { s.answerDelayUs = c.delayMs * 1000; });
  if (c.exposed) bus.DelayLateNotices(41'000);
  Bytes sent(c.exchange == Exchange::kGlobal ? S::kGlobalSize : S::kProgSize);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<uint8_t>((i * 7 + 3) & 0x7F);
  // Requests past one packet of the wire have a middle packet doubled; a
  // short one is taken twice.
  const size_t requestBytes = c.exchange == Exchange::kProgram  ? S::DumpWireSize(false, S::kProgSize)
                              : c.exchange == Exchange::kGlobal ? S::DumpWireSize(false, S::kGlobalSize)
                                                                : 8;
  const size_t answerBytes = c.exchange == Exchange::kBank ? kBankAnswerBytes : S::kStatusLen;
  os::Thread beside;
  if (c.late == LateIn::kRequest) dev.RunLateAfterReceiving(requestBytes > 256 ? 300 : 3);
  if (c.late == LateIn::kAnswer) dev.RunLateAfterSending(answerBytes > 256 ? answerBytes / 2 : 3);
  if (c.late == LateIn::kNeither)
    beside.Start([&] {
      XEvent wait;
      wait.Create();
      wait.Wait(static_cast<unsigned>(c.delayMs / 2));
      bus.NoteLateCycle(true);
    });
  int r = 0;
  switch (c.exchange) {
    case Exchange::kProgram: r = link->SendProgDump(1, 5, sent.data(), S::kProgSize, false); break;
    case Exchange::kBank: r = link->SendProgDumpReq(2, -1); break;
    case Exchange::kGlobal: r = link->SendGlobalDump(sent.data(), S::kGlobalSize); break;
    case Exchange::kMode: r = link->SendModeChange(eMode_ProgPlay); break;
  }
  if (c.late == LateIn::kNeither) beside.Join();
  if (r < 0) {
    EXPECT_TRUE(c.delayMs >= 1000 && c.exchange == Exchange::kProgram) << Oskend::RemoteStatusReason(r);
    // (Silent: not even the identity request behind a spoiled run was
    // answered in time.)
    EXPECT_TRUE(r == kRemoteTimeout || r == Oskend::kRemoteLate || r == Oskend::kRemoteLateLost ||
                r == Oskend::kRemoteSilent)
        << Oskend::RemoteStatusReason(r);
    return;
  }
  const Bytes memory = dev.Memory();
  switch (c.exchange) {
    case Exchange::kProgram:
      EXPECT_EQ(Region(memory, SimSynth::ProgOffset(1, 5), S::kProgSize), sent);
      break;
    case Exchange::kBank: {
      const auto calls = model.Calls("prog");
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].data, Region(memory, SimSynth::ProgOffset(2, 0), S::kProgBankSize));
      break;
    }
    case Exchange::kGlobal:
      EXPECT_EQ(Region(memory, SimSynth::kGlobalOffset, S::kGlobalSize), sent);
      break;
    case Exchange::kMode:
      dev.With([](SimSynth& s) { EXPECT_EQ(s.Mode(), eMode_ProgPlay); });
      break;
  }
}

std::vector<Ordered> EveryOrder() {
  std::vector<Ordered> cases;
  for (const Exchange e : {Exchange::kProgram, Exchange::kBank, Exchange::kGlobal, Exchange::kMode})
    for (const uint64_t ms : {100, 300, 700, 1500})
      for (const LateIn late : {LateIn::kRequest, LateIn::kAnswer, LateIn::kNeither})
        for (const bool exposed : {false, true}) cases.push_back({e, ms, late, exposed});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, RerunsTakeTheirOwnAnswers, ::testing::ValuesIn(EveryOrder()));

// Two exchanges, one after the other. The first meets with trouble, and
// what the synthesizer still sends of it once it is over must reach
// neither the model nor the next exchange. The trouble: a late cycle takes
// its request twice (answered twice, 60 ms later each time, and what
// crosses for 150 ms after the late cycle may be spoiled too); an answer
// slower than half a second beside a late cycle that met no bytes (the run
// counts its answer lost and goes again); an answer that comes 0.2 s after
// the exchange's time-out; Cancel during the wait. Then the same exchange
// again, a program the synthesizer refuses to store (write-protected), or
// a program dump request. Both results are true: success only when the
// synthesizer holds what was sent, or the answer taken is whole and the
// exchange's own; the refusal when it refused. And the model takes a dump
// only from a verdict that was due: on the thread of the exchange it
// answers, never on the input thread, and nothing but the exchanges' own.
enum class FirstExchange { kProgramRequest, kEditBufferRequest, kBankRequest, kProgramSend, kGlobalSend, kModeRequest };
enum class Befell { kTakenTwice, kSlowBesideALateCycle, kTimedOut, kCancelled };
enum class NextExchange { kSameAgain, kRefusedStore, kDumpRequest };

struct TwoExchanges {
  FirstExchange first;
  Befell trouble;
  NextExchange then;
};

void PrintTo(const TwoExchanges& c, std::ostream* os) {
  static const char* const kFirst[] = {"program dump request", "edit buffer request", "bank request",
                                       "program send",         "global send",         "mode request"};
  static const char* const kTrouble[] = {"taken twice by a late cycle", "answered after 0.9 s beside a late cycle",
                                         "answered after its time-out", "cancelled while it waits"};
  static const char* const kThen[] = {"the same again", "a refused store", "a program dump request"};
  *os << kFirst[int(c.first)] << ", " << kTrouble[int(c.trouble)] << ", then " << kThen[int(c.then)];
}

class NoAnswerOutlivesItsExchange : public RemoteMIDIImplTest, public ::testing::WithParamInterface<TwoExchanges> {
 protected:
  static Bytes Pattern(size_t size, unsigned seed) {
    Bytes b(size);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * seed + 3) & 0x7F);
    return b;
  }
  int Exchange(FirstExchange kind, const Bytes& program, const Bytes& global) {
    switch (kind) {
      case FirstExchange::kProgramRequest: return link->SendProgDumpReq(1, 5);
      case FirstExchange::kEditBufferRequest: return link->SendCurProgDumpReq(true);
      case FirstExchange::kBankRequest: return link->SendProgDumpReq(2, -1);
      case FirstExchange::kProgramSend: return link->SendProgDump(1, 5, program.data(), S::kProgSize, false);
      case FirstExchange::kGlobalSend: return link->SendGlobalDump(global.data(), S::kGlobalSize);
      case FirstExchange::kModeRequest: return link->SendModeAndStateReq();
    }
    return kRemoteFailed;
  }
  // The dump the model gets from an exchange of this kind, if any.
  static std::optional<RecordingModel::Call> DumpOf(FirstExchange kind, const Bytes& memory) {
    switch (kind) {
      case FirstExchange::kProgramRequest:
        return RecordingModel::Call{"prog", 1, 5, 0, Region(memory, SimSynth::ProgOffset(1, 5), S::kProgSize)};
      case FirstExchange::kEditBufferRequest:
        return RecordingModel::Call{"curprog", 0, 0, 0, Region(memory, SimSynth::kProgEditOffset, S::kProgSize)};
      case FirstExchange::kBankRequest:
        return RecordingModel::Call{"prog", 2, -1, 0, Region(memory, SimSynth::ProgOffset(2, 0), S::kProgBankSize)};
      default: return std::nullopt;
    }
  }
};

TEST_P(NoAnswerOutlivesItsExchange, BothResultsAreTrue) {
  const TwoExchanges& c = GetParam();
  SimSynthDevice& dev = Connected(AtJackSpeed());
  model.Clear();
  const bool sends = c.first == FirstExchange::kProgramSend || c.first == FirstExchange::kGlobalSend;
  const unsigned timeoutMs = c.first == FirstExchange::kBankRequest || c.first == FirstExchange::kGlobalSend ? 10'000 : 1'000;
  const size_t requestBytes = c.first == FirstExchange::kProgramSend  ? S::DumpWireSize(false, S::kProgSize)
                              : c.first == FirstExchange::kGlobalSend ? S::DumpWireSize(false, S::kGlobalSize)
                                                              : 12;
  const Bytes program1 = Pattern(S::kProgSize, 7), program2 = Pattern(S::kProgSize, 11);
  const Bytes global1 = Pattern(S::kGlobalSize, 5), global2 = Pattern(S::kGlobalSize, 13);

  os::Thread beside;
  switch (c.trouble) {
    case Befell::kTakenTwice:
      bus.SpoilAfterLateCycles(150'000);
      Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 60'000; });
      // A request past one packet of the wire has a middle packet doubled.
      dev.RunLateAfterReceiving(requestBytes > 256 ? 300 : 3);
      break;
    case Befell::kSlowBesideALateCycle:
      Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 900'000; });
      beside.Start([&] {
        XEvent wait;
        wait.Create();
        wait.Wait(100);
        bus.NoteLateCycle(false);
      });
      break;
    case Befell::kTimedOut: {
      Set(dev, [&](SimSynthSettings& s) { s.answerDelayUs = (timeoutMs + 200) * 1000ull; });
      // Slow only with this answer.
      const size_t handled = dev.MessagesHandled();
      beside.Start([&, handled] {
        XEvent tick;
        tick.Create();
        for (int i = 0; i < 5000 && dev.MessagesHandled() == handled; ++i) tick.Wait(1);
        Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 0; });
      });
      break;
    }
    case Befell::kCancelled:
      Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 300'000; });
      break;
  }
  int r1 = 0;
  std::thread::id caller = std::this_thread::get_id();
  if (c.trouble == Befell::kCancelled) {
    // Cancel comes from the transfer's window on the main thread. A short
    // exchange waits without running the window's loop, so it runs on a
    // thread of the caller's, as a plug-in's thread would.
    ASSERT_TRUE(link->UIActivate());
    At(100, [] { os::HeadlessProgressWindow::Current()->PressCancel(); });
    if (timeoutMs > 1'000) {
      r1 = Exchange(c.first, program1, global1);
    } else {
      std::atomic<bool> done{false};
      os::Thread worker;
      worker.Start([&] {
        caller = std::this_thread::get_id();
        r1 = Exchange(c.first, program1, global1);
        // (Posted, so that the loop wakes for it: the next exchange goes at once.)
        env.loop().Post([&] { done = true; });
      });
      env.loop().RunUntil([&] { return done.load(); }, 60'000);
      worker.Join();
    }
    link->UIDeactivate();
  } else {
    r1 = Exchange(c.first, program1, global1);
  }
  if (beside.Joinable()) beside.Join();
  Set(dev, [&](SimSynthSettings& s) {
    s.answerDelayUs = 0;
    if (c.then == NextExchange::kRefusedStore) s.statusByte = 2;
  });

  int r2 = 0;
  switch (c.then) {
    case NextExchange::kSameAgain: r2 = Exchange(c.first, program2, global2); break;
    case NextExchange::kRefusedStore: r2 = link->SendProgDump(1, 6, program2.data(), S::kProgSize, false); break;
    case NextExchange::kDumpRequest: r2 = link->SendProgDumpReq(1, 6); break;
  }
  // Whatever the synthesizer still sends comes meanwhile.
  env.loop().RunFor(12'000);

  switch (c.trouble) {
    case Befell::kTakenTwice:
    case Befell::kSlowBesideALateCycle: EXPECT_EQ(r1, 0) << Oskend::RemoteStatusReason(r1); break;
    case Befell::kTimedOut: EXPECT_EQ(r1, kRemoteTimeout) << Oskend::RemoteStatusReason(r1); break;
    case Befell::kCancelled: EXPECT_EQ(r1, kRemoteAborted) << Oskend::RemoteStatusReason(r1); break;
  }
  if (c.then == NextExchange::kRefusedStore)
    EXPECT_EQ(r2, Oskend::kSynthStatus2) << "the refused store said: " << Oskend::RemoteStatusReason(r2);
  else
    EXPECT_EQ(r2, 0) << Oskend::RemoteStatusReason(r2);

  const Bytes memory = dev.Memory();
  if (sends && (r1 == 0 || r2 == 0)) {
    const bool second = c.then == NextExchange::kSameAgain && r2 == 0;
    if (c.first == FirstExchange::kProgramSend)
      EXPECT_EQ(Region(memory, SimSynth::ProgOffset(1, 5), S::kProgSize), second ? program2 : program1)
          << "a send succeeded that the synthesizer does not hold";
    else
      EXPECT_EQ(Region(memory, SimSynth::kGlobalOffset, S::kGlobalSize), second ? global2 : global1)
          << "a send succeeded that the synthesizer does not hold";
  }
  std::vector<RecordingModel::Call> expected;
  std::optional<RecordingModel::Call> own = DumpOf(c.first, memory);
  if (r1 == 0 && own) expected.push_back(*own);
  if (c.then == NextExchange::kSameAgain && r2 == 0 && own) expected.push_back(*own);
  if (c.then == NextExchange::kDumpRequest && r2 == 0)
    expected.push_back({"prog", 1, 6, 0, Region(memory, SimSynth::ProgOffset(1, 6), S::kProgSize)});
  // Beyond those, the model may get what an answer that came once its
  // exchange had ended held, asked for again (once): the synthesizer's
  // bytes as it holds them, in an exchange of the main thread's own.
  std::vector<RecordingModel::Call> dumps, again;
  for (const auto& call : model.Calls()) {
    if (call.what != "prog" && call.what != "curprog" && call.what != "combi" && call.what != "curcombi" &&
        call.what != "global")
      continue;
    if (call.askedAgain)
      again.push_back(call);
    else
      dumps.push_back(call);
  }
  EXPECT_EQ(dumps.size(), expected.size()) << "the model got a dump that no exchange took as its own";
  for (size_t i = 0; i < std::min(dumps.size(), expected.size()); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dumps[i].what, expected[i].what);
    EXPECT_EQ(dumps[i].a, expected[i].a);
    EXPECT_EQ(dumps[i].b, expected[i].b);
    EXPECT_TRUE(dumps[i].data == expected[i].data) << "the model got wrong bytes";
  }
  EXPECT_LE(again.size(), 1u);
  for (const auto& dump : again) {
    ASSERT_TRUE(own) << "the model got a dump asked for again that no exchange had asked for";
    EXPECT_EQ(dump.what, own->what);
    EXPECT_EQ(dump.a, own->a);
    EXPECT_EQ(dump.b, own->b);
    EXPECT_TRUE(dump.data == own->data) << "what was asked for again is not what the synthesizer holds";
  }
  for (const auto& dump : dumps)
    EXPECT_TRUE(dump.thread == caller || dump.thread == std::this_thread::get_id())
        << "a dump reached the model on the input thread, with no verdict";
  if (c.first == FirstExchange::kModeRequest) {
    const size_t answered = (r1 == 0 ? 1 : 0) + (c.then == NextExchange::kSameAgain && r2 == 0 ? 1 : 0);
    EXPECT_EQ(model.Calls("mas").size(), answered) << "a mode-and-state reply no exchange took reached the model";
  }
}

std::vector<TwoExchanges> EveryPairOfExchanges() {
  std::vector<TwoExchanges> cases;
  for (const FirstExchange f : {FirstExchange::kProgramRequest, FirstExchange::kEditBufferRequest, FirstExchange::kBankRequest, FirstExchange::kProgramSend,
                        FirstExchange::kGlobalSend, FirstExchange::kModeRequest})
    for (const Befell t :
         {Befell::kTakenTwice, Befell::kSlowBesideALateCycle, Befell::kTimedOut, Befell::kCancelled})
      for (const NextExchange n : {NextExchange::kSameAgain, NextExchange::kRefusedStore, NextExchange::kDumpRequest}) cases.push_back({f, t, n});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, NoAnswerOutlivesItsExchange, ::testing::ValuesIn(EveryPairOfExchanges()));

// An exchange times out with the synthesizer silent, and it stays silent:
// the next exchange's identity request (the fence's marker) gets no reply
// either, and that exchange ends within its time-out in words that say the
// synthesizer answers nothing, without having asked anything the
// synthesizer could answer later. Once the synthesizer answers again, the
// exchange after that succeeds.
TEST_F(RemoteMIDIImplTest, AnExchangeWhoseMarkerGetsNoReplyEndsInWordsAndAsksNothing) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  model.Clear();
  Set(dev, [](SimSynthSettings& s) { s.silent = true; });
  EXPECT_EQ(link->SendProgDumpReq(1, 5), kRemoteTimeout);
  dev.With([](SimSynth& s) { s.ClearLog(); });
  const size_t handled = dev.MessagesHandled();
  uint64_t start = NowMs();
  const int r = link->SendProgDumpReq(1, 6);
  EXPECT_EQ(r, Oskend::kRemoteSilent) << Oskend::RemoteStatusReason(r);
  EXPECT_LT(NowMs() - start, 1200u) << "the exchange ran past its time-out";
  // Only identity requests went: nothing whose answer could be taken later.
  const auto at = dev.HandledAtUs();
  EXPECT_GE(at.size() - handled, 1u);
  const Bytes got = dev.Device().ReceivedBytes();
  const Bytes request = S::DumpReq(3, S::kKindProg, 1, 6);
  EXPECT_EQ(std::search(got.begin(), got.end(), request.begin(), request.end()), got.end())
      << "the request went while what an exchange that timed out may bring was not yet known";

  Set(dev, [](SimSynthSettings& s) { s.silent = false; });
  start = NowMs();
  EXPECT_EQ(link->SendProgDumpReq(1, 6), 0);
  EXPECT_LT(NowMs() - start, 100u);
  const auto calls = model.Calls("prog");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].b, 6);
  EXPECT_EQ(calls[0].data, Region(dev.Memory(), SimSynth::ProgOffset(1, 6), S::kProgSize));
}

// An exchange times out, its answer still on the way, and no exchange
// follows; the user's edit reaches the synthesizer's program after it
// answered. The answer never reaches the model as it came: once the
// synthesizer has answered everything asked before, the link asks for that
// program again and the model gets what the synthesizer holds then. A
// program the synthesizer's panel sends meanwhile reaches the model without
// waiting for another exchange to clear the way.
TEST_F(RemoteMIDIImplTest, APanelDumpAfterAnAnswerThatCameTooLateReachesTheModelAndTheAnswerDoesNot) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  model.Clear();
  Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 1'200'000; });
  const size_t handled = dev.MessagesHandled();
  os::Thread beside;
  beside.Start([&] {
    XEvent tick;
    tick.Create();
    for (int i = 0; i < 5000 && dev.MessagesHandled() == handled; ++i) tick.Wait(1);
    dev.With([](SimSynth& s) {
      s.Settings().answerDelayUs = 0;
      s.Memory()[SimSynth::ProgOffset(1, 5) + 20] ^= 0xFF;
    });
  });
  EXPECT_EQ(link->SendProgDumpReq(1, 5), kRemoteTimeout);
  beside.Join();
  Bytes panel;
  dev.With([&](SimSynth& synth) { panel = synth.PanelDump(S::kKindProg, 1, 7); });
  At(500, [&] { dev.Emit(panel); });
  ASSERT_TRUE(env.loop().RunUntil([&] { return model.Calls("prog").size() >= 2; }, 5000))
      << "the panel's program, or the one asked for again, never reached the model";
  env.loop().RunFor(1000);
  const auto calls = model.Calls("prog");
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) {
    SCOPED_TRACE(call.b);
    EXPECT_EQ(call.a, 1);
    EXPECT_TRUE(call.b == 5 || call.b == 7);
    EXPECT_TRUE(call.data == Region(dev.Memory(), SimSynth::ProgOffset(1, call.b), S::kProgSize))
        << "the model got the answer that came too late as it came";
  }
  EXPECT_NE(calls[0].b, calls[1].b);
}

// Two messages back to back in packet lists of up to 8 KB, as a JACK server
// delivers a cycle's worth at once: the list that holds the end of the
// first also holds the first 5,000 bytes of the second, so that the second
// begins at once for the link (its parser hands on a fragment of 4,097 bytes
// or more at the end of a list).
void EmitBackToBack(SimSynthDevice& dev, const Bytes& one, const Bytes& two) {
  constexpr size_t kList = 8192, kPacket = 256;
  Bytes all(one);
  all.insert(all.end(), two.begin(), two.end());
  auto emit = [&](size_t from, size_t to) {
    std::vector<Bytes> packets;
    for (size_t p = from; p < to; p += kPacket)
      packets.emplace_back(all.begin() + long(p), all.begin() + long(std::min(p + kPacket, to)));
    dev.Device().EmitList(packets);
  };
  const size_t lastOfOne = (one.size() - 1) / kList * kList;
  const size_t joint = one.size() + std::min<size_t>(5000, two.size());
  for (size_t at = 0; at < lastOfOne; at += kList) emit(at, at + kList);
  emit(lastOfOne, joint);
  for (size_t at = joint; at < all.size(); at += kList) emit(at, std::min(at + kList, all.size()));
}

// A dump from the synthesizer's panel that begins while a run of the
// editor's is open, but not as its answer: right behind the answer of a
// program request (in the same packet list, 500 times), or while a
// parameter change is on its way (on a serial cable, at several moments of
// its send). It reaches the model whole when it ends, after the run.
TEST_F(RemoteMIDIImplTest, APanelDumpThatBeginsWhileARunIsOpenReachesTheModel) {
  SimSynthDevice& dev = Connected();
  Bytes combis, answer;
  dev.With([&](SimSynth& synth) {
    combis = synth.PanelDump(S::kKindAllCombis, 0, -1);
    answer = synth.PanelDump(S::kKindProg, 1, 5);
    synth.Settings().silent = true;  // the test answers
  });
  auto lists = [](const Bytes& bytes, size_t from, size_t to, size_t listBytes) {
    std::vector<std::vector<Bytes>> out;
    for (size_t at = from; at < to; at += listBytes) {
      std::vector<Bytes> packets;
      for (size_t p = at; p < std::min(at + listBytes, to); p += 256)
        packets.emplace_back(bytes.begin() + long(p), bytes.begin() + long(std::min({p + 256, at + listBytes, to})));
      out.push_back(packets);
    }
    return out;
  };
  // The answer and the dump's first 5,000 bytes in one list: the link gets
  // the dump's first fragment at once behind the answer.
  Bytes joint(answer);
  joint.insert(joint.end(), combis.begin(), combis.begin() + 5000);
  int lost = 0;
  for (int i = 0; i < 500; ++i) {
    model.Clear();
    const size_t received = dev.Device().ReceivedBytes().size();
    os::Thread synth;
    synth.Start([&] {
      // (The request is 12 bytes.)
      dev.Device().WaitReceivedBytes(received + 12, 1000);
      for (const auto& list : lists(joint, 0, joint.size(), joint.size())) dev.Device().EmitList(list);
      for (const auto& list : lists(combis, 5000, combis.size(), 8192)) dev.Device().EmitList(list);
    });
    const int r = link->SendProgDumpReq(1, 5);
    synth.Join();
    ASSERT_EQ(r, 0) << Oskend::RemoteStatusReason(r);
    env.loop().RunUntil([&] { return model.Calls("combi").size() == 1; }, 1000);
    if (model.Calls("combi").size() != 1) ++lost;
  }
  EXPECT_EQ(lost, 0) << "of 500 dumps right behind an answer";

  link->Disconnect();
  dev.Unplug();
  SimSynthSettings serial = OnChannel(3);
  serial.slowWire = true;
  SimSynthDevice& slow = Connected(serial);
  // 3,125 bytes a second: a parameter change takes 5.76 ms to go out, and
  // the dump's first list (4,352 bytes, one fragment) ends 1,392.64 ms
  // after it began.
  for (const uint64_t sendAtUs : {1'387'000, 1'390'000, 1'392'000}) {
    SCOPED_TRACE(sendAtUs);
    model.Clear();
    const uint64_t start = os::NowUs();
    for (const auto& list : lists(combis, 0, combis.size(), 4352)) slow.Device().EmitList(list);
    env.loop().AddTimer((start + sendAtUs - os::NowUs()) / 1000, 0,
                        [&] { EXPECT_EQ(link->SendParamChange(3, 0x0102, 9), 0); });
    ASSERT_TRUE(env.loop().RunUntil([&] { return !model.Calls("combi").empty(); }, 15'000))
        << "the dump that began while the parameter change went out never reached the model";
    EXPECT_EQ(model.Calls("combi")[0].data, Region(slow.Memory(), SimSynth::kCombisOffset, S::kAllCombisSize));
  }
}

// The synthesizer's panel sends a dump of each kind, whole, cut short by
// the next message, or longer than its kind (a bank then longer than any
// message the input takes), and right behind it a whole dump of each kind
// (a panel that sends again at once). Every whole one reaches the model,
// in the order sent, also when the first opened a receiving window; none
// of a first that was not whole does: the synthesizer is asked for it
// again, and the model takes what it holds after the rest.
TEST_F(RemoteMIDIImplTest, EveryWholeDumpThePanelSendsReachesTheModelWhateverCameBefore) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  struct Kind {
    uint8_t kind;
    int bank, number;
    bool current;
    const char* what;  // as the model is told
  };
  const Kind kinds[] = {
      {S::kKindProg, 1, 7, false, "prog"},   {S::kKindProgBank, 2, -1, false, "prog"},
      {S::kKindCombi, 0, 3, false, "combi"}, {S::kKindAllCombis, 0, -1, false, "combi"},
      {S::kKindGlobal, 0, 0, false, "global"}, {S::kKindProg, 0, 0, true, "curprog"},
      {S::kKindCombi, 0, 0, true, "curcombi"}};
  enum class First { kWhole, kCut, kLonger };
  const char* const kFirst[] = {"whole", "cut by the next", "longer than its kind"};
  auto dumpOf = [&](const Kind& k) {
    Bytes d;
    dev.With([&](SimSynth& synth) { d = synth.PanelDump(k.kind, k.bank, k.number, k.current); });
    return d;
  };
  auto told = [](const RecordingModel::Call& c) {
    return c.what + " " + std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.data.size());
  };
  auto expected = [&](const Kind& k) {
    const unsigned size = S::DataSize(k.kind);
    const int b = k.current ? 0 : k.bank, n = k.current ? 0 : k.number;
    return std::string(k.what) + " " + std::to_string(b) + " " + std::to_string(n) + " " + std::to_string(size);
  };
  for (const First first : {First::kWhole, First::kCut, First::kLonger})
    for (const Kind& a : kinds)
      for (const Kind& b : kinds) {
        SCOPED_TRACE(std::string(kFirst[int(first)]) + " " + expected(a) + ", then " + expected(b));
        model.Clear();
        Bytes one = dumpOf(a);
        if (first == First::kCut) one.resize(one.size() * 2 / 3);
        // Past the largest message for a bank; for the others, a dump the
        // link takes whole but of the wrong size.
        if (first == First::kLonger) one.insert(one.end() - 1, a.kind == S::kKindProgBank ? 100 : 8, 0x55);
        EmitBackToBack(dev, one, dumpOf(b));
        std::vector<std::string> want;
        if (first == First::kWhole) want.push_back(expected(a));
        want.push_back(expected(b));
        if (first != First::kWhole) want.push_back(expected(a) + " asked again");
        env.loop().RunUntil([&] { return model.Calls().size() >= want.size(); }, 10'000);
        env.loop().RunFor(300);
        std::vector<std::string> got;
        for (const auto& call : model.Calls()) got.push_back(told(call) + (call.askedAgain ? " asked again" : ""));
        EXPECT_EQ(got, want);
      }
}

// A loaded machine's late cycles, which meet none of an exchange's bytes:
// one every `everyMs`, from a thread of their own, until Stop.
class LateCyclesBeside {
 public:
  LateCyclesBeside(os::midi::VirtualBus& bus, unsigned everyMs) {
    thread_.Start([this, &bus, everyMs] {
      XEvent tick;
      tick.Create();
      while (!over_.load()) {
        tick.Wait(everyMs);
        if (!over_.load()) bus.NoteLateCycle(false);
      }
    });
  }
  ~LateCyclesBeside() { Stop(); }
  void Stop() {
    over_ = true;
    if (thread_.Joinable()) thread_.Join();
  }

 private:
  std::atomic<bool> over_{false};
  os::Thread thread_;
};

// The identity request behind an exchange that failed (the fence's
// marker) gets no reply: the synthesizer was switched off behind its
// interface during a program request (its cable pulled: its ports stay);
// only the marker's reply was lost, in a late cycle, after a program
// request the synthesizer left unanswered; or the cable was pulled in the
// middle of a bank's answer while the machine ran late cycles beside it.
// The synthesizer is back a second later (switched on, or its cable in),
// and 2 s or 13 s after the exchange returned it sends a program or a bank
// from its panel, or its panel switches to Combination mode (and 100 ms
// later the model asks for the edit buffer without waiting, as it does),
// or nothing comes and the editor asks for a program. Each reaches the
// model within a second of its last byte on the wire, and nothing of the
// first exchange does.
enum class Unanswered { kSynthOff, kReplyLost, kCablePulledInAnAnswer };
enum class BackWith { kPanelProgram, kPanelBank, kModeChangeToCombination, kProgramRequest };

struct SynthBack {
  Unanswered how;
  BackWith what;
  uint64_t afterMs;
};

void PrintTo(const SynthBack& c, std::ostream* os) {
  static const char* const kHow[] = {"synthesizer off during the exchange", "only the marker's reply lost",
                                     "cable pulled during a bank's answer"};
  static const char* const kWhat[] = {"a program from its panel", "a bank from its panel",
                                      "a mode change to Combination", "nothing, then a program request"};
  *os << kHow[int(c.how)] << ", back 1 s later; " << c.afterMs << " ms after the exchange, "
      << kWhat[int(c.what)];
}

class AFenceWhoseMarkerWentUnanswered : public RemoteMIDIImplTest, public ::testing::WithParamInterface<SynthBack> {
 protected:
  // The first exchange, as `how` goes: its result.
  int FailedExchange(SimSynthDevice& dev, Unanswered how) {
    os::Thread beside;
    int r = 0;
    switch (how) {
      case Unanswered::kSynthOff:
        dev.PullCable();
        r = link->SendProgDumpReq(1, 5);
        break;
      case Unanswered::kReplyLost: {
        Set(dev, [](SimSynthSettings& s) { s.silent = true; });
        const size_t handled = dev.MessagesHandled();
        beside.Start([&, handled] {
          XEvent tick;
          tick.Create();
          for (int i = 0; i < 5000 && dev.MessagesHandled() == handled; ++i) tick.Wait(1);
          Set(dev, [](SimSynthSettings& s) { s.silent = false; });
          dev.LoseNextAnswerInALateCycle();
        });
        r = link->SendProgDumpReq(1, 5);
        break;
      }
      case Unanswered::kCablePulledInAnAnswer: {
        dev.PullCableAfterSending(100'000);
        LateCyclesBeside late(bus, 400);
        r = link->SendProgDumpReq(2, -1);
        break;
      }
    }
    if (beside.Joinable()) beside.Join();
    return r;
  }
  // The first call of this kind the model got since `from`, waiting for
  // it (the loop looks every 10 ms: the model is told on other threads).
  std::optional<RecordingModel::Call> Awaited(const std::string& what, size_t from) {
    for (int ms = 0; ms < 20'000; ms += 10) {
      const auto calls = model.Calls();
      for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].what == what) return calls[i];
      env.loop().RunFor(10);
    }
    return std::nullopt;
  }
};

TEST_P(AFenceWhoseMarkerWentUnanswered, ComesDownAndWhatTheSynthesizerSendsThenReachesTheModel) {
  const SynthBack& c = GetParam();
  SimSynthDevice& dev = Connected(AtJackSpeed());
  model.Clear();
  const int r1 = FailedExchange(dev, c.how);
  EXPECT_LT(r1, 0);
  env.loop().RunFor(1000);
  dev.PlugCableIn();
  env.loop().RunFor(c.afterMs - 1000);
  const size_t before = model.Calls().size();
  // When the message was whole on the wire (200 KB a second), and what the
  // model must get.
  auto wholeAt = [&](const Bytes& m) { return os::NowUs() + (m.size() * 1'000'000 + 199'999) / 200'000; };
  uint64_t endUs = 0;
  RecordingModel::Call want;
  switch (c.what) {
    case BackWith::kPanelProgram: {
      Bytes dump;
      dev.With([&](SimSynth& synth) { dump = synth.PanelDump(S::kKindProg, 1, 7); });
      endUs = wholeAt(dump);
      dev.Emit(dump);
      want = {"prog", 1, 7, 0, Region(dev.Memory(), SimSynth::ProgOffset(1, 7), S::kProgSize)};
      break;
    }
    case BackWith::kPanelBank: {
      Bytes dump;
      dev.With([&](SimSynth& synth) { dump = synth.PanelDump(S::kKindProgBank, 3, -1); });
      endUs = wholeAt(dump);
      dev.Emit(dump);
      want = {"prog", 3, -1, 0, Region(dev.Memory(), SimSynth::ProgOffset(3, 0), S::kProgBankSize)};
      break;
    }
    case BackWith::kModeChangeToCombination: {
      Bytes change;
      dev.With([&](SimSynth& synth) { change = synth.PanelModeChange(0); });
      endUs = wholeAt(change);
      dev.Emit(change);
      ASSERT_TRUE(Awaited("mode", before)) << "the mode change never reached the model";
      env.loop().RunFor(100);
      EXPECT_EQ(link->SendCurCombiDumpReq(false), 0);
      want = {"curcombi", 0, 0, 0, Region(dev.Memory(), SimSynth::kCombiEditOffset, S::kCombiSize)};
      break;
    }
    case BackWith::kProgramRequest: {
      endUs = os::NowUs();
      const int r2 = link->SendProgDumpReq(1, 6);
      EXPECT_EQ(r2, 0) << Oskend::RemoteStatusReason(r2);
      want = {"prog", 1, 6, 0, Region(dev.Memory(), SimSynth::ProgOffset(1, 6), S::kProgSize)};
      break;
    }
  }
  const std::optional<RecordingModel::Call> got = Awaited(want.what, before);
  ASSERT_TRUE(got) << "it never reached the model";
  EXPECT_EQ(got->a, want.a);
  EXPECT_EQ(got->b, want.b);
  EXPECT_TRUE(got->data == want.data) << "the model got wrong bytes";
  EXPECT_LE(got->atUs, endUs + 1'000'000) << "it reached the model " << (got->atUs - endUs) / 1000
                                          << " ms after its last byte";
  // Whatever the synthesizer still sends comes meanwhile.
  env.loop().RunFor(2000);
  size_t dumps = 0;
  for (const auto& call : model.Calls())
    if (call.what == "prog" || call.what == "curprog" || call.what == "combi" || call.what == "curcombi" ||
        call.what == "global")
      ++dumps;
  EXPECT_EQ(dumps, 1u) << "the model got a dump of the exchange that failed";
}

std::vector<SynthBack> EveryReturn() {
  std::vector<SynthBack> cases;
  for (const Unanswered how : {Unanswered::kSynthOff, Unanswered::kReplyLost, Unanswered::kCablePulledInAnAnswer})
    for (const BackWith what : {BackWith::kPanelProgram, BackWith::kPanelBank, BackWith::kModeChangeToCombination,
                                BackWith::kProgramRequest})
      for (const uint64_t ms : {2'000, 13'000}) cases.push_back({how, what, ms});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, AFenceWhoseMarkerWentUnanswered, ::testing::ValuesIn(EveryReturn()));

// A program request times out, the synthesizer switched off behind its
// interface, and the fence's marker goes unanswered. The synthesizer comes
// back and at the same moment, or a silent second and a half later, sends
// from its panel: the edit buffer of a combination, which the request
// could not have taken for its answer, reaches the model at once, as it
// came; a program (the request's own, or another), which could be the
// request's answer however long the synthesizer was silent, is asked for
// again once the synthesizer has answered the marker, and the model gets
// it as the synthesizer holds it. Nothing is told as lost.
TEST_F(RemoteMIDIImplTest, WhileTheFenceIsUpWhatCouldBeAnEndedExchangesAnswerIsAskedForAgain) {
  struct Case {
    const char* what;
    uint8_t kind;
    bool current;
    int number;
    uint64_t backAfterMs;
    bool asIs;  // reaches the model as it came
  };
  const Case cases[] = {
      {"a combination's edit buffer at once", S::kKindCombi, true, 0, 100, true},
      {"the request's program at once", S::kKindProg, false, 5, 100, false},
      {"the request's program after a silent second and a half", S::kKindProg, false, 5, 1500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimSynthDevice& dev = Connected(AtJackSpeed());
    dev.PullCable();
    EXPECT_EQ(link->SendProgDumpReq(1, c.number), kRemoteTimeout);
    model.Clear();
    env.loop().RunFor(c.backAfterMs);
    Bytes dump;
    dev.With([&](SimSynth& synth) {
      dump = synth.PanelDump(c.kind, 1, c.number, c.current);
      // What the synthesizer holds now is not what it sent.
      synth.Memory()[(c.current ? SimSynth::kCombiEditOffset : SimSynth::ProgOffset(1, c.number)) + 30] ^= 0xFF;
    });
    dev.PlugCableIn();
    ::testing::internal::CaptureStderr();
    dev.Emit(dump);
    env.loop().RunUntil([&] { return !model.Calls().empty(); }, 3000);
    env.loop().RunFor(500);
    const std::string told = ::testing::internal::GetCapturedStderr();
    const auto calls = model.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const Bytes held = c.current ? Region(dev.Memory(), SimSynth::kCombiEditOffset, S::kCombiSize)
                                 : Region(dev.Memory(), SimSynth::ProgOffset(1, c.number), S::kProgSize);
    EXPECT_EQ(calls[0].data == held, !c.asIs) << (c.asIs ? "the dump was not taken as it came"
                                                         : "the dump was taken as it came");
    EXPECT_EQ(calls[0].askedAgain, !c.asIs);
    if (!c.asIs) {
      EXPECT_EQ(calls[0].thread, std::this_thread::get_id()) << "asked again off the main thread";
    }
    EXPECT_EQ(told, "");
    link->Disconnect();
    dev.Unplug();
  }
}

// The synthesizer answers nothing: its cable pulled in the middle of a
// bank's answer, or switched off during a program request; the next
// exchange's identity request (the fence's marker, after a request that got
// nothing) gets no reply either. With no late cycle in that exchange, its
// failure says the synthesizer answers nothing (it may be off, or its
// cables out), where a marker went (a bank whose answer had begun went by
// no fence: the next exchange just times out); with late cycles
// beside it, which meet none of its bytes, that the answer did not come in
// time while the MIDI system ran late, which may have lost it.
// Where late cycles met the exchange's own bytes every time, it says the
// MIDI system ran late.
TEST_F(RemoteMIDIImplTest, AFailureSaysTheSynthesizerWentSilentOnlyWhereNoLateCycleCame) {
  enum class Trouble { kCablePulledInABanksAnswer, kSynthOff, kEveryRequestMet };
  struct Case {
    const char* what;
    Trouble trouble;
    bool lateBeside;
    int result;  // of the exchange after the first
  };
  const Case cases[] = {
      {"cable pulled in a bank's answer", Trouble::kCablePulledInABanksAnswer, false, kRemoteTimeout},
      {"cable pulled in a bank's answer, late cycles beside", Trouble::kCablePulledInABanksAnswer, true,
       Oskend::kRemoteLateLost},
      {"synthesizer off during a program request", Trouble::kSynthOff, false, Oskend::kRemoteSilent},
      {"synthesizer off during a program request, late cycles beside", Trouble::kSynthOff, true,
       Oskend::kRemoteLateLost},
      {"every request met by a late cycle", Trouble::kEveryRequestMet, false, Oskend::kRemoteLate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimSynthDevice& dev = Connected(AtJackSpeed());
    int r = 0;
    if (c.trouble == Trouble::kEveryRequestMet) {
      for (size_t at = 3; at < 200; at += 12) dev.RunLateAfterReceiving(at);
      r = link->SendProgDumpReq(1, 5);
    } else {
      std::optional<LateCyclesBeside> late;
      if (c.lateBeside) late.emplace(bus, 300);
      if (c.trouble == Trouble::kSynthOff) {
        dev.PullCable();
        EXPECT_LT(link->SendProgDumpReq(1, 5), 0);
      } else {
        dev.PullCableAfterSending(100'000);
        EXPECT_LT(link->SendProgDumpReq(2, -1), 0);
      }
      r = link->SendProgDumpReq(1, 6);
    }
    EXPECT_EQ(r, c.result) << Oskend::RemoteStatusReason(r);
    EXPECT_TRUE(model.Calls("prog").empty());
    link->Disconnect();
    dev.Unplug();
  }
}

// A program bank the synthesizer sends of its own accord (215,346 bytes on
// a wire of 200 KB a second) comes in two packet lists, split anywhere,
// and a parameter change follows it: the model takes the bank, then the
// change, as the synthesizer sent them, also when the bank waits for the
// verdict of the run a list ending in its middle opens (the receiving
// window), and the change comes while it waits.
TEST_F(RemoteMIDIImplTest, WhatTheSynthesizerSendsReachesTheModelInItsOrder) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  Bytes bank;
  dev.With([&](SimSynth& synth) { bank = synth.PanelDump(S::kKindProgBank, 1, -1); });
  ASSERT_EQ(bank.size(), kBankAnswerBytes);
  const Bytes change = S::ParamChange(3, eMode_ProgEdit, 0x0102, 77);
  auto packets = [](const Bytes& bytes, size_t from, size_t to) {
    std::vector<Bytes> list;
    for (size_t at = from; at < to; at += 256)
      list.emplace_back(bytes.begin() + long(at), bytes.begin() + long(std::min(at + 256, to)));
    return list;
  };
  for (const size_t split : {size_t{0}, size_t{10'000}, size_t{60'000}, size_t{120'000}, size_t{195'000}}) {
    SCOPED_TRACE(split == 0 ? std::string("one list") : "split at " + std::to_string(split));
    model.Clear();
    if (split) dev.Device().EmitList(packets(bank, 0, split));
    dev.Device().EmitList(packets(bank, split, bank.size()));
    dev.Device().EmitList({change});
    ASSERT_TRUE(env.loop().RunUntil([&] { return model.Calls().size() >= 2; }, 5000));
    env.loop().RunFor(200);
    const auto calls = model.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "prog") << "the change overtook the bank";
    EXPECT_TRUE(calls[0].data == Region(dev.Memory(), SimSynth::ProgOffset(1, 0), S::kProgBankSize));
    EXPECT_EQ(calls[1].what, "param");
    EXPECT_EQ(calls[1].c, 77);
  }
  // A late cycle spoils the bank's second list, and the MIDI system tells
  // of it only once the bank is whole and waits for its verdict: the bank
  // never reaches the model as it came, the change that waited behind it
  // still does, and then the bank the link asks for again. (Another bank
  // than the model took above: one that comes as the model took it is not
  // asked for again.)
  model.Clear();
  dev.With([&](SimSynth& synth) { bank = synth.PanelDump(S::kKindProgBank, 2, -1); });
  bus.DelayLateNotices(41'000);
  dev.Device().EmitList(packets(bank, 0, 60'000));
  dev.Device().EmitList(packets(bank, 60'000, bank.size()), true);
  dev.Device().EmitList({change});
  ASSERT_TRUE(env.loop().RunUntil([&] { return model.Calls().size() >= 2; }, 5000));
  env.loop().RunFor(2000);
  const auto calls = model.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "param") << "the change behind a spoiled bank was dropped with it";
  EXPECT_EQ(calls[1].what, "prog");
  EXPECT_TRUE(calls[1].data == Region(dev.Memory(), SimSynth::ProgOffset(2, 0), S::kProgBankSize))
      << "a spoiled bank reached the model";
}

// A program request meets trouble: the synthesizer switched off behind its
// interface (back 3 s later), its cable pulled in the middle of the answer
// (back 3 s later), an answer 1.3, 2.5 or 4 s late, its MIDI client held
// 3 s or 40 s (it answers once it goes on), or the answer spoiled by a late
// cycle on its way. Late cycles come, one in the exchange and one in the
// silence after it, or none. Then
// the panel sends a program (the request's own), a bank, the global block
// or a combination, or switches the mode, once the synthesizer is back; or
// the editor asks for another program at once, or asks for it and that
// request fails too. The synthesizer's program changes (the user's edits)
// after each request returned. Every dump the model gets is what the
// synthesizer holds when the model gets it (but an exchange's own answer):
// no ended exchange's answer as it came; what the panel sent reaches the
// model, the dumps the program request could not have taken for its
// answer as they came; nothing is told as lost; and no failure names a
// silent synthesizer where a late cycle came.
enum class Trouble { kOff, kCablePulled, kSlow1300, kSlow2500, kSlow4000, kHeld3s, kHeld40s, kSpoiled };
enum class Follows { kPanelProgram, kPanelBank, kPanelGlobal, kPanelCombination, kPanelMode, kNextRequest, kSecondFails };

struct AfterTrouble {
  Trouble trouble;
  bool lateCycle;
  Follows then;
};

void PrintTo(const AfterTrouble& c, std::ostream* os) {
  static const char* const kTrouble[] = {"switched off", "cable pulled in the answer", "answer 1.3 s late",
                                         "answer 2.5 s late", "answer 4 s late", "client held 3 s",
                                         "client held 40 s", "answer spoiled"};
  static const char* const kThen[] = {"panel program", "panel bank", "panel global", "panel combination",
                                      "panel mode change", "next request at once", "a second request that fails"};
  *os << kTrouble[int(c.trouble)] << (c.lateCycle ? ", late cycles meanwhile" : "") << ", then "
      << kThen[int(c.then)];
}

class AnEndedExchangesAnswer : public RemoteMIDIImplTest, public ::testing::WithParamInterface<AfterTrouble> {
 protected:
  // Where a dump the model got lies in the synthesizer's memory.
  static std::pair<unsigned, unsigned> PlaceOf(const RecordingModel::Call& c) {
    if (c.what == "prog")
      return c.b < 0 ? std::pair{SimSynth::ProgOffset(c.a, 0), S::kProgBankSize}
                     : std::pair{SimSynth::ProgOffset(c.a, c.b), S::kProgSize};
    if (c.what == "combi")
      return c.b < 0 ? std::pair{SimSynth::kCombisOffset, S::kAllCombisSize}
                     : std::pair{SimSynth::CombiOffset(c.b), S::kCombiSize};
    if (c.what == "curprog") return {SimSynth::kProgEditOffset, S::kProgSize};
    if (c.what == "curcombi") return {SimSynth::kCombiEditOffset, S::kCombiSize};
    return {SimSynth::kGlobalOffset, S::kGlobalSize};
  }
  static bool IsDump(const RecordingModel::Call& c) {
    return c.what == "prog" || c.what == "curprog" || c.what == "combi" || c.what == "curcombi" ||
           c.what == "global";
  }
  // The user's edit reaches the synthesizer's program (1, n).
  static void Edit(SimSynthDevice& dev, int n) {
    dev.With([n](SimSynth& s) { s.Memory()[SimSynth::ProgOffset(1, n) + 40] ^= 0x5A; });
  }
};

TEST_P(AnEndedExchangesAnswer, NeverReachesTheModelAndWhatThePanelSendsDoes) {
  const AfterTrouble& c = GetParam();
  SimSynthDevice& dev = Connected(AtJackSpeed());
  model.Clear();
  const bool away = c.trouble == Trouble::kOff || c.trouble == Trouble::kCablePulled;
  const uint64_t slowUs = c.trouble == Trouble::kSlow1300   ? 1'300'000
                          : c.trouble == Trouble::kSlow2500 ? 2'500'000
                          : c.trouble == Trouble::kSlow4000 ? 4'000'000
                                                             : 0;
  const uint64_t heldUs = c.trouble == Trouble::kHeld3s ? 3'000'000 : c.trouble == Trouble::kHeld40s ? 40'000'000 : 0;
  const bool panel = c.then != Follows::kNextRequest && c.then != Follows::kSecondFails;
  RecordingModel::Call want;
  // What the panel sends, as the synthesizer holds it then.
  auto send = [&] {
    Bytes message;
    dev.With([&](SimSynth& s) {
      switch (c.then) {
        case Follows::kPanelProgram: message = s.PanelDump(S::kKindProg, 1, 5); break;
        case Follows::kPanelBank: message = s.PanelDump(S::kKindProgBank, 1, -1); break;
        case Follows::kPanelGlobal: message = s.PanelDump(S::kKindGlobal, 0, 0); break;
        case Follows::kPanelCombination: message = s.PanelDump(S::kKindCombi, 0, 3); break;
        default: message = s.PanelModeChange(0); break;
      }
    });
    dev.Emit(message);
  };
  switch (c.then) {
    case Follows::kPanelProgram: want = {"prog", 1, 5, 0, {}}; break;
    case Follows::kPanelBank: want = {"prog", 1, -1, 0, {}}; break;
    case Follows::kPanelGlobal: want = {"global", 0, 0, 0, {}}; break;
    case Follows::kPanelCombination: want = {"combi", 0, 3, 0, {}}; break;
    case Follows::kPanelMode: want = {"mode", 0, 0, 0, {}}; break;
    default: break;
  }
  switch (c.trouble) {
    case Trouble::kOff: dev.PullCable(); break;
    case Trouble::kCablePulled: dev.PullCableAfterSending(700); break;
    case Trouble::kHeld3s:
    case Trouble::kHeld40s: dev.HoldFor(heldUs); break;
    case Trouble::kSpoiled: dev.RunLateAfterSending(800, true); break;
    default: Set(dev, [&](SimSynthSettings& s) { s.answerDelayUs = slowUs; }); break;
  }
  // Beside the exchanges: the late cycle, the slow answer's delay for that
  // answer only, and the synthesizer back 3 s after it went.
  const uint64_t start = os::NowUs();
  const size_t handled = dev.MessagesHandled();
  // (Where the second request is to fail, the synthesizer comes back only
  // once it has: the first request's end may fall on the very moment of
  // its return.)
  std::atomic<bool> over{false}, backNow{!away}, edited{false}, secondOver{c.then != Follows::kSecondFails};
  os::Thread beside;
  beside.Start([&] {
    XEvent tick;
    tick.Create();
    int late = c.lateCycle ? 0 : 2;
    bool quick = slowUs == 0;
    while (!over.load()) {
      tick.Wait(5);
      const uint64_t t = os::NowUs() - start;
      // One in the exchange, one in the silence after it.
      if (late < 2 && t >= (late == 0 ? 500'000u : 1'500'000u)) {
        bus.NoteLateCycle(false);
        ++late;
      }
      if (!quick && dev.MessagesHandled() > handled) {
        Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 0; });
        quick = true;
      }
      if (!backNow.load() && t >= 3'000'000 && edited.load() && secondOver.load()) {
        dev.PlugCableIn();
        if (panel) send();
        backNow = true;
      }
    }
  });
  ::testing::internal::CaptureStderr();
  const int r1 = link->SendProgDumpReq(1, 5);
  const size_t afterFirst = model.Calls().size();
  Edit(dev, 5);
  const Bytes first = dev.Memory();
  edited = true;
  int r2 = 0;
  size_t afterSecond = SIZE_MAX;
  if (panel && !away) send();
  if (!panel) {
    if (c.then == Follows::kSecondFails && heldUs)
      dev.HoldFor(heldUs);
    else if (c.then == Follows::kSecondFails && !away)
      Set(dev, [&](SimSynthSettings& s) { s.answerDelayUs = std::max<uint64_t>(slowUs, 2'500'000); });
    r2 = link->SendProgDumpReq(1, 6);
    secondOver = true;
    Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 0; });
    afterSecond = model.Calls().size();
    Edit(dev, 6);
  }
  env.loop().RunFor(heldUs > 3'000'000 ? 50'000 : 15'000);
  over = true;
  beside.Join();
  const std::string told = ::testing::internal::GetCapturedStderr();
  const Bytes end = dev.Memory();

  if (c.then == Follows::kSecondFails) {
    EXPECT_LT(r2, 0);
  }
  if (c.lateCycle) {
    EXPECT_NE(r1, Oskend::kRemoteSilent) << "a late cycle came, yet the words say the synthesizer is silent";
  }
  const auto calls = model.Calls();
  bool reached = !panel;
  for (size_t i = 0; i < calls.size(); ++i) {
    const auto& call = calls[i];
    if (panel && call.what == want.what && call.a == want.a && call.b == want.b) {
      reached = true;
      if (c.then != Follows::kPanelProgram && c.then != Follows::kPanelMode) {
        EXPECT_FALSE(call.askedAgain) << "a dump the request could not take was not taken as it came";
      }
    }
    if (!IsDump(call)) continue;
    SCOPED_TRACE(call.what + " " + std::to_string(call.a) + " " + std::to_string(call.b));
    const auto [at, size] = PlaceOf(call);
    // (An exchange's own answer came before the edit that followed it.)
    if (i < afterFirst) {
      Bytes before = first;
      before[SimSynth::ProgOffset(1, 5) + 40] ^= 0x5A;
      EXPECT_TRUE(call.data == Region(before, at, size)) << "an exchange's own answer is not what it asked for";
    } else if (i < afterSecond && call.what == "prog" && call.a == 1 && call.b == 6) {
      EXPECT_TRUE(call.data == Region(first, at, size)) << "the second exchange's answer is wrong";
    } else {
      EXPECT_TRUE(call.data == Region(end, at, size))
          << "the model got a dump that is not what the synthesizer holds: an ended exchange's answer";
    }
  }
  EXPECT_TRUE(reached) << "what the panel sent never reached the model";
  EXPECT_EQ(told.find("dropped"), std::string::npos) << told;
  EXPECT_EQ(told.find("not taken"), std::string::npos) << told;
}

std::vector<AfterTrouble> EveryTroubleAndWhatFollows() {
  std::vector<AfterTrouble> cases;
  for (const Trouble t : {Trouble::kOff, Trouble::kCablePulled, Trouble::kSlow1300, Trouble::kSlow2500,
                          Trouble::kSlow4000, Trouble::kHeld3s, Trouble::kHeld40s, Trouble::kSpoiled})
    for (const bool late : {false, true})
      for (const Follows n : {Follows::kPanelProgram, Follows::kPanelBank, Follows::kPanelGlobal, Follows::kPanelCombination,
                           Follows::kPanelMode, Follows::kNextRequest, Follows::kSecondFails})
        cases.push_back({t, late, n});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, AnEndedExchangesAnswer, ::testing::ValuesIn(EveryTroubleAndWhatFollows()));

// A first start on a loaded machine: the synthesizer answers one of the
// connection's questions (the SysEx filter's state, its mode and state)
// later than its exchange waits. The connection goes on, and the reply
// that came too late, which nobody but that exchange could have sent, is
// no loss to tell: nothing is said to be dropped.
TEST_F(RemoteMIDIImplTest, AReplyThatCameTooLateAtConnectionIsToldAsNoLoss) {
  for (const size_t late : {size_t{2}, size_t{4}}) {
    SCOPED_TRACE(late == 2 ? "the filter's state" : "the mode and state");
    SimSynthDevice& dev = AddSynth(AtJackSpeed());
    // The identity request, then the filter query (2nd), the filter set,
    // the mode and state request (4th).
    std::atomic<bool> over{false};
    os::Thread beside;
    beside.Start([&] {
      XEvent tick;
      tick.Create();
      bool slow = false;
      while (!over.load()) {
        const size_t handled = dev.MessagesHandled();
        if (!slow && handled == late - 1) {
          Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 1'200'000; });
          slow = true;
        } else if (slow && handled >= late) {
          Set(dev, [](SimSynthSettings& s) { s.answerDelayUs = 0; });
          break;
        }
        tick.Wait(1);
      }
    });
    ::testing::internal::CaptureStderr();
    const bool connected = ConnectScan();
    env.loop().RunFor(3000);
    over = true;
    beside.Join();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.find("dropped"), std::string::npos) << told;
    EXPECT_TRUE(connected || late != 2);
    link->Disconnect();
    dev.Unplug();
  }
}

// A program or a performance the panel sends while its request's fence is
// up is asked for again, and the synthesizer refuses it each time it is
// asked: the standard error names what the model could not get, by kind
// and number as the editor's display shows it.
TEST_F(RemoteMIDIImplTest, WhatCouldNotBeAskedForAgainIsToldByKindAndNumber) {
  struct Case {
    uint8_t kind;
    int bank, number;
    const char* told;
  };
  for (const Case& c : {Case{S::kKindProg, 1, 5, "program B005"}, Case{S::kKindCombi, 0, 7, "performance B-3"}}) {
    SCOPED_TRACE(c.told);
    SimSynthDevice& dev = Connected(AtJackSpeed());
    dev.PullCable();
    EXPECT_EQ(c.kind == S::kKindProg ? link->SendProgDumpReq(c.bank, c.number) : link->SendCombiDumpReq(c.bank, c.number),
              kRemoteTimeout);
    model.Clear();
    Bytes dump;
    dev.With([&](SimSynth& synth) {
      dump = synth.PanelDump(c.kind, c.bank, c.number);
      synth.Settings().dumpRequestStatus = 1;
      synth.Settings().refusedDumps = {{c.kind, c.bank, c.number}};
    });
    dev.PlugCableIn();
    ::testing::internal::CaptureStderr();
    dev.Emit(dump);
    env.loop().RunFor(5000);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(model.Calls(c.kind == S::kKindProg ? "prog" : "combi").empty());
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    link->Disconnect();
    dev.Unplug();
  }
}

// How many markers (requests for the synthesizer's mode and state) the
// link sent.
size_t MarkersSent(SimSynthDevice& dev) {
  const Bytes req = S::ModeAndStateReq(3);
  size_t n = 0;
  for (const auto& heard : dev.HeardMessages())
    if (heard.bytes == req) ++n;
  return n;
}

// A marker's reply is taken for the oldest marker still owed: one sent
// before a fence went up lowers no later fence, however late it comes, and
// a copy a late cycle spoiled lowers none. A synthesizer that answers
// nothing leaves fence A's markers unanswered; the reply of the first
// lowers fence A, the next exchange raises fence B, and the reply of A's
// second marker (once, or with a piece a late cycle handed over twice)
// leaves fence B up: what B's ended request would have brought is never
// taken as it came.
TEST_F(RemoteMIDIImplTest, AReplyOfAMarkerSentBeforeTheFenceLowersItNever) {
  for (const bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "the earlier marker's reply handed over twice" : "the earlier marker's reply once");
    SimSynthDevice& dev = Connected(AtJackSpeed());
    Set(dev, [](SimSynthSettings& s) { s.silent = true; });
    const Bytes reply = SynthReplies::ModeAndStateReply(3, 2, OnChannel(3).state);
    // Fence A, and markers behind it that go unanswered.
    EXPECT_LT(link->SendProgDumpReq(1, 4), 0);
    env.loop().RunFor(600);
    ASSERT_GE(MarkersSent(dev), 2u);
    dev.Emit(reply);
    env.loop().RunFor(100);
    // Fence B, raised after A's second marker went.
    EXPECT_LT(link->SendProgDumpReq(1, 5), 0);
    model.Clear();
    if (twice) dev.RunLateAfterSending(1);
    dev.Emit(reply);
    env.loop().RunFor(50);
    // What fence B's request would have brought, the synthesizer having
    // changed that program since.
    Bytes stale;
    dev.With([&](SimSynth& s) { stale = s.PanelDump(S::kKindProg, 1, 5); });
    dev.Emit(stale);
    env.loop().RunFor(500);
    for (const auto& call : model.Calls("prog"))
      EXPECT_TRUE(call.askedAgain) << "an ended request's answer reached the model as it came";
    EXPECT_TRUE(model.Calls("prog").empty()) << "the ended request's answer reached the model";
    EXPECT_TRUE(model.Calls("mas").empty()) << "a marker's reply reached the model";
    link->Disconnect();
    dev.Unplug();
  }
}

// The panel sends program banks back to back, and a late cycle of the MIDI
// system spoils each on its way (a piece doubled and the next lost): the
// run that takes a bank the panel sends ends at the late cycle, and
// nothing of it is taken as it came. Every bank is asked for again, and the
// model ends with each as the synthesizer holds it; none is lost, and
// nothing is told as given up.
TEST_F(RemoteMIDIImplTest, EveryBankThePanelSendsThatALateCycleSpoilsIsAskedForAgain) {
  for (const int banks : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(banks) + " banks");
    SimSynthDevice& dev = Connected(AtJackSpeed());
    model.Clear();
    ::testing::internal::CaptureStderr();
    std::vector<Bytes> dumps;
    dev.With([&](SimSynth& s) {
      for (int b = 0; b < banks; ++b) dumps.push_back(s.PanelDump(S::kKindProgBank, b, -1));
    });
    for (const Bytes& dump : dumps) {
      dev.RunLateAfterSending(dump.size() / 2, true);
      dev.Emit(dump);
    }
    env.loop().RunFor(15'000);
    const std::string told = ::testing::internal::GetCapturedStderr();
    const Bytes memory = dev.Memory();
    for (int b = 0; b < banks; ++b) {
      SCOPED_TRACE("bank " + std::to_string(b));
      const Bytes held = Region(memory, SimSynth::ProgOffset(b, 0), S::kProgBankSize);
      bool got = false;
      for (const auto& call : model.Calls("prog"))
        if (call.a == b && call.b == -1) {
          EXPECT_TRUE(call.data == held) << "the model took a spoiled bank";
          got = true;
        }
      EXPECT_TRUE(got) << "the bank was lost";
    }
    EXPECT_EQ(told.find("was not taken"), std::string::npos) << told;
    link->Disconnect();
    dev.Unplug();
  }
}

// A late cycle loses the end of one dump the panel sends and the beginning
// of the next: what arrives is one message with the first one's header,
// too long for it (past the largest dump's size, or ended by the second's
// F7). The first is asked for again; the second never showed its header,
// so nothing can ask for it by name, and the person is told that what the
// synthesizer sent after the first may have been lost.
TEST_F(RemoteMIDIImplTest, ADumpWhoseBeginningALateCycleLostIsToldAfterTheOneItJoined) {
  struct Case {
    const char* name;
    uint8_t firstKind;
    int bank, number;  // the first's
    uint8_t secondKind;
    int secondBank;
    const char* told;
  };
  for (const Case& c : {Case{"past the largest dump", S::kKindProgBank, 1, -1, S::kKindProgBank, 2, "program bank B"},
                        Case{"ended by the next one's F7", S::kKindProg, 1, 5, S::kKindGlobal, 0, "program B005"}}) {
    SCOPED_TRACE(c.name);
    SimSynthDevice& dev = Connected(AtJackSpeed());
    model.Clear();
    ::testing::internal::CaptureStderr();
    Bytes first, second;
    dev.With([&](SimSynth& s) {
      first = s.PanelDump(c.firstKind, c.bank, c.number);
      second = s.PanelDump(c.secondKind, c.secondBank, -1);
    });
    constexpr size_t kPiece = 256;
    const size_t lostFrom = first.size() - 100, lostTo = 300;  // in `first`, in `second`
    std::vector<Bytes> pieces;
    for (size_t at = 0; at < lostFrom; at += kPiece)
      pieces.emplace_back(first.begin() + at, first.begin() + std::min(at + kPiece, lostFrom));
    for (size_t at = lostTo; at < second.size(); at += kPiece)
      pieces.emplace_back(second.begin() + at, second.begin() + std::min(at + kPiece, second.size()));
    const size_t lateAt = (lostFrom - 1) / kPiece;
    for (size_t i = 0; i < pieces.size(); ++i) {
      dev.Device().EmitList({pieces[i]});
      // The late cycle hands the piece before the gap over twice.
      if (i == lateAt) dev.Device().EmitList({pieces[i]}, true);
    }
    env.loop().RunFor(15'000);
    const std::string told = ::testing::internal::GetCapturedStderr();
    const unsigned size = c.number < 0 ? S::kProgBankSize : S::kProgSize;
    const Bytes held = Region(dev.Memory(), SimSynth::ProgOffset(c.bank, c.number < 0 ? 0 : c.number), size);
    bool got = false;
    for (const auto& call : model.Calls("prog")) {
      EXPECT_TRUE(call.a == c.bank && call.b == c.number) << "the model took " << call.a << "/" << call.b;
      EXPECT_TRUE(call.data == held) << "the model took a spoiled dump";
      got = true;
    }
    EXPECT_TRUE(got) << "the first was not asked for again";
    EXPECT_TRUE(model.Calls("global").empty()) << "the model took the global block from what came";
    EXPECT_NE(told.find(std::string(c.told) + " came longer than it is"), std::string::npos) << told;
    EXPECT_NE(told.find("sent after it may have been lost"), std::string::npos) << told;
    link->Disconnect();
    dev.Unplug();
  }
}

// What the model took is not asked for again when it comes once more as
// it was: a late cycle hands a request over twice, the synthesizer answers
// twice, and the second answer (an ended exchange's) holds what the model
// took. A dump of the same program a late cycle spoiled (its bytes not
// those the model took) is asked for again.
TEST_F(RemoteMIDIImplTest, WhatComesAgainAsTheModelTookItIsNotAskedForAgain) {
  for (const bool same : {true, false}) {
    SCOPED_TRACE(same ? "the answer again, as taken" : "a spoiled dump of it");
    SimSynthDevice& dev = Connected(AtJackSpeed());
    model.Clear();
    if (same) dev.RunLateAfterReceiving(3);
    ASSERT_EQ(link->SendProgDumpReq(1, 5), 0);
    if (!same) {
      Bytes dump;
      dev.With([&](SimSynth& s) { dump = s.PanelDump(S::kKindProg, 1, 5); });
      dev.RunLateAfterSending(300, true);
      dev.Emit(dump);
    }
    env.loop().RunFor(5'000);
    const auto calls = model.Calls("prog");
    ASSERT_FALSE(calls.empty());
    EXPECT_FALSE(calls.front().askedAgain);
    EXPECT_EQ(calls.size(), same ? 1u : 2u) << "asked for again: " << !same;
    EXPECT_EQ(calls.back().askedAgain, !same);
    EXPECT_TRUE(calls.back().data == Region(dev.Memory(), SimSynth::ProgOffset(1, 5), S::kProgSize));
    link->Disconnect();
    dev.Unplug();
  }
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// A request times out with the synthesizer off behind its interface (its
// ports stay), and the fence sends its markers into the silence for a
// while: none can be answered. The link disconnects; a connection while
// the synthesizer is still off fails, as it must; switched on, the next
// connection connects as one after no silence does, and its requests are
// answered. (A marker's reply is owed only while it can still come.)
TEST_F(RemoteMIDIImplTest, AConnectionAfterAnySilenceConnectsAsAfterNone) {
  // Connecting with nothing owed, for the bound below.
  uint64_t freshMs = 0;
  {
    SimSynthDevice& dev = Connected(AtJackSpeed());
    link->Disconnect();
    const uint64_t start = NowMs();
    ASSERT_TRUE(ConnectScan());
    freshMs = NowMs() - start;
    link->Disconnect();
    dev.Unplug();
  }
  for (const uint64_t silentMs : {2'000u, 30'000u, 120'000u}) {
    SCOPED_TRACE(std::to_string(silentMs / 1000) + " s off");
    SimSynthDevice& dev = Connected(AtJackSpeed());
    dev.PullCable();
    EXPECT_EQ(link->SendProgDumpReq(1, 4), kRemoteTimeout);
    env.loop().RunFor(silentMs);
    link->Disconnect();
    EXPECT_FALSE(ConnectScan()) << "connected to a synthesizer that is off";
    dev.PlugCableIn();
    const uint64_t start = NowMs();
    const bool connected = ConnectScan();
    const uint64_t tookMs = NowMs() - start;
    EXPECT_TRUE(connected) << Oskend::RemoteStatusReason(link->LastConnectFailure());
    EXPECT_LE(tookMs, freshMs + 300) << "the connection waited for replies that could not come";
    model.Clear();
    EXPECT_EQ(link->SendProgDumpReq(1, 4), 0);
    EXPECT_EQ(model.Calls("prog").size(), 1u);

    // The same connection: off again for a while, on (a marker's reply
    // lowers the fence), and a request that times out raises the next
    // fence at once. What was sent into the silence is owed to none.
    dev.PullCable();
    EXPECT_EQ(link->SendProgDumpReq(1, 4), kRemoteTimeout);
    env.loop().RunFor(silentMs);
    // (Into a long silence markers go ever more rarely: the next one, and
    // its reply, within the longest gap between them.)
    dev.PlugCableIn();
    env.loop().RunFor(65'000);
    dev.PullCable();
    EXPECT_EQ(link->SendProgDumpReq(1, 4), kRemoteTimeout);
    dev.PlugCableIn();
    model.Clear();
    const uint64_t askedMs = NowMs();
    EXPECT_EQ(link->SendProgDumpReq(1, 4), 0) << "the fence waited for replies that could not come";
    EXPECT_LE(NowMs() - askedMs, 1'000u);
    EXPECT_EQ(model.Calls("prog").size(), 1u);
    link->Disconnect();
    dev.Unplug();
  }
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// The panel sends a program through the fence a timed-out request raised:
// it waits to be asked for again. The connection ends before it could be
// asked (the synthesizer stays silent, the fence up), while it is being
// asked (its answer is on its way, and the owner closes), or after it was
// asked under a window the person's work elsewhere ended: the words say
// which, by the program's name.
TEST_F(RemoteMIDIImplTest, WhatAConnectionLeftUnhadIsToldAsFarAsAskingForItGot) {
  struct Case {
    const char* name;
    bool asking;    // the close comes while it is being asked for
    bool gaveWay;   // ... or just after the person's work ended that
    const char* told;
    const char* notTold;
  };
  for (const Case& c :
       {Case{"never asked", false, false, "before it was asked for again", "while it was being asked"},
        Case{"asked, the person went on", true, true, "asked for again once, which the person's work in the editor ended",
             "before it was asked for again"},
        Case{"being asked", true, false, "while it was being asked for again", "before it was asked"}}) {
    SCOPED_TRACE(c.name);
    SimSynthDevice& dev = Connected(AtJackSpeed());
    dev.PullCable();
    EXPECT_EQ(link->SendProgDumpReq(1, 5), kRemoteTimeout);
    Bytes dump;
    dev.With([&](SimSynth& s) { dump = s.PanelDump(S::kKindProg, 1, 5); });
    // (A slow wire: the answer asked for takes most of a second.)
    if (c.asking)
      Set(dev, [](SimSynthSettings& s) { s.bytesPerSecond = 2'000; });
    else
      Set(dev, [](SimSynthSettings& s) { s.silent = true; });
    dev.PlugCableIn();
    ::testing::internal::CaptureStderr();
    dev.Emit(dump);
    bool closed = false;
    // The owner closes from its own thread as soon as asking has begun.
    bool gaveWay = false;
    const auto watch = env.loop().AddTimer(5, 5, [&] {
      if (closed || !c.asking) return;
      if (c.gaveWay && !gaveWay) {
        // A click elsewhere: the window gives way, and the close comes
        // before it could be asked once more.
        os::HeadlessProgressWindow* w = os::HeadlessProgressWindow::Current();
        if (!link->AskingAgain() || !w || !w->onInputElsewhere) return;
        gaveWay = true;
        // (A press, as the windows tell the loop of it: its release is still
        // to come when the connection ends.)
        env.loop().SetGestureGoingOn(true);
        w->onInputElsewhere();
        return;
      }
      if (c.gaveWay ? link->AskingAgain() : !link->AskingAgain()) return;
      closed = true;
      // (The connection then ends from the loop, at once.)
      if (c.gaveWay) return;
      link->Abort();
      env.loop().EndModalsFrom(0);
    });
    if (c.gaveWay)
      env.loop().RunUntil([&] { return closed; }, 3'000);
    else
      env.loop().RunFor(3'000);
    env.loop().RemoveTimer(watch);
    EXPECT_EQ(closed, c.asking) << "asking for it again never began";
    link->Disconnect();
    env.loop().SetGestureGoingOn(false);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("program B005"), std::string::npos) << told;
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(told.find(c.notTold), std::string::npos) << told;
    dev.Unplug();
  }
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// A late cycle hands a piece of a dump the panel sends over twice, and
// nothing else is lost: the dump comes longer than its kind. It is asked
// for again and ends as the synthesizer holds it, and the words name a part
// that came twice as one way it came longer, not only a loss of what came
// after it.
TEST_F(RemoteMIDIImplTest, ADumpAPieceOfWhichCameTwiceIsToldSo) {
  struct Case {
    uint8_t kind;
    int bank, number;
    const char* told;
    unsigned size;
  };
  for (const Case& c : {Case{S::kKindProg, 1, 5, "program B005", S::kProgSize},
                        Case{S::kKindProgBank, 2, -1, "program bank C", S::kProgBankSize}}) {
    SCOPED_TRACE(c.told);
    SimSynthDevice& dev = Connected(AtJackSpeed());
    model.Clear();
    Bytes dump;
    dev.With([&](SimSynth& s) { dump = s.PanelDump(c.kind, c.bank, c.number); });
    ::testing::internal::CaptureStderr();
    dev.RunLateAfterSending(dump.size() / 2);
    dev.Emit(dump);
    env.loop().RunFor(5'000);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(std::string(c.told) + " came longer than it is"), std::string::npos) << told;
    EXPECT_NE(told.find("a part of it came twice"), std::string::npos) << told;
    const auto calls = model.Calls("prog");
    ASSERT_FALSE(calls.empty()) << "never asked for again";
    const unsigned at = c.number < 0 ? SimSynth::ProgOffset(c.bank, 0) : SimSynth::ProgOffset(c.bank, c.number);
    EXPECT_TRUE(calls.back().data == Region(dev.Memory(), at, c.size));
    link->Disconnect();
    dev.Unplug();
  }
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

// The panel sends programs while an answer awaits its verdict, which
// never comes (a JACK server that stopped its cycles never tells of a late
// one): they wait behind it. The owner closes then (Abort from its own
// thread, then Disconnect): the close returns within a second however many
// waited, and what waited is told by name, never taken unvetted.
TEST_F(RemoteMIDIImplTest, ACloseWaitsForNoVerdictOfWhatWaitedBehindAnAnswer) {
  SimSynthDevice& dev = Connected(AtJackSpeed());
  model.Clear();
  constexpr int kPanel = 4;
  std::vector<Bytes> dumps;
  dev.With([&](SimSynth& s) {
    for (int n = 0; n < kPanel; ++n) dumps.push_back(s.PanelDump(S::kKindProg, 2, 10 + n));
  });
  bus.StopLateNotices();
  // Beside the exchange: the panel's programs once its answer has come,
  // and the owner's close a moment later, from its own thread.
  const uint64_t start = os::NowUs();
  std::atomic<uint64_t> abortUs{0};
  os::Thread beside;
  beside.Start([&] {
    XEvent tick;
    tick.Create();
    bool sent = false;
    while (abortUs.load() == 0) {
      tick.Wait(5);
      const uint64_t t = os::NowUs() - start;
      if (!sent && t >= 30'000) {
        for (const Bytes& d : dumps) dev.Emit(d);
        sent = true;
      }
      if (t >= 150'000) {
        abortUs = os::NowUs();
        link->Abort();
      }
    }
  });
  ::testing::internal::CaptureStderr();
  link->SendProgDumpReq(1, 5);
  beside.Join();
  link->Disconnect();
  const uint64_t closeMs = (os::NowUs() - abortUs.load()) / 1000;
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_LE(closeMs, 1'000u) << "the close waited for verdicts that never come";
  for (const auto& call : model.Calls("prog")) EXPECT_NE(call.a, 2) << "a program that waited was taken unvetted";
  for (int n = 0; n < kPanel; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "program C%03d", 10 + n);
    EXPECT_NE(told.find(name), std::string::npos) << "not told: " << name << "\n" << told;
  }
  dev.Unplug();
}

}  // namespace
}  // namespace vesk::test
