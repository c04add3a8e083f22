/*
 * Turns the negative result codes of synthesizer operations into text for messages. The table
 * holds two wordings for a code, a full sentence for RemoteStatusReason and a clause for
 * RemoteStatusCause; both look there before they format a status byte or fall back on a general
 * phrase. RemoteStatusReason calls RemoteStatusCause to say why a store's outcome is unknown, and
 * RemoteFailureText puts the operation's title in front. The functions work from their arguments
 * and constant data alone, so they need no order of calls.
 */
#include "remote/RemoteStatus.h"

#include <cstdio>

namespace Oskend {

namespace {

// Each failure of the link's own, as a message box says it (a sentence of
// its own) and as a clause inside a longer message.
struct Words {
  int result;
  const char* reason;
  const char* cause;
};

// Of the synthesizer's statuses only kSynthStatusOther has a row: its low byte 0xFF stands for
// whatever other byte came, so it must be found here before RefusedWith would print it as a
// status.
constexpr Words kWords[] = {
    {kRemoteFailed, "The synthesizer is not connected, or the message could not be sent.",
     "the synthesizer is not connected, or the message could not be sent"},
    {kRemoteAborted, "The transfer was cancelled.", "it was cancelled"},
    {kRemoteBusy, "Another transfer with the synthesizer is running.",
     "another transfer with the synthesizer was running"},
    {kRemoteTimeout, "The synthesizer did not answer in time.", "the synthesizer did not answer in time"},
    {kRemoteQueueFull, "Too many messages are waiting to go out to the synthesizer.",
     "too many messages were waiting to go out to the synthesizer"},
    {kRemoteLate,
     "The MIDI system ran late each time, so parts of the transfer arrived twice or not at all. Try again with "
     "less load on the computer, or give the JACK server a larger buffer.",
     "the MIDI system ran late each time"},
    {kRemoteLateNoTime,
     "The MIDI system ran late, so parts of the transfer arrived twice or not at all, and no time was left to "
     "send them again. Try again with less load on the computer, or give the JACK server a larger buffer.",
     "the MIDI system ran late, and no time was left to send again"},
    {kRemoteSilent,
     "The synthesizer did not answer in time, not even when asked once more: it may be switched off, or its MIDI "
     "cables may not be connected.",
     "the synthesizer did not answer, not even when asked once more"},
    {kRemoteLateUnjudged,
     "The MIDI system did not tell in time whether it ran late while the transfer crossed it, so what arrived "
     "could not be trusted. Try again with less load on the computer, or give the JACK server a larger buffer.",
     "the MIDI system did not tell in time whether it ran late"},
    {kRemoteLateLost,
     "The synthesizer's answer did not come whole in time, and the MIDI system ran late meanwhile, which may have "
     "lost it. Try again with less load on the computer, or give the JACK server a larger buffer.",
     "the answer did not come whole while the MIDI system ran late"},
    {kRemoteNotStored, "It was not stored: read back afterwards, the synthesizer holds something else there.",
     "the synthesizer holds something else there"},
    {kSynthStatusOther, "The synthesizer refused the request.", "the synthesizer refused it"},
};

// The pointer leads into the constant table and stays valid; null means the code has no row, and
// the caller goes on to the other kinds of result.
const Words* WordsOf(int result) {
  for (const Words& w : kWords)
    if (w.result == result) return &w;
  return nullptr;
}

// A status byte the synthesizer refused with, in `format`; empty when the
// result carries none.
std::string RefusedWith(int result, const char* format) {
  if (!IsSynthStatusResult(result)) return {};
  // The low byte is the status itself (0xC0000003 gives 0x03), except for kSynthStatus28, whose
  // low byte is 0x40 and has to be turned back into 0x28.
  const unsigned byte = result == kSynthStatus28 ? 0x28u : static_cast<unsigned>(result) & 0xFFu;
  char text[80];
  std::snprintf(text, sizeof text, format, byte);
  return text;
}

}  // namespace

std::string RemoteStatusReason(int result) {
  if (result >= 0) return {};
  if (const Words* w = WordsOf(result)) return w->reason;
  if (IsMayHaveStored(result)) {
    // Rebuilds the link's failure from the low byte: 0x80000104 gives 0x80000004, kRemoteTimeout,
    // so the clause reads "the synthesizer did not answer in time".
    const int why = static_cast<int>(0x80000000u | (static_cast<uint32_t>(result) & 0xFFu));
    // Only the 0x800001xx codes promise a later read-back; for 0x800002xx the user is told to
    // receive the sound instead.
    const bool readLater = (static_cast<uint32_t>(result) & 0xFFFFFF00u) == 0x80000100u;
    return "It may have been stored: whether the synthesizer stored it could not be learnt, as " +
           RemoteStatusCause(why) +
           (readLater ? ". It is read back once the synthesizer answers again."
                      : ". Receive it to see what the synthesizer holds.");
  }
  if (IsSynthStatusResult(result)) return RefusedWith(result, "The synthesizer refused the request (its status 0x%02X).");
  return "The link to the synthesizer failed unexpectedly.";
}

std::string RemoteStatusCause(int result) {
  if (result >= 0) return {};
  if (const Words* w = WordsOf(result)) return w->cause;
  if (IsSynthStatusResult(result)) return RefusedWith(result, "the synthesizer refused it (its status 0x%02X)");
  return "the link to the synthesizer failed unexpectedly";
}

std::string RemoteFailureText(const std::string& title, int result) {
  // These three have fixed short texts and bypass the table. A store left unknown by a time-out is
  // 0x80000104, not kRemoteTimeout, so it passes this switch and comes out as not confirmed.
  switch (result) {
    case kRemoteTimeout: return title + " Error!\nTimeOut";
    case kSynthStatus2: return title + " Error!\nWrite Protected.";
    case kSynthStatus4: return title + " Error!\nMode is Wrong";
    default: break;
  }
  // Not known to have failed: no error is claimed.
  if (IsMayHaveStored(result)) return title + " Not Confirmed\n" + RemoteStatusReason(result);
  return title + " Error\n" + RemoteStatusReason(result);
}

}  // namespace Oskend
