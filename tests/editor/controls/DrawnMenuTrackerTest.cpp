#include "editor/controls/DrawnMenuTracker.h"

#include "tests/editor/controls/DrawnFormFixture.h"

namespace {

using T = DrawnMenuTracker;

class DrawnMenuTrackerTest : public DrawnFormFixture {
 protected:
  void SetUp() override {
    DrawnFormFixture::SetUp();
    auto add = [](os::Menu& m, const char* text, bool enabled = true, char mark = 0) {
      os::Menu::Item it;
      it.text = text;
      it.enabled = enabled;
      it.mark = mark;
      m.items().push_back(it);
    };
    add(root, "Copy Program");
    add(root, "Paste Program", false);
    os::Menu::Item separator;
    separator.separator = true;
    root.items().push_back(separator);
    add(root, "Show Parameters", true, 1);
    add(root, "Send To");
    root.items().back().submenu = &sub;
    add(root, "Initialize");
    add(sub, "Bank A");
    add(sub, "Bank B", false);
    add(sub, "Bank C");
  }
  // Middle of item i (0-based) of a menu window.
  static int Row(const os::Menu& m, int i) { return T::ItemTop(m, i) + T::kItemHeight / 2; }
  uint32_t Sel(const os::Menu& m, int i) { return (uint32_t(m.id()) << 16) | uint32_t(i + 1); }
  os::Menu::TrackResult Track(int item = 0) { return T::Track(root, 300, 200, item); }

