#include "os/midi/jack/JackSystem.h"

#include <jack/jack.h>
#include <jack/metadata.h>
#include <jack/midiport.h>
#include <jack/statistics.h>
#include <jack/uuid.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "os/Clock.h"
#include "os/DropReport.h"
#include "os/Monitor.h"
#include "os/midi/BackendCalls.h"
#include "os/midi/ConnectionWatchers.h"
#include "os/midi/EndpointTable.h"
#include "os/midi/OutputPieces.h"
#include "os/midi/jack/JackActivation.h"
#include "os/midi/jack/JackLateCycles.h"
#include "os/midi/jack/JackPipe.h"
#include "os/midi/jack/JackPortNames.h"
#include "os/midi/jack/JackProcess.h"
#include "os/midi/jack/JackTurnHold.h"
#include "os/midi/jack/JackWakeup.h"

namespace os::midi {

const char* const kJackManufacturerKey = "urn:vesk:midi:manufacturer";
const char* const kJackModelKey = "urn:vesk:midi:model";

namespace {
// A property of the backend's own client, set anew as a mark whose notice
// follows whatever the server told before it (see Core::Ended).
const char* const kMarkKey = "urn:vesk:midi:mark";
}  // namespace

namespace {

// A piece is one JACK event; SysEx messages are cut to this size so that a
// long dump spreads over cycles instead of needing one huge buffer.
constexpr size_t kPieceBytes = 256;
constexpr size_t kInRingBytes = 1024 * 1024;
constexpr size_t kOutRingBytes = 64 * 1024;
// How long what goes to a destination waits for the server to use the
// connection made to it, or one a patchbay removed to come back.
constexpr jack_nframes_t kConnectionWaitSeconds = 2;
constexpr size_t kDoneRingBytes = 64 * 1024;
constexpr size_t kPacketsPerList = 64;
constexpr unsigned kIdleWaitMs = 20;
constexpr std::chrono::milliseconds kDrainGrace{50};
// How long the system's close waits for what was written to its output
// ports to go out: a few hundred cycles, tens of them late on a loaded
// machine. A server that runs no cycle meanwhile loses the rest, which is
// counted and told.
constexpr std::chrono::milliseconds kCloseDrain{500};
// The output ports, one to a destination, are "out-1", "out-2"...; an
// input port's name has a space before its number, so none is taken for
// another's.
const char* const kOutBase = "out-";
// How often the connections with one peer are made anew to order the
// server's graph, for one wiring of someone else's (see
// UpdateExposedLocked).
constexpr int kRemakesPerPeer = 3;

void Quiet(const char*) {}

// Under the process's metadata lock.
std::optional<std::string> MetadataOfLocked(jack_uuid_t subject, const char* key) {
  char* value = nullptr;
  char* type = nullptr;
  if (jack_get_property(subject, key, &value, &type) != 0 || !value) return std::nullopt;
  std::string out(value);
  jack_free(value);
  if (type) jack_free(type);
  return out;
}

// What a port publishes of its device: maker and model.
struct PortMaker {
  std::optional<std::string> manufacturer, model;
};

PortMaker ReadPortMaker(jack_uuid_t port) {
  const JackProcess::MetadataLock lock;
  return {MetadataOfLocked(port, kJackManufacturerKey), MetadataOfLocked(port, kJackModelKey)};
}

}  // namespace

struct JackSystem::Core : std::enable_shared_from_this<Core> {
  struct InPort {
    uint64_t client = 0;
    ReadProc proc;
    std::unique_ptr<JackInPipe> pipe;
    std::string nameBase;
    unsigned nameNumber = 0;
    bool alive = true;
    int calling = 0;
    uint64_t lastTimeUs = 0;  // the input thread's
  };
  struct Piece {
    SysexId tag = 0;  // non-zero on the last piece of a SysEx send
    SysexId send = 0;
    std::vector<uint8_t> bytes;
  };
  struct Dest {
    std::string key;
    unsigned nameNumber = 0;
    std::unique_ptr<JackOutPipe> pipe;
    std::deque<Piece> queue;  // waiting for room in the ring
    // The output ports and clients that wrote to it; the connection ends
    // once none is left and what they wrote has gone out.
    std::set<uint64_t> holders;
    std::chrono::steady_clock::time_point idleSince{};
    // The output thread's looks at the connection (LookAtConnectionsLocked):
    // the short messages gone out by the last look, and whether the last
    // look found it connected to nothing after it had been connected.
    uint64_t sentConnected = 0;
    bool wasConnected = false;
    bool cutSeen = false;
  };
  struct Send {
    uint64_t client;
    EndpointId destination;
    SysexDone done;
  };
  struct RtSet {
    std::vector<JackInPipe*> ins;
    std::vector<JackOutPipe*> outs;
  };

  jack_client_t* client = nullptr;
  std::string name;
  // Maker and model of the ports listed, read once per port; dropped when
  // any property of the server changes.
  std::map<jack_uuid_t, PortMaker> makers;
  std::atomic<bool> makersStale{false};

