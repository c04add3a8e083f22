#pragma once
// The link's output to the synthesizer: short messages wait in a time-
// ordered queue and a thread of their own sends each when it is due; whole
// SysEx messages go out at once from the session thread, which claims the
// wire for the whole message (WireHold) so that no short message lands
// inside it. Nobody waits for room in the queue and no lock is held across
// a wait (os/Sync.h): a message that finds the queue full is refused at
// once.
#include <atomic>
#include <functional>
#include <memory>

#include "os/DropReport.h"
#include "os/Lock.h"
#include "os/Monitor.h"
#include "platform/XEvent.h"
#include "platform/XThread.h"
#include "remote/EventQueue.h"
#include "remote/IMIDIOut.h"
#include "remote/RemoteStatus.h"

class CMIDIOut : public IXThreadProc {
 public:
  CMIDIOut();  // main thread
  ~CMIDIOut() override;
  CMIDIOut(const CMIDIOut&) = delete;
  CMIDIOut& operator=(const CMIDIOut&) = delete;

  // Main thread. Opens the synthesizer's output named by a key of device
  // type 1 with a queue of `capacity` events; any other key is refused.
  bool Open(const MIDIDevKey* key, int a, int b, int capacity);
  // Main thread, once no SysEx is being sent. Messages already due go out;
  // the rest are dropped.
  void Close();
  bool IsOpen() const { return open_; }  // any thread
  eDevType GetDevType() const { return type_; }

  // Any thread but the host's audio thread; never waits. Queues a message
  // of 1-12 bytes (EventQueue::Event) due at timeUs (os::NowUs time): 0, or
  // Oskend::kRemoteFailed when closed or malformed, Oskend::kRemoteQueueFull
  // when the queue is full or would keep fewer than keepFree places free.
  int SendShort(long long timeUs, const void* data, unsigned len, int keepFree = 0);
  // Any thread but the host's audio thread; never waits. Queues all n
  // events or none (EventQueue::pushAll): 0, Oskend::kRemoteFailed when
  // closed or one is malformed, Oskend::kRemoteQueueFull, or kGone when
  // requiredTag is not 0 and no event with it is queued any more.
  static constexpr int kGone = 1;
  int SendShorts(const EventQueue::Event* events, int n, int keepFree, uint32_t requiredTag);
  // Any thread: takes what of a selection's events has not gone out yet
  // out of the queue (EventQueue::withdraw); the number taken, 0 when
  // closed.
  int Withdraw(uint32_t selection, EventQueue::Event* out, int maxOut);
  // The session thread, inside a WireHold: sends a whole SysEx message (or
  // a block of one) now and waits until it has gone out: 0, or
  // Oskend::kRemoteFailed.
  int SendLong(const void* data, unsigned len);
  // The session thread, inside a WireHold: a block of a long SysEx message,
  // without waiting for the blocks before it to go out (IMIDIOut::SendBlock),
  // and the wait for every block sent so: 0, or Oskend::kRemoteFailed.
  int SendBlock(const void* data, unsigned len);
  int EndBlocks();
  // The session thread, inside a WireHold: withdraws the blocks not gone
  // out yet.
  void DropBlocks();
  // Any thread but the host's audio thread: drops every queued message not
  // due yet (what is due still goes, before any SysEx that follows), and
  // counts and tells them; false when closed.
  bool ClearPendings();

  // The session thread claims the wire for one whole SysEx message: it
  // waits only for a short message that is leaving at that moment, sends
  // those already due (as down a cable, what was due before the message
  // goes before it), and the output thread keeps those falling due later
  // queued until the claim ends.
  class WireHold {
   public:
    explicit WireHold(CMIDIOut& out);
    ~WireHold();
    WireHold(const WireHold&) = delete;
    WireHold& operator=(const WireHold&) = delete;

   private:
    CMIDIOut& out_;
  };

  uint32_t ThreadProc() override;  // the output thread

  // Tests, before Open: runs on the output thread after it has read the
  // clock for a wait and before it waits (a thread held up there).
  void SetWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }

 private:
  // Output thread: true with the wire taken for one short message; false
  // while a SysEx holds it.
  bool TakeWireForShort();
  // Whoever has the wire: sends the queued messages due now, in order.
  void SendDue(IMIDIOut* out);
  void GiveWireBack();
  // The output while open, else null.
  IMIDIOut* Output();

  eDevType type_ = kDevTypeUnknown;
  std::unique_ptr<IMIDIOut> platform_;
  IMIDIOut* out_ = nullptr;
  EventQueue queue_;
  XEvent wake_;
  XThread thread_;
  std::atomic<bool> open_{false};
  // Orders producers among themselves and against Close, so nobody sets
  // the wake event while it is being destroyed.
  os::Lock gate_;
  // Who has the wire: a SysEx message, or a short message leaving.
  os::Monitor wire_;
  bool longOnWire_ = false;
  bool shortOnWire_ = false;
  std::function<void()> waitHook_;
  // What a clearing dropped: messages given before a transfer began (a
  // plug-in host's notes a block ahead) and due during it.
  os::DropReport cleared_{"a transfer with the synthesizer began before they were due"};
  // What a close dropped.
  os::DropReport closedBefore_{"the link to the synthesizer closed before they were due"};
  // What the MIDI system refused as it went: the synthesizer's port went
  // (unplugged, switched off) before the link noticed.
  os::DropReport refused_{"the MIDI system refused them, as when the synthesizer's port has gone"};
};
