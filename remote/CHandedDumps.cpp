/*
 * Push copies a dump in at the back and Pop moves the oldest out, both under one lock.
 */
#include "remote/CHandedDumps.h"

#include <mutex>
#include <utility>

namespace Oskend {

void CHandedDumps::Push(Kind kind, eBankID bank, int number, const void* data, unsigned len) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  Dump d{kind, bank, number, std::vector<std::uint8_t>(p, p + len)};
  // The bytes are copied before locking, so Pop waits only for the move.
  std::lock_guard<os::Lock> g(lock_);
  dumps_.push_back(std::move(d));
}

bool CHandedDumps::Pop(Dump* out) {
  std::lock_guard<os::Lock> g(lock_);
  if (dumps_.empty()) return false;
  *out = std::move(dumps_.front());
  dumps_.pop_front();
  return true;
}

}  // namespace Oskend
