#pragma once
// Text as UTF-8, the way names are kept on this platform: one character
// is one well-formed sequence; a byte that begins none (a name written by
// another program in another encoding) counts as one character of its own,
// so such text is walked, shown and kept byte for byte. Any thread.
#include <cstddef>
#include <cstdint>
#include <string>

// What HfcUtf8Decode gives for a byte that begins no well-formed sequence.
inline constexpr uint32_t kHfcUtf8Invalid = 0xFFFFFFFFu;

// The character at text[at] (at < length): its code point, or
// kHfcUtf8Invalid for a stray byte, and its length in bytes (1 for a stray
// byte). Overlong forms, surrogates and code points past U+10FFFF are no
// well-formed sequence.
uint32_t HfcUtf8Decode(const char* text, size_t length, size_t at, size_t* bytes);
// Where the character after the one at `at` starts; length at the end.
size_t HfcUtf8Next(const char* text, size_t length, size_t at);
// Where the character before `at` starts; 0 at the start.
size_t HfcUtf8Previous(const char* text, size_t length, size_t at);
// The encoding of a code point; empty for surrogates and past U+10FFFF.
std::string HfcUtf8Encode(uint32_t code);
bool HfcUtf8IsValid(const std::string& text);
bool HfcUtf8IsAscii(const std::string& text);
// Characters, stray bytes counted one each.
size_t HfcUtf8Count(const std::string& text);
