#pragma once
// The archive blocks last coded, by the bytes they were coded from. A host
// saving its session codes the same program banks again and again (an edit
// changes the edit buffers, not the stored sounds): a block whose bytes
// have not changed is taken from here instead of being coded anew, which
// keeps a save short on a loaded machine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "os/Lock.h"

class CArchiveBlockCache {
 public:
  // Any thread: the process's cache.
  static CArchiveBlockCache& Shared();

  // Any thread: a copy of the block coded from exactly these bytes, and
  // its size; null when there is none.
  std::unique_ptr<unsigned char[]> Find(const std::uint8_t* src, std::size_t size, unsigned& blockSize);
  // Any thread: keeps a copy of a block coded from these bytes, in place of
  // the one used least recently; bytes kept already keep their block.
  void Keep(const std::uint8_t* src, std::size_t size, const unsigned char* block, unsigned blockSize);

 private:
  struct Entry {
    std::vector<std::uint8_t> source;
    std::vector<unsigned char> block;
    std::uint64_t used = 0;
  };
  // A bank chunk holds five blocks; two sessions' worth.
  static constexpr std::size_t kEntries = 10;

  os::Lock lock_;
  std::vector<Entry> entries_;
  std::uint64_t clock_ = 0;
};
