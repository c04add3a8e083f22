/*
 * Keeps a stack of layers, composes them into a picture and passes platform input on to them.
 * Drawing requests either invalidate the platform window, whose expose then draws, or draw at
 * once; both ways clear the area, copy the layers from the bottom up and present the result. Mouse
 * events go to the capture holder or to this window, which turns screen coordinates into local
 * ones and offers them to the layers from the top down. A counter of stack changes ties a release
 * or double click to the press before it. Most calls need a bound platform window, and the layers
 * stay the property of others.
 */
#include "hfc/CHfcWindow.h"

#include <algorithm>
#include <cstring>

#include "hfc/CHfcBmp.h"
#include "hfc/CHfcDrag.h"
#include "hfc/CHfcDragFlavor.h"
#include "hfc/CHfcKey.h"
#include "hfc/CHfcMouse.h"
#include "hfc/CHfcOffscreenContext.h"
#include "hfc/CHfcWindowLayer.h"
#include "hfc/HfcEventStatus.h"
#include "os/window/TopLevelWindow.h"
#include "os/window/Window.h"
#include "platform/CHfcMenuBar.h"

namespace {

// Right and bottom are outside: in a rectangle from 0 to 10, 9 is a hit and 10 is not, so
// neighbours that touch do not both claim a point.
bool Holds(const tagHfcRect& r, int x, int y) {
  return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// Shared edges count as inside, so equal rectangles contain each other.
bool Contains(const tagHfcRect& outer, const tagHfcRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Rectangles that do not meet give an inverted result, for example left 20 and right 10, so
// callers test it with IsEmpty before use.
tagHfcRect Clip(tagHfcRect r, const tagHfcRect& bounds) {
  r.left = std::max(r.left, bounds.left);
  r.top = std::max(r.top, bounds.top);
  r.right = std::min(r.right, bounds.right);
  r.bottom = std::min(r.bottom, bounds.bottom);
  return r;
}

bool IsEmpty(const tagHfcRect& r) { return r.right - r.left < 1 || r.bottom - r.top < 1; }

// Clears the area of the picture to transparent black, so that composing
// starts from nothing and translucent layers do not pile up.
void ClearArea(CHfcBmp* bmp, const tagHfcRect& r) {
  // The area must already lie inside the bitmap, because the rows are written without a check.
  // Rows are width pixels of 4 bytes apart.
  uint32_t* pixels = bmp->LockPixels();
  if (!pixels) return;
  const int width = bmp->GetWidth();
  for (int y = r.top; y < r.bottom; ++y)
    std::memset(pixels + static_cast<size_t>(y) * width + r.left, 0,
                static_cast<size_t>(r.right - r.left) * 4);
  bmp->UnlockPixels();
}

os::CursorId CursorForEffect(int effect) {
  switch (effect) {
    case 2: return os::CursorId::kCopyArrow;
    case 3: return os::CursorId::kAliasArrow;
    default: return os::CursorId::kArrow;
  }
}

// Framework windows bound to a platform window, the most recently
// activated first.
std::vector<CHfcWindow*>& OpenWindows() {
  static std::vector<CHfcWindow*> windows;
  return windows;
}

// Does nothing for a window that is not in the list, so it can be called more than once.
void Forget(CHfcWindow* w) {
  auto& all = OpenWindows();
  all.erase(std::remove(all.begin(), all.end(), w), all.end());
}

void ToFront(CHfcWindow* w) {
  // Taken out first, so that a window is listed only once.
  Forget(w);
  OpenWindows().insert(OpenWindows().begin(), w);
}

// Carbon's standard title bar height: the content starts this far below
// the window's top.
constexpr int kTitleBarHeight = 22;
// Counted in bytes, without the terminating zero.
constexpr size_t kMaxTitle = 255;

}  // namespace

CHfcWindow::CHfcWindow() = default;

CHfcWindow::~CHfcWindow() {
  KillTimer();
  // Layers outlive the window; they must not keep pointing at it.
  RemoveAllLayers(false);
  // The sink is cleared only while it is still this window; another one may have taken over the
  // platform window since.
  if (m_pPlatformWindow && m_pPlatformWindow->Sink() == this) m_pPlatformWindow->SetSink(nullptr);
  Forget(this);
}

// Binds without taking ownership, and unhooks the previous window first so that its events stop
// arriving here. A new window keeps the old picture, which EnsurePicture brings to the new size;
// null drops the picture and takes this window off the list.
void CHfcWindow::SetPlatformWindow(os::Window* window) {
  if (m_pPlatformWindow && m_pPlatformWindow->Sink() == this) m_pPlatformWindow->SetSink(nullptr);
  m_pPlatformWindow = window;
  if (window) {
    window->SetSink(this);
    ToFront(this);
  } else {
    m_pPicture.reset();
    Forget(this);
  }
}

// Whatever the caller passes, bits outside the mask are dropped and one fixed bit is set.
unsigned int CHfcWindow::MacAttrToWindowAttributes(unsigned int attributes) {
  return (attributes & 0x1F27003Fu) | 0x02000000u;
}

bool CHfcWindow::Create(char* title, int x, int y, int w, int h, unsigned int attributes,
                        CHfcMenuBar* menuBar, CHfcWindow*, CHfcAppBase* app) {
  if (m_pPlatformWindow) return false;
  const unsigned int attrs = MacAttrToWindowAttributes(attributes);
  // The caller's y is the top of the frame: y = 100 puts the content at 122.
  std::unique_ptr<os::Window> window = os::CreateTopLevelWindow(x, y + kTitleBarHeight, w, h, "");
  m_pApplication = app;
  if (!window) return false;
  m_pOwnWindow = std::move(window);
  // Bound before OnCreate, so that the subclass can already measure the window, title it and add
  // layers.
  SetPlatformWindow(m_pOwnWindow.get());
  SetTitle(title);
  if (!OnCreate()) {
    // Nothing may keep pointing at the window that is gone.
    SetPlatformWindow(nullptr);
    m_pOwnWindow.reset();
    return false;
  }
  // The limits are asked for after OnCreate, so they may depend on what it built. A hook that
  // returns false leaves the defaults of its pair.
  os::WindowSizeLimits limits;
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  if (OnGetMinSize(&minW, &minH)) {
    limits.minWidth = minW;
    limits.minHeight = minH;
  }
  if (OnGetMaxSize(&maxW, &maxH)) {
    limits.maxWidth = maxW;
    limits.maxHeight = maxH;
  }
  // Overrides what the hooks said: minimum and maximum become the same size, which leaves nothing
  // to drag.
  if (!(attrs & kAttrResizable)) limits = {w, h, w, h};
  m_pOwnWindow->SetSizeLimits(limits);
  if (menuBar) {
    m_pMenuBar = menuBar;
    menuBar->SetMenuBar();
  }
  return true;
}

bool CHfcWindow::Destroy() {
  // Only a window made by Create is destroyed here; one bound through SetPlatformWindow belongs to
  // someone else.
  if (!m_pOwnWindow) return false;
  // The layers leave while the platform window still exists, the binding is cut before the window
  // is freed, and OnPostDestroy runs when it is gone.
  OnDestroy();
  SetPlatformWindow(nullptr);
  m_pOwnWindow.reset();
  OnPostDestroy();
  return true;
}

bool CHfcWindow::Activate() {
  if (m_pPlatformWindow) {
    ToFront(this);
    m_pPlatformWindow->RequestFocus();
  }
  return false;
}

bool CHfcWindow::Collapse() { return m_pPlatformWindow && m_pPlatformWindow->SetCollapsed(true); }

bool CHfcWindow::Expand() { return m_pPlatformWindow && m_pPlatformWindow->SetCollapsed(false); }

bool CHfcWindow::SetTitle(char* title) {
  if (!m_pPlatformWindow) return false;
  const std::string text = title ? title : "";
  // Null counts as an empty title, and a longer text is cut to the limit.
  m_pPlatformWindow->SetTitle(text.substr(0, kMaxTitle));
  return true;
}

bool CHfcWindow::GetTitle(char* title) {
  if (!m_pPlatformWindow || !title) return false;
  const std::string& text = m_pPlatformWindow->Title();
  // The caller's buffer needs room for 256 bytes, the longest title and its zero.
  const size_t n = std::min(text.size(), kMaxTitle);
  std::memcpy(title, text.data(), n);
  title[n] = 0;
  return true;
}

bool CHfcWindow::IsModified() { return m_pPlatformWindow && m_pPlatformWindow->IsModified(); }

bool CHfcWindow::SetModified(bool modified) {
  if (!m_pPlatformWindow) return false;
  m_pPlatformWindow->SetModified(modified);
  return true;
}

CHfcWindow* CHfcWindow::FindChildWindow(char* title) {
  if (!title) return nullptr;
  // The match is exact. Of several windows with the same title the most recently activated one is
  // found, because the list is in that order.
  for (CHfcWindow* w : OpenWindows()) {
    if (w->m_pPlatformWindow && w->m_pPlatformWindow->Title() == title) return w;
  }
  return nullptr;
}

bool CHfcWindow::Show() {
  if (!m_pPlatformWindow) return false;
  m_pPlatformWindow->Show();
  return true;
}

bool CHfcWindow::Hide() {
  if (!m_pPlatformWindow) return false;
  m_pPlatformWindow->Hide();
  return true;
}

bool CHfcWindow::GetWindowRect(tagHfcRect* rect) {
  if (!m_pPlatformWindow) return false;
  // A null rect only asks whether there is a window. Right and bottom are exclusive: origin (100,
  // 122) and size 400 by 300 give (100, 122, 500, 422).
  if (rect) {
    const os::WindowPoint o = m_pPlatformWindow->ScreenOrigin();
    *rect = {o.x, o.y, o.x + m_pPlatformWindow->Width(), o.y + m_pPlatformWindow->Height()};
  }
  return true;
}

bool CHfcWindow::GetClientRect(tagHfcRect* rect) {
  if (!m_pPlatformWindow) return false;
  if (rect) *rect = {0, 0, m_pPlatformWindow->Width(), m_pPlatformWindow->Height()};
  return true;
}

int CHfcWindow::GetWidth() {
  // Measured through the virtual GetClientRect, so a subclass with an area of its own is measured
  // by that. The zero start makes the result 0 without a window.
  tagHfcRect r{0, 0, 0, 0};
  GetClientRect(&r);
  return r.right - r.left;
}

int CHfcWindow::GetHeight() {
  tagHfcRect r{0, 0, 0, 0};
  GetClientRect(&r);
  return r.bottom - r.top;
}

bool CHfcWindow::Resize(int width, int height, bool) {
  return m_pPlatformWindow && m_pPlatformWindow->Resize(width, height);
}

bool CHfcWindow::GlobalToLocal(tagHfcPoint* point) {
  // On failure the point keeps its screen coordinates; the routing below ignores the result and
  // goes on with them.
  if (!m_pPlatformWindow || !point) return false;
  const os::WindowPoint origin = m_pPlatformWindow->ScreenOrigin();
  point->x -= origin.x;
  point->y -= origin.y;
  return true;
}

bool CHfcWindow::LocalToGlobal(tagHfcPoint* point) {
  if (!m_pPlatformWindow || !point) return false;
  const os::WindowPoint origin = m_pPlatformWindow->ScreenOrigin();
  point->x += origin.x;
  point->y += origin.y;
  return true;
}

// ---- Layers ----

bool CHfcWindow::AddLayer(CHfcWindowLayer* layer, bool redraw) {
  // Null and a layer already in the stack are refused, so an index identifies one layer.
  if (!layer || GetLayerIndex(layer) >= 0) return false;
  // The end of the vector is the top of the stack: drawn last and asked first for the mouse.
  m_layers.push_back(layer);
  // Counted so that RouteFollowUp can tell that the stack is no longer the one that was pressed.
  ++m_uStackChanges;
  // The layer is in the stack before it learns its parent, so a call back from it already finds
  // itself there.
  layer->SetParentWindow(this);
  if (redraw) Update(nullptr);
  return true;
}

bool CHfcWindow::RemoveLayer(CHfcWindowLayer* layer, bool redraw) {
  const int index = GetLayerIndex(layer);
  if (index < 0) return false;
  // Told while it is still in the stack. The layer is only detached, not deleted.
  layer->OnRemoveFromParent(this);
  layer->DetachFromStack();
  // The layer's own call may have changed the stack.
  auto it = std::find(m_layers.begin(), m_layers.end(), layer);
  if (it != m_layers.end()) m_layers.erase(it);
  ++m_uStackChanges;
  if (redraw) Update(nullptr);
  return true;
}

void CHfcWindow::RemoveAllLayers(bool redraw) {
  while (!m_layers.empty()) {
    // The top is read anew in each round, since a layer's removal call may change the stack.
    CHfcWindowLayer* top = m_layers.back();
    // An entry that RemoveLayer refuses is popped here, or the loop would not end.
    if (!RemoveLayer(top, false)) m_layers.pop_back();
  }
  if (redraw) Update(nullptr);
}

bool CHfcWindow::ReplaceLayer(CHfcWindowLayer* old, CHfcWindowLayer* replacement, bool redraw) {
  const int index = GetLayerIndex(old);
  if (!replacement || index < 0) return false;
  old->OnRemoveFromParent(this);
  old->DetachFromStack();
  // The replacement takes over the slot, and so the depth, of the old layer.
  m_layers[static_cast<size_t>(index)] = replacement;
  ++m_uStackChanges;
  replacement->SetParentWindow(this);
  if (redraw) Update(nullptr);
  return false;
}

bool CHfcWindow::OrderLayer(CHfcWindowLayer* layer, int where, bool redraw) {
  const int index = GetLayerIndex(layer);
  if (index < 0) return false;
  // 0 brings the layer to the top, 1 sends it to the bottom: from A, B, C, moving A with 0 gives
  // B, C, A. Another value leaves the order alone but still redraws if asked.
  if (where == 0) {
    m_layers.erase(m_layers.begin() + index);
    m_layers.push_back(layer);
  } else if (where == 1) {
    m_layers.erase(m_layers.begin() + index);
    m_layers.insert(m_layers.begin(), layer);
  }
  if (where == 0 || where == 1) ++m_uStackChanges;
  if (redraw) Update(nullptr);
  return true;
}

int CHfcWindow::GetLayerIndex(CHfcWindowLayer* layer) const {
  auto it = std::find(m_layers.begin(), m_layers.end(), layer);
  return (!layer || it == m_layers.end()) ? -1 : static_cast<int>(it - m_layers.begin());
}

CHfcWindowLayer* CHfcWindow::GetLayerByIndex(int index) const {
  if (index < 0 || index >= GetLayerCount()) return nullptr;
  return m_layers[static_cast<size_t>(index)];
}

// ---- Redrawing ----

bool CHfcWindow::DrawLayers(bool now) { return DrawLayers(nullptr, now); }

bool CHfcWindow::DrawLayers(const tagHfcRect* rect, bool now) {
  tagHfcRect r{0, 0, 0, 0};
  if (rect)
    r = *rect;
  else
    GetClientRect(&r);
  // Without now the area is only collected and waits for FlushUpdateRect.
  if (now)
    Update(&r);
  else
    AddUpdateRect(&r);
  return true;
}

void CHfcWindow::Update(tagHfcRect* rect) {
  if (!m_pPlatformWindow) return;
  tagHfcRect r{0, 0, 0, 0};
  if (rect)
    r = *rect;
  else
    GetClientRect(&r);
  // In view mode nothing is drawn here: the platform window answers with an expose, and
  // OnWindowExpose draws.
  if (m_bViewMode) {
    if (!IsEmpty(r)) m_pPlatformWindow->Invalidate({r.left, r.top, r.right, r.bottom});
    return;
  }
  DrawNow(r);
}

void CHfcWindow::DrawNow(const tagHfcRect& area) {
  if (!EnsurePicture()) return;
  tagHfcRect client{0, 0, 0, 0};
  GetClientRect(&client);
  // Clipped to the picture as well as to the client area, since the two need not agree and
  // ClearArea writes without bounds.
  tagHfcRect r = Clip(Clip(area, client),
                      {0, 0, m_pPicture->GetBmp()->GetWidth(), m_pPicture->GetBmp()->GetHeight()});
  if (IsEmpty(r)) return;
  ClearArea(m_pPicture->GetBmp(), r);
  // Composing and presenting are separate hooks, so that FlushUpdateRect can compose several areas
  // before it presents them.
  OnUpdate(m_pPicture.get(), &r);
  OnPostUpdate(m_pPicture.get(), &r);
}

void CHfcWindow::AddUpdateRect(const tagHfcRect* rect) {
  tagHfcRect r{0, 0, 0, 0};
  if (rect)
    r = *rect;
  else
    GetClientRect(&r);
  if (m_iUpdateMethod == 0) {
    // A union without width stands for nothing collected yet.
    if (m_rcUnion.right - m_rcUnion.left <= 0) {
      m_rcUnion = r;
    } else {
      // The union also covers the space between: (0, 0, 10, 10) and (90, 90, 100, 100) become (0,
      // 0, 100, 100). The list method avoids that at the price of several draws.
      m_rcUnion = {std::min(m_rcUnion.left, r.left), std::min(m_rcUnion.top, r.top),
                   std::max(m_rcUnion.right, r.right), std::max(m_rcUnion.bottom, r.bottom)};
    }
    return;
  }
  // An area inside a listed one adds nothing, and a larger one takes the place of the entry it
  // covers. Partial overlaps stay separate entries.
  for (tagHfcRect& entry : m_updateRects) {
    if (Contains(entry, r)) return;
    if (Contains(r, entry)) {
      entry = r;
      return;
    }
  }
  m_updateRects.push_back(r);
}

void CHfcWindow::FlushUpdateRect() {
  if (m_iUpdateMethod == 0) {
    tagHfcRect r = m_rcUnion;
    // Emptied before drawing, so that an area added while drawing starts a new union instead of
    // being wiped.
    m_rcUnion = {0, 0, 0, 0};
    if (IsEmpty(r)) return;
    Update(&r);
    return;
  }
  std::vector<tagHfcRect> rects;
  // Swapped out for the same reason: drawing may add to the member list while this one is walked.
  rects.swap(m_updateRects);
  if (m_bViewMode) {
    for (tagHfcRect& r : rects) Update(&r);
    return;
  }
  if (!m_pPlatformWindow || !EnsurePicture()) return;
  tagHfcRect client{0, 0, 0, 0};
  GetClientRect(&client);
  std::vector<tagHfcRect> drawn;
  for (const tagHfcRect& entry : rects) {
    tagHfcRect r = Clip(entry, client);
    if (IsEmpty(r)) continue;
    ClearArea(m_pPicture->GetBmp(), r);
    // OnUpdate is called without OnPostUpdate, which would present each area by itself.
    OnUpdate(m_pPicture.get(), &r);
    drawn.push_back(r);
  }
  // One flush for the whole list.
  for (const tagHfcRect& r : drawn) {
    m_pPlatformWindow->Present(m_pPicture->GetBmp()->LockPixels(), m_pPicture->GetBmp()->GetWidth(),
                               m_pPicture->GetBmp()->GetHeight(), {r.left, r.top, r.right, r.bottom});
    m_pPicture->GetBmp()->UnlockPixels();
  }
}

void CHfcWindow::SetUpdateMethod(int method) {
  // 0 collects one union, 1 a list; other values are ignored.
  if (method == 0 || method == 1) m_iUpdateMethod = method;
}

// Makes the picture on first use and matches it to the platform window afterwards, so a resize
// needs no handling of its own. False means there is nothing to draw into.
bool CHfcWindow::EnsurePicture() {
  if (!m_pPlatformWindow) return false;
  const int width = m_pPlatformWindow->Width();
  const int height = m_pPlatformWindow->Height();
  if (!m_pPicture) {
    auto picture = std::make_unique<CHfcOffscreenContext>(width, height);
    // A picture without a bitmap is not kept, so the next call tries again.
    if (!picture->GetBmp()) return false;
    m_pPicture = std::move(picture);
    return true;
  }
  CHfcBmp* bmp = m_pPicture->GetBmp();
  if (bmp->GetWidth() != width || bmp->GetHeight() != height) return m_pPicture->Resize(width, height);
  return true;
}

void CHfcWindow::OnUpdate(CHfcDrawContext* context, tagHfcRect* rect) {
  if (!context || !rect) return;
  const int w = rect->right - rect->left;
  const int h = rect->bottom - rect->top;
  // From the bottom up, so that later layers cover earlier ones.
  for (CHfcWindowLayer* layer : m_layers) {
    if (!layer->IsVisible() || !layer->GetOffscreen()) continue;
    const tagHfcRect& l = layer->GetRect();
    // The source position is the area's corner seen from the layer: an area at x = 100 over a
    // layer at 80 starts at column 20. It is negative where the layer begins further right.
    layer->GetOffscreen()->CopyToContext(context, rect->left, rect->top, w, h, rect->left - l.left,
                                         rect->top - l.top);
  }
  // Drawn after the layers, and so above them.
  DrawNote(context, *rect);
}

void CHfcWindow::OnPostUpdate(CHfcDrawContext* context, tagHfcRect* rect) {
  if (!context || !rect) return;
  // Flushed before the pixels are read, so that drawing still pending in the context is in them.
  context->Flush();
  CHfcBmp* port = context->GetPort();
  if (!m_pPlatformWindow || !port) return;
  m_pPlatformWindow->Present(port->LockPixels(), port->GetWidth(), port->GetHeight(),
                             {rect->left, rect->top, rect->right, rect->bottom});
  port->UnlockPixels();
}

bool CHfcWindow::OnDestroy() {
  RemoveAllLayers(false);
  return true;
}

// ---- Timer ----

bool CHfcWindow::SetTimer(int ms) {
  // A running timer keeps its period; to change it, call KillTimer first.
  if (m_timer != 0) return true;
  os::MainLoop* loop = os::MainLoop::Current();
  if (!loop) return false;
  // The first tick comes without a delay, the rest at least 1 ms apart. The callback holds this
  // window, which is why the destructor kills the timer.
  m_timer = loop->AddTimer(0, static_cast<uint64_t>(std::max(ms, 1)), [this] { OnTimer(); });
  return m_timer != 0;
}

void CHfcWindow::KillTimer() {
  if (m_timer == 0) return;
  if (os::MainLoop* loop = os::MainLoop::Current()) loop->RemoveTimer(m_timer);
  m_timer = 0;
}

// ---- Keyboard focus ----

bool CHfcWindow::SetFocus(CHfcKeyFocusListener* listener) {
  if (!m_pPlatformWindow) return false;
  return m_keyFocus.SetFocus(listener, m_pPlatformWindow);
}

bool CHfcWindow::ReleaseFocus(CHfcKeyFocusListener* who) {
  // A named listener can only give up a focus it has itself; null releases whoever has it.
  if (who && m_keyFocus.GetFocusedListener() != who) return false;
  m_keyFocus.ReleaseFocus();
  return true;
}

bool CHfcWindow::HoldKeyFocus(CHfcKeyFocusListener* holder) {
  if (!m_pPlatformWindow || !holder) return false;
  // The holder is registered before it receives the focus.
  m_keyFocus.SetHolder(holder, m_pPlatformWindow);
  return SetFocus(holder);
}

void CHfcWindow::EndKeyHold(CHfcKeyFocusListener* holder) {
  // Only the current holder can end the hold, so a late call from an earlier one does no harm.
  if (holder && m_keyFocus.GetHolder() == holder) m_keyFocus.SetHolder(nullptr, nullptr);
}

bool CHfcWindow::IsFocused(const CHfcKeyFocusListener* listener) const {
  return m_keyFocus.IsFocused(listener);
}

// ---- Mouse ----

template <typename Call>
bool CHfcWindow::FirstLayerFromTopAt(int x, int y, Call call) {
  if (m_layers.empty()) return false;
  // A layer's handler may change the stack; walk a copy and skip layers
  // that have left it.
  const std::vector<CHfcWindowLayer*> layers = m_layers;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    CHfcWindowLayer* layer = *it;
    // The index test compares addresses only and must come first: a layer that an earlier handler
    // removed may be deleted, and IsVisible would touch it.
    if (GetLayerIndex(layer) < 0 || !layer->IsVisible()) continue;
    const tagHfcRect& r = layer->GetRect();
    // The layer gets coordinates from its own corner: x = 130 over a layer at 100 arrives as 30.
    // If it returns false, the next layer below under the pointer is asked.
    if (Holds(r, x, y) && call(layer, x - r.left, y - r.top)) return true;
  }
  return false;
}

bool CHfcWindow::RouteToLayers(LayerEntry entry, CHfcMouse* m, int x, int y, int mods) {
  return FirstLayerFromTopAt(
      x, y, [&](CHfcWindowLayer* layer, int lx, int ly) { return (layer->*entry)(m, lx, ly, mods); });
}

bool CHfcWindow::RoutePress(LayerEntry entry, CHfcMouse* m, int x, int y, int mods) {
  // Noted before routing, so that a change made by the press itself already shows as a difference.
  m_uStackAtPress = m_uStackChanges;
  return RouteToLayers(entry, m, x, y, mods);
}

bool CHfcWindow::RouteFollowUp(LayerEntry entry, CHfcMouse* m, int x, int y, int mods) {
  // The press may have opened or closed a layer (a dialog, a browser): the
  // rest of that click was not aimed at what now lies under the pointer.
  if (m_uStackAtPress != m_uStackChanges) return false;
  return RouteToLayers(entry, m, x, y, mods);
}

// For each button the single press goes through RoutePress and sets the mark, while the double
// click and the release go through RouteFollowUp and are checked against it.
bool CHfcWindow::OnHfcMouseLButtonDown(CHfcMouse* m, int x, int y, int mods) {
  return RoutePress(&CHfcWindowLayer::PreMouseLButtonDown, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseLButtonDoubleClick(CHfcMouse* m, int x, int y, int mods) {
  return RouteFollowUp(&CHfcWindowLayer::PreMouseLButtonDoubleClick, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseLButtonUp(CHfcMouse* m, int x, int y, int mods) {
  return RouteFollowUp(&CHfcWindowLayer::PreMouseLButtonUp, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseRButtonDown(CHfcMouse* m, int x, int y, int mods) {
  return RoutePress(&CHfcWindowLayer::PreMouseRButtonDown, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseRButtonDoubleClick(CHfcMouse* m, int x, int y, int mods) {
  return RouteFollowUp(&CHfcWindowLayer::PreMouseRButtonDoubleClick, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseRButtonUp(CHfcMouse* m, int x, int y, int mods) {
  return RouteFollowUp(&CHfcWindowLayer::PreMouseRButtonUp, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseMButtonDown(CHfcMouse* m, int x, int y, int mods) {
  return RoutePress(&CHfcWindowLayer::PreMouseMButtonDown, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseMButtonDoubleClick(CHfcMouse* m, int x, int y, int mods) {
  return RouteFollowUp(&CHfcWindowLayer::PreMouseMButtonDoubleClick, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseMButtonUp(CHfcMouse* m, int x, int y, int mods) {
  return RouteFollowUp(&CHfcWindowLayer::PreMouseMButtonUp, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseMove(CHfcMouse* m, int x, int y, int mods) {
  // Moves are not tied to a press, so they reach the layers even after the stack has changed.
  return RouteToLayers(&CHfcWindowLayer::PreMouseMove, m, x, y, mods);
}

bool CHfcWindow::OnHfcMouseWheelMoved(CHfcMouse* m, int x, int y, int axis, int delta, int mods) {
  return FirstLayerFromTopAt(x, y, [&](CHfcWindowLayer* layer, int lx, int ly) {
    return layer->PreMouseWheelMoved(m, lx, ly, axis, delta, mods);
  });
}

void CHfcWindow::RecordMouse(CHfcMouse* m, int gx, int gy, int mods) {
  if (!m) return;
  tagHfcPoint local{gx, gy};
  GlobalToLocal(&local);
  // Leaves the position in the hub, where the press handlers without coordinates and other code
  // can read it.
  m->m_pOwnerWindow = this;
  m->m_ptGlobal = {gx, gy};
  m->m_ptWindow = local;
  m->m_iModifiers = mods;
}

CHfcMouseListener* CHfcWindow::MouseTarget() const {
  CHfcMouse* hub = CHfcMouse::sm_pInstance;
  // The capture holder goes before the window, so a control keeps receiving a drag that has left
  // its area.
  if (hub && hub->GetCapture()) return hub->GetCapture();
  return const_cast<CHfcWindow*>(this);
}

bool CHfcWindow::RouteGlobal(LocalEntry local, CHfcMouse* m, int x, int y, int mods) {
  RecordMouse(m, x, y, mods);
  tagHfcPoint p{x, y};
  GlobalToLocal(&p);
  // The handlers are virtual, so the call through the member pointer still reaches a subclass's
  // override.
  return (this->*local)(m, p.x, p.y, mods);
}

bool CHfcWindow::OnHfcMouseLButtonDownGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseLButtonDown, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseLButtonDoubleClickGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseLButtonDoubleClick, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseLButtonUpGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseLButtonUp, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseRButtonDownGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseRButtonDown, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseRButtonDoubleClickGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseRButtonDoubleClick, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseRButtonUpGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseRButtonUp, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseMButtonDownGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseMButtonDown, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseMButtonDoubleClickGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseMButtonDoubleClick, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseMButtonUpGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseMButtonUp, m, x, y, mods);
}
bool CHfcWindow::OnHfcMouseMoveGlobal(CHfcMouse* m, int x, int y, int mods) {
  return RouteGlobal(&CHfcWindow::OnHfcMouseMove, m, x, y, mods);
}

bool CHfcWindow::OnHfcMouseLButtonDownGlobal(CHfcMouse* m) {
  // The position comes from the hub, so the caller must have recorded it first, as the editor
  // does. Outside view mode the press is refused.
  if (!m_bViewMode || !m) return false;
  return OnHfcMouseLButtonDown(m, m->m_ptWindow.x, m->m_ptWindow.y, m->m_iModifiers);
}

bool CHfcWindow::OnHfcMouseRButtonDownGlobal(CHfcMouse* m) {
  if (!m_bViewMode || !m) return false;
  return OnHfcMouseRButtonDown(m, m->m_ptWindow.x, m->m_ptWindow.y, m->m_iModifiers);
}

bool CHfcWindow::OnHfcMouseWheelMovedGlobal(CHfcMouse* m, int x, int y, int axis, int delta,
                                            int mods) {
  // Unlike RouteGlobal, this leaves the hub's recorded position alone.
  tagHfcPoint p{x, y};
  GlobalToLocal(&p);
  return OnHfcMouseWheelMoved(m, p.x, p.y, axis, delta, mods);
}

// ---- Drags ----

template <typename Call>
bool CHfcWindow::FirstLayerFromBottom(Call call) {
  // Drags ask the layers from the bottom up and without a hit test, the reverse of the mouse
  // order. The copy and the index test protect against handlers that change the stack.
  const std::vector<CHfcWindowLayer*> layers = m_layers;
  for (CHfcWindowLayer* layer : layers) {
    if (GetLayerIndex(layer) < 0 || !layer->IsVisible()) continue;
    if (call(layer)) return true;
  }
  return false;
}

template <typename LayerCall, typename LocalCall>
bool CHfcWindow::RouteDrag(int x, int y, LayerCall layerCall, LocalCall localCall) {
  // Layers receive screen coordinates and convert them themselves. Only when none takes the drag
  // does the window's own handler run, with local ones.
  if (FirstLayerFromBottom(layerCall)) return true;
  tagHfcPoint p{x, y};
  GlobalToLocal(&p);
  return localCall(p.x, p.y);
}

bool CHfcWindow::OnHfcDragTrackingEnterWindowGlobal(CHfcDrag* drag, CHfcDragFlavor* flavor, int x,
                                                    int y, int mods, int* action) {
  return RouteDrag(
      x, y,
      [&](CHfcWindowLayer* l) {
        return l->OnHfcDragTrackingEnterWindowGlobal(drag, flavor, x, y, mods, action);
      },
      [&](int lx, int ly) {
        return OnHfcDragTrackingEnterWindow(drag, flavor, lx, ly, mods, action);
      });
}

bool CHfcWindow::OnHfcDragTrackingInWindowGlobal(CHfcDrag* drag, CHfcDragFlavor* flavor, int x,
                                                 int y, int mods, int* action) {
  return RouteDrag(
      x, y,
      [&](CHfcWindowLayer* l) {
        return l->OnHfcDragTrackingInWindowGlobal(drag, flavor, x, y, mods, action);
      },
      [&](int lx, int ly) { return OnHfcDragTrackingInWindow(drag, flavor, lx, ly, mods, action); });
}

bool CHfcWindow::OnHfcDragTrackingLeaveWindowGlobal(CHfcDrag* drag) {
  // Leaving has no position; the zeros are placeholders that neither call reads.
  return RouteDrag(
      0, 0, [&](CHfcWindowLayer* l) { return l->OnHfcDragTrackingLeaveWindowGlobal(drag); },
      [&](int, int) { return OnHfcDragTrackingLeaveWindow(drag); });
}

bool CHfcWindow::OnHfcDragReceiveGlobal(CHfcDrag* drag, CHfcDragFlavor* flavor, int x, int y,
                                        int mods, int* action) {
  return RouteDrag(
      x, y,
      [&](CHfcWindowLayer* l) {
        return l->OnHfcDragReceiveGlobal(drag, flavor, x, y, mods, action);
      },
      [&](int lx, int ly) { return OnHfcDragReceive(drag, flavor, lx, ly, mods, action); });
}

// ---- Platform events of a window of its own ----

void CHfcWindow::OnWindowMouse(const os::MouseEvent& e) {
  CHfcMouse* hub = CHfcMouse::sm_pInstance;
  // Chosen once per event, before a handler can change the capture.
  CHfcMouseListener* target = MouseTarget();
  using Kind = os::MouseEvent::Kind;
  switch (e.kind) {
    case Kind::kDown: {
      // A press into an inactive window only activates it.
      if (!m_pPlatformWindow || !m_pPlatformWindow->HasFocus()) {
        // A capture left from before would otherwise hold on to input after the window becomes
        // active.
        if (hub) hub->ReleaseCapture();
        // Its release still belongs to the layers it found.
        m_uStackAtPress = m_uStackChanges;
        return;
      }
      if (hub) hub->m_iModifiers = e.mods;
      if (e.button == os::MouseButton::kNone) return;
      // A second click counts as double only if this window has taken a press since it last lost
      // the focus. The click that activates it does not count, so the next one arrives as a single
      // press even with a clickCount of 2.
      CHfcMouse::SendPressGlobal(target, hub, e, e.clickCount >= 2 && m_bClickSeen);
      m_bClickSeen = true;
      return;
    }
    case Kind::kUp: CHfcMouse::SendReleaseGlobal(target, hub, e); return;
    case Kind::kMove:
    // Moves with and without a button go the same way; a capture makes the difference through the
    // target.
    case Kind::kDrag: target->OnHfcMouseMoveGlobal(hub, e.globalX, e.globalY, e.mods); return;
    case Kind::kWheel:
      target->OnHfcMouseWheelMovedGlobal(hub, e.globalX, e.globalY, e.wheelAxis, e.wheelDelta,
                                         e.mods);
      return;
  }
}

int CHfcWindow::TranslateKeyChar(int chr) {
  // The codes share no common offset, 28 becoming 37 but 29 becoming 39, so each has its own case;
  // others pass unchanged.
  switch (chr) {
    case 127: return 46;
    case 28: return 37;
    case 29: return 39;
    case 30: return 38;
    case 31: return 40;
    default: return chr;
  }
}

bool CHfcWindow::OnWindowKey(const os::KeyEvent& e) {
  // The focused listener comes first. What it leaves goes to the key hub, except releases, which
  // end here.
  if (m_keyFocus.OnPlatformKey(e) == kHfcEventHandled) return true;
  if (e.kind == os::KeyEvent::Kind::kUp || !CHfcKey::sm_pInstance) return false;
  return CHfcKey::sm_pInstance->OnKeyChar(TranslateKeyChar(e.chr), 0);
}

void CHfcWindow::OnWindowFocus(bool gained) {
  // The key focus is updated first, so that OnActivated and OnDeactivated find it in its new
  // state.
  m_keyFocus.OnPlatformFocus(gained);
  if (gained) {
    ToFront(this);
    OnActivated();
  } else {
    OnDeactivated();
    // The next press after a return starts a new click series.
    m_bClickSeen = false;
  }
}

int CHfcWindow::OnWindowDrag(const os::DragEvent& e) {
  CHfcDrag* hub = CHfcDrag::sm_pInstance;
  if (!hub) return 0;
  // Reset for each event, so that an effect accepted earlier does not last once nobody sets it.
  m_iDragEffect = 0;
  // Rebuilt for each event and gone on return, so handlers must not keep its address.
  CHfcDragFlavor flavor;
  flavor.Create(32, 32);
  flavor.SetReceived(true);
  if (e.items) {
    // The index counts the entries added, across all items.
    int index = 0;
    for (const os::DragItem& item : *e.items) {
      const bool added =
          item.type == CHfcDragFlavor::kFileType
              ? flavor.AddFilePath(item.path, index)
              : flavor.AddData(item.type, item.data.data(), static_cast<int>(item.data.size()), index);
      // Only entries taken move the index, so a refused item leaves no gap: with the second of
      // three refused, the others get 0 and 1.
      if (added) ++index;
    }
  }
  using Kind = os::DragEvent::Kind;
  switch (e.kind) {
    case Kind::kEnter:
      OnHfcDragTrackingEnterWindowGlobal(hub, &flavor, e.globalX, e.globalY, e.mods, &m_iDragEffect);
      break;
    case Kind::kOver:
      OnHfcDragTrackingInWindowGlobal(hub, &flavor, e.globalX, e.globalY, e.mods, &m_iDragEffect);
      break;
    case Kind::kLeave: OnHfcDragTrackingLeaveWindowGlobal(hub); break;
    case Kind::kDrop:
      OnHfcDragReceiveGlobal(hub, &flavor, e.globalX, e.globalY, e.mods, &m_iDragEffect);
      break;
  }
  // Checked again, since a drop handler may have closed the window. An effect of 0, as after a
  // drag that nobody takes, shows the plain arrow.
  if (m_pPlatformWindow) m_pPlatformWindow->SetCursor(CursorForEffect(m_iDragEffect));
  return m_iDragEffect;
}

void CHfcWindow::OnWindowExpose(const os::WindowRect& area) {
  // The drawing half of Update in view mode: what was invalidated there comes back here as an
  // area.
  DrawNow({area.left, area.top, area.right, area.bottom});
}

void CHfcWindow::OnWindowClose() {
  // Only a window of its own goes; the editor's window belongs to the host.
  if (OnClose() && m_pOwnWindow) Destroy();
}

void CHfcWindow::OnWindowBoundsChanging(os::WindowRect* bounds, bool sized, bool moved) {
  // The hooks work on position and size, and the rectangle is rebuilt from them. From (10, 20,
  // 410, 320), a hook that cuts the width from 400 to 350 gives (10, 20, 360, 320), and a changed
  // position keeps the size.
  int x = bounds->left;
  int y = bounds->top;
  int w = bounds->right - bounds->left;
  int h = bounds->bottom - bounds->top;
  if (sized) OnSizeChanging(&w, &h);
  if (moved) OnMoving(&x, &y);
  *bounds = {x, y, x + w, y + h};
}

void CHfcWindow::OnWindowBoundsChanged(const os::WindowRect& bounds, bool sized, bool moved) {
  // When both changed, the size is reported before the position.
  if (sized) OnSizeChanged(bounds.right - bounds.left, bounds.bottom - bounds.top);
  if (moved) OnMoved(bounds.left, bounds.top);
}

bool CHfcWindow::OnWindowCollapse(bool collapsed) { return collapsed ? OnCollapse() : OnExpand(); }
