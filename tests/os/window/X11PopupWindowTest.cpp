#include "os/window/X11PopupWindow.h"

#include <gtest/gtest.h>
// The X headers come after the test framework, whose names they would shadow.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "tests/support/TestEnvironment.h"
#include "tests/support/XvfbServer.h"

namespace {

using UnderXvfb = vesk::test::UnderXvfb;

TEST_F(UnderXvfb, APopupIsLeftAloneByTheWindowManagerAndSitsAtItsPoint) {
  vesk::test::TestEnvironment env;
  auto popup = os::CreateX11PopupWindow(display(), 70, 50, 40, 30);
  ASSERT_NE(popup, nullptr);
  popup->Show();
  popup->Sync();
  Display* other = XOpenDisplay(display());
  ASSERT_NE(other, nullptr);
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(other, static_cast<Window>(popup->NativeId()), &attributes));
  EXPECT_TRUE(attributes.override_redirect);
  EXPECT_EQ(attributes.map_state, IsViewable);
  XCloseDisplay(other);
  EXPECT_EQ(popup->ScreenOrigin().x, 70);
  EXPECT_EQ(popup->ScreenOrigin().y, 50);
}

// What the screen shows at a point, as the server holds it.
uint32_t ScreenPixel(const char* displayName, int x, int y) {
  Display* d = XOpenDisplay(displayName);
  if (!d) return 0;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  const uint32_t pixel = image ? 0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu) : 0;
  if (image) XDestroyImage(image);
  XCloseDisplay(d);
  return pixel;
}

// A menu taken down uncovers a window, and a window inside it, that the
// program has not drawn again yet (a loaded machine may hold the redraw a
// while): they show the picture they last presented, also its latest
// partial update, not the black of an empty window. A window larger than
// its picture (the program's, whose picture is its menu strip) shows black
// below it, as before, not the picture again.
TEST_F(UnderXvfb, APopupTakenDownLeavesTheWindowsUnderItAsTheyWereDrawn) {
  vesk::test::TestEnvironment env;
  auto top = os::X11Window::CreateTopLevel(display(), 30, 20, 64, 48, "under");
  ASSERT_NE(top, nullptr);
  auto view = os::X11Window::CreateChild(display(), top->NativeId(), 8, 6, 32, 24);
  ASSERT_NE(view, nullptr);
  top->Show();
  view->Show();
  std::vector<uint32_t> picture(64 * 48, 0xFF203040u);
  std::vector<uint32_t> viewPicture(32 * 24, 0xFF00A050u);
  ASSERT_TRUE(top->Present(picture.data(), 64, 48, {0, 0, 64, 48}));
  ASSERT_TRUE(view->Present(viewPicture.data(), 32, 24, {0, 0, 32, 24}));
  // A part drawn anew afterwards.
  for (int y = 30; y < 40; ++y)
    for (int x = 44; x < 54; ++x) picture[y * 64 + x] = 0xFFFF0000u;
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) viewPicture[y * 32 + x] = 0xFF0000FFu;
  ASSERT_TRUE(top->Present(picture.data(), 64, 48, {44, 30, 54, 40}));
  ASSERT_TRUE(view->Present(viewPicture.data(), 32, 24, {2, 2, 6, 6}));
  auto strip = os::X11Window::CreateTopLevel(display(), 100, 20, 40, 40, "strip");
  ASSERT_NE(strip, nullptr);
  strip->Show();
  std::vector<uint32_t> stripPicture(40 * 10, 0xFFC0A000u);
  ASSERT_TRUE(strip->Present(stripPicture.data(), 40, 10, {0, 0, 40, 10}));
  top->Sync();
  view->Sync();
  strip->Sync();

  // Screen points: on the window, on its new part, on the view and on the
  // view's new part, all under the menu.
  struct Seen {
    int x, y;
    uint32_t drawn;
  } const points[] = {{30, 20, 0xFF203040u}, {80, 55, 0xFFFF0000u}, {38, 26, 0xFF00A050u},
                      {41, 29, 0xFF0000FFu}, {110, 25, 0xFFC0A000u}, {110, 45, 0xFF000000u}};
  for (const Seen& p : points) ASSERT_EQ(ScreenPixel(display(), p.x, p.y), p.drawn) << p.x << "," << p.y;
  auto menu = os::CreateX11PopupWindow(display(), 20, 10, 130, 70);
  ASSERT_NE(menu, nullptr);
  menu->Show();
  std::vector<uint32_t> menuPicture(130 * 70, 0xFFE0E0E0u);
  ASSERT_TRUE(menu->Present(menuPicture.data(), 130, 70, {0, 0, 130, 70}));
  menu->Sync();
  for (const Seen& p : points) ASSERT_EQ(ScreenPixel(display(), p.x, p.y), 0xFFE0E0E0u) << "the menu does not cover it";
  menu->Hide();
  menu->Sync();

  // Neither window has handled an event since.
  for (const Seen& p : points)
    EXPECT_EQ(ScreenPixel(display(), p.x, p.y), p.drawn) << "what the menu left at " << p.x << "," << p.y;
}

}  // namespace
