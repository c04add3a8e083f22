#pragma once
// The system MIDI output to one of the synthesizer's destinations.
#include <deque>
#include <memory>

#include "os/Monitor.h"
#include "os/midi/Client.h"
#include "remote/IMIDIOut.h"

class CoreMIDIOut : public IMIDIOut {
 public:
  CoreMIDIOut();
  ~CoreMIDIOut() override;

  void AppendEnumDevices(std::vector<MIDIDevKey>* list) override;
  bool Open(const MIDIDevKey* key, int a, int b) override;
  void Close() override;
  bool IsOpen() override;
  bool SendShort(const void* data, unsigned len) override;
  bool SendLong(const void* data, unsigned len, unsigned timeoutMs) override;
  bool SendBlock(const void* data, unsigned len) override;
  bool EndBlocks() override;
  void DropBlocks() override;

  // The wait of a SysEx send: a finite time-out as given; kInfinite becomes
  // twice the time the message takes on a 31,250-baud cable plus 2 s.
  static unsigned SendLongWaitMs(unsigned timeoutMs, unsigned len);

 private:
  std::unique_ptr<os::midi::Client> client_;
  std::unique_ptr<os::midi::OutputPort> port_;
  // Until at most `ahead` blocks are on their way, or one failed or the
  // wire's time for what is on its way ran out: true when none failed.
  bool AwaitBlocks(unsigned ahead, unsigned timeoutMs);

  os::midi::EndpointId destination_ = 0;
  // The blocks on their way (sent, not yet done), what they hold, and
  // whether one failed since the first of them.
  os::Monitor flight_;
  std::deque<os::midi::SysexId> sends_;  // under flight_, withdrawn on a failure
  unsigned inFlight_ = 0;                // under flight_
  unsigned bytesInFlight_ = 0;           // under flight_
  bool failed_ = false;                  // under flight_
};
