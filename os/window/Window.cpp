/*
 * Carries input and system events from a platform window to its sink, and holds input back while
 * modal runs go on. Most events are posted to the main loop and reach the sink from there; a drag
 * is answered at once. Mouse and key input is checked against the innermost run both when it
 * arrives and when it is handled, and may be kept in that run until it ends. The registry of
 * windows, the stack of runs and the held buttons and keys are shared by the whole process, and
 * the main loop is told whether a gesture is going on.
 */
#include "os/window/Window.h"

#include <algorithm>
#include <map>

#include "os/MainLoop.h"
#include "os/window/SystemFonts.h"

namespace os {

namespace {
// The windows alive now: the constructor adds each one and the destructor takes it out, so the
// pointers can be used without owning them.
std::vector<Window*>& Registry() {
  static std::vector<Window*> windows;
  return windows;
}
// Set only by a press that the window was allowed to take, and cleared when that window goes.
Window* g_lastPressed = nullptr;
// The press whose release has not come yet.
bool g_pressHeld = false;
// In global coordinates; it has a meaning only while g_pressHeld is true.
WindowPoint g_heldPressAt;
// The buttons held (a bit each), and the window their presses came to
// (the release comes to it too, unless it goes first).
unsigned g_buttons = 0;
const Window* g_buttonsWindow = nullptr;
// The keys held, by key, with the window their presses came to.
std::map<uint32_t, const Window*>& KeysHeld() {
  static std::map<uint32_t, const Window*> keys;
  return keys;
}
// Kept input on its way to its window, all windows together.
int g_handingOn = 0;
// The modal runs going on, the innermost last.
std::vector<Window::ModalInput*>& Runs() {
  static std::vector<Window::ModalInput*> runs;
  return runs;
}
// A modal listener or source, by its id.
template <typename Fn>
struct Entry {
  int id;
  Fn fn;
};
std::vector<Entry<Window::ModalListener>>& Listeners() {
  static std::vector<Entry<Window::ModalListener>> listeners;
  return listeners;
}
std::vector<Entry<Window::ModalSource>>& Sources() {
  static std::vector<Entry<Window::ModalSource>> sources;
  return sources;
}
// Listeners and sources draw from the same counter, so an id is never found in both lists.
int g_nextEntryId = 1;

template <typename Fn>
int AddEntry(std::vector<Entry<Fn>>& list, Fn fn) {
  const int id = g_nextEntryId++;
  list.push_back({id, std::move(fn)});
  return id;
}
template <typename Fn>
void RemoveEntry(std::vector<Entry<Fn>>& list, int id) {
  list.erase(std::remove_if(list.begin(), list.end(), [id](const Entry<Fn>& e) { return e.id == id; }), list.end());
}

// Calls each entry of the list present now once, unless it has gone by its
// turn: an entry may add or remove entries.
template <typename Fn, typename Call>
void EachStillPresent(std::vector<Entry<Fn>>& list, const Call& call) {
  // Ids are collected rather than iterators, because an entry added during a call may move the
  // whole vector. Entries added meanwhile wait for the next pass.
  std::vector<int> ids;
  for (const Entry<Fn>& e : list) ids.push_back(e.id);
  for (int id : ids) {
    auto it = std::find_if(list.begin(), list.end(), [id](const Entry<Fn>& e) { return e.id == id; });
    if (it == list.end()) continue;
    const Fn fn = it->fn;  // (the entry may go while it runs)
    call(fn);
  }
}
}  // namespace

Window::Window() { Registry().push_back(this); }

Window::ModalInput::ModalInput(Kind kind, std::function<void()> givesWayTo)
    : kind_(kind), givesWay_(std::move(givesWayTo)) {
  // The run must be on the stack before the change is told, since TakesInput compares each window
  // with the last entry.
  Runs().push_back(this);
  ModalRunsChanged();
}

Window::ModalInput::~ModalInput() {
  // The posted calls hold a bare pointer to this run, so they have to go before it does.
  if (MainLoop* loop = MainLoop::Current()) loop->RemovePosted(this);
  std::vector<Kept> kept = std::move(kept_);
  kept_.clear();
  auto& runs = Runs();
  // Removed by value, as the run that ends need not be the innermost.
  runs.erase(std::remove(runs.begin(), runs.end(), this), runs.end());
  // A window of the run that outlives it is an ordinary one now.
  for (Window* w : Registry())
    if (w->run_ == this) w->run_ = nullptr;
  // Comes after the removal, so that shields and listeners go by the run that is now innermost.
  ModalRunsChanged();
  // (A window that went meanwhile took its own out.)
  for (Kept& k : kept) k.window->HandOn(std::move(k.call));
  NoteGesture();
}

// Ties the window to this run, so it takes input only while the run is the innermost. Its shield
// is set right away, because the change told at the start of the run came before the window
// belonged to it.
void Window::ModalInput::Adopt(Window* window) {
  if (!window) return;
  window->run_ = this;
  window->ApplyInputShield(!window->TakesInput());
}

// Counted afresh from the stack. A question that gives way, begun inside another run that is
// neither, yields runs 2, questions 1 and givingWay 1.
Window::ModalState Window::CurrentModalState() {
  ModalState state;
  for (const ModalInput* run : Runs()) {
    ++state.runs;
    if (run->kind() == ModalInput::Kind::kQuestion) ++state.questions;
    if (run->GivesWay()) ++state.givingWay;
  }
  return state;
}

int Window::AddModalListener(ModalListener listener) { return AddEntry(Listeners(), std::move(listener)); }
void Window::RemoveModalListener(int id) { RemoveEntry(Listeners(), id); }
int Window::AddModalSource(ModalSource source) { return AddEntry(Sources(), std::move(source)); }
void Window::RemoveModalSource(int id) { RemoveEntry(Sources(), id); }

void Window::AskModalSources() {
  EachStillPresent(Sources(), [](const ModalSource& fn) { fn(); });
}

void Window::ModalRunsChanged() {
  for (Window* w : Registry()) w->ApplyInputShield(!w->TakesInput());
  const ModalState state = CurrentModalState();
  // (A waiting question that goes on adds or removes listeners.)
  EachStillPresent(Listeners(), [&state](const ModalListener& fn) { fn(state); });
}

// With no run every window takes input. If run A has adopted a window and run B begins inside A,
// that window is blocked until B ends, as its run is no longer the last.
bool Window::TakesInput() const { return Runs().empty() || run_ == Runs().back(); }

Window::~Window() {
  // Calls posted by this window capture its bare pointer and are dropped here, before anything
  // else is torn down.
  if (MainLoop* loop = MainLoop::Current()) loop->RemovePosted(this);
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (g_lastPressed == this) g_lastPressed = nullptr;
  // Its releases will never come, and what was kept for it goes nowhere.
  if (g_buttonsWindow == this) {
    g_buttons = 0;
    g_buttonsWindow = nullptr;
  }
  std::erase_if(KeysHeld(), [this](const auto& k) { return k.second == this; });
  // The dropped hand-on calls can no longer count themselves off. With 3 on their way in all and 2
  // of them for this window, 1 remains.
  g_handingOn -= handingOn_;
  for (ModalInput* run : Runs())
    std::erase_if(run->kept_, [this](const ModalInput::Kept& k) { return k.window == this; });
  NoteGesture();
}

// True while a button or key is held, while kept input is being handed on, or while a run still
// keeps some.
bool Window::GestureGoingOn() {
  if (g_buttons != 0 || !KeysHeld().empty() || g_handingOn > 0) return true;
  return std::any_of(Runs().begin(), Runs().end(), [](const ModalInput* run) { return !run->kept_.empty(); });
}

// Has to follow each change to what GestureGoingOn looks at, or the main loop works with an old
// answer.
void Window::NoteGesture() {
  if (MainLoop* loop = MainLoop::Current()) loop->SetGestureGoingOn(GestureGoingOn());
}

Window* Window::LastPressed() { return g_lastPressed; }

// Writes the point only when a press is held; otherwise the caller's value is left alone.
bool Window::HeldPress(WindowPoint* at) {
  if (g_pressHeld && at) *at = g_heldPressAt;
  return g_pressHeld;
}

void Window::SetCursorEverywhere(CursorId id) {
  for (Window* w : Registry()) w->SetCursor(id);
}

// Clips the area to the window and gathers requests into one posted expose. While one is waiting,
// the area only grows to the box around both: (0, 0, 10, 10) and then (50, 50, 60, 60) give a
// single expose of (0, 0, 60, 60). An area wholly outside the window, or a call without a main
// loop, does nothing.
void Window::Invalidate(const WindowRect& area) {
  WindowRect r = area;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, Width());
  r.bottom = std::min(r.bottom, Height());
  if (r.Empty()) return;
  if (exposePosted_) {
    pendingExpose_.left = std::min(pendingExpose_.left, r.left);
    pendingExpose_.top = std::min(pendingExpose_.top, r.top);
    pendingExpose_.right = std::max(pendingExpose_.right, r.right);
    pendingExpose_.bottom = std::max(pendingExpose_.bottom, r.bottom);
    return;
  }
  MainLoop* loop = MainLoop::Current();
  if (!loop) return;
  pendingExpose_ = r;
  exposePosted_ = true;
  loop->Post(
      [this] {
        // Cleared before the sink is called, so that an Invalidate made while painting posts a new
        // expose instead of joining the one being handled.
        exposePosted_ = false;
        if (WindowSink* sink = sink_) sink->OnWindowEvent([&] { sink->OnWindowExpose(pendingExpose_); });
      },
      this);
}

