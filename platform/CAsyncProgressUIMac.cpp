/*
 * Shows a progress window and runs a modal loop around it while work reports in. BeginModal
 * creates the window, RunModal blocks until a break arrives, and EndModal takes the window down.
 * NotifyProgress and NotifyBreak don't touch the window or the modal loop themselves: they post to
 * the main loop, where OnProgressEvent and OnBreakEvent do the work.
 */
#include "platform/CAsyncProgressUIMac.h"

IAsyncProgressUI* AsyncProgressUICreate() {
  return new AsyncProgressUIMac::CAsyncProgressUIMac();
}

namespace AsyncProgressUIMac {

CAsyncProgressUIMac::CAsyncProgressUIMac()
    : loop_(os::MainLoop::Current()),
      lock_(std::make_unique<NRXMutex>(2)),
      token_(std::make_shared<Token>(Token{this})) {}

CAsyncProgressUIMac::~CAsyncProgressUIMac() {
  // EndModal runs while the token is still valid and drops only the posted progress updates; the
  // posted breaks are removed separately below.
  EndModal();
  token_->self = nullptr;
  token_.reset();
  if (loop_) loop_->RemovePosted(BreakTag());
}

bool CAsyncProgressUIMac::BeginModal(void* /*parentWindow*/, const char* title,
                                     bool /*cancellable*/, IAsyncProgressHandler* handler) {
  {
    NRXStMutexLock lock(*lock_);
    if (window_) return false;
  }
  handler_ = handler;
  std::unique_ptr<os::ProgressWindow> w = os::ProgressWindow::Create();
  if (!w) return false;
  std::weak_ptr<Token> weak = token_;
  w->onCancel = [weak] {
    if (auto t = weak.lock(); t && t->self) t->self->OnCancelCommand();
  };
  // Read only here, so SetGivesWay has an effect only when called before BeginModal.
  if (givesWay_)
    w->onInputElsewhere = [weak] {
      if (auto t = weak.lock(); t && t->self) t->self->OnInputElsewhere();
    };
  {
    NRXStMutexLock lock(*lock_);
    window_ = std::move(w);
  }
  SetTitle(title);
  window_->Show();
  return true;
}

bool CAsyncProgressUIMac::RunModal() {
  running_ = true;
  // The break may have been handled before the modal loop started. It is used up here and RunModal
  // returns at once, instead of waiting for a break that has already come.
  if (breakPending_) {
    breakPending_ = false;
    return true;
  }
  if (loop_) loop_->RunModal(this);
  return true;
}

void CAsyncProgressUIMac::EndModal() {
  if (running_) {
    if (window_ && loop_) loop_->QuitModal(this);
    running_ = false;
  }
  if (window_) {
    if (loop_) loop_->RemovePosted(UpdateTag());
    std::unique_ptr<os::ProgressWindow> w;
    {
      NRXStMutexLock lock(*lock_);
      w = std::move(window_);
    }
    // The window is destroyed after the lock is released, and IsActive already answers false by
    // then.
    w.reset();
  }
}

bool CAsyncProgressUIMac::IsActive() {
  NRXStMutexLock lock(*lock_);
  return window_ != nullptr;
}

bool CAsyncProgressUIMac::SetTitle(const char* title) {
  if (!window_ || title == nullptr) return false;
  window_->SetTitle(title);
  return true;
}

bool CAsyncProgressUIMac::SetCancellable(bool on) {
  if (window_) window_->SetCancelEnabled(on);
  return true;
}

void CAsyncProgressUIMac::NotifyProgress(const char* text, int range, int position) {
  NRXStMutexLock lock(*lock_);
  // Position 50 of 200 gives 25. The product is formed in 64 bits, as 30,000,000 * 100 would
  // overflow an int. A range of 0 counts as 0 percent.
  const int percent =
      range == 0 ? 0 : static_cast<int>(static_cast<long long>(position) * 100 / range);
  const std::string t = text ? text : "";
  // Steps that change neither text nor percent post nothing: with a range of 1000, positions 501
  // and 509 are both 50 percent.
  if (t == progressText_ && percent == progressPercent_) return;
  progressText_ = t;
  progressPercent_ = percent;
  if (!loop_) return;
  std::weak_ptr<Token> weak = token_;
  loop_->Post(
      [weak] {
        if (auto tok = weak.lock(); tok && tok->self) tok->self->OnProgressEvent();
      },
      UpdateTag());
}

void CAsyncProgressUIMac::NotifyBreak() {
  NRXStMutexLock lock(*lock_);
  if (!loop_) return;
  std::weak_ptr<Token> weak = token_;
  loop_->Post(
      [weak] {
        if (auto tok = weak.lock(); tok && tok->self) tok->self->OnBreakEvent();
      },
      BreakTag());
}

// Reads the latest stored values, not those of the call that posted it, so several waiting updates
// all show the newest state. They are copied under the lock and the window is updated outside it.
void CAsyncProgressUIMac::OnProgressEvent() {
  std::string text;
  int percent;
  {
    NRXStMutexLock lock(*lock_);
    text = progressText_;
    percent = progressPercent_;
  }
  if (!window_) return;
  window_->SetPercent(percent);
  window_->SetText(text);
}

void CAsyncProgressUIMac::OnBreakEvent() {
  if (loop_ && loop_->IsModalRunning(this))
    loop_->QuitModal(this);
  else
    breakPending_ = true;
}

void CAsyncProgressUIMac::OnCancelCommand() {
  if (handler_) handler_->OnAsyncCanceled();
}

void CAsyncProgressUIMac::OnInputElsewhere() {
  if (handler_) handler_->OnAsyncGaveWay();
}

}  // namespace AsyncProgressUIMac
