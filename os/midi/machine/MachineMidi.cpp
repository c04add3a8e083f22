/*
 * Tries the ALSA and JACK backends independently and joins whichever opened into one system.
 */
#include "os/midi/machine/MachineMidi.h"

#include <cstdio>
#include <vector>

#include "os/midi/alsa/AlsaSystem.h"
#include "os/midi/jack/JackSystem.h"

namespace os::midi {

std::unique_ptr<CombinedSystem> MachineMidi::Open(const std::string& clientName, bool tellUnavailable) {
  std::vector<std::unique_ptr<System>> backends;
  std::string why;
  if (auto alsa = AlsaSystem::Open(clientName, &why))
    backends.push_back(std::move(alsa));
  else if (tellUnavailable)
    std::fprintf(stderr, "MIDI: ALSA sequencer ports are not available: %s\n", why.c_str());
  // Keeps an ALSA reason from being printed as JACK's.
  why.clear();
  if (auto jack = JackSystem::Open(clientName, &why))
    backends.push_back(std::move(jack));
  else if (tellUnavailable)
    std::fprintf(stderr, "MIDI: JACK ports are not available: %s\n", why.c_str());
  // When neither backend opened, the list is empty and the caller still gets a system, not null.
  return std::make_unique<CombinedSystem>(std::move(backends));
}

}  // namespace os::midi
