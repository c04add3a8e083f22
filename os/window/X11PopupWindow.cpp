/*
 * Makes a popup by handing its arguments unchanged to X11Window, which does the work.
 */
#include "os/window/X11PopupWindow.h"

namespace os {

std::unique_ptr<X11Window> CreateX11PopupWindow(const char* displayName, int x, int y, int width,
                                                int height) {
  return X11Window::CreatePopup(displayName, x, y, width, height);
}

}  // namespace os
