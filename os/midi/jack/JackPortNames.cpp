/*
 * Keeps an ordered set of numbers per base name, dropped once empty.
 */
#include "os/midi/jack/JackPortNames.h"

namespace os::midi {

unsigned JackPortNames::Take(const std::string& base) {
  std::set<unsigned>& taken = taken_[base];
  unsigned n = 1;
  // The set ascends, so the first mismatch is the lowest gap: {1, 3} gives 2.
  for (unsigned t : taken) {
    if (t != n) break;
    ++n;
  }
  taken.insert(n);
  return n;
}

void JackPortNames::Give(const std::string& base, unsigned number) {
  auto it = taken_.find(base);
  if (it == taken_.end()) return;
  it->second.erase(number);
  if (it->second.empty()) taken_.erase(it);
}

}  // namespace os::midi
