#pragma once
// The numbers in the short names of one JACK client's own ports. A port is
// named after what its maker asked for and a number: the lowest that no
// open port asked for under that name holds. So a port closed and made
// again (a reconnection) gets back the full name it had, and connections a
// patchbay saved by name still match; two open at once under one name
// differ by their numbers.
#include <map>
#include <set>
#include <string>

namespace os::midi {

// Callers hold the backend's monitor.
class JackPortNames {
 public:
  // The number a new port under `base` takes; it stays taken until given
  // back.
  unsigned Take(const std::string& base);
  // Once the port is gone from the server, whose name is then free there.
  void Give(const std::string& base, unsigned number);

 private:
  std::map<std::string, std::set<unsigned>> taken_;
};

}  // namespace os::midi
