#pragma once
// The watches of a backend's connections (System::WatchConnections): each
// a procedure the backend calls when a connection of its own was removed
// or made again. A watch's destruction waits for a call in progress; the
// backend calls them holding none of its own locks.
#include <functional>
#include <memory>
#include <mutex>

#include "os/midi/System.h"

namespace os::midi {

class ConnectionWatchers {
 public:
  ConnectionWatchers();
  // Any thread.
  std::unique_ptr<System::ConnectionWatch> Add(std::function<void()> changed);
  // The backend's thread that learns of the change: calls every watch.
  void Changed();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace os::midi