  // Guards everything below but the atomics; whoever ends a port, a client
  // or a send waits on it for a call into the client in progress.
  Monitor monitor{Monitor::kRealTime};
  bool shut = false;
  uint64_t nextId = 1;  // clients, ports, sends: one space
  JackPortNames portNames;
  EndpointTable table{0x0200'0001};
  std::set<uint64_t> clients;
  std::map<uint64_t, std::shared_ptr<InPort>> inPorts;
  std::map<EndpointId, std::shared_ptr<Dest>> dests;
  std::map<SysexId, Send> sends;
  SysexId completing = 0;  // the send whose done runs now
  std::thread::id completer;
  std::thread::id reader;

  std::atomic<bool> dirty{true};
  std::atomic<bool> stop{false};
  // What the close could not send.
  DropReport unsentAtClose{"the MIDI system closed before they went out"};
  // What went to an output port connected to nothing.
  DropReport unconnected{"the MIDI port they went to was connected to nothing (its connection was removed, "
                         "or its device was leaving)",
                         "lost, or sent just before"};
  // What was still on its way to a destination when its device went.
  DropReport toGone{"the device they went to had gone before they could go out"};

  // Output thread, under the monitor, on each of its turns (at least every
  // kIdleWaitMs, and after each cycle that wrote): whether each output port
  // is still connected to its destination, as the graph the server runs now
  // says (the process callback cannot ask, and the server's notice may come
  // late). What went out since the last look, to a port connected to
  // nothing now, went nowhere (or some of it just before): it is counted
  // as not sent, and told at most once a second. What is sent to it from
  // then on is refused until it is connected again. (Short messages are
  // counted: a SysEx send is told by its own end.)
  void LookAtConnectionsLocked() {
    for (auto& [id, d] : dests) {
      const uint64_t taken = d->pipe->ShortTaken();
      if (jack_port_connected_to(d->pipe->port(), d->key.c_str())) {
        d->wasConnected = true;
        d->cutSeen = false;
      } else {
        unconnected.Count(taken - d->sentConnected);
        d->cutSeen = d->wasConnected;
      }
      d->sentConnected = taken;
    }
    unconnected.Tell();
  }
  std::atomic<bool> serverGone{false};
  std::atomic<RtSet*> rt{nullptr};
  std::atomic<bool> inProcess{false};
  std::atomic<uint64_t> cycles{0};  // process cycles ended
  // The cycles ended when one last wrote events to an output port.
  std::atomic<uint64_t> lastOutCycle{0};
  JackLateCycles lateCycles;
  std::atomic<unsigned> holdReadUs{0};  // see HoldNextRead
  JackTurnHold outHold;                 // see HoldOutputThread
  // Whether any port of this client's is exposed (see Link); the server's
  // notice of a late client counts only then.
  std::atomic<bool> anyExposed{false};
  // A connection between a port of this client and one of another's, as
  // the server's notices tell of it. The server orders the clients along
  // the connections made first (a later one that closes a loop only
  // carries what was written in the cycle before): when one from the peer
  // into this client orders the peer first, this client waits for it in
  // each cycle and its own cycles show the peer's lateness. Otherwise the
  // port is exposed: the peer may run late after this client, unseen but
  // for the server's notice.
  struct Link {
    const jack_port_t* ours;
    std::string peer;  // the other client's name
    bool intoUs;
    bool direct;  // not closing a loop when it was made
    std::string other;  // the other port's full name
  };
  // A connection this system made itself (an input port's source, a
  // destination's output port), by its port of ours and the other port's
  // full name; `removed` once the server told that it ended while this
  // system still held it (someone else removed it), until it is made again.
  // Those of a port go when the port goes.
  struct Made {
    const jack_port_t* ours;
    std::string other;
    bool removed = false;
  };
  // The pipes by port, the links, and the direct links each peer has into
  // this client and from it; under a lock of their own, held for no call
  // into the server, so that a notice never waits for a thread that waits
  // for the server. A link lives as long as both its ports: the server's
  // notice that one of this client's own ports was disconnected comes
  // after the port is gone, when it can no longer be told for ours.
  std::mutex connectLock;
  std::map<const jack_port_t*, JackOutPipe*> outByPort;
  std::map<const jack_port_t*, JackInPipe*> inByPort;
  std::map<std::pair<jack_port_id_t, jack_port_id_t>, Link> links;
  std::map<std::string, int> directInto, directFrom;
  std::vector<Made> made;
  // A connection this system made ended while this system holds it: either
  // someone removed it (both its ports stay) or the client at its other end
  // is leaving. The server ends a leaving client's connections first and
  // tells its ports gone next, in one step (they stay listed until it
  // closes), so the notice of the end alone cannot tell. It is judged once
  // the server has told all of that step: when the notice of a mark comes,
  // a property of this system's own client set anew after the end's notice
  // (the output thread's SetMark), which the server sends only behind what
  // it told before. No time is taken for it.
  struct Ended {
    const jack_port_t* ours;
    std::string other;
    jack_port_id_t otherId;
    uint64_t mark;  // the mark whose notice judges it
  };
  std::vector<Ended> ended;
  uint64_t marksAsked = 0;  // the marks the ends noted so far wait for
  uint64_t marksSet = 0;  // the latest mark set (or being set)
  std::deque<uint64_t> marksInFlight;  // set, their notices not come yet
  // Ports the server told were unregistered (or those of a client that
  // deactivated), until told registered again.
  std::set<jack_port_id_t> portsGone;
  jack_uuid_t selfUuid = 0;
  bool markEverSet = false;  // the output thread's
  ConnectionWatchers watchers;
  // The peers whose connections with this client the output thread makes
  // anew (RemakeLinksLocked), those it did while their links last, how
  // often it did for each since someone else last ended a link with it (a
  // bound, should the server order them otherwise than expected), and the
  // links it ends meanwhile, whose ends are no removal.
  std::set<std::string> toRemake, remade;
  std::map<std::string, int> remakes;
  std::set<std::pair<const jack_port_t*, std::string>> remaking;
  // Sets the process callback may still read, freed once it is past the
  // last publish (stamped with the cycles ended then).
  std::vector<RtSet*> retired;
  uint64_t publishStamp = 0;
  JackRing doneRing{kDoneRingBytes};
  JackWakeup inWake, outWake;
  std::thread inThread, outThread;

  ~Core() {
    delete rt.load();
    FreeRetiredLocked();
  }

  // ---- process callback and JACK notifications (no locks, no waits) ----

  static int Process(jack_nframes_t frames, void* arg) {
    Core* self = static_cast<Core*>(arg);
    self->inProcess.store(true);
    const uint64_t cycle = self->cycles.load();
    self->NoteCycle(frames);
    RtSet* set = self->rt.load();
    bool in = false, out = false;
    if (set) {
      for (JackInPipe* p : set->ins) in |= p->Capture(self->client, frames, &self->holdReadUs);
      for (JackOutPipe* p : set->outs) out |= p->Flush(frames, cycle, &self->doneRing);
    }
    self->NoteCycleEnd();
    self->inProcess.store(false);
    if (out) self->lastOutCycle.store(cycle + 1);
    self->cycles.fetch_add(1);
    if (in) self->inWake.Give();
    if (out) self->outWake.Give();
    return 0;
  }

  // Process callback: where the cycle starts on the frame clock, and when
  // it really began (the frame clock keeps its ideal pace when cycles run
  // late), for the late-cycle rules.
  void NoteCycle(jack_nframes_t frames) {
    jack_nframes_t start = 0;
    jack_time_t current = 0, next = 0;
    float period = 0;
    if (jack_get_cycle_times(client, &start, &current, &next, &period) != 0) return;
    lateCycles.CycleBegan(start, frames, jack_get_time(), static_cast<uint64_t>(period), next);
  }

  // Process callback, last thing: when it ended, and which cycle the
  // server is in by then (a later one began while this one still ran: a
  // synchronous server begins none before every client is done).
  void NoteCycleEnd() {
    jack_nframes_t start = 0;
    jack_time_t current = 0, next = 0;
    float period = 0;
    const bool times = jack_get_cycle_times(client, &start, &current, &next, &period) == 0;
    lateCycles.CycleEnded(jack_get_time(), times ? std::optional<uint32_t>(start) : std::nullopt);
  }

  // Notification thread: the server tells of a client that was not done
  // when the next cycle was due, whatever the order of the graph.
  static int XRun(void* arg) {
    Core* self = static_cast<Core*>(arg);
    self->lateCycles.ServerNotice(jack_get_time(), jack_get_xrun_delayed_usecs(self->client),
                                  self->anyExposed.load());
    return 0;
  }

  // Any thread: os::NowUs() time on the JACK clock. Both run on the
  // monotonic clock, from different origins.
  static uint64_t JackTimeOf(uint64_t us) {
    const int64_t t = int64_t(us) - ClockOffset();
    return t > 0 ? uint64_t(t) : 0;
  }
  // Any thread: the JACK clock's time `us` in os::NowUs() time.
  static uint64_t NowUsOf(uint64_t us) {
    const int64_t t = int64_t(us) + ClockOffset();
    return t > 0 ? uint64_t(t) : 1;
  }
  // Any thread: how far os::NowUs() time is ahead of the JACK clock. The
  // JACK clock is read between two readings of ours, a few times, and the
  // pair read closest together counts: a thread held up between the two
  // clocks (seen: over a millisecond with every core busy, and a loaded
  // machine may hold one up far longer) would otherwise shift the times it
  // converts by as much, and bytes that crossed in a late cycle's span
  // could be asked about outside it.
  static int64_t ClockOffset() {
    constexpr uint64_t kCloseUs = 20;
    int64_t offset = 0;
    uint64_t gap = UINT64_MAX;
    for (int i = 0; i < 8 && gap > kCloseUs; ++i) {
      const uint64_t before = NowUs();
      const uint64_t jack = jack_get_time();
      const uint64_t after = NowUs();
      if (after - before < gap) {
        gap = after - before;
        offset = int64_t(before + gap / 2) - int64_t(jack);
      }
    }
    return offset;
  }

  // Notification thread: a connection was made or ended.
  static void PortConnected(jack_port_id_t a, jack_port_id_t b, int connect, void* arg) {
    Core* self = static_cast<Core*>(arg);
    if (!connect) {
      bool judge = false;
      {
        // Known by its ports' ids: one of them may be gone already.
        std::lock_guard<std::mutex> g(self->connectLock);
        auto it = self->links.find({a, b});
        if (it != self->links.end() && !self->remaking.count({it->second.ours, it->second.other}) &&
            self->IsMadeLocked(it->second.ours, it->second.other)) {
          self->ended.push_back({it->second.ours, it->second.other, it->second.intoUs ? a : b, ++self->marksAsked});
          judge = true;
        }
        self->EndLinkLocked(it);
      }
      if (judge) self->outWake.Give();
      return;
    }
    const jack_port_t* src = jack_port_by_id(self->client, a);
    const jack_port_t* dst = jack_port_by_id(self->client, b);
    if (!src || !dst) return;
    const bool ourSrc = jack_port_is_mine(self->client, src), ourDst = jack_port_is_mine(self->client, dst);
    if (ourSrc == ourDst) return;
    const std::string other = jack_port_name(ourSrc ? dst : src);
    const std::string peer = other.substr(0, other.find(':'));
    bool changed = false;
    {
      std::lock_guard<std::mutex> g(self->connectLock);
      self->NoteLinkLocked({a, b}, Link{ourSrc ? src : dst, peer, ourDst, false, other});
      if (ourSrc) {
        auto it = self->outByPort.find(src);
        if (it != self->outByPort.end()) it->second->NoteConnected(self->cycles.load());
      }
      changed = self->MarkMadeLocked(ourSrc ? src : dst, other, false);
      self->remaking.erase({ourSrc ? src : dst, other});
    }
    if (changed) self->watchers.Changed();
  }

  // Under connectLock: the server told that a connection between `ours`
  // and `other` ended (removed) or was made; true when that changes one
  // this system made.
  bool MarkMadeLocked(const jack_port_t* ours, const std::string& other, bool removed) {
    bool changed = false;
    for (Made& m : made)
      if (m.ours == ours && m.other == other && m.removed != removed) {
        m.removed = removed;
        changed = true;
      }
    return changed;
  }

  // Under connectLock: whether this system made that connection.
  bool IsMadeLocked(const jack_port_t* ours, const std::string& other) const {
    return std::any_of(made.begin(), made.end(), [&](const Made& m) { return m.ours == ours && m.other == other; });
  }

  // Under connectLock: the ends noted before `mark` was set, judged now
  // that the server has told everything before it: a removal where the
  // other port stays and the connection was not made again meanwhile.
  // True when that changes one this system made.
  bool JudgeEndedLocked(uint64_t mark) {
    bool changed = false;
    std::erase_if(ended, [&](const Ended& e) {
      if (e.mark > mark) return false;
      const bool again = std::any_of(links.begin(), links.end(), [&](const auto& l) {
        return l.second.ours == e.ours && l.second.other == e.other;
      });
      if (!portsGone.count(e.otherId) && !again) changed |= MarkMadeLocked(e.ours, e.other, true);
      return true;
    });
    return changed;
  }

  // Output thread, holding no lock of this system's: sets the mark the
  // ends noted so far wait for. Where the server keeps no properties, the
  // ends are judged at once, by what it has told so far.
  void SetMark() {
    uint64_t mark;
    {
      std::lock_guard<std::mutex> g(connectLock);
      if (marksAsked == marksSet) return;
      mark = marksSet = marksAsked;
      marksInFlight.push_back(mark);
    }
    bool set;
    {
      const JackProcess::MetadataLock lock;
      set = jack_set_property(client, selfUuid, kMarkKey, std::to_string(mark).c_str(), nullptr) == 0;
    }
    markEverSet |= set;
    if (set) return;
    bool changed;
    {
      std::lock_guard<std::mutex> g(connectLock);
      std::erase(marksInFlight, mark);
      changed = JudgeEndedLocked(mark);
    }
    if (changed) watchers.Changed();
  }

  // Notification thread: the notice of a mark came.
  void MarkSeen() {
    bool changed = false;
    {
      std::lock_guard<std::mutex> g(connectLock);
      if (marksInFlight.empty()) return;
      const uint64_t mark = marksInFlight.front();
      marksInFlight.pop_front();
      changed = JudgeEndedLocked(mark);
    }
    if (changed) watchers.Changed();
  }

  // Under connectLock: this system makes the connection between its port
  // and `other` (again: a removal noted before is over).
  void NoteMadeLocked(const jack_port_t* ours, const std::string& other) {
    for (Made& m : made)
      if (m.ours == ours && m.other == other) {
        m.removed = false;
        return;
      }
    made.push_back({ours, other, false});
  }

  // Any thread but the notification thread, under the monitor: whether a
  // connection made with the endpoint keyed `key` was removed.
  bool RemovedLocked(const std::string& key) {
    std::lock_guard<std::mutex> g(connectLock);
    return std::any_of(made.begin(), made.end(), [&](const Made& m) { return m.removed && m.other == key; });
  }

  // Under connectLock.
  void NoteLinkLocked(std::pair<jack_port_id_t, jack_port_id_t> key, Link link) {
    auto& into = directInto[link.peer];
    auto& from = directFrom[link.peer];
    // As the server does: closing a loop, it carries last cycle's bytes.
    link.direct = (link.intoUs ? from : into) == 0;
    if (link.direct) ++(link.intoUs ? into : from);
    links[key] = link;
    UpdateExposedLocked();
  }

  // Under connectLock: the link ends (end() is no link).
  void EndLinkLocked(std::map<std::pair<jack_port_id_t, jack_port_id_t>, Link>::iterator it) {
    if (it == links.end()) return;
    if (it->second.direct) --(it->second.intoUs ? directInto : directFrom)[it->second.peer];
    const std::string peer = it->second.peer;
    // A link the backend's own remake did not end (a patchbay making the
    // connections anew, the peer or a port of ours going): the wiring that
    // follows is someone else's, and the remakes spent on the last one say
    // nothing of whether the server orders this one as expected.
    if (!remaking.count({it->second.ours, it->second.other})) remakes.erase(peer);
    links.erase(it);
    if (std::none_of(links.begin(), links.end(), [&](const auto& l) { return l.second.peer == peer; }))
      remade.erase(peer);
    UpdateExposedLocked();
  }

  // Under connectLock: one of this client's ports goes, and its links with
  // it.
  void ForgetPortLocked(const jack_port_t* port) {
    outByPort.erase(port);
    inByPort.erase(port);
    made.erase(std::remove_if(made.begin(), made.end(), [&](const Made& m) { return m.ours == port; }), made.end());
    std::erase_if(ended, [&](const Ended& e) { return e.ours == port; });
    std::erase_if(remaking, [&](const auto& r) { return r.first == port; });
    for (auto it = links.begin(); it != links.end();) {
      auto next = std::next(it);
      if (it->second.ours == port) EndLinkLocked(it);
      it = next;
    }
    UpdateExposedLocked();
  }

  // Under connectLock. A port exposed to a peer that also feeds this
  // client (a patchbay wired this client's output to it before the way
  // back) has its connections with that peer made anew by the output
  // thread, the way back first: the server then runs the peer first, and
  // its late cycles show in this client's own, in order, where otherwise
  // only its notice, which has no bound, would tell.
  void UpdateExposedLocked() {
    bool any = false;
    auto look = [&](const jack_port_t* port, auto* pipe) {
      pipe->SetExposed(ExposedLocked(port));
      any |= pipe->Exposed();
    };
    for (auto& [port, pipe] : inByPort) look(port, pipe);
    for (auto& [port, pipe] : outByPort) look(port, pipe);
    anyExposed.store(any);
    for (const auto& [key, link] : links) {
      if (link.intoUs || !link.direct || remade.count(link.peer) || remakes[link.peer] >= kRemakesPerPeer) continue;
      const bool feedsUs = std::any_of(links.begin(), links.end(), [&](const auto& l) {
        return l.second.intoUs && l.second.peer == link.peer;
      });
      if (feedsUs && toRemake.insert(link.peer).second) outWake.Give();
    }
  }

  // Output thread, under the monitor: makes anew the connections between
  // this client's ports and `peer`'s, those into this client first. What
  // crosses meanwhile counts as spoiled.
  void RemakeLinksLocked(const std::string& peer) {
    std::vector<std::pair<std::string, std::string>> into, from;  // source, destination
    {
      std::lock_guard<std::mutex> g(connectLock);
      for (const auto& [key, link] : links) {
        if (link.peer != peer) continue;
        const std::string ours = jack_port_name(link.ours);
        (link.intoUs ? into : from).emplace_back(link.intoUs ? link.other : ours, link.intoUs ? ours : link.other);
        remaking.insert({link.ours, link.other});
      }
      remade.insert(peer);
      ++remakes[peer];
    }
    const uint64_t begun = jack_get_time();
    for (auto* list : {&from, &into})
      for (const auto& [a, b] : *list) jack_disconnect(client, a.c_str(), b.c_str());
    for (auto* list : {&into, &from})
      for (const auto& [a, b] : *list) jack_connect(client, a.c_str(), b.c_str());
    lateCycles.Interrupted(begun, jack_get_time());
  }

  // Under connectLock: a peer connected to the port runs late unseen.
  bool ExposedLocked(const jack_port_t* port) const {
    for (const auto& [key, link] : links)
      if (link.ours == port) {
        const auto it = directInto.find(link.peer);
        if (it == directInto.end() || it->second == 0) return true;
      }
    return false;
  }

  void ForgetPipe(const jack_port_t* port) {
    std::lock_guard<std::mutex> g(connectLock);
    ForgetPortLocked(port);
  }

  // Notification thread: the server's ports changed; the listing is read
  // again.
  static void PortsChanged(void* arg) {
    Core* self = static_cast<Core*>(arg);
    self->dirty.store(true);
    self->outWake.Give();
  }

  static void PortRegistered(jack_port_id_t id, int registered, void* arg) {
    Core* self = static_cast<Core*>(arg);
    {
      std::lock_guard<std::mutex> g(self->connectLock);
      if (registered)
        self->portsGone.erase(id);
      else
        self->portsGone.insert(id);
    }
    PortsChanged(arg);
  }

  static void ClientRegistered(const char*, int, void* arg) { PortsChanged(arg); }

  static void PortRenamed(jack_port_id_t, const char*, const char*, void* arg) { PortsChanged(arg); }

  static void PropertyChanged(jack_uuid_t subject, const char* key, jack_property_change_t, void* arg) {
    Core* self = static_cast<Core*>(arg);
    if (key && std::strcmp(key, kMarkKey) == 0 && jack_uuid_compare(subject, self->selfUuid) == 0) {
      self->MarkSeen();
      return;
    }
    self->makersStale.store(true);
    PortsChanged(arg);
  }

  static void ServerGone(void* arg) {
    Core* self = static_cast<Core*>(arg);
    self->serverGone.store(true);
    self->dirty.store(true);
    self->outWake.Give();
  }

  // ---- under the monitor ----

  // Hands the process callback the pipes of the ports now open. The set it
  // replaces is retired, not freed: the callback may be reading it.
  void PublishLocked() {
    auto* set = new RtSet;
    for (auto& [id, p] : inPorts)
      if (p->alive && p->pipe) set->ins.push_back(p->pipe.get());
    for (auto& [id, d] : dests)
      if (d->pipe) set->outs.push_back(d->pipe.get());
    if (RtSet* old = rt.exchange(set)) retired.push_back(old);
    publishStamp = cycles.load();
  }

  // True once no process cycle can still read a set retired so far: the
  // callback is idle, or the cycle running at the last publish has ended.
  bool PastPublishLocked() const { return !inProcess.load() || cycles.load() != publishStamp; }

  void FreeRetiredLocked() {
    for (RtSet* old : retired) delete old;
    retired.clear();
  }

  void ReclaimLocked() {
    if (!retired.empty() && PastPublishLocked()) FreeRetiredLocked();
  }

  // Before a port's pipe goes or its port is unregistered: waits, the
  // lock given up, until the callback is past the set that held it. The
  // callback takes no lock and cannot be woken for, so the wait looks
  // again each millisecond; it lasts at most one cycle.
  void AwaitPastPublish(Monitor::Hold& hold) {
    while (!PastPublishLocked()) monitor.WaitFor(hold, 1, [this] { return PastPublishLocked(); });
    FreeRetiredLocked();
  }

  bool ServerAlive() const { return client != nullptr && !shut && !serverGone.load(); }

  // Lists the other clients' MIDI ports; returns the ids that went away.
  std::vector<EndpointId> RefreshLocked() {
    dirty.store(false);
    std::vector<EndpointTable::Entry> now;
    if (makersStale.exchange(false)) makers.clear();
    std::map<jack_uuid_t, PortMaker> seen;
    if (ServerAlive()) {
      for (bool source : {true, false}) {
        const char** names = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                            source ? JackPortIsOutput : JackPortIsInput);
        if (!names) continue;
        for (const char** n = names; *n; ++n) {
          jack_port_t* port = jack_port_by_name(client, *n);
          if (!port || jack_port_is_mine(client, port)) continue;
          EndpointTable::Entry e;
          e.key = *n;
          e.source = source;
          e.name = jack_port_short_name(port);
          const size_t colon = e.key.find(':');
          e.deviceName = colon == std::string::npos ? std::string() : e.key.substr(0, colon);
          // Another MIDI system of this same process (the plug-in inside
          // the standalone host has one of its own) is not a device.
          if (JackProcess::IsOwnClient(e.deviceName)) continue;
          const jack_uuid_t uuid = jack_port_uuid(port);
          auto known = makers.find(uuid);
          const PortMaker maker = known != makers.end() ? known->second : ReadPortMaker(uuid);
          seen[uuid] = maker;
          e.manufacturer = maker.manufacturer;
          e.model = maker.model;
          now.push_back(std::move(e));
        }
        jack_free(names);
      }
    }
    makers.swap(seen);
    return table.Update(std::move(now));
  }

