/*
 * Sends short messages and SysEx blocks to one system MIDI destination. SendShort hands its packet
 * straight to the port, while SysEx goes through SendBlock, which counts each block in and leaves
 * the client's completion callback to count it out. AwaitBlocks holds the sender back until few
 * enough blocks are left, and on a failure or time-out withdraws the rest. The counts, the ids and
 * the failure flag are shared with that callback, so they are touched under the flight_ lock. Open
 * has to succeed before a send is accepted.
 */
#include "remote/CoreMIDIOut.h"

#include <algorithm>

#include "platform/NRXException.h"
#include "remote/CoreMIDIEndpoint.h"

namespace {
constexpr unsigned kMaxShortBytes = 256;
constexpr uint64_t kCableBytesPerSecond = 3125;
}  // namespace

std::unique_ptr<IMIDIOut> MIDIOutCreate() { return std::make_unique<CoreMIDIOut>(); }

CoreMIDIOut::CoreMIDIOut() = default;

CoreMIDIOut::~CoreMIDIOut() { Close(); }

void CoreMIDIOut::AppendEnumDevices(std::vector<MIDIDevKey>* list) {
  CoreMIDIEndpoint::AppendEnumDevices(list, false);
}

bool CoreMIDIOut::Open(const MIDIDevKey* key, int, int) {
  // Reopening starts from a closed port, and each failure below closes again, so a false return
  // leaves IsOpen false.
  Close();
  try {
    client_ = CoreMIDIEndpoint::NewClient();
    CoreMIDIEndpoint::Check(client_->CreateOutputPort("Output Port", &port_), "CreateOutputPort");
    const os::midi::EndpointId destination = CoreMIDIEndpoint::EndpointFromKey(key);
    if (destination == 0) {
      Close();
      return false;
    }
    destination_ = destination;
    return true;
  } catch (const NRXException&) {
    Close();
    return false;
  }
}

void CoreMIDIOut::Close() {
  // The client goes first: after it no completion can still be running.
  port_.reset();
  client_.reset();
  destination_ = 0;
  os::Monitor::Hold hold(flight_.mutex());
  inFlight_ = 0;
  bytesInFlight_ = 0;
  sends_.clear();
}

bool CoreMIDIOut::IsOpen() { return port_ && destination_ != 0; }

bool CoreMIDIOut::SendShort(const void* data, unsigned len) {
  if (!IsOpen() || !data || len == 0 || len > kMaxShortBytes) return false;
  os::midi::PacketList list;
  list.Add(0, data, len);
  return port_->Send(destination_, list) == os::midi::kOk;
}

unsigned CoreMIDIOut::SendLongWaitMs(unsigned timeoutMs, unsigned len) {
  if (timeoutMs != kInfinite) return timeoutMs;
  // Rounded up to whole milliseconds, in 64 bits because len * 1000 passes 32 bits from 4,294,968
  // bytes on. 3125 bytes give 1000 ms on the cable and a wait of 4000 ms.
  const uint64_t cableMs = (static_cast<uint64_t>(len) * 1000 + kCableBytesPerSecond - 1) /
                           kCableBytesPerSecond;
  return static_cast<unsigned>(std::min<uint64_t>(2 * cableMs + 2000, kInfinite - 1));
}

bool CoreMIDIOut::SendLong(const void* data, unsigned len, unsigned timeoutMs) {
  // With nothing else on its way, SendBlock's own wait ends at once (1 <= kBlocksAhead), so
  // timeoutMs governs the wait here.
  return SendBlock(data, len) && AwaitBlocks(0, SendLongWaitMs(timeoutMs, len));
}

bool CoreMIDIOut::SendBlock(const void* data, unsigned len) {
  if (!IsOpen() || !data || len == 0) return false;
  try {
    os::midi::SysexId id = 0;
    {
      os::Monitor::Hold hold(flight_.mutex());
      if (inFlight_ == 0) failed_ = false;
      // Counted before the send, as the completion may run before SendSysex returns and would
      // otherwise take the unsigned counts below zero.
      ++inFlight_;
      bytesInFlight_ += len;
    }
    const os::midi::Status s = client_->SendSysex(
        destination_, data, len,
        [this, len](os::midi::Status status) {
          os::Monitor::Hold hold(flight_.mutex());
          --inFlight_;
          bytesInFlight_ -= len;
          if (status != os::midi::kOk) failed_ = true;
          // Ids are not removed one by one: the list empties when the last block is done, and
          // until then may name finished ones.
          if (inFlight_ == 0) sends_.clear();
          flight_.NotifyAll();
        },
        &id);
    if (s != os::midi::kOk) {
      os::Monitor::Hold hold(flight_.mutex());
      --inFlight_;
      bytesInFlight_ -= len;
      failed_ = true;
    } else {
      os::Monitor::Hold hold(flight_.mutex());
      // If the completion has already brought the count to 0, there is nothing left to withdraw
      // and the id is not kept.
      if (inFlight_ > 0) sends_.push_back(id);
    }
    CoreMIDIEndpoint::Check(s, "SendSysex");
  } catch (const NRXException&) {
    // failed_ is set by now, so this does not wait: it withdraws the earlier blocks of the
    // message.
    AwaitBlocks(0, 0);
    return false;
  }
  return AwaitBlocks(kBlocksAhead, kInfinite);
}

bool CoreMIDIOut::EndBlocks() { return AwaitBlocks(0, kInfinite); }

// A time-out of 0 is finite and passes through SendLongWaitMs unchanged, so blocks still on their
// way are withdrawn at once.
void CoreMIDIOut::DropBlocks() { AwaitBlocks(0, 0); }

bool CoreMIDIOut::AwaitBlocks(unsigned ahead, unsigned timeoutMs) {
  std::deque<os::midi::SysexId> withdraw;
  {
    os::Monitor::Hold hold(flight_.mutex());
    // The time covers all bytes on their way, not just the newest block: 1000 bytes under
    // kInfinite give 2 * 320 + 2000 = 2640 ms.
    const unsigned ms = SendLongWaitMs(timeoutMs, bytesInFlight_);
    const bool ended = flight_.WaitFor(hold, ms, [&] { return inFlight_ <= ahead || failed_; });
    if (ended && !failed_) return true;
    // Not sent in time, or a block failed: what is left stays unsent, so
    // the caller can close the message on the wire.
    withdraw.swap(sends_);
    failed_ = true;
  }
  // Cancelled with the lock released, since the completion callback takes the same lock.
  for (const os::midi::SysexId id : withdraw) client_->CancelSysex(id);
  os::Monitor::Hold hold(flight_.mutex());
  inFlight_ = 0;
  bytesInFlight_ = 0;
  return false;
}
