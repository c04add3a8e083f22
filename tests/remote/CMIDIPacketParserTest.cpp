#include <gtest/gtest.h>

#include "os/midi/PacketList.h"
#include "remote/CMIDIPacketParser.h"
#include "tests/remote/MIDITestSupport.h"

namespace {

using vesk::test::Bytes;
using vesk::test::Hex;
using vesk::test::RecordingCallback;

// Packet lists written as text: "||" ends a list, "|" a packet.
void Feed(CMIDIPacketParser& parser, const std::string& text, IMIDIInCallback* cb) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("||", start);
    if (end == std::string::npos) end = text.size();
    const std::string list = text.substr(start, end - start);
    os::midi::PacketList packets;
    size_t p = 0;
    while (p <= list.size()) {
      size_t q = list.find('|', p);
      if (q == std::string::npos) q = list.size();
      const Bytes b = Hex(list.substr(p, q - p));
      packets.Add(0, b.data(), b.size());
      p = q + 1;
    }
    parser.ParseList(packets, nullptr, cb);
    start = end + 2;
  }
}

struct ParseCase {
  const char* what;
  const char* input;
  std::vector<std::string> delivered;
};

TEST(CMIDIPacketParser, DeliversWholeMessagesAndContainsLineFaults) {
  const ParseCase cases[] = {
      {"two short messages in a packet", "90 3C 40 80 3C 00", {"S 90 3C 40", "S 80 3C 00"}},
      {"an incomplete message", "90 3C", {}},
      {"running status is not supported", "3C 40", {}},
      {"short messages do not span packets", "90 3C | 40", {}},
      {"SysEx over three packets", "F0 42 30 | 01 02 | 03 F7", {"L F0 42 30 01 02 03 F7"}},
      {"SysEx over three lists", "F0 42 30 || 01 02 || 03 F7", {"L F0 42 30 01 02 03 F7"}},
      {"SysEx behind short messages in one packet", "90 3C 40 F0 42 | 01 F7",
       {"S 90 3C 40", "L F0 42 01 F7"}},
      {"messages behind the end of a SysEx", "F0 01 F7 B0 07 64 C0 05",
       {"L F0 01 F7", "S B0 07 64", "S C0 05"}},
      // (What was dropped is told by its beginning and a lone F7.)
      {"F0 inside an unfinished SysEx starts anew", "F0 42 01 | F0 42 02 F7",
       {"L F0 42 01", "L F7", "L F0 42 02 F7"}},
      {"a status byte ends an unfinished SysEx", "F0 42 01 | 90 3C 40 | 01 F7",
       {"L F0 42 01", "L F7", "S 90 3C 40"}},
      {"a lone F0 ended says nothing", "F0 | 90 3C 40", {"S 90 3C 40"}},
      {"real time inside SysEx is passed on, not stored", "F0 42 F8 01 || FE 02 F7",
       {"S F8", "S FE", "L F0 42 01 02 F7"}},
      {"real time inside a short message", "90 F8 3C 40", {"S F8", "S 90 3C 40"}},
      {"system common messages", "F2 01 02 F3 05 F6 FA", {"S F2 01 02", "S F3 05", "S F6", "S FA"}},
      {"stray and undefined bytes are skipped", "F7 F4 F1 02 F9 FD C0 05", {"S C0 05"}},
      {"empty packets are skipped", " | 90 3C 40", {"S 90 3C 40"}},
      {"a new status drops the unfinished message", "90 3C C0 05", {"S C0 05"}},
  };
  for (const auto& c : cases) {
    CMIDIPacketParser parser;
    RecordingCallback rec;
    Feed(parser, c.input, &rec);
    EXPECT_EQ(rec.Texts(), c.delivered) << c.what;
  }
}

TEST(CMIDIPacketParser, LongSysexArrivesInFragmentsAtTheEndOfLists) {
  const Bytes msg = vesk::test::SysexOf(10000);
  // One packet of 256 bytes per list: a fragment once 4097 bytes gathered.
  CMIDIPacketParser parser;
  RecordingCallback rec;
  for (size_t pos = 0; pos < msg.size(); pos += 256) {
    os::midi::PacketList list;
    list.Add(0, msg.data() + pos, std::min<size_t>(256, msg.size() - pos));
    parser.ParseList(list, nullptr, &rec);
  }
  // Each fragment keeps its last byte back for the next.
  const auto calls = rec.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].bytes.size(), 17u * 256u - 1u);
  EXPECT_EQ(calls[1].bytes.size(), 16u * 256u);
  EXPECT_EQ(calls[2].bytes.size(), 10000u - 33u * 256u + 1u);
  EXPECT_EQ(calls[2].bytes.back(), 0xF7);
  EXPECT_EQ(rec.LongBytes(), msg);
  EXPECT_FALSE(parser.InsideSysex());

  // All packets in one list: nothing is cut.
  CMIDIPacketParser whole;
  RecordingCallback rec2;
  os::midi::PacketList list;
  for (size_t pos = 0; pos < msg.size(); pos += 256)
    list.Add(0, msg.data() + pos, std::min<size_t>(256, msg.size() - pos));
  whole.ParseList(list, nullptr, &rec2);
  ASSERT_EQ(rec2.Calls().size(), 1u);
  EXPECT_EQ(rec2.LongBytes(), msg);
}

