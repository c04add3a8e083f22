#include "editor/controls/DrawnAlert.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/HfcMessageBox.h"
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

// The lowest row of text drawn above the buttons (rows of light pixels),
// counted from the window's top.
int LastTextRow(const os::HeadlessWindow* w, int bottom) {
  int last = -1;
  for (int y = 0; y < bottom; ++y)
    for (int x = 0; x < w->Width(); ++x) {
      const uint32_t p = w->Pixel(x, y);
      if (((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0) {
        last = y;
        break;
      }
    }
  return last;
}

// A message box's text of more than 255 bytes (a removed connection's,
// which says last what becomes of the host's MIDI and of the connection)
// is drawn whole: the picture the message box makes is the one the alert
// draws of the whole text, pixel for pixel, and its text goes further down
// than the text's first 255 bytes do. (drawn_alert_whole.png shows it.)
TEST_F(DrawnAlertTest, AMessageBoxsLongTextIsDrawnWhole) {
  const std::string text =
      "The MIDI connection between the editor and the Vesk was removed (at \"VeskSynth:in\"), although the "
      "Vesk's ports are still there.\n\nNothing reaches the Vesk and nothing comes from it until the "
      "connection is made again; MIDI from the host is not sent meanwhile. Once the connection is made "
      "again, the editor connects to the Vesk again.";
  ASSERT_GT(text.size(), 300u);
  struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0, lastRow = 0;
  };
  auto take = [this](Picture* p) {
    Later([this, p] {
      const os::HeadlessWindow* w = Last();
      p->pixels = w->Pixels();
      p->width = w->Width();
      p->height = w->Height();
      p->lastRow = LastTextRow(w, w->Height() - DrawnAlert::kMargin - DrawnAlert::kButtonHeight - 4);
      Key(XK_Return);
    });
  };
  os::Alert::Request whole;
  whole.mainText = "Vesk Plug-In Editor";
  whole.explanation = text;
  whole.buttons = {os::Alert::kOkText};
  whole.icon = os::Alert::Icon::kCaution;
  os::Alert::Request cut = whole;
  cut.explanation = text.substr(0, 255);

  Picture drawn, boxed, first255;
  take(&drawn);
  EXPECT_EQ(DrawnAlert().Run(whole), 1);
  take(&first255);
  EXPECT_EQ(DrawnAlert().Run(cut), 1);
  os::Alert::SetFactory([] { return std::make_unique<DrawnAlert>(); });
  Later([this] { Snapshot("drawn_alert_whole"); });
  take(&boxed);
  const long answer = HfcMessageBox(text.c_str(), "Vesk Plug-In Editor", 0, 3);
  os::Alert::SetFactory(nullptr);
  EXPECT_EQ(answer, 1);
  ASSERT_FALSE(drawn.pixels.empty());
  ASSERT_FALSE(boxed.pixels.empty());
  EXPECT_GT(drawn.lastRow, first255.lastRow) << "the whole text reaches no further than its first 255 bytes";
  EXPECT_EQ(boxed.lastRow, drawn.lastRow) << "the message box's text ends at row " << boxed.lastRow
                                          << ", the whole text's at " << drawn.lastRow;
  EXPECT_EQ(boxed.height, drawn.height);
  EXPECT_TRUE(boxed.pixels == drawn.pixels) << "the message box's picture is not the whole text's";
}

// A notice (one button) asked while a question is open shows at once, over
// it, instead of waiting for the question's answer: what happened
// meanwhile (a connection removed) is told while the person still thinks
// about the question, which waits below it and is answered afterwards.
TEST_F(DrawnAlertTest, ANoticeShowsOverAnOpenQuestionAtOnce) {
  DrawnAlert question;
  size_t windowsAtNotice = 0;
  int noticeAnswer = -1;
  Later([&] {
    // Inside the question's run: the notice.
    os::Alert::Request notice;
    notice.mainText = "Vesk Plug-In Editor";
    notice.explanation = "The MIDI connection from the editor to the Vesk was removed.";
    notice.buttons = {os::Alert::kOkText};
    Later([&] {
      windowsAtNotice = made.size();
      if (windowsAtNotice == 2) {
        made[1]->InjectKey(os::KeyEvent::Kind::kDown, XK_Return);
      } else {
        // Held back: the question is answered so that the notice shows.
        made[0]->InjectKey(os::KeyEvent::Kind::kDown, XK_Return);
        WhenMade(2, [this] { made[1]->InjectKey(os::KeyEvent::Kind::kDown, XK_Return); });
      }
    });
    noticeAnswer = DrawnAlert().Run(notice);
    if (windowsAtNotice == 2) Later([this] { made[0]->InjectKey(os::KeyEvent::Kind::kDown, XK_Escape); });
  });
  EXPECT_EQ(question.Run(ThreeButtons()), 2) << "the question was answered before the notice showed";
  EXPECT_EQ(noticeAnswer, 1);
  EXPECT_EQ(windowsAtNotice, 2u) << "the notice waited for the question's answer";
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
