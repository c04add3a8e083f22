#include "editor/controls/DrawnAlert.h"

#include "tests/editor/controls/DrawnFormFixture.h"

namespace {

class DrawnAlertTest : public DrawnFormFixture {
 protected:
  os::Alert::Request ThreeButtons() {
    os::Alert::Request r;
    r.mainText = "Do you want to save the changes to the program?";
    r.explanation = "Your changes will be lost if you don't save them.";
    r.buttons = {"Save", "Cancel", os::Alert::kOtherText};
    r.icon = os::Alert::Icon::kCaution;
    return r;
  }
};

// Each key with so many buttons, the request's default among them, and
// the answer; the default button is drawn in amber, the first one at the
// right.
TEST_F(DrawnAlertTest, KeysChooseTheDefaultAndTheCancelButton) {
  struct Case {
    uint32_t keysym;
    size_t buttons;
    int defaultButton;
    int answer;
  } cases[] = {{XK_Return, 3, 1, 1}, {XK_KP_Enter, 2, 1, 1}, {XK_Escape, 3, 1, 2}, {XK_Escape, 1, 1, 1},
               {XK_Return, 2, 2, 2}, {XK_Escape, 2, 2, 2},  {XK_Return, 1, 2, 1}};
  for (const Case& c : cases) {
    DrawnAlert alert;
    auto r = ThreeButtons();
    r.buttons.resize(c.buttons);
    r.defaultButton = c.defaultButton;
    int amberRight = 0;
    Later([&] {
      const os::HeadlessWindow* w = Last();
      const int y = w->Height() - 16 - 11;
      for (int x = 0; x < w->Width(); ++x)
        if ((w->Pixel(x, y) | 0xFF000000u) == DrawnForm::kAmber) amberRight = x;
    });
    Key(c.keysym);
    EXPECT_EQ(alert.Run(r), c.answer) << c.keysym << " with " << c.buttons << ", default " << c.defaultButton;
    const bool firstIsDefault = c.defaultButton == 1 || c.buttons == 1;
    EXPECT_EQ(amberRight == specs.back().width - DrawnAlert::kMargin - 1, firstIsDefault)
        << "the button drawn as the default is not the one Return chooses";
  }
}

TEST_F(DrawnAlertTest, AClickOnAButtonChoosesItAndAClickBesideChoosesNothing) {
  DrawnAlert alert;
  // The window is made inside Run; the clicks find the buttons by colour:
  // press in the empty top-left corner first (nothing), then on "Cancel".
  Click(2, 2);
  Later([this] {
    // Cancel is the second button from the right: its frame is grey, and
    // it sits left of the amber-framed default button.
    os::HeadlessWindow* w = Last();
    int amberLeft = w->Width();
    const int y = w->Height() - 16 - 11;
    for (int x = 0; x < w->Width(); ++x)
      if ((w->Pixel(x, y) | 0xFF000000u) == DrawnForm::kAmber) amberLeft = std::min(amberLeft, x);
    w->InjectClick(os::MouseButton::kLeft, amberLeft - 10 - 20, y);
  });
  EXPECT_EQ(alert.Run(ThreeButtons()), 2);
}

TEST_F(DrawnAlertTest, ClosingTheWindowCancelsAndThePictureShowsTheFormFirst) {
  DrawnAlert alert;
  Later([this] {
    Snapshot("drawn_alert");
    EXPECT_GT(CountColour(Last(), DrawnForm::kAmber), 100);  // icon and default button
    EXPECT_GT(CountLight(Last()), 100);    // the texts
    Last()->InjectClose();
  });
  EXPECT_EQ(alert.Run(ThreeButtons()), 2);
  EXPECT_EQ(specs.back().title, ThreeButtons().mainText);
}

// Without a window nobody answers: no button is taken (not even the one a
// test scripted for the headless form), and the standard error says so in
// one line.
TEST_F(DrawnAlertTest, WithoutAWindowNobodyAnswersAndItIsSaidInOneLine) {
  DrawnForm::SetWindowMaker([](const DrawnForm::WindowPlacement&) { return nullptr; });
  os::HeadlessAlert::Reset();
  os::HeadlessAlert::Script(3);
  DrawnAlert alert;
  testing::internal::CaptureStderr();
  EXPECT_EQ(alert.Run(ThreeButtons()), os::Alert::kNotShown);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_NE(said.find(ThreeButtons().explanation), std::string::npos) << said;
  EXPECT_NE(said.find("could not be shown"), std::string::npos) << said;
  EXPECT_EQ(os::Window::CurrentModalState().runs, 0);
  os::HeadlessAlert::Reset();
}

}  // namespace
