/*
 * Decodes, walks, encodes and checks UTF-8. HfcUtf8Decode holds the rules for what is well formed,
 * and stepping, validation and counting rely on it. Because it reports a length of 1 for a bad
 * byte, the walks move forward on malformed text too.
 */
#include "platform/HfcUtf8.h"

uint32_t HfcUtf8Decode(const char* text, size_t length, size_t at, size_t* bytes) {
  *bytes = 1;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) return lead;
  size_t n = 0;
  uint32_t code = 0;
  uint32_t least = 0;
  // C0 and C1 could begin only overlong forms, and F5 upwards only codes past U+10FFFF, so neither
  // is accepted as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return kHfcUtf8Invalid;
  }
  // A sequence cut off by the end of the text is invalid; this check also keeps the loop below
  // inside the text.
  if (at + n > length) return kHfcUtf8Invalid;
  for (size_t i = 1; i < n; ++i) {
    const uint8_t next = byte(at + i);
    if ((next & 0xC0) != 0x80) return kHfcUtf8Invalid;
    code = (code << 6) | (next & 0x3Fu);
  }
  // E0 80 80 decodes to 0, below the least value 0x800 for three bytes, and ED A0 80 to the
  // surrogate D800; both are refused.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kHfcUtf8Invalid;
  *bytes = n;
  return code;
}

size_t HfcUtf8Next(const char* text, size_t length, size_t at) {
  if (at >= length) return length;
  size_t bytes = 1;
  HfcUtf8Decode(text, length, at, &bytes);
  return at + bytes;
}

size_t HfcUtf8Previous(const char* text, size_t length, size_t at) {
  if (at == 0) return 0;
  if (at > length) at = length;
  // A sequence is at most four bytes long: the character before ends at
  // `at` exactly when it starts at one of the four bytes before.
  for (size_t back = 2; back <= 4 && back <= at; ++back) {
    size_t bytes = 1;
    if (HfcUtf8Decode(text, length, at - back, &bytes) != kHfcUtf8Invalid && bytes == back) return at - back;
  }
  return at - 1;
}

std::string HfcUtf8Encode(uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // U+00E9 becomes C3 A9: the top bits, 3, go into the lead byte and the low six, 0x29, into the
    // next.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // Returns the still empty string, so a caller can tell that nothing was encoded.
    if (code >= 0xD800 && code <= 0xDFFF) return out;
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

bool HfcUtf8IsValid(const std::string& text) {
  for (size_t at = 0, bytes = 1; at < text.size(); at += bytes)
    if (HfcUtf8Decode(text.data(), text.size(), at, &bytes) == kHfcUtf8Invalid) return false;
  return true;
}

bool HfcUtf8IsAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

size_t HfcUtf8Count(const std::string& text) {
  size_t count = 0;
  // C3 A9 FF counts as 2: one sequence and one stray byte.
  for (size_t at = 0; at < text.size(); at = HfcUtf8Next(text.data(), text.size(), at)) ++count;
  return count;
}
