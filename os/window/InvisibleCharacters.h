#pragma once
// Characters that show nothing where they stand: the ones Unicode says a
// program draws as nothing when it cannot handle them (the soft hyphen,
// zero-width spaces and joiners, direction marks, variation selectors,
// tags) and the line and paragraph separators. Typed into a name they
// make it look like another: a field takes none of them unannounced. The
// system's Unicode library (ICU) knows them, for every version of the
// standard it has. Any thread.
#include <cstdint>

namespace os {

bool IsInvisibleCharacter(uint32_t c);

}  // namespace os
