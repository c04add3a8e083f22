/*
 * Keeps timed events sorted inside a ring, where Slot turns a position counted from the oldest
 * event into an array index. The sorting is done on insertion, so reading looks only at the front
 * and dropAfter just cuts the tail. Until commit gives it a capacity, the queue counts as both
 * full and empty: push refuses and pop finds nothing.
 */
#include "remote/EventQueue.h"

#include <climits>

bool EventQueue::commit(int capacity) {
  CHfcCriticalSectionLock lock(cs_);
  // A refused capacity leaves the present ring and its events as they were; an accepted one
  // discards them.
  if (capacity < 1) return false;
  events_ = std::make_unique<Event[]>(capacity);
  capacity_ = capacity;
  count_ = write_ = read_ = 0;
  return true;
}

void EventQueue::decommit() {
  CHfcCriticalSectionLock lock(cs_);
  events_.reset();
  capacity_ = count_ = write_ = read_ = 0;
}

bool EventQueue::push(const Event& e) {
  CHfcCriticalSectionLock lock(cs_);
  if (count_ >= capacity_) return false;
  Insert(e);
  return true;
}

void EventQueue::Insert(const Event& e) {
  // Walk back from the newest event past those due strictly later.
  int pos = count_;
  while (pos > 0 && events_[Slot(pos - 1)].time > e.time) --pos;
  // Shifts from the end so that no event is overwritten before it has moved. With times 10, 20,
  // 20, 30, a new 20 gets position 3 and only the 30 moves.
  for (int i = count_; i > pos; --i) events_[Slot(i)] = events_[Slot(i - 1)];
  events_[Slot(pos)] = e;
  write_ = (write_ + 1) % capacity_;
  ++count_;
}

EventQueue::Pushed EventQueue::pushAll(const Event* events, int n, int keepFree, uint32_t requiredTag) {
  CHfcCriticalSectionLock lock(cs_);
  // Looked up under the same lock as the insertion, so the tagged event cannot be popped in
  // between.
  if (requiredTag != 0) {
    bool queued = false;
    for (int i = 0; i < count_ && !queued; ++i) queued = events_[Slot(i)].tag == requiredTag;
    if (!queued) return Pushed::kGone;
  }
  // With capacity 8 and 5 queued, n = 2 fits with keepFree = 1 but gives kFull with keepFree = 2.
  if (n < 0 || keepFree < 0 || count_ + n + keepFree > capacity_) return Pushed::kFull;
  for (int i = 0; i < n; ++i) Insert(events[i]);
  return Pushed::kDone;
}

int EventQueue::withdraw(uint32_t selection, Event* out, int maxOut) {
  CHfcCriticalSectionLock lock(cs_);
  int kept = 0, taken = 0;
  for (int i = 0; i < count_; ++i) {
    const Event& e = events_[Slot(i)];
    // Untagged events are passed over first, as tag 0 would otherwise match selection 0.
    if (e.tag != 0 && SelectionOf(e.tag) == selection) {
      if (out && taken < maxOut) out[taken] = e;
      // Counts events beyond maxOut too: they leave the queue uncopied, so the result can exceed
      // maxOut.
      ++taken;
      continue;
    }
    if (kept != i) events_[Slot(kept)] = e;
    ++kept;
  }
  count_ = kept;
  write_ = capacity_ ? Slot(count_) : 0;
  return taken;
}

bool EventQueue::peeknext(long long* time) {
  CHfcCriticalSectionLock lock(cs_);
  if (count_ == 0) return false;
  if (time) *time = events_[read_].time;
  return true;
}

bool EventQueue::pop(Event* e) { return pop(e, LLONG_MAX); }

bool EventQueue::pop(Event* e, long long notAfter) {
  CHfcCriticalSectionLock lock(cs_);
  if (count_ == 0 || events_[read_].time > notAfter) return false;
  if (e) *e = events_[read_];
  read_ = (read_ + 1) % capacity_;
  --count_;
  return true;
}

void EventQueue::clear() {
  CHfcCriticalSectionLock lock(cs_);
  count_ = write_ = read_ = 0;
}

int EventQueue::dropAfter(long long notAfter) {
  CHfcCriticalSectionLock lock(cs_);
  // Due in order: the events to keep come first.
  int kept = 0;
  while (kept < count_ && events_[Slot(kept)].time <= notAfter) ++kept;
  const int dropped = count_ - kept;
  count_ = kept;
  // The test for 0 keeps Slot from dividing by a zero capacity before commit or after decommit.
  write_ = capacity_ ? Slot(count_) : 0;
  return dropped;
}

int EventQueue::count() {
  CHfcCriticalSectionLock lock(cs_);
  return count_;
}
