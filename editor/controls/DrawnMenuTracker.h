#pragma once
// The drawn form of the system's menu tracking: each open menu level is a
// borderless window at its screen point, submenus open to the side of their
// item. The mouse chooses on release over an item; the arrow keys move and
// open or close submenus, Enter chooses, Escape and a press outside every
// level (or the focus going elsewhere) close without a choice. The first
// level captures the pointer, so that a press anywhere outside the levels
// is heard: on the program's own windows, held off while the menu is open,
// or on the screen beside them. That press only closes the menu; it does
// not reach what lies under it. Only keys pressed while it is open act on
// it (an Escape held since before would close it before it is drawn).
// Answers as os::Menu::Track does. Main thread.
#include <memory>
#include <vector>

#include "os/Menu.h"
#include "os/window/KeyPressFilter.h"
#include "os/window/Window.h"
#include "os/window/WindowEvents.h"

class DrawnMenuTracker {
 public:
  // Item rows and separators, in pixels.
  static constexpr int kItemHeight = 18;
  static constexpr int kSeparatorHeight = 7;
  static constexpr int kPadding = 4;

  static os::Menu::TrackResult Track(os::Menu& menu, int x, int y, int item);
  // Ends the tracking under way without a choice (aborted).
  static void Cancel();

  // Top of an item (0-based) inside its menu window.
  static int ItemTop(const os::Menu& menu, int index);

  struct Level;
  class Panel;

 private:
  explicit DrawnMenuTracker(os::Menu& root);
  ~DrawnMenuTracker();
  os::Menu::TrackResult Run(int x, int y, int item);

  friend class Panel;
  void OnMouse(const os::MouseEvent& e);
  void OnKey(const os::KeyEvent& e);
  void Finish(uint32_t selection, bool aborted);
  // Opens a level for menu at the screen point; false when it cannot.
  bool OpenLevel(os::Menu& menu, int x, int y);
  void CloseLevelsAbove(size_t depth);
  void OpenSubmenuOf(size_t depth, bool highlightFirst);
  void Highlight(size_t depth, int index);
  void Step(int direction);
  // Level and item under a screen point; false outside every level.
  bool HitTest(int gx, int gy, size_t* depth, int* index) const;

  os::Menu& mRoot;
  // The run of the tracking (Run's), whose windows are the levels.
  os::Window::ModalInput* mModal = nullptr;
  std::vector<std::unique_ptr<Level>> mLevels;
  os::Menu::TrackResult mResult;
  bool mDone = false;
  // A press reached the menu: only a release after one chooses. The
  // release of the press that opened a pop-up comes to the menu too, over
  // the item put under the point, and would choose it at once.
  bool mPressed = false;
  os::KeyPressFilter mKeys;
};
