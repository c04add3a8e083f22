#include "os/window/FallbackFaces.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <utility>

#include "os/Lock.h"

namespace os {
namespace {

// The pattern the installed faces are sorted by: the likeness of the face
// in the file, or a plain sans face when the file cannot be read.
FcPattern* LikenessOf(const std::string& path) {
  FcPattern* likeness = FcPatternCreate();
  if (likeness == nullptr) return nullptr;
  int count = 0;
  FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  FcChar8* family = nullptr;
  if (face != nullptr && FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch) {
    FcPatternAddString(likeness, FC_FAMILY, family);
    for (const char* property : {FC_WEIGHT, FC_WIDTH, FC_SLANT}) {
      int value = 0;
      if (FcPatternGetInteger(face, property, 0, &value) == FcResultMatch)
        FcPatternAddInteger(likeness, property, value);
    }
  } else {
    FcPatternAddString(likeness, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  }
  if (face != nullptr) FcPatternDestroy(face);
  return likeness;
}

// Whether a sorted face can draw the character here: it holds it, its
// outlines scale to any size (a face of fixed bitmaps has no cell size of
// ours), and it is no face of coloured pictures.
bool Draws(FcPattern* font, uint32_t code) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !FcCharSetHasChar(chars, code))
    return false;
  FcBool yes = FcFalse;
  if (FcPatternGetBool(font, FC_SCALABLE, 0, &yes) == FcResultMatch && !yes) return false;
  yes = FcFalse;
  return !(FcPatternGetBool(font, FC_COLOR, 0, &yes) == FcResultMatch && yes);
}

struct Finder {
  os::Lock lock;
  FcConfig* config = nullptr;
  bool configFailed = false;
  // Per face of ours: the installed faces by likeness, each adding
  // characters the ones before lack.
  std::map<std::string, FcFontSet*> sorted;
  std::map<std::pair<std::string, uint32_t>, FaceFile> answers;

  ~Finder() {
    for (auto& entry : sorted)
      if (entry.second != nullptr) FcFontSetDestroy(entry.second);
    if (config != nullptr) FcConfigDestroy(config);
  }

  // The lock is held.
  FcFontSet* Sorted(const std::string& basePath) {
    auto it = sorted.find(basePath);
    if (it != sorted.end()) return it->second;
    if (config == nullptr && !configFailed) {
      config = FcInitLoadConfigAndFonts();
      configFailed = config == nullptr;
    }
    FcFontSet* set = nullptr;
    if (FcPattern* likeness = config != nullptr ? LikenessOf(basePath) : nullptr) {
      FcConfigSubstitute(config, likeness, FcMatchPattern);
      FcDefaultSubstitute(likeness);
      FcResult result = FcResultNoMatch;
      set = FcFontSort(config, likeness, FcTrue, nullptr, &result);
      FcPatternDestroy(likeness);
    }
    sorted.emplace(basePath, set);
    return set;
  }

  FaceFile Choose(const std::string& basePath, uint32_t code) {
    FaceFile chosen;
    FcFontSet* set = Sorted(basePath);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      FcChar8* file = nullptr;
      if (!Draws(font, code) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      int index = 0;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      const std::string path = reinterpret_cast<const char*>(file);
      if (path == basePath && index == 0) continue;
      chosen.path = path;
      chosen.index = index;
      break;
    }
    return chosen;
  }
};

Finder& TheFinder() {
  static Finder finder;
  return finder;
}

}  // namespace

FaceFile FallbackFace(const std::string& basePath, uint32_t code) {
  Finder& finder = TheFinder();
  std::lock_guard<os::Lock> hold(finder.lock);
  const auto key = std::make_pair(basePath, code);
  auto it = finder.answers.find(key);
  if (it != finder.answers.end()) return it->second;
  FaceFile chosen = finder.Choose(basePath, code);
  finder.answers.emplace(key, chosen);
  return chosen;
}

}  // namespace os
