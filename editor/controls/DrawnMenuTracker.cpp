/*
 * Runs one menu from its opening to the answer. Track builds a tracker on the stack; Run opens the
 * first level and then blocks in the main loop's modal run. Panels hand their mouse and key events
 * to the tracker, which moves the highlight, opens and closes levels, and ends in Finish. Finish
 * stores the result and quits the modal run, so that Run can close the levels and return it.
 * mLevels is the stack of open menus, the first level at index 0 and the deepest last.
 */
#include "editor/controls/DrawnMenuTracker.h"

#include <algorithm>
#include <cstdlib>

#include "editor/controls/DrawnForm.h"
#include "os/MainLoop.h"

namespace {

constexpr int kMarkColumn = 20;
constexpr int kArrowColumn = 18;
constexpr int kMinWidth = 80;

DrawnMenuTracker* g_current = nullptr;

bool Choosable(const os::Menu::Item& it) { return !it.separator && it.enabled && !it.submenu; }
bool Selectable(const os::Menu::Item& it) { return !it.separator && it.enabled; }

// Packs the low 16 bits of the menu id above the 1-based item number: id 5 and index 2 give
// 0x00050003. Counting from 1 keeps a choice apart from the 0 that Finish gets for no choice, even
// in a menu with id 0.
uint32_t SelectionOf(const os::Menu& menu, int index) {
  return (static_cast<uint32_t>(menu.id() & 0xFFFF) << 16) | static_cast<uint32_t>(index + 1);
}

}  // namespace

// One open menu level: its window and the item under the highlight.
class DrawnMenuTracker::Panel : public DrawnForm {
 public:
  Panel(DrawnMenuTracker& owner, os::Menu& menu) : mOwner(owner), mMenu(menu) {}

  int Width() const {
    int w = kMinWidth;
    for (const auto& it : mMenu.items())
      if (!it.separator)
        w = std::max(w, kMarkColumn + TextWidth(it.text, PlainFont()) + kArrowColumn + 8);
    return w;
  }
  // The index one past the last item gives the bottom of the last row. Two items with a separator
  // between them make 4 + 18 + 7 + 18 = 47, and the lower padding brings the height to 51.
  int Height() const {
    return ItemTop(mMenu, static_cast<int>(mMenu.items().size())) + kPadding;
  }
  int highlighted = -1;

  void OnWindowMouse(const os::MouseEvent& e) override { mOwner.OnMouse(e); }
  bool OnWindowKey(const os::KeyEvent& e) override {
    mOwner.OnKey(e);
    return true;
  }
  void OnWindowClose() override { mOwner.Finish(0, false); }
  // Only the first level takes the focus (it hears the keys for all); when
  // it goes to another window the user has turned elsewhere.
  void OnWindowFocus(bool gained) override {
    if (!gained && &mMenu == &mOwner.mRoot) mOwner.Finish(0, false);
  }

 private:
  void Paint() override {
    const int w = window()->Width();
    const int h = window()->Height();
    Frame(0, 0, w, h, kFrame);
    const auto& items = mMenu.items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      const os::Menu::Item& it = items[static_cast<size_t>(i)];
      const int top = ItemTop(mMenu, i);
      if (it.separator) {
        Fill(6, top + kSeparatorHeight / 2, w - 12, 1, kFrame);
        continue;
      }
      const bool lit = i == highlighted && Selectable(it);
      if (lit) Fill(1, top, w - 2, kItemHeight, kAmber);
      const uint32_t ink = lit ? kPanel : it.enabled ? kText : kTextDim;
      const int textTop = top + (kItemHeight - LineHeight(PlainFont())) / 2;
      Text(kMarkColumn, textTop, Fit(it.text, PlainFont(), w - kMarkColumn - kArrowColumn), PlainFont(), ink,
           w - kMarkColumn - kArrowColumn);
      if (it.mark != 0) {
        // A check mark of two strokes.
        Context()->SetPenColor(lit ? kPanel : kAmber);
        Context()->SetPenWidth(2.0f);
        Context()->MoveTo(6.0f, top + 9.0f);
        Context()->LineTo(9.0f, top + 12.5f);
        Context()->LineTo(15.0f, top + 5.0f);
      }
      if (it.submenu) {
        // A small triangle pointing to the side the submenu opens on.
        const int ax = w - 12;
        // Four columns of height 8, 6, 4 and 2, each starting one pixel lower than the one before,
        // so the tip points right at the middle of the 18-pixel row.
        for (int d = 0; d < 4; ++d) Fill(ax + d, top + 5 + d, 1, 8 - 2 * d, ink);
      }
    }
  }

  DrawnMenuTracker& mOwner;
  os::Menu& mMenu;
};

