/*
 * Turns a recorded text file into SynthRecordLine values. ReadLines cuts it at line ends and hands
 * each piece to Parse, or to ParseHeard, which takes off the time and mode and passes the
 * remainder to Parse. ShortBytes and Only work on the resulting vectors alone.
 */
#include "tests/support/jacksynth/SynthRecord.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vesk::test {

namespace {

SynthRecordLine Parse(const std::string& text) {
  SynthRecordLine line;
  std::istringstream in(text);
  in >> line.what;
  for (std::string w; in >> w;) line.words.push_back(w);
  // Base 0 accepts decimal and 0x forms: "param 0 0x010a 5" gives section 0, id 266, value 5.
  auto number = [&](size_t i) { return static_cast<int>(std::strtol(line.words[i].c_str(), nullptr, 0)); };
  // The count check keeps number() within words; a param line of another length leaves the three
  // fields at -1.
  if (line.what == "param" && line.words.size() == 3) {
    line.section = number(0);
    line.id = number(1);
    line.value = number(2);
  } else if (line.what == "short") {
    // Base 16 without a prefix: "short 90 3c 64" gives 144, 60, 100.
    for (const std::string& w : line.words) line.bytes.push_back(static_cast<uint8_t>(std::strtoul(w.c_str(), nullptr, 16)));
  }
  return line;
}

// "MICROSECONDS MODE LINE".
SynthRecordLine ParseHeard(const std::string& text) {
  std::istringstream in(text);
  long long us = -1;
  int mode = -1;
  in >> us >> mode;
  std::string rest;
  std::getline(in >> std::ws, rest);
  SynthRecordLine line = Parse(rest);
  line.us = us;
  line.mode = mode;
  return line;
}

std::vector<SynthRecordLine> ReadLines(const std::string& path, SynthRecordLine (*parse)(const std::string&)) {
  std::vector<SynthRecordLine> lines;
  std::ifstream in(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  // An empty line still yields an entry, with an empty `what`; a file that cannot be opened yields
  // none.
  for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(parse(all.substr(start, end - start)));
  return lines;
}

}  // namespace

std::vector<SynthRecordLine> SynthRecord::Read(const std::string& path) { return ReadLines(path, Parse); }

std::vector<SynthRecordLine> SynthRecord::ReadHeard(const std::string& path) { return ReadLines(path, ParseHeard); }

std::vector<uint8_t> SynthRecord::ShortBytes(const std::vector<SynthRecordLine>& lines) {
  std::vector<uint8_t> bytes;
  // Parse fills bytes for "short" lines only, so other kinds add nothing here.
  for (const auto& l : lines) bytes.insert(bytes.end(), l.bytes.begin(), l.bytes.end());
  return bytes;
}

std::vector<SynthRecordLine> SynthRecord::Only(const std::vector<SynthRecordLine>& lines,
                                               const std::string& what) {
  std::vector<SynthRecordLine> out;
  for (const auto& l : lines)
    if (l.what == what) out.push_back(l);
  return out;
}

}  // namespace vesk::test
