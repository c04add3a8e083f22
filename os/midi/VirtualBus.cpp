/*
 * Plays a MIDI system in memory: each device has two wires whose timing is computed from their
 * speed and latency. A send or an emission becomes a Transmission queued on a wire; Step moves one
 * packet list across at a time and posts its arrival to a DeliveryThread, which calls read
 * procedures (up) or fills the device's log (down). The core's lock m guards queues and
 * registries, a device's monitor its log and receiver, and lateLock the late cycles. Callbacks run
 * with these locks released. Clients and ports share the core, so they may outlive the bus.
 */
#include "os/midi/VirtualBus.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "os/Clock.h"
#include "os/ErrorReport.h"
#include "os/Lock.h"
#include "os/Monitor.h"
#include "os/midi/DeliveryThread.h"
#include "os/midi/EndpointUniqueId.h"
#include "os/midi/ExposedVerdict.h"
#include "os/midi/PacketSplitter.h"

namespace os::midi {
namespace {

using Packets = std::vector<std::vector<uint8_t>>;

// What one send or emission puts on a wire: packet lists in order. A SysEx
// send also names itself so its completion can be reported.
struct Transmission {
  // Must hold at least one list once queued: Step takes lists[next] without checking, so every
  // sender returns early on empty input.
  std::vector<Packets> lists;
  size_t next = 0;
  SysexId sysex = 0;
  bool late = false;  // a late cycle meets it on its way to the host
  uint64_t notBeforeUs = 0;  // it goes on the wire no earlier
};

// One direction of a device, guarded by the core's m. While the device is plugged, a fifo that is
// not empty has a step posted, and never more than one.
struct WireState {
  uint64_t id = 0;
  VirtualBus::Wire settings;
  uint64_t freeAt = 0;    // when the last byte put on the wire has gone
  bool stepping = false;  // a step is posted
  std::deque<std::shared_ptr<Transmission>> fifo;
};

// Rounds up, so a byte never crosses in no time: 1 byte at 3000 bytes per second takes 334 us. A
// speed of 0 means the wire takes no time at all.
uint64_t WireTimeUs(const VirtualBus::Wire& w, size_t bytes) {
  if (w.bytesPerSecond == 0) return 0;
  return (static_cast<uint64_t>(bytes) * 1'000'000u + w.bytesPerSecond - 1) / w.bytesPerSecond;
}

}  // namespace

struct VirtualBus::Device::State {
  DeviceDesc desc;
  bool plugged = true;  // under the core's mutex
  WireState up;         // device -> host
  WireState down;       // host -> device
  // The received log and the receiver are under the monitor, so tests can
  // wait for arrivals.
  Monitor monitor;
  std::vector<Received> received;
  // A running total of the log, so that WaitReceivedBytes need not add it up on every wake.
  size_t receivedBytes = 0;
  std::function<void(const Received&)> receiver;
  // Calls of DeliverToDevice that may still be using a copy of the receiver; SetReceiver waits for
  // 0.
  int delivering = 0;
  // Packet lists put on the way to the host, and those handed to every
  // port that reads the source (or lost with an unplug): under the monitor.
  uint64_t upPut = 0;
  uint64_t upHanded = 0;
};

struct VirtualBus::Core : std::enable_shared_from_this<Core> {
  struct InPort {
    uint64_t client;
    ReadProc proc;
    std::set<EndpointId> sources;
  };
  struct Send {
    uint64_t client;
    std::shared_ptr<Device> device;
    std::shared_ptr<Transmission> tx;
    SysexDone done;
  };

