#include "remote/CMIDIOut.h"

#include <cstring>
#include <mutex>

#include "os/Clock.h"

CMIDIOut::CMIDIOut() : platform_(MIDIOutCreate()) {}

CMIDIOut::~CMIDIOut() { Close(); }

bool CMIDIOut::Open(const MIDIDevKey* key, int a, int b, int capacity) {
  Close();
  if (!key || key->type != kDevTypeTarget || capacity < 1) return false;
  if (!platform_->Open(key, a, b)) return false;
  {
    std::lock_guard<os::Lock> lock(gate_);
    type_ = key->type;
    out_ = platform_.get();
  }
  queue_.commit(capacity);
  wake_.Create();
  open_ = true;
  wake_.Reset();
  if (!thread_.Run(this)) {
    Close();
    return false;
  }
  return true;
}

void CMIDIOut::Close() {
  {
    std::lock_guard<os::Lock> lock(gate_);
    if (!open_ && !out_) return;
    open_ = false;
    wake_.Set();
  }
  thread_.Join();
  wake_.Destroy();
  IMIDIOut* out = nullptr;
  {
    std::lock_guard<os::Lock> lock(gate_);
    out = out_;
    out_ = nullptr;
    type_ = kDevTypeUnknown;
  }
  if (out) {
    // Messages already due still go out, in order: a disconnect sends its
    // last settings (Local Control) just before it closes the output. The
    // output thread has ended; a SysEx sender would have to be done too.
    SendDue(out);
    out->Close();
  }
  // What is not due yet goes nowhere now (a plug-in host's notes a block
  // ahead of a close): counted and told at once, the output's last word.
  closedBefore_.Count(static_cast<uint64_t>(queue_.count()));
  closedBefore_.Tell(true);
  queue_.decommit();
}

int CMIDIOut::SendShort(long long timeUs, const void* data, unsigned len, int keepFree) {
  if (!data || len == 0 || len > sizeof(EventQueue::Event::data)) return Oskend::kRemoteFailed;
  EventQueue::Event e;
  e.time = timeUs;
  std::memcpy(e.data, data, len);
  e.length = len;
  return SendShorts(&e, 1, keepFree, 0);
}

int CMIDIOut::SendShorts(const EventQueue::Event* events, int n, int keepFree, uint32_t requiredTag) {
  for (int i = 0; i < n; ++i)
    if (events[i].length == 0 || events[i].length > sizeof(EventQueue::Event::data)) return Oskend::kRemoteFailed;
  std::lock_guard<os::Lock> lock(gate_);
  if (!open_) return Oskend::kRemoteFailed;
  switch (queue_.pushAll(events, n, keepFree, requiredTag)) {
    case EventQueue::Pushed::kFull: return Oskend::kRemoteQueueFull;
    case EventQueue::Pushed::kGone: return kGone;
    case EventQueue::Pushed::kDone: break;
  }
  wake_.Set();
  return 0;
}

int CMIDIOut::Withdraw(uint32_t selection, EventQueue::Event* out, int maxOut) {
  std::lock_guard<os::Lock> lock(gate_);
  return open_ ? queue_.withdraw(selection, out, maxOut) : 0;
}

IMIDIOut* CMIDIOut::Output() {
  // Close clears the output under this lock. The output object lives as
  // long as this one; a Close meanwhile makes a send fail.
  std::lock_guard<os::Lock> lock(gate_);
  return open_ ? out_ : nullptr;
}

int CMIDIOut::SendLong(const void* data, unsigned len) {
  IMIDIOut* out = Output();
  return out && out->SendLong(data, len, IMIDIOut::kInfinite) ? 0 : Oskend::kRemoteFailed;
}

int CMIDIOut::SendBlock(const void* data, unsigned len) {
  IMIDIOut* out = Output();
  return out && out->SendBlock(data, len) ? 0 : Oskend::kRemoteFailed;
}

