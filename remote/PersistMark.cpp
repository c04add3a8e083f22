// The mark of a host chunk that stands for the synthesizer's memory rather
// than for the bytes it carries.
#include <cstdint>
#include <cstring>
#include <optional>

#include "remote/Persist.h"
#include "remote/PersistFormat.h"

namespace Oskend {

namespace {

using namespace persist;

bool IsNativeHeader(const std::uint8_t* h) {
  return TypeOfTag(h) != FTYPE::None && std::memcmp(h + kNativeId, kPluginId, 4) == 0;
}

// Where the native header of a chunk begins: at its start, or behind a VST
// container's header.
std::optional<std::size_t> NativeHeaderAt(const std::uint8_t* bytes, std::size_t size) {
  if (size >= kNativeHeaderSize && IsNativeHeader(bytes)) return 0;
  if (size < kVSTHeaderPeek || std::memcmp(bytes, kVSTMagic, 4) != 0 ||
      std::memcmp(bytes + kVSTId, kPluginId, 4) != 0)
    return std::nullopt;
  std::size_t at = 0;
  if (std::memcmp(bytes + kVSTKind, kVSTProgKind, 4) == 0)
    at = kVSTProgHeaderSize;
  else if (std::memcmp(bytes + kVSTKind, kVSTBankKind, 4) == 0)
    at = kVSTBankHeaderSize;
  else
    return std::nullopt;
  if (size < at + kNativeHeaderSize || !IsNativeHeader(bytes + at)) return std::nullopt;
  return at;
}

}  // namespace

bool PersistMarkUnreceived(void* chunk, std::size_t size) {
  if (chunk == nullptr) return false;
  auto* bytes = static_cast<std::uint8_t*>(chunk);
  const std::optional<std::size_t> at = NativeHeaderAt(bytes, size);
  if (!at) return false;
  std::memcpy(bytes + *at + kNativeMark, kUnreceivedMark, 4);
  return true;
}

bool PersistIsUnreceived(const void* chunk, std::size_t size) {
  if (chunk == nullptr) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(chunk);
  const std::optional<std::size_t> at = NativeHeaderAt(bytes, size);
  return at && std::memcmp(bytes + *at + kNativeMark, kUnreceivedMark, 4) == 0;
}

}  // namespace Oskend
