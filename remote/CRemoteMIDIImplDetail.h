#pragma once
// What the files of CRemoteMIDIImpl share: its timings and bounds, and the
// small helpers on requests and port pairs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/IRemoteMIDI.h"
#include "os/midi/System.h"
#include "remote/SXRequest.h"
#include "remote/SynthSysEx.h"

namespace Oskend {

using S = SynthSysEx;
using Way = os::midi::System::Way;

namespace remote_midi {

inline constexpr unsigned kPairWaitMs = 50;
inline constexpr unsigned kFilterPauseMs = 50;
inline constexpr unsigned kStorePauseMs = 100;
inline constexpr unsigned kReceiveLeadMs = 5;
// The longest wait for a late cycle's notice (a server that stopped its
// cycles never gives it).
inline constexpr unsigned kLateNoticeCapMs = 500;
// How soon after an exchange returned a pause counts as the caller's rest
// right after it (nothing of the caller's own came between).
inline constexpr uint64_t kPauseFollowsUs = 50'000;
// Send-only messages sent one after the other whose late check is pending;
// past this many the oldest goes unjudged (their checks come a cycle after
// each, so only a stopped MIDI system leaves so many).
inline constexpr size_t kMaxUnsettled = 1024;
// While the fence is up and no exchange runs, a marker goes again at the
// pace SXFence::MarkerDue sets; the session thread looks for one that is
// due this often.
inline constexpr unsigned kMarkerLookMs = 50;
// A pause of the link's own that a close may cut short looks this often
// whether the link is closing.
inline constexpr unsigned kStopLookMs = 10;
// While a dialog or question holds the main thread, what waits to be asked
// for again is looked at this often.
inline constexpr unsigned kAskAgainLookMs = 250;
// A gesture of the person's (a button or key held) holds asking again back
// this long at most: one whose release never reaches the program would
// hold it back for ever.
inline constexpr unsigned kAskAgainGestureCapMs = 10'000;
// Once the person's work ended a window that asked again, asking waits for
// their input to pause this long (no press or key), so that the next
// window does not come into their clicks; kAskAgainPatienceMs at most.
// Past that (they never pause), the window keeps what they click or type
// until the exchange it runs has ended (kAskAgainHoldMs at most) and hands
// it on then, so that asking again finishes while they go on working.
inline constexpr unsigned kAskAgainPauseMs = 400;
inline constexpr unsigned kAskAgainPatienceMs = 3'000;
inline constexpr unsigned kAskAgainHoldMs = 2'000;
// What waited to be asked for again was given up for room (SXReask::
// kMaxWaiting), not for a failed exchange.
inline constexpr int kGivenUpForRoom = 1;
inline constexpr uint16_t kNoPair = 0xFFFF;
inline constexpr uint8_t kNoBankSelect = 255;

enum ConnectForm { kByScan, kByDisplayName, kByNames };

inline uint16_t Pair(int bank, int program) {
  return static_cast<uint16_t>((bank & 0xFF) | ((program & 0xFF) << 8));
}

inline std::string PairText(const MIDIDevKey& out, const MIDIDevKey& in) {
  return "\"" + out.name + "\" -> \"" + in.name + "\"";
}

// A request that sends and awaits an answer: the only kind an answer of an
// earlier exchange could be taken for.
inline bool Asks(const SXRequest& request) {
  return (request.flags & SXRequest::kSend) && (request.flags & SXRequest::kWait);
}

inline bool IsIdentity(const SXRequest& request) { return request.header == SXRequest::Identity().header; }

}  // namespace remote_midi
}  // namespace Oskend
