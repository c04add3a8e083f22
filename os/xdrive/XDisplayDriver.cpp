/*
 * Turns calls into Xlib requests on the connection that Impl owns. Open comes first: it checks for
 * XTest and only then hands the connection to a driver. Input goes out as fake XTest events, with
 * Type passing each character to Tap, and Tap to Key. In the other direction ChildrenOf lists the
 * windows visible now and Grab copies pixels off the root window. MoveTo, Press and Release only
 * flush their request, while Key, Hold, Click and CloseBox wait until the server has processed
 * theirs, which says nothing about whether the target program has reacted yet.
 */
#include "os/xdrive/XDisplayDriver.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace os {

// Owns the connection from the moment it is opened, so each early return in Open closes it too.
struct XDisplayDriver::Impl {
  Display* display = nullptr;
  ~Impl() {
    if (display) XCloseDisplay(display);
  }
};

namespace {

// The window's title: the UTF-8 one of today's desktops, else the old one.
std::string NameOf(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. A property of
  // another type yields no items, which leaves the name empty and leads to the older title below.
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    name.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  if (!name.empty()) return name;
  char* old = nullptr;
  if (XFetchName(d, w, &old) && old) {
    name = old;
    XFree(old);
  }
  return name;
}

// Windows of other programs come and go between two requests about them:
// an error about one that went is no reason to end the process.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XDisplayDriver::XDisplayDriver(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
XDisplayDriver::~XDisplayDriver() = default;

std::unique_ptr<XDisplayDriver> XDisplayDriver::Open(const std::string& display, std::string* why) {
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(display.c_str());
  if (!impl->display) {
    if (why) *why = "the X display " + display + " cannot be opened";
    return nullptr;
  }
  // Xlib's default handler ends the process on a protocol error. The handler is one per process,
  // not per connection, so this replaces it for other Xlib users in the process as well.
  XSetErrorHandler(&IgnoreError);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(impl->display, &event, &error, &major, &minor)) {
    if (why) *why = "the X display " + display + " has no XTest extension";
    return nullptr;
  }
  return std::unique_ptr<XDisplayDriver>(new XDisplayDriver(std::move(impl)));
}

// Lists windows in the order XQueryTree gives them, which is the stacking order. A parent that has
// gone gives an empty list.
std::vector<XDisplayDriver::TopWindow> XDisplayDriver::ChildrenOf(WindowId parent) {
  std::vector<TopWindow> out;
  Display* d = impl_->display;
  Window root = 0, up = 0;
  Window* kids = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, parent, &root, &up, &kids, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    // A child may vanish after XQueryTree named it; the failed request then just skips it.
    // IsViewable also requires the ancestors to be mapped, so children of a hidden parent are left
    // out.
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    TopWindow w;
    w.id = kids[i];
    Window child = 0;
    // The window's own origin (0, 0) is translated to the root, because the x and y among the
    // attributes are relative to the parent. Position and size both leave out the window's border.
    XTranslateCoordinates(d, kids[i], root, 0, 0, &w.rect.x, &w.rect.y, &child);
    w.rect.width = a.width;
    w.rect.height = a.height;
    w.name = NameOf(d, kids[i]);
    out.push_back(w);
  }
  if (kids) XFree(kids);
  return out;
}

std::vector<XDisplayDriver::TopWindow> XDisplayDriver::TopLevels() {
  return ChildrenOf(DefaultRootWindow(impl_->display));
}

void XDisplayDriver::MoveTo(int x, int y) {
  XTestFakeMotionEvent(impl_->display, DefaultScreen(impl_->display), x, y, CurrentTime);
  // Xlib buffers requests; without the flush the motion could sit in the client until some later
  // call.
  XFlush(impl_->display);
}

void XDisplayDriver::Press(int button) {
  XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), True, CurrentTime);
  XFlush(impl_->display);
}

void XDisplayDriver::Release(int button) {
  XTestFakeButtonEvent(impl_->display, static_cast<unsigned>(button), False, CurrentTime);
  XFlush(impl_->display);
}

// The requests go out in order on one connection, so the pointer is in place before the button
// goes down.
void XDisplayDriver::Click(int x, int y, int button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
  Sync();
}

