#include <gtest/gtest.h>

#include "hfc/CHfcBmp.h"
#include "hfc/CHfcOffscreenContext.h"
#include "tests/hfc/HfcControlRig.h"
#include "tests/hfc/HfcEditorScene.h"
#include "tests/hfc/HfcFakes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using hfctest::EditorScene;

uint32_t LayerPixel(CHfcWindowLayer& layer, int x, int y) {
  return layer.GetOffscreen()->GetBmp()->GetPixel(x - layer.GetRect().left, y - layer.GetRect().top);
}

// The front panel and an edit page, drawn and composed into one
// editor-sized window.
struct ComposedEditor {
  ComposedEditor() {
    if (!scene.ok()) return;
    scene.DrawControls();
    window.Update(nullptr);
  }
  vesk::test::TestEnvironment env;
  hfctest::HeadlessHfcWindow window{EditorScene::kWidth, EditorScene::kHeight};
  EditorScene scene{&window};
};

// The front panel and an edit page composed into one editor-sized window;
// the picture is left in the build folder to be looked at.
TEST(WindowRender, ComposesTheEditorFromItsLayersBottomUp) {
  ComposedEditor editor;
  ASSERT_TRUE(editor.scene.ok());
  EditorScene& scene = editor.scene;
  os::HeadlessWindow* out = editor.window.platform();
  EXPECT_GE(out->PresentCount(), 1);
  ASSERT_TRUE(out->WritePng(std::string(VESK_RENDER_DIR) + "/editor_window.png"));

  // Inside the page the page layer covers the panel; elsewhere the panel
  // shows. The first knob of the page and a real-time knob are checked at
  // their centres.
  const tagHfcRect& k = scene.firstPageKnob()->GetFrame();
  const int kx = EditorScene::kPageX + k.left + 18;
  const int ky = EditorScene::kPageY + k.top + 8;
  EXPECT_EQ(out->Pixel(kx, ky), LayerPixel(scene.page(), kx, ky));
  EXPECT_NE(out->Pixel(kx, ky), LayerPixel(scene.root(), kx, ky));
  EXPECT_EQ(out->Pixel(315, 41) | 0xFF000000u, LayerPixel(scene.root(), 315, 41) | 0xFF000000u);
  EXPECT_EQ(out->Pixel(EditorScene::kPageX, EditorScene::kPageY - 1) | 0xFF000000u,
            LayerPixel(scene.root(), EditorScene::kPageX, EditorScene::kPageY - 1) | 0xFF000000u);

  // Hiding the page shows the panel's own page area again.
  scene.page().Hide(true);
  EXPECT_EQ(out->Pixel(kx, ky) | 0xFF000000u, LayerPixel(scene.root(), kx, ky) | 0xFF000000u);
}

// A note lies over every layer, inside the window even beside a corner
// (above the area where the window ends below it) and inside the part of
// the window its area belongs to (a dialog narrower than its words: in
// lines, every character shown); another owner's takes its place, only
// its own owner ends it, and what it covered comes back.
TEST(WindowRender, ANoteLiesOverTheLayersInsideItsPartOfTheWindowUntilItsOwnerEndsIt) {
  ComposedEditor editor;
  ASSERT_TRUE(editor.scene.ok());
  CHfcWindow& window = editor.window;
  EditorScene& scene = editor.scene;
  os::HeadlessWindow* out = editor.window.platform();
  const std::unique_ptr<CHfcBmp> cells = hfctest::MakeCodedFont(6, 10);
  tagHfcBmpFontInfo font = hfctest::MakeCodedFontInfo(cells.get(), 6, 10);
  const int w = EditorScene::kWidth, h = EditorScene::kHeight;
  const int first = 0, second = 0;  // two owners

  const tagHfcRect corner{w - 20, h - 12, w, h};
  const tagHfcRect whole{0, 0, w, h};
  window.ShowNote(&first, corner, whole, "0-9 only", &font);
  const tagHfcRect note = window.GetNoteRect();
  EXPECT_EQ(window.GetNoteText(), "0-9 only");
  EXPECT_GE(note.right - note.left, 8 * 6);
  EXPECT_GE(note.left, 0);
  EXPECT_LE(note.right, w);
  EXPECT_LE(note.bottom, corner.top) << "below the corner it would leave the window";
  const int x = note.left + 1, y = note.top + 1;  // inside its frame, before its words
  EXPECT_NE(out->Pixel(x, y) | 0xFF000000u, LayerPixel(scene.root(), x, y) | 0xFF000000u);
  // A layer drawn again there stays under it.
  window.DrawLayers(&note, true);
  EXPECT_NE(out->Pixel(x, y) | 0xFF000000u, LayerPixel(scene.root(), x, y) | 0xFF000000u);

  window.ShowNote(&second, {10, 10, 40, 22}, whole, "A-Z only", &font);
  EXPECT_EQ(out->Pixel(x, y) | 0xFF000000u, LayerPixel(scene.root(), x, y) | 0xFF000000u);
  EXPECT_EQ(window.GetNoteRect().top, 22 + 2);
  window.EndNote(&first);
  EXPECT_EQ(window.GetNoteText(), "A-Z only");

  // A dialog 150 pixels wide, its field at its right edge: the words, 56
  // characters of 6 pixels, go in lines inside it, none past its edges.
  const std::string words = "A-Z a-z 0-9 space !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ only";
  const tagHfcRect dialog{30, 20, 180, 200};
  window.ShowNote(&second, {120, 60, 178, 72}, dialog, words, &font);
  const tagHfcRect inside = window.GetNoteRect();
  EXPECT_GE(inside.left, dialog.left);
  EXPECT_LE(inside.right, dialog.right);
  EXPECT_GE(inside.top, 72) << "below the field, where the dialog has room";
  EXPECT_LE(inside.bottom, dialog.bottom);
  const std::vector<std::string> lines = window.GetNoteLines();
  EXPECT_GT(lines.size(), 1u);
  std::string shown, given;
  for (const std::string& line : lines) {
    EXPECT_LE(HfcGetBmpTextWidth(&font, line.c_str()), inside.right - inside.left) << line;
    for (char c : line) shown += c == ' ' ? "" : std::string(1, c);
  }
  for (char c : words) given += c == ' ' ? "" : std::string(1, c);
  EXPECT_EQ(shown, given) << "a character of the words is not shown";
  EXPECT_GE(inside.bottom - inside.top, static_cast<int>(lines.size()) * 10);
  window.ShowNote(&second, {10, 10, 40, 22}, whole, "A-Z only", &font);
  const tagHfcRect last = window.GetNoteRect();
  window.EndNote(&second);
  EXPECT_EQ(window.GetNoteText(), "");
  EXPECT_EQ(out->Pixel(last.left + 1, last.top + 1) | 0xFF000000u,
            LayerPixel(scene.root(), last.left + 1, last.top + 1) | 0xFF000000u);
}

}  // namespace
