#pragma once
// Making a JACK client run, and giving back one the server does not run.
// jack_activate starts the client's process thread and waits a bounded
// while (a thousand naps of a millisecond) for it to start; a loaded machine
// may not have run the thread by then, and the call fails with the thread
// still on its way into the client. jack_client_close stops that thread only
// for a client that became active, so closing at once, as for any other
// refusal, would free the client under the thread, which then reads it and
// faults. Activate stops the thread first, as the library stops its own.
#include <jack/jack.h>

namespace os::midi {

class JackActivation {
 public:
  enum class Outcome {
    kRunning,   // active
    kClosed,    // refused; closed, nothing of it runs any more
    kLeftOpen,  // refused; its thread would not end, so the client, and
                // whatever its callbacks were given, must stay as they are
  };

  // The thread that opened the client (never a thread of libjack's).
  // Activates the client; when the server does not run it, gives it back.
  static Outcome Activate(jack_client_t* client);

  // Any thread. For tests of a machine too loaded to start the process
  // thread in time: the process thread of the next client activated from
  // now on is held before it first runs until that activation has
  // returned, at most 30 s, so that jack_activate gives up on it. While it
  // activates, libjack creates every thread of the process this way.
  static void HoldNextProcessThreadStart();
};

}  // namespace os::midi
