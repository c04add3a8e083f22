#pragma once
// The buffers a chunk's load reads into, kept by a caller that loads often
// (the plug-in checks every chunk its host sets on the host's thread), so
// that a load of a whole bank chunk reuses memory it has touched before: on
// a loaded machine every fresh megabyte costs hundreds of page faults.
#include <cstdint>
#include <vector>

namespace Oskend {

struct SLoadScratch {
  std::vector<std::uint8_t> body;
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> expanded;
};

}  // namespace Oskend
