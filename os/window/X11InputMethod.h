#pragma once
// The window system's input method on one display, through which every key
// is read: the one the desktop runs (named by XMODIFIERS: an input method
// for Chinese, Japanese or Korean), else the built-in one, which applies
// the system's compose tables (dead keys, the Compose key). Every layout's
// letters then arrive as the system converts them, as in every other
// program on the desktop. One per connection (X11Connection), opened with
// its first window; each window has a context of its own. Main thread
// only, as the windows are.
//
// The method is bound to the character type of the locale in force when
// it opens, and that locale is the process's owner's: it is never changed
// here (a host's threads read its name). A host that never chose one runs
// in "C": its built-in method is not used for typing there (see
// ComposesByLegacyTables).
//
// Waits: a desktop's method answers over the X connection (its opening, each
// key it takes) and Xlib waits for the answer with no bound of its own, nor
// one a caller can set: a method that stops answering holds the thread of
// the windows, as it holds every program on that desktop that uses it. The
// built-in method never waits.
#include <cstdint>
#include <memory>
#include <string>

struct _XDisplay;
struct _XIM;
struct _XIC;
union _XEvent;

namespace os {

class X11InputMethod : public std::enable_shared_from_this<X11InputMethod> {
 public:
  // The desktop's method, else the built-in one; null when neither opens
  // (Xlib has no support for the process's locale). The thread of the loop
  // that owns `display`.
  static std::shared_ptr<X11InputMethod> Open(_XDisplay* display);
  ~X11InputMethod();
  X11InputMethod(const X11InputMethod&) = delete;
  X11InputMethod& operator=(const X11InputMethod&) = delete;

  // False once the method went (a desktop's server that ended): its
  // contexts are of no use from then on.
  bool Alive() const { return alive_; }
  // The built-in method of a locale whose characters are not UTF-8 (the
  // "C" of a host that chose none): it composes by that locale's tables,
  // Latin-1's, where a sequence means another character than on the
  // person's desktop (Compose - - a soft hyphen) or none (the euro's).
  // The windows compose with the tables of UTF-8 themselves then
  // (KeyComposer); a desktop's method composes as it does everywhere.
  bool ComposesByLegacyTables() const { return legacyTables_; }

  // The state of typing into one window: a dead key pressed waits here for
  // the letter it goes with.
  class Context {
   public:
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    // The events the method must see beyond those the window asks for.
    long FilterEvents() const { return filterEvents_; }
    bool Alive() const { return method_->Alive(); }
    // The window took or lost the keyboard.
    void SetFocus(bool focused);
    // What a key press types, as UTF-8 (a letter, a composed letter, an
    // input method's word), and its key symbol (none for a word the method
    // committed). The event must have passed XFilterEvent.
    void Lookup(_XEvent* keyPress, std::string* text, unsigned long* keysym);

   private:
    friend class X11InputMethod;
    Context(std::shared_ptr<X11InputMethod> method, _XIC* ic, long filterEvents);
    std::shared_ptr<X11InputMethod> method_;
    _XIC* ic_;
    long filterEvents_;
  };
  // A context for the window; null when the method offers none that shows
  // nothing of its own (no preedit or status area).
  std::unique_ptr<Context> CreateContext(unsigned long window);

 private:
  explicit X11InputMethod(_XIM* im);
  static void OnDestroyed(_XIM* im, char* self, char* unused);

  _XIM* im_;
  bool alive_ = true;
  bool legacyTables_ = false;
};

}  // namespace os
