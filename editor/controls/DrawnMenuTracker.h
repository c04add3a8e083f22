#pragma once
// The drawn form of the system's menu tracking: each open menu level is a
// borderless window at its screen point, submenus open to the side of their
// item. The mouse chooses on release over an item: the release of the press
// that opened the menu, once dragged off the point or item it was pressed
// on (let go anywhere else, it closes the menu), or the release of a click
// in the menu. The arrow keys move and open or close submenus, Enter
// chooses, Escape and a press outside every level (or the focus going
// elsewhere) close without a choice. The first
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
  // What lies under a screen point: a level and its item (-1 between
  // items), or nothing.
  struct Spot {
    bool over = false;
    size_t depth = 0;
    int index = -1;
    bool operator==(const Spot&) const = default;
  };
  Spot SpotAt(int gx, int gy) const;
  // Follows the click that opened the menu; true for the release that ends
  // it after a drag off the point it was pressed on.
  bool EndsOpeningDrag(const os::MouseEvent& e, const Spot& at);

  os::Menu& mRoot;
  // The run of the tracking (Run's), whose windows are the levels.
  os::Window::ModalInput* mModal = nullptr;
  std::vector<std::unique_ptr<Level>> mLevels;
  os::Menu::TrackResult mResult;
  bool mDone = false;
  // A press reached the menu: a release after one chooses.
  bool mPressed = false;
  // The click that opened the menu, its button still held when the menu
  // showed: its release comes to the menu too (a pop-up's over the item put
  // under the point). It chooses only once the pointer has left the item
  // it was pressed on, or gone further than a click's wobble from a point
  // outside the menu (the title of a menu bar); before that it leaves the
  // menu open for a click on an item. Over at that release, or at a press
  // or a move without a button (its release went elsewhere).
  enum class Opening { kHeld, kDragged, kOver };
  Opening mOpening = Opening::kOver;
  os::WindowPoint mPressPoint;
  Spot mPressSpot;
  os::KeyPressFilter mKeys;
};
