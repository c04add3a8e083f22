/*
 * Creates alerts through a replaceable factory and supplies the two forms that need no display.
 * The headless form takes one scripted answer per alert and records each request with its answer;
 * script and transcript are shared by all its objects and guarded by one lock.
 */
#include "os/Alert.h"

#include <cstdio>
#include <mutex>

#include "os/FactoryHook.h"
#include "os/Lock.h"

namespace os {

namespace {
os::Lock g_mutex;
FactoryHook<Alert> g_factory;
std::deque<int> g_script;
std::vector<HeadlessAlert::Shown> g_transcript;
}  // namespace

std::unique_ptr<Alert> Alert::Create() { return g_factory.Make<HeadlessAlert>(); }

void Alert::SetFactory(Factory f) { g_factory.Set(std::move(f)); }

namespace {
// Keeps the report on a single line even when the alert's text has several.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}
}  // namespace

int Alert::NotShown(const Request& request, const char* why) {
  std::string line = OneLine(request.mainText);
  if (!request.explanation.empty()) line += ": " + OneLine(request.explanation);
  const char* what = request.buttons.size() > 1 ? "not answered" : "not seen";
  std::fprintf(stderr, "%s [could not be shown (%s): %s]\n", line.c_str(), why, what);
  std::fflush(stderr);
  return kNotShown;
}

int UnshownAlert::Run(const Request& request) { return NotShown(request, "no display"); }

void HeadlessAlert::Script(int button) {
  std::lock_guard<os::Lock> g(g_mutex);
  g_script.push_back(button);
}

std::vector<HeadlessAlert::Shown> HeadlessAlert::Transcript() {
  std::lock_guard<os::Lock> g(g_mutex);
  return g_transcript;
}

void HeadlessAlert::Reset() {
  std::lock_guard<os::Lock> g(g_mutex);
  g_script.clear();
  g_transcript.clear();
}

int HeadlessAlert::Run(const Request& request) {
  std::lock_guard<os::Lock> g(g_mutex);
  // Without a script, a notice counts as acknowledged and a question stays unanswered.
  int answer = request.buttons.size() > 1 ? kNotShown : 1;
  if (!g_script.empty()) {
    answer = g_script.front();
    g_script.pop_front();
    const int count = static_cast<int>(request.buttons.size());
    // With two buttons and default 2, a scripted 5 becomes 2; if the default is out of range too,
    // the answer is 1.
    if (answer != kNotShown && (answer < 1 || answer > count))
      answer = request.defaultButton >= 1 && request.defaultButton <= count ? request.defaultButton : 1;
  }
  g_transcript.push_back({request, answer});
  return answer;
}

}  // namespace os
