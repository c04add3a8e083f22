#pragma once
// An Xvfb server of a test's own, for the tests of the X11 windows: each
// test starts one on a display number it picks itself, so parallel tests
// never collide; the fixture skips where Xvfb is not installed.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>

namespace vesk::test {

// The full path of an executable found on $PATH, or empty.
std::string FindOnPath(const char* name);

class Xvfb {
 public:
  // kNever: -noreset (the tests' usual server). kWhenIdle: as Xvfb starts
  // by default, the server resets once its last client has gone, and cuts
  // a connection made during the reset.
  enum class Reset { kNever, kWhenIdle };
  explicit Xvfb(const std::string& binary, Reset reset = Reset::kNever);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  // ":N", empty when the server did not start.
  const std::string& display() const { return display_; }
  // The server process (to stop and continue it as a server that stops
  // answering).
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// While it lives, no X server takes the display number `display` (":N"):
// its lock file names this process, as a running server's names that
// server. For a test whose server went away and that then asks for its
// display again: a server that another test starts meanwhile takes the
// lowest free number, which would otherwise be that one.
class DisplayNumberHeld {
 public:
  explicit DisplayNumberHeld(const std::string& display);
  ~DisplayNumberHeld();
  DisplayNumberHeld(const DisplayNumberHeld&) = delete;
  DisplayNumberHeld& operator=(const DisplayNumberHeld&) = delete;
  // Whether the lock file was made.
  bool held() const { return held_; }

 private:
  std::string path_;
  bool held_ = false;
};

// Gives the server's keyboard a layout (its default variant, no options),
// as a person choosing it on the desktop does (setxkbmap). Empty when it
// did, else why not: the tool missing, failing, or still running after
// 10 s (it is ended then).
std::string SetKeyboardLayout(const std::string& display, const std::string& layout);

struct UnderXvfb : testing::Test {
  std::unique_ptr<Xvfb> server;
  void SetUp() override;
  const char* display() const { return server->display().c_str(); }
};

}  // namespace vesk::test