int CMIDIOut::EndBlocks() {
  IMIDIOut* out = Output();
  return out && out->EndBlocks() ? 0 : Oskend::kRemoteFailed;
}

void CMIDIOut::DropBlocks() {
  if (IMIDIOut* out = Output()) out->DropBlocks();
}

bool CMIDIOut::ClearPendings() {
  {
    std::lock_guard<os::Lock> lock(gate_);
    if (!open_) return false;
    // What is due has its place before whatever the clearing makes way for
    // (a SysEx sends it before itself): a selection's way back, waited for
    // by the one that clears, still goes.
    cleared_.Count(static_cast<uint64_t>(queue_.dropAfter(static_cast<long long>(os::NowUs() / 1000 * 1000) + 999)));
    wake_.Set();
  }
  cleared_.Tell();
  return true;
}

CMIDIOut::WireHold::WireHold(CMIDIOut& out) : out_(out) {
  {
    os::Monitor::Hold lock(out_.wire_.mutex());
    out_.longOnWire_ = true;
    out_.wire_.Wait(lock, [this] { return !out_.shortOnWire_; });
  }
  // The output thread may not have come to what is due yet: a program
  // change queued just before a mode change would reach the synthesizer
  // after it, in the mode it was not meant for.
  if (IMIDIOut* o = out_.Output()) out_.SendDue(o);
}

void CMIDIOut::SendDue(IMIDIOut* out) {
  const long long now = static_cast<long long>(os::NowUs() / 1000 * 1000);
  EventQueue::Event e;
  uint64_t refused = 0;
  while (queue_.pop(&e, now + 999))
    if (!out->SendShort(e.data, e.length)) ++refused;
  if (refused) refused_.Count(refused);
  refused_.Tell();
}

CMIDIOut::WireHold::~WireHold() {
  {
    os::Monitor::Hold lock(out_.wire_.mutex());
    out_.longOnWire_ = false;
  }
  // The output thread looks again at what fell due meanwhile.
  std::lock_guard<os::Lock> lock(out_.gate_);
  if (out_.open_) out_.wake_.Set();
}

bool CMIDIOut::TakeWireForShort() {
  os::Monitor::Hold lock(wire_.mutex());
  if (longOnWire_) return false;
  shortOnWire_ = true;
  return true;
}

void CMIDIOut::GiveWireBack() {
  os::Monitor::Hold lock(wire_.mutex());
  shortOnWire_ = false;
  wire_.NotifyAll();
}

uint32_t CMIDIOut::ThreadProc() {
  // The wait ends at a time read with the clock that decided it: a thread
  // held up before it waits does not wait as long again.
  uint64_t wakeAt = 0;  // 0: look again at once
  while (open_) {
    if (wakeAt != 0) {
      if (waitHook_) waitHook_();
      wake_.WaitUntil(wakeAt);
      if (!open_) break;
    }
    long long due = 0;
    if (!queue_.peeknext(&due)) {
      wakeAt = os::kNoDeadline;
      continue;
    }
    const uint64_t nowUs = os::NowUs();
    const long long now = static_cast<long long>(nowUs / 1000 * 1000);
    const long long delayMs = (due - now) / 1000;
    if (delayMs >= 1) {
      const auto ms = static_cast<uint64_t>(delayMs);
      wakeAt = ms >= (os::kNoDeadline - nowUs) / 1000 ? os::kNoDeadline : nowUs + ms * 1000;
      continue;
    }
    // A SysEx on the wire keeps what is due queued; its end wakes us.
    if (!TakeWireForShort()) {
      wakeAt = os::kNoDeadline;
      continue;
    }
    EventQueue::Event e;
    // Checked again: the queue may have been cleared and refilled since.
    if (queue_.pop(&e, now + 999) && !out_->SendShort(e.data, e.length)) refused_.Count();
    GiveWireBack();
    refused_.Tell();
    wakeAt = 0;
  }
  return 0;
}
