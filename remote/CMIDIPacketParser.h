#pragma once
// Turns the packet lists of an input back into single short messages and
// whole SysEx messages. A SysEx message may run over many packets and
// lists; once 4097 bytes or more have gathered at the end of a list they
// are handed on as a fragment, all but the last byte, so a long dump
// arrives piecewise (first fragment from F0, last up to F7) and the buffer
// stays small. The byte kept back makes sure the end of a message never
// comes alone.
//
// Faults on the line are contained: an F0 inside an unfinished SysEx drops
// the old message and starts a new one; any other status byte except the
// real-time ones ends (drops) an unfinished SysEx; real-time bytes are
// delivered wherever they appear and never stored into a message; a message
// longer than the largest the synthesizer sends is dropped as soon as it
// outgrows that size. A dropped message's beginning is handed on, if it
// was not yet, and a lone F7 follows at once: the receiver, which holds
// the beginning, drops it and takes nothing of it as a message, but knows
// what it was. Short messages
// must be whole within one packet (running status is not supported).
//
// Each message or fragment goes with the time of the packet its first byte
// came in (os::NowUs time): the link ties an answer to the exchange that
// asked for it by when it began.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/midi/PacketList.h"

class IMIDIIn;
class IMIDIInCallback;

class CMIDIPacketParser {
 public:
  static constexpr size_t kFragmentBytes = 4097;
  static constexpr size_t kMaxSysexBytes = 215346;  // a whole program bank dump

  void Reset();
  // Callbacks get `port` as the reading port; a null callback only parses.
  void ParseList(const os::midi::PacketList& list, IMIDIIn* port, IMIDIInCallback* callback);
  void ParsePacket(uint64_t timeUs, const uint8_t* data, size_t len, IMIDIIn* port, IMIDIInCallback* callback);
  // Hands on the gathered part of a long SysEx but its last byte once it
  // reached kFragmentBytes.
  void FlushFragment(IMIDIIn* port, IMIDIInCallback* callback);
  bool InsideSysex() const { return state_ != kIdle; }

 private:
  enum State { kIdle, kSysex, kDiscard };

  void DeliverShort(const uint8_t* data, unsigned len, IMIDIIn* port, IMIDIInCallback* callback);
  void DeliverLong(IMIDIIn* port, IMIDIInCallback* callback);
  // Gives up the unfinished message; a receiver that holds its beginning
  // is told with a lone F7.
  void Drop(IMIDIIn* port, IMIDIInCallback* callback);

  State state_ = kIdle;
  std::vector<uint8_t> buffer_;
  size_t total_ = 0;  // bytes of the current SysEx so far, handed on or not
  bool handedOn_ = false;  // a fragment of the current SysEx went to the receiver
  uint64_t bufferUs_ = 0;  // when the buffer's first byte came
  uint64_t lastUs_ = 0;    // the time of the packet parsed last
};
