#pragma once
// Fixed ring of timed short messages ordered by due time; events due
// together keep the order in which they were pushed. Never allocates after
// commit. Every operation takes the queue's own lock.
#include <cstdint>
#include <memory>

#include "platform/CHfcCriticalSection.h"

class EventQueue {
 public:
  struct Event {
    long long time = 0;  // due, in microseconds
    // A short message, or a system-exclusive message as short as a mode
    // change, which a sound's selection queues among the short messages.
    uint8_t data[12] = {};
    uint32_t length = 0;  // 1-12
    // The selection the message belongs to and its part in it (Tag), or 0.
    uint32_t tag = 0;
  };
  // The parts of a selection, in the low bits of its messages' tags.
  enum Part : uint32_t { kThere = 1, kChange = 2, kBack = 3 };
  static constexpr uint32_t Tag(uint32_t selection, Part part) { return selection << 2 | part; }
  static constexpr uint32_t SelectionOf(uint32_t tag) { return tag >> 2; }

  enum class Pushed { kDone, kFull, kGone };

  bool commit(int capacity);  // false for a capacity below 1
  void decommit();
  bool push(const Event& e);  // false when full
  // Pushes all n events or none: kFull when fewer than n + keepFree slots
  // are free; with `requiredTag` (not 0), kGone when no event with that tag
  // is queued any more.
  Pushed pushAll(const Event* events, int n, int keepFree = 0, uint32_t requiredTag = 0);
  // Takes every event of `selection` out, keeping the others' order; copies
  // up to maxOut of them, in order, to out. The number taken.
  int withdraw(uint32_t selection, Event* out, int maxOut);
  bool peeknext(long long* time);
  bool pop(Event* e);
  // Pops the next event only when it is due at or before notAfter.
  bool pop(Event* e, long long notAfter);
  void clear();
  // Drops the events due after notAfter; the number dropped.
  int dropAfter(long long notAfter);
  int count();

 private:
  int Slot(int i) const { return (read_ + i) % capacity_; }
  void Insert(const Event& e);  // under the lock, with room

  CHfcCriticalSection cs_;
  std::unique_ptr<Event[]> events_;
  int capacity_ = 0;
  int count_ = 0;
  int write_ = 0;
  int read_ = 0;
};