// The sink is looked up when the call runs, not when it is posted, so a sink changed in between
// gets the event and a cleared one gets none.
void Window::PostToSink(std::function<void(WindowSink*)> call) {
  MainLoop* loop = MainLoop::Current();
  if (!loop) return;
  loop->Post(
      [this, call = std::move(call)] {
        if (WindowSink* sink = sink_) sink->OnWindowEvent([&] { call(sink); });
      },
      this);
}

void Window::TellPressElsewhere() {
  MainLoop* loop = MainLoop::Current();
  if (Runs().empty() || !loop) return;
  const ModalInput* run = Runs().back();
  if (!run->pressElsewhere_) return;
  loop->Post(
      [run] {
        // (Posted calls of a run that ends are dropped with it.)
        if (Runs().back() == run && run->pressElsewhere_) run->pressElsewhere_();
      },
      run);
}

void Window::Deliver(const MouseEvent& e) {
  // The low three bits of the button number pick the bit, so button 2 gives 1 << 2 = 4.
  const unsigned bit = 1u << (static_cast<unsigned>(e.button) & 7u);
  if (e.kind == MouseEvent::Kind::kDown) {
    g_pressHeld = true;
    g_heldPressAt = {e.globalX, e.globalY};
    g_buttons |= bit;
    g_buttonsWindow = this;
  } else if (e.kind == MouseEvent::Kind::kUp) {
    g_pressHeld = false;
    g_buttons &= ~bit;
  }
  // Buttons are recorded even for a window that is blocked, so a gesture counts as going on
  // wherever its press landed.
  NoteGesture();
  if (!TakesInput() && e.kind == MouseEvent::Kind::kDown) TellPressElsewhere();
  if (TakesInput() && e.kind == MouseEvent::Kind::kDown) g_lastPressed = this;
  // A pointer that only moves changes nothing the person would miss.
  Offer([e](WindowSink* sink) { sink->OnWindowMouse(e); }, e.kind != MouseEvent::Kind::kMove);
}

