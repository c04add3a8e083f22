#pragma once
// A joinable thread that the virtual clock tracks; Join waits through a
// Monitor so simulated time can move while the joiner waits.
#include <functional>
#include <memory>

namespace os {

class Thread {
 public:
  Thread();
  ~Thread();  // joins a thread that still runs
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // False when the system refused to create the thread.
  bool Start(std::function<void()> body);
  void Join();
  // Joins the thread if it ends within ms (true); otherwise lets it go on
  // by itself, detached, and forgets it (false). Whatever it uses must then
  // outlive it.
  bool JoinWithin(unsigned ms);
  bool Joinable() const;
  bool Finished() const;
  // True on the thread that this object started.
  bool IsCurrent() const;
  // Names the calling thread as the system shows it (at most 15 bytes are
  // kept): in a debugger, in the process's thread list, and for the tests
  // that time a call, which find the thread that does its work by name.
  static void NameCurrent(const char* name);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace os
