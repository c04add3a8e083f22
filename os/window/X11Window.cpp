#include "os/window/X11Window.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "os/window/KeyComposer.h"
#include "os/window/KeyMap.h"
#include "os/window/LatinKeyboard.h"
#include "os/window/X11Connection.h"
#include "os/window/X11DropTarget.h"
#include "os/window/X11InputMethod.h"

namespace os {

namespace {

// Two presses of one button this close in time and space make a double
// click.
constexpr unsigned long kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

// X font cursor shapes by cursor id.
constexpr unsigned int kCursorShapes[kCursorCount] = {
    XC_left_ptr,  XC_left_ptr, XC_left_ptr, XC_left_ptr,        XC_X_cursor,        XC_xterm,
    XC_crosshair, XC_plus,     XC_watch,    XC_fleur,           XC_hand1,           XC_hand2,
    XC_watch,     XC_watch,    XC_watch,    XC_pirate,          XC_sb_left_arrow,   XC_sb_right_arrow,
};

MouseButton ButtonOf(unsigned int xbutton) {
  switch (xbutton) {
    case Button1: return MouseButton::kLeft;
    case Button2: return MouseButton::kMiddle;
    case Button3: return MouseButton::kRight;
    default: return MouseButton::kNone;
  }
}

// Where the pointer is, on the window and on the screen, and the modifiers
// held: what every pointer event carries.
template <typename XPointerEvent>
MouseEvent PointerEventOf(const XPointerEvent& p) {
  MouseEvent e;
  e.x = p.x;
  e.y = p.y;
  e.globalX = p.x_root;
  e.globalY = p.y_root;
  e.mods = TranslateModifiers(p.state);
  return e;
}

// Wheel steps arrive as presses of buttons 4 (up), 5 (down), 6 (left) and
// 7 (right); their releases carry nothing.
bool IsWheelButton(unsigned int xbutton) { return xbutton >= 4 && xbutton <= 7; }

MouseEvent WheelEventOf(const XButtonEvent& b) {
  MouseEvent e = PointerEventOf(b);
  e.kind = MouseEvent::Kind::kWheel;
  e.wheelAxis = b.button <= 5 ? 1 : 0;
  e.wheelDelta = (b.button == 4 || b.button == 6) ? 1 : -1;
  return e;
}

// The connection of the window this copy of the code made the program's
// own (its close box ends the program); null while there is none. Main
// thread.
const X11Connection*& ProgramConnection() {
  static const X11Connection* connection = nullptr;
  return connection;
}

// The root window's property that names the program's window to every part
// of the process that shows windows on the display: a plug-in the program
// hosts has a copy of this code and a connection of its own, and learns
// it only from the server. One per process, by its id.
std::string ProgramWindowProperty() { return "_VESK_PROGRAM_WINDOW_" + std::to_string(::getpid()); }

// The first 32-bit item of a window's property of that type, or 0.
unsigned long ReadLong(Display* d, ::Window w, Atom name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  // (A window that has gone answers an error, which these connections
  // ignore, and no data.)
  if (XGetWindowProperty(d, w, name, 0, 1, False, type, &actual, &format, &count, &after, &data) == Success &&
      data && actual == type && format == 32 && count == 1)
    value = static_cast<unsigned long>(reinterpret_cast<long*>(data)[0]);
  if (data) XFree(data);
  return value;
}

// The program's window as another part of this process published it on
// the display; 0 when none did (a host of other makers) or the one named
// is not this process's (a property an earlier process of the same id
// left behind when it ended without taking it down).
::Window PublishedProgramWindow(Display* d) {
  const Atom name = XInternAtom(d, ProgramWindowProperty().c_str(), True);
  if (name == None) return 0;
  const ::Window id = ReadLong(d, DefaultRootWindow(d), name, XA_WINDOW);
  if (id == 0) return 0;
  const Atom pid = XInternAtom(d, "_NET_WM_PID", False);
  return ReadLong(d, id, pid, XA_CARDINAL) == static_cast<unsigned long>(::getpid()) ? id : 0;
}

// The Motif hints that desktops read for what their window manager lets the
// person do with a top-level window: everything but closing it (all
// functions, the close one taken away).
void OfferNoCloseBox(Display* d, ::Window w) {
  constexpr long kHintsFunctions = 1L << 0, kFunctionsAll = 1L << 0, kFunctionClose = 1L << 5;
  long hints[5] = {kHintsFunctions, kFunctionsAll | kFunctionClose, 0, 0, 0};
  const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  XChangeProperty(d, w, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
}

MouseEvent MotionEventOf(const XMotionEvent& m) {
  MouseEvent e = PointerEventOf(m);
  e.kind = (m.state & (Button1Mask | Button2Mask | Button3Mask)) ? MouseEvent::Kind::kDrag
                                                                  : MouseEvent::Kind::kMove;
  return e;
}

}  // namespace

struct X11Window::Impl {
  // Shared with the program's other windows on the display.
  std::shared_ptr<X11Connection> connection;
  Display* display = nullptr;
  ::Window window = 0;
  // Freed with the window: the connection outlives it.
  Colormap colormap = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  bool topLevel = false;
  // The root window's property that names it the program's own
  // (MakeProgramWindow); 0: it is not.
  Atom programProperty = 0;
  Atom deleteAtom = 0;
  Atom stateAtom = 0;
  Cursor cursors[kCursorCount] = {};
  // What the keys held typed, by key code: a release carries what its
  // press gave (-1: a key held as the window took the focus, not yet seen
  // pressed).
  struct Held {
    int chr = -1;
    int key = 0;
  };
  std::map<unsigned int, Held> keysDown;
  // The input method's state of typing into this window (a dead key that
  // waits for its letter); null where the display has no method, or one
  // of a locale that composes by legacy tables.
  std::unique_ptr<X11InputMethod::Context> input;
  // Where the window has no input context: the composition of its own.
  std::unique_ptr<KeyComposer> composer;
  // Click counting.
  unsigned int lastButton = 0;
  Time lastPressTime = 0;
  int lastX = 0;
  int lastY = 0;
  int clicks = 0;
  std::unique_ptr<X11DropTarget> dropTarget;
  // The server destroyed the window (its parent went).
  bool destroyed = false;
  // The input-only child that covers the window while it is held off.
  ::Window shield = 0;
  // The pointer is to be captured, and is.
  bool wantsGrab = false;
  bool grabbed = false;
  // The last picture shown, kept by the server as the window's background:
  // a part of the window that another window uncovers (a menu taken down)
  // is drawn again by the server at once, not left black until this
  // program's next redraw, which a loaded machine may hold for a while.
  Pixmap backing = 0;
  int backingWidth = 0;
  int backingHeight = 0;