  os::Menu root{129};
  os::Menu sub{130};
};

TEST_F(DrawnMenuTrackerTest, AClickChoosesAnEnabledItemOnlyAndTheMenuSitsAtThePoint) {
  Click(30, Row(root, 1));  // disabled: nothing
  Click(30, Row(root, 2) - 1);  // separator: nothing
  Click(30, Row(root, 3));
  const auto r = Track();
  EXPECT_EQ(r.selection, Sel(root, 3));
  EXPECT_FALSE(r.aborted);
  ASSERT_EQ(specs.size(), 1u);
  EXPECT_TRUE(specs[0].popup);
  EXPECT_EQ(specs[0].x, 300);
  EXPECT_EQ(specs[0].y, 200);
  // Asked with item 4 under the point, the menu moves up by its offset.
  Click(30, Row(root, 0));
  EXPECT_EQ(Track(4).selection, Sel(root, 0));
  EXPECT_EQ(specs.back().y, 200 - T::ItemTop(root, 3));
}

// The press on a pop-up opens its menu with the current item under the
// point; that press's release comes to the menu there. It leaves the menu
// open: only a click in the menu chooses.
TEST_F(DrawnMenuTrackerTest, TheReleaseOfThePressThatOpenedTheMenuChoosesNothing) {
  Later([this] {
    os::MouseEvent up;
    up.kind = os::MouseEvent::Kind::kUp;
    up.button = os::MouseButton::kLeft;
    up.x = 30;
    up.y = Row(root, 3);
    Last()->InjectMouse(up);
  });
  Click(30, Row(root, 0));
  EXPECT_EQ(Track(4).selection, Sel(root, 0));
}

// The press that opened the menu, still held, dragged and let go: on an
// item that can be chosen it chooses, anywhere else it closes the menu;
// while it has not left the point (a menu bar's title, outside the menu) or
// the item (a pop-up's, under the point) it was pressed on, its release is
// still the opening click's, and the menu stays open for a click.
TEST_F(DrawnMenuTrackerTest, ThePressThatOpenedTheMenuChoosesWhereItIsLetGoOnceDragged) {
  auto opener = os::HeadlessWindow::Create(800, 600, 0, 0);  // its points are the screen's
  // Screen points; those in the submenu are inside its window.
  struct Point {
    int x, y;
    bool inSubmenu = false;
  };
  // The menu opens at (300, 200).
  auto row = [this](int i) { return Point{330, 200 + Row(root, i)}; };
  const Point title{320, 190};  // above the menu, as a menu bar's title is
  struct Case {
    const char* name;
    Point pressed;
    std::vector<Point> moves;  // with the button held; let go at the last
    uint32_t selection;
    bool staysOpen;
  } cases[] = {
      {"from the title to an item", title, {{320, 200}, row(0)}, Sel(root, 0), false},
      {"from the title to a disabled item", title, {row(0), row(1)}, 0, false},
      {"from the title to the separator", title, {row(0), {330, 200 + T::ItemTop(root, 2) + 3}}, 0, false},
      {"over an item and off the menu", title, {row(3), {250, 260}}, 0, false},
      {"along the title, past a click's wobble", title, {{326, 190}, {340, 188}}, 0, false},
      {"a click's wobble on the title", title, {{322, 191}, {323, 192}}, 0, true},
      {"to the item that opens a submenu", title, {row(3), row(4)}, 0, true},
      {"on into the submenu", title, {row(4), {30, Row(sub, 2), true}}, Sel(sub, 2), false},
      {"within the item under the point (a pop-up's)", row(3), {{360, 200 + Row(root, 3) + 5}}, 0, true},
      {"off that item and back", row(3), {row(5), row(3)}, Sel(root, 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool stayedOpen = false;
    opener->InjectMouse({os::MouseEvent::Kind::kDown, os::MouseButton::kLeft, 1, c.pressed.x, c.pressed.y});
    WhenMade(made.size() + 1, [&, first = made.size()] {
      // Every move comes to the first level, which holds the pointer.
      os::HeadlessWindow* menu = made[first];
      const os::WindowPoint o = menu->ScreenOrigin();
      auto at = [&](os::MouseEvent::Kind kind, Point p) {
        if (p.inSubmenu) p = {o.x + menu->Width() - 2 + p.x, o.y + T::ItemTop(root, 4) - T::kPadding + p.y};
        menu->InjectMouse({kind, os::MouseButton::kLeft, 1, p.x - o.x, p.y - o.y});
      };
      for (const Point& p : c.moves) at(os::MouseEvent::Kind::kDrag, p);
      at(os::MouseEvent::Kind::kUp, c.moves.back());
      Then([&stayedOpen, menu] {
        if (os::Window::CurrentModalState().runs == 0) return;
        stayedOpen = true;
        menu->InjectKey(os::KeyEvent::Kind::kDown, XK_Escape);
      });
    });
    EXPECT_EQ(Track().selection, c.selection);
    EXPECT_EQ(stayedOpen, c.staysOpen);
    env.loop().RunPending();
  }
}

TEST_F(DrawnMenuTrackerTest, KeysMoveSkippingSeparatorsAndDisabledItemsAndOpenSubmenus) {
  struct Case {
    std::vector<uint32_t> keys;
    uint32_t selection;  // relative: menu id << 16 | number
  } cases[] = {
      {{XK_Down, XK_Return}, (129u << 16) | 1},
      {{XK_Down, XK_Down, XK_Return}, (129u << 16) | 4},              // skips disabled, separator
      {{XK_Up, XK_Return}, (129u << 16) | 6},                         // wraps to the last
      {{XK_Down, XK_Down, XK_Down, XK_Right, XK_Down, XK_Return}, (130u << 16) | 3},
      {{XK_Down, XK_Down, XK_Down, XK_Return, XK_Return}, (130u << 16) | 1},
      {{XK_Down, XK_Down, XK_Down, XK_Right, XK_Left, XK_Return}, 0},  // Enter reopens: no choice yet
      {{XK_Down, XK_Escape}, 0},
  };
  for (const Case& c : cases) {
    for (uint32_t k : c.keys) Key(k);
    if (c.selection == 0) Key(XK_Escape);
    EXPECT_EQ(Track().selection, c.selection) << c.keys.size();
    env.loop().RunPending();  // whatever was left for the closed windows
  }
}

TEST_F(DrawnMenuTrackerTest, TheSubmenuOpensBesideItsItemAndAClickThereChooses) {
  Later([this] {
    made[0]->InjectMouse({os::MouseEvent::Kind::kMove, os::MouseButton::kNone, 0, 30, Row(root, 4),
                          300 + 30, 200 + Row(root, 4)});
    Later([this] {
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(specs[1].x, 300 + made[0]->Width() - 2);
    EXPECT_EQ(specs[1].y, 200 + T::ItemTop(root, 4) - T::kPadding);
    made[0]->WritePng("drawn_menu_root.png");
    Snapshot("drawn_menu_sub");
    Last()->InjectClick(os::MouseButton::kLeft, 20, Row(sub, 2));
    });
  });
  EXPECT_EQ(Track().selection, Sel(sub, 2));
}

TEST_F(DrawnMenuTrackerTest, APressOutsideClosesWithoutAChoiceAndCancelAborts) {
  Click(-5, -5);
  EXPECT_EQ(Track().selection, 0u);
  Later([] { os::Menu::CancelTracking(); });
  os::Menu::SetTracker(&T::Track, &T::Cancel);
  const auto r = root.Track(10, 10, 0);
  os::Menu::SetTracker(nullptr);
  EXPECT_EQ(r.selection, 0u);
  EXPECT_TRUE(r.aborted);
  // The window manager's close, and the focus going to another window, also
  // close without a choice.
  Later([this] { Last()->InjectClose(); });
  EXPECT_EQ(Track().selection, 0u);
  Later([this] { Last()->InjectFocus(false); });
  EXPECT_EQ(Track().selection, 0u);
  // A submenu does not take the focus from the first level.
  Later([this] {
    made.back()->InjectKey(os::KeyEvent::Kind::kDown, XK_Up);
    made.back()->InjectKey(os::KeyEvent::Kind::kDown, XK_Up);
    made.back()->InjectKey(os::KeyEvent::Kind::kDown, XK_Right);
    Later([this] {
      EXPECT_TRUE(made[made.size() - 2]->HasFocus());
      EXPECT_FALSE(made.back()->HasFocus());
      made[made.size() - 2]->InjectKey(os::KeyEvent::Kind::kDown, XK_Return);
    });
  });
  EXPECT_EQ(Track().selection, (130u << 16) | 1);
}

// A window of the program that was there before the menu opened takes no
// input while the menu is open: a press on it closes the menu without a
// choice and goes no further, so that the click after it, wherever an item
// was, picks nothing. Afterwards the window takes input again. The first
// level (not a submenu) captures the pointer, which brings it the presses
// beside the program's windows.
TEST_F(DrawnMenuTrackerTest, APressOnAnotherWindowOfTheProgramClosesTheMenuAndGoesNoFurther) {
  PressCounter clicks;
  auto editor = os::HeadlessWindow::Create(100, 100);
  editor->SetSink(&clicks);
  std::vector<bool> captures;
  Later([&] {
    made[0]->InjectMouse({os::MouseEvent::Kind::kMove, os::MouseButton::kNone, 0, 30, Row(root, 4),
                          300 + 30, 200 + Row(root, 4)});
    Later([&] {
      ASSERT_EQ(made.size(), 2u);
      captures = {made[0]->CapturesPointer(), made[1]->CapturesPointer()};
      editor->InjectClick(os::MouseButton::kLeft, 6, 6);
      Then([&] {
        // (Left open, the menu would take this click as a choice.)
        if (os::Window::CurrentModalState().runs > 0) Last()->InjectClick(os::MouseButton::kLeft, 20, Row(sub, 0));
      });
    });
  });
  const auto r = Track();
  EXPECT_EQ(r.selection, 0u);
  EXPECT_FALSE(r.aborted);
  EXPECT_EQ(captures, (std::vector<bool>{true, false}));
  env.loop().RunPending();
  EXPECT_EQ(clicks.presses, 0);
  editor->InjectClick(os::MouseButton::kLeft, 7, 7);
  env.loop().RunPending();
  EXPECT_EQ(clicks.presses, 1);
}

}  // namespace