// The menu is borrowed and the panel owned. x and y keep the screen point the window was opened
// at, from which HitTest turns global mouse positions into positions in the window.
struct DrawnMenuTracker::Level {
  os::Menu* menu;
  std::unique_ptr<Panel> panel;
  int x, y;
};

int DrawnMenuTracker::ItemTop(const os::Menu& menu, int index) {
  int top = kPadding;
  const auto& items = menu.items();
  for (int i = 0; i < index && i < static_cast<int>(items.size()); ++i)
    top += items[static_cast<size_t>(i)].separator ? kSeparatorHeight : kItemHeight;
  return top;
}

os::Menu::TrackResult DrawnMenuTracker::Track(os::Menu& menu, int x, int y, int item) {
  // One tracking at a time; a nested one answers like the headless form.
  if (g_current != nullptr || os::MainLoop::Current() == nullptr)
    return os::HeadlessMenuTracker::Track(menu, x, y, item);
  DrawnMenuTracker tracker(menu);
  return tracker.Run(x, y, item);
}

void DrawnMenuTracker::Cancel() {
  if (g_current != nullptr) g_current->Finish(0, true);
}

DrawnMenuTracker::DrawnMenuTracker(os::Menu& root) : mRoot(root) { g_current = this; }

DrawnMenuTracker::~DrawnMenuTracker() {
  CloseLevelsAbove(0);
  g_current = nullptr;
}

os::Menu::TrackResult DrawnMenuTracker::Run(int x, int y, int item) {
  // While the menu is open only its levels take input; a press on another
  // window of the program (where the pointer is not captured) closes it.
  os::Window::ModalInput modal;
  modal.OnPressElsewhere([this] { Finish(0, false); });
  mModal = &modal;
  // The item asked for lies under the point.
  const int count = static_cast<int>(mRoot.items().size());
  // item is 1-based. With plain rows, item 3 starts 40 pixels down, so a y of 200 opens the window
  // at 160. A number outside the menu leaves y as it is.
  const int top = item >= 1 && item <= count ? y - ItemTop(mRoot, item - 1) : y;
  if (!OpenLevel(mRoot, x, std::max(top, 0))) {
    g_current = nullptr;
    return os::HeadlessMenuTracker::Track(mRoot, x, y, item);
  }
  if (item >= 1 && item <= count) Highlight(0, item - 1);
  // Asked once the first level is open, because SpotAt needs its window to tell whether the press
  // lies over an item. With no button held mOpening stays kOver, and no release counts as the end
  // of a drag.
  if (os::Window::HeldPress(&mPressPoint)) {
    mOpening = Opening::kHeld;
    mPressSpot = SpotAt(mPressPoint.x, mPressPoint.y);
  }
  mLevels[0]->panel->window()->CapturePointer(true);
  os::MainLoop::Current()->RunModal(this);
  // The windows go before modal does, as it is local to this function and has adopted them.
  CloseLevelsAbove(0);
  return mResult;
}

bool DrawnMenuTracker::OpenLevel(os::Menu& menu, int x, int y) {
  auto level = std::make_unique<Level>();
  level->menu = &menu;
  level->panel = std::make_unique<Panel>(*this, menu);
  int width = level->panel->Width();
  const os::Menu::Fit& fit = menu.fit();
  // Applies to the first level alone. With a span of 10 to 200, a minimum of 120, a panel of 100
  // and x at 150, the width becomes 120 and x moves left to 80.
  if (mLevels.empty() && fit.right > fit.left) {
    // A popup control's list: as wide as the control at least, and inside
    // its window, moved left (or cut) rather than running off its edge.
    width = std::min(std::max(width, fit.minWidth), fit.right - fit.left);
    x = std::max(std::min(x, fit.right - width), fit.left);
  }
  level->x = x;
  level->y = y;
  DrawnForm::WindowPlacement placement;
  placement.x = x;
  placement.y = y;
  placement.width = width;
  placement.height = level->panel->Height();
  placement.popup = true;
  placement.focus = mLevels.empty();
  // On failure the level is dropped before it reaches mLevels, so the stack holds only levels
  // whose window did open.
  if (!level->panel->Open(placement)) return false;
  mModal->Adopt(level->panel->window());
  mLevels.push_back(std::move(level));
  return true;
}

