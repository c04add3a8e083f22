#pragma once
// The connections between a program and the simulated synthesizer made
// anew with the program's output first, as a patchbay that wires outputs
// before inputs leaves them: the synthesizer then runs after the program in
// each cycle, and the program's ports are exposed to its late cycles.
#include <string>
#include <vector>

namespace vesk::test {

class WritingFirst {
 public:
  // From "jack_lsp -c" output, the jack_disconnect and jack_connect
  // command lines that remake the links between the synthesizer's client
  // `synthClient` (ports "in" and "out") and the client that both writes
  // to it and reads from it; none when there is no such client.
  static std::vector<std::vector<std::string>> Commands(const std::string& listing,
                                                        const std::string& synthClient);
};

}  // namespace vesk::test
