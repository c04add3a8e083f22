// What the synthesizer sends of its own accord, as streams a panel and a
// faulty line make of it: dumps of every kind, whole, cut short by the next
// message or longer than their kind (a bank then past the largest message
// the input takes), parameter and mode changes, notes, and clock bytes
// inside a dump, in packet lists of any size. They go through the input's
// parser and the link to a model that records what it is told: every whole
// message that is no longer than the largest reaches the model, in the
// order sent, whatever came before it, and nothing of the others does: a
// spoiled dump whose header came is asked for again, and the model takes
// what the synthesizer holds instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "remote/SynthSysEx.h"
#include "tests/remote/LinkTestSupport.h"

namespace vesk::test {
namespace {

using S = Oskend::SynthSysEx;
using Bytes = std::vector<uint8_t>;

class PanelStreams : public ::testing::Test, public LinkTest {
 protected:
  static constexpr uint8_t kChannel = 3;
  static constexpr int kStreams = 1048;

  // What the stream holds and what the model must be told of it, in order
  // (SysEx, then short messages apart: those go at once, also past a dump
  // that waits for its verdict).
  struct Stream {
    std::vector<Bytes> packets;  // a short message whole in one

    std::vector<std::string> told;
    std::vector<std::string> shortTold;
    std::set<std::string> askedAgain;
  };

  struct Kind {
    uint8_t kind;
    int bank, number;
    bool current;
    const char* what;
  };

  void SetUp() override {
    SimSynthSettings s;
    s.channel = kChannel;
    s.slowWire = true;
    s.bytesPerSecond = 200'000;
    dev_ = &AddSynth(s);
    dev_->With([](SimSynth& synth) { synth.FillPattern(5); });
    ASSERT_TRUE(ConnectScan());
  }

  Bytes DumpOf(const Kind& k) {
    Bytes d;
    dev_->With([&](SimSynth& synth) { d = synth.PanelDump(k.kind, k.bank, k.number, k.current); });
    return d;
  }

  static std::string Told(const std::string& what, int a, int b, size_t size) {
    return what + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(size);
  }

  // One stream of 2 to 5 messages, each possibly spoiled.
  Stream Make(std::mt19937& rng) {
    static const Kind kKinds[] = {
        {S::kKindProg, 1, 7, false, "prog"},     {S::kKindProgBank, 2, -1, false, "prog"},
        {S::kKindCombi, 0, 3, false, "combi"},   {S::kKindAllCombis, 0, -1, false, "combi"},
        {S::kKindGlobal, 0, 0, false, "global"}, {S::kKindProg, 0, 0, true, "curprog"},
        {S::kKindCombi, 0, 0, true, "curcombi"}};
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Stream s;
    const int count = 2 + pick(4);
    bool needsEnd = false;  // the last message was cut: something must end it
    for (int i = 0; i < count || needsEnd; ++i) {
      needsEnd = false;
      const int what = i >= count ? 5 : pick(10);
      if (what < 6 && i < count) {
        const Kind& k = kKinds[pick(7)];
        Bytes d = DumpOf(k);
        const int fault = pick(5);  // 0 cut, 1 longer, else whole
        const std::string told = Told(k.what, k.current ? 0 : k.bank, k.current ? 0 : k.number, S::DataSize(k.kind));
        if (fault == 0) {
          d.resize(1 + rng() % (d.size() - 2));
          needsEnd = true;
          // (Cut within its header, it says nothing of what it was.)
          if (d.size() > (k.current ? S::kCurDumpHdrLen : S::kDumpHdrLen)) s.askedAgain.insert(told);
        } else if (fault == 1) {
          d.insert(d.end() - 1, k.kind == S::kKindProgBank ? 1 + pick(3000) : 2 + pick(40), 0x55);
          s.askedAgain.insert(told);
        } else {
          s.told.push_back(told);
        }
        // A clock byte inside now and then, which goes on at once.
        if (pick(4) == 0 && d.size() > 20) {
          d.insert(d.begin() + 10 + pick(static_cast<int>(d.size()) - 20), 0xF8);
          s.shortTold.push_back("short F8");
        }
        for (size_t at = 0; at < d.size(); at += 256)
          s.packets.emplace_back(d.begin() + long(at), d.begin() + long(std::min(at + 256, d.size())));
      } else if (what < 8) {
        const int value = pick(128);
        const Bytes p = S::ParamChange(kChannel, 3, 0x0100 + pick(64), value);
        s.packets.push_back(p);
        s.told.push_back("param " + std::to_string(value));
      } else {
        const uint8_t note = static_cast<uint8_t>(pick(128));
        s.packets.push_back({0x91, note, 0x40});
        s.shortTold.push_back("short 91 " + std::to_string(note));
      }
    }
    return s;
  }

  // Sends the stream in packet lists of 1 to 64 packets, and returns what
  // the model was told.
  void Send(const Stream& s, std::mt19937& rng, std::vector<std::string>* told, std::vector<std::string>* shorts) {
    model.Clear();
    for (size_t at = 0; at < s.packets.size();) {
      const size_t end = std::min(s.packets.size(), at + 1 + rng() % 64);
      dev_->Device().EmitList(std::vector<Bytes>(s.packets.begin() + long(at), s.packets.begin() + long(end)));
      at = end;
    }
    const size_t expected = s.told.size() + s.shortTold.size() + s.askedAgain.size();
    env.loop().RunUntil([&] { return model.Calls().size() >= expected && !link->AskingAgain(); }, 20'000);
    env.loop().RunFor(200);
    for (const auto& call : model.Calls()) {
      if (call.what == "short") {
        std::string text = call.data.size() == 1 ? "short F8" : "short 91 " + std::to_string(call.data[1]);
        shorts->push_back(text);
      } else if (call.what == "param") {
        told->push_back("param " + std::to_string(call.c));
      } else {
        told->push_back(Told(call.what, call.a, call.b, call.data.size()));
      }
    }
  }

  SimSynthDevice* dev_ = nullptr;
};

TEST_F(PanelStreams, EveryWholeMessageReachesTheModelInOrderWhateverCameBefore) {
  std::mt19937 rng(20240611);
  int failed = 0;
  std::string first;
  for (int i = 0; i < kStreams; ++i) {
    const Stream s = Make(rng);
    std::vector<std::string> told, shorts;
    Send(s, rng, &told, &shorts);
    // The whole ones in their order; the answers asked for again come
    // between or after them. (An answer asked for is any dump that begins
    // once it was: one of the panel's may take its place, and its own then
    // passes as the panel's would.)
    std::set<std::string> askedAgain;
    size_t matched = 0;
    for (const std::string& t : told) {
      if (matched < s.told.size() && t == s.told[matched])
        ++matched;
      else
        askedAgain.insert(t);
    }
    if (matched == s.told.size() && shorts == s.shortTold && askedAgain == s.askedAgain) continue;
    if (++failed > 1) continue;
    first = "stream " + std::to_string(i) + ": told";
    for (const auto& t : told) first += " [" + t + "]";
    first += ", sent whole";
    for (const auto& t : s.told) first += " [" + t + "]";
    first += "; asked again";
    for (const auto& t : askedAgain) first += " [" + t + "]";
    first += ", sent spoiled";
    for (const auto& t : s.askedAgain) first += " [" + t + "]";
  }
  EXPECT_EQ(failed, 0) << "of " << kStreams << " streams; the first: " << first;
}

}  // namespace
}  // namespace vesk::test
