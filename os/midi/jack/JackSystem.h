#pragma once
// The MIDI ports of the other clients of a JACK server: their output ports
// are sources, their input ports destinations. Clients of this same process
// are not listed: each JackSystem notes its client with JackProcess, so that
// the plug-in's MIDI system and the standalone host's never see each
// other's ports. An endpoint's name is the port's own name, its device name
// the name of the client that owns it, so "device:name" is the port's full
// JACK name; maker and model come from the port properties
// kJackManufacturerKey and kJackModelKey, when a client publishes them
// (read once per port, and again after a property changed). The backend is
// one JACK client: each input port of a System client is a JACK input port
// of it, and each destination written
// to gets one JACK output port, shared by every System client and connected
// while an output port or client that wrote to it lives (then, once what
// was written has gone out, the connection ends). Input and
// output cross the process callback through lock-free rings; input is
// delivered on a thread of its own, SysEx sends are fed and completed on
// another. Late cycles (System::LateMet) follow JackLateCycles' rules; the
// backend follows the server's connect notices to know which of its ports
// are exposed to a client that runs after it.
#include <memory>
#include <string>

#include "os/midi/System.h"

namespace os::midi {

extern const char* const kJackManufacturerKey;
extern const char* const kJackModelKey;

class JackSystem : public System {
 public:
  // Null, with the reason in *why, when no JACK server is running (none is
  // started).
  static std::unique_ptr<JackSystem> Open(const std::string& clientName, std::string* why);
  ~JackSystem() override;  // uninstalls itself; pending sends end with kErrEndpointGone
  JackSystem(const JackSystem&) = delete;
  JackSystem& operator=(const JackSystem&) = delete;

  // Keeps the JACK library from writing to the standard error.
  static void Silence();

  // Any thread. For tests of a machine too loaded to start the JACK
  // library's process thread before the library stops waiting for it (about
  // a second): the next Open's client cannot be made to run, its process
  // thread held before it first runs until that Open has returned, at
  // most 30 s.
  static void HoldNextProcessThreadStart();

  // The JACK name of this backend's client.
  std::string ClientName() const;

  size_t SourceCount() override;
  EndpointId Source(size_t index) override;
  size_t DestinationCount() override;
  EndpointId Destination(size_t index) override;
  Status GetProperty(EndpointId endpoint, Property property, std::string* value) override;
  Status CreateClient(const std::string& name, std::unique_ptr<Client>* client) override;
  bool LateMet(Way way, uint64_t fromUs, uint64_t toUs) override;
  uint64_t LateNoticeDueUs(Way way, uint64_t lastUs) override;
  uint64_t LateCyclesAny() override;
  uint64_t LateSpansEndUs() override;
  // The connections this system made (an input port's source, the output
  // port it makes for a destination) are watched through the server's
  // connect notices; what is sent to a destination whose connection was
  // removed is refused with kErrConnectionRemoved, and the connection is
  // not made again but by someone else.
  bool ConnectionRemoved(EndpointId endpoint) override;
  std::unique_ptr<ConnectionWatch> WatchConnections(std::function<void()> changed) override;
  // Any thread. For tests of what a writer's next cycle does to a reader
  // held up while it reads: the next process cycle that finds events at an
  // input port stops `us` microseconds after counting them, before it
  // copies them, as a loaded machine may preempt it there.
  void HoldNextRead(unsigned us);
  // Any thread. For tests of what the output thread's look at its
  // connections finds when it comes late, as on a loaded machine: holds
  // the thread after the next turn that begins from now on (which has
  // looked after all that was done before the call), until
  // ReleaseOutputThread or the system's close, at most 30 s. False when it
  // did not stop there within `boundMs`.
  bool HoldOutputThread(unsigned boundMs);
  void ReleaseOutputThread();

  struct Core;

 private:
  explicit JackSystem(std::shared_ptr<Core> core);
  std::shared_ptr<Core> core_;
};

}  // namespace os::midi