TEST(CMIDIPacketParser, AssemblyIsCappedAtTheLargestDump) {
  auto feed = [](CMIDIPacketParser& parser, const Bytes& msg, IMIDIInCallback* cb) {
    for (size_t pos = 0; pos < msg.size(); pos += 1024) {
      os::midi::PacketList list;
      list.Add(0, msg.data() + pos, std::min<size_t>(1024, msg.size() - pos));
      parser.ParseList(list, nullptr, cb);
    }
  };
  CMIDIPacketParser parser;
  RecordingCallback rec;
  const Bytes largest = vesk::test::SysexOf(CMIDIPacketParser::kMaxSysexBytes);
  feed(parser, largest, &rec);
  EXPECT_EQ(rec.LongBytes(), largest);

  rec.Clear();
  const Bytes tooLong = vesk::test::SysexOf(CMIDIPacketParser::kMaxSysexBytes + 1);
  feed(parser, tooLong, &rec);
  const Bytes got = rec.LongBytes();
  // Handed on: as many bytes as the largest dump has, F7 included (which
  // shows it came too long), and then an F7 alone.
  EXPECT_EQ(got.size(), CMIDIPacketParser::kMaxSysexBytes + 1);
  // Its end is told alone, after fragments short of the whole: the
  // receiver learns that the message it holds the beginning of ended (cut),
  // instead of taking the next one for more of it.
  const auto calls = rec.Calls();
  ASSERT_GE(calls.size(), 2u);
  for (size_t i = 0; i + 1 < calls.size(); ++i) EXPECT_NE(calls[i].bytes.back(), 0xF7);
  EXPECT_EQ(calls.back().bytes, Bytes{0xF7});

  // The line recovers with the next message.
  rec.Clear();
  feed(parser, Hex("F0 42 01 F7"), &rec);
  EXPECT_EQ(rec.Texts(), std::vector<std::string>{"L F0 42 01 F7"});
}

// Reads what the parser hands on as its receiver must: a fragment from F0
// begins a message, the one ending in F7 finishes it, and an F7 alone says
// the message held was dropped. Tells what became of each message.
class MessageReader : public IMIDIInCallback {
 public:
  void OnMIDIShort(IMIDIIn*, long long, const void* data, unsigned len) override {
    outcomes.push_back("S " + vesk::test::ToHex(static_cast<const uint8_t*>(data), len));
  }
  void OnMIDILong(IMIDIIn*, long long, const void* data, unsigned len) override {
    const auto* p = static_cast<const uint8_t*>(data);
    if (len == 1 && p[0] == 0xF7) {
      outcomes.push_back(held_.empty() ? "F7 with nothing held" : "dropped");
      held_.clear();
      return;
    }
    if (p[0] == 0xF0) {
      Unfinished();
    } else if (held_.empty()) {
      outcomes.push_back("fragment without a beginning");
      return;
    }
    held_.insert(held_.end(), p, p + len);
    if (held_.back() != 0xF7) return;
    outcomes.push_back("whole " + std::to_string(held_.size()));
    held_.clear();
  }
  // A message held but never ended nor dropped: its receiver would wait.
  void Unfinished() {
    if (!held_.empty()) outcomes.push_back("unfinished");
    held_.clear();
  }

  std::vector<std::string> outcomes;

 private:
  Bytes held_;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Without its F7.
Bytes Unended(size_t total) {
  Bytes b = vesk::test::SysexOf(total);
  b.pop_back();
  return b;
}

Bytes DataBytes(size_t n) { return Bytes(n, 0x11); }

TEST(CMIDIPacketParser, AMessageItDropsNeverEndsForTheReceiverAsAWholeOne) {
  constexpr size_t kMax = CMIDIPacketParser::kMaxSysexBytes;
  constexpr size_t kAllCombis = 30459;
  const Bytes f7{0xF7};
  struct Case {
    const char* what;
    std::vector<Bytes> lists;  // each sent in packets of 256 bytes
    std::vector<std::string> outcomes;
  };
  const Case cases[] = {
      {"the largest message, its F7 alone in the next list",
       {Unended(kMax), f7},
       {"whole " + std::to_string(kMax)}},
      {"a message one data byte past the largest, its list ending at the last data byte",
       {Unended(kMax), DataBytes(1), f7},
       {"dropped"}},
      {"a message outgrowing the largest is dropped before its end comes",
       {Unended(kMax - 10), DataBytes(20)},
       {"dropped"}},
      {"an all-combinations dump cut by an F0, then a message past the largest in one list",
       {Unended(kAllCombis), vesk::test::SysexOf(kMax + 1)},
       {"dropped", "dropped"}},
      {"a message past the largest in one list is told as dropped",
       {vesk::test::SysexOf(kMax + 1)},
       {"dropped"}},
      {"a long message cut by an F0, then a short one",
       {Unended(5000), Hex("F0 42 33 01 F7")},
       {"dropped", "whole 5"}},
      {"a long message cut by a status byte",
       {Unended(5000), Hex("90 3C 40")},
       {"dropped", "S 90 3C 40"}},
      {"a short message cut by an F0, never handed on before",
       {Hex("F0 42 33 01"), Hex("F0 42 33 02 F7")},
       {"dropped", "whole 5"}},
      {"a long message cut inside the list that would have handed it on",
       {Concat({Unended(5000), Hex("F0 42 F7")})},
       {"dropped", "whole 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMIDIPacketParser parser;
    MessageReader reader;
    for (const Bytes& bytes : c.lists) {
      os::midi::PacketList list;
      for (size_t pos = 0; pos < bytes.size(); pos += 256)
        list.Add(0, bytes.data() + pos, std::min<size_t>(256, bytes.size() - pos));
      parser.ParseList(list, nullptr, &reader);
    }
    reader.Unfinished();
    EXPECT_EQ(reader.outcomes, c.outcomes);
  }
}

}  // namespace
