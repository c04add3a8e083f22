#pragma once
// An input stream over bytes that the caller keeps alive and unchanged
// while the stream is read: unlike a string stream it copies nothing. It
// seeks, so readers that measure the stream or look ahead work as on a
// string stream. Any thread.
#include <cstddef>
#include <istream>
#include <streambuf>

namespace Oskend {

class CByteViewStream : public std::istream {
 public:
  CByteViewStream(const void* data, std::size_t size);
  CByteViewStream(const CByteViewStream&) = delete;
  CByteViewStream& operator=(const CByteViewStream&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(const void* data, std::size_t size);

   protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
  };
  Buffer buffer_;
};

}  // namespace Oskend