  void FreshLocked() {
    if (dirty.load()) {
      const auto gone = RefreshLocked();
      if (!gone.empty()) outWake.Give();  // the output thread ends what went to them
      goneSinceFeed.insert(goneSinceFeed.end(), gone.begin(), gone.end());
    }
  }
  std::vector<EndpointId> goneSinceFeed;

  // Moves queued pieces into the rings while they have room.
  void FeedLocked() {
    for (auto& [id, d] : dests) {
      while (!d->queue.empty()) {
        const Piece& p = d->queue.front();
        if (!d->pipe->Push(p.tag, p.bytes.data(), p.bytes.size())) break;
        d->queue.pop_front();
      }
    }
  }

  // The output port that writes to a destination, made on first use and
  // kept while `holder` (an output port or a client) lives.
  Dest* DestLocked(EndpointId destination, uint64_t holder, Status* status) {
    FreshLocked();
    const EndpointTable::Entry* e = table.Find(destination);
    if (!e || e->source) {
      *status = kErrNoSuchEndpoint;
      return nullptr;
    }
    auto it = dests.find(destination);
    if (it != dests.end()) {
      // What goes to a connection someone removed reaches nobody: the
      // sender is told, and the connection is not made again behind the
      // back of whoever removed it.
      if (it->second->cutSeen || RemovedLocked(it->second->key)) {
        *status = kErrConnectionRemoved;
        return nullptr;
      }
      it->second->holders.insert(holder);
      return it->second.get();
    }
    const unsigned number = portNames.Take(kOutBase);
    const std::string portName = kOutBase + std::to_string(number);
    jack_port_t* port = jack_port_register(client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsOutput, 0);
    if (!port) {
      portNames.Give(kOutBase, number);
      *status = kErrNoService;
      return nullptr;
    }
    auto d = std::make_shared<Dest>();
    d->key = e->key;
    d->nameNumber = number;
    d->holders.insert(holder);
    d->pipe = std::make_unique<JackOutPipe>(port, kOutRingBytes,
                                            kConnectionWaitSeconds * jack_get_sample_rate(client));
    {
      // Known before the connection's notice can come.
      std::lock_guard<std::mutex> g(connectLock);
      outByPort[port] = d->pipe.get();
      // Exposed until the server tells of its connection.
      anyExposed.store(true);
      NoteMadeLocked(port, e->key);
    }
    const int r = jack_connect(client, jack_port_name(port), e->key.c_str());
    if (r != 0 && r != EEXIST) {
      ForgetPipe(port);
      jack_port_unregister(client, port);
      portNames.Give(kOutBase, number);
      *status = kErrNoSuchEndpoint;
      return nullptr;
    }
    dests[destination] = d;
    PublishLocked();
    return d.get();
  }

