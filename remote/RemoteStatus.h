#pragma once
// Results of the operations that talk to the synthesizer. Zero or more is
// success; the 0x8000000x codes are the link's own failures, the 0xC00000xx
// codes carry the status byte the synthesizer answered with.
#include <cstdint>
#include <string>

namespace Oskend {

constexpr int kRemoteOK = 0;
constexpr int kRemoteFailed = static_cast<int>(0x80000001u);    // not connected, send failed, unexpected status 0
constexpr int kRemoteAborted = static_cast<int>(0x80000002u);   // cancelled by the user
constexpr int kRemoteBusy = static_cast<int>(0x80000003u);      // another session runs
constexpr int kRemoteTimeout = static_cast<int>(0x80000004u);
constexpr int kRemoteQueueFull = static_cast<int>(0x80000005u);  // timed output queue full
// The MIDI system ran late while the exchange was on its way, also when it
// went again (what crossed then may have arrived twice or not at all).
constexpr int kRemoteLate = static_cast<int>(0x80000006u);
// The same, where the exchange went once and no time was left to send it
// again (the transfer's bounds were used up).
constexpr int kRemoteLateNoTime = static_cast<int>(0x80000007u);
// The synthesizer answered nothing, not even an identity request: it is
// switched off, or its MIDI cables do not reach it.
constexpr int kRemoteSilent = static_cast<int>(0x80000008u);
// No answer came in time, or it came cut, and the MIDI system ran late
// while the exchange ran: a late cycle may have lost what the synthesizer
// sent, though none is known to have met the exchange's own bytes.
constexpr int kRemoteLateLost = static_cast<int>(0x80000009u);
// The MIDI system had not told, within the longest wait for it, whether a
// late cycle met the exchange's bytes, also when it went again: what came
// could not be vouched for.
constexpr int kRemoteLateUnjudged = static_cast<int>(0x8000000Au);

// A store whose outcome could not be learnt: the synthesizer was asked to
// store, but no answer that can be trusted came, and reading what it holds
// back could not tell either. It is read back once the synthesizer answers
// again, and told then (IRemoteMIDI::ReadBackStore). The low byte keeps the
// link's failure that left it unknown (one of the codes above).
constexpr int kRemoteMayHaveStored = static_cast<int>(0x80000100u);
constexpr int MayHaveStored(int why) {
  return static_cast<int>(0x80000100u | (static_cast<uint32_t>(why) & 0xFFu));
}
// The same, where nothing will read it back (the link could not note it).
constexpr int MayHaveStoredUnread(int why) {
  return static_cast<int>(0x80000200u | (static_cast<uint32_t>(why) & 0xFFu));
}
constexpr bool IsMayHaveStored(int r) {
  const uint32_t family = static_cast<uint32_t>(r) & 0xFFFFFF00u;
  return family == 0x80000100u || family == 0x80000200u;
}
// A store whose outcome was unknown, read back afterwards: the synthesizer
// holds something else there.
constexpr int kRemoteNotStored = static_cast<int>(0x8000000Bu);

// The outcome of a store that ended with r is unknown: the request may have
// reached the synthesizer, and nothing that can be trusted said what it
// did (a status the synthesizer answers is known, and so is a request that
// never went).
constexpr bool StoreOutcomeUnknown(int r) {
  return r == static_cast<int>(0x80000004u) || (r >= static_cast<int>(0x80000006u) && r <= static_cast<int>(0x8000000Au));
}

constexpr int kSynthStatus1 = static_cast<int>(0xC0000001u);
constexpr int kSynthStatus2 = static_cast<int>(0xC0000002u);
constexpr int kSynthStatus3 = static_cast<int>(0xC0000003u);
constexpr int kSynthStatus4 = static_cast<int>(0xC0000004u);
constexpr int kSynthStatus5 = static_cast<int>(0xC0000005u);
constexpr int kSynthStatus28 = static_cast<int>(0xC0000040u);     // status byte 0x28
constexpr int kSynthStatusOther = static_cast<int>(0xC00000FFu);  // any other non-zero byte

// The result a status message with status byte s stands for.
constexpr int SynthStatusToResult(uint8_t s) {
  if (s == 0) return kRemoteOK;
  if (s >= 1 && s <= 5) return static_cast<int>(0xC0000000u + s);
  if (s == 0x28) return kSynthStatus28;
  return kSynthStatusOther;
}

// True for the codes that carry a status byte of the synthesizer.
constexpr bool IsSynthStatusResult(int r) {
  return (static_cast<uint32_t>(r) & 0xC0000000u) == 0xC0000000u;
}

// Why an operation with this result failed, in words for a message box
// ("The synthesizer is not connected, ..."); empty for success.
std::string RemoteStatusReason(int result);
// The same as a short clause that goes inside a sentence ("the
// synthesizer did not answer in time"), for messages that say more than
// why: a message box shows 255 bytes at most.
std::string RemoteStatusCause(int result);

// The message for an operation named `title` that failed with `result`:
// the title and " Error!\nTimeOut", " Error!\nWrite Protected." (the
// synthesizer's status 2), " Error!\nMode is Wrong" (its status 4), a store
// whose outcome is unknown " Not Confirmed" with the reason, or else
// " Error" with the reason on a line of its own.
std::string RemoteFailureText(const std::string& title, int result);

}  // namespace Oskend
