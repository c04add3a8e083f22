// The program's menus chosen the ways a person chooses from them: a click
// on the title or pop-up then a click on the item, a press dragged to the
// item and let go there, and a click whose release falls where it was
// pressed. The menu bar of `Vesk Editor`'s window, the logo's pop-up and a
// page's pop-up (MFX1 Type on the performance play page), each opened by a
// press on its own window, with the drawn menus on headless windows: while
// a menu is open the pointer's moves and release go to its window, as the
// X server sends them to the window that holds the pointer.
#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/controls/CTabControl.h"
#include "editor/controls/DrawnForm.h"
#include "editor/controls/DrawnMenuTracker.h"
#include "editor/controls/XEDropdownList.h"
#include "editor/shell/AboutLayer.h"
#include "editor/shell/CTabPageLayer.h"
#include "editor/shell/OskendBackgroundLayer.h"
#include "hfc/CHfcVstEditor.h"
#include "host/EditorWindow.h"
#include "host/StandaloneApp.h"
#include "os/Menu.h"
#include "os/window/HeadlessWindow.h"
#include "tests/support/pageharness/PageHarness.h"
#include "tests/support/rootharness/RealPagesRoot.h"

namespace vesk::test {
namespace {

using Tracker = DrawnMenuTracker;
constexpr int kMfx1Type = 0x1800;

// The middle of a row of a drawn menu, inside its window.
int RowMiddle(int itemsAbove, int separatorsAbove = 0) {
  return Tracker::kPadding + itemsAbove * Tracker::kItemHeight + separatorsAbove * Tracker::kSeparatorHeight +
         Tracker::kItemHeight / 2;
}

class MenuGestures : public ::testing::Test {
 protected:
  void SetUp() override {
    DrawnForm::SetWindowMaker([this](const DrawnForm::WindowPlacement& p) -> std::unique_ptr<os::Window> {
      auto w = os::HeadlessWindow::Create(p.width, p.height, p.x, p.y);
      made_.push_back(w.get());
      return w;
    });
    os::Menu::SetTracker(&Tracker::Track, &Tracker::Cancel);
    ASSERT_TRUE(root_.Open());
    root_.ToMode(eMode_Combi);
    EditorWindow::SetWindowMaker([](int w, int h, const std::string&) -> std::unique_ptr<os::Window> {
      return os::HeadlessWindow::Create(w, h);
    });
    ASSERT_TRUE(strip_.createEditWindow("Vesk Editor"));
    strip_.SetMenus(StandaloneApp::MenuDefinitions("Vesk Editor"), nullptr,
                    [this](uint32_t command) { commands_.push_back(command); });
  }
  void TearDown() override {
    os::Menu::SetTracker(nullptr);
    EditorWindow::SetWindowMaker(nullptr);
    DrawnForm::SetWindowMaker(nullptr);
  }

  os::HeadlessWindow* StripWindow() { return static_cast<os::HeadlessWindow*>(strip_.getEditWindow()); }
  os::HeadlessWindow* EditorView() { return static_cast<os::HeadlessWindow*>(h_.window().GetPlatformWindow()); }
  // The performance play page's tab shown, which holds MFX1 Type.
  CTabPageLayer* PlayPage() {
    auto* page = dynamic_cast<CTabPageLayer*>(root_->GetMainTab(0)->GetTabPageLayer(0));
    CTabControl* tabs = page ? page->GetSublevelTabControl() : nullptr;
    return tabs ? dynamic_cast<CTabPageLayer*>(tabs->GetActivePage()) : page;
  }
  XEDropdownList* Mfx1Type() {
    CTabPageLayer* page = PlayPage();
    return page ? dynamic_cast<XEDropdownList*>(page->GetControlById(kMfx1Type)) : nullptr;
  }
  bool AboutShown() {
    for (int i = 0; i < h_.window().GetLayerCount(); ++i)
      if (dynamic_cast<AboutLayer*>(h_.window().GetLayerByIndex(i))) return true;
    return false;
  }

