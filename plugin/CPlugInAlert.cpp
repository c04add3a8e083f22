/*
 * Picks the form of each alert when the factory makes it, by reading DISPLAY then, not at
 * installation.
 */
#include "plugin/CPlugInAlert.h"

#include <cstdlib>

#include "editor/controls/DrawnAlert.h"

bool CPlugInAlert::HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as none.
  return display && *display;
}

void CPlugInAlert::Install() {
  os::Alert::SetFactory([]() -> std::unique_ptr<os::Alert> {
    if (HasDisplay()) return std::make_unique<DrawnAlert>();
    return std::make_unique<CPlugInAlert>();
  });
}

void CPlugInAlert::Uninstall() { os::Alert::SetFactory(nullptr); }