  // A pixmap of that size as the background; true when it was made anew
  // (black then, as the window was before).
  bool SizeBacking(int width, int height);
  // Back to the plain background: the pixmap would be tiled over a window
  // grown past it.
  void DropBacking();

  // A press or release of the left, middle or right button, with the
  // presses counted.
  MouseEvent ButtonEventOf(const XButtonEvent& b, bool press);
  // The input method's context, made anew when the method it came from
  // went (a desktop's input method that ended); null where the window
  // composes by itself (composer set then).
  X11InputMethod::Context* Input();
  // What a key press types (through the input method where the window has
  // a context of one, else by the window's own composition), and its key
  // symbol; false for a press that is no key's own: a key of a compose
  // sequence, or text the input method gave without a key (what was
  // composed then in `typed`). A shortcut's letter is the letter the key
  // types without Control, which would make a control code of it.
  bool Typed(XEvent& press, unsigned long* keysym, std::vector<int>* typed);
  // The Latin letter a shortcut takes on a key whose layout gives none
  // there: the key's in the first of the keyboard's layouts (groups)
  // that has one at the level (0 alone, 1 with Shift), else the key's on
  // the US layout; 0 for none.
  int LatinLetterOf(const XKeyEvent& k);
  // A release: it carries what its press typed.
  KeyEvent ReleaseOf(XKeyEvent& k);
  // Focus taken from the pointer by the window under it comes as a loss of
  // the pointer's focus and, in the same breath, a gain of its own: no loss
  // at all for the window.
  bool IsRegainedAtOnce(const XFocusChangeEvent& f);
  // The keys held as the window takes the focus (the server tells them
  // right after the gain): their presses that follow are the server's
  // auto-repeat, not new presses. A key held since before (a Return that
  // answered another window, whose release never came) would otherwise
  // press the default button of each window that opens.
  void TakeHeldKeys(const XKeymapEvent& k);