  // Methods ending in Locked expect the caller to hold it. It is released before read procedures,
  // receivers and completions run, as these may call back into the bus.
  os::Lock m;  // taken before a delivery thread's monitor, never after
  bool shut = false;
  uint64_t nextId = 1;              // wires, ports, clients, sends: one space of tags
  EndpointId nextEndpoint = 0x00A0'0001;
  // Unplugged devices leave this list at once, so FindLocked can return only plugged ones.
  std::vector<std::shared_ptr<Device>> devices;  // plugged, in order
  std::set<uint64_t> clients;
  std::map<uint64_t, InPort> inPorts;
  // A send stays here until its completion runs, not just until its last byte has left the fifo,
  // so it can be withdrawn or failed up to that moment.
  std::map<SysexId, Send> sends;
  // The late-cycle settings and counts are atomics because the queries that read them do so
  // without taking m.
  std::atomic<uint64_t> lateAny{0};  // every late cycle noted
  std::atomic<uint64_t> noticesUntilUs{0};
  std::atomic<uint64_t> noticeDelayUs{0};
  std::atomic<bool> noticesStopped{false};
  std::atomic<uint64_t> exposedPeriodUs{0};  // 0: not exposed
  std::atomic<uint64_t> noticeQueries{0};
  std::mutex lateLock;          // held for no wait
  // When late cycles that met bytes were noted, and until when each spoils
  // what crosses.
  struct Late {
    uint64_t at, until;
  };
  std::vector<Late> lateAt;
  std::atomic<uint64_t> spoilsForUs{0};
  std::vector<uint64_t> anyAt;   // when every late cycle was noted (with a delay only)
  // Two threads, so a slow read procedure does not hold up what goes to the devices.
  DeliveryThread up;    // to read procedures
  DeliveryThread down;  // to devices, and SysEx completions

  std::shared_ptr<Device> FindLocked(EndpointId id, bool source) {
    if (id == 0) return nullptr;
    for (auto& d : devices)
      if ((source ? d->source_ : d->destination_) == id) return d;
    return nullptr;
  }

  DeliveryThread& ThreadFor(bool toHost) { return toHost ? up : down; }

  // Carried by the deliveries of one packet list to the ports: once the
  // last of them has run (or was withdrawn with its port), the list counts
  // as handed.
  class HandOver {
   public:
    explicit HandOver(std::shared_ptr<Device> dev) : dev_(std::move(dev)) {}
    // Runs when the last copy of the shared pointer goes, on whichever thread drops it. That may
    // be inside Step with m held, which fits the lock order: m first, then the monitor.
    ~HandOver() {
      Device::State& st = *dev_->state_;
      Monitor::Hold lock(st.monitor.mutex());
      ++st.upHanded;
      st.monitor.NotifyAll();
    }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

   private:
    std::shared_ptr<Device> dev_;
  };

  // Expects a plugged device. Lists to the host are counted as put before the step is posted, so
  // WaitHandedOver cannot miss an emission that has already returned.
  void EnqueueLocked(const std::shared_ptr<Device>& dev, bool toHost,
                     std::shared_ptr<Transmission> tx) {
    WireState& w = toHost ? dev->state_->up : dev->state_->down;
    if (toHost) {
      Monitor::Hold lock(dev->state_->monitor.mutex());
      dev->state_->upPut += tx->lists.size();
    }
    w.fifo.push_back(std::move(tx));
    KickLocked(dev, toHost);
  }

  void KickLocked(const std::shared_ptr<Device>& dev, bool toHost) {
    WireState& w = toHost ? dev->state_->up : dev->state_->down;
    // The posted step takes whatever is at the front when it runs and then kicks again, so a
    // second one would only put two lists on the wire at once.
    if (w.stepping || w.fifo.empty()) return;
    w.stepping = true;
    // Tagged with the wire alone: withdrawing a send leaves the step in place, and the
    // transmissions queued behind it still go.
    ThreadFor(toHost).Post(std::max({NowUs(), w.freeAt, w.fifo.front()->notBeforeUs}), w.id, 0,
                           [self = shared_from_this(), dev, toHost] { self->Step(dev, toHost); });
  }

