#pragma once
// The system's standard application-modal alert: a bold main text, an
// explanation, an icon and one to three buttons. The headless form answers
// from a script that tests fill and keeps a transcript of what it showed;
// a drawn form can be installed by the GUI layer through SetFactory. A
// real program installs the form that shows its alerts to a person, or the
// unshown one where it has no display: an alert that cannot be shown is
// answered by nobody.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace os {

class Alert {
 public:
  enum class Icon { kPlain, kNote, kCaution, kStop };

  // The system's own texts of its standard buttons.
  static constexpr const char* kOkText = "OK";
  static constexpr const char* kCancelText = "Cancel";
  static constexpr const char* kOtherText = "Don't Save";

  struct Request {
    std::string mainText;
    std::string explanation;
    std::vector<std::string> buttons;  // the second cancels
    // The button Return chooses, numbered from 1. A question whose first
    // button destroys something makes its Cancel the default, so that
    // Return never destroys by habit.
    int defaultButton = 1;
    Icon icon = Icon::kNote;
  };

  // What Run gives for an alert that could not be shown (no window could
  // be made for it): nobody answered. Whatever a question's answer decides
  // then does not happen; its caller asks again once a window can be shown.
  static constexpr int kNotShown = 0;

  virtual ~Alert() = default;
  // Shows the alert and waits; returns 1 for the first button, 2, 3, or
  // kNotShown.
  virtual int Run(const Request& request) = 0;
  // Writes one line on the standard error, where a person or a host's log
  // finds it, saying that the alert could not be shown and why; kNotShown.
  // Any thread.
  static int NotShown(const Request& request, const char* why);

  using Factory = std::function<std::unique_ptr<Alert>()>;
  static std::unique_ptr<Alert> Create();
  static void SetFactory(Factory f);  // empty: back to the headless form
};

// The form of a program without a display: every alert is not shown.
class UnshownAlert : public Alert {
 public:
  int Run(const Request& request) override;
};

class HeadlessAlert : public Alert {
 public:
  struct Shown {
    Request request;
    int answer;
  };
  // Answers for the next alerts in order (kNotShown: not shown); one
  // outside an alert's buttons gives its default button. A question (two or three buttons)
  // without a scripted answer is not answered (kNotShown), as a real
  // program's question that cannot be shown; a notice without one gets its
  // button.
  static void Script(int button);
  static std::vector<Shown> Transcript();
  static void Reset();  // clears the script and the transcript

  int Run(const Request& request) override;
};

}  // namespace os
