#pragma once
// An output to the synthesizer, named by a device key. Used by one thread
// at a time. The two int arguments of Open are not used by the system
// ports.
#include <memory>
#include <vector>

#include "model/MIDIDevKey.h"

class IMIDIOut {
 public:
  static constexpr unsigned kInfinite = 0xFFFFFFFFu;

  virtual ~IMIDIOut() = default;
  // Appends the keys of the synthesizer's destinations; keys in the list stay.
  virtual void AppendEnumDevices(std::vector<MIDIDevKey>* list) = 0;
  virtual bool Open(const MIDIDevKey* key, int a, int b) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() = 0;
  // One short message (1 to 256 bytes), sent now.
  virtual bool SendShort(const void* data, unsigned len) = 0;
  // A whole SysEx message; returns once it has gone out (true), failed or
  // timeoutMs passed (false). kInfinite waits as long as the message can
  // take on the slowest wire, no longer.
  virtual bool SendLong(const void* data, unsigned len, unsigned timeoutMs) = 0;
  // A block of a long SysEx message, queued behind the blocks before it:
  // returns as soon as no more than kBlocksAhead are still on their way
  // (true), or once one failed or did not go out in the time the wire may
  // take (false; those not out yet are withdrawn). Several blocks in a
  // cycle of a MIDI system with cycles (JACK carries only what its buffer
  // holds in each) keep a long dump short. EndBlocks waits for the rest in
  // the same way: true once every block went out.
  static constexpr unsigned kBlocksAhead = 4;
  virtual bool SendBlock(const void* data, unsigned len) = 0;
  virtual bool EndBlocks() = 0;
  // Withdraws the blocks that have not gone out yet (the message stops at
  // the block on its way).
  virtual void DropBlocks() = 0;
};

std::unique_ptr<IMIDIOut> MIDIOutCreate();
