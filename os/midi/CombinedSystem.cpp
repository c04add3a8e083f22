/*
 * Presents several MIDI backends as one by packing a backend number into the ids it hands out.
 * Split takes such an id apart, and the call goes on to that backend with the backend's own id. A
 * client here is a ClientSet holding one client per backend; its ports share the set and open a
 * backend port on first use. The set's lock guards the clients, the gone flag and the ports'
 * slots, and is released before backend objects are destroyed or a send is cancelled.
 */
#include "os/midi/CombinedSystem.h"

#include <algorithm>
#include <mutex>

#include "os/Lock.h"

namespace os::midi {
namespace {

// The backend number plus one sits above these 28 bits: inner id 5 of backend 2 becomes
// 0x30000005. The plus one keeps small ids, 0 among them, from naming any endpoint.
constexpr unsigned kShift = 28;
constexpr EndpointId kInnerMask = (EndpointId(1) << kShift) - 1;
constexpr size_t kMaxBackends = 15;

// The backend clients of one client of the combination. Ports keep it, so a
// port that outlives its client fails instead of reaching freed memory.
struct ClientSet {
  os::Lock m;
  bool gone = false;
  // Indexed like the combination's backends, so a null slot must stay in its place.
  std::vector<std::unique_ptr<Client>> clients;  // null where a backend refused
};

class CombinedInputPort : public InputPort {
 public:
  CombinedInputPort(std::shared_ptr<ClientSet> set, std::string name, ReadProc read)
      : set_(std::move(set)), name_(std::move(name)), read_(std::move(read)) {
    ports_.resize(set_->clients.size());
  }
  ~CombinedInputPort() override {
    std::vector<std::unique_ptr<InputPort>> ports;
    {
      std::lock_guard<os::Lock> g(set_->m);
      ports.swap(ports_);
    }
    // Destroyed without the lock: each waits for a read in progress.
    ports.clear();
  }

  Status ConnectSource(EndpointId source) override {
    size_t b;
    EndpointId inner;
    if (!CombinedSystem::Split(source, &b, &inner)) return kErrNoSuchEndpoint;
    std::lock_guard<os::Lock> g(set_->m);
    // Tested before the range check: the client's destructor empties the list, and a port that
    // outlived it would otherwise report kErrNoSuchEndpoint.
    if (set_->gone) return kErrInvalidPort;
    if (b >= set_->clients.size() || !set_->clients[b]) return kErrNoSuchEndpoint;
    // Made for the first source of this backend and reused for later ones. read_ is copied, not
    // moved, since the ports of other backends need it too.
    if (!ports_[b]) {
      const Status s = set_->clients[b]->CreateInputPort(name_, read_, &ports_[b]);
      if (s != kOk) return s;
    }
    return ports_[b]->ConnectSource(inner);
  }

 private:
  std::shared_ptr<ClientSet> set_;
  std::string name_;
  ReadProc read_;
  std::vector<std::unique_ptr<InputPort>> ports_;  // under set_->m
};

class CombinedOutputPort : public OutputPort {
 public:
  CombinedOutputPort(std::shared_ptr<ClientSet> set, std::string name)
      : set_(std::move(set)), name_(std::move(name)) {
    ports_.resize(set_->clients.size());
  }
  ~CombinedOutputPort() override {
    std::vector<std::unique_ptr<OutputPort>> ports;
    {
      std::lock_guard<os::Lock> g(set_->m);
      // The ports are destroyed at the end of the function, after the lock is released.
      ports.swap(ports_);
    }
  }

  // The lock is held through the backend's Send, so the client's destructor cannot take the
  // backend client away midway. Sends of one client therefore run one at a time, whichever port
  // they use.
  Status Send(EndpointId destination, const PacketList& packets) override {
    size_t b;
    EndpointId inner;
    if (!CombinedSystem::Split(destination, &b, &inner)) return kErrNoSuchEndpoint;
    std::lock_guard<os::Lock> g(set_->m);
    if (set_->gone) return kErrInvalidPort;
    if (b >= set_->clients.size() || !set_->clients[b]) return kErrNoSuchEndpoint;
    if (!ports_[b]) {
      const Status s = set_->clients[b]->CreateOutputPort(name_, &ports_[b]);
      if (s != kOk) return s;
    }
    return ports_[b]->Send(inner, packets);
  }

