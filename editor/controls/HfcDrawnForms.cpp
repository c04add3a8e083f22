#include "editor/controls/HfcDrawnForms.h"

#include <memory>
#include <utility>

#include "editor/controls/DrawnAlert.h"
#include "editor/controls/DrawnFileDialog.h"
#include "editor/controls/DrawnMenuTracker.h"
#include "editor/controls/DrawnProgressWindow.h"
#include "os/window/X11Connection.h"

namespace {
// The forms come and go one after the other (a question right after a
// progress window): the connection their windows share stays open between
// them. A plain pointer, which the process's end does not destroy: the
// connection belongs to the thread that made it, which may still use it
// (or have been stopped inside it) as a host ends while the plug-in's
// thread finishes closing; the system closes it with the process.
os::X11Connection::Keep* g_keep = nullptr;
}  // namespace

void HfcInstallDrawnForms() {
  os::Alert::SetFactory([] { return std::make_unique<DrawnAlert>(); });
  os::ProgressWindow::SetFactory([] { return std::make_unique<DrawnProgressWindow>(); });
  os::Menu::SetTracker(&DrawnMenuTracker::Track, &DrawnMenuTracker::Cancel);
  os::FileDialog::SetFactory([] { return std::make_unique<DrawnFileDialog>(); });
  if (!g_keep) g_keep = new os::X11Connection::Keep;
}

void HfcUninstallDrawnForms() {
  os::Alert::SetFactory(nullptr);
  os::ProgressWindow::SetFactory(nullptr);
  os::Menu::SetTracker(nullptr);
  os::FileDialog::SetFactory(nullptr);
  delete std::exchange(g_keep, nullptr);
}