// Held keys are a map by code, not a count: repeated downs overwrite the same entry and one up
// removes it.
void Window::DeliverKey(const KeyEvent& e) {
  if (e.kind == KeyEvent::Kind::kUp)
    KeysHeld().erase(e.code);
  else
    KeysHeld()[e.code] = this;
  NoteGesture();
  Offer([e](WindowSink* sink) { sink->OnWindowKey(e); }, true);
}

// Each character becomes a down and an up with the same code, so the up removes the held entry
// that the down made.
void Window::DeliverCharacters(const std::vector<int>& characters, int mods) {
  for (int chr : characters) {
    KeyEvent e;
    e.chr = chr;
    e.mods = mods;
    e.kind = KeyEvent::Kind::kDown;
    DeliverKey(e);
    e.kind = KeyEvent::Kind::kUp;
    DeliverKey(e);
  }
}

// Passes input on to the sink if the window may take it. Blocked input goes to Keep when `keep` is
// set and is dropped otherwise.
void Window::Offer(std::function<void(WindowSink*)> call, bool keep) {
  if (!TakesInput()) {
    if (keep) Keep(std::move(call));
    return;
  }
  // Checked again when it is handled: a run may have begun in between.
  PostToSink([this, call = std::move(call), keep](WindowSink* sink) {
    if (TakesInput())
      call(sink);
    else if (keep)
      Keep(call);
  });
}

// Stores the call in the innermost run, with its window, for handing on when the run ends. False,
// and the input is lost, when there is no run or the innermost one has no callback for giving way.
bool Window::Keep(std::function<void(WindowSink*)> call) {
  if (Runs().empty() || !Runs().back()->givesWay_) return false;
  ModalInput* run = Runs().back();
  run->kept_.push_back({this, std::move(call)});
  NoteGesture();
  if (!run->told_) {
    // Set with the first kept input, so the run is asked to give way once, however much more
    // arrives.
    run->told_ = true;
    if (MainLoop* loop = MainLoop::Current())
      loop->Post(
          [run] {
            // (Posted calls of a run that ends are dropped with it.)
            const std::function<void()> told = run->givesWay_;
            // A copy is called, so the callback may end the run that owned the original.
            if (told) told();
          },
          run);
  }
  return true;
}

// Delivers kept input through the loop once its run has ended. Both counters rise now, so the
// gesture goes on across the gap between the run and the delivery.
void Window::HandOn(std::function<void(WindowSink*)> call) {
  MainLoop* loop = MainLoop::Current();
  if (!loop) return;
  ++handingOn_;
  ++g_handingOn;
  loop->Post(
      [this, call = std::move(call)] {
        // Counted off before the sink is called, because the sink may destroy this window and its
        // destructor subtracts what is left in handingOn_.
        --handingOn_;
        --g_handingOn;
        if (!TakesInput()) {
          Keep(call);
        } else if (WindowSink* sink = sink_) {
          sink->OnWindowEvent([&] { call(sink); });
        }
        NoteGesture();
      },
      this);
}