 private:
  std::shared_ptr<ClientSet> set_;
  std::string name_;
  std::vector<std::unique_ptr<OutputPort>> ports_;
};

// SysEx ids of the combination carry the backend in their top bits.
constexpr unsigned kSysexShift = 56;

class CombinedClient : public Client {
 public:
  explicit CombinedClient(std::shared_ptr<ClientSet> set) : set_(std::move(set)) {}
  ~CombinedClient() override {
    std::vector<std::unique_ptr<Client>> clients;
    {
      std::lock_guard<os::Lock> g(set_->m);
      // Both changes are made under one lock, so a port sees either the full list or the gone
      // flag.
      set_->gone = true;
      clients.swap(set_->clients);
    }
    // Destroyed outside the lock, so that a callback that needs set_->m can finish while a backend
    // client waits for it.
    clients.clear();
  }

  // Asks no backend yet; a backend's refusal of the port shows only at ConnectSource.
  Status CreateInputPort(const std::string& name, ReadProc read,
                         std::unique_ptr<InputPort>* port) override {
    if (!port) return kErrBadArgument;
    *port = std::make_unique<CombinedInputPort>(set_, name, std::move(read));
    return kOk;
  }

  Status CreateOutputPort(const std::string& name, std::unique_ptr<OutputPort>* port) override {
    if (!port) return kErrBadArgument;
    *port = std::make_unique<CombinedOutputPort>(set_, name);
    return kOk;
  }

  Status SendSysex(EndpointId destination, const void* data, size_t length, SysexDone done,
                   SysexId* id) override {
    if (!id) return kErrBadArgument;
    size_t b;
    EndpointId inner;
    if (!CombinedSystem::Split(destination, &b, &inner)) return kErrNoSuchEndpoint;
    std::lock_guard<os::Lock> g(set_->m);
    if (set_->gone) return kErrInvalidPort;
    if (b >= set_->clients.size() || !set_->clients[b]) return kErrNoSuchEndpoint;
    SysexId innerId = 0;
    // The backend's own id becomes the low 56 bits: 7 from backend 0 is handed out as
    // 0x0100000000000007.
    const Status s = set_->clients[b]->SendSysex(inner, data, length, std::move(done), &innerId);
    if (s != kOk) return s;
    *id = (SysexId(b + 1) << kSysexShift) | (innerId & ((SysexId(1) << kSysexShift) - 1));
    return kOk;
  }

  // Undoes the packing of SendSysex. An id with a zero top byte names no backend and is ignored,
  // as is one whose backend has no client.
  void CancelSysex(SysexId id) override {
    const size_t b = static_cast<size_t>(id >> kSysexShift);
    if (b == 0) return;
    Client* client = nullptr;
    {
      std::lock_guard<os::Lock> g(set_->m);
      if (b - 1 < set_->clients.size()) client = set_->clients[b - 1].get();
    }
    // Without the lock: the backend may wait for a completion in progress,
    // and that completion may send again. The client stays alive, as this
    // object does while its owner calls it.
    if (client) client->CancelSysex(id & ((SysexId(1) << kSysexShift) - 1));
  }