void DrawnMenuTracker::CloseLevelsAbove(size_t depth) {
  while (mLevels.size() > depth) mLevels.pop_back();
}

void DrawnMenuTracker::OpenSubmenuOf(size_t depth, bool highlightFirst) {
  Level& level = *mLevels[depth];
  const int index = level.panel->highlighted;
  if (index < 0) return;
  const os::Menu::Item& it = level.menu->items()[static_cast<size_t>(index)];
  if (!it.submenu || !it.enabled) return;
  // Mouse moves over the item come here again and again; its submenu stays as it is instead of
  // being rebuilt.
  if (mLevels.size() > depth + 1 && mLevels[depth + 1]->menu == it.submenu) return;
  CloseLevelsAbove(depth + 1);
  const int x = level.x + level.panel->window()->Width() - 2;
  const int y = level.y + ItemTop(*level.menu, index) - kPadding;
  if (!OpenLevel(*it.submenu, x, y)) return;
  if (highlightFirst) {
    Highlight(depth + 1, -1);
    Step(1);
  }
}

void DrawnMenuTracker::Highlight(size_t depth, int index) {
  Panel& panel = *mLevels[depth]->panel;
  const auto& items = mLevels[depth]->menu->items();
  if (index >= 0 && !Selectable(items[static_cast<size_t>(index)])) index = -1;
  if (panel.highlighted == index) return;
  panel.highlighted = index;
  panel.Redraw();
}

void DrawnMenuTracker::Step(int direction) {
  const size_t depth = mLevels.size() - 1;
  const auto& items = mLevels[depth]->menu->items();
  const int count = static_cast<int>(items.size());
  int index = mLevels[depth]->panel->highlighted;
  // At most count tries, so a menu with nothing selectable, or an empty one, leaves the highlight
  // alone.
  for (int n = 0; n < count; ++n) {
    // Without a highlight, down begins at the first item and up at the last. Adding count keeps
    // the remainder from going negative: up from index 0 of 3 gives (0 - 1 + 3) % 3 = 2.
    index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
    if (Selectable(items[static_cast<size_t>(index)])) {
      Highlight(depth, index);
      return;
    }
  }
}

bool DrawnMenuTracker::HitTest(int gx, int gy, size_t* depth, int* index) const {
  // Deepest first, because a submenu overlaps the edge of its parent by 2 pixels and must win
  // there.
  for (size_t d = mLevels.size(); d-- > 0;) {
    const Level& level = *mLevels[d];
    const int x = gx - level.x;
    const int y = gy - level.y;
    const os::Window* w = level.panel->window();
    if (x < 0 || y < 0 || x >= w->Width() || y >= w->Height()) continue;
    *depth = d;
    *index = -1;
    const int count = static_cast<int>(level.menu->items().size());
    for (int i = 0; i < count; ++i)
      if (y >= ItemTop(*level.menu, i) && y < ItemTop(*level.menu, i + 1)) *index = i;
    return true;
  }
  return false;
}

DrawnMenuTracker::Spot DrawnMenuTracker::SpotAt(int gx, int gy) const {
  Spot spot;
  spot.over = HitTest(gx, gy, &spot.depth, &spot.index);
  if (!spot.over) spot = Spot{};
  return spot;
}

