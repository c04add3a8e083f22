#pragma once
// The MIDI services of the machine: the sources and destinations present
// now, their properties, and clients. One backend is installed for the
// process; without one, Current() is an empty system that has no endpoints
// and refuses clients.
#include <cstddef>
#include <cstdint>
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
  // Any thread; never waits. How many times so far the system has noticed
  // that a cycle that carried bytes ran late. What crossed it about then
  // may have arrived twice or not at all (a JACK server that runs a late
  // client's missed cycles back to back hands the same port buffer over
  // twice), so an exchange during which the count went up is worth another
  // try.
  // The count only grows; 0 for systems that have no cycles.
  virtual uint64_t LateCycles() { return 0; }
  // Any thread; never waits. Microseconds from now until a late cycle that
  // spoiled what has crossed so far is sure to be in LateCycles (a server
  // tells of a late client a cycle later, on a thread of its own); 0 when
  // it is already.
  virtual uint64_t LateNoticeDueUs() { return 0; }
  // Any thread; never waits. Every late cycle noticed, also those that
  // carried no bytes of this process: a reply the instrument wrote in one
  // may never have arrived.
  virtual uint64_t LateCyclesAny() { return LateCycles(); }

  static System& Current();
  // Installs a backend (null: none); returns the one installed before. The
  // backend must stay alive while installed.
  static System* Install(System* system);
  // Uninstalls `system` when it is the one installed.
  static void Uninstall(System* system);
};

}  // namespace os::midi