  ~Impl() {
    if (!display) return;
    // Before its window goes: a desktop's method keeps a context per window.
    if (input) {
      const MainLoop::Waiting waiting = connection->Answering();
      input.reset();
    }
    dropTarget.reset();
    for (Cursor c : cursors)
      if (c) XFreeCursor(display, c);
    if (gc) XFreeGC(display, gc);
    if (window && !destroyed) XDestroyWindow(display, window);
    if (colormap) XFreeColormap(display, colormap);
    if (backing) XFreePixmap(display, backing);
    // Errors of the requests above are answered while the window is still
    // known to the connection (and they are ignored).
    connection->Sync();
  }
};

std::unique_ptr<X11Window> X11Window::CreateTopLevel(const char* displayName, int x, int y,
                                                     int width, int height,
                                                     const std::string& title) {
  return Make(displayName, 0, true, false, x, y, width, height, title);
}

std::unique_ptr<X11Window> X11Window::CreatePopup(const char* displayName, int x, int y, int width,
                                                  int height) {
  return Make(displayName, 0, true, true, x, y, width, height, std::string());
}

std::unique_ptr<X11Window> X11Window::CreateChild(const char* displayName, uint64_t parentId,
                                                  int x, int y, int width, int height) {
  if (parentId == 0) return nullptr;
  return Make(displayName, parentId, false, false, x, y, width, height, std::string());
}

std::unique_ptr<X11Window> X11Window::Make(const char* displayName, uint64_t parentId,
                                           bool topLevel, bool popup, int x, int y, int width,
                                           int height, const std::string& title) {
  if (width < 1 || height < 1) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->connection = X11Connection::To(displayName);
  if (!impl->connection) return nullptr;
  // Making a window asks the server (its atoms, the input method and the
  // window's context, where it shows): one wait for it, noted as such.
  const MainLoop::Waiting waiting = impl->connection->Answering();
  impl->display = impl->connection->display();
  Display* d = impl->display;
  const int screen = DefaultScreen(d);
  XVisualInfo vi;
  if (!XMatchVisualInfo(d, screen, 24, TrueColor, &vi) || vi.red_mask != 0xFF0000 ||
      vi.green_mask != 0xFF00 || vi.blue_mask != 0xFF)
    return nullptr;
  impl->visual = vi.visual;
  impl->depth = vi.depth;
  const ::Window parent = topLevel ? RootWindow(d, screen) : static_cast<::Window>(parentId);
  XSetWindowAttributes attrs{};
  impl->colormap = XCreateColormap(d, parent, vi.visual, AllocNone);
  attrs.colormap = impl->colormap;
  attrs.background_pixel = 0;
  attrs.border_pixel = 0;
  attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask |
                     PropertyChangeMask | KeymapStateMask;
  // A popup (a menu) is placed by the program and above everything, out of
  // the window manager's hands; it must be so before it is first mapped.
  attrs.override_redirect = popup ? True : False;
  impl->window = XCreateWindow(d, parent, x, y, width, height, 0, vi.depth, InputOutput, vi.visual,
                               CWColormap | CWBackPixel | CWBorderPixel | CWEventMask | CWOverrideRedirect,
                               &attrs);
  if (!impl->window) return nullptr;
  std::shared_ptr<X11InputMethod> method = impl->connection->InputMethod();
  if (method && !method->ComposesByLegacyTables()) {
    impl->input = method->CreateContext(impl->window);
    // The method may need events the window would not ask for.
    if (impl->input && (impl->input->FilterEvents() & ~attrs.event_mask) != 0)
      XSelectInput(d, impl->window, attrs.event_mask | impl->input->FilterEvents());
  }
  if (!impl->input) impl->composer = std::make_unique<KeyComposer>();
  // Copies from the background pixmap never need exposures (and would
  // otherwise bring a NoExpose event for each).
  XGCValues values{};
  values.graphics_exposures = False;
  impl->gc = XCreateGC(d, impl->window, GCGraphicsExposures, &values);
  impl->topLevel = topLevel;
  if (topLevel) {
    impl->stateAtom = XInternAtom(d, "WM_STATE", False);
    impl->deleteAtom = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, impl->window, &impl->deleteAtom, 1);
    // A window that other code of the process shows over the program's
    // (the progress window or a question of a plug-in the program hosts,
    // which bears the program's name) offers no close box: the person's
    // close box is the program's, which the program takes at once, while
    // that code's thread may be held by a step it cannot cut short and
    // would lose a close given to its own window.
    if (!popup && ProgramConnection() != impl->connection.get()) {
      const MainLoop::Waiting waiting = impl->connection->Answering();
      if (PublishedProgramWindow(d)) OfferNoCloseBox(d, impl->window);
    }
  }
  impl->connection->Sync();
  std::unique_ptr<X11Window> made(new X11Window(std::move(impl), width, height));
  if (topLevel) {
    made->SetTitle(title);
    made->ApplySizeLimits();
  }
  made->origin_ = made->ScreenOrigin();
  return made;
}

X11Window::X11Window(std::unique_ptr<Impl> impl, int width, int height)
    : impl_(std::move(impl)), width_(width), height_(height) {
  impl_->dropTarget = std::make_unique<X11DropTarget>(
      impl_->display, impl_->window, [this](const DragEvent& e) { return DeliverDrag(e); });
  impl_->connection->Add(impl_->window, this);
  if (MainLoop* loop = MainLoop::Current()) timer_ = loop->AddTimer(10, 10, [this] { Pump(); });
}

X11Window::~X11Window() {
  if (timer_)
    if (MainLoop* loop = MainLoop::Current()) loop->RemoveTimer(timer_);
  if (impl_->programProperty) {
    ProgramConnection() = nullptr;
    // (A request without an answer: the windows go last in the program's
    // quit, whatever the server does.)
    XDeleteProperty(impl_->display, DefaultRootWindow(impl_->display), impl_->programProperty);
  }
  impl_->connection->Remove(impl_->window);
}

void X11Window::MakeProgramWindow() {
  if (!impl_->topLevel || impl_->destroyed || impl_->programProperty) return;
  Display* d = impl_->display;
  {
    const MainLoop::Waiting waiting = impl_->connection->Answering();
    // The window names this process (as desktops read it), and the display
    // names the window for this process.
    const long pid = ::getpid();
    XChangeProperty(d, impl_->window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    impl_->programProperty = XInternAtom(d, ProgramWindowProperty().c_str(), False);
    const long id = static_cast<long>(impl_->window);
    XChangeProperty(d, DefaultRootWindow(d), impl_->programProperty, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&id), 1);
  }
  // On the server before any other part of the process looks.
  impl_->connection->Sync();
  ProgramConnection() = impl_->connection.get();
}

WindowPoint X11Window::ScreenOrigin() const {
  Display* d = impl_->display;
  int rx = 0, ry = 0;
  ::Window child;
  XTranslateCoordinates(d, impl_->window, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
  return {rx, ry};
}

bool X11Window::Resize(int width, int height) {
  if (width < 1 || height < 1) return false;
  if (width > width_ || height > height_) impl_->DropBacking();
  XResizeWindow(impl_->display, impl_->window, width, height);
  width_ = width;
  height_ = height;
  impl_->connection->Flush();
  return true;
}

bool X11Window::MoveTo(int x, int y) {
  XMoveWindow(impl_->display, impl_->window, x, y);
  // The program's own move is no move by the user.
  if (impl_->topLevel) origin_ = {x, y};
  impl_->connection->Flush();
  return true;
}

void X11Window::Show() {
  XMapWindow(impl_->display, impl_->window);
  // Keys reach a window without its taking the focus (the focus on the
  // root, the window under the pointer), and the server tells the keys
  // held only to a window that takes the focus: a key held as the window
  // appears is known from the start, or its repeats would be presses.
  if (!visible_) {
    XKeymapEvent held{};
    XQueryKeymap(impl_->display, held.key_vector);
    impl_->TakeHeldKeys(held);
  }
  impl_->connection->Flush();
  visible_ = true;
}

void X11Window::Hide() {
  // The server ends a grab of a window that is no longer viewable.
  impl_->grabbed = false;
  XUnmapWindow(impl_->display, impl_->window);
  impl_->connection->Flush();
  visible_ = false;
}

bool X11Window::Present(const uint32_t* picture, int pictureWidth, int pictureHeight,
                        const WindowRect& area) {
  if (!picture || impl_->destroyed) return false;
  WindowRect r = area;
  if (!ClipArea(pictureWidth, pictureHeight, &r)) return false;
  // The picture's words already are the visual's pixels; Xlib swaps bytes
  // when the server's order differs.
  XImage* image = XCreateImage(impl_->display, impl_->visual, impl_->depth, ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<uint32_t*>(picture)),
                               pictureWidth, pictureHeight, 32, pictureWidth * 4);
  if (!image) return false;
  image->byte_order = LSBFirst;
  // A picture fills the socket to the server many times over.
  const MainLoop::Waiting waiting = impl_->connection->Answering();
  // A new background takes the whole picture; the window then shows the
  // area from it, so that what the server redraws by itself and what the
  // window shows are one. It covers the window too (a window may be larger
  // than its picture: the host's, whose picture is its menu strip).
  if (impl_->SizeBacking(std::max(pictureWidth, width_), std::max(pictureHeight, height_)))
    XPutImage(impl_->display, impl_->backing, impl_->gc, image, 0, 0, 0, 0, pictureWidth, pictureHeight);
  else if (impl_->backing)
    XPutImage(impl_->display, impl_->backing, impl_->gc, image, r.left, r.top, r.left, r.top,
              r.right - r.left, r.bottom - r.top);
  if (impl_->backing)
    XCopyArea(impl_->display, impl_->backing, impl_->window, impl_->gc, r.left, r.top, r.right - r.left,
              r.bottom - r.top, r.left, r.top);
  else
    XPutImage(impl_->display, impl_->window, impl_->gc, image, r.left, r.top, r.left, r.top,
              r.right - r.left, r.bottom - r.top);
  image->data = nullptr;  // the picture is not ours to free
  XDestroyImage(image);
  impl_->connection->Flush();
  return true;
}

bool X11Window::Impl::SizeBacking(int width, int height) {
  if (backing && backingWidth == width && backingHeight == height) return false;
  const Pixmap made = XCreatePixmap(display, window, width, height, depth);
  if (!made) return false;
  XSetForeground(display, gc, 0);
  XFillRectangle(display, made, gc, 0, 0, width, height);
  // The window shows what it showed until the new picture is copied in.
  XSetWindowBackgroundPixmap(display, window, made);
  if (backing) XFreePixmap(display, backing);
  backing = made;
  backingWidth = width;
  backingHeight = height;
  return true;
}

void X11Window::Impl::DropBacking() {
  if (!backing) return;
  XSetWindowBackground(display, window, 0);
  XFreePixmap(display, backing);
  backing = 0;
}

void X11Window::SetCursor(CursorId id) {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= kCursorCount) return;
  if (!impl_->cursors[i]) impl_->cursors[i] = XCreateFontCursor(impl_->display, kCursorShapes[i]);
  XDefineCursor(impl_->display, impl_->window, impl_->cursors[i]);
  impl_->connection->Flush();
}

