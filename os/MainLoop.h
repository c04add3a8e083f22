#pragma once
// The main event loop: the one per process, in place of the application
// event loop of the original platform. The thread that creates it is the
// main thread. Other threads post work to it; it runs timers (plain and idle
// timers, the latter held back by user input); modal runs nest inside it.
// Programs call Run(); tests pump it by hand (RunPending, RunFor, RunUntil)
// with an os::VirtualClock installed, so time passes only when they say so.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace os {

class MainLoop {
 public:
  using Fn = std::function<void()>;
  using TimerId = uint64_t;

  MainLoop();
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // The loop of this process, or null before one is made.
  static MainLoop* Current();
  bool IsMainThread() const;

  // Any thread. Events run on the main thread in posting order. A tag lets
  // the poster withdraw what it posted and has not yet run.
  void Post(Fn fn, const void* tag = nullptr);
  size_t RemovePosted(const void* tag);
  size_t PendingCount() const;

  // Main thread. A timer first fires firstDelayMs from now, then every
  // intervalMs (0: once). An idle timer is pushed back to firstDelayMs after
  // every NoteUserActivity(), so it fires only while the user is idle.
  TimerId AddTimer(uint64_t firstDelayMs, uint64_t intervalMs, Fn fn, bool idle = false);
  bool RemoveTimer(TimerId id);
  void NoteUserActivity();

  // Main thread: the person's gesture goes on (a mouse button held or a
  // key pressed on a window of the program, or input of theirs kept to be
  // handed on). The windows say so as their input comes and goes; work of
  // the program's own that would hold their input off (a window that
  // takes it) does not begin while it holds.
  // A press that has come from the window system and that the windows
  // have not yet been handed counts too (the loop runs posted work before
  // the timer that hands it over): the window system says so through
  // SetPressWaitingProbe (any loop of the process; null: none).
  void SetGestureGoingOn(bool on);
  bool GestureGoingOn() const;
  // Main thread: when a gesture of the person's was last seen going on or
  // ending (0: never), so that work may wait for a pause in their input.
  uint64_t LastGestureUs() const;
  static void SetPressWaitingProbe(bool (*probe)());

  // Main thread: fn runs after every item the loop runs (a posted event or a
  // timer, inside modal runs too) until another takes its place (null:
  // none). For the owner of state that other threads read as it stood
  // between two items.
  void SetAfterEachItem(Fn fn);

  // Main thread: runs the loop until QuitModal(token). QuitModal may be
  // called from any thread; for a token that is not running it does nothing.
  void RunModal(const void* token);
  void QuitModal(const void* token);
  bool IsModalRunning(const void* token) const;
  int ModalDepth() const;
  // Asks every modal run from `depth` up (0 is the outermost) to end, as
  // QuitModal does for one: the forms they belong to end as cancelled. A
  // run that starts itself again (a progress window waiting for its work)
  // goes on. Any thread.
  void EndModalsFrom(int depth);

  // Programs: run until Quit() (any thread).
  void Run();
  void Quit();

  // Tests. RunPending runs what is posted or due now without letting time
  // pass and returns how many items ran. RunFor runs until the clock has
  // moved on by ms. RunUntil runs until done() holds (true) or timeoutMs
  // passed (false).
  size_t RunPending();
  void RunFor(uint64_t ms);
  bool RunUntil(const std::function<bool()>& done, uint64_t timeoutMs);

  // Any thread: runs fn on the main thread and returns when it has run. On
  // the main thread it runs at once.
  void CallAndWait(const Fn& fn);

  // While one lives, the main thread of the process's loop waits on
  // something outside the loop that may never answer (the display server),
  // which it names; on other threads it notes nothing. Made and destroyed
  // on one thread.
  class Waiting {
   public:
    explicit Waiting(std::string what);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

   private:
    MainLoop* loop_ = nullptr;
    std::string before_;
  };
  // Any thread: what the main thread waits on now (a Waiting's words), or
  // empty.
  std::string WaitingOn() const;

  // For a process that ends while the loop's own thread goes on (a
  // plug-in's, left to finish closing by itself). Halt, any thread: from
  // now on the main thread runs nothing more; it stops for good (until the
  // process ends) before its next item, at the end of the item it runs, or
  // at the start or end of an outside wait (a Waiting), holding nothing of
  // the loop's. AwaitHalted, any thread: waits at most ms; whether it has
  // stopped, or is inside an outside wait, where it stops once that ends.
  // StopForGood, main thread: stops it there. The loop must outlive those
  // calls (a stopped thread never destroys it).
  void Halt();
  bool AwaitHalted(unsigned ms);
  // AwaitStopped, any thread: as AwaitHalted, but only a main thread that
  // has stopped counts (one inside an outside wait runs again once that
  // ends). At most ms; whether it has.
  bool AwaitStopped(unsigned ms);
  void StopForGood();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace os
