#pragma once
// The one connection to an X server that every window of the program on
// that display shares, and the events read from it handed to the window
// each belongs to.
//
// Why one: an X server started without -noreset (Xvfb as it starts by
// default, a bare server of xinit) resets once its last client has gone,
// and a connection made during that reset is cut in its setup (Xlib's
// XOpenDisplay gives null, xcb a "stream error"). With a connection of each
// window's own, a program that is the server's only client (a plug-in in a
// host that holds no connection, a headless session) closed the server's
// last connection with a window and opened the next window's a few
// milliseconds later, inside the reset: a question that follows a progress
// window could not be shown. While a Keep lives, the connection stays open
// after its last window has gone, so the program is never without one
// between two of its windows.
//
// A connection the server broke (it went away) is no longer used: errors on
// it end neither the program nor the host that loaded it, and the next
// window opens a new one. Main thread only, as the windows are.
#include <map>
#include <memory>
#include <string>

#include "os/MainLoop.h"

struct _XDisplay;

namespace os {

class X11InputMethod;
class X11Window;

class X11Connection : public std::enable_shared_from_this<X11Connection> {
 public:
  // The open connection to the display (null: $DISPLAY), opened when there
  // is none yet or the last one broke; null when the server cannot be
  // reached.
  static std::shared_ptr<X11Connection> To(const char* displayName);
  // The connections open now (tests).
  static int OpenCount();
  // Any thread: every connection open now stops waiting for its server
  // for good: a thread held in Xlib on one (a server that answers nothing)
  // returns, the connection counts as broken and no request goes over it
  // any more. For the end of the program or plug-in, whose windows go
  // anyway, when the server has not answered in the time it has; the
  // server sees the connection end once it is closed. How many there were.
  static int CutAll();
  // Any thread: the program is ending: no connection is opened any more
  // (a window asked for then is not made). After a cut, a thread let go
  // from a wait on a server that answers nothing would otherwise open a
  // new connection to it for its next window, and a connection's opening
  // cannot be cut: it would wait there for good.
  static void RefuseNewConnections();
  // Main thread: whether a press of a button or key has come on an open
  // connection and waits for Pump. Takes in what the server has sent, and
  // hands nothing over.
  static bool AnyPressWaiting();

  // While one lives, each connection opened stays open after its last
  // window has gone, until the last Keep goes.
  class Keep {
   public:
    Keep();
    ~Keep();
    Keep(const Keep&) = delete;
    Keep& operator=(const Keep&) = delete;
  };

  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  _XDisplay* display() const { return display_; }
  // Main thread: waits for the server to have taken every request sent so
  // far (XSync), or to have room for them (XFlush): outside waits, noted
  // as such (Answering), without bound of their own while the server
  // lives and answers nothing; at once on a broken connection, and at a
  // cut (CutAll).
  void Sync();
  void Flush();
  // Main thread: a call into Xlib that may wait for the server (one that
  // sends much, or asks) is noted while this lives, with the server's
  // name: a close that cannot get the thread can say why, and cut.
  MainLoop::Waiting Answering() const;
  // The server broke the connection.
  bool Broken() const;

  // The window's events come through the connection from now on, until it
  // is taken off.
  void Add(unsigned long id, X11Window* window);
  void Remove(unsigned long id);
  // The display's input method, opened with the first window that asks
  // (again when the one before went); null when none opens.
  std::shared_ptr<X11InputMethod> InputMethod();
  // Reads every event the server has sent and hands each to its window
  // (what the input method takes, a dead key waiting for its letter, goes
  // no further); events of a window that has gone are dropped. A window's handling may
  // open or close windows, this connection's last one too.
  void Pump();

 private:
  X11Connection(_XDisplay* display, std::string name);
  // The window an event goes to: its own, or for the keys held as a window
  // takes the focus (which name no window), the one that took it.
  X11Window* Target(const void* xevent);

  _XDisplay* display_;
  std::string name_;
  std::map<unsigned long, X11Window*> windows_;
  std::shared_ptr<X11InputMethod> inputMethod_;
  unsigned long focusTaker_ = 0;
};

}  // namespace os