  void QueueLocked(Dest* d, SysexId send, const uint8_t* data, size_t length, bool sysex) {
    // Short messages go one to an event; a SysEx send in pieces, the last
    // of which reports the send's end once it is written.
    auto pieces = sysex ? OutputPieces::Sysex(data, length, kPieceBytes)
                        : OutputPieces::Messages(data, length, kPieceBytes);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const bool last = i + 1 == pieces.size();
      d->queue.push_back({sysex && last ? send : 0, send, std::move(pieces[i])});
    }
  }

  // Takes a send's pieces that have not reached the ring off the queue.
  void WithdrawLocked(SysexId id) {
    auto it = sends.find(id);
    if (it == sends.end()) return;
    auto d = dests.find(it->second.destination);
    if (d != dests.end()) {
      auto& q = d->second->queue;
      q.erase(std::remove_if(q.begin(), q.end(), [&](const Piece& p) { return p.send == id; }),
              q.end());
    }
    sends.erase(it);
  }

  void ReleaseLocked(uint64_t holder) {
    for (auto& [id, d] : dests) d->holders.erase(holder);
    outWake.Give();
  }

  // Ends the connections nobody holds once what was written to them has
  // gone out (and a cycle more, for the reader to take the last event).
  void DropUnheldLocked(Monitor::Hold& hold) {
    const auto now = std::chrono::steady_clock::now();
    std::vector<EndpointId> idle;
    for (auto& [id, d] : dests) {
      const bool busy = !d->holders.empty() || !d->queue.empty() || !d->pipe->Empty() ||
                        std::any_of(sends.begin(), sends.end(),
                                    [&](const auto& s) { return s.second.destination == id; });
      if (busy) {
        d->idleSince = {};
      } else if (d->idleSince == std::chrono::steady_clock::time_point{}) {
        d->idleSince = now;
      } else if (now - d->idleSince >= kDrainGrace) {
        idle.push_back(id);
      }
    }
    for (EndpointId id : idle) DropDestLocked(hold, id);
  }

