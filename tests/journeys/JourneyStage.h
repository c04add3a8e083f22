#pragma once
// The stage of one journey: a private /dev/shm, a virtual X display (Xvfb),
// a JACK server with the dummy driver, the simulated synthesizer as a JACK
// client process of its own, and the real `Vesk Editor` (or another program
// of the build, such as the journeys' VST host) on them. The programs come
// from the build folder in $VESK_JOURNEY_BUILD, else from this build, so the
// same journeys run against a ThreadSanitizer build too. Every process is
// ended by its recorded pid when the stage goes; the programs' errors are
// read for sanitizer reports (Reports()).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "os/xdrive/XDisplayDriver.h"
#include "tests/journeys/JourneyProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/jacksynth/SynthRecord.h"

namespace vesk::journey {

using vesk::test::SynthRecordLine;
using vesk::test::TempDir;

// The last request of a reception of the synthesizer's memory, for the
// current performance (the instrument starts in performance mode); the one
// for the current program comes while the reception still runs, before the
// performances are asked for.
inline bool EndsTheReception(const SynthRecordLine& l) {
  return l.what == "request-current" && l.words == std::vector<std::string>{"combination"};
}

// Waits, up to `ms`, for a condition that another process brings about,
// looking again every few milliseconds; whether it came about.
bool WaitUntil(const std::function<bool()>& done, int ms);

// The same window showing the same thing (the programs show their menus
// and questions in windows they may use again).
bool SameWindow(const os::XDisplayDriver::TopWindow& a, const os::XDisplayDriver::TopWindow& b);

// How a journey's JACK server runs: synchronous, or not (as most people's
// and the ones hosts start: a client that runs late has its missed cycles
// run back to back, and whoever it feeds may read its port twice), and its
// cycle's length in frames at 48 kHz.
struct JackServerMode {
  bool synchronous = true;
  unsigned periodFrames = 256;
  unsigned timeoutMs = 200;
  std::string driver = "dummy";  // without a sound card
};

class JourneyStage {
 public:
  JourneyStage();
  ~JourneyStage();
  JourneyStage(const JourneyStage&) = delete;
  JourneyStage& operator=(const JourneyStage&) = delete;

  // The build the programs come from.
  static std::string BuildDir();
  static std::string EditorProgram();
  static std::string PlugInPath();
  static std::string SynthProgram();
  using ServerMode = JackServerMode;
  // The command line of the stage's JACK server (jackd's path and the
  // server's name given).
  static std::vector<std::string> JackServerArgv(const std::string& jackd, const std::string& name,
                                                 ServerMode mode = {});

  // Before Open.
  void SetServerMode(ServerMode mode) { serverMode_ = mode; }
  // Before StartSynth: the synthesizer's process cycle runs `ms` late once
  // as many bytes from the editor as each of `atBytes` says have arrived.
  void MakeSynthLate(unsigned ms, const std::vector<size_t>& atBytes) {
    std::string at;
    // (Appended piece by piece: g++ 12 at -O3 takes "text" + a temporary
    // string for an overlapping copy.)
    for (const size_t n : atBytes) at.append(at.empty() ? "" : ",").append(std::to_string(n));
    synthLate_ = {"--late-ms", std::to_string(ms), "--late-at", at};
  }

  // Before StartSynth: once LateFromNow is called, the synthesizer's process
  // cycle that next brings it bytes runs `ms` late, every `everyMs`.
  void MakeSynthLateEvery(unsigned ms, unsigned everyMs) {
    synthLate_ = {"--late-ms", std::to_string(ms), "--late-every", std::to_string(everyMs), "--late-on-signal", "1"};
  }
  // The same, but the late cycle is the next one in which the synthesizer
  // sends (before it writes its events): what it answers arrives spoiled.
  void MakeSynthLateWhileSendingEvery(unsigned ms, unsigned everyMs) {
    MakeSynthLateEvery(ms, everyMs);
    synthLate_.insert(synthLate_.end(), {"--late-while-sending", "1"});
  }
  void SynthLateFromNow();
  // Before StartSynth: more of the synthesizer's options (its panel's
  // banks, say).
  void AddSynthOptions(const std::vector<std::string>& options) {
    synthLate_.insert(synthLate_.end(), options.begin(), options.end());
  }
  // A signal to the synthesizer's process (SIGTTOU: its panel sends;
  // SIGTTIN: its cable goes out, or back).
  void SignalSynth(int sig);
  // Before StartSynth, after one of the two above: the synthesizer started
  // next is late from its start on (its first answer, to whoever finds it,
  // included), without waiting for SynthLateFromNow.
  void MakeSynthLateFromItsStart() {
    const auto at = std::find(synthLate_.begin(), synthLate_.end(), "--late-on-signal");
    if (at != synthLate_.end()) synthLate_.erase(at, at + 2);
  }

  // A JACK command (jack_connect, jack_lsp, ...) run against the stage's
  // server: whether it ended well, and what it wrote in *out.
  bool Jack(const std::vector<std::string>& argv, std::string* out = nullptr);
  // The two connections between the editor and the synthesizer made anew,
  // the editor's output to the synthesizer first (then the synthesizer runs
  // after the editor in each cycle, and reads what it wrote in the same
  // one), as a patchbay restoring them may; false when they were not found
  // or not made.
  // `whileApart`, when given, runs once both are ended and before they are
  // made again (false from it: false, and they stay ended).
  bool RewireEditorWritingFirst(const std::function<bool()>& whileApart = {});

  // Starts the display and the JACK server; false (and why(), with what
  // the one that did not come up said) when one of them does not come up
  // within its bound.
  bool Open();
  const std::string& why() const { return why_; }
  const std::string& display() const { return display_; }
  // A signal to the display server's process (SIGSTOP: it answers nothing
  // until SIGCONT).
  void SignalDisplay(int sig);
  os::XDisplayDriver& x() { return *x_; }
  const TempDir& files() const { return files_; }