  // Moves the next packet list of a wire across it and posts its arrival.
  void Step(const std::shared_ptr<Device>& dev, bool toHost) {
    std::lock_guard<os::Lock> g(m);
    Device::State& st = *dev->state_;
    WireState& w = toHost ? st.up : st.down;
    w.stepping = false;
    // An empty fifo is normal here: the only send may have been withdrawn after the step was
    // posted.
    if (shut || !st.plugged || w.fifo.empty()) return;
    // A copy of the pointer, since pop_front below would otherwise end the transmission while it
    // is still read.
    std::shared_ptr<Transmission> tx = w.fifo.front();
    const Packets& list = tx->lists[tx->next++];
    // Computed afresh, because the thread may run the step later than it was posted for.
    uint64_t t = std::max({NowUs(), w.freeAt, tx->notBeforeUs});
    const uint64_t latency = w.settings.latencyUs;
    PacketList packets;
    std::vector<Received> arrived;
    for (const auto& p : list) {
      // Each packet is stamped when its last byte has arrived. From 10000, 3 bytes at 3125 bytes
      // per second take 960 us; with a latency of 500 the stamp is 11460.
      t += WireTimeUs(w.settings, p.size());
      if (toHost)
        packets.Add(t + latency, p.data(), p.size());
      else
        arrived.push_back({t + latency, p});
    }
    // Latency is left out: the next list may start while this one is still on its way.
    w.freeAt = t;
    const uint64_t at = t + latency;
    // Noted at the moment the list's last packet arrives, which is also that packet's time stamp,
    // so LateMet finds the two together.
    if (toHost && tx->late) up.Post(at, w.id, 0, [self = shared_from_this()] { self->NoteLate(true); });
    if (toHost) {
      // With no port connected nobody else holds it, and the list counts as handed at the end of
      // this block.
      const auto handed = std::make_shared<HandOver>(dev);
      for (auto& [id, port] : inPorts) {
        // Connections are judged when the list crosses; a port connected after this step does not
        // get the list, even if it has yet to arrive.
        if (!port.sources.count(dev->source_)) continue;
        up.Post(at, w.id, id, [self = shared_from_this(), id = id, packets, handed] {
          self->DeliverToPort(id, packets);
        });
      }
    } else {
      // Carries the send's id as its second tag, so CancelSysex also drops pieces that have left
      // the fifo but not yet arrived.
      down.Post(at, w.id, tx->sysex,
                [dev, arrived = std::move(arrived)] { DeliverToDevice(*dev, arrived); });
    }
    if (tx->next >= tx->lists.size()) {
      w.fifo.pop_front();
      // Completion is due when the last piece reaches the device, not when it leaves the fifo.
      if (tx->sysex)
        down.Post(at, w.id, tx->sysex,
                  [self = shared_from_this(), id = tx->sysex] { self->CompleteSysex(id, kOk); });
    }
    KickLocked(dev, toHost);
  }

  // Takes only lateLock, never m. The spoiled span starts now and lasts for the time set at this
  // moment; later changes to the setting leave spans already noted as they are.
  void NoteLate(bool carriedBytes) {
    lateAny.fetch_add(1);
    std::lock_guard<std::mutex> g(lateLock);
    if (noticeDelayUs.load() != 0) anyAt.push_back(NowUs());
    if (carriedBytes) lateAt.push_back({NowUs(), NowUs() + spoilsForUs.load()});
  }

  // Whether a late cycle noted at `at` is known by now.
  bool Known(uint64_t at) const { return at + noticeDelayUs.load() <= NowUs(); }

  void DeliverToPort(uint64_t id, const PacketList& packets) {
    // Copied under the lock and called without it, since a read procedure that sends something
    // takes m itself.
    ReadProc proc;
    {
      std::lock_guard<os::Lock> g(m);
      auto it = inPorts.find(id);
      if (it == inPorts.end()) return;
      proc = it->second.proc;
    }
    if (proc) proc(packets);
  }

  static void DeliverToDevice(Device& dev, const std::vector<Received>& arrived) {
    Device::State& st = *dev.state_;
    std::function<void(const Received&)> receiver;
    {
      Monitor::Hold lock(st.monitor.mutex());
      // Logged before the receiver is called, so WaitReceivedBytes may return while the receiver
      // has yet to see the bytes.
      for (const auto& r : arrived) {
        st.received.push_back(r);
        st.receivedBytes += r.bytes.size();
      }
      receiver = st.receiver;
      ++st.delivering;
      st.monitor.NotifyAll();
    }
    try {
      if (receiver)
        for (const auto& r : arrived) receiver(r);
    } catch (...) {
      // A receiver's fault must not end the delivery.
      os::ReportCaughtException("VirtualBus delivery to a receiver");
    }
    // Reached after an exception too; a count left above 0 would make SetReceiver wait forever.
    Monitor::Hold lock(st.monitor.mutex());
    --st.delivering;
    st.monitor.NotifyAll();
  }

