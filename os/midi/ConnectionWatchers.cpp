#include "os/midi/ConnectionWatchers.h"

#include <map>

namespace os::midi {

struct ConnectionWatchers::Shared {
  // Held while a procedure runs: a watch that goes waits for it.
  std::mutex m;
  uint64_t next = 1;
  std::map<uint64_t, std::function<void()>> procs;
};

namespace {

class Watch : public System::ConnectionWatch {
 public:
  Watch(std::shared_ptr<void> keep, std::function<void()> remove) : keep_(std::move(keep)), remove_(std::move(remove)) {}
  ~Watch() override { remove_(); }

 private:
  std::shared_ptr<void> keep_;
  std::function<void()> remove_;
};

}  // namespace

ConnectionWatchers::ConnectionWatchers() : shared_(std::make_shared<Shared>()) {}

std::unique_ptr<System::ConnectionWatch> ConnectionWatchers::Add(std::function<void()> changed) {
  std::shared_ptr<Shared> s = shared_;
  uint64_t id;
  {
    std::lock_guard<std::mutex> g(s->m);
    id = s->next++;
    s->procs[id] = std::move(changed);
  }
  return std::make_unique<Watch>(s, [s, id] {
    std::lock_guard<std::mutex> g(s->m);
    s->procs.erase(id);
  });
}

void ConnectionWatchers::Changed() {
  std::lock_guard<std::mutex> g(shared_->m);
  for (auto& [id, proc] : shared_->procs) {
    try {
      if (proc) proc();
    } catch (...) {
      // A watcher's fault must not end the backend's thread.
    }
  }
}

}  // namespace os::midi
