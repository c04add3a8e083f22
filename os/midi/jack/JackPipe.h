#pragma once
// The rings between a JACK MIDI port's process callback and the ordinary
// threads. The process callback never blocks and never allocates: what does
// not fit a ring is dropped (input) or waits for the next cycle (output).
#include <jack/jack.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/midi/jack/JackRing.h"

namespace os::midi {

// Events of an input port, with their times on the JACK clock.
class JackInPipe {
 public:
  JackInPipe(jack_port_t* port, size_t ringBytes);
  ~JackInPipe();
  JackInPipe(const JackInPipe&) = delete;
  JackInPipe& operator=(const JackInPipe&) = delete;

  jack_port_t* port() const { return port_; }
  // Process callback: copies the cycle's events into the ring. True when
  // any arrived. With a non-zero *holdUs (a test's), a cycle that finds
  // events stops that long before it copies them, and clears it.
  bool Capture(jack_client_t* client, jack_nframes_t frames, std::atomic<unsigned>* holdUs = nullptr);
  // The one reader thread: the next event and its time in microseconds on
  // the JACK clock.
  bool Pop(uint64_t* jackTimeUs, std::vector<uint8_t>* bytes);
  // Events lost because the ring was full.
  uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
  // Any thread: whether a client that feeds the port may run late unseen
  // by this one's cycles (see JackSystem); until told, it may.
  void SetExposed(bool exposed) { exposed_.store(exposed, std::memory_order_relaxed); }
  bool Exposed() const { return exposed_.load(std::memory_order_relaxed); }

 private:
  jack_port_t* port_;
  JackRing ring_;
  std::atomic<uint64_t> dropped_{0};
  std::atomic<bool> exposed_{true};
  // Pieces written (by the writer) and taken out (by the callback).
  std::atomic<uint64_t> pushed_{0};
  std::atomic<uint64_t> taken_{0};
};

// Pieces for an output port, each written as one event. A piece may carry
// a tag that the process callback reports once the piece is written.
class JackOutPipe {
 public:
  // With `holdFrames`, what is written first stays in the ring until the
  // port's first connection is in use, for up to that many frames: a
  // connection just made is used only from a later cycle of the server's,
  // and what the port writes before goes nowhere. Once the port has been
  // connected (or the hold has run out) nothing is held: what goes while a
  // patchbay has taken the connection away goes nowhere (the backend
  // counts it, see JackSystem), and no send waits for the connection to
  // come back.
  JackOutPipe(jack_port_t* port, size_t ringBytes, jack_nframes_t holdFrames = 0);
  ~JackOutPipe();
  JackOutPipe(const JackOutPipe&) = delete;
  JackOutPipe& operator=(const JackOutPipe&) = delete;

  jack_port_t* port() const { return port_; }
  // One writer at a time. False, with nothing written, when the ring has no
  // room for the piece now.
  bool Push(uint64_t tag, const uint8_t* data, size_t length);
  // Any thread (the server's connect notice): the port was connected when
  // the process callback had run `cycle` cycles; the cycle after next is
  // sure to use the connection.
  void NoteConnected(uint64_t cycle);
  // Process callback, in its `cycle`th cycle: writes the pieces that fit
  // this cycle's buffer, and the non-zero tags of those written into
  // `written` (8 bytes each). True when any piece went out.
  bool Flush(jack_nframes_t frames, uint64_t cycle, JackRing* written);
  bool Empty() const;
  // Any thread: the pieces gone out (or skipped) so far.
  uint64_t Taken() const { return taken_.load(std::memory_order_acquire); }
  // Any thread: the pieces written and not yet gone out (nor skipped).
  uint64_t Pieces() const {
    return pushed_.load(std::memory_order_acquire) - taken_.load(std::memory_order_acquire);
  }
  // Any thread: of those, the short messages (a piece that begins with a
  // status byte other than a SysEx's beginning or end: one message), which
  // are what a count of messages lost counts; a SysEx send is told by its
  // own end.
  uint64_t ShortTaken() const { return shortTaken_.load(std::memory_order_acquire); }
  uint64_t ShortPieces() const {
    return shortPushed_.load(std::memory_order_acquire) - shortTaken_.load(std::memory_order_acquire);
  }
  static bool IsShort(const uint8_t* data, size_t length) {
    return length > 0 && data[0] >= 0x80 && data[0] != 0xF0 && data[0] != 0xF7;
  }
  // Any thread: whether a client the port feeds may run late unseen by
  // this one's cycles (see JackSystem); until told, it may.
  void SetExposed(bool exposed) { exposed_.store(exposed, std::memory_order_relaxed); }
  bool Exposed() const { return exposed_.load(std::memory_order_relaxed); }

 private:
  bool HoldsThisCycle(jack_nframes_t frames, uint64_t cycle);

  jack_port_t* port_;
  JackRing ring_;
  // 0 until the connect notice, then the cycle it came in plus one.
  std::atomic<uint64_t> connectedAt_{0};
  std::atomic<bool> exposed_{true};
  // Pieces written (by the writer) and taken out (by the callback).
  std::atomic<uint64_t> pushed_{0};
  std::atomic<uint64_t> taken_{0};
  std::atomic<uint64_t> shortPushed_{0};
  std::atomic<uint64_t> shortTaken_{0};
  // Process callback only.
  jack_nframes_t holdLeft_;
};

}  // namespace os::midi