  void CompleteSysex(SysexId id, Status status) {
    SysexDone done;
    {
      std::lock_guard<os::Lock> g(m);
      auto it = sends.find(id);
      if (it == sends.end()) return;  // withdrawn, or failed already
      // The entry goes before the call, so a send is reported once at most, whichever of success
      // and unplugging comes first.
      done = std::move(it->second.done);
      sends.erase(it);
    }
    if (done) done(status);
  }

  // Puts a SysEx send on the wire, cut at the wire's packet size.
  SysexId AddSendLocked(uint64_t client, const std::shared_ptr<Device>& dev, const uint8_t* p,
                        size_t length, SysexDone done) {
    auto tx = std::make_shared<Transmission>();
    const size_t chunk = std::max<size_t>(dev->state_->down.settings.maxPacketBytes, 1);
    for (size_t pos = 0; pos < length; pos += chunk) {
      const size_t n = std::min(chunk, length - pos);
      // Each piece is a list of its own and so takes its own step, letting a cancel stop the rest:
      // 10 bytes at a packet size of 4 cross as 4, 4 and 2.
      tx->lists.push_back({std::vector<uint8_t>(p + pos, p + pos + n)});
    }
    tx->sysex = nextId++;
    // Entered before it is queued, and both under m, so no step or completion can run in between.
    sends[tx->sysex] = {client, dev, tx, std::move(done)};
    EnqueueLocked(dev, false, tx);
    return tx->sysex;
  }

  // Takes a send off its wire; its completion is then never reported.
  void WithdrawLocked(std::map<SysexId, Send>::iterator it) {
    auto& fifo = it->second.device->state_->down.fifo;
    fifo.erase(std::remove(fifo.begin(), fifo.end(), it->second.tx), fifo.end());
    sends.erase(it);
  }

  void Unplug(const std::shared_ptr<Device>& dev) {
    std::vector<SysexId> failed;
    uint64_t upId, downId;
    {
      std::lock_guard<os::Lock> g(m);
      Device::State& st = *dev->state_;
      // Checked again under the lock: of two threads unplugging the same device, only the first
      // goes on.
      if (!st.plugged) return;
      st.plugged = false;
      devices.erase(std::remove(devices.begin(), devices.end(), dev), devices.end());
      st.up.fifo.clear();
      st.down.fifo.clear();
      {
        // What was on the way to the host is lost.
        Monitor::Hold lock(st.monitor.mutex());
        st.upHanded = st.upPut;
        st.monitor.NotifyAll();
      }
      // Entries stay in sends for now, because CompleteSysex fetches the completion from there.
      for (auto& [id, send] : sends)
        if (send.device == dev) failed.push_back(id);
      upId = st.up.id;
      downId = st.down.id;
    }
    // Cancelled with m released: steps and deliveries take m, so waiting for one of them while
    // holding it would deadlock.
    up.Cancel(upId);
    down.Cancel(downId);
    // Reported from the system's thread, as any completion.
    for (SysexId id : failed)
      down.Post(NowUs(), 0, id,
                [self = shared_from_this(), id] { self->CompleteSysex(id, kErrEndpointGone); });
  }

  void DropClient(uint64_t client) {
    std::vector<uint64_t> ports, withdrawn;
    {
      std::lock_guard<os::Lock> g(m);
      // Output ports may outlive their client; with its id gone, their Send answers
      // kErrInvalidPort.
      clients.erase(client);
      for (auto it = inPorts.begin(); it != inPorts.end();) {
        if (it->second.client == client) {
          ports.push_back(it->first);
          it = inPorts.erase(it);
        } else {
          ++it;
        }
      }
      for (auto it = sends.begin(); it != sends.end();) {
        // WithdrawLocked erases the current entry, so the next one is found first; erasing from a
        // map leaves other iterators valid.
        auto next = std::next(it);
        if (it->second.client == client) {
          withdrawn.push_back(it->first);
          WithdrawLocked(it);
        }
        it = next;
      }
    }
    for (uint64_t id : ports) up.Cancel(id);
    for (uint64_t id : withdrawn) down.Cancel(id);
  }