 private:
  std::shared_ptr<ClientSet> set_;
};

}  // namespace

// Skipped backends leave no gap: of {A, null, B}, A gets number 0 and B number 1. The list does
// not change after this, so the other methods read it without a lock.
CombinedSystem::CombinedSystem(std::vector<std::unique_ptr<System>> backends) {
  for (auto& b : backends) {
    if (!b || backends_.size() >= kMaxBackends) continue;
    backends_.push_back(std::shared_ptr<System>(std::move(b)));
  }
}

CombinedSystem::~CombinedSystem() { System::Uninstall(this); }

// On failure the outputs stay untouched. The number of backends is not known here, so callers
// check the range of *backend themselves.
bool CombinedSystem::Split(EndpointId combined, size_t* backend, EndpointId* inner) {
  const size_t b = combined >> kShift;
  if (b == 0 || (combined & kInnerMask) == 0) return false;
  *backend = b - 1;
  *inner = combined & kInnerMask;
  return true;
}

EndpointId CombinedSystem::Join(size_t backend, EndpointId inner) {
  if (backend >= kMaxBackends || inner == 0 || inner > kInnerMask) return 0;
  return (EndpointId(backend + 1) << kShift) | inner;
}

// Asks the backends afresh on each call and leaves out ids that Join cannot carry. With two
// sources in backend 0 and three in backend 1, index 3 is the second source of backend 1.
std::vector<EndpointId> CombinedSystem::List(bool sources) {
  std::vector<EndpointId> out;
  for (size_t b = 0; b < backends_.size(); ++b) {
    System& s = *backends_[b];
    const size_t n = sources ? s.SourceCount() : s.DestinationCount();
    for (size_t i = 0; i < n; ++i) {
      const EndpointId id = Join(b, sources ? s.Source(i) : s.Destination(i));
      if (id) out.push_back(id);
    }
  }
  return out;
}

// Counts the filtered list instead of adding up the backends' counts, so it fits the indexes that
// Source accepts.
size_t CombinedSystem::SourceCount() { return List(true).size(); }

EndpointId CombinedSystem::Source(size_t index) {
  const auto all = List(true);
  return index < all.size() ? all[index] : 0;
}

size_t CombinedSystem::DestinationCount() { return List(false).size(); }

EndpointId CombinedSystem::Destination(size_t index) {
  const auto all = List(false);
  return index < all.size() ? all[index] : 0;
}

Status CombinedSystem::GetProperty(EndpointId endpoint, Property property, std::string* value) {
  size_t b;
  EndpointId inner;
  if (!Split(endpoint, &b, &inner) || b >= backends_.size()) return kErrNoSuchEndpoint;
  return backends_[b]->GetProperty(inner, property, value);
}

// One willing backend is enough; kErrNoService means that none gave a client, which includes
// having no backends.
Status CombinedSystem::CreateClient(const std::string& name, std::unique_ptr<Client>* client) {
  if (!client) return kErrBadArgument;
  auto set = std::make_shared<ClientSet>();
  bool any = false;
  for (auto& b : backends_) {
    std::unique_ptr<Client> c;
    if (b->CreateClient(name, &c) == kOk && c) any = true;
    // Pushed even when null, so that clients[b] keeps matching backends_[b].
    set->clients.push_back(std::move(c));
  }
  if (!any) return kErrNoService;
  *client = std::make_unique<CombinedClient>(std::move(set));
  return kOk;
}

bool CombinedSystem::LateMet(Way way, uint64_t fromUs, uint64_t toUs) {
  for (auto& b : backends_)
    if (b->LateMet(way, fromUs, toUs)) return true;
  return false;
}

uint64_t CombinedSystem::LateCyclesAny() {
  uint64_t n = 0;
  for (auto& b : backends_) n += b->LateCyclesAny();
  return n;
}

uint64_t CombinedSystem::LateSpansEndUs() {
  uint64_t end = 0;
  for (auto& b : backends_) end = std::max(end, b->LateSpansEndUs());
  return end;
}

// The latest of the backends' answers, so the result is never earlier than any one backend asks
// for.
uint64_t CombinedSystem::LateNoticeDueUs(Way way, uint64_t lastUs) {
  uint64_t due = 0;
  for (auto& b : backends_) due = std::max(due, b->LateNoticeDueUs(way, lastUs));
  return due;
}

bool CombinedSystem::ConnectionRemoved(EndpointId endpoint) {
  size_t b;
  EndpointId inner;
  if (!Split(endpoint, &b, &inner) || b >= backends_.size()) return false;
  return backends_[b]->ConnectionRemoved(inner);
}

namespace {

// One watch of each backend's, ended together.
class CombinedWatch : public System::ConnectionWatch {
 public:
  std::vector<std::unique_ptr<System::ConnectionWatch>> watches;
};

}  // namespace

// Each backend gets its own copy of the procedure. Nothing here serialises calls coming from
// different backends.
std::unique_ptr<System::ConnectionWatch> CombinedSystem::WatchConnections(std::function<void()> changed) {
  auto all = std::make_unique<CombinedWatch>();
  for (auto& b : backends_) all->watches.push_back(b->WatchConnections(changed));
  return all;
}

}  // namespace os::midi
