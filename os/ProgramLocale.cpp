#include "os/ProgramLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace os {

namespace {

// Whether a locale (a name setlocale takes, "" for the person's) has UTF-8
// for its characters; asked of a locale of its own, so the process's stays.
bool IsUtf8(const char* name) {
  locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
  if (!l) return false;
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, l), "UTF-8") == 0;
  freelocale(l);
  return utf8;
}

}  // namespace

void ProgramLocale::ChooseUtf8CharacterType() {
  if (!IsUtf8("") || !setlocale(LC_CTYPE, "")) setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace os