bool X11Window::Viewable() const {
  XWindowAttributes attrs;
  return XGetWindowAttributes(impl_->display, impl_->window, &attrs) &&
         attrs.map_state == IsViewable;
}

bool X11Window::RequestFocus() {
  // Focus on (and reading) a window that is not viewable is a protocol
  // error, which Xlib's default handler answers by ending the process; a
  // host's window may well be unmapped still.
  if (!visible_ || !Viewable()) return false;
  XSetInputFocus(impl_->display, impl_->window, RevertToParent, CurrentTime);
  impl_->connection->Flush();
  return true;
}

void X11Window::CapturePointer(bool capture) {
  impl_->wantsGrab = capture;
  if (capture) {
    TryGrab();
  } else if (impl_->grabbed) {
    impl_->grabbed = false;
    XUngrabPointer(impl_->display, CurrentTime);
    impl_->connection->Flush();
  }
}

bool X11Window::CapturesPointer() const { return impl_->grabbed; }

void X11Window::TryGrab() {
  if (!impl_->wantsGrab || impl_->grabbed || !visible_ || impl_->destroyed) return;
  // Every pointer event comes to this window, also those over the
  // program's other windows.
  constexpr unsigned int kMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  impl_->grabbed = XGrabPointer(impl_->display, impl_->window, False, kMask, GrabModeAsync, GrabModeAsync, None,
                                None, CurrentTime) == GrabSuccess;
  impl_->connection->Flush();
}