  // The simulated synthesizer: started (or started again with its memory as
  // the last one left it) and ready (false, and why(), when it is not within
  // 10 s), or stopped as a switched-off instrument is. Its record of what it received and its memory on request.
  bool StartSynth();
  void StopSynth();
  bool SynthRunning();
  std::vector<SynthRecordLine> Record() const;
  // Waits up to `ms` for a line of the record that matches, counting only
  // lines after the first `from`.
  bool WaitForRecord(const std::function<bool(const SynthRecordLine&)>& match, int ms, size_t from = 0) const;
  // The instrument's whole memory, written by it on request; empty when it
  // does not answer within a few seconds.
  std::vector<uint8_t> SynthMemory();
  // Before StartSynth: the pattern the synthesizer's memory starts with
  // (11 unless set), so that one started again may hold other sounds.
  void SetSynthSeed(uint32_t seed) { synthSeed_ = seed; }
  // The synthesizer's memory made another pattern's behind the editor's
  // back, as sounds loaded into the instrument by hand are; its new memory
  // (empty as SynthMemory's).
  std::vector<uint8_t> ChangeSynthMemory();

  // The editor's stored settings, as the program reads them at start.
  void StorePreferences(const std::vector<std::string>& lines);
  // The program's audio and MIDI settings file, as it reads it at start.
  void StoreSettingsFile(const std::string& bytes);
  // `Vesk Editor` started with a home folder of its own (and `env` over
  // what it is started with); then a wait until its window shows the
  // plug-in's view.
  void LaunchEditor(const std::map<std::string, std::string>& env = {});
  // Another copy of the program, started as the first one was (same home,
  // lock folder and plug-in): the one instance allowed refuses it.
  std::unique_ptr<JourneyProcess> LaunchSecondEditor();
  bool WaitForEditorWindow();
  bool EditorRunning();
  void StopEditor();
  // The editor's and the synthesizer's processes (null when none was
  // started), and the editor's end: asked
  // to end if it still runs (as Stop does), its wait status (-1 without
  // one).
  JourneyProcess* Editor() { return editor_.get(); }
  JourneyProcess* Synth() { return synth_.get(); }
  int EndEditor();
  // A program of the build (or any) started on the stage, with the
  // stage's display and JACK server.
  std::unique_ptr<JourneyProcess> Start(std::vector<std::string> argv, const std::string& name,
                                        const std::map<std::string, std::string>& env = {});

  // The editor's top-level window and the view in it (screen rectangles);
  // false while there is none.
  bool EditorWindow(os::XDisplayDriver::Rect* window, os::XDisplayDriver::Rect* view = nullptr,
                    os::XDisplayDriver::WindowId* id = nullptr);
  // Windows on the screen other than the editor's (dialogs, menus).
  std::vector<os::XDisplayDriver::TopWindow> OtherWindows();
  // A rectangle of the screen once it is drawn and has stopped changing
  // (the same for `quietMs`; at most `ms`).
  os::XDisplayDriver::Picture SettledOnScreen(const os::XDisplayDriver::Rect& r, int ms, int quietMs = 300);
  // A question shown in that window (an alert of the programs') answered
  // as a person does once it shows: its default button, or the one that
  // cancels. True once it is gone or shows something else (the program
  // may show its next window, such as a progress window, in its place).
  bool Answer(const os::XDisplayDriver::TopWindow& question, bool accept);
  // Whether the editor's window lies under the shield a modal run puts over
  // it: clicks on it then go nowhere.
  bool EditorShielded();

  // The windows on the screen, one line each (for failure messages).
  std::string ScreenList();
  // Sanitizer reports in the errors of every program started on the stage
  // so far, and the programs that ended by themselves other than with
  // status 0 (noted as they are ended).
  std::string Reports();
  // The first of those sanitizer reports whole, up to its summary (for a
  // failure message: a report that comes once in many runs is read where
  // it came).
  std::string FirstReport() const;
  // The last lines of the synthesizer's record (for a failure message).
  std::string RecordTail(size_t lines = 30) const;
  // The last lines the editor wrote to its errors (for a failure message).
  std::string EditorErrors() const;
  // How many times the editor has written `words` to its errors so far.
  size_t EditorSaid(const std::string& words) const;

 private:
  std::map<std::string, std::string> Env() const;
  // What the editor program is started with over Env().
  std::map<std::string, std::string> EditorEnv() const;
  // Ends a process; one that ended by itself other than with status 0 is
  // noted among the reports.
  void End(std::unique_ptr<JourneyProcess>& p);
  // Waits up to `ms` (widened as WaitUntil's) for `ready`, or until the
  // process `p` ends; when it is not ready, why() says so in `what`'s words
  // and in the program's own: the last lines it wrote, read now, while the
  // stage's folder still holds them.
  bool WaitForStart(JourneyProcess& p, const std::string& what, const std::function<bool()>& ready, int ms);
  // The memory the synthesizer writes on that signal.
  std::vector<uint8_t> SynthMemoryOn(int sig);
  TempDir files_;
  std::unique_ptr<PrivateShm> shm_;
  std::unique_ptr<JourneyProcess> xvfb_, jackd_, synth_, editor_;
  std::unique_ptr<os::XDisplayDriver> x_;
  std::string display_, jackName_, why_;
  ServerMode serverMode_;
  std::vector<std::string> synthLate_;
  uint32_t synthSeed_ = 11;
  std::vector<std::string> errorFiles_;
  std::map<std::string, int> names_;
  std::string crashes_;
  int started_ = 0;
};

}  // namespace vesk::journey
