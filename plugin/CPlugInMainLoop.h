#pragma once
// The main thread of the plug-in inside a host.
//
// The model, its dispatchers, the editor window and every timer belong to
// one main loop (os::MainLoop). A program that already runs one (the
// system's standalone host, the tests) lends it, and the plug-in uses it as
// it is. A Linux VST 2 host runs no loop the plug-in could use: it calls the
// editor's idle only while the editor is open (some hosts never do), and its
// GUI thread must not be held by the synthesizer connection, whose port scan
// and transfers wait on replies for seconds. So inside such a host the
// plug-in runs a thread of its own that makes the loop and runs it until the
// instance goes: event 1 (the connection) runs there once the host has the
// instance, whether or not the editor is ever opened; the editor's window,
// its idle timer and the X11 connection are served there; and the host's
// threads hand it only the calls that must run on it (start-up, the
// editor's open and close, the chunks, shutdown), each of which the loop
// takes up between two of its events, inside its modal runs too.
#include <functional>
#include <memory>

#include "os/MainLoop.h"
#include "os/Thread.h"
#include "os/window/Window.h"

class CPlugInMainLoop {
 public:
  // Told on the loop's own thread of every change of the plug-in's modal
  // runs, while it runs a loop of its own (a lent loop shares them with the
  // program already).
  using ModalNotice = std::function<void(const os::Window::ModalState&)>;
  // The name of the loop's thread when the plug-in runs one of its own, as
  // the system shows it (and the tests that time a host's call find it).
  static constexpr const char* kThreadName = "vesk loop";

  // The host's threads that make and destroy the plug-in object.
  explicit CPlugInMainLoop(ModalNotice notice = {});
  ~CPlugInMainLoop();  // ends and joins the loop's thread when it made one
  CPlugInMainLoop(const CPlugInMainLoop&) = delete;
  CPlugInMainLoop& operator=(const CPlugInMainLoop&) = delete;

  // Any thread.
  os::MainLoop* Loop() const { return loop_; }
  // Any thread: true when the plug-in runs the loop on a thread of its own.
  bool OwnsThread() const { return thread_ != nullptr; }
  // Any thread.
  bool IsMainThread() const { return loop_ && loop_->IsMainThread(); }
  // Any thread: runs fn on the main thread and returns when it has run (at
  // once on the main thread). A loop lent by the program must be running
  // meanwhile. What fn throws is thrown here, on the calling thread; the
  // loop goes on.
  void Call(const std::function<void()>& fn);
  // Any thread: as Call, but gives up when the main thread has not begun
  // fn within ms; fn then never runs. Whether fn ran. Once begun, fn runs to
  // its end and the caller waits for it.
  bool CallWithin(const std::function<void()>& fn, unsigned ms);
  // As Call, once ready() holds on the main thread (asked again every
  // 10 ms).
  void CallWhen(const std::function<bool()>& ready, const std::function<void()>& fn);
  // As CallWhen, but waits at most ms (kNoBound: no bound) for fn to have
  // run: whether it had. When it had not, the caller leaves: `leaving` runs
  // on the caller's thread while fn has not ended yet and afterLeft cannot
  // begin (it must wait for nothing), then fn still runs once ready()
  // holds, and afterLeft right after it on the main thread, in the
  // caller's place; the caller touches nothing they use any more.
  // A `nudge` runs on the caller's thread, holding nothing, after each
  // nudgeMs of the wait that fn has not run: it may let the main thread
  // get to fn sooner, and says whether waiting on is any use (false: the
  // caller leaves at once).
  static constexpr unsigned kNoBound = ~0u;
  bool CallWhenWithin(const std::function<bool()>& ready, const std::function<void()>& fn, unsigned ms,
                      std::function<void()> afterLeft, const std::function<void()>& leaving,
                      const std::function<bool()>& nudge = nullptr, unsigned nudgeMs = 0);
  // A thread that is not the loop's: ends the loop's own thread, waiting at
  // most ms for it; whether it ended. One that did not goes on by itself
  // (its loop is its own; the code it runs stays loaded). Afterwards there
  // is no loop. Nothing to do for a lent loop.
  bool EndWithin(unsigned ms);
  // Any thread, while the loop's own thread runs: it will end by itself,
  // the owner not waiting for it; the code it runs stays loaded, and it
  // counts among the loops let go until it has ended (its loop gone). A
  // process that ends first halts it before its static objects go (it
  // runs nothing more), waiting kExitHaltMs at most for it to stop, and
  // says what it left undone; one still running then ends the process at
  // once, with its status, rather than let it run among objects being
  // destroyed.
  void LetGo();
  // How long the process's end waits at most for a loop let go to stop
  // (halted: it runs nothing more) before the process's objects go: the
  // end of a step of its own that the close asked to end soon, on a
  // loaded machine.
  static constexpr unsigned kExitHaltMs = 3000;
  // Any thread: waits at most ms until no loop let go is left; whether
  // none is. The process has one main loop: a loop made before that has
  // ended would take the one still going for a program's.
  static bool AwaitLoopsLetGo(unsigned ms);

 // Shared by the loop's own thread and the owner (private to both).
  struct Ending;

 private:
  os::MainLoop* loop_ = nullptr;
  std::unique_ptr<os::Thread> thread_;
  // Shared with the loop's own thread, which outlives the object when let go.
  std::shared_ptr<Ending> ending_;
};