uint64_t X11Window::NativeId() const { return impl_->window; }

uint32_t X11Window::RunDrag(const std::vector<DragItem>&, int, int) { return kDragActionNone; }

bool X11Window::SetCollapsed(bool collapsed) {
  Display* d = impl_->display;
  if (!impl_->topLevel) return false;
  const bool sent = collapsed ? XIconifyWindow(d, impl_->window, DefaultScreen(d)) != 0
                              : (XMapWindow(d, impl_->window), true);
  impl_->connection->Flush();
  return sent;
}

void X11Window::ApplyInputShield(bool on) {
  Display* d = impl_->display;
  if (impl_->destroyed) return;
  if (on) {
    if (!impl_->shield) {
      // As large as X allows, so that it covers the window at any size.
      XSetWindowAttributes attrs{};
      impl_->shield = XCreateWindow(d, impl_->window, 0, 0, 32767, 32767, 0, 0, InputOnly,
                                    CopyFromParent, 0, &attrs);
    }
    if (impl_->shield) XMapRaised(d, impl_->shield);
  } else if (impl_->shield) {
    XUnmapWindow(d, impl_->shield);
  }
  impl_->connection->Flush();
}

void X11Window::ApplyTitle() {
  if (!impl_->topLevel) return;
  Display* d = impl_->display;
  const std::string shown = ShownTitle();
  const auto* bytes = reinterpret_cast<const unsigned char*>(shown.data());
  const int length = static_cast<int>(shown.size());
  XChangeProperty(d, impl_->window, XInternAtom(d, "_NET_WM_NAME", False),
                  XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace, bytes, length);
  XChangeProperty(d, impl_->window, XA_WM_NAME, XInternAtom(d, "UTF8_STRING", False), 8,
                  PropModeReplace, bytes, length);
  impl_->connection->Flush();
}

