#pragma once
#include <string>

namespace os {

// The character type (LC_CTYPE) of a program that owns its process. Xlib
// opens the input method under the process's locale: a UTF-8 one gives
// every layout's dead keys and compose sequences their letters, "C" only
// Latin-1's. The locale is the whole process's, and changing it frees the
// name another thread (Xlib's, as it opens a method) may be reading: only
// a program's main chooses it, before its threads start. A plug-in never
// does; its host owns the process's locale.
class ProgramLocale {
 public:
  // The person's locale where that has UTF-8 for its characters, else
  // "C.UTF-8"; the other categories stay "C". Main thread, at start.
  static void ChooseUtf8CharacterType();
  // The name of the person's locale (LC_ALL, LC_CTYPE or LANG, the first
  // set) where that has UTF-8 for its characters, else "C.UTF-8", whatever
  // the process's own: the tables of the person's desktop (compose) are
  // found by it. Any thread (it reads the environment, which the program
  // never changes).
  static std::string PersonsUtf8Locale();
};

}  // namespace os
