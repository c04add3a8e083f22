/*
 * Asks ICU whether a code point is default-ignorable or a line or paragraph separator; values
 * above 0x10FFFF give false.
 */
#include "os/window/InvisibleCharacters.h"

#include <unicode/uchar.h>

namespace os {

bool IsInvisibleCharacter(uint32_t c) {
  if (c > 0x10FFFF) return false;
  const UChar32 u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return true;
  const int8_t type = u_charType(u);
  return type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

}  // namespace os