  // Runs fn on the loop once a menu has opened (a window made after the
  // first `before`), inside its run.
  void WhenMenuOpens(size_t before, std::function<void(os::HeadlessWindow*)> fn) {
    h_.env().loop().Post([this, before, fn = std::move(fn)] {
      if (made_.size() > before && os::Window::CurrentModalState().runs > 0)
        fn(made_[before]);
      else
        WhenMenuOpens(before, fn);
    });
  }

  PageHarness h_;
  RealPagesRoot root_{h_};
  EditorWindow strip_;
  std::vector<os::HeadlessWindow*> made_;
  std::vector<uint32_t> commands_;
};

// What a person does once the menu shows, the button still held from the
// press that opened it; points on the screen.
enum class Gesture { kClickClick, kPressDragRelease, kReleaseWherePressed };

void Perform(Gesture g, os::HeadlessWindow* menu, os::WindowPoint pressed, os::WindowPoint item) {
  const os::WindowPoint o = menu->ScreenOrigin();
  auto at = [&](os::MouseEvent::Kind kind, os::WindowPoint p) {
    os::MouseEvent e;
    e.kind = kind;
    e.button = os::MouseButton::kLeft;
    e.clickCount = 1;
    e.x = p.x - o.x;
    e.y = p.y - o.y;
    menu->InjectMouse(e);
  };
  switch (g) {
    case Gesture::kClickClick:
      at(os::MouseEvent::Kind::kUp, pressed);
      at(os::MouseEvent::Kind::kDown, item);
      at(os::MouseEvent::Kind::kUp, item);
      break;
    case Gesture::kPressDragRelease:
      for (int step = 1; step <= 8; ++step)
        at(os::MouseEvent::Kind::kDrag, {pressed.x + (item.x - pressed.x) * step / 8,
                                         pressed.y + (item.y - pressed.y) * step / 8});
      at(os::MouseEvent::Kind::kUp, item);
      break;
    case Gesture::kReleaseWherePressed:
      at(os::MouseEvent::Kind::kUp, pressed);
      break;
  }
}

// Each opener is pressed where a person presses it; the item dragged or
// clicked to is another than the one under that press. A release that
// ends a drag, or the click on an item, chooses it and closes the menu; the
// release of the press that opened the menu, still where it was pressed,
// chooses nothing (not the item the pop-up put under the pointer) and
// leaves the menu open for a click.
TEST_F(MenuGestures, EachMenuChoosesByClickClickAndByPressDragReleaseButNotByTheReleaseOfItsOpeningPress) {
  struct Opener {
    const char* name;
    std::function<os::HeadlessWindow*()> window;  // the window pressed
    std::function<os::WindowPoint()> press;       // inside it
    // The item to choose: its text, and its middle inside the menu's window.
    std::function<std::string()> itemText;
    std::function<os::WindowPoint()> item;
    std::function<std::string()> chosen;  // since the last call, "" for nothing
    // A pop-up opens over the point pressed (MFX1 Type when it shows a
    // type after the first), a menu bar's menu below it.
    bool opensOverThePress;
  };
  const auto menus = StandaloneApp::MenuDefinitions("Vesk Editor");
  int audio = 0;
  while (strip_.MenuTitleAt(audio, EditorWindow::kMenuHeight / 2) != 1) ++audio;  // "Audio"
  XEDropdownList* type = Mfx1Type();
  ASSERT_NE(type, nullptr);
  ASSERT_GT(type->GetItemCount(), 4);
  // Neither the current type nor the one under the press (above it).
  auto typeTarget = [type] { return (type->GetSelectedItemIndex() + 2) % type->GetItemCount(); };
  std::string typeBefore = type->GetFaceText();
  CHfcControl* logo = root_->GetControlById(OskendBackgroundLayer::kIdLogo);
  ASSERT_NE(logo, nullptr);
  size_t messagesBefore = h_.device().ShortMessages().size();

  const std::vector<Opener> openers = {
      {"menu bar \"Audio\"", [this] { return StripWindow(); },
       [audio] { return os::WindowPoint{audio + 4, EditorWindow::kMenuHeight / 2}; },
       // (below Play, Stop and a separator)
       [] { return std::string("Settings..."); }, [] { return os::WindowPoint{30, RowMiddle(2, 1)}; },
       [this, &menus] {
         std::string names;
         for (uint32_t c : commands_)
           for (const auto& item : menus[1].items)
             if (item.command == c) names += item.text;
         commands_.clear();
         return names;
       },
       false},
      {"logo pop-up", [this] { return EditorView(); },
       [this, logo] {
         const auto [x, y] = PageHarness::MiddleOf(*root_.get(), *logo);
         return os::WindowPoint{x, y};
       },
       [] { return std::string("About"); }, [] { return os::WindowPoint{30, RowMiddle(1)}; },
       [this, &messagesBefore] {
         h_.RunFor(50);
         h_.Idle();
         h_.Idle();
         std::string what;
         if (h_.device().ShortMessages().size() != messagesBefore) what += "All Sound Off";
         messagesBefore = h_.device().ShortMessages().size();
         if (AboutShown()) {
           what += "About";
           h_.Click(20, 20);  // it goes on a click
           h_.Idle();
           h_.Idle();
           EXPECT_FALSE(AboutShown());
         }
         return what;
       },
       true},
      {"page pop-up MFX1 Type", [this] { return EditorView(); },
       [this, type] {
         const auto [x, y] = PageHarness::MiddleOf(*PlayPage(), *type);
         return os::WindowPoint{x, y};
       },
       [type, typeTarget] {
         std::string text;
         type->GetItemText(text, typeTarget());
         return text;
       },
       [typeTarget] { return os::WindowPoint{30, RowMiddle(typeTarget())}; },
       [type, &typeBefore] {
         const std::string now = type->GetFaceText();
         const std::string what = now == typeBefore ? "" : now;
         typeBefore = now;
         return what;
       },
       true},
  };
  struct Row {
    Gesture gesture;
    const char* name;
    bool chooses;
  } rows[] = {
      {Gesture::kClickClick, "click, then click on the item", true},
      {Gesture::kPressDragRelease, "press, drag to the item, release", true},
      {Gesture::kReleaseWherePressed, "press and release where pressed", false},
  };
  for (const Opener& o : openers) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(o.name) + ": " + r.name);
      os::HeadlessWindow* pressed = o.window();
      const os::WindowPoint press = o.press();
      const os::WindowPoint origin = pressed->ScreenOrigin();
      const os::WindowPoint pressOnScreen{origin.x + press.x, origin.y + press.y};
      const std::string item = o.itemText();
      const os::WindowPoint itemIn = o.item();
      bool stayedOpen = false;
      WhenMenuOpens(made_.size(), [&](os::HeadlessWindow* menu) {
        const os::WindowPoint m = menu->ScreenOrigin();
        const bool overMenu = pressOnScreen.x >= m.x && pressOnScreen.x < m.x + menu->Width() &&
                              pressOnScreen.y >= m.y + Tracker::kPadding &&
                              pressOnScreen.y < m.y + menu->Height() - Tracker::kPadding;
        if (r.gesture == Gesture::kReleaseWherePressed) {
          EXPECT_EQ(overMenu, o.opensOverThePress);
        }
        Perform(r.gesture, menu, pressOnScreen, {m.x + itemIn.x, m.y + itemIn.y});
        h_.env().loop().Post([&, menu] {
          if (os::Window::CurrentModalState().runs == 0) return;
          stayedOpen = true;
          menu->InjectKey(os::KeyEvent::Kind::kDown, XK_Escape);
        });
      });
      os::MouseEvent down;
      down.kind = os::MouseEvent::Kind::kDown;
      down.button = os::MouseButton::kLeft;
      down.clickCount = 1;
      down.x = press.x;
      down.y = press.y;
      pressed->InjectMouse(down);
      h_.env().loop().RunPending();
      ASSERT_EQ(os::Window::CurrentModalState().runs, 0);
      EXPECT_EQ(o.chosen(), r.chooses ? item : "");
      EXPECT_EQ(stayedOpen, !r.chooses);
    }
  }
}

}  // namespace
}  // namespace vesk::test
