#pragma once
// A window on an X server: a top-level window (the standalone program,
// manual tests) or a child of a window that a host owns (a Linux VST 2 host
// hands the editor an X11 window id). The program's windows on a display
// share one connection (X11Connection); the main loop reads it every 10 ms
// (and whenever Pump is called) and hands each window's events to its sink. Other clients may drop files and text on it (the
// X drag-and-drop protocol). Needs a TrueColor visual of depth 24 or 32 with
// the usual red, green and blue masks; creation fails otherwise. The server
// keeps the last picture presented and draws it again wherever another
// window uncovers this one; a key held as the window takes the focus goes
// on there as a repeat, never as a new press.
#include <memory>
#include <string>
#include <vector>

#include "os/MainLoop.h"
#include "os/window/Window.h"

namespace os {

class X11Window : public Window {
 public:
  // displayName null means $DISPLAY. Null on any failure.
  static std::unique_ptr<X11Window> CreateTopLevel(const char* displayName, int x, int y,
                                                   int width, int height, const std::string& title);
  static std::unique_ptr<X11Window> CreateChild(const char* displayName, uint64_t parentId, int x,
                                                int y, int width, int height);
  // A borderless top-level window that the window manager leaves alone
  // (placed where asked, above the others): a menu.
  static std::unique_ptr<X11Window> CreatePopup(const char* displayName, int x, int y, int width,
                                                int height);
  ~X11Window() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  WindowPoint ScreenOrigin() const override;
  bool Resize(int width, int height) override;
  bool MoveTo(int x, int y) override;
  void Show() override;
  void Hide() override;
  bool IsVisible() const override { return visible_; }
  bool Present(const uint32_t* picture, int pictureWidth, int pictureHeight,
               const WindowRect& area) override;
  void SetCursor(CursorId id) override;
  bool RequestFocus() override;
  bool HasFocus() const override { return focused_; }
  // An active grab of the pointer. Another client's grab (the implicit one
  // of the press that opened a menu lasts until its release) makes it wait:
  // it is tried again at every pump until it holds.
  void CapturePointer(bool capture) override;
  bool CapturesPointer() const override;
  uint64_t NativeId() const override;
  // Outgoing drags between X clients are not offered: always 0.
  uint32_t RunDrag(const std::vector<DragItem>& items, int x, int y) override;
  // Iconifies through the window manager (nothing happens without one).
  bool SetCollapsed(bool collapsed) override;
  bool IsCollapsed() const override { return collapsed_; }

  // A top-level window: it is the program's own, whose close box ends the
  // program. Top-level windows that other parts of the process make on
  // the display from now on, each with a connection of its own (a plug-in
  // the program hosts, with its own copy of this code), offer no close box
  // of their own: desktops leave it out (the Motif hints), so the close box
  // a person finds on a window of the program is always this one. Those
  // windows still take a close request a window manager sends regardless
  // (their sink's, as before).
  void MakeProgramWindow();

  // Reads every event the server has sent and passes it on (those of the
  // program's other windows on the display to them).
  void Pump();
  // Waits until the server has handled every request sent so far.
  void Sync();
  // The window's pixels as the server holds them (alpha set to 0xFF);
  // false while the window is not viewable or not wholly on the screen.
  bool ReadPixels(std::vector<uint32_t>* pixels);

 private:
  friend class X11Connection;
  struct Impl;
  explicit X11Window(std::unique_ptr<Impl> impl, int width, int height);
  static std::unique_ptr<X11Window> Make(const char* displayName, uint64_t parentId, bool topLevel,
                                         bool popup, int x, int y, int width, int height,
                                         const std::string& title);
  void Handle(void* xevent);
  // What a key press types, to the sink.
  void OnKeyPress(void* xevent);
  void ApplyTitle() override;
  void ApplySizeLimits() override;
  // An input-only child above every other child: the pointer's events then
  // come to this window (which holds them off) and never to an embedded
  // window of other code.
  void ApplyInputShield(bool on) override;
  // The window manager changed the size or place of a top-level window.
  void OnConfigured(int width, int height);
  // The window manager's state of the window (normal or iconic) changed.
  void OnStateChanged();
  bool Viewable() const;
  // Grabs the pointer when the window is to capture it and does not yet.
  void TryGrab();

  std::unique_ptr<Impl> impl_;
  int width_;
  int height_;
  bool visible_ = false;
  bool focused_ = false;
  bool collapsed_ = false;
  WindowPoint origin_;
  MainLoop::TimerId timer_ = 0;
};

}  // namespace os