  void Shutdown() {
    std::vector<SysexDone> failed;
    {
      std::lock_guard<os::Lock> g(m);
      shut = true;
      for (auto& d : devices) d->state_->plugged = false;
      devices.clear();
      // Moved out under the lock, so no completion still running on the down thread can report the
      // same send again.
      for (auto& [id, send] : sends) failed.push_back(std::move(send.done));
      sends.clear();
      inPorts.clear();
    }
    // Stopped with m released, as a step in progress needs it to finish. The completions below
    // then run on the caller's thread.
    up.Stop();
    down.Stop();
    // The threads are gone; nobody may wait for these forever.
    for (auto& done : failed)
      if (done) done(kErrEndpointGone);
  }
};

namespace {

class VirtualInputPort : public InputPort {
 public:
  VirtualInputPort(std::shared_ptr<VirtualBus::Core> core, uint64_t id)
      : core_(std::move(core)), id_(id) {}
  ~VirtualInputPort() override {
    {
      std::lock_guard<os::Lock> g(core_->m);
      // Erased before the cancel, so a delivery that starts in between finds no port. Erasing does
      // nothing if the client went first and took the entry along.
      core_->inPorts.erase(id_);
    }
    core_->up.Cancel(id_);
  }
  Status ConnectSource(EndpointId source) override {
    std::lock_guard<os::Lock> g(core_->m);
    auto it = core_->inPorts.find(id_);
    if (it == core_->inPorts.end()) return kErrInvalidPort;
    if (!core_->FindLocked(source, true)) return kErrNoSuchEndpoint;
    it->second.sources.insert(source);
    return kOk;
  }

 private:
  std::shared_ptr<VirtualBus::Core> core_;
  uint64_t id_;
};

class VirtualOutputPort : public OutputPort {
 public:
  VirtualOutputPort(std::shared_ptr<VirtualBus::Core> core, uint64_t client)
      : core_(std::move(core)), client_(client) {}
  Status Send(EndpointId destination, const PacketList& packets) override {
    std::lock_guard<os::Lock> g(core_->m);
    if (!core_->clients.count(client_)) return kErrInvalidPort;
    auto dev = core_->FindLocked(destination, false);
    if (!dev) return kErrNoSuchEndpoint;
    if (packets.empty()) return kOk;
    auto tx = std::make_shared<Transmission>();
    for (size_t i = 0; i < packets.size(); ++i) {
      const Packet p = packets[i];
      // The bytes are copied, so the caller may clear or reuse its packet list once Send returns.
      // Each packet becomes a list of its own.
      tx->lists.push_back({std::vector<uint8_t>(p.data, p.data + p.length)});
    }
    core_->EnqueueLocked(dev, false, std::move(tx));
    return kOk;
  }

 private:
  std::shared_ptr<VirtualBus::Core> core_;
  uint64_t client_;
};

class VirtualClient : public Client {
 public:
  VirtualClient(std::shared_ptr<VirtualBus::Core> core, uint64_t id)
      : core_(std::move(core)), id_(id) {}
  ~VirtualClient() override { core_->DropClient(id_); }

  Status CreateInputPort(const std::string&, ReadProc read,
                         std::unique_ptr<InputPort>* port) override {
    if (!port) return kErrBadArgument;
    std::lock_guard<os::Lock> g(core_->m);
    if (core_->shut) return kErrNoService;
    const uint64_t id = core_->nextId++;
    core_->inPorts[id] = {id_, std::move(read), {}};
    *port = std::make_unique<VirtualInputPort>(core_, id);
    return kOk;
  }

  Status CreateOutputPort(const std::string&, std::unique_ptr<OutputPort>* port) override {
    if (!port) return kErrBadArgument;
    *port = std::make_unique<VirtualOutputPort>(core_, id_);
    return kOk;
  }

