/*
 * Runs the plug-in inside a separate host process and judges it by what that process leaves
 * behind. The host writes its progress as lines of a word and numbers to its output, and every
 * callback of the plug-in to host-calls.txt; the waiting methods poll these files, the
 * synthesizer's record and the screen. StartHostAlone must come before Map() is used, since it
 * makes the map, and the mouse methods need the host's window to be up. host_ lives only as long
 * as the process, while the output and error paths stay, so results can still be read after the
 * host has ended.
 */
#include "tests/journeys/PlugInJourney.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "plugin/CPlugInModalNotice.h"

namespace vesk::journey {

namespace {

// Must equal the title the host gives its window. With another title HostWindow would throw, and
// PlugInWindows would count the host's own window, so StartHost would never see the windows gone.
const char* const kHostTitle = "Vesk Journey Host";

// A file that can't be opened reads as an empty string, so callers treat "not written yet" and
// "empty" alike and simply poll again.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Each entry starts with its own line break, so the text can follow a message directly: a begin of
// row 64 gives "\n  BeginEdit 64 (main)". Other opcodes are left out.
std::string GestureText(const std::vector<HostCall>& calls) {
  std::string out;
  for (const HostCall& c : calls) {
    if (c.opcode != PlugInJourney::kAutomate && c.opcode != PlugInJourney::kBeginEdit &&
        c.opcode != PlugInJourney::kEndEdit)
      continue;
    const char* name = c.opcode == PlugInJourney::kBeginEdit ? "BeginEdit" : c.opcode == PlugInJourney::kEndEdit ? "EndEdit" : "Automate";
    out += "\n  " + std::string(name) + " " + std::to_string(c.index) + " (" + c.thread + ")";
  }
  return out.empty() ? "\n  (none)" : out;
}

void PlugInJourney::SetUp() {
  if (!stage_.Open()) {
    // A reason containing "need" skips the journey instead of failing it, so the wording of why()
    // decides between the two.
    if (stage_.why().find("need") != std::string::npos) GTEST_SKIP() << stage_.why();
    FAIL() << stage_.why();
  }
}

// Handles a host the journey left running; EndHost, StopHost and CloseWhileConnecting have already
// reset host_, and then only the checks on the calls and the reports remain.
void PlugInJourney::TearDown() {
  if (host_) {
    const bool ranOn = host_->Running();
    // The host ends before Calls() is read below, so that calls made during this close are in the
    // file too.
    const int status = host_->Stop(5000);
    EXPECT_TRUE(ranOn) << "the host ended during the journey";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the host did not close the plug-in and end in order";
    host_.reset();
  }
  // Whatever the journey: every call the plug-in made of the host came on a
  // thread the host made, and none while the host closed it.
  for (const HostCall& c : Calls()) {
    EXPECT_NE(c.thread, "other") << "host call " << c.opcode << " came on a thread the host did not make";
    EXPECT_NE(c.phase, "close") << "host call " << c.opcode << " came while the host closed the plug-in";
  }
  EXPECT_EQ(stage_.Reports(), "") << "a program of the journey reported a fault" << stage_.FirstReport();
}

std::string PlugInJourney::HostProgram() { return JourneyStage::BuildDir() + "/tests/journeys/vesk_vst_journey_host"; }

bool PlugInJourney::StartHost(const std::vector<std::string>& options) {
  // The synthesizer of an earlier host goes on running.
  if (!stage_.SynthRunning() && !stage_.StartSynth()) return false;
  // Taken before the host starts: the synthesizer and its record carry over from an earlier host,
  // whose lines must not satisfy the wait below.
  const size_t from = stage_.Record().size();
  // Shown, and connected once the plug-in has asked for the current
  // performance (the instrument starts in performance mode) or, with a
  // session restored before the connection, begun to send it, and the
  // progress window of the transfer gone.
  // The window may show a moment after the transfer began (and between its
  // steps): gone for good once it stays gone for a second.
  auto windowsGone = std::chrono::steady_clock::time_point{};
  return StartHostAlone(options) &&
         stage_.WaitForRecord([](const SynthRecordLine& l) { return EndsTheReception(l) || l.what == "dump"; },
                              30000, from) &&
         WaitUntil([&] {
           // The zero time point stands for "a window is showing, or none looked for yet". Windows
           // gone at 0.2 s, back at 0.5 s and gone again at 0.9 s give true from 1.9 s on, not
           // from 1.2 s.
           const auto now = std::chrono::steady_clock::now();
           if (!PlugInWindows().empty()) windowsGone = {};
           else if (windowsGone == std::chrono::steady_clock::time_point{}) windowsGone = now;
           return windowsGone != std::chrono::steady_clock::time_point{} && now - windowsGone >= std::chrono::seconds(1);
         }, 30000);
}

bool PlugInJourney::StartHostAlone(const std::vector<std::string>& options) {
  // On a second start the directories exist already and mkdir's failure is ignored, so what an
  // earlier host left in them carries over.
  mkdir(stage_.files().File("home").c_str(), 0755);
  mkdir(stage_.files().File("lock").c_str(), 0755);
  std::vector<std::string> argv = {HostProgram(), JourneyStage::PlugInPath(), stage_.files().File("host-calls.txt"),
                                   "--chunk", ChunkFile()};
  argv.insert(argv.end(), options.begin(), options.end());
  host_ = stage_.Start(argv, "host",
                       {{"HOME", stage_.files().File("home")},
                        {"XDG_CONFIG_HOME", ""},
                        {"VESK_LOCK_DIR", stage_.files().File("lock")}});
  // Made once and kept for later hosts of the same journey.
  if (!map_) map_ = std::make_unique<WindowMap>(eMode_Combi);
  // Copied because host_ is reset when the host ends, while HostErrors and LastClose are used
  // after that.
  hostErrors_ = host_->spec().err;
  hostOutput_ = host_->spec().out;
  // A chunk restored before the editor opens says so first.
  return WaitForHostLine("ready", 30000) >= 0;
}

void PlugInJourney::SignalHost(int sig) {
  if (host_) host_->Signal(sig);
}

// Serves as the baseline for WaitForHostLine: take it before signalling the host, and pass it as
// afterLines so that an older line of the same word isn't taken for the answer.
size_t PlugInJourney::HostLines() const {
  if (hostOutput_.empty()) return 0;
  std::istringstream in(ReadFile(hostOutput_));
  size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// Reads the whole output again at each poll, and the last matching line wins.
long long PlugInJourney::WaitForHostLine(const std::string& word, int ms, size_t afterLines, long long* second) {
  long long first = -1;
  if (hostOutput_.empty()) return first;
  const std::string out = hostOutput_;
  WaitUntil([&] {
    std::istringstream in(ReadFile(out));
    size_t n = 0;
    for (std::string line; std::getline(in, line); ++n) {
      std::istringstream words(line);
      std::string w;
      long long a = -1, b = -1;
      if (n < afterLines || !(words >> w >> a) || w != word) continue;
      // With only one number on the line the read fails at its end and b stays -1.
      words >> b;
      first = a;
      if (second) *second = b;
    }
    return first >= 0;
  }, ms);
  return first;
}

// Asks with SIGTERM first and lets Stop() collect the status, whether or not the host ended within
// the time. Resetting host_ keeps TearDown from checking this host again; the caller has to judge
// the status.
int PlugInJourney::EndHost(int ms) {
  if (!host_) return -1;
  host_->Signal(SIGTERM);
  WaitUntil([&] { return !host_->Running(); }, ms);
  const int status = host_->Stop();
  host_.reset();
  return status;
}

std::string PlugInJourney::HostErrors() const { return hostErrors_.empty() ? std::string() : ReadFile(hostErrors_); }

// Keeps the order of TopLevels(), which AnswerQuestion relies on when it takes the last window.
std::vector<os::XDisplayDriver::TopWindow> PlugInJourney::PlugInWindows() {
  std::vector<os::XDisplayDriver::TopWindow> out;
  for (const auto& w : stage_.x().TopLevels())
    if (w.name != kHostTitle && w.rect.width > 1 && w.rect.height > 1 && w.rect.width < 32767) out.push_back(w);
  return out;
}

bool PlugInJourney::WaitForQuestion(int ms) {
  return WaitUntil([&] {
    bool asked = false;
    // Each notice overwrites the one before, so only the latest counts: a notice of 1 question
    // followed by one of 0 means that none is open.
    for (const HostCall& c : Calls())
      if (c.opcode == kVendorSpecific && c.index == CPlugInModalNotice::kIndex)
        asked = CPlugInModalNotice::Decode(static_cast<intptr_t>(c.value)).questions > 0;
    return asked && !PlugInWindows().empty();
  }, ms);
}

bool PlugInJourney::AnswerQuestion(bool accept, int ms) {
  if (!WaitForQuestion(ms)) return false;
  // The question is the window the plug-in opened last.
  return stage_.Answer(PlugInWindows().back(), accept);
}

bool PlugInJourney::StopHost() {
  // Read before EndHost resets host_. A host that had ended by itself earlier gives false, even
  // with status 0.
  const bool ranOn = host_ && host_->Running();
  const int status = EndHost(5000);
  return ranOn && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int PlugInJourney::RunEntries(int times, const std::vector<std::string>& options) {
  mkdir(stage_.files().File("lock").c_str(), 0755);
  std::vector<std::string> command = {HostProgram(), JourneyStage::PlugInPath(), stage_.files().File("host-calls.txt"),
                                      "--entries", std::to_string(times)};
  command.insert(command.end(), options.begin(), options.end());
  // Held in a local, not in host_: TearDown doesn't check this process, and HostErrors and
  // LastClose go on telling of the host before it. Its callbacks are still read through Calls().
  auto host = stage_.Start(command,
                           "host-entries",
                           {{"HOME", stage_.files().File("home")},
                            {"XDG_CONFIG_HOME", ""},
                            {"VESK_LOCK_DIR", stage_.files().File("lock")}});
  WaitUntil([&] { return !host->Running(); }, 60000);
  return host->Stop();
}

PlugInJourney::Closed PlugInJourney::LastClose() const {
  // The host says how long effClose took, and how long the machine kept
  // its threads from running meanwhile.
  Closed c;
  std::istringstream in(hostOutput_.empty() ? std::string() : ReadFile(hostOutput_));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    // The last close line wins. "close 120 5000000 30" gives ms 120, beganUs 5000000 and lateMs
    // 30; a test that allows 1000 ms then accepts less than 1030.
    if (words >> word && word == "close") words >> c.ms >> c.beganUs >> c.lateMs;
  }
  if (c.ms >= 0)
    c.lateTold = "(the machine kept the host's threads from running for " + std::to_string(c.lateMs) +
                 " ms in all meanwhile)";
  return c;
}

// The host closes the plug-in by its own timer, so nothing here waits for "ready" or signals it,
// and neither the synthesizer nor the map is set up.
PlugInJourney::Closed PlugInJourney::CloseWhileConnecting(int afterMs, int stayMs,
                                                          const std::function<void()>& meanwhile,
                                                          const std::vector<std::string>& options) {
  mkdir(stage_.files().File("home").c_str(), 0755);
  mkdir(stage_.files().File("lock").c_str(), 0755);
  std::vector<std::string> command = {HostProgram(), JourneyStage::PlugInPath(), stage_.files().File("host-calls.txt"),
                                      "--close-after-ms", std::to_string(afterMs), "--stay-ms", std::to_string(stayMs)};
  command.insert(command.end(), options.begin(), options.end());
  host_ = stage_.Start(command,
                       "host-close",
                       {{"HOME", stage_.files().File("home")},
                        {"XDG_CONFIG_HOME", ""},
                        {"VESK_LOCK_DIR", stage_.files().File("lock")}});
  hostErrors_ = host_->spec().err;
  hostOutput_ = host_->spec().out;
  Closed c;
  // The close comes afterMs after the host's start and the plug-in's.
  const bool told = WaitForHostLine("close", afterMs + 30000) >= 0;
  // Taken before meanwhile() runs, so endedMs includes the time that takes.
  const auto toldAt = std::chrono::steady_clock::now();
  if (told) c = LastClose();
  // Runs even when no close line came, so a caller that stopped the display server gets to wake it
  // in either case.
  meanwhile();
  // The wait comes first in the condition, so the host gets its time to end even when told is
  // false. A host that outlasts stayMs plus 10 s keeps endedMs at -1 and is left to Stop().
  if (WaitUntil([&] { return !host_->Running(); }, stayMs + 10000) && told)
    c.endedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - toldAt).count();
  c.status = host_->Stop();
  host_.reset();
  return c;
}

std::vector<HostCall> PlugInJourney::Calls() const {
  std::vector<HostCall> calls;
  std::istringstream in(ReadFile(stage_.files().File("host-calls.txt")));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    HostCall c;
    // A line lacking one of the seven fields, as one still being written may, is skipped and
    // picked up by a later call.
    if (words >> c.opcode >> c.index >> c.value >> c.opt >> c.thread >> c.phase >> c.readBack) calls.push_back(c);
  }
  return calls;
}

// Looked up anew for each gesture, so editor coordinates are added to where the window is now.
os::XDisplayDriver::Rect PlugInJourney::HostWindow() {
  for (const auto& w : stage_.x().TopLevels())
    if (w.name == kHostTitle) return w.rect;
  throw std::runtime_error("the host's window is gone");
}

// The picture is taken before the click, or a quick redraw would already be in it and no change
// would be seen. Running out of the 5 s isn't reported; the caller must check the effect itself.
void PlugInJourney::Click(Point p, bool waitForChange) {
  const auto w = HostWindow();
  const auto before = stage_.x().Grab(w);
  stage_.x().Click(w.x + p.x, w.y + p.y);
  if (waitForChange) WaitUntil([&] { return stage_.x().Grab(w).pixels != before.pixels; }, 5000);
}

void PlugInJourney::DoubleClick(Point p) {
  const auto w = HostWindow();
  stage_.x().Click(w.x + p.x, w.y + p.y);
  stage_.x().Click(w.x + p.x, w.y + p.y);
  stage_.x().Sync();
}

void PlugInJourney::Drag(Point from, Point to) {
  const auto w = HostWindow();
  auto& x = stage_.x();
  // Paced as a hand is: each step waits (briefly) until the host has heard
  // of it, so the editor sees a press, moves and a release, not one burst.
  auto heard = [&](size_t before) { WaitUntil([&] { return Calls().size() > before; }, 500); };
  // Counted before each event: a call that arrived before the count would be missed and cost the
  // full 500 ms. Events the host hears nothing of just run into that limit, so the ten waits add
  // at most about 5 s.
  size_t n = Calls().size();
  x.MoveTo(w.x + from.x, w.y + from.y);
  x.Press();
  x.Sync();
  heard(n);
  for (int i = 1; i <= 8; ++i) {
    n = Calls().size();
    // Multiplying before dividing makes the last step land exactly on `to`: over 30 pixels the
    // steps are at 3, 7, 11, 15, 18, 22, 26 and 30.
    x.MoveTo(w.x + from.x + (to.x - from.x) * i / 8, w.y + from.y + (to.y - from.y) * i / 8);
    x.Sync();
    heard(n);
  }
  n = Calls().size();
  x.Release();
  x.Sync();
  heard(n);
}

}  // namespace vesk::journey
