#pragma once
// Whether an exchange that a late cycle of the MIDI system spoiled goes
// again, and what the user is told. Every exchange may go twice (a dump or
// a request taken twice does what it does once), so a spoiled run goes
// again, within bounds a user can wait for: at most kMaxRuns runs, none
// begun kBudgetUs after the first, and, while a transfer's progress window
// shows, none once the runs spoiled in the whole transfer would have taken
// kTransferSpoiledUs (a transfer of many dumps, each spoiled again and
// again, fails within 15 s; one a late cycle meets every few seconds spends
// far less on spoiled runs, however long a busy machine makes it).
//
// Threads: an SXLateRuns lives on the caller's thread of one exchange; the
// Transfer it shares is reset by the thread that owns the progress window.
#include <atomic>
#include <cstdint>
#include <string>

class SXLateRuns {
 public:
  static constexpr int kMaxRuns = 8;
  static constexpr uint64_t kBudgetUs = 6'000'000;
  static constexpr uint64_t kTransferSpoiledUs = 9'000'000;

  // The time spoiled runs took in the transfer whose window shows.
  struct Transfer {
    std::atomic<bool> open{false};
    std::atomic<uint64_t> spoiledUs{0};
    void Reset(bool nowOpen) {
      spoiledUs.store(0);
      open.store(nowOpen);
    }
  };

  // `lateAtStart`: the late cycles the MIDI system had noticed when the
  // exchange began (System::LateCyclesAny).
  SXLateRuns(Transfer& transfer, uint64_t startUs, uint64_t lateAtStart = 0)
      : transfer_(transfer), startUs_(startUs), lateAtStart_(lateAtStart) {}
  uint64_t LateAtStart() const { return lateAtStart_; }

  // A run that began at runStartUs was spoiled, or may have been; it ended
  // at nowUs. `known`: a late cycle met its own bytes (else one merely came
  // meanwhile: its answer was counted lost after it, or it failed as a late
  // cycle may make it fail). `heard`: the synthesizer sent something while
  // it ran; `marker`: it was a marker behind an earlier run.
  void Spoiled(uint64_t runStartUs, uint64_t nowUs, bool known, bool heard, bool marker = false);
  // Whether another run goes, at nowUs (taken to be spoiled too, and as long
  // as the last).
  bool MayGoAgain(uint64_t nowUs) const;
  // The progress window's note for the run that goes next.
  std::string Note() const;
  // The failure once no run goes again: the synthesizer went silent, when
  // a marker got nothing back, nothing came since, and no late cycle came
  // in the whole exchange (`lateCame` false): a MIDI system that ran late
  // may have lost what came back (kRemoteSilent); else
  // the MIDI system ran late, where that is known: every run was spoiled
  // (kRemoteLate), or the only one was and no time was left for another
  // (kRemoteLateNoTime); else, for no answer (or one cut) while late
  // cycles came, that they may have lost it (kRemoteLateLost); else `last`,
  // the failure of the last run as it was.
  int Failure(int last, bool lateCame) const;

 private:
  Transfer& transfer_;
  uint64_t startUs_;
  uint64_t lateAtStart_;
  int spoiled_ = 0;
  bool known_ = false;
  bool silent_ = false;
  uint64_t lastRunUs_ = 0;
};