bool DrawnMenuTracker::EndsOpeningDrag(const os::MouseEvent& e, const Spot& at) {
  if (mOpening == Opening::kOver) return false;
  // As far as a click may wobble and still be a click.
  constexpr int kWobble = 4;
  const bool wandered =
      std::abs(e.globalX - mPressPoint.x) > kWobble || std::abs(e.globalY - mPressPoint.y) > kWobble;
  // A press over the menu counts as left once the pointer is on another item or level; within the
  // same item it may move freely. For a press outside the levels distance decides as well: 4
  // pixels across is still a click, 5 is a drag.
  const bool left = at != mPressSpot || (!mPressSpot.over && wandered);
  switch (e.kind) {
    case os::MouseEvent::Kind::kDrag:
      // This sticks: coming back to the starting item before the release is still a drag.
      if (left) mOpening = Opening::kDragged;
      return false;
    case os::MouseEvent::Kind::kUp: {
      // (Its moves may have gone to the window pressed, before the menu
      // held the pointer: the release alone tells then.)
      const bool dragged = mOpening == Opening::kDragged || left;
      mOpening = Opening::kOver;
      return dragged;
    }
    default:
      mOpening = Opening::kOver;
      return false;
  }
}

void DrawnMenuTracker::OnMouse(const os::MouseEvent& e) {
  if (mDone || e.kind == os::MouseEvent::Kind::kWheel) return;
  const Spot at = SpotAt(e.globalX, e.globalY);
  const bool afterDrag = EndsOpeningDrag(e, at);
  if (!at.over) {
    if (e.kind == os::MouseEvent::Kind::kDown || afterDrag) Finish(0, false);
    return;
  }
  if (e.kind == os::MouseEvent::Kind::kDown) mPressed = true;
  Highlight(at.depth, at.index);
  // Read back, as Highlight turns a separator or a disabled item into -1.
  const int lit = mLevels[at.depth]->panel->highlighted;
  const os::Menu::Item* it =
      lit >= 0 ? &mLevels[at.depth]->menu->items()[static_cast<size_t>(lit)] : nullptr;
  if (it != nullptr && it->submenu) {
    OpenSubmenuOf(at.depth, false);
  } else {
    CloseLevelsAbove(at.depth + 1);
  }
  if (e.kind != os::MouseEvent::Kind::kUp) return;
  // The release of the click that opened the menu chooses nothing unless it was dragged; after a
  // press in the menu, a release over a choosable item is enough.
  if (it != nullptr && Choosable(*it) && (mPressed || afterDrag)) {
    Finish(SelectionOf(*mLevels[at.depth]->menu, lit), false);
  } else if (afterDrag && (it == nullptr || !it->submenu)) {
    // Dragged to nothing that can be chosen (a submenu's item leaves its
    // submenu open).
    Finish(0, false);
  }
}

void DrawnMenuTracker::OnKey(const os::KeyEvent& e) {
  // Passes comes first so that the filter sees releases too, and events after the end.
  if (!mKeys.Passes(e) || mDone || e.kind == os::KeyEvent::Kind::kUp) return;
  const size_t depth = mLevels.size() - 1;
  Level& level = *mLevels[depth];
  const int lit = level.panel->highlighted;
  const os::Menu::Item* it = lit >= 0 ? &level.menu->items()[static_cast<size_t>(lit)] : nullptr;
  switch (e.chr) {
    case 30:  // up
      Step(-1);
      break;
    case 31:  // down
      Step(1);
      break;
    case 29:  // right
      OpenSubmenuOf(depth, true);
      break;
    case 28:  // left
      // Closes the deepest level. The first one stays, because the handlers index mLevels without
      // checking that it holds a level.
      if (depth > 0) CloseLevelsAbove(depth);
      break;
    case 3:
    case 13:
      if (it != nullptr && it->submenu) {
        OpenSubmenuOf(depth, true);
      } else if (it != nullptr && Choosable(*it)) {
        Finish(SelectionOf(*level.menu, lit), false);
      }
      break;
    case 27:
      Finish(0, false);
      break;
    default:
      break;
  }
}

void DrawnMenuTracker::Finish(uint32_t selection, bool aborted) {
  // The first call wins: a focus loss or window close that follows a choice must not overwrite the
  // result with 0.
  if (mDone) return;
  mDone = true;
  mResult.selection = selection;
  mResult.aborted = aborted;
  if (os::MainLoop* loop = os::MainLoop::Current()) loop->QuitModal(this);
}
