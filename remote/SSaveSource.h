#pragma once
// What a save of the working image writes, taken as it stands on the
// image's own thread so that another thread can write it later: the image
// with the editor's state and the mode the pages show in it, the filter of
// the setup switches, the host's data that waits to be sent (written as it
// is), and whether the image had ever held a whole state.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "model/FXBFILTERINFO.h"
#include "remote/FTYPE.h"

namespace Oskend {

struct SLoadScratch;

struct SSaveSource {
  std::vector<std::uint8_t> image;
  FXBFILTERINFO filter;
  std::string pendingHostData;
  std::uint8_t pmid = 0;
  // The kind of sound being edited: 0 a performance, 2 a program.
  int soundMode = 0;
  bool wholeState = false;

  // Any thread: what SaveStream writes of this for `type` and `selector`.
  bool Save(std::ostream& out, FTYPE type, std::uint32_t selector) const;
  // Any thread: whether a stream would load over this image: it is read
  // into a copy (in `image` when it is given, whose buffer is reused; it
  // then holds the image the stream makes), and nothing changes. With
  // `scratch` the load reads into its buffers.
  bool CanLoad(std::istream& in, std::vector<std::uint8_t>* image = nullptr,
               SLoadScratch* scratch = nullptr) const;
};

}  // namespace Oskend
