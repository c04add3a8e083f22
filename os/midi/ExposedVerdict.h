#pragma once
// When the verdict on bytes that crossed a port exposed to a client that
// runs after this one is due: that client's late cycles never show in this
// one's, and only the server's notice tells of them, which comes on a
// thread that may wait its turn without bound (seen: a second with every
// core busy). No time that passes tells that it will not come: the verdict
// is never due, and whoever waits for it counts the bytes as spoiled when
// its own wait ends. The JACK backend's rule, which the virtual bus follows
// where a test exposes it.
#include <cstdint>

namespace os::midi {

struct ExposedVerdict {
  // How soon to ask again, while never due.
  static constexpr uint64_t kPollUs = 1'000;
  // Microseconds from nowUs until the verdict on bytes that crossed at
  // lastUs, on a server whose cycle lasts periodUs, is due: never, so a
  // poll's time each time it is asked.
  static uint64_t DueUs(uint64_t lastUs, uint64_t nowUs, uint64_t periodUs) { return kPollUs; }
};

}  // namespace os::midi
