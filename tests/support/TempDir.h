#pragma once
// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
#include <string>
#include <vector>

namespace vesk::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Names in the folder, sorted, without "." and "..".
  std::vector<std::string> List() const;

 private:
  std::string path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// Makes the process's character type (LC_CTYPE) `name` for the life of
// the object, as a program's main chooses it; on the test's main thread
// before any window opens.
class ScopedCharacterType {
 public:
  explicit ScopedCharacterType(const char* name);
  ~ScopedCharacterType();
  ScopedCharacterType(const ScopedCharacterType&) = delete;
  ScopedCharacterType& operator=(const ScopedCharacterType&) = delete;

 private:
  std::string old_;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& data);

}  // namespace vesk::test
