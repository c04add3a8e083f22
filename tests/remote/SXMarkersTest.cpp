#include "remote/SXMarkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "remote/SXFence.h"
#include "remote/SXRequest.h"

namespace {

using Reply = SXMarkers::Reply;
using Kind = SXMarkers::Kind;

// Markers go one after the other; replies come for some of them. A reply
// names no marker: it is taken for the oldest of its kind still owed,
// retires those sent before it, and a fence raised at marker `since` comes
// down only at a reply taken for one sent at or after it. A marker lost in
// a silence costs one more reply, never a verdict too early.
TEST(SXMarkers, AReplyIsTakenForTheOldestOwedAndRetiresThoseBefore) {
  struct Row {
    const char* name;
    std::vector<Kind> sent;     // markers sent, in order
    std::vector<Kind> replies;  // replies that came, in order
    uint64_t since;             // the order number (from 1) of the first marker since the fence went up
    std::vector<Reply> told;    // what each reply is
    size_t owedAfter;           // markers still owed then
  };
  const Kind M = Kind::kModeAndState, I = Kind::kIdentity;
  const std::vector<Row> rows = {
      {"a busy synthesizer answers all, late", {M, M, M}, {M, M, M}, 4, {Reply::kBefore, Reply::kBefore, Reply::kBefore}, 0},
      {"the first marker since the fence", {M, M, M, M}, {M, M, M}, 3, {Reply::kBefore, Reply::kBefore, Reply::kSince}, 1},
      {"lost in a silence: the reply is taken for the oldest, and one more is owed",
       {M, M, M, M, M}, {M}, 3, {Reply::kBefore}, 4},
      {"one more round trip lowers it", {M, M, M}, {M, M, M}, 3, {Reply::kBefore, Reply::kBefore, Reply::kSince}, 0},
      {"a reply of the other kind retires all before its marker", {M, M, I, M}, {I}, 2, {Reply::kSince}, 1},
      {"no marker of its kind owed: nobody's", {M}, {I}, 1, {Reply::kNone}, 1},
      {"a reply twice: the copy is no marker's", {M}, {M, M}, 1, {Reply::kSince, Reply::kNone}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SXMarkers m;
    for (size_t i = 0; i < r.sent.size(); ++i)
      m.Goes(1000u * i, [&](SXMarkers::Tag t) { return t.kind != r.sent[i]; });
    for (size_t i = 0; i < r.replies.size(); ++i)
      EXPECT_EQ(m.Came(r.replies[i], r.since, false, nullptr), r.told[i]) << "reply " << i;
    EXPECT_EQ(m.OwedCount(), r.owedAfter);
  }
}

// A spoiled reply places nothing; a marker a late cycle may have handed over
// twice is owed a second reply, taken before any later marker's; markers
// pushed out past kMaxOut are still owed, and lower nothing.
TEST(SXMarkers, SpoiledRepliesPlaceNothingAndAMarkerTakenTwiceIsOwedTwice) {
  SXMarkers m;
  m.Goes(0, nullptr);
  m.Goes(1, nullptr);
  EXPECT_EQ(m.Came(Kind::kModeAndState, 1, true, nullptr), Reply::kBefore);
  EXPECT_EQ(m.OwedCount(), 2u) << "a spoiled reply retired markers";
  EXPECT_EQ(m.Came(Kind::kModeAndState, 1, false, [](uint64_t, uint64_t) { return true; }), Reply::kSince);
  EXPECT_EQ(m.Came(Kind::kModeAndState, 1, false, nullptr), Reply::kBefore) << "the second reply of one taken twice";
  EXPECT_EQ(m.Came(Kind::kModeAndState, 1, false, nullptr), Reply::kSince);
  EXPECT_FALSE(m.Owed(Kind::kModeAndState));

  SXMarkers many;
  for (size_t i = 0; i < SXMarkers::kMaxOut + 1; ++i) many.Goes(i, nullptr);
  EXPECT_EQ(many.OutCount(), SXMarkers::kMaxOut);
  EXPECT_EQ(many.Came(Kind::kModeAndState, 0, false, nullptr), Reply::kBefore) << "a marker pushed out lowered it";
}

// A marker a late cycle may have handed over twice owes a second reply right
// behind its first. Where that never comes, a reply of the other kind taken
// for a later marker says so: the count is set right, and no reply of the
// person's kind is swallowed for ever after. A count out of step in both
// kinds is set right by markers of the kind whose oldest owed went last.
TEST(SXMarkers, ASecondReplyThatNeverCameIsRetiredByALaterReplyOfTheOtherKind) {
  const auto twice = [](uint64_t, uint64_t) { return true; };
  SXMarkers m;
  m.Goes(0, nullptr);
  EXPECT_EQ(m.Came(Kind::kModeAndState, 1, false, twice), Reply::kSince);
  ASSERT_TRUE(m.Owed(Kind::kModeAndState)) << "no second reply owed";
  // The fence rises again: the next marker is of the other kind.
  const uint64_t since = m.NextSeq();
  EXPECT_EQ(m.Goes(1, nullptr, since).kind, Kind::kIdentity);
  EXPECT_EQ(m.Came(Kind::kIdentity, since, false, nullptr), Reply::kSince);
  EXPECT_FALSE(m.Owed(Kind::kModeAndState)) << "the second reply that never came is still owed";
  EXPECT_EQ(m.OwedCount(), 0u);

  // Out of step in both kinds: M1 and I2 lost, M3 and I4 owed too.
  SXMarkers both;
  for (const Kind k : {Kind::kModeAndState, Kind::kIdentity, Kind::kModeAndState, Kind::kIdentity})
    both.Goes(0, [&](SXMarkers::Tag t) { return t.kind != k; });
  const uint64_t raised = both.NextSeq();
  size_t rounds = 0;
  for (; both.OwedCount() > 0 && rounds < 8; ++rounds) {
    const Kind k = both.Goes(0, nullptr, raised).kind;
    both.Came(k, raised, false, nullptr);
  }
  EXPECT_LE(rounds, 3u) << "each marker retired too few of those out of step";
}

// A journey where markers may only ask who the synthesizer is (a
// mode-and-state reply could still be the late answer to the person's
// request that timed out), seen from the synthesizer's side too: what it
// will still send, in its order, and whose each reply is. Every verdict is
// checked against that: a marker's reply never passes as the person's, the
// person's is never taken for a marker's, and the fence comes down only at
// a reply to a marker sent since it rose.
class OneKindJourney {
 public:
  explicit OneKindJourney(bool copiesCome) : copiesCome_(copiesCome) {}

  // An identity marker goes; a late cycle met it where `met` (the
  // synthesizer then answers it twice if copies come).
  void Send(bool met) {
    const uint64_t seq = ledger_.NextSeq();
    EXPECT_EQ(ledger_.Goes(seq, [](SXMarkers::Tag t) { return t.kind == Kind::kModeAndState; }, since_).kind,
              Kind::kIdentity);
    if (met) met_.push_back(seq);
    wire_.push_back({Kind::kIdentity, seq});
    if (met && copiesCome_) wire_.push_back({Kind::kIdentity, seq});
  }
  // The next reply arrives; false when the synthesizer owes none.
  bool Deliver(Reply* told = nullptr) {
    if (wire_.empty()) return false;
    const Pending p = wire_.front();
    wire_.pop_front();
    const auto twice = [&](uint64_t goUs, uint64_t) {
      return std::find(met_.begin(), met_.end(), goUs) != met_.end();
    };
    const Reply r = ledger_.Came(p.kind, since_, false, twice);
    if (p.seq == 0) {
      EXPECT_EQ(r, Reply::kNone) << "the person's answer was taken for a marker's";
    } else {
      EXPECT_NE(r, Reply::kNone) << "marker " << p.seq << "'s reply passed as the person's";
    }
    if (r == Reply::kSince) {
      EXPECT_GE(p.seq, since_) << "a reply to a marker from before the rise lowered the fence";
    }
    if (told) *told = r;
    return true;
  }
  void DeliverAll() {
    while (Deliver()) {
    }
  }
  // The fence rises at once and the first marker's reply lowers it; a late
  // cycle met that marker.
  void FirstMarkerMet() {
    since_ = ledger_.NextSeq();
    Send(true);
    Reply r = Reply::kNone;
    ASSERT_TRUE(Deliver(&r));
    ASSERT_EQ(r, Reply::kSince);
  }
  // The person's mode-and-state request goes and is not answered in time:
  // the fence rises. Its answer comes late, behind whatever the
  // synthesizer still owed, or never.
  void PersonTimesOut(bool answersLate) {
    since_ = ledger_.NextSeq();
    if (answersLate) wire_.push_back({Kind::kModeAndState, 0});
  }
  // Markers go one at a time, each run ending at any identity reply, until
  // a reply lowers the fence: the round trips that took.
  unsigned UntilLowered(bool met) {
    for (unsigned rounds = 1; rounds <= 32; ++rounds) {
      Send(met);
      Reply r = Reply::kNone;
      for (bool identity = false; !identity;) {
        const Kind k = wire_.empty() ? Kind::kIdentity : wire_.front().kind;
        if (!Deliver(&r)) return 0;
        identity = k == Kind::kIdentity;
      }
      if (r == Reply::kSince) return rounds;
    }
    return 0;
  }
  size_t Owed() const { return ledger_.OwedCount(); }

 private:
  struct Pending {
    Kind kind;
    uint64_t seq;  // 0: the person's
  };
  bool copiesCome_;
  SXMarkers ledger_;
  std::deque<Pending> wire_;
  std::vector<uint64_t> met_;
  uint64_t since_ = 1;
};

// A marker a late cycle may have handed over twice owes a second reply
// right behind its first. Where markers may only be of one kind, a reply of
// that kind cannot tell the second reply from the next marker's: a second
// reply that never came costs one round trip, never a verdict too early.
// The person's own answer that comes after it (the late answer of the
// request that raised the fence) settles it: the synthesizer would have
// sent the second reply before it.
TEST(SXMarkers, WithOneKindASecondReplyIsSettledByTheOrderOfWhatFollows) {
  struct Row {
    const char* name;
    bool copyCame;
    bool personsMessage;  // the person's late answer follows
    unsigned rounds;      // round trips until the fence comes down
    size_t owedAtMost;    // markers the ledger still counts owed then (the synthesizer owes none)
  };
  for (const Row& r : {Row{"came, markers only", true, false, 1, 0},
                       Row{"never came, markers only: one round trip more", false, false, 2, 1},
                       Row{"came, the person's answer follows", true, true, 1, 0},
                       Row{"never came, the person's answer follows", false, true, 1, 0}}) {
    SCOPED_TRACE(r.name);
    OneKindJourney j(r.copyCame);
    j.FirstMarkerMet();
    // (A second reply comes right behind the first.)
    j.DeliverAll();
    j.PersonTimesOut(r.personsMessage);
    EXPECT_EQ(j.UntilLowered(false), r.rounds);
    j.DeliverAll();
    EXPECT_LE(j.Owed(), r.owedAtMost);
  }
}

// A synthesizer late every second: each marker may be handed over twice,
// and the person's mode-and-state request times out again and again, its
// answer coming late each time. The ledger does not fall further behind
// with every fence: each comes down at the first marker's reply.
TEST(SXMarkers, WithOneKindALateSynthesizersFencesEachComeDownInARoundTrip) {
  for (const bool copiesCome : {false, true}) {
    SCOPED_TRACE(copiesCome ? "every second reply came" : "no second reply came");
    OneKindJourney j(copiesCome);
    j.FirstMarkerMet();
    for (unsigned fence = 1; fence <= 6; ++fence) {
      SCOPED_TRACE(fence);
      j.DeliverAll();
      j.PersonTimesOut(true);
      EXPECT_EQ(j.UntilLowered(true), 1u);
      EXPECT_LE(j.Owed(), 1u) << "the ledger fell behind";
    }
  }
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

Oskend::SXMessage Of(Oskend::eSXKind kind, int bank = 0, int number = 0) {
  Oskend::SXMessage m;
  m.kind = kind;
  m.bank = bank;
  m.number = number;
  return m;
}

// Markers ask for the synthesizer's mode and state, whose reply carries
// nothing of the person's: no dump (the panel's, or the answer to the
// person's request of any program) is ever taken for a marker's reply.
// Where a mode-and-state reply may still be another's (a mode-and-state
// request that timed out, or the one that runs), the marker asks who the
// synthesizer is instead.
TEST(SXFence, NoDumpIsAMarkersReplyAndMarkersAvoidAKindThatMayAnswerAnother) {
  using Oskend::eSXKind;
  const Oskend::SXRequest prog = Oskend::SXRequest::ProgDumpReq(kFenceCh, 1, 5);
  const Oskend::SXRequest modeAndState = Oskend::SXRequest::ModeAndState(kFenceCh);
  struct Row {
    const char* name;
    const Oskend::SXRequest* raisedBy;
    const Oskend::SXRequest* running;
    Kind marker;
  };
  for (const Row& r : {Row{"after a program request", &prog, nullptr, Kind::kModeAndState},
                       Row{"before a program request", &prog, &prog, Kind::kModeAndState},
                       Row{"after a mode-and-state request", &modeAndState, nullptr, Kind::kIdentity},
                       Row{"before a mode-and-state request", &prog, &modeAndState, Kind::kIdentity}}) {
    SCOPED_TRACE(r.name);
    SXFence fence = RaisedBy(*r.raisedBy);
    EXPECT_EQ(fence.MarkerGoes(0, kFenceCh, r.running ? &r.running->expect : nullptr).kind, r.marker);
    for (const eSXKind dump : {eSXKind::kProgDump, eSXKind::kCombiDump, eSXKind::kGlobalDump,
                               eSXKind::kCurProgDump})
      for (int number : {-1, 0, 5, 127}) {
        EXPECT_FALSE(fence.MarkerOwed(Of(dump, 1, number)));
        EXPECT_EQ(fence.MarkerReplyCame(Of(dump, 1, number), false, nullptr), SXFence::Reply::kNone);
      }
    EXPECT_TRUE(fence.Up());
  }
  // A mode-and-state request while a mode-and-state marker is owed: its
  // answer could be taken for the marker's.
  SXFence fence = RaisedBy(prog);
  fence.MarkerGoes(0, kFenceCh);
  EXPECT_TRUE(fence.MayBeTakenForAMarker(modeAndState.expect, kFenceCh));
  EXPECT_FALSE(fence.MayBeTakenForAMarker(prog.expect, kFenceCh));
}

// A busy synthesizer answers markers late: the reply of the first lowers
// the fence, and the one sent after it is still owed when the connection
// ends. On the next connection to the same ports its reply is still the
// markers', never a mode-and-state reply for the person.
TEST(SXFence, MarkersStillOwedAreCarriedToTheNextConnection) {
  using Oskend::eSXKind;
  SXFence fence = RaisedBy(Oskend::SXRequest::ProgDumpReq(kFenceCh, 0, 0));
  ASSERT_TRUE(fence.Up());
  fence.MarkerGoes(0, kFenceCh);
  fence.MarkerGoes(250'000, kFenceCh);
  ASSERT_EQ(fence.MarkerReplyCame(Of(eSXKind::kModeAndState), false, nullptr), SXFence::Reply::kLowered);
  for (SXFence next : {fence, fence.Carried()}) {
    EXPECT_TRUE(next.MarkerOwed(Of(eSXKind::kModeAndState)));
    EXPECT_EQ(next.MarkerReplyCame(Of(eSXKind::kModeAndState), false, nullptr), SXFence::Reply::kMarkers);
    EXPECT_FALSE(next.MarkerOwed(Of(eSXKind::kModeAndState)));
  }
}

// A marker chosen whose run could not begin (a window's Cancel still held)
// never went: the fence then waits for no reply of it, so the next marker
// goes in its place and lowers it. One chosen after it keeps it owed.
TEST(SXFence, AMarkerThatDidNotGoIsOwedNothingAndTheNextGoesInItsPlace) {
  using Oskend::eSXKind;
  SXFence fence = RaisedBy(Oskend::SXRequest::ProgDumpReq(kFenceCh, 0, 0));
  const SXMarkers::Tag unsent = fence.MarkerGoes(1000, kFenceCh);
  ASSERT_TRUE(fence.MarkerSent());
  fence.MarkerNotSent(unsent, 1000);
  EXPECT_FALSE(fence.MarkerSent()) << "no marker would go again, and nothing be asked behind the fence";
  EXPECT_FALSE(fence.MarkerOwed(Of(eSXKind::kModeAndState)));
  fence.MarkerGoes(2000, kFenceCh);
  EXPECT_EQ(fence.MarkerReplyCame(Of(eSXKind::kModeAndState), false, nullptr), SXFence::Reply::kLowered);

  SXFence later = RaisedBy(Oskend::SXRequest::ProgDumpReq(kFenceCh, 0, 0));
  const SXMarkers::Tag a = later.MarkerGoes(1000, kFenceCh);
  later.MarkerGoes(2000, kFenceCh);
  later.MarkerNotSent(a, 1000);
  EXPECT_EQ(later.MarkersOwed(), 2u) << "a marker with one chosen after it went";
}

// Into a silence the markers go ever more rarely: the first few at the
// quick pace, then at most one a second, fewer the longer nothing answers.
TEST(SXFence, MarkersIntoASilenceGoEverMoreRarely) {
  SXFence fence = RaisedBy(Oskend::SXRequest::ProgDumpReq(kFenceCh, 0, 0));
  struct Span {
    uint64_t silentS;
    unsigned atMost;
  };
  unsigned sent = 0;
  uint64_t now = 0;
  for (const Span& s : {Span{2, 5}, Span{60, 12}, Span{600, 21}, Span{1800, 42}}) {
    for (; now <= s.silentS * 1'000'000; now += 50'000)
      if (fence.MarkerDue(now)) {
        fence.MarkerGoes(now, kFenceCh);
        ++sent;
      }
    EXPECT_LE(sent, s.atMost) << s.silentS << " s";
  }
  EXPECT_GE(sent, 10u) << "markers stopped going into the silence";
}

}  // namespace
