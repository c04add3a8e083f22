/*
 * Calls the Hfc platform helpers one by one, from geometry, byte order, temporary names and Pascal
 * strings to message boxes, memory, resources and bundles, and compares the results with fixed
 * values. The message box tests read each request back from the static transcript of
 * os::HeadlessAlert, which also hands out answers scripted beforehand, so a script has to come
 * before the call that uses it. The bundle tests build a bundle in a temporary folder and point
 * VESK_BUNDLE_DIR at it, then follow its references until the last one is released.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <regex>
#include <string>

#include "os/Alert.h"
#include "platform/HfcSystem.h"
#include "tests/support/TempDir.h"

namespace {

using vesk::test::ScopedEnv;
using vesk::test::TempDir;

TEST(HfcGeometry, PointsRectsAndTheirScreenForms) {
  tagHfcPoint a, b;
  HfcSetPoint(&a, 3, -4);
  HfcSetPoint(&b, 10, 20);
  HfcAddPoint(&a, &b);  // the second point moves
  EXPECT_EQ(b.x, 13);
  EXPECT_EQ(b.y, 16);
  // Subtraction changes the second point too, taking the first from it: 13 - 3 = 10 and 16 - (-4)
  // = 20, so b is back where it began.
  HfcSubPoint(&a, &b);
  tagHfcPoint want{10, 20};
  EXPECT_TRUE(HfcEqualPoint(&b, &want));
  EXPECT_FALSE(HfcEqualPoint(&a, &want));

  Point mp;
  // 70000 does not fit the 16-bit coordinate of a Point and keeps only its low 16 bits, 70000 -
  // 65536 = 4464. The way back cannot restore it, so only y is compared after the round trip.
  tagHfcPoint big{70000, -2};
  HfcPoint2MacPoint(&mp, &big);
  EXPECT_EQ(mp.h, static_cast<int16_t>(70000));
  EXPECT_EQ(mp.v, -2);
  MacPoint2HfcPoint(&a, &mp);
  EXPECT_EQ(a.y, -2);

  tagHfcRect r, s;
  EXPECT_EQ(HfcSetRect(&r, 10, 20, 30, 60), &r);
  HfcSetRect(&s, 0, 25, 15, 100);
  // The union takes the smaller left and top and the larger right and bottom: min(10, 0), min(20,
  // 25), max(30, 15), max(60, 100). With r as input and output, an edge must be read before it is
  // overwritten.
  HfcUnionRect(&r, &r, &s);  // out may be an input
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 100);
  EXPECT_EQ(HfcGetRectWidth(&r), 30);
  EXPECT_EQ(HfcGetRectHeight(&r), 80);
  Rect mr;
  HfcRect2MacRect(&mr, &r);
  EXPECT_EQ(mr.top, 20);
  EXPECT_EQ(mr.right, 30);
  tagHfcRect back;
  MacRect2HfcRect(&back, &mr);
  // These edges all fit in 16 bits, so the trip through Rect loses nothing and the two rectangles
  // match byte for byte.
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST(HfcByteOrder, Swap32) {
  unsigned char w[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  HfcSwap32(w);
  EXPECT_EQ(w[0], 4);
  EXPECT_EQ(w[3], 1);
  // The count is in 32-bit words, not bytes: 0 leaves the data alone, and 2 reverses bytes 4 to 7
  // and 8 to 11, each group on its own.
  HfcSwap32Array(w + 4, 0);
  EXPECT_EQ(w[4], 5);
  HfcSwap32Array(w + 4, 2);
  const unsigned char want[8] = {8, 7, 6, 5, 12, 11, 10, 9};
  EXPECT_EQ(std::memcmp(w + 4, want, 8), 0);
}

TEST(HfcTempFile, FolderAndNames) {
  char buf[64];
  std::memset(buf, 'Z', sizeof buf);
  // "/tmp/" takes five characters and a terminator, so 6 is the smallest size that works. A size
  // too small leaves the buffer as it was.
  EXPECT_FALSE(HfcGetTempDirectory(buf, 5));
  EXPECT_EQ(buf[0], 'Z');
  EXPECT_TRUE(HfcGetTempDirectory(buf, 6));
  EXPECT_STREQ(buf, "/tmp/");

  ASSERT_TRUE(HfcCreateTempFileName("x", buf, 64, ".tmp"));
  EXPECT_TRUE(std::regex_match(buf, std::regex("/tmp/x_[0-9a-f]{8}\\.tmp"))) << buf;
  // The random part is always eight digits wide, so a second name has the same length: 7 for
  // "/tmp/x_", 8 digits and 4 for ".tmp" make 19, and 20 with the terminator. At 19 bytes the call
  // fails but still writes, leaving 18 characters; HfcGetTempDirectory writes nothing when it
  // fails.
  const int exact = static_cast<int>(std::strlen(buf)) + 1;
  EXPECT_TRUE(HfcCreateTempFileName("x", buf, exact, ".tmp"));
  EXPECT_FALSE(HfcCreateTempFileName("x", buf, exact - 1, ".tmp"));
  EXPECT_EQ(std::strlen(buf), static_cast<size_t>(exact - 2));  // cut, terminated
  ASSERT_TRUE(HfcCreateTempFileName("pre", buf, 64, nullptr));
  EXPECT_TRUE(std::regex_match(buf, std::regex("/tmp/pre_[0-9a-f]{8}"))) << buf;
  // A null prefix, a null buffer and a size of 0 are refused, whereas the null suffix above only
  // leaves the ending off.
  EXPECT_FALSE(HfcCreateTempFileName(nullptr, buf, 64, nullptr));
  EXPECT_FALSE(HfcCreateTempFileName("x", nullptr, 64, nullptr));
  EXPECT_FALSE(HfcCreateTempFileName("x", buf, 0, nullptr));
}

TEST(HfcPascalString, CopiesAndCutsAt255) {
  // A Pascal string starts with its length in one byte, so 256 bytes hold the longest one, 255
  // characters. The C copy needs 256 as well, for the terminator.
  unsigned char p[256];
  char c[256];
  HfcMacC2PStringCopy(p, "Vesk");
  EXPECT_EQ(p[0], 4);
  HfcMacP2CStringCopy(c, p);
  EXPECT_STREQ(c, "Vesk");
  const std::string longText(300, 'q');
  HfcMacC2PStringCopy(p, longText.c_str());
  EXPECT_EQ(p[0], 255);
  HfcMacP2CStringCopy(c, p);
  EXPECT_EQ(std::string(c), std::string(255, 'q'));
}

// Resets the shared alert state before and after each test, so that no recorded request or unused
// scripted answer passes from one test to the next.
class MessageBox : public ::testing::Test {
 protected:
  void SetUp() override { os::HeadlessAlert::Reset(); }
  void TearDown() override { os::HeadlessAlert::Reset(); }
};

TEST_F(MessageBox, ButtonsIconsAndAnswers) {
  using Icon = os::Alert::Icon;
  // One row per button and icon code, with the titles in the order the alert gets them. Codes 7
  // and -1 both lead to the three-button set. The icon can depend on the buttons too: icon 0 is a
  // note with the single button but plain with button code 7.
  struct Case {
    long buttons, icon;
    std::vector<std::string> shown;
    Icon want;
  } cases[] = {
      {0, 0, {"OK"}, Icon::kNote},
      {1, 4, {"OK", "Cancel"}, Icon::kStop},
      {2, 3, {"Yes", "No"}, Icon::kCaution},
      {7, 0, {"OK", "Cancel", "Don't Save"}, Icon::kPlain},
      {-1, 5, {"OK", "Cancel", "Don't Save"}, Icon::kNote},
      {1, 1, {"OK", "Cancel"}, Icon::kPlain},
      {0, 2, {"OK"}, Icon::kNote},
      {7, 9, {"OK", "Cancel", "Don't Save"}, Icon::kPlain},
  };
  for (const Case& c : cases) {
    os::HeadlessAlert::Reset();
    // A notice gets its one button; a question nobody answered (nothing
    // scripted) is not shown.
    const long unscripted = c.shown.size() > 1 ? kHfcMessageBoxNotShown : 1;
    EXPECT_EQ(HfcMessageBox("text", "Vesk Plug-In Editor", c.buttons, c.icon), unscripted);
    auto t = os::HeadlessAlert::Transcript();
    // The request is recorded even when the call returns kHfcMessageBoxNotShown, which lets the
    // rows with several buttons be checked without an answer.
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].request.buttons, c.shown) << c.buttons;
    EXPECT_EQ(t[0].request.icon, c.want) << c.buttons << "/" << c.icon;
    EXPECT_EQ(t[0].request.mainText, "Vesk Plug-In Editor");
    EXPECT_EQ(t[0].request.explanation, "text");
  }

  os::HeadlessAlert::Reset();
  // An answer is the button's position counted from 1, so 2 picks "No" out of "Yes" and "No".
  os::HeadlessAlert::Script(2);
  EXPECT_EQ(HfcMessageBoxForWindow("Really?", "Caption", nullptr, 2, 3), 2);  // "No"
  os::HeadlessAlert::Script(3);
  EXPECT_EQ(HfcMessageBox("m", "c", 7, 0), 3);
  os::HeadlessAlert::Script(3);  // no third button here: the default
  EXPECT_EQ(HfcMessageBox("m", "c", 1, 0), 1);
  EXPECT_EQ(os::HeadlessAlert::Transcript().back().answer, 1);
  os::HeadlessAlert::Script(os::Alert::kNotShown);
  EXPECT_EQ(HfcMessageBox("m", "c", 1, 0), kHfcMessageBoxNotShown);
}

TEST_F(MessageBox, FormattedMessagesAndLongTexts) {
  // The caption stands between the format and its arguments: "Vesk Editor" becomes the main text,
  // and the two strings after it fill the two %s.
  EXPECT_EQ(HfcMessageBoxFormated("%s Error!\n%s", "Vesk Editor", "Receive All", "TimeOut"), 1);
  auto t = os::HeadlessAlert::Transcript();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].request.explanation, "Receive All Error!\nTimeOut");
  EXPECT_EQ(t[0].request.buttons.size(), 1u);
  EXPECT_EQ(t[0].request.icon, os::Alert::Icon::kNote);
  // Long enough to show that neither the formatted text nor the caption is cut to a fixed buffer.
  // The transcript is not reset in between, so this request is the second entry, t[1].
  const std::string huge(2000, 'w');
  HfcMessageBoxFormated("%s", huge.c_str(), huge.c_str());
  t = os::HeadlessAlert::Transcript();
  EXPECT_EQ(t[1].request.explanation, huge);
  EXPECT_EQ(t[1].request.mainText, huge);
}

// Every message box shows its whole text, however long: the program's
// longer texts (a removed connection's, a transfer's failure with its
// reason) say last what the person is to do. Texts of 255 bytes and more,
// in a caption too, through each of the three calls; the explanation of
// no text is empty.
TEST_F(MessageBox, ShowsTheWholeTextHoweverLong) {
  const std::string removal =
      "The MIDI connection between the editor and the Vesk was removed (at \"VeskSynth:in\"), although the "
      "Vesk's ports are still there.\n\nNothing reaches the Vesk and nothing comes from it until the "
      "connection is made again; MIDI from the host is not sent meanwhile. Once the connection is made "
      "again, the editor connects to the Vesk again.";
  ASSERT_GT(removal.size(), 300u);
  const std::string caption = std::string(300, 'c') + " end";
  // The calls differ in their parameters, so each row wraps its own in a function. The lambdas
  // capture removal and caption by reference, and both strings outlive the table.
  struct Case {
    const char* call;
    std::function<long()> show;
    std::string wantText, wantCaption;
  } cases[] = {
      {"HfcMessageBox", [&] { return HfcMessageBox(removal.c_str(), "Vesk Plug-In Editor", 0, 3); }, removal,
       "Vesk Plug-In Editor"},
      {"HfcMessageBoxForWindow", [&] { return HfcMessageBoxForWindow(removal.c_str(), caption.c_str(), nullptr, 0, 4); },
       removal, caption},
      {"HfcMessageBoxFormated", [&] { return HfcMessageBoxFormated("%s (%d)", "Vesk Editor", removal.c_str(), 7); },
       removal + " (7)", "Vesk Editor"},
      {"exactly 255", [&] { return HfcMessageBox(std::string(255, 'x').c_str(), "c", 0, 0); }, std::string(255, 'x'),
       "c"},
      {"256", [&] { return HfcMessageBox(std::string(256, 'y').c_str(), "c", 0, 0); }, std::string(256, 'y'), "c"},
      {"no text", [&] { return HfcMessageBox(nullptr, "c", 0, 0); }, "", "c"},
  };
  for (const Case& c : cases) {
    os::HeadlessAlert::Reset();
    // Each row shows a single button, so 1 comes back although nothing is scripted.
    EXPECT_EQ(c.show(), 1) << c.call;
    const auto t = os::HeadlessAlert::Transcript();
    ASSERT_EQ(t.size(), 1u) << c.call;
    EXPECT_EQ(t[0].request.explanation, c.wantText) << c.call;
    EXPECT_EQ(t[0].request.mainText, c.wantCaption) << c.call;
  }
}

// Answers 2 without looking at the request, which is enough to show that HfcMessageBox takes its
// result from whatever alert the factory makes.
class AlwaysSecond : public os::Alert {
 public:
  int Run(const Request& request) override { return 2; }
};

TEST_F(MessageBox, ADrawnAlertCanBeInstalled) {
  os::Alert::SetFactory([] { return std::make_unique<AlwaysSecond>(); });
  EXPECT_EQ(HfcMessageBox("m", "c", 1, 0), 2);
  // A null factory brings the headless alert back, and the scripted 1 is used again. The
  // transcript then holds one entry, so the call answered by AlwaysSecond was not recorded there.
  os::Alert::SetFactory(nullptr);
  os::HeadlessAlert::Script(1);
  EXPECT_EQ(HfcMessageBox("m", "c", 1, 0), 1);
  EXPECT_EQ(os::HeadlessAlert::Transcript().size(), 1u);
}

TEST(HfcMemory, AlignedAllocation) {
  for (long alignment : {1L, 2L, 4L, 8L, 16L, 64L, 4096L}) {
    auto* p = static_cast<unsigned char*>(HfcAlignedAlloc(100, alignment));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(alignment), 0u);
    // The four bytes before the block hold a distance from 5 up to 4 + alignment, for example 5 to
    // 20 for an alignment of 16. With an alignment of 1 this word can lie at an odd address, so it
    // is copied out with memcpy instead of being read through a pointer.
    uint32_t distance;
    std::memcpy(&distance, p - 4, 4);
    EXPECT_GT(distance, 4u);
    EXPECT_LE(distance, 4u + static_cast<uint32_t>(alignment));
    std::memset(p, 0xAB, 100);  // the whole block is usable
    HfcAlignedFree(p);
  }
  EXPECT_EQ(HfcAlignedAlloc(100, 24), nullptr);  // not a power of two
  EXPECT_EQ(HfcAlignedAlloc(100, 0), nullptr);
  // A negative size is refused even though the alignment is valid.
  EXPECT_EQ(HfcAlignedAlloc(-1, 16), nullptr);
  HfcAlignedFree(nullptr);
}

TEST(HfcMemory, ClearingAllocators) {
  auto* p = static_cast<unsigned char*>(HfcMemAllocClear(32));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(p[i], 0);
  // Only the low byte of the value is used, so 0x1FF fills with 0xFF. This also leaves the block
  // dirty for the next step.
  EXPECT_EQ(HfcMemSet(p, 0x1FF, 32), p);
  EXPECT_EQ(p[31], 0xFF);
  // The whole block is cleared, not just the added half: the first 32 bytes held 0xFF and read 0
  // afterwards. A caller cannot keep its old contents through this call.
  p = static_cast<unsigned char*>(HfcMemReallocClear(p, 64));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  p = static_cast<unsigned char*>(HfcMemRealloc(p, 8));
  HfcMemFree(p);
  HfcMemFree(nullptr);
}

TEST(HfcResource, TypeTextIsReadLittleEndian) {
  const unsigned char bytes[] = {1, 2, 3};
  // The bytes of " GNP" are 0x20, 0x47, 0x4E, 0x50; read with the lowest byte first they give
  // 0x504E4720, the type registered here. "PNG " gives 0x20474E50 and finds nothing.
  ASSERT_TRUE(os::ResourceRegistry::Register(0x504E4720, 128, bytes, sizeof bytes));  // 'PNG '
  // A type and id already registered are refused, and the first data stays: the third byte is
  // still readable below.
  EXPECT_FALSE(os::ResourceRegistry::Register(0x504E4720, 128, bytes, 1));
  EXPECT_EQ(HfcGetResource("PNG ", 128), nullptr);
  EXPECT_EQ(HfcGetResource("GNP", 128), nullptr);
  EXPECT_EQ(HfcGetResource(" GNP", 129), nullptr);
  Handle h = HfcGetResource(" GNP", 128);
  ASSERT_NE(h, nullptr);
  // 128 + 65536 is 0x10080, whose low 16 bits are 128 again, so the same handle comes back.
  EXPECT_EQ(HfcGetResource(" GNP", 128 + 65536), h);  // the id is 16 bits
  auto* data = static_cast<unsigned char*>(HfcLockResource(h));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[2], 3);
  EXPECT_EQ(os::ResourceRegistry::LockCount(h), 1);
  HfcUnlockResource(h);
  EXPECT_EQ(os::ResourceRegistry::LockCount(h), 0);
  EXPECT_EQ(HfcLockResource(nullptr), nullptr);
}

TEST(HfcBundle, FoundFromTheOverrideAndReferenceCounted) {
  TempDir dir;
  const std::string bundle = dir.File("Vesk Plug-In Editor.vst");
  // mkdir makes one level at a time, so each parent is listed before its children.
  for (const char* sub : {"", "/Contents", "/Contents/MacOS", "/Contents/Resources"})
    ASSERT_EQ(::mkdir((bundle + sub).c_str(), 0700), 0);
  vesk::test::WriteWholeFile(bundle + "/Contents/BundleIdentifier", "com.vesk.editor\n");
  // The variable ends in a slash, but path() and the paths built from it come back without it.
  ScopedEnv env("VESK_BUNDLE_DIR", bundle + "/");
  // Made before the BundleVersion file is written: a missing version does not stop a bundle from
  // being created.
  HfcBundleRef bare = HfcMacBundleCreateForPlugin();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->version(), "");
  bare->Release();
  // Written on another system, with its line end.
  vesk::test::WriteWholeFile(bundle + "/Contents/BundleVersion", "1.0.3.0\r\n");

  HfcBundleRef b = HfcMacBundleCreateForPlugin();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->path(), bundle);
  EXPECT_EQ(b->identifier(), "com.vesk.editor");
  EXPECT_EQ(b->version(), "1.0.3.0");
  EXPECT_EQ(HfcMacGetBundleURLByID("com.vesk.editor"), bundle);
  EXPECT_EQ(HfcMacGetBundleDirectoryURLByID("com.vesk.editor"), dir.path());
  EXPECT_EQ(HfcMacGetBundleURLByID("other"), "");

  char buf[512];
  ASSERT_TRUE(HfcMacGetBundleResourceDirectory(buf, sizeof buf));
  EXPECT_EQ(std::string(buf), bundle + "/Contents/Resources");
  ASSERT_TRUE(HfcMacGetBundleDirectory(buf, sizeof buf));
  EXPECT_EQ(std::string(buf), dir.path());
  EXPECT_FALSE(HfcMacGetBundleDirectory(buf, 4));

  EXPECT_EQ(HfcMacGetBundle(), nullptr);
  // The process-wide slot takes a reference of its own, so the creator can release b right
  // afterwards.
  HfcMacSetBundle(b);
  b->Release();  // the process-wide reference keeps it
  // HfcMacGetBundle adds a reference for its caller, which is why got needs a Release of its own.
  HfcBundleRef got = HfcMacGetBundle();
  ASSERT_EQ(got, b);
  EXPECT_EQ(got->ResourceFolder(), bundle + "/Contents/Resources");
  got->Release();
  HfcMacSetBundle(nullptr);  // releases the last reference
  EXPECT_EQ(HfcMacGetBundle(), nullptr);
  // The lookup by identifier found the bundle while a reference was held; with the last one gone
  // it no longer gives the path.
  EXPECT_EQ(HfcMacGetBundleURLByID("com.vesk.editor"), "");
}

TEST(HfcBundle, WithoutOverrideTheLoadedImageIsUsed) {
  ::unsetenv("VESK_BUNDLE_DIR");
  const std::string image = os::Bundle::OwnImagePath();
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(image[0], '/');
  struct stat st;
  EXPECT_EQ(::stat(image.c_str(), &st), 0) << image;
}

TEST(HfcDebug, StrWritesALinePrintfNothing) {
  ::testing::internal::CaptureStdout();
  HfcDebugStr("hello");
  HfcDebugPrintf("%d", 42);
  // Both calls ran while output was captured, so this single line also proves that HfcDebugPrintf
  // wrote nothing.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "hello\n");
}

}  // namespace
