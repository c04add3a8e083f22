#pragma once
// The modal progress window of a session and the wait for the session's
// end. A waiting caller on the main thread runs the window's modal loop; a
// timer of its own dispatcher ends the wait once no activity has been seen
// for the time-out. Other waits block on the done event. The first end
// recorded wins, except that the user's abort overrides it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/CHfcCriticalSection.h"
#include "platform/IAsyncDispatch.h"
#include "platform/IAsyncProgressUI.h"
#include "platform/XEvent.h"

class CHfcWindow;

class ProgressWithUI : public IAsyncDispatchHandler, public IAsyncProgressHandler {
 public:
  static constexpr int kPending = 1;
  static constexpr unsigned kRange = 1024;
  static constexpr long kTimerPeriodMs = 100;

  ProgressWithUI();  // main thread
  ~ProgressWithUI() override;
  ProgressWithUI(const ProgressWithUI&) = delete;
  ProgressWithUI& operator=(const ProgressWithUI&) = delete;

  void Initialize(bool standalone);
  // Opens the window (main thread only); false when it cannot. One that
  // `givesWay` ends its wait as the person clicks or types in another
  // window of the program (GaveWay), which gets that input once it has
  // gone; else it holds their input off while it shows.
  bool UIActivate(CHfcWindow* parent, bool givesWay = false);
  void UIDeactivate();
  bool IsShowing();
  bool UIConfigure(const char* text, unsigned max, unsigned scale, unsigned offset);
  void NotifyPos(unsigned total, unsigned pos, const char* text = nullptr);
  // Any thread: a note shown on the window's second line after what
  // NotifyPos puts there (from its next call on); set empty, it goes at once.
  void SetNote(const std::string& note);
  // Records activity: the time-out runs from the last one.
  void Touch();

  // Readies a wait before the work it waits for starts: the result becomes
  // pending and the done event is cleared.
  void Arm(bool modal);
  int Wait(unsigned ms, bool modal);
  void NotifyEnd(int result);
  bool Cancelled() const { return cancelled_; }
  // Any thread: the wait ended (as by Cancel) because the person went on
  // with their work elsewhere, not by Cancel itself.
  bool GaveWay() const { return gaveWay_; }
  // Main thread, once the window that gives way shows: the person's input
  // elsewhere is kept (the window hands it on as it goes) and the wait goes
  // on, `ms` at most from that input, before it ends as GaveWay; 0: it
  // ends at once.
  void HoldInput(unsigned ms) { holdMs_ = ms; }
  // Any thread: input of the person's is kept by a window that holds it.
  bool InputKept() const { return keptSinceMs_ != 0; }
  // A wait also ends, failed, as soon as `lost` answers true (checked every
  // timer period): a session whose partner has gone need not run into its
  // time-out.
  void SetLostCheck(std::function<bool()> lost) { lost_ = std::move(lost); }
  void ClearCancelled() {
    cancelled_ = false;
    gaveWay_ = false;
    holdMs_ = 0;
    keptSinceMs_ = 0;
  }

  void OnAsyncTimer(long id) override;
  void OnAsyncEvent(long, long) override {}
  void OnAsyncCanceled() override;
  void OnAsyncGaveWay() override;

 private:
  int Result();
  // Ends the wait, failed, when the lost check answers true.
  bool EndIfLost();

  CHfcCriticalSection cs_;
  bool standalone_ = false;
  XEvent done_;
  std::unique_ptr<IAsyncProgressUI> ui_;
  std::unique_ptr<IAsyncDispatch> dispatch_;
  long timerId_ = 0;
  std::string text_;
  std::string note_;  // under cs_
  // What NotifyPos showed last, under cs_.
  unsigned lastTotal_ = 1, lastPos_ = 0;
  std::string lastText_;
  unsigned max_ = 1;
  unsigned scale_ = 1;
  unsigned offset_ = 0;
  unsigned timeoutMs_ = 0;  // under cs_
  uint32_t start_ = 0;      // under cs_
  int result_ = 0;          // under cs_
  bool modal_ = false;      // under cs_
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> gaveWay_{false};
  std::atomic<unsigned> holdMs_{0};
  std::atomic<uint32_t> keptSinceMs_{0};  // 0: nothing kept
  std::function<bool()> lost_;
};
