#pragma once
// Alerts of the plug-in inside a host. With a display the drawn alert asks
// the user; without one nobody could answer: the alert is not shown, and
// says so in one line on the standard error (os::UnshownAlert).
#include "os/Alert.h"

class CPlugInAlert : public os::UnshownAlert {
 public:
  // Loop thread, at start-up and shutdown: installs the factory that picks
  // the drawn or the unshown form; Uninstall goes back to the headless form.
  static void Install();
  static void Uninstall();
  // Any thread.
  static bool HasDisplay();
};
