#pragma once
// When a JACK client's bytes may have been spoiled by a late cycle: the
// backend's rules in one place. On an asynchronous server a client that
// runs late has its missed cycles run back to back, and whoever it feeds
// reads one cycle's port buffer twice, misses it, or reads it in another
// cycle's place. Three signs tell of it:
//   - a cycle of this client's that does not start where its last one
//     ended on the frame clock: the server ran cycles without it (it was
//     late itself, or waited for a late client it reads from). What it
//     missed of a client it reads shows as a gap before what that cycle
//     reads: a message read across the gap is spoiled, one read whole
//     before it is not. What it wrote in the cycle before may have been
//     read twice or not at all. Either way bytes in the two cycles after
//     may be spoiled too. Bytes read are judged by the cycle that read
//     them, bytes written by the one after.
//   - a cycle of this client's that ends after the server began the next
//     one (the machine held it up in the middle, however late in its
//     period it began): a writer's next cycle may have rewritten what it
//     was reading meanwhile, and a reader's read what it was writing. The
//     cycle itself sees it, in order, as it ends, by the cycle the server
//     says it is in (not by when the server expected the next to begin).
//     A server that had not begun the next cycle by its end (a synchronous
//     one waits for every client, and any may wake late) spoiled nothing.
//   - the server's notice of a client not done in time. It comes a cycle
//     later, on a thread that may wait its turn without bound (seen: a
//     second on a busy machine), and counts only while a port of this
//     client's is exposed: connected to a client that runs after it (it
//     then never waits for that one, and only the notice tells). The late
//     client's missed cycles run after it catches up, so bytes may be
//     spoiled for a while after the notice. The dummy driver tells its own
//     late wake-ups the same way, which spoil nothing; it alone sets a new
//     delay with its notice.
// The first two are ordered signs: a cycle that began after the bytes
// crossed (read: the cycle that read them ended) has judged them. The
// notice is not: however long it has not come, it may still. So the
// verdict on bytes that crossed while a port was exposed is never due:
// whoever waits for it counts them as spoiled when its wait ends (the
// backend makes its own connections so that no port of its is exposed,
// see JackSystem).
// Each sign becomes a span of JACK time (microseconds) in which crossing
// bytes may be spoiled; a caller asks about the times its own bytes
// crossed, so that other traffic never counts. Times are the JACK clock's
// (jack_get_time), the times input events are stamped with.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace os::midi {

class JackLateCycles {
 public:
  // Beyond the cycle the server takes to notice, how long before its
  // notice a late cycle may have begun: the notice reaches the
  // notification thread late on a busy machine (seen: 22-27 ms after the
  // bytes at 5-ms cycles; with every core busy, a second), and the span it
  // marks reaches back this far.
  static constexpr uint64_t kNoticeSlackUs = 30'000;
  // How long after its notice a late client may still be catching up
  // (seen: 85 ms after the notice of a client 100 ms late at 21-ms cycles;
  // a client later than that is rare even on a loaded machine).
  static constexpr uint64_t kCatchUpUs = 100'000;

  // Process callback, first thing in each cycle: the cycle's first frame
  // and length on the frame clock, when the callback began, the length of
  // a cycle in microseconds and when the next cycle is due to begin (the
  // frame clock's estimate). Never blocks.
  void CycleBegan(uint32_t frameStart, uint32_t frames, uint64_t runUs, uint64_t periodUs, uint64_t nextUs);
  // Process callback, last thing in each cycle: when it ended, and the
  // first frame of the cycle the server is in then (none: not known).
  void CycleEnded(uint64_t endUs, std::optional<uint32_t> serverFrameStart);
  // Notification thread: the server told of a late client at `nowUs`, with
  // the driver's delay then (jack_get_xrun_delayed_usecs); `exposed`:
  // whether a port of this client's is exposed now.
  void ServerNotice(uint64_t nowUs, float driverDelay, bool exposed);
  // Before the client runs: the driver's delay at its start (late wake-ups
  // before it tell nothing).
  void StartWithDriverDelay(float driverDelay) { driverDelay_.store(driverDelay); }

  // Any thread; never waits. Whether a late cycle noticed so far may have
  // spoiled bytes that were read (`in`) or written between fromUs and toUs.
  bool Met(bool in, uint64_t fromUs, uint64_t toUs) const;
  // Any thread; never waits. Microseconds from nowUs until a late cycle
  // that spoiled bytes read (`in`) or written at lastUs is sure to be known
  // to Met, by the cycles that ran since. While a port is exposed
  // (`exposed`) that is never: only the server's notice would tell, which
  // has no bound; the answer is then a poll's time, asked again.
  uint64_t DueUs(bool in, uint64_t lastUs, uint64_t nowUs, bool exposed) const;
  // The backend's output thread: bytes crossing between fromUs and toUs,
  // and in the two cycles after, may be spoiled for a reason of the
  // backend's own (its connections were made anew).
  void Interrupted(uint64_t fromUs, uint64_t toUs);
  // Any thread: every late cycle noticed so far, also those in a pause.
  uint64_t Any() const { return any_.load(); }
  // Any thread: when the latest span Met counts ends (0: none yet).
  uint64_t SpansEndUs() const { return spansEnd_.load(); }

 private:
  // The spans of one sign, written by one thread: the last kSize, enough
  // for any exchange still waiting for its verdict.
  class Spans {
   public:
    // Bytes written from fromUs, and read from inFromUs, to toUs.
    void Add(uint64_t fromUs, uint64_t inFromUs, uint64_t toUs);
    bool Meet(bool in, uint64_t fromUs, uint64_t toUs) const;

   private:
    static constexpr size_t kSize = 64;
    struct Slot {
      std::atomic<uint64_t> from{0}, inFrom{0}, to{0};  // to == 0: empty, or being written
    };
    std::array<Slot, kSize> slots_;
    std::atomic<uint64_t> added_{0};
  };

  uint64_t Period() const { return period_.load(std::memory_order_relaxed); }
  // Adds a span Met counts (either sign's writer).
  void Count(Spans& spans, uint64_t fromUs, uint64_t inFromUs, uint64_t toUs);
  void RaiseSpansEnd(uint64_t toUs);

  Spans skipped_, noticed_;
  // The backend's own (Interrupted: the output thread's).
  Spans interrupted_;
  std::atomic<uint64_t> any_{0};
  std::atomic<uint64_t> spansEnd_{0};
  std::atomic<uint64_t> period_{0};
  std::atomic<uint64_t> lastRunUs_{0};  // when the latest cycle's callback began
  std::atomic<uint64_t> runningSince_{0};  // the same while it runs, else 0
  std::atomic<float> driverDelay_{0};
  // The process callback's own.
  uint32_t frameStart_ = 0;  // the running cycle's first frame
  uint32_t nextFrame_ = 0;
  bool cycleSeen_ = false;
  uint64_t longDueUs_ = 0;  // when the running cycle has lasted a cycle
  uint64_t nextDueUs_ = 0;  // when the next cycle is due to begin
};

}  // namespace os::midi
