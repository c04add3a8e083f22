#include "remote/SSaveSource.h"

#include <istream>
#include <ostream>

#include "model/CDirtyFlagSet.h"
#include "model/ChunkRemoteSynth.h"
#include "os/ErrorReport.h"
#include "remote/PERSISTPARAMS.h"
#include "remote/Persist.h"

namespace Oskend {

bool SSaveSource::Save(std::ostream& out, FTYPE type, std::uint32_t selector) const {
  if (!pendingHostData.empty()) {
    out.write(pendingHostData.data(), static_cast<std::streamsize>(pendingHostData.size()));
    return static_cast<bool>(out);
  }
  if (image.size() != CHUNK_REMOTESYNTH::kSize) return false;
  // The writer only reads the image it is given: it reads this one, which
  // host threads share, in place (a copy is a fresh megabyte, whose page
  // faults hold a loaded machine's thread for tens of milliseconds).
  PERSISTPARAMS params;
  params.type = type;
  params.index = selector;
  params.image = CHUNK_REMOTESYNTH(const_cast<std::uint8_t*>(image.data()));
  params.filter = filter;
  return PersistSaveStream(out, pmid, &params);
}

bool SSaveSource::CanLoad(std::istream& in, std::vector<std::uint8_t>* loaded, SLoadScratch* scratch) const {
  if (image.size() != CHUNK_REMOTESYNTH::kSize) return false;
  std::vector<std::uint8_t> own;
  std::vector<std::uint8_t>& copy = loaded != nullptr ? *loaded : own;
  copy.assign(image.begin(), image.end());
  PERSISTPARAMS params;
  params.image = CHUNK_REMOTESYNTH(copy.data());
  params.filter = filter;
  CDirtyFlagSet dirty;
  try {
    if (!PersistLoadStream(in, pmid, &params, dirty, scratch)) return false;
  } catch (...) {
    os::ReportCaughtException("SSaveSource::CanLoad");
    return false;
  }
  return true;
}

}  // namespace Oskend
