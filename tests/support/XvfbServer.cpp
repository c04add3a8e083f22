#include "tests/support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vesk::test {

std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    const std::string candidate = all.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}

Xvfb::Xvfb(const std::string& binary, Reset reset) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // It goes with the test however that ends (a sanitizer's report halts
    // it without its destructors): left, it would hold the output the
    // test's runner reads from open for ever.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Only the pipe it answers on, as descriptor 3: a JACK client's socket
    // of the test's that it kept would keep that client alive to the server
    // after the test ended.
    if (fds[1] != 3) dup2(fds[1], 3);
    closefrom(4);
    const char* fd = "3";
    const char* noReset = reset == Reset::kNever ? "-noreset" : static_cast<char*>(nullptr);
    execl(binary.c_str(), "Xvfb", "-displayfd", fd, "-screen", "0", "320x240x24",
          "-nolisten", "tcp", noReset, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // Xvfb writes the display number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 15000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

DisplayNumberHeld::DisplayNumberHeld(const std::string& display) : path_("/tmp/.X" + display.substr(1) + "-lock") {
  // As an X server writes it: the pid in ten columns and a line end; made
  // only where none is (a server that took the number already holds it).
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
  if (fd < 0) return;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
  held_ = ::write(fd, text, static_cast<size_t>(n)) == n;
  ::close(fd);
  if (!held_) ::unlink(path_.c_str());
}

DisplayNumberHeld::~DisplayNumberHeld() {
  if (held_) ::unlink(path_.c_str());
}

std::string SetKeyboardLayout(const std::string& display, const std::string& layout) {
  const std::string tool = FindOnPath("setxkbmap");
  if (tool.empty()) return "setxkbmap is not installed";
  const pid_t pid = fork();
  if (pid == 0) {
    closefrom(3);
    execl(tool.c_str(), "setxkbmap", "-display", display.c_str(), "-layout", layout.c_str(), "-variant", "",
          "-option", "", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return "setxkbmap could not be started";
  // It asks the server to compile the layout: well under a second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return "setxkbmap -layout " + layout + " took more than 10 s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "setxkbmap -layout " + layout + " failed (status " + std::to_string(status) + ")";
  return std::string();
}

void UnderXvfb::SetUp() {
  const std::string binary = FindOnPath("Xvfb");
  if (binary.empty()) GTEST_SKIP() << "Xvfb is not installed";
  server = std::make_unique<Xvfb>(binary);
  ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
}

}  // namespace vesk::test
