#include "remote/CSelectionSequence.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "model/XEUtils.h"
#include "os/Clock.h"
#include "platform/XEvent.h"
#include "remote/RemoteStatus.h"
#include "remote/SynthSysEx.h"

namespace Oskend {

namespace {

long long WholeMsNowUs() { return static_cast<long long>(os::NowUs() / 1000 * 1000); }

const char* const kDuringExclusive = "the editor was switching the synthesizer's mode or exchanging data with it";
const char* const kDuringTransfer = "a transfer with the synthesizer was under way";
const char* const kOutputFull = "the MIDI output to the synthesizer was full";
const char* const kModeMoved = "the synthesizer's mode changed as it was given";
const char* const kOnlyBankA = "the synthesizer has performances in bank A only";
const char* const kNoSuchBank = "the synthesizer has no such bank in this mode";
const char* const kWithdrawn =
    "the synthesizer changed its mode on its own before it went (its panel), and stays as it is";

}  // namespace

CSelectionSequence::CSelectionSequence(IRemoteMIDI& link) : link_(link), pace_(std::make_unique<XEvent>()) {
  pace_->Create();
}

CSelectionSequence::~CSelectionSequence() = default;

void CSelectionSequence::Publish(const SSoundSelectState& state, std::uint32_t followedSeq) {
  std::lock_guard<os::Lock> g(lock_);
  const SSoundIndex current = After(seq_, followedSeq) ? state_.current : state.current;
  state_ = state;
  state_.current = current;
}

SSoundSelectState CSelectionSequence::State() {
  std::lock_guard<os::Lock> g(lock_);
  return state_;
}

std::uint32_t CSelectionSequence::NextTag() {
  // A tag leaves room for the part of a selection in the low bits.
  nextTag_ = (nextTag_ + 1) & 0x3FFFFFFF;
  if (nextTag_ == 0) nextTag_ = 1;
  return nextTag_;
}

CSelectionSequence::Selected CSelectionSequence::Select(Asker asker, int soundMode, const SSoundIndex& sound,
                                                        eBankID bank, int number, long long atUs) {
  Selected out;
  const char* why = nullptr;
  {
    std::lock_guard<os::Lock> g(lock_);
    IRemoteMIDI::Selection asked;
    asked.soundMode = static_cast<eMode>(soundMode);
    asked.bank = bank;
    asked.program = number;
    int r = 0;
    // A program change that cannot name the sound (a bank select the mode
    // has no bank for) would fail as if nothing were connected, and the
    // model would take for selected what the synthesizer never heard.
    if (SynthSysEx::ProgramChange(soundMode, bank, number, 0, false, nullptr) != kRemoteOK) {
      r = kNoSuchSound;
      why = soundMode == 0 ? kOnlyBankA : kNoSuchBank;
    } else if (asker != Asker::kOwner && link_.UIIsActive()) {
      // Its messages would reach the synthesizer in whatever mode the
      // transfer has it in.
      r = kRemoteBusy;
      why = kDuringTransfer;
    } else if (asker != Asker::kOwner && exclusive_ > 0) {
      r = kRemoteBusy;
      why = kDuringExclusive;
    } else if (soundMode != state_.soundMode) {
      r = kModeChanged;
      why = kModeMoved;
    } else {
      // Joined, it goes before the switch back and after everything given
      // before it: only one given within the pause joins.
      r = open_.active && atUs <= open_.changeUs ? Join(asked, &out) : IRemoteMIDI::kSelectionGone;
      if (r == IRemoteMIDI::kSelectionGone) {
        open_.active = false;
        r = state_.byWayOfSoundMode ? OpenSelection(asked, atUs, &out) : SendAlone(asked, atUs, &out);
      }
      if (r == kRemoteQueueFull) why = kOutputFull;
    }
    // Not connected, nothing is sent, and the model follows it as before.
    if (r == 0 || r == kRemoteFailed) {
      out.nowhere = r == kRemoteFailed;
      seq_ = (seq_ + 1) & kSeqMask;
      out.seq = seq_;
      state_.current = sound;
      if (r == 0 && open_.active && out.changeUs == open_.changeUs) {
        if (open_.count == 0) open_.firstSeq = seq_;
        open_.lastSeq = seq_;
        open_.named[open_.count % Open::kNamed] = {asker, bank, number};
        ++open_.count;
      }
      r = 0;
    }
    out.status = r;
  }
  if (why) Tell(asker, soundMode, bank, number, why);
  return out;
}

int CSelectionSequence::Join(const IRemoteMIDI::Selection& asked, Selected* out) {
  IRemoteMIDI::Selection s = asked;
  s.tag = open_.tag;
  s.changeUs = open_.changeUs;
  s.join = true;
  const int r = link_.SendSelectionAt(s);
  if (r != 0) return r;
  out->changeUs = open_.changeUs;
  out->doneUs = open_.backUs;
  return 0;
}

int CSelectionSequence::OpenSelection(IRemoteMIDI::Selection s, long long atUs, Selected* out) {
  // Never before now: a change handed over late still gets its pause.
  s.there = true;
  s.thereUs = std::max(atUs, WholeMsNowUs());
  s.changeUs = s.thereUs + pauseUs_;
  s.back = static_cast<eMode>(state_.mode);
  s.backUs = s.changeUs + 1;
  s.tag = NextTag();
  const int r = link_.SendSelectionAt(s);
  if (r != 0) return r;
  open_ = Open{};
  open_.active = true;
  open_.tag = s.tag;
  open_.changeUs = s.changeUs;
  open_.backUs = s.backUs;
  open_.soundMode = s.soundMode;
  open_.before = state_.current;
  out->changeUs = s.changeUs;
  out->doneUs = s.backUs;
  lastDoneUs_ = std::max(lastDoneUs_, s.backUs);
  return 0;
}

int CSelectionSequence::SendAlone(IRemoteMIDI::Selection s, long long atUs, Selected* out) {
  s.tag = NextTag();
  s.changeUs = atUs;
  const int r = link_.SendSelectionAt(s);
  if (r != 0) return r;
  out->changeUs = atUs;
  out->doneUs = atUs;
  lastDoneUs_ = std::max(lastDoneUs_, atUs);
  return 0;
}

void CSelectionSequence::BeginExclusive() {
  long long until = 0;
  {
    std::lock_guard<os::Lock> g(lock_);
    ++exclusive_;
    until = lastDoneUs_;
  }
  AwaitUntil(until);
}

void CSelectionSequence::EndExclusive() {
  std::lock_guard<os::Lock> g(lock_);
  if (exclusive_ > 0) --exclusive_;
}

void CSelectionSequence::AwaitUntil(long long untilUs) {
  // What was queued last goes out no later than one pause after it was
  // asked for (a host's message a block ahead of the clock a little
  // later); past that bound the caller goes on all the same.
  const long long now = static_cast<long long>(os::NowUs());
  if (untilUs <= now) return;
  const long long bound = now + pauseUs_ + 2000;
  pace_->WaitUntil(static_cast<uint64_t>(std::min(untilUs, bound)));
}

CSelectionSequence::Withdrawal CSelectionSequence::SynthChangedMode() {
  Withdrawal w;
  Open taken;
  {
    std::lock_guard<os::Lock> g(lock_);
    if (!open_.active) return w;
    w.changes = link_.WithdrawSelection(open_.tag);
    taken = open_;
    open_.active = false;
    if (w.changes == 0) return w;
    w.firstSeq = taken.firstSeq;
    w.lastSeq = taken.lastSeq;
    w.soundMode = taken.soundMode;
    w.before = taken.before;
    withdrawn_[nextRange_] = {taken.firstSeq, taken.lastSeq, true};
    nextRange_ = (nextRange_ + 1) % kWithdrawnRanges;
    if (!After(seq_, taken.lastSeq)) state_.current = taken.before;
  }
  // The newest program changes are those not gone out.
  const int named = std::min({w.changes, taken.count, Open::kNamed});
  for (int i = taken.count - named; i < taken.count; ++i) {
    const Open::Named& n = taken.named[i % Open::kNamed];
    Tell(n.asker, taken.soundMode, n.bank, n.number, kWithdrawn);
  }
  return w;
}

bool CSelectionSequence::Withdrawn(std::uint32_t seq) {
  std::lock_guard<os::Lock> g(lock_);
  for (const Range& r : withdrawn_)
    if (r.used && !After(r.first, seq) && !After(seq, r.last)) return true;
  return false;
}

void CSelectionSequence::Tell(Asker asker, int soundMode, eBankID bank, int number, const char* why) {
  const char* who = asker == Asker::kHost     ? "the host's program change to"
                    : asker == Asker::kEditor ? "the editor's selection of"
                                              : "the selection of";
  // Named as the editor's display names it, which is what the person knows.
  const std::string sound = XEUtils::GetSoundWords(soundMode, bank, number);
  std::fprintf(stderr, "vesk: %s %s was not sent: %s\n", who, sound.c_str(), why);
}

}  // namespace Oskend
