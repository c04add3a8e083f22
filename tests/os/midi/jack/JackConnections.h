#pragma once
// What the JACK server itself says is connected, asked through its own
// tools as a patchbay would: the tests' view of the graph, independent of
// what the backend believes.
#include <cstdio>
#include <string>
#include <vector>

namespace vesk::test {

// The ports connected to a port, as the server lists them.
inline std::vector<std::string> JackConnectionsOf(const std::string& port) {
  std::vector<std::string> found;
  FILE* f = popen(("jack_lsp -c '" + port + "' 2>/dev/null").c_str(), "r");
  if (!f) return found;
  char line[512];
  while (fgets(line, sizeof line, f)) {
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == ' ')) l.pop_back();
    if (l.size() > 3 && l.compare(0, 3, "   ") == 0) found.push_back(l.substr(3));
  }
  pclose(f);
  return found;
}

}  // namespace vesk::test