void Window::DeliverFocus(bool gained) {
  // The releases of keys held go where the focus went.
  if (!gained) {
    // Without this, a key released after the focus moved would count as held for good.
    std::erase_if(KeysHeld(), [this](const auto& k) { return k.second == this; });
    NoteGesture();
  }
  // Posted without asking TakesInput, so a focus change reaches a window that a run blocks.
  PostToSink([gained](WindowSink* sink) { sink->OnWindowFocus(gained); });
}

void Window::DeliverExpose(const WindowRect& area) { Invalidate(area); }

void Window::DeliverClose() {
  PostToSink([](WindowSink* sink) { sink->OnWindowClose(); });
}

// Calls the sink directly, because the effect is needed as the return value. No sink, a blocked
// window or an effect outside 1 to 3 gives 0.
int Window::DeliverDrag(const DragEvent& e) {
  if (!sink_ || !TakesInput()) return 0;
  WindowSink* sink = sink_;
  int effect = 0;
  sink->OnWindowEvent([&] { effect = sink->OnWindowDrag(e); });
  return (effect >= 1 && effect <= 3) ? effect : 0;
}

void Window::SetTitle(const std::string& title) {
  title_ = title;
  ApplyTitle();
}

void Window::SetModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  ApplyTitle();
}

// Builds the title as UTF-8 from Mac Roman bytes, with a bullet in front when modified. Byte 0x80
// is U+00C4 and becomes 0xC3 0x84; byte 0xA5 is U+2022 and becomes 0xE2 0x80 0xA2.
std::string Window::ShownTitle() const {
  std::string shown = modified_ ? "\u2022 " : "";
  for (char c : title_) {
    const uint32_t u = MacRomanToUnicode(static_cast<uint8_t>(c));
    if (u < 0x80) {
      shown += static_cast<char>(u);
    } else if (u < 0x800) {
      shown += static_cast<char>(0xC0 | (u >> 6));
      shown += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      shown += static_cast<char>(0xE0 | (u >> 12));
      shown += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      shown += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return shown;
}

void Window::SetSizeLimits(const WindowSizeLimits& limits) {
  limits_ = limits;
  ApplySizeLimits();
}

// A maximum of 0 or less means no limit. The minimum is applied last and wins a conflict: width
// 150 with maximum 100 and minimum 200 becomes 100, then 200. The result is at least 1 x 1.
void Window::ClampToLimits(int* width, int* height) const {
  if (limits_.maxWidth > 0) *width = std::min(*width, limits_.maxWidth);
  if (limits_.maxHeight > 0) *height = std::min(*height, limits_.maxHeight);
  *width = std::max(*width, std::max(limits_.minWidth, 1));
  *height = std::max(*height, std::max(limits_.minHeight, 1));
}

// Lets the sink adjust the new bounds before they are settled. The result is compared with what
// the window has now, so only a real difference asks for a resize or move: if the window is 300
// wide and the sink cuts the bounds to 250, Resize gets 250.
void Window::DeliverBounds(const WindowRect& bounds, bool sized, bool moved) {
  PostToSink([this, bounds, sized, moved](WindowSink* sink) {
    WindowRect b = bounds;
    sink->OnWindowBoundsChanging(&b, sized, moved);
    if (b.right - b.left != Width() || b.bottom - b.top != Height()) Resize(b.right - b.left, b.bottom - b.top);
    const WindowPoint origin = ScreenOrigin();
    if (b.left != origin.x || b.top != origin.y) MoveTo(b.left, b.top);
    sink->OnWindowBoundsChanged(b, sized, moved);
  });
}

void Window::DeliverCollapse(bool collapsed) {
  PostToSink([this, collapsed](WindowSink* sink) {
    // A sink that returns false refuses the change, and the window is put back into the opposite
    // state.
    if (!sink->OnWindowCollapse(collapsed)) SetCollapsed(!collapsed);
  });
}

// Cuts the area in place to what both the window and the picture cover: left -5 and right 400,
// with a window 300 wide and a picture 280 wide, become 0 and 280. On false the area has been
// changed too and is empty.
bool Window::ClipArea(int pictureWidth, int pictureHeight, WindowRect* area) const {
  area->left = std::max(area->left, 0);
  area->top = std::max(area->top, 0);
  area->right = std::min({area->right, Width(), pictureWidth});
  area->bottom = std::min({area->bottom, Height(), pictureHeight});
  return !area->Empty();
}

}  // namespace os
