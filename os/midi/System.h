#pragma once
// The MIDI services of the machine: the sources and destinations present
// now, their properties, and clients. One backend is installed for the
// process; without one, Current() is an empty system that has no endpoints
// and refuses clients.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "os/midi/Client.h"
#include "os/midi/Types.h"

namespace os::midi {

class System {
 public:
  virtual ~System() = default;

  virtual size_t SourceCount() = 0;
  virtual EndpointId Source(size_t index) = 0;  // 0 when out of range
  virtual size_t DestinationCount() = 0;
  virtual EndpointId Destination(size_t index) = 0;
  virtual Status GetProperty(EndpointId endpoint, Property property, std::string* value) = 0;
  virtual Status CreateClient(const std::string& name, std::unique_ptr<Client>* client) = 0;
  // Late cycles. On a system with cycles (JACK), a client that runs late
  // has its missed cycles run back to back, and what crossed about then may
  // have arrived twice, not at all, or in another cycle's place. Times are
  // os::NowUs() times, as input packets carry them; a caller asks about the
  // bytes of its own (the times they crossed), so that other traffic on the
  // same ports neither makes it wait nor spoils it.
  //
  // Which way the bytes asked about crossed: out (sent) or in (received).
  enum class Way { kOut, kIn };
  // Any thread; never waits. Whether a late cycle noticed so far may have
  // spoiled bytes that crossed the given way between fromUs and toUs.
  // False for systems that have no cycles.
  virtual bool LateMet(Way way, uint64_t fromUs, uint64_t toUs) { return false; }
  // Any thread; never waits. Microseconds from now until a late cycle that
  // spoiled bytes crossing the given way at lastUs is sure to be known to
  // LateMet (what went out is judged by the cycle after; a server tells of
  // a late client a cycle later still, on a thread of its own); 0 when it
  // is already.
  virtual uint64_t LateNoticeDueUs(Way way, uint64_t lastUs) { return 0; }
  // Any thread; never waits. Every late cycle noticed so far, also those
  // that met nothing of this process: a reply the instrument wrote in one
  // may never have arrived. Only grows.
  virtual uint64_t LateCyclesAny() { return 0; }
  // Any thread; never waits. When the span in which the late cycles
  // noticed so far may still spoil crossing bytes ends (a late client's
  // missed cycles run back to back for a while after it), in os::NowUs()
  // time; 0 when none was noticed. Bytes that cross before then may be
  // met: what must go whole waits for it.
  virtual uint64_t LateSpansEndUs() { return 0; }

  // Connections others can take away. On a system with a patchbay (JACK)
  // someone may remove a connection this process's ports made while both
  // ports stay: nothing crosses it then, and nothing tells a sender so.
  //
  // Any thread; never waits. Whether a connection this system made between
  // one of this process's ports and `endpoint` was removed by someone else
  // while both ports stayed, and has not been made again (by anyone). False
  // on systems where nobody else can remove connections.
  virtual bool ConnectionRemoved(EndpointId endpoint) { return false; }
  // While it lives, a watch calls its procedure on a system thread each
  // time ConnectionRemoved may have changed (the server told of a
  // connection removed or made). The procedure must not wait, nor destroy
  // the watch; destroying the watch elsewhere waits for a call in progress.
  class ConnectionWatch {
   public:
    virtual ~ConnectionWatch() = default;
  };
  // Any thread. Never null; on systems where nobody else can remove
  // connections the procedure is never called.
  virtual std::unique_ptr<ConnectionWatch> WatchConnections(std::function<void()> changed);

  static System& Current();
  // Installs a backend (null: none); returns the one installed before. The
  // backend must stay alive while installed.
  static System* Install(System* system);
  // Uninstalls `system` when it is the one installed.
  static void Uninstall(System* system);
};

}  // namespace os::midi
