#pragma once
// The synthesizer's memory as journeys compare it: stretches of it, the
// bytes at which two images differ, and the data files of the program that
// hold parts of it (read as the program reads them, and chosen in its file
// dialogs as a person does).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/FXBFILTERINFO.h"
#include "os/xdrive/XDisplayDriver.h"
#include "remote/FTYPE.h"

namespace vesk::journey {

class EditorJourney;

// A stretch of the synthesizer's memory.
struct Stretch {
  size_t at, size;
};
extern const std::vector<Stretch> kWholeMemory;

// The bytes of those stretches at which two images of the synthesizer's
// memory differ (the first few, "offset:a->b") and how many there are.
std::string MemoryDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t* count,
                              const std::vector<Stretch>& stretches = kWholeMemory);

// A kind of data file, as a person saves one and loads it back.
struct FileKind {
  std::string description;  // in the dialogs' type pop-up
  std::string name;         // the name the person gives the file
  Oskend::FTYPE type;
  std::vector<Stretch> held;  // what it holds of the instrument's memory
  std::vector<std::string> sent;  // what loading it sends
};

// The performances, the program banks, the performance edit buffer and the
// global block. (The file holds the current performance too: the program's
// record of it, which the instrument keeps in no memory.)
extern const FileKind kAllData;

// The memory a data file holds (the rest zeros), read as the program reads
// it; empty when the file is not one of that kind. With `filter`, what it
// says is taken, and it is given back as the file had it.
std::vector<uint8_t> MemoryInFile(const std::string& path, Oskend::FTYPE type,
                                  Oskend::FXBFILTERINFO* filter = nullptr);

// Opens a file dialog through the UTILITY menu and chooses its kind of file
// in the type pop-up; the dialog.
os::XDisplayDriver::TopWindow OpenFileDialog(EditorJourney& j, const std::string& item, const std::string& title,
                                             const FileKind& kind);

}  // namespace vesk::journey
