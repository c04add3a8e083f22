#include "tests/support/jacksynth/WritingFirst.h"

#include <sstream>

namespace vesk::test {

std::vector<std::vector<std::string>> WritingFirst::Commands(const std::string& listing,
                                                             const std::string& synthClient) {
  // "jack_lsp -c": each port, then the ports it is connected to, indented.
  const std::string synthIn = synthClient + ":in", synthOut = synthClient + ":out";
  std::vector<std::string> writers, readers;
  std::string port;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("   ", 0) != 0) {
      port = line;
      continue;
    }
    const std::string peer = line.substr(3);
    if (port == synthIn) writers.push_back(peer);
    if (port == synthOut) readers.push_back(peer);
  }
  // The program's two ports are those of the client that both writes to the
  // synthesizer and reads from it: the standalone program's own client may
  // write to it a moment too, from a port of its own that comes and goes.
  const auto client = [](const std::string& p) { return p.substr(0, p.find(':')); };
  std::string out, in;
  for (const std::string& w : writers)
    for (const std::string& r : readers)
      if (client(w) == client(r)) {
        out = w;
        in = r;
      }
  if (out.empty()) return {};
  return {{"jack_disconnect", synthOut, in},
          {"jack_disconnect", out, synthIn},
          {"jack_connect", out, synthIn},
          {"jack_connect", synthOut, in}};
}

}  // namespace vesk::test