void X11Window::ApplySizeLimits() {
  if (!impl_->topLevel) return;
  const WindowSizeLimits& l = SizeLimits();
  XSizeHints hints{};
  // A place the program gives is the place of the content, not of the
  // frame the window manager adds: moving back to a remembered place then
  // lands exactly there.
  hints.flags = PWinGravity;
  hints.win_gravity = StaticGravity;
  if (l.minWidth > 0 || l.minHeight > 0) {
    hints.flags |= PMinSize;
    hints.min_width = std::max(l.minWidth, 1);
    hints.min_height = std::max(l.minHeight, 1);
  }
  if (l.maxWidth > 0 || l.maxHeight > 0) {
    // A free side gets the largest size X allows.
    hints.flags |= PMaxSize;
    hints.max_width = l.maxWidth > 0 ? l.maxWidth : 32767;
    hints.max_height = l.maxHeight > 0 ? l.maxHeight : 32767;
  }
  XSetWMNormalHints(impl_->display, impl_->window, &hints);
  impl_->connection->Flush();
}

void X11Window::OnConfigured(int width, int height) {
  const bool sized = width != width_ || height != height_;
  if (width > width_ || height > height_) impl_->DropBacking();
  width_ = width;
  height_ = height;
  if (!impl_->topLevel) return;
  const WindowPoint origin = ScreenOrigin();
  const bool moved = origin.x != origin_.x || origin.y != origin_.y;
  origin_ = origin;
  if (sized || moved) DeliverBounds({origin.x, origin.y, origin.x + width, origin.y + height}, sized, moved);
}

void X11Window::OnStateChanged() {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(impl_->display, impl_->window, impl_->stateAtom, 0, 2, False, impl_->stateAtom,
                         &type, &format, &count, &after, &data) != Success)
    return;
  // WM_STATE holds the state as its first 32-bit field: 3 is iconic.
  const bool iconic = data && format == 32 && count >= 1 && reinterpret_cast<long*>(data)[0] == IconicState;
  if (data) XFree(data);
  if (iconic == collapsed_) return;
  collapsed_ = iconic;
  DeliverCollapse(iconic);
}

void X11Window::Sync() { impl_->connection->Sync(); }

void X11Window::Pump() {
  // The other windows' events are handed to them on the way.
  impl_->connection->Pump();
  TryGrab();
}

bool X11Window::ReadPixels(std::vector<uint32_t>* pixels) {
  if (!Viewable()) return false;
  // The server refuses (and Xlib then ends the process) to read a window
  // that reaches beyond the screen.
  const WindowPoint origin = ScreenOrigin();
  Screen* screen = DefaultScreenOfDisplay(impl_->display);
  if (origin.x < 0 || origin.y < 0 || origin.x + width_ > WidthOfScreen(screen) ||
      origin.y + height_ > HeightOfScreen(screen))
    return false;
  XImage* image =
      XGetImage(impl_->display, impl_->window, 0, 0, width_, height_, AllPlanes, ZPixmap);
  if (!image) return false;
  pixels->assign(static_cast<size_t>(width_) * height_, 0);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      (*pixels)[static_cast<size_t>(y) * width_ + x] =
          0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
  XDestroyImage(image);
  return true;
}

MouseEvent X11Window::Impl::ButtonEventOf(const XButtonEvent& b, bool press) {
  MouseEvent e = PointerEventOf(b);
  e.button = ButtonOf(b.button);
  if (press) {
    const bool again = b.button == lastButton && b.time - lastPressTime <= kDoubleClickMs &&
                       std::abs(b.x - lastX) <= kDoubleClickSlop &&
                       std::abs(b.y - lastY) <= kDoubleClickSlop;
    clicks = again ? clicks + 1 : 1;
    lastButton = b.button;
    lastPressTime = b.time;
    lastX = b.x;
    lastY = b.y;
  }
  e.kind = press ? MouseEvent::Kind::kDown : MouseEvent::Kind::kUp;
  e.clickCount = clicks;
  return e;
}

X11InputMethod::Context* X11Window::Impl::Input() {
  if (input && !input->Alive()) {
    input.reset();
    std::shared_ptr<X11InputMethod> method = connection->InputMethod();
    if (method && !method->ComposesByLegacyTables()) {
      const MainLoop::Waiting waiting = connection->Answering();
      input = method->CreateContext(window);
    }
    if (!input && !composer) composer = std::make_unique<KeyComposer>();
  }
  return input.get();
}