  // Gives up the lock while the callback leaves the destination's pipe.
  // A destination that `went` (its device's ports are gone, or the
  // server) may go in the same turn as the look at its connection that
  // would have found it connected to nothing: what went out since the last
  // look is counted here, as that look would have (lost, or sent just
  // before), and what had not gone out yet as not sent.
  void DropDestLocked(Monitor::Hold& hold, EndpointId id, bool went = false) {
    auto it = dests.find(id);
    if (it == dests.end()) return;
    std::shared_ptr<Dest> d = it->second;
    dests.erase(it);
    ForgetPipe(d->pipe->port());
    PublishLocked();
    AwaitPastPublish(hold);
    if (went) {
      // The callback is past the pipe: its counts stay as they are.
      unconnected.Count(d->pipe->ShortTaken() - d->sentConnected);
      uint64_t left = d->pipe->ShortPieces();
      for (const Piece& p : d->queue) left += JackOutPipe::IsShort(p.bytes.data(), p.bytes.size()) ? 1 : 0;
      toGone.Count(left);
      unconnected.Tell();
      toGone.Tell();
    }
    if (ServerAlive()) jack_port_unregister(client, d->pipe->port());
    portNames.Give(kOutBase, d->nameNumber);
  }

  // ---- threads ----

  void Complete(SysexId id, Status status) { CompleteSend(monitor, sends, completing, id, status); }

