#include "os/ProgramLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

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

// Whether a locale's name says UTF-8 for its characters ("de_DE.UTF-8",
// "en_US.utf8@euro"): for one the system's C library was not given, whose
// tables of other kinds (compose) the system still has.
bool NamesUtf8(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  std::string codeset;
  for (size_t i = dot + 1; i < name.size() && name[i] != '@'; ++i)
    if (name[i] != '-') codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return codeset == "utf8";
}

}  // namespace

std::string ProgramLocale::PersonsUtf8Locale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == 0) continue;
    return IsUtf8(name) || NamesUtf8(name) ? name : "C.UTF-8";
  }
  return "C.UTF-8";
}

void ProgramLocale::ChooseUtf8CharacterType() {
  if (!IsUtf8("") || !setlocale(LC_CTYPE, "")) setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace os