namespace {

// The character the key symbol carries by its encoding (Latin-1, the
// Unicode key symbols), if it is one typed.
std::vector<int> CarriedBy(unsigned long keysym) {
  int chr = 0, key = 0;
  TranslateKeysym(static_cast<uint32_t>(keysym), &chr, &key);
  return chr >= 0x20 && chr != 0x7F ? std::vector<int>{chr} : std::vector<int>{};
}

// Control held makes a control code of a letter: no character typed.
bool OnlyControlCodes(const std::vector<int>& characters) {
  return std::all_of(characters.begin(), characters.end(), [](int c) { return c < 0x20 || c == 0x7F; });
}

// The modifiers that make a key a shortcut (the framework's Command and
// Control) and those that compose nothing (Alt, Option's, besides).
constexpr unsigned int kShortcutMask = ControlMask | Mod4Mask;
constexpr unsigned int kNoComposeMask = kShortcutMask | Mod1Mask;

// A printable ASCII character: the Latin letter (or sign) a shortcut
// takes as it is.
bool IsLatin(int c) { return c > 0x20 && c < 0x7F; }

}  // namespace

bool X11Window::Impl::Typed(XEvent& press, unsigned long* keysym, std::vector<int>* typed) {
  X11InputMethod::Context* context = Input();
  if (!context) {
    // The window composes by itself: what the key symbol types, or what a
    // sequence composed.
    KeySym sym = NoSymbol;
    XLookupString(&press.xkey, nullptr, 0, &sym, nullptr);
    *keysym = sym;
    if (composer && !composer->Feed(static_cast<uint32_t>(sym), (press.xkey.state & kNoComposeMask) != 0, typed))
      return false;
    *typed = CarriedBy(sym);
    return true;
  }
  std::string text;
  context->Lookup(&press, &text, keysym);
  bool wellFormed = true;
  std::vector<int>& characters = *typed;
  characters = CharactersOf(text, &wellFormed);
  int chr = 0, key = 0;
  if ((press.xkey.state & ControlMask) && press.xkey.keycode != 0 && OnlyControlCodes(characters) &&
      !TranslateTableKey(static_cast<uint32_t>(*keysym), &chr, &key)) {
    XEvent plain = press;
    plain.xkey.state &= ~ControlMask;
    unsigned long plainSym = NoSymbol;
    context->Lookup(&plain, &text, &plainSym);
    characters = CharactersOf(text, &wellFormed);
  }
  // Xlib gives the Unicode key symbols of Latin-1 letters (0x10000BB, the
  // guillemet of the Dari layout) as their Latin-1 byte, no UTF-8: the
  // key symbol carries the letter.
  if (!wellFormed) characters = CarriedBy(*keysym);
  return press.xkey.keycode != 0;
}

int X11Window::Impl::LatinLetterOf(const XKeyEvent& k) {
  const int level = (k.state & ShiftMask) ? 1 : 0;
  // The keyboard's own layouts first (Russian beside US: the US one's),
  // from what Xlib keeps of the server's keyboard.
  for (int group = 0; group < XkbNumKbdGroups; ++group) {
    int chr = 0, key = 0;
    TranslateKeysym(static_cast<uint32_t>(XkbKeycodeToKeysym(display, static_cast<KeyCode>(k.keycode), group, level)),
                    &chr, &key);
    if (key == 0 && IsLatin(chr)) return chr;
  }
  // None has one: the key's on the US layout, found by the key's name, as
  // the server's keyboard names it. One question to the server, whose
  // answer is waited for as every other request's is (X11Connection: no
  // bound of its own while the server lives, at once on a broken
  // connection, ended by a cut).
  std::string name;
  {
    const MainLoop::Waiting waiting = connection->Answering();
    if (XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd)) {
      if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names && keyboard->names->keys &&
          k.keycode >= keyboard->min_key_code && k.keycode <= keyboard->max_key_code) {
        const char* given = keyboard->names->keys[k.keycode].name;
        name.assign(given, strnlen(given, XkbKeyNameLength));
      }
      XkbFreeKeyboard(keyboard, 0, True);
    }
  }
  return LatinKeyboard::CharacterOf(name, level);
}

KeyEvent X11Window::Impl::ReleaseOf(XKeyEvent& k) {
  KeyEvent e;
  e.kind = KeyEvent::Kind::kUp;
  e.mods = TranslateModifiers(k.state);
  e.code = k.keycode;
  auto held = keysDown.find(k.keycode);
  if (held != keysDown.end() && held->second.chr >= 0) {
    e.chr = held->second.chr;
    e.key = held->second.key;
  } else {
    // A key whose press went elsewhere, or to the input method (a dead
    // key): its symbol tells what it is.
    KeySym sym = NoSymbol;
    XLookupString(&k, nullptr, 0, &sym, nullptr);
    TranslateKeysym(static_cast<uint32_t>(sym), &e.chr, &e.key);
  }
  if (held != keysDown.end()) keysDown.erase(held);
  return e;
}