  Status SendSysex(EndpointId destination, const void* data, size_t length, SysexDone done,
                   SysexId* id) override {
    if (!data || length == 0 || !id) return kErrBadArgument;
    // Held until the id is written: the completion needs m first, so it cannot run before the
    // caller's id is set.
    std::lock_guard<os::Lock> g(core_->m);
    if (!core_->clients.count(id_)) return kErrInvalidPort;
    auto dev = core_->FindLocked(destination, false);
    if (!dev) return kErrNoSuchEndpoint;
    *id = core_->AddSendLocked(id_, dev, static_cast<const uint8_t*>(data), length,
                               std::move(done));
    return kOk;
  }

  void CancelSysex(SysexId id) override {
    {
      std::lock_guard<os::Lock> g(core_->m);
      auto it = core_->sends.find(id);
      // Only a client's own send is taken off the wire; one that has already completed is no
      // longer in the map.
      if (it != core_->sends.end() && it->second.client == id_) core_->WithdrawLocked(it);
    }
    core_->down.Cancel(id);
  }

 private:
  std::shared_ptr<VirtualBus::Core> core_;
  uint64_t id_;
};

}  // namespace

VirtualBus::VirtualBus() : core_(std::make_shared<Core>()) {
  core_->up.Start();
  core_->down.Start();
}

// Uninstalled first, so that Current no longer hands out a system that is shutting down.
VirtualBus::~VirtualBus() {
  System::Uninstall(this);
  core_->Shutdown();
}

bool VirtualBus::LateMet(Way, uint64_t fromUs, uint64_t toUs) {
  std::lock_guard<std::mutex> g(core_->lateLock);
  return std::any_of(core_->lateAt.begin(), core_->lateAt.end(), [&](const Core::Late& l) {
    // Two spans meet when each starts before the other ends. A late cycle noted at 1000 that
    // spoils until 1500 meets bytes of 1400 to 1600, but not those of 1600 to 1700.
    return fromUs <= l.until && l.at <= toUs && core_->Known(l.at);
  });
}

uint64_t VirtualBus::LateSpansEndUs() {
  std::lock_guard<std::mutex> g(core_->lateLock);
  uint64_t end = 0;
  for (const Core::Late& l : core_->lateAt)
    if (core_->Known(l.at)) end = std::max(end, l.until);
  return end;
}

void VirtualBus::SpoilAfterLateCycles(uint64_t us) { core_->spoilsForUs.store(us); }

uint64_t VirtualBus::LateCyclesAny() {
  // Without a delay the plain counter answers; with one, the times are needed to leave out cycles
  // not yet known.
  if (core_->noticeDelayUs.load() == 0) return core_->lateAny.load();
  std::lock_guard<std::mutex> g(core_->lateLock);
  return static_cast<uint64_t>(
      std::count_if(core_->anyAt.begin(), core_->anyAt.end(), [&](uint64_t t) { return core_->Known(t); }));
}

void VirtualBus::NoteLateCycle(bool carriedBytes) { core_->NoteLate(carriedBytes); }

uint64_t VirtualBus::LateNoticeDueUs(Way, uint64_t lastUs) {
  // A late cycle is noted as the bytes it met cross: known once the time
  // they crossed at has passed (what goes after is judged apart from them).
  core_->noticeQueries.fetch_add(1);
  // Stopped notices are never due: the answer stays at 1000 however long the caller waits. This
  // goes before the exposed rule and the computed time.
  if (core_->noticesStopped.load()) return 1000;
  const uint64_t now = NowUs();
  if (const uint64_t period = core_->exposedPeriodUs.load())
    return ExposedVerdict::DueUs(lastUs, now, period);
  // The later of the hold and the delay decides. With lastUs 5000, a delay of 200 and no hold,
  // notice is due at 5201, so asking at 5100 gives 101.
  const uint64_t until = std::max(core_->noticesUntilUs.load(), lastUs + 1 + core_->noticeDelayUs.load());
  return now < until ? until - now : 0;
}

void VirtualBus::ExposeToLateNotices(uint64_t periodUs) { core_->exposedPeriodUs.store(periodUs); }

void VirtualBus::HoldLateNoticesUntil(uint64_t us) { core_->noticesUntilUs.store(us); }

void VirtualBus::DelayLateNotices(uint64_t us) { core_->noticeDelayUs.store(us); }

void VirtualBus::StopLateNotices() { core_->noticesStopped.store(true); }

uint64_t VirtualBus::LateNoticeQueries() const { return core_->noticeQueries.load(); }

std::shared_ptr<VirtualBus::Device> VirtualBus::AddDevice(const DeviceDesc& desc) {
  std::shared_ptr<Device> dev(new Device);
  dev->core_ = core_;
  dev->state_ = std::make_unique<Device::State>();
  Device::State& st = *dev->state_;
  st.desc = desc;
  // Written without the lock, as nobody else knows the device yet, and not changed afterwards.
  st.up.settings = desc.toHost;
  st.down.settings = desc.toDevice;
  std::lock_guard<os::Lock> g(core_->m);
  // Endpoint ids count up and are not handed out again on unplugging, so a stale id finds nothing
  // rather than another device.
  dev->source_ = core_->nextEndpoint++;
  dev->destination_ = core_->nextEndpoint++;
  st.up.id = core_->nextId++;
  st.down.id = core_->nextId++;
  // On a bus already shut down the caller still gets a device, but an unplugged one whose
  // emissions are dropped.
  if (core_->shut)
    st.plugged = false;
  else
    core_->devices.push_back(dev);
  return dev;
}

size_t VirtualBus::SourceCount() {
  std::lock_guard<os::Lock> g(core_->m);
  return core_->devices.size();
}

EndpointId VirtualBus::Source(size_t index) {
  std::lock_guard<os::Lock> g(core_->m);
  return index < core_->devices.size() ? core_->devices[index]->source_ : 0;
}

// Every device has one source and one destination, so the counts agree and the same index means
// the same device.
size_t VirtualBus::DestinationCount() { return SourceCount(); }

EndpointId VirtualBus::Destination(size_t index) {
  std::lock_guard<os::Lock> g(core_->m);
  return index < core_->devices.size() ? core_->devices[index]->destination_ : 0;
}

Status VirtualBus::GetProperty(EndpointId endpoint, Property property, std::string* value) {
  if (!value) return kErrBadArgument;
  std::lock_guard<os::Lock> g(core_->m);
  bool isSource = true;
  // Sources and destinations draw from one counter, so an id matches at most one of the two
  // lookups.
  auto dev = core_->FindLocked(endpoint, true);
  if (!dev) {
    dev = core_->FindLocked(endpoint, false);
    isSource = false;
  }
  if (!dev) return kErrNoSuchEndpoint;
  const DeviceDesc& s = dev->state_->desc;
  switch (property) {
    case Property::kName:
      *value = isSource ? s.sourceName : s.destinationName;
      return kOk;
    case Property::kManufacturer:
      if (!s.manufacturer) return kErrNoProperty;
      *value = *s.manufacturer;
      return kOk;
    case Property::kModel:
      if (!s.model) return kErrNoProperty;
      *value = *s.model;
      return kOk;
    case Property::kDeviceName:
      if (!s.hasDevice) return kErrNoDevice;
      *value = s.deviceName;
      return kOk;
    // Built from names, not from the endpoint id: a device added again under the same names gets
    // new endpoint ids but the same unique id.
    case Property::kUniqueId:
      *value = EndpointUniqueId::Text(EndpointUniqueId::Of(
          "virtual", s.deviceName, isSource ? s.sourceName : s.destinationName, isSource));
      return kOk;
  }
  return kErrNoProperty;
}

Status VirtualBus::CreateClient(const std::string&, std::unique_ptr<Client>* client) {
  if (!client) return kErrBadArgument;
  uint64_t id;
  {
    std::lock_guard<os::Lock> g(core_->m);
    if (core_->shut) return kErrNoService;
    id = core_->nextId++;
    core_->clients.insert(id);
  }
  // Outside the lock: a client the pointer held goes here, and takes it.
  *client = std::make_unique<VirtualClient>(core_, id);
  return kOk;
}

VirtualBus::Device::~Device() = default;

bool VirtualBus::Device::plugged() const {
  std::lock_guard<os::Lock> g(core_->m);
  return state_->plugged;
}

void VirtualBus::Device::Emit(const void* data, size_t length, uint64_t notBeforeUs) {
  if (!data || length == 0) return;
  // Read without m, since the settings stay fixed after AddDevice; the cutting is done before the
  // lock is taken.
  const Wire& w = state_->up.settings;
  const PacketSplitter splitter(w.maxPacketBytes, w.groupMessages);
  Packets packets = splitter.Split(static_cast<const uint8_t*>(data), length);
  auto tx = std::make_shared<Transmission>();
  const size_t perList = std::max<size_t>(w.packetsPerList, 1);
  // Groups packets into lists: 5 packets at 2 per list give lists of 2, 2 and 1. The lower bound
  // of 1 keeps the loop moving.
  for (size_t i = 0; i < packets.size(); i += perList) {
    const size_t end = std::min(packets.size(), i + perList);
    tx->lists.emplace_back(std::make_move_iterator(packets.begin() + i),
                           std::make_move_iterator(packets.begin() + end));
  }
  tx->notBeforeUs = notBeforeUs;
  std::lock_guard<os::Lock> g(core_->m);
  if (!state_->plugged) return;
  core_->EnqueueLocked(shared_from_this(), true, std::move(tx));
}

void VirtualBus::Device::EmitList(const std::vector<std::vector<uint8_t>>& packets, bool late,
                                  uint64_t notBeforeUs) {
  if (packets.empty()) return;
  auto tx = std::make_shared<Transmission>();
  // The packets go as given, in a single list, without the splitter or the wire's packet and list
  // sizes; only its speed and latency apply.
  tx->lists.push_back(packets);
  tx->late = late;
  tx->notBeforeUs = notBeforeUs;
  std::lock_guard<os::Lock> g(core_->m);
  if (!state_->plugged) return;
  core_->EnqueueLocked(shared_from_this(), true, std::move(tx));
}

void VirtualBus::Device::SetReceiver(std::function<void(const Received&)> receiver) {
  Device::State& st = *state_;
  // Asked first: under a virtual clock every monitor shares one mutex.
  const bool fromDelivery = core_->down.IsCurrent();
  Monitor::Hold lock(st.monitor.mutex());
  st.receiver = std::move(receiver);
  // After this the old receiver is no longer running, so what it refers to may go. A receiver that
  // replaces itself must not wait: its own call is one of those counted.
  if (!fromDelivery) st.monitor.Wait(lock, [&] { return st.delivering == 0; });
}

std::vector<VirtualBus::Received> VirtualBus::Device::ReceivedPackets() const {
  Monitor::Hold lock(state_->monitor.mutex());
  return state_->received;
}

std::vector<uint8_t> VirtualBus::Device::ReceivedBytes() const {
  Monitor::Hold lock(state_->monitor.mutex());
  std::vector<uint8_t> out;
  for (const auto& r : state_->received) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  return out;
}

bool VirtualBus::Device::WaitHandedOver(uint64_t timeoutMs) const {
  Monitor::Hold lock(state_->monitor.mutex());
  // Compared with >= because an unplug sets the two equal, and hand-overs still in progress then
  // count on top.
  return state_->monitor.WaitFor(lock, timeoutMs, [&] { return state_->upHanded >= state_->upPut; });
}

bool VirtualBus::Device::WaitReceivedBytes(size_t count, uint64_t timeoutMs) const {
  Monitor::Hold lock(state_->monitor.mutex());
  return state_->monitor.WaitFor(lock, timeoutMs,
                                 [&] { return state_->receivedBytes >= count; });
}

void VirtualBus::Device::Unplug() {
  std::shared_ptr<Device> self;
  {
    std::lock_guard<os::Lock> g(core_->m);
    if (!state_->plugged) return;
    // Keeps the device alive through the unplugging, even if the core's list held the last other
    // reference.
    self = shared_from_this();
  }
  core_->Unplug(self);
}

}  // namespace os::midi
