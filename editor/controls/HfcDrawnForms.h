#pragma once
// Puts the drawn forms of the system's alert, progress window, menu
// tracking and file dialogs in place of the headless ones, for programs
// that show them to a person, and keeps the display connection their
// windows share open from the first of them on; Uninstall goes back to the
// headless forms and lets the connection go with its last window. Main
// thread (the plug-in's loop thread).
void HfcInstallDrawnForms();
void HfcUninstallDrawnForms();