// Presses and releases one key, found by its symbol. For 'A' the key's level 0 holds 'a' and level
// 1 holds 'A', so Shift goes down, the key is tapped and Shift comes up; for 'a' level 0 matches
// and Shift stays out of it.
bool XDisplayDriver::Key(unsigned long keysym) {
  Display* d = impl_->display;
  const KeyCode code = XKeysymToKeycode(d, keysym);
  if (code == 0) return false;
  // A character on the key's shifted level needs Shift held.
  const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != keysym &&
                       XkbKeycodeToKeysym(d, code, 0, 1) == keysym;
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  // Shift has to enclose both key events, and must be let go afterwards or it would stay down for
  // later input.
  if (shifted) XTestFakeKeyEvent(d, shift, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(d, shift, False, CurrentTime);
  XSync(d, False);
  return true;
}

bool XDisplayDriver::Tap(const std::string& keyName) {
  const KeySym sym = XStringToKeysym(keyName.c_str());
  return sym != NoSymbol && Key(sym);
}

// Sends only the key itself, without the Shift handling of Key. Each successful call with true
// needs one with false, or the key stays down at the server.
bool XDisplayDriver::Hold(const std::string& keyName, bool down) {
  Display* d = impl_->display;
  const KeySym sym = XStringToKeysym(keyName.c_str());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (code == 0) return false;
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  XSync(d, False);
  return true;
}

// Stops at the first character that has no key; those before it have already been typed. The
// punctuation is spelled out since X names those keys by word, while a letter or digit is its own
// name.
bool XDisplayDriver::Type(const std::string& text) {
  for (const char c : text) {
    const std::string name = c == '.' ? "period" : c == ' ' ? "space" : c == '-' ? "minus"
                           : c == '_' ? "underscore" : c == '/' ? "slash" : std::string(1, c);
    if (!Tap(name)) return false;
  }
  return true;
}

XDisplayDriver::Picture XDisplayDriver::Grab(const Rect& r) {
  Picture p;
  Display* d = impl_->display;
  const int screen = DefaultScreen(d);
  // XGetImage fails for an area reaching outside the screen, so the rectangle is clipped first.
  // With x = -10 and width = 50, x0 is 0 and x1 is 40: the picture is 40 wide and its column 0 is
  // screen column 0, not r.x.
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(DisplayWidth(d, screen), r.x + r.width);
  const int y1 = std::min(DisplayHeight(d, screen), r.y + r.height);
  // Nothing left after clipping gives an empty picture of size 0 by 0, as does a failed XGetImage.
  if (x1 <= x0 || y1 <= y0) return p;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x0, y0, static_cast<unsigned>(x1 - x0),
                            static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (!image) return p;
  p.width = x1 - x0;
  p.height = y1 - y0;
  p.pixels.resize(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.pixels[static_cast<size_t>(y) * p.width + x] =
          static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu);
  XDestroyImage(image);
  return p;
}

void XDisplayDriver::CloseBox(WindowId window) {
  Display* d = impl_->display;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  // That client decides what to do, so the window may still exist when this returns.
  XSendEvent(d, window, False, NoEventMask, &e);
  XSync(d, False);
}

bool XDisplayDriver::OffersCloseBox(WindowId window) {
  Display* d = impl_->display;
  const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Stays true when the property is absent, shorter than two items or without the functions flag.
  bool offered = true;
  // Flags, functions, decorations, input mode, status. Functions count only
  // with their flag; with "all" set the others listed are those taken away.
  constexpr long kHintsFunctions = 1L << 0, kFunctionsAll = 1L << 0, kFunctionClose = 1L << 5;
  if (XGetWindowProperty(d, window, motif, 0, 5, False, motif, &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count >= 2) {
    // Xlib hands back format 32 items as an array of long, even where long has 64 bits, so the
    // data must not be read as 32-bit integers.
    const long* hints = reinterpret_cast<const long*>(data);
    if (hints[0] & kHintsFunctions) {
      // Functions 0x21 (all, close) mean everything except close, so false; 0x01 gives true.
      // Without the "all" bit, 0x20 gives true and 0x1E gives false.
      const bool listed = (hints[1] & kFunctionClose) != 0;
      offered = (hints[1] & kFunctionsAll) ? !listed : listed;
    }
  }
  if (data) XFree(data);
  return offered;
}

void XDisplayDriver::Sync() { XSync(impl_->display, False); }

}  // namespace os
