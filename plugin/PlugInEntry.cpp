// The entry of the plug-in and its factory.
#include "plugin/PlugInEntry.h"

#include <cstdio>

#include "plugin/CPlugInMainLoop.h"
#include "plugin/QuorelVst.h"

extern "C" AEffect* QD7EditorCreateEffectInstance(audioMasterCallback callback) {
  // An instance the host closed may still be closing by itself, with the
  // process's managers: a new one waits for it a moment, or is not made.
  if (!CPlugInMainLoop::AwaitLoopsLetGo(QuorelVst::kEntryWaitMs)) {
    std::fputs("vesk: the plug-in cannot start yet: an instance closed before has not finished closing\n", stderr);
    std::fflush(stderr);
    return nullptr;
  }
  auto* plugin = new QuorelVst(callback);
  bool ok = false;
  // Start-up runs on the main thread that the instance's objects belong to.
  // A loop thread of the plug-in's own has just started and runs nothing
  // else yet: the entry waits as long as the start-up takes (the model,
  // the editor's objects, the MIDI systems opened; the connection comes
  // later), with no bound of its own. A lent loop's own thread runs it at
  // once.
  if (CPlugInMainLoop* loop = plugin->GetMainLoop())
    loop->Call([&] { ok = plugin->Initialize(); });
  else
    ok = plugin->Initialize();
  if (!ok || !plugin->getEditor()) {
    delete plugin;
    return nullptr;
  }
  return plugin->getAeffect();
}

extern "C" AEffect* VSTPluginMain(audioMasterCallback callback) {
  if (!callback || callback(nullptr, audioMasterVersion, 0, 0, nullptr, 0) == 0) return nullptr;
  return QD7EditorCreateEffectInstance(callback);
}