  // A send's last piece written is no proof that it reached its port: a
  // device that leaves is taken out of the server's graph before its ports
  // go, and the notice of either may still be on its way while the cycles
  // after it write into nothing; a patchbay may have taken the connection
  // away. So a send is told as sent only when, after its last piece was
  // written, its destination is still there (the caller refreshed the
  // ports; one gone by then has failed) and still connected to its port.
  // One not connected failed: its destination is leaving, or someone
  // removed the connection (the send may have gone whole just before: it
  // is judged lost, never taken as sent by the time that passed). Output
  // thread.
  std::vector<SysexId> ConfirmLocked(const std::vector<SysexId>& written, std::vector<SysexId>& failed) {
    std::vector<SysexId> ok;
    for (SysexId id : written) {
      auto s = sends.find(id);
      if (s == sends.end() || std::find(failed.begin(), failed.end(), id) != failed.end()) continue;
      auto d = dests.find(s->second.destination);
      if (d != dests.end() && jack_port_connected_to(d->second->pipe->port(), d->second->key.c_str()))
        ok.push_back(id);
      else
        failed.push_back(id);
    }
    return ok;
  }

  void OutputLoop() {
    {
      Monitor::Hold hold(monitor.mutex());
      completer = std::this_thread::get_id();
    }
    while (!stop.load()) {
      outWake.Wait(kIdleWaitMs);
      outHold.Began();
      if (ServerAlive()) SetMark();
      std::vector<SysexId> ok, failed;
      {
        Monitor::Hold hold(monitor.mutex());
        std::set<std::string> remake;
        {
          std::lock_guard<std::mutex> g(connectLock);
          remake.swap(toRemake);
        }
        if (ServerAlive())
          for (const std::string& peer : remake) RemakeLinksLocked(peer);
        uint64_t tag;
        while (doneRing.ReadSpace() >= sizeof tag) {
          doneRing.Read(&tag, sizeof tag);
          ok.push_back(tag);
        }
        // Looked at again now that the pieces are written (see ConfirmLocked).
        if (!ok.empty()) dirty.store(true);
        FreshLocked();
        std::vector<EndpointId> gone;
        gone.swap(goneSinceFeed);
        if (!ServerAlive()) {
          for (auto& [id, d] : dests) gone.push_back(id);
        }
        for (EndpointId id : gone) {
          for (auto& [sid, s] : sends)
            if (s.destination == id) failed.push_back(sid);
          DropDestLocked(hold, id, true);
        }
        ok = ConfirmLocked(ok, failed);
        LookAtConnectionsLocked();
        FeedLocked();
        DropUnheldLocked(hold);
        ReclaimLocked();
      }
      for (SysexId id : failed) Complete(id, kErrEndpointGone);
      for (SysexId id : ok) Complete(id, kOk);
      outHold.AfterTurn();
    }
  }

  void InputLoop() {
    {
      Monitor::Hold hold(monitor.mutex());
      reader = std::this_thread::get_id();
    }
    std::vector<uint8_t> bytes;
    while (!stop.load()) {
      inWake.Wait(kIdleWaitMs);
      std::vector<std::shared_ptr<InPort>> ports;
      {
        Monitor::Hold hold(monitor.mutex());
        for (auto& [id, p] : inPorts)
          if (p->alive) ports.push_back(p);
      }
      for (auto& p : ports) {
        for (;;) {
          PacketList list;
          uint64_t t;
          // The JACK clock and ours both run on the monotonic clock, from
          // different origins.
          const int64_t offset = ClockOffset();
          while (list.size() < kPacketsPerList && p->pipe->Pop(&t, &bytes)) {
            // The offset wobbles by microseconds; times never go back.
            p->lastTimeUs = std::max(p->lastTimeUs, uint64_t(int64_t(t) + offset));
            list.Add(p->lastTimeUs, bytes.data(), bytes.size());
          }
          if (list.empty()) break;
          Deliver(*p, list);
        }
      }
    }
  }

  void Deliver(InPort& p, const PacketList& list) { DeliverReads(monitor, p, list); }

  // Ends an input port: no read after this returns (unless called from a
  // read, which then is the last).
  void EndInPort(uint64_t id) {
    std::shared_ptr<InPort> p;
    Monitor::Hold lock(monitor.mutex());
    auto it = inPorts.find(id);
    if (it == inPorts.end()) return;
    p = it->second;
    p->alive = false;
    inPorts.erase(it);
    if (p->pipe) ForgetPipe(p->pipe->port());
    PublishLocked();
    AwaitPastPublish(lock);
    if (ServerAlive() && p->pipe) jack_port_unregister(client, p->pipe->port());
    portNames.Give(p->nameBase, p->nameNumber);
    if (std::this_thread::get_id() != reader) monitor.Wait(lock, [&] { return p->calling == 0; });
    // The input thread may still hold p; the pipe goes with the last holder.
  }

  void DropClient(uint64_t id) {
    std::vector<uint64_t> ports;
    {
      Monitor::Hold lock(monitor.mutex());
      clients.erase(id);
      ReleaseLocked(id);
      for (auto& [pid, p] : inPorts)
        if (p->client == id) ports.push_back(pid);
      std::vector<SysexId> withdrawn;
      for (auto& [sid, s] : sends)
        if (s.client == id) withdrawn.push_back(sid);
      for (SysexId sid : withdrawn) WithdrawLocked(sid);
      if (std::this_thread::get_id() != completer)
        monitor.Wait(lock, [&] { return std::find(withdrawn.begin(), withdrawn.end(), completing) ==
                                   withdrawn.end(); });
    }
    for (uint64_t pid : ports) EndInPort(pid);
  }

  // The pieces written to the output ports and not gone out yet, once
  // the queues have fed what fits into the rings.
  uint64_t UnsentLocked() {
    FeedLocked();
    uint64_t left = 0;
    for (auto& [id, d] : dests) left += d->queue.size() + d->pipe->Pieces();
    return left;
  }

