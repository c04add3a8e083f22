/*
 * Tallies an exchange's spoiled runs and their time through Spoiled, which must come before
 * MayGoAgain, Note or Failure draws on that tally.
 */
#include "remote/SXLateRuns.h"

#include <cstdio>

#include "remote/RemoteStatus.h"

void SXLateRuns::Spoiled(uint64_t runStartUs, uint64_t nowUs, bool known, bool heard, bool marker) {
  ++spoiled_;
  known_ = known_ || known;
  // A silent run that was no marker, or whose own bytes a late cycle met, leaves the earlier
  // finding standing.
  if (heard)
    silent_ = false;
  else if (marker && !known)
    silent_ = true;
  lastRunUs_ = nowUs - runStartUs;
  if (transfer_.open.load()) transfer_.spoiledUs.fetch_add(lastRunUs_);
}

bool SXLateRuns::MayGoAgain(uint64_t nowUs) const {
  if (spoiled_ >= kMaxRuns || nowUs - startUs_ >= kBudgetUs) return false;
  // The sum already holds the last run; adding it again forecasts the next: 8.5 s spent and a 0.6
  // s run make 9.1 s, so none goes.
  return !transfer_.open.load() || transfer_.spoiledUs.load() + lastRunUs_ <= kTransferSpoiledUs;
}

std::string SXLateRuns::Note() const {
  char note[96];
  std::snprintf(note, sizeof note, "The MIDI system ran late: sending again (%d of %d)", spoiled_ + 1, kMaxRuns);
  return note;
}

int SXLateRuns::Failure(int last, bool lateCame) const {
  if (silent_ && !lateCame) return Oskend::kRemoteSilent;
  if (known_) return spoiled_ > 1 ? Oskend::kRemoteLate : Oskend::kRemoteLateNoTime;
  // What late cycles may do, beside them: the person learns of the MIDI
  // system, not only of a silent synthesizer.
  if (lateCame && (last == Oskend::kRemoteTimeout || last == Oskend::kRemoteFailed)) return Oskend::kRemoteLateLost;
  return last;
}
