// `Vesk Editor`: the standalone program. It plays the editor plug-in
// installed where VST 2 hosts find it (or the one of this build) through
// the machine's ALSA output, with the machine's MIDI ports as its inputs.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/controls/HfcDrawnForms.h"
#include "host/AudioComponentRegistry.h"
#include "host/QuitBound.h"
#include "host/StandaloneApp.h"
#include "host/VstAudioComponent.h"
#include "os/Alert.h"
#include "os/MainLoop.h"
#include "os/ProgramLocale.h"
#include "os/audio/AudioSystem.h"
#include "os/midi/machine/MachineMidi.h"
#include "os/window/X11Connection.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string FindPlugIn() {
  const std::string file = "Vesk Plug-In Editor.so";
  std::vector<std::string> candidates;
  if (const char* p = std::getenv("VESK_PLUGIN_PATH")) candidates.push_back(p);
  if (const char* vst = std::getenv("VST_PATH")) candidates.push_back(std::string(vst) + "/" + file);
  if (const char* home = std::getenv("HOME")) candidates.push_back(std::string(home) + "/.vst/" + file);
  candidates.push_back("/usr/local/lib/vst/" + file);
  candidates.push_back("/usr/lib/vst/" + file);
  candidates.push_back(VESK_BUILT_PLUGIN_SO);
  for (const std::string& c : candidates)
    if (Exists(c)) return c;
  return "";
}

}  // namespace

int main() {
  // Before any thread starts: the keys' input method opens under it.
  os::ProgramLocale::ChooseUtf8CharacterType();
  os::MainLoop loop;
  const char* display = std::getenv("DISPLAY");
  if (display && *display)
    HfcInstallDrawnForms();
  else
    // Nobody could answer an alert: none is answered for the user.
    os::Alert::SetFactory([] { return std::make_unique<os::UnshownAlert>(); });

  // Quiet about a backend that is not there: the plug-in this program
  // hosts opens the same ones in the same process and tells of those
  // missing, and a start with none at all is told by the program itself.
  std::unique_ptr<os::midi::CombinedSystem> midi = os::midi::MachineMidi::Open("Vesk Editor", false);
  if (midi) os::midi::System::Install(midi.get());
  std::unique_ptr<os::audio::AudioSystem> audio = os::audio::CreateAlsaAudioSystem();
  if (audio) os::audio::AudioSystem::Install(audio.get());

  AudioComponentRegistry registry;
  const std::string plugIn = FindPlugIn();
  if (!plugIn.empty())
    registry.Register("Vesk Plug-In Editor", EditorComponentDescription(),
                      [plugIn]() -> std::unique_ptr<AudioComponent> {
                        std::string error;
                        return VstAudioComponent::OpenSharedObject(plugIn, &error);
                      });

  // Never destroyed: once the person quits, it watches the quit until the
  // process ends, which it brings about itself when the quit overruns.
  QuitBound::Hooks hooks;
  hooks.waitingOn = [&loop] { return loop.WaitingOn(); };
  hooks.cutDisplay = [] {
    os::X11Connection::RefuseNewConnections();
    return os::X11Connection::CutAll();
  };
  hooks.tell = [](const std::string& line) {
    // Straight to the descriptor: the main thread may hold the stream.
    const std::string text = "Vesk Editor: " + line + "\n";
    (void)!::write(STDERR_FILENO, text.data(), text.size());
  };
  hooks.end = [] {
    // The quit's own steps that matter are done or named: the process ends
    // as a quit does.
    ::_exit(0);
  };
  static QuitBound* const quitBound = new QuitBound(std::move(hooks));

  int status;
  {
    StandaloneApp::Options options;
    options.exit = [&loop](int) { loop.Quit(); };
    options.quitBound = quitBound;
    // Before the windows go: the JACK server and the sequencer see the
    // program's clients end whatever the display does.
    options.closeMidiSystem = [&midi] {
      if (!midi) return;
      os::midi::System::Uninstall(midi.get());
      midi.reset();
    };
    StandaloneApp app(registry, options);
    status = app.Run();
  }
  // The loop it reads goes with this function.
  quitBound->StopWatchingDisplay();
  quitBound->Step("ending the process");
  os::audio::AudioSystem::Uninstall(audio.get());
  if (midi) os::midi::System::Uninstall(midi.get());
  return status;
}
