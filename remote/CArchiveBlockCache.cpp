/*
 * Keeps a small table of source bytes and their coded blocks, searched linearly by full
 * comparison, so a match is exact and not a hash guess. Find and Keep share one lock and one
 * counter, whose value marks when an entry was last used.
 */
#include "remote/CArchiveBlockCache.h"

#include <algorithm>
#include <cstring>
#include <mutex>

CArchiveBlockCache& CArchiveBlockCache::Shared() {
  static CArchiveBlockCache cache;
  return cache;
}

// The caller owns the copy, so a later eviction can't touch it. On a miss blockSize is left as it
// was.
std::unique_ptr<unsigned char[]> CArchiveBlockCache::Find(const std::uint8_t* src, std::size_t size,
                                                          unsigned& blockSize) {
  const std::lock_guard<os::Lock> hold(lock_);
  for (Entry& e : entries_) {
    if (e.source.size() != size || std::memcmp(e.source.data(), src, size) != 0) continue;
    e.used = ++clock_;
    auto block = std::make_unique<unsigned char[]>(e.block.size());
    std::memcpy(block.get(), e.block.data(), e.block.size());
    blockSize = static_cast<unsigned>(e.block.size());
    return block;
  }
  return nullptr;
}

void CArchiveBlockCache::Keep(const std::uint8_t* src, std::size_t size, const unsigned char* block,
                              unsigned blockSize) {
  const std::lock_guard<os::Lock> hold(lock_);
  Entry* slot = nullptr;
  for (Entry& e : entries_)
    if (e.source.size() == size && std::memcmp(e.source.data(), src, size) == 0) slot = &e;
  if (slot) {
    // Either block codes them.
    slot->used = ++clock_;
    return;
  }
  if (entries_.size() < kEntries) {
    slot = &entries_.emplace_back();
  } else {
    // With entries stamped 1 to 10, a hit on the first restamps it 11, and the next new source
    // replaces the one stamped 2.
    slot = &*std::min_element(entries_.begin(), entries_.end(),
                              [](const Entry& a, const Entry& b) { return a.used < b.used; });
  }
  slot->source.assign(src, src + size);
  slot->block.assign(block, block + blockSize);
  slot->used = ++clock_;
}