  // What was written goes out before the ports close (the last messages
  // a closing owner sends, what a plug-in's host gave just before it
  // closed the plug-in): the process callback takes it cycle by cycle,
  // and a client it feeds that runs before it in the graph (one that
  // answers it) reads a cycle's events in the cycle after, so the ports
  // stay two cycles more. This thread looks every 2 ms, holding no lock
  // meanwhile, for at most kCloseDrain; what is left then is counted and
  // told.
  void DrainOutput() {
    const auto until = std::chrono::steady_clock::now() + kCloseDrain;
    uint64_t left = 0;
    for (;;) {
      {
        Monitor::Hold hold(monitor.mutex());
        if (shut || !ServerAlive()) break;
        left = UnsentLocked();
      }
      // Read since the cycle after the last that wrote (a system that has
      // written nothing lately waits for nothing).
      const uint64_t wrote = lastOutCycle.load();
      const bool read = wrote == 0 || cycles.load() >= wrote + 2;
      if ((left == 0 && read) || std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    unsentAtClose.Count(left);
    unsentAtClose.Tell(true);
    {
      Monitor::Hold hold(monitor.mutex());
      if (ServerAlive()) LookAtConnectionsLocked();
    }
    unconnected.Tell(true);
    toGone.Tell(true);
  }

  void Shutdown() {
    std::vector<SysexDone> failed;
    {
      Monitor::Hold hold(monitor.mutex());
      if (shut) return;
      // A SysEx whose end nobody waits for any more goes no further.
      std::vector<SysexId> ended;
      for (auto& [id, s] : sends) {
        failed.push_back(std::move(s.done));
        ended.push_back(id);
      }
      for (SysexId id : ended) WithdrawLocked(id);
    }
    DrainOutput();
    stop.store(true);
    outHold.Stop();
    inWake.Give();
    outWake.Give();
    if (inThread.joinable()) inThread.join();
    if (outThread.joinable()) outThread.join();
    if (client) {
      if (markEverSet && !serverGone.load()) {
        const JackProcess::MetadataLock lock;
        jack_remove_property(client, selfUuid, kMarkKey);
      }
      jack_deactivate(client);
      jack_client_close(client);
      // Only once its ports are gone: until then the process's other
      // systems must not take them for devices.
      JackProcess::RemoveClient(name);
    }
    {
      Monitor::Hold hold(monitor.mutex());
      shut = true;
      for (auto& [id, p] : inPorts) p->alive = false;
      inPorts.clear();
      {
        std::lock_guard<std::mutex> g(connectLock);
        outByPort.clear();
        inByPort.clear();
      }
      dests.clear();
      delete rt.exchange(nullptr);
      FreeRetiredLocked();
      monitor.NotifyAll();
    }
    for (auto& done : failed)
      if (done) done(kErrEndpointGone);
  }
};

namespace {

using Core = JackSystem::Core;

class JackInputPort : public InputPort {
 public:
  JackInputPort(std::shared_ptr<Core> core, uint64_t id) : core_(std::move(core)), id_(id) {}
  ~JackInputPort() override { core_->EndInPort(id_); }

  Status ConnectSource(EndpointId source) override {
    Monitor::Hold hold(core_->monitor.mutex());
    auto it = core_->inPorts.find(id_);
    if (it == core_->inPorts.end() || !core_->ServerAlive()) return kErrInvalidPort;
    core_->FreshLocked();
    const EndpointTable::Entry* e = core_->table.Find(source);
    if (!e || !e->source) return kErrNoSuchEndpoint;
    jack_port_t* ours = it->second->pipe->port();
    {
      std::lock_guard<std::mutex> g(core_->connectLock);
      core_->NoteMadeLocked(ours, e->key);
    }
    const int r = jack_connect(core_->client, e->key.c_str(), jack_port_name(ours));
    return r == 0 || r == EEXIST ? kOk : kErrNoSuchEndpoint;
  }

 private:
  std::shared_ptr<Core> core_;
  uint64_t id_;
};

class JackOutputPort : public OutputPort {
 public:
  JackOutputPort(std::shared_ptr<Core> core, uint64_t client, uint64_t id)
      : core_(std::move(core)), client_(client), id_(id) {}
  ~JackOutputPort() override {
    Monitor::Hold hold(core_->monitor.mutex());
    core_->ReleaseLocked(id_);
  }

  Status Send(EndpointId destination, const PacketList& packets) override {
    Monitor::Hold hold(core_->monitor.mutex());
    if (!core_->clients.count(client_) || !core_->ServerAlive()) return kErrInvalidPort;
    Status s = kOk;
    Core::Dest* d = core_->DestLocked(destination, id_, &s);
    if (!d) return s;
    for (size_t i = 0; i < packets.size(); ++i) {
      const Packet p = packets[i];
      if (p.length) core_->QueueLocked(d, 0, p.data, p.length, false);
    }
    core_->FeedLocked();
    return kOk;
  }

 private:
  std::shared_ptr<Core> core_;
  uint64_t client_;
  uint64_t id_;
};

class JackClient : public Client {
 public:
  JackClient(std::shared_ptr<Core> core, uint64_t id) : core_(std::move(core)), id_(id) {}
  ~JackClient() override { core_->DropClient(id_); }

  Status CreateInputPort(const std::string& name, ReadProc read,
                         std::unique_ptr<InputPort>* port) override {
    if (!port) return kErrBadArgument;
    Monitor::Hold hold(core_->monitor.mutex());
    if (!core_->clients.count(id_) || !core_->ServerAlive()) return kErrInvalidPort;
    const uint64_t id = core_->nextId++;
    const std::string base = name.empty() ? std::string("in") : name;
    const unsigned number = core_->portNames.Take(base);
    const std::string portName = base + " " + std::to_string(number);
    jack_port_t* jp = jack_port_register(core_->client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                         JackPortIsInput, 0);
    if (!jp) {
      core_->portNames.Give(base, number);
      return kErrNoService;
    }
    auto p = std::make_shared<Core::InPort>();
    p->nameBase = base;
    p->nameNumber = number;
    p->client = id_;
    p->proc = std::move(read);
    p->pipe = std::make_unique<JackInPipe>(jp, kInRingBytes);
    {
      std::lock_guard<std::mutex> g(core_->connectLock);
      core_->inByPort[jp] = p->pipe.get();
      // Exposed until the server tells of its connection.
      core_->anyExposed.store(true);
    }
    core_->inPorts[id] = p;
    core_->PublishLocked();
    *port = std::make_unique<JackInputPort>(core_, id);
    return kOk;
  }

  Status CreateOutputPort(const std::string&, std::unique_ptr<OutputPort>* port) override {
    if (!port) return kErrBadArgument;
    uint64_t id;
    {
      Monitor::Hold hold(core_->monitor.mutex());
      id = core_->nextId++;
    }
    *port = std::make_unique<JackOutputPort>(core_, id_, id);
    return kOk;
  }

  Status SendSysex(EndpointId destination, const void* data, size_t length, SysexDone done,
                   SysexId* id) override {
    if (!data || length == 0 || !id) return kErrBadArgument;
    Monitor::Hold hold(core_->monitor.mutex());
    if (!core_->clients.count(id_) || !core_->ServerAlive()) return kErrInvalidPort;
    Status s = kOk;
    Core::Dest* d = core_->DestLocked(destination, id_, &s);
    if (!d) return s;
    const SysexId send = core_->nextId++;
    core_->sends[send] = {id_, destination, std::move(done)};
    core_->QueueLocked(d, send, static_cast<const uint8_t*>(data), length, true);
    core_->FeedLocked();
    *id = send;
    return kOk;
  }

  void CancelSysex(SysexId id) override {
    Monitor::Hold lock(core_->monitor.mutex());
    auto it = core_->sends.find(id);
    if (it != core_->sends.end() && it->second.client == id_) core_->WithdrawLocked(id);
    if (std::this_thread::get_id() != core_->completer)
      core_->monitor.Wait(lock, [&] { return core_->completing != id; });
  }

 private:
  std::shared_ptr<Core> core_;
  uint64_t id_;
};

}  // namespace

void JackSystem::HoldNextProcessThreadStart() { JackActivation::HoldNextProcessThreadStart(); }

void JackSystem::Silence() {
  // The library's own complaints (no server, a full buffer) would flood the
  // standard error; what matters reaches the caller as a status.
  jack_set_error_function(&Quiet);
  jack_set_info_function(&Quiet);
}

std::unique_ptr<JackSystem> JackSystem::Open(const std::string& clientName, std::string* why) {
  Silence();
  jack_status_t status{};
  jack_client_t* client = jack_client_open(clientName.empty() ? "vesk" : clientName.c_str(),
                                           JackNoStartServer, &status);
  if (!client) {
    if (why) *why = "no JACK server is running";
    return nullptr;
  }
  auto core = std::make_shared<Core>();
  core->client = client;
  core->name = jack_get_client_name(client);
  // Noted before any port of it exists, so that the process's other MIDI
  // systems never list its ports.
  JackProcess::AddClient(core->name);
  if (char* uuid = jack_get_uuid_for_client_name(client, core->name.c_str())) {
    jack_uuid_parse(uuid, &core->selfUuid);
    jack_free(uuid);
  }
  core->rt.store(new Core::RtSet);
  jack_set_process_callback(client, &Core::Process, core.get());
  jack_set_port_registration_callback(client, &Core::PortRegistered, core.get());
  jack_set_client_registration_callback(client, &Core::ClientRegistered, core.get());
  jack_set_port_rename_callback(client, &Core::PortRenamed, core.get());
  jack_set_property_change_callback(client, &Core::PropertyChanged, core.get());
  jack_on_shutdown(client, &Core::ServerGone, core.get());
  jack_set_port_connect_callback(client, &Core::PortConnected, core.get());
  jack_set_xrun_callback(client, &Core::XRun, core.get());
  // Driver xruns from before this client tell nothing about its cycles.
  core->lateCycles.StartWithDriverDelay(jack_get_xrun_delayed_usecs(client));
  const JackActivation::Outcome ran = JackActivation::Activate(client);
  if (ran != JackActivation::Outcome::kRunning) {
    if (ran == JackActivation::Outcome::kLeftOpen) {
      // Its callbacks were given the core, and a thread of the client
      // still lives: both stay for the rest of the process.
      new std::shared_ptr<Core>(core);
    } else {
      JackProcess::RemoveClient(core->name);
    }
    core->client = nullptr;
    if (why) *why = "the JACK server refused to run a client";
    return nullptr;
  }
  core->inThread = std::thread([c = core.get()] { c->InputLoop(); });
  core->outThread = std::thread([c = core.get()] { c->OutputLoop(); });
  return std::unique_ptr<JackSystem>(new JackSystem(core));
}

JackSystem::JackSystem(std::shared_ptr<Core> core) : core_(std::move(core)) {}

JackSystem::~JackSystem() {
  System::Uninstall(this);
  core_->Shutdown();
}

std::string JackSystem::ClientName() const { return core_->name; }

bool JackSystem::LateMet(Way way, uint64_t fromUs, uint64_t toUs) {
  return core_->lateCycles.Met(way == Way::kIn, Core::JackTimeOf(fromUs), Core::JackTimeOf(toUs));
}

uint64_t JackSystem::LateNoticeDueUs(Way way, uint64_t lastUs) {
  return core_->lateCycles.DueUs(way == Way::kIn, Core::JackTimeOf(lastUs), jack_get_time(),
                                 core_->anyExposed.load());
}

uint64_t JackSystem::LateCyclesAny() { return core_->lateCycles.Any(); }

bool JackSystem::ConnectionRemoved(EndpointId endpoint) {
  Monitor::Hold hold(core_->monitor.mutex());
  const EndpointTable::Entry* e = core_->table.Find(endpoint);
  return e && core_->RemovedLocked(e->key);
}

std::unique_ptr<System::ConnectionWatch> JackSystem::WatchConnections(std::function<void()> changed) {
  return core_->watchers.Add(std::move(changed));
}

uint64_t JackSystem::LateSpansEndUs() {
  const uint64_t end = core_->lateCycles.SpansEndUs();
  return end == 0 ? 0 : Core::NowUsOf(end);
}

void JackSystem::HoldNextRead(unsigned us) { core_->holdReadUs.store(us); }

bool JackSystem::HoldOutputThread(unsigned boundMs) { return core_->outHold.Hold(boundMs); }

void JackSystem::ReleaseOutputThread() { core_->outHold.Release(); }

size_t JackSystem::SourceCount() {
  Monitor::Hold hold(core_->monitor.mutex());
  core_->FreshLocked();
  return core_->table.Count(true);
}

EndpointId JackSystem::Source(size_t index) {
  Monitor::Hold hold(core_->monitor.mutex());
  core_->FreshLocked();
  return core_->table.At(true, index);
}

size_t JackSystem::DestinationCount() {
  Monitor::Hold hold(core_->monitor.mutex());
  core_->FreshLocked();
  return core_->table.Count(false);
}

EndpointId JackSystem::Destination(size_t index) {
  Monitor::Hold hold(core_->monitor.mutex());
  core_->FreshLocked();
  return core_->table.At(false, index);
}

Status JackSystem::GetProperty(EndpointId endpoint, Property property, std::string* value) {
  if (!value) return kErrBadArgument;
  Monitor::Hold hold(core_->monitor.mutex());
  core_->FreshLocked();
  return core_->table.Describe(endpoint, property, "jack", value);
}

Status JackSystem::CreateClient(const std::string&, std::unique_ptr<Client>* client) {
  if (!client) return kErrBadArgument;
  Monitor::Hold hold(core_->monitor.mutex());
  if (!core_->ServerAlive()) return kErrNoService;
  const uint64_t id = core_->nextId++;
  core_->clients.insert(id);
  *client = std::make_unique<JackClient>(core_, id);
  return kOk;
}

}  // namespace os::midi
