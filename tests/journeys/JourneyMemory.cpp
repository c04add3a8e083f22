/*
 * Compares images of the synthesizer's memory byte by byte and describes a data file by the
 * stretches it holds. MemoryInFile loads a file into an image of full size, so a FileKind's
 * stretches can go straight to MemoryDifferences as the places to compare. OpenFileDialog takes
 * the same FileKind to pick the file type on screen.
 */
#include "tests/journeys/JourneyMemory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/CDirtyFlagSet.h"
#include "model/ChunkGlobal.h"
#include "model/ChunkRemoteSynth.h"
#include "remote/Persist.h"
#include "tests/journeys/EditorJourney.h"

namespace vesk::journey {

namespace {
using L = Oskend::RemoteSynthLayout;
}  // namespace

const std::vector<Stretch> kWholeMemory{{0, Oskend::CHUNK_REMOTESYNTH::kSize}};

std::string MemoryDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t* count,
                              const std::vector<Stretch>& stretches) {
  std::string where;
  *count = 0;
  // Only offsets present in both images are compared, so an empty image gives a count of 0 and no
  // text.
  for (const Stretch& s : stretches)
    for (size_t i = s.at; i < std::min({s.at + s.size, a.size(), b.size()}); ++i)
      // (The editor writes its own byte into the global block's scratch
      // place before it sends the block.)
      // (Appended piece by piece: g++ 12 at -O3 takes "text" + a temporary
      // string for an overlapping copy.)
      if (a[i] != b[i] && i != Oskend::CHUNK_GLOBAL::kSendScratch && ++*count <= 8)
        where.append(" ").append(std::to_string(i)).append(":").append(std::to_string(a[i]))
            .append("->").append(std::to_string(b[i]));
  return where;
}

// The global stretch runs from kGlobal up to the program banks, so its unsigned size holds only
// while kGlobal lies before kProgBanks in the layout.
const FileKind kAllData{"All Data (*.VSKall)", "Evening.VSKall", Oskend::FTYPE::All,
                        {{L::kCombis, L::kCombisSize}, {L::kProgBanks, L::kProgBanksSize},
                         {L::kCombiEditBuffer, L::kCombiSize}, {L::kGlobal, L::kProgBanks - L::kGlobal}},
                        {"dump global 0 0 0", "dump program-bank 0 -1 0", "dump program-bank 3 -1 0",
                         "dump combinations 0 -1 0"}};

std::vector<uint8_t> MemoryInFile(const std::string& path, Oskend::FTYPE type, Oskend::FXBFILTERINFO* filter) {
  std::vector<uint8_t> bytes(Oskend::CHUNK_REMOTESYNTH::kSize);
  Oskend::PERSISTPARAMS params;
  params.image = Oskend::CHUNK_REMOTESYNTH(bytes.data());
  if (filter) params.filter = *filter;
  CDirtyFlagSet dirty;
  try {
    if (!Oskend::PersistLoadStream(path.c_str(), 0, &params, dirty) || params.type != type) return {};
  } catch (...) {
    return {};
  }
  // Reached only after a load of the right type, so a failed one leaves the caller's filter as it
  // was.
  if (filter) *filter = params.filter;
  return bytes;
}

os::XDisplayDriver::TopWindow OpenFileDialog(EditorJourney& j, const std::string& item, const std::string& title,
                                             const FileKind& kind) {
  os::XDisplayDriver::TopWindow dialog;
  EXPECT_TRUE(j.ChooseUtility(item)) << "the UTILITY menu did not open";
  // Without a dialog there is no place to click, so the test fails here and the caller gets a
  // default-made window.
  if (!j.WaitForWindowNamed(title, &dialog, 5000)) {
    ADD_FAILURE() << "no " << title << " dialog:" << j.stage_.ScreenList();
    return dialog;
  }
  const Point popUp = WindowMap::FileDialogTypePopUp();
  EXPECT_TRUE(j.PopUpAndChoose(dialog.rect.x + popUp.x, dialog.rect.y + popUp.y, j.Map().FileDialogType(kind.description)))
      << "the type pop-up of " << title << " did not open";
  return dialog;
}

}  // namespace vesk::journey
