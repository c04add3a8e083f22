#include "os/window/X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "os/Lock.h"
#include "os/MainLoop.h"
#include "os/window/X11InputMethod.h"
#include "os/window/X11Window.h"

namespace os {

namespace {

// A window inside a host's window lives as long as the host lets it: the
// host may destroy its own window, and with it ours, before it tells us to
// close. Xlib's default answer to a request on a window that is gone ends
// the whole process, which here is the host; so does its default answer to
// a connection the server broke. Both kinds of error on these connections
// are therefore ignored (a broken one is noted, and no longer used); those
// of any other connection go to the handlers that were in place before.
// The handlers run on whichever thread made the call, the host's too; they
// are in place while a connection of ours is open (the host may unload the
// plug-in, and its handlers with it, afterwards).
struct Errors {
  os::Lock mutex;
  std::set<Display*> watched;
  std::set<Display*> broken;
  XErrorHandler previousHandler = nullptr;
  XIOErrorHandler previousIOHandler = nullptr;
};

Errors& TheErrors() {
  // Never destroyed: a connection a static Keep holds closes after the
  // statics at exit, and unwatches its errors then.
  static Errors* errors = new Errors;
  return *errors;
}

int OnXError(Display* display, XErrorEvent* error) {
  XErrorHandler previous;
  {
    std::lock_guard<os::Lock> g(TheErrors().mutex);
    if (TheErrors().watched.count(display)) return 0;
    previous = TheErrors().previousHandler;
  }
  return previous ? previous(display, error) : 0;
}

int OnXIOError(Display* display) {
  XIOErrorHandler previous;
  {
    // Ours: Xlib goes on to the connection's exit handler, which notes it.
    std::lock_guard<os::Lock> g(TheErrors().mutex);
    if (TheErrors().watched.count(display)) return 0;
    previous = TheErrors().previousIOHandler;
  }
  return previous ? previous(display) : 0;
}

void OnBroken(Display* display, void*) {
  std::lock_guard<os::Lock> g(TheErrors().mutex);
  TheErrors().broken.insert(display);
}

// (Connections are opened and closed on the main thread only: these two
// never run at once. Xlib's handlers are set outside the lock, which the
// handlers take.)
void WatchErrors(Display* display) {
  bool first = false;
  {
    std::lock_guard<os::Lock> g(TheErrors().mutex);
    first = TheErrors().watched.empty();
    TheErrors().watched.insert(display);
  }
  if (first) {
    const XErrorHandler previous = XSetErrorHandler(&OnXError);
    const XIOErrorHandler previousIO = XSetIOErrorHandler(&OnXIOError);
    std::lock_guard<os::Lock> g(TheErrors().mutex);
    TheErrors().previousHandler = previous;
    TheErrors().previousIOHandler = previousIO;
  }
  XSetIOErrorExitHandler(display, &OnBroken, nullptr);
}

void UnwatchErrors(Display* display) {
  XErrorHandler previous;
  XIOErrorHandler previousIO;
  {
    std::lock_guard<os::Lock> g(TheErrors().mutex);
    TheErrors().watched.erase(display);
    TheErrors().broken.erase(display);
    if (!TheErrors().watched.empty()) return;
    previous = TheErrors().previousHandler;
    previousIO = TheErrors().previousIOHandler;
  }
  // Put back what was there, unless someone has put theirs in place since.
  if (XErrorHandler now = XSetErrorHandler(previous); now != &OnXError) XSetErrorHandler(now);
  if (XIOErrorHandler now = XSetIOErrorHandler(previousIO); now != &OnXIOError) XSetIOErrorHandler(now);
}

// The connections open, by display name, and those a Keep holds open.
struct Registry {
  os::Lock mutex;
  std::map<std::string, std::weak_ptr<X11Connection>> open;
  std::vector<std::shared_ptr<X11Connection>> kept;
  int keeps = 0;
};

Registry& TheRegistry() {
  // Never destroyed: a Keep of a static's may go after it at exit.
  static Registry* registry = new Registry;
  return *registry;
}

// A duplicate of each open connection's socket, closed only once Xlib has
// closed its own: a cut from another thread then never reaches a
// descriptor number the process has given to something else meanwhile.
struct Cuts {
  os::Lock mutex;
  std::map<const X11Connection*, int> sockets;
};

Cuts& TheCuts() {
  // Never destroyed: a cut may come as the process exits.
  static Cuts* cuts = new Cuts;
  return *cuts;
}

}  // namespace

namespace {
std::atomic<bool> gRefusing{false};
}  // namespace

void X11Connection::RefuseNewConnections() { gRefusing.store(true); }

int X11Connection::CutAll() {
  Cuts& c = TheCuts();
  std::lock_guard<os::Lock> g(c.mutex);
  // Reading ends: a thread waiting to read a reply, or to write into a
  // full socket (Xlib reads while it waits to write), finds the end of the
  // stream and gives the connection up, writing nothing more (a write on
  // a socket shut both ways would raise SIGPIPE in the process).
  for (const auto& entry : c.sockets) ::shutdown(entry.second, SHUT_RD);
  return static_cast<int>(c.sockets.size());
}

std::shared_ptr<X11Connection> X11Connection::To(const char* displayName) {
  const char* resolved = displayName ? displayName : std::getenv("DISPLAY");
  const std::string name = resolved ? resolved : "";
  Registry& r = TheRegistry();
  std::shared_ptr<X11Connection> dropped;  // released outside the lock
  {
    std::lock_guard<os::Lock> g(r.mutex);
    auto it = r.open.find(name);
    std::shared_ptr<X11Connection> known = it == r.open.end() ? nullptr : it->second.lock();
    if (known && !known->Broken()) return known;
    // A broken one closes once its last window has gone.
    for (auto k = r.kept.begin(); k != r.kept.end(); ++k)
      if (*k == known) {
        dropped = std::move(*k);
        r.kept.erase(k);
        break;
      }
  }
  if (gRefusing.load()) return nullptr;
  Display* display;
  {
    // (A server that never answers holds the thread here without bound.)
    const MainLoop::Waiting waiting("the display server " + name);
    display = XOpenDisplay(displayName);
  }
  if (!display) return nullptr;
  WatchErrors(display);
  std::shared_ptr<X11Connection> made(new X11Connection(display, name));
  // Cuttable before its first question to the server.
  if (const int socket = ::fcntl(ConnectionNumber(display), F_DUPFD_CLOEXEC, 0); socket >= 0) {
    std::lock_guard<os::Lock> g(TheCuts().mutex);
    TheCuts().sockets[made.get()] = socket;
  }
  // Held keys then repeat as presses without releases in between.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  MainLoop::SetPressWaitingProbe(&X11Connection::AnyPressWaiting);
  std::lock_guard<os::Lock> g(r.mutex);
  r.open[name] = made;
  if (r.keeps > 0) r.kept.push_back(made);
  return made;
}

namespace {

// Never takes an event from the queue: it only notes a press among them.
Bool NotePress(Display*, XEvent* ev, XPointer found) {
  if (ev->type == ButtonPress || ev->type == KeyPress) *reinterpret_cast<bool*>(found) = true;
  return False;
}

}  // namespace

bool X11Connection::AnyPressWaiting() {
  std::vector<std::shared_ptr<X11Connection>> open;
  {
    Registry& r = TheRegistry();
    std::lock_guard<os::Lock> g(r.mutex);
    for (const auto& entry : r.open)
      if (std::shared_ptr<X11Connection> c = entry.second.lock()) open.push_back(std::move(c));
  }
  bool found = false;
  for (const auto& c : open) {
    if (c->Broken()) continue;
    // Reads what the server has sent without waiting, then looks at each
    // event queued.
    XEvent ev;
    XCheckIfEvent(c->display_, &ev, NotePress, reinterpret_cast<XPointer>(&found));
    if (found) return true;
  }
  return false;
}

int X11Connection::OpenCount() {
  Registry& r = TheRegistry();
  std::lock_guard<os::Lock> g(r.mutex);
  int n = 0;
  for (const auto& entry : r.open) n += entry.second.expired() ? 0 : 1;
  return n;
}

X11Connection::Keep::Keep() {
  Registry& r = TheRegistry();
  std::lock_guard<os::Lock> g(r.mutex);
  if (r.keeps++ > 0) return;
  for (const auto& entry : r.open)
    if (std::shared_ptr<X11Connection> c = entry.second.lock()) r.kept.push_back(std::move(c));
}

X11Connection::Keep::~Keep() {
  Registry& r = TheRegistry();
  std::vector<std::shared_ptr<X11Connection>> released;  // closed outside the lock
  std::lock_guard<os::Lock> g(r.mutex);
  if (--r.keeps == 0) released.swap(r.kept);
}

X11Connection::X11Connection(_XDisplay* display, std::string name) : display_(display), name_(std::move(name)) {}

X11Connection::~X11Connection() {
  // Errors of the windows' last requests are still answered while closing;
  // a desktop's input method is told its client goes.
  {
    const MainLoop::Waiting waiting = Answering();
    inputMethod_.reset();
    XCloseDisplay(display_);
  }
  {
    std::lock_guard<os::Lock> g(TheCuts().mutex);
    if (auto it = TheCuts().sockets.find(this); it != TheCuts().sockets.end()) {
      ::close(it->second);
      TheCuts().sockets.erase(it);
    }
  }
  UnwatchErrors(display_);
  Registry& r = TheRegistry();
  std::lock_guard<os::Lock> g(r.mutex);
  auto it = r.open.find(name_);
  if (it != r.open.end() && it->second.expired()) r.open.erase(it);
}

MainLoop::Waiting X11Connection::Answering() const { return MainLoop::Waiting("the display server " + name_); }

void X11Connection::Sync() {
  if (Broken()) return;
  const MainLoop::Waiting waiting = Answering();
  XSync(display_, False);
}

void X11Connection::Flush() {
  if (Broken()) return;
  const MainLoop::Waiting waiting = Answering();
  XFlush(display_);
}

bool X11Connection::Broken() const {
  std::lock_guard<os::Lock> g(TheErrors().mutex);
  return TheErrors().broken.count(display_) != 0;
}

std::shared_ptr<X11InputMethod> X11Connection::InputMethod() {
  if ((!inputMethod_ || !inputMethod_->Alive()) && !Broken()) {
    // Opening a method asks the server (for a desktop's method, and for
    // the atoms of the built-in one) and waits for its answers.
    const MainLoop::Waiting waiting = Answering();
    inputMethod_.reset();
    inputMethod_ = X11InputMethod::Open(display_);
  }
  return inputMethod_;
}

void X11Connection::Add(unsigned long id, X11Window* window) { windows_[id] = window; }

void X11Connection::Remove(unsigned long id) {
  windows_.erase(id);
  if (focusTaker_ == id) focusTaker_ = 0;
}

X11Window* X11Connection::Target(const void* xevent) {
  const XEvent& ev = *static_cast<const XEvent*>(xevent);
  // The server tells the keys held right after a window took the focus.
  if (ev.type == FocusIn) focusTaker_ = ev.xfocus.window;
  const unsigned long id = ev.type == KeymapNotify ? focusTaker_ : ev.xany.window;
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second;
}

void X11Connection::Pump() {
  // Held while the windows handle their events: the last one may go.
  const std::shared_ptr<X11Connection> self = shared_from_this();
  // Reading may wait for room to send what is queued, and a desktop's
  // input method asks its server while it filters: waits for the server,
  // noted as such (the window's own handling is not).
  for (;;) {
    XEvent ev;
    {
      const MainLoop::Waiting waiting = Answering();
      if (Broken() || XPending(display_) <= 0) return;
      XNextEvent(display_, &ev);
      if (XFilterEvent(&ev, None)) continue;
    }
    if (X11Window* window = Target(&ev)) window->Handle(&ev);
  }
}

}  // namespace os
