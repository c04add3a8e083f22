#include "platform/HfcMessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "os/Alert.h"
#include "platform/HfcGuiHooks.h"

static_assert(kHfcMessageBoxNotShown == os::Alert::kNotShown);

namespace {

// The alert takes a text of any length and wraps it: what the person is
// told is never cut (the program's longer texts say what to do last).
std::string Whole(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

long HfcMessageBoxForWindow(const char* message, const char* caption, CHfcWindow* window,
                            long buttons, long icon) {
  using Icon = os::Alert::Icon;
  os::Alert::Request r;
  r.mainText = Whole(caption);
  r.explanation = Whole(message);
  switch (buttons) {
    case 0:
      r.buttons = {os::Alert::kOkText};
      r.icon = Icon::kNote;
      break;
    case 1:
      r.buttons = {os::Alert::kOkText, os::Alert::kCancelText};
      r.icon = Icon::kNote;
      break;
    case 2:
      r.buttons = {"Yes", "No"};
      r.icon = Icon::kNote;
      break;
    default:
      r.buttons = {os::Alert::kOkText, os::Alert::kCancelText, os::Alert::kOtherText};
      r.icon = Icon::kPlain;
      break;
  }
  switch (icon) {
    case 1: r.icon = Icon::kPlain; break;
    case 2:
    case 5: r.icon = Icon::kNote; break;
    case 3: r.icon = Icon::kCaution; break;
    case 4: r.icon = Icon::kStop; break;
    default: break;
  }
  // The box takes the mouse: a press held in the window behind it ends
  // here, its release would never come there.
  HfcReleaseMouseCapture();
  return os::Alert::Create()->Run(r);
}

long HfcMessageBox(const char* message, const char* caption, long buttons, long icon) {
  return HfcMessageBoxForWindow(message, caption, nullptr, buttons, icon);
}

long HfcMessageBoxFormated(const char* format, const char* caption, ...) {
  // Formatted whole, however long: a first pass measures it.
  va_list args;
  va_start(args, caption);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  return HfcMessageBox(text.data(), caption, 0, 0);
}
