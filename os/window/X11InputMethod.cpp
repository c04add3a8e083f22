#include "os/window/X11InputMethod.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <langinfo.h>

#include <cstring>

#include <utility>
#include <vector>

namespace os {

namespace {

// Xlib keeps the modifiers (which method XOpenIM opens) for each locale
// of the process, which a host's own windows share: what the host had is
// put back once the method is open.
class LocaleModifiers {
 public:
  LocaleModifiers() {
    if (const char* had = XSetLocaleModifiers(nullptr)) {
      had_ = had;
      known_ = true;
    }
  }
  ~LocaleModifiers() {
    if (known_) XSetLocaleModifiers(had_.c_str());
  }
  LocaleModifiers(const LocaleModifiers&) = delete;
  LocaleModifiers& operator=(const LocaleModifiers&) = delete;

 private:
  std::string had_;
  bool known_ = false;
};

// Whether locale modifiers name Xlib's built-in method: no method
// ("@im=" or none at all), "none" or "local".
bool NamesBuiltIn(const std::string& modifiers) {
  const size_t at = modifiers.find("@im=");
  if (at == std::string::npos) return true;
  const std::string name = modifiers.substr(at + 4, modifiers.find('@', at + 4) - (at + 4));
  return name.empty() || name == "none" || name == "local";
}

}  // namespace

std::shared_ptr<X11InputMethod> X11InputMethod::Open(Display* display) {
  // Opened under the process's locale as it stands: its owner (a host, for
  // the plug-in) chose it, and changing it here would free the name Xlib
  // reads on the owner's threads as they open methods of their own.
  if (!XSupportsLocale()) return nullptr;
  LocaleModifiers kept;
  // "" takes XMODIFIERS: the desktop's method. Where that is not running
  // (or names none), the built-in one.
  XIM im = nullptr;
  bool builtIn = false;
  for (const char* modifiers : {"", "@im=none"}) {
    const char* inEffect = XSetLocaleModifiers(modifiers);
    if (!inEffect) continue;
    builtIn = NamesBuiltIn(inEffect);
    im = XOpenIM(display, nullptr, nullptr, nullptr);
    if (im) break;
  }
  if (!im) return nullptr;
  std::shared_ptr<X11InputMethod> made(new X11InputMethod(im));
  made->legacyTables_ = builtIn && std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0;
  // A desktop's method that ends takes its contexts with it.
  XIMCallback destroyed{reinterpret_cast<XPointer>(made.get()), &X11InputMethod::OnDestroyed};
  XSetIMValues(im, XNDestroyCallback, &destroyed, nullptr);
  return made;
}

X11InputMethod::X11InputMethod(XIM im) : im_(im) {}

X11InputMethod::~X11InputMethod() {
  if (alive_) XCloseIM(im_);
}

void X11InputMethod::OnDestroyed(XIM, XPointer self, XPointer) {
  reinterpret_cast<X11InputMethod*>(self)->alive_ = false;
}

std::unique_ptr<X11InputMethod::Context> X11InputMethod::CreateContext(unsigned long window) {
  if (!alive_) return nullptr;
  XIMStyles* styles = nullptr;
  if (XGetIMValues(im_, XNQueryInputStyle, &styles, nullptr) != nullptr || !styles) return nullptr;
  // The window shows no text being composed, nor a status of its own: the
  // method shows what it composes in a window of its own, if at all.
  XIMStyle chosen = 0;
  for (XIMStyle wanted : {XIMStyle{XIMPreeditNothing | XIMStatusNothing}, XIMStyle{XIMPreeditNone | XIMStatusNone}}) {
    for (unsigned short i = 0; i < styles->count_styles && !chosen; ++i)
      if (styles->supported_styles[i] == wanted) chosen = wanted;
    if (chosen) break;
  }
  XFree(styles);
  if (!chosen) return nullptr;
  XIC ic = XCreateIC(im_, XNInputStyle, chosen, XNClientWindow, static_cast<::Window>(window), XNFocusWindow,
                     static_cast<::Window>(window), nullptr);
  if (!ic) return nullptr;
  long filterEvents = 0;
  XGetICValues(ic, XNFilterEvents, &filterEvents, nullptr);
  return std::unique_ptr<Context>(new Context(shared_from_this(), ic, filterEvents));
}

X11InputMethod::Context::Context(std::shared_ptr<X11InputMethod> method, XIC ic, long filterEvents)
    : method_(std::move(method)), ic_(ic), filterEvents_(filterEvents) {}

X11InputMethod::Context::~Context() {
  if (method_->Alive()) XDestroyIC(ic_);
}

void X11InputMethod::Context::SetFocus(bool focused) {
  if (!method_->Alive()) return;
  if (focused)
    XSetICFocus(ic_);
  else
    XUnsetICFocus(ic_);
}

void X11InputMethod::Context::Lookup(XEvent* keyPress, std::string* text, unsigned long* keysym) {
  text->clear();
  *keysym = NoSymbol;
  if (!method_->Alive()) return;
  // A word an input method commits may be longer than a letter.
  std::vector<char> buffer(64);
  for (int tries = 0; tries < 2; ++tries) {
    KeySym sym = NoSymbol;
    Status status = 0;
    const int length = Xutf8LookupString(ic_, &keyPress->xkey, buffer.data(), static_cast<int>(buffer.size()),
                                         &sym, &status);
    if (status == XBufferOverflow) {
      buffer.resize(static_cast<size_t>(length) + 1);
      continue;
    }
    if (status == XLookupKeySym || status == XLookupBoth) *keysym = sym;
    if ((status == XLookupChars || status == XLookupBoth) && length > 0)
      text->assign(buffer.data(), static_cast<size_t>(length));
    return;
  }
}

}  // namespace os
