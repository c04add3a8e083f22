#pragma once
// The faces the system has, for a character that a face of ours lacks: the
// system's font configuration sorts the installed faces by their likeness
// to ours (family, weight, width, slant) and the first of them that holds
// the character draws it, as every other program on the desktop would.
// What the configuration sorted is kept per face of ours, and each answer
// per face and character, so that drawing asks once per character. Any
// thread; one lock, held while the configuration is read.
#include <cstdint>
#include <string>

namespace os {

struct FaceFile {
  std::string path;  // empty: no face the system has holds the character
  int index = 0;     // of the face inside its file (a collection has several)
};

// A face for the character, chosen for the face in basePath (a font file),
// which lacks it; never that face itself. An empty path when no installed
// face holds the character, or the system has no font configuration.
FaceFile FallbackFace(const std::string& basePath, uint32_t code);

}  // namespace os
