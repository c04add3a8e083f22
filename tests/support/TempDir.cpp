/*
 * Gives a test a scratch folder, a changed environment variable or a changed LC_CTYPE, each undone
 * by its object's destructor, and reads or writes whole files. The two scoped classes save the
 * previous value when built, so nested ones must end in reverse order.
 */
#include "tests/support/TempDir.h"

#include <locale.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vesk::test {

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so it needs this writable buffer, which then holds
  // the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "vesk-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  if (const char* v = std::getenv(name)) {
    // Tells a variable set to an empty string from an unset one.
    had_ = true;
    old_ = v;
  }
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    ::setenv(name_.c_str(), old_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedCharacterType::ScopedCharacterType(const char* name) {
  const char* now = setlocale(LC_CTYPE, nullptr);
  // Copied before the next setlocale call, which may overwrite the returned string.
  old_ = now ? now : "C";
  if (!setlocale(LC_CTYPE, name)) throw std::runtime_error(std::string("no locale ") + name + " here");
}

ScopedCharacterType::~ScopedCharacterType() { setlocale(LC_CTYPE, old_.c_str()); }

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

}  // namespace vesk::test
