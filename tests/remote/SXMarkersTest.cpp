#include "remote/SXMarkers.h"

#include <gtest/gtest.h>

#include <vector>

#include "remote/SXFence.h"
#include "remote/SXRequest.h"

namespace {

using Reply = SXMarkers::Reply;

// Markers go one after the other; replies come for some of them. Which
// marker a reply answers is told by its program, and a fence raised after
// marker `since` comes down only at the reply of one sent at or after it.
TEST(SXMarkers, AReplyTellsWhichMarkerItAnswersAndRetiresThoseBefore) {
  struct Row {
    const char* name;
    int sent;                   // markers sent
    std::vector<int> replies;   // the markers (by order sent) that answer, in order
    uint64_t since;             // the first marker sent since the fence went up
    std::vector<Reply> told;    // what each reply is
    size_t owedAfter;           // markers still owed then
  };
  const std::vector<Row> rows = {
      {"a busy synthesizer answers all, late", 3, {0, 1, 2}, 3, {Reply::kBefore, Reply::kBefore, Reply::kBefore}, 0},
      {"the first marker since the fence", 4, {0, 1, 2}, 2, {Reply::kBefore, Reply::kBefore, Reply::kSince}, 1},
      {"switched off, then on: the last answers", 5, {4}, 2, {Reply::kSince}, 0},
      {"a reply twice: the copy is no marker's", 2, {0, 0}, 1, {Reply::kBefore, Reply::kNone}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SXMarkers m;
    std::vector<SXMarkers::Tag> tags;
    for (int i = 0; i < r.sent; ++i) tags.push_back(m.Goes(1000u * i, nullptr));
    for (size_t i = 0; i < r.replies.size(); ++i) {
      const SXMarkers::Tag t = tags[size_t(r.replies[i])];
      EXPECT_EQ(m.Came(t.bank, t.number, r.since + 1, false, nullptr), r.told[i]) << "reply " << i;
    }
    EXPECT_EQ(m.OutCount(), r.owedAfter);
  }
}

// A marker's program is one nothing else may answer, and a program sent
// longest ago first; a spoiled reply places nothing, and a marker a late
// cycle may have handed over twice is owed a second reply.
TEST(SXMarkers, TagsAvoidWhatMayStillComeAndSpoiledRepliesPlaceNothing) {
  SXMarkers m;
  const SXMarkers::Tag first = m.Goes(0, [](SXMarkers::Tag t) { return t.bank == 3 && t.number == 127; });
  EXPECT_FALSE(first.bank == 3 && first.number == 127);
  const SXMarkers::Tag second = m.Goes(1, nullptr);
  EXPECT_FALSE(second == first);

  EXPECT_EQ(m.Came(second.bank, second.number, 0, true, nullptr), Reply::kBefore);
  EXPECT_EQ(m.OutCount(), 2u) << "a spoiled reply retired markers";
  EXPECT_EQ(m.Came(first.bank, first.number, 0, false, [](uint64_t) { return true; }), Reply::kSince);
  EXPECT_TRUE(m.Owed(first.bank, first.number)) << "the second reply of a marker taken twice";
  EXPECT_EQ(m.Came(first.bank, first.number, 0, false, nullptr), Reply::kBefore);
  EXPECT_FALSE(m.Owed(first.bank, first.number));
  EXPECT_EQ(m.Came(0, 0, 0, false, nullptr), Reply::kNone) << "a program no marker asked for";

  // Minutes of markers into the silence: those pushed out are still told
  // apart by their program, but lower nothing.
  SXMarkers many;
  const SXMarkers::Tag oldest = many.Goes(0, nullptr);
  for (size_t i = 0; i < SXMarkers::kMaxOut; ++i) many.Goes(i + 1, [&](SXMarkers::Tag t) { return t == oldest; });
  EXPECT_EQ(many.OutCount(), SXMarkers::kMaxOut);
  EXPECT_EQ(many.Came(oldest.bank, oldest.number, 0, false, nullptr), Reply::kBefore);
}

constexpr uint8_t kFenceCh = 2;

// The fence as a run of `request` that was not answered in time leaves it.
SXFence RaisedBy(const Oskend::SXRequest& request) {
  SXFence fence;
  fence.RunBegins();
  fence.RunOver();
  SXFence::RunEnd timedOut;
  timedOut.expect = &request.expect;
  fence.Judged(timedOut);
  return fence;
}

// A store that was not answered in time raised the fence; it goes again
// behind markers, and its outcome is then read back. However many markers
// go meanwhile (the synthesizer silent, or each run spoiled), none asks
// for the program stored: a dump of it is the read-back's, never a
// marker's reply that a late cycle spoiled, doubled or lost.
TEST(SXFence, NoMarkerAsksForTheProgramAStoreChanges) {
  const Oskend::SXRequest store = Oskend::SXRequest::ProgWriteReq(kFenceCh, 1, 5);
  SXFence fence = RaisedBy(store);
  ASSERT_TRUE(fence.Up());
  // More markers than there are programs: every other one could be taken.
  for (unsigned i = 0; i < 2 * SXMarkers::kTags; ++i) {
    const SXMarkers::Tag t = fence.MarkerGoes(1000u * i, kFenceCh, i % 2 ? &store.expect : nullptr);
    ASSERT_FALSE(t.bank == 1 && t.number == 5) << "marker " << i << " asked for the program being stored";
  }
}

// A busy synthesizer answers markers late: the reply of the first lowers
// the fence, and those sent after it are still owed when the connection
// ends. On the next connection to the same ports their replies are still
// the markers', never a dump of the panel's for the model.
Oskend::SXMessage DumpOf(SXMarkers::Tag t) {
  Oskend::SXMessage m;
  m.kind = Oskend::eSXKind::kProgDump;
  m.bank = t.bank;
  m.number = t.number;
  return m;
}

TEST(SXFence, MarkersStillOwedAreCarriedToTheNextConnection) {
  SXFence fence = RaisedBy(Oskend::SXRequest::ProgDumpReq(kFenceCh, 0, 0));
  ASSERT_TRUE(fence.Up());
  const SXMarkers::Tag first = fence.MarkerGoes(0, kFenceCh), second = fence.MarkerGoes(250'000, kFenceCh);
  const auto dumpOf = DumpOf;
  ASSERT_EQ(fence.MarkerReplyCame(dumpOf(first), false, nullptr), SXFence::Reply::kLowered);
  for (SXFence next : {fence, fence.Carried()}) {
    EXPECT_TRUE(next.MarkerOwed(dumpOf(second)));
    EXPECT_EQ(next.MarkerReplyCame(dumpOf(second), false, nullptr), SXFence::Reply::kMarkers);
    EXPECT_FALSE(next.MarkerOwed(dumpOf(second)));
  }
}

// A marker chosen whose run could not begin (a window's Cancel still held)
// never went: the fence then waits for no reply of it, so the next marker
// goes in its place and lowers it; a dump of its program is nobody's
// marker reply. One chosen after it keeps it owed.
TEST(SXFence, AMarkerThatDidNotGoIsOwedNothingAndTheNextGoesInItsPlace) {
  SXFence fence = RaisedBy(Oskend::SXRequest::ProgDumpReq(kFenceCh, 0, 0));
  const SXMarkers::Tag unsent = fence.MarkerGoes(1000, kFenceCh);
  ASSERT_TRUE(fence.MarkerSent());
  fence.MarkerNotSent(unsent, 1000);
  EXPECT_FALSE(fence.MarkerSent()) << "no marker would go again, and nothing be asked behind the fence";
  EXPECT_FALSE(fence.MarkerOwed(DumpOf(unsent)));
  EXPECT_EQ(fence.MarkerReplyCame(DumpOf(unsent), false, nullptr), SXFence::Reply::kNone);
  const SXMarkers::Tag sent = fence.MarkerGoes(2000, kFenceCh);
  EXPECT_EQ(fence.MarkerReplyCame(DumpOf(sent), false, nullptr), SXFence::Reply::kLowered);

  SXFence later = RaisedBy(Oskend::SXRequest::ProgDumpReq(kFenceCh, 0, 0));
  const SXMarkers::Tag a = later.MarkerGoes(1000, kFenceCh), b = later.MarkerGoes(2000, kFenceCh);
  later.MarkerNotSent(a, 1000);
  EXPECT_TRUE(later.MarkerOwed(DumpOf(a))) << "a marker with one chosen after it went";
  EXPECT_TRUE(later.MarkerOwed(DumpOf(b)));
}

}  // namespace
