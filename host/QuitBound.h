#pragma once
// The bound of the program's quitting (File → Quit, or closing its
// window): the process ends within kQuitMs of the quit's start whatever
// the display server does. The quit does first what must not be lost (the
// audio stopped, the plug-in closed, which gives the synthesizer back its
// Local Control, the MIDI clients closed) and the program's windows last.
// A wait of the program's own for the display server in it that lasts
// kDisplayWaitMs has the connections to the server cut, so the rest of
// the quit goes on without the display (the windows go with the
// connection). A quit still not over at kQuitMs ends the process at once,
// saying what it was doing and that what came after was not done.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QuitBound {
 public:
  static constexpr unsigned kQuitMs = 900;
  static constexpr unsigned kDisplayWaitMs = 100;
  // The name of the thread that watches the quit, as the system shows it
  // (a test that times the quit counts it among the quit's threads).
  static constexpr const char* kThreadName = "vesk quit";

  struct Hooks {
    // Any thread: what the main thread waits on now (empty: nothing
    // outside the program), and the cut of the display's connections (how
    // many there were).
    std::function<std::string()> waitingOn;
    std::function<int()> cutDisplay;
    // Any thread: a line for the person (the standard error), and the
    // process's end at once.
    std::function<void(const std::string&)> tell;
    std::function<void()> end;
  };

  // The main thread. Nothing is watched before Begin.
  explicit QuitBound(Hooks hooks);
  // Ends the watch (a test's: a program's bound lives until the process
  // ends).
  ~QuitBound();
  QuitBound(const QuitBound&) = delete;
  QuitBound& operator=(const QuitBound&) = delete;

  // Main thread: the quit begins, and with it the watch (a second Begin
  // changes nothing).
  void Begin();
  // Main thread: the step the quit is in now, in words that follow
  // "while it was " (named if it does not end in time).
  void Step(const std::string& what);
  // Main thread: the display's hooks are not called any more (the loop
  // they read goes).
  void StopWatchingDisplay();

 private:
  struct Watch;
  std::shared_ptr<Watch> watch_;
};
