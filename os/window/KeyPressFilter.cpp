/*
 * A set of held key codes decides: a press adds, a repeat looks up, a release removes.
 */
#include "os/window/KeyPressFilter.h"

namespace os {

bool KeyPressFilter::Passes(const KeyEvent& e) {
  switch (e.kind) {
    case KeyEvent::Kind::kDown:
      pressed_.insert(e.code);
      return true;
    case KeyEvent::Kind::kRepeat:
      return pressed_.count(e.code) != 0;
    case KeyEvent::Kind::kUp:
      return pressed_.erase(e.code) != 0;
  }
  return false;
}

}  // namespace os
