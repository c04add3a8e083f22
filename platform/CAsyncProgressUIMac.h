/*
 * Declares a modal progress window whose updates and breaks travel through a main loop. Posted
 * callbacks reach the object only through Token, which its destructor clears.
 */
#pragma once
#include <memory>
#include <string>

#include "os/MainLoop.h"
#include "os/ProgressWindow.h"
#include "platform/IAsyncProgressUI.h"
#include "platform/NRXMutex.h"

namespace AsyncProgressUIMac {

class CAsyncProgressUIMac : public IAsyncProgressUI {
 public:
  CAsyncProgressUIMac();
  ~CAsyncProgressUIMac() override;

  bool BeginModal(void* parentWindow, const char* title, bool cancellable,
                  IAsyncProgressHandler* handler) override;
  bool RunModal() override;
  void EndModal() override;
  bool IsActive() override;
  bool SetTitle(const char* title) override;
  bool SetCancellable(bool on) override;
  void SetGivesWay(bool on) override { givesWay_ = on; }
  void NotifyProgress(const char* text, int range, int position) override;
  void NotifyBreak() override;

 private:
  struct Token {
    CAsyncProgressUIMac* self;
  };
  void OnProgressEvent();
  void OnBreakEvent();
  void OnCancelCommand();
  void OnInputElsewhere();
  // The two tags are just distinct addresses inside this object, so posted updates can be removed
  // without removing posted breaks, and without touching another object's events.
  const void* UpdateTag() const { return &progressText_; }
  const void* BreakTag() const { return &progressPercent_; }

  // Not owned, and EndModal does not clear it.
  IAsyncProgressHandler* handler_ = nullptr;
  os::MainLoop* loop_;
  std::unique_ptr<os::ProgressWindow> window_;
  // True from RunModal until EndModal, even after the modal loop itself has returned.
  bool running_ = false;
  bool breakPending_ = false;
  bool givesWay_ = false;
  // Guards the progress text and percent, and the replacing of window_.
  std::unique_ptr<NRXMutex> lock_;
  std::string progressText_;
  int progressPercent_ = 0;
  std::shared_ptr<Token> token_;
};

}  // namespace AsyncProgressUIMac
