/*
 * Walks sound and broken UTF-8 texts forwards with HfcUtf8Decode and backwards with
 * HfcUtf8Previous, expecting the same boundaries both ways and a matching count and validity.
 * Single code points are then encoded on their own.
 */
#include "platform/HfcUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each text walked character by character: the code points read, a stray
// byte as kHfcUtf8Invalid, and whether the whole is well-formed.
TEST(HfcUtf8, TextIsWalkedByWholeCharactersAndStrayBytesCountOneEach) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<uint32_t> codes;
    bool valid;
  };
  constexpr uint32_t X = kHfcUtf8Invalid;
  const Case cases[] = {
      {"ASCII", "ab", {'a', 'b'}, true},
      {"two, three and four bytes", "\xC3\xBC\xE4\xB8\xAD\xF0\x9F\x8E\xB9", {0xFC, 0x4E2D, 0x1F3B9}, true},
      {"a Latin-1 byte of another encoding", "Caf\xE9", {'C', 'a', 'f', X}, false},
      {"a sequence cut short", "\xE4\xB8", {X, X}, false},
      {"an overlong slash", "\xC0\xAF", {X, X}, false},
      {"a surrogate", "\xED\xA0\x80", {X, X, X}, false},
      {"past the last plane", "\xF4\x90\x80\x80", {X, X, X, X}, false},
      {"a stray continuation before a letter", "\x80\xC3\xA9", {X, 0xE9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> codes;
    std::vector<size_t> starts;
    // The decoder reports how many bytes it used, and that is the next step. It must be at least 1
    // even for a stray byte, or the loop would never end.
    for (size_t at = 0, bytes = 0; at < c.text.size(); at += bytes) {
      codes.push_back(HfcUtf8Decode(c.text.data(), c.text.size(), at, &bytes));
      starts.push_back(at);
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(HfcUtf8IsValid(c.text), c.valid);
    EXPECT_EQ(HfcUtf8Count(c.text), c.codes.size());
    // Back from the end, the same boundaries.
    std::vector<size_t> back;
    // Each start goes in front, so back ends up in ascending order like starts. The nine bytes of
    // the second row are walked 9, 5, 2, 0.
    for (size_t at = c.text.size(); at > 0;) back.insert(back.begin(), at = HfcUtf8Previous(c.text.data(), c.text.size(), at));
    EXPECT_EQ(back, starts);
  }
  EXPECT_EQ(HfcUtf8Encode(0xDF), "\xC3\x9F");
  EXPECT_EQ(HfcUtf8Encode(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(HfcUtf8Encode(0x1F3B9), "\xF0\x9F\x8E\xB9");
  // Surrogates and values above 0x10FFFF have no UTF-8 form.
  EXPECT_EQ(HfcUtf8Encode(0xD800), "");
  EXPECT_EQ(HfcUtf8Encode(0x110000), "");
}

}  // namespace