void X11Window::OnKeyPress(void* raw) {
  XEvent& ev = *static_cast<XEvent*>(raw);
  unsigned long keysym = NoSymbol;
  std::vector<int> typed;
  const bool ofTheKey = impl_->Typed(ev, &keysym, &typed);
  const int mods = TranslateModifiers(ev.xkey.state);
  // What came without a key of its own: a letter a dead key composed, a
  // word of an input method.
  if (!ofTheKey) {
    DeliverCharacters(typed, mods);
    return;
  }
  KeyEvent e;
  e.mods = mods;
  e.code = ev.xkey.keycode;
  // A press of a key already down is a repeat.
  auto [held, pressed] = impl_->keysDown.try_emplace(ev.xkey.keycode);
  e.kind = pressed ? KeyEvent::Kind::kDown : KeyEvent::Kind::kRepeat;
  // The keys that type no character by the table; a key that types more
  // than one character types them in turn.
  std::vector<int> characters = {0};
  const bool tableKey = TranslateTableKey(static_cast<uint32_t>(keysym), &characters[0], &e.key);
  if (!tableKey && !typed.empty()) characters = typed;
  // A shortcut is the key's Latin letter, as in other programs of the
  // desktop: Control+A selects on a Greek keyboard too. A key that types
  // nothing (a modifier, a function key) has none.
  if (!tableKey && !typed.empty() && (ev.xkey.state & kShortcutMask) != 0 &&
      !(characters.size() == 1 && IsLatin(characters[0])))
    if (const int latin = impl_->LatinLetterOf(ev.xkey)) characters = {latin};
  held->second = {characters.back(), e.key};
  for (int chr : characters) {
    e.chr = chr;
    DeliverKey(e);
  }
}

void X11Window::Impl::TakeHeldKeys(const XKeymapEvent& k) {
  keysDown.clear();
  for (unsigned int code = 8; code < 256; ++code)
    if (k.key_vector[code / 8] & (1 << (code % 8))) keysDown.emplace(code, Held{});
}

bool X11Window::Impl::IsRegainedAtOnce(const XFocusChangeEvent& f) {
  if (f.type != FocusOut || f.detail != NotifyPointer || XEventsQueued(display, QueuedAfterReading) == 0)
    return false;
  XEvent next;
  if (!XCheckTypedWindowEvent(display, window, FocusIn, &next)) return false;
  XPutBackEvent(display, &next);
  return true;
}

void X11Window::Handle(void* raw) {
  XEvent& ev = *static_cast<XEvent*>(raw);
  if (impl_->dropTarget->Handle(ev)) return;
  switch (ev.type) {
    case ButtonPress:
    case ButtonRelease:
      if (IsWheelButton(ev.xbutton.button)) {
        if (ev.type == ButtonPress) Deliver(WheelEventOf(ev.xbutton));
      } else if (ButtonOf(ev.xbutton.button) != MouseButton::kNone) {
        Deliver(impl_->ButtonEventOf(ev.xbutton, ev.type == ButtonPress));
      }
      return;
    case MotionNotify:
      Deliver(MotionEventOf(ev.xmotion));
      return;
    case KeyPress:
      OnKeyPress(&ev);
      return;
    case KeyRelease:
      DeliverKey(impl_->ReleaseOf(ev.xkey));
      return;
    case Expose: {
      const XExposeEvent& x = ev.xexpose;
      DeliverExpose({x.x, x.y, x.x + x.width, x.y + x.height});
      return;
    }
    case KeymapNotify:
      impl_->TakeHeldKeys(ev.xkeymap);
      return;
    case FocusIn:
    case FocusOut:
      if (impl_->IsRegainedAtOnce(ev.xfocus)) return;
      focused_ = ev.type == FocusIn;
      if (!focused_) impl_->keysDown.clear();
      if (X11InputMethod::Context* input = impl_->Input()) {
        const MainLoop::Waiting waiting = impl_->connection->Answering();
        input->SetFocus(focused_);
      }
      if (!focused_ && impl_->composer) impl_->composer->Reset();
      DeliverFocus(focused_);
      return;
    case ConfigureNotify:
      OnConfigured(ev.xconfigure.width, ev.xconfigure.height);
      return;
    case DestroyNotify:
      if (ev.xdestroywindow.window == impl_->window) {
        impl_->destroyed = true;
        impl_->grabbed = false;
        visible_ = false;
      }
      return;
    case PropertyNotify:
      if (impl_->topLevel && ev.xproperty.atom == impl_->stateAtom) OnStateChanged();
      return;
    case ClientMessage:
      if (static_cast<Atom>(ev.xclient.data.l[0]) == impl_->deleteAtom && impl_->deleteAtom)
        DeliverClose();
      return;
    default:
      return;
  }
}

}  // namespace os
