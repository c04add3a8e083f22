/*
 * Lays the caller's bytes out as one get area, so reading needs no refill and seeking only moves
 * the read pointer.
 */
#include "remote/CByteViewStream.h"

namespace Oskend {

CByteViewStream::Buffer::Buffer(const void* data, std::size_t size) {
  // The get area only reads; std::streambuf wants it writable in name.
  char* begin = const_cast<char*>(static_cast<const char*>(data));
  setg(begin, begin, begin + size);
}

CByteViewStream::Buffer::pos_type CByteViewStream::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                                   std::ios_base::openmode which) {
  if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
  const off_type base = dir == std::ios_base::beg   ? 0
                        : dir == std::ios_base::cur ? gptr() - eback()
                                                    : egptr() - eback();
  const off_type to = base + off;
  // The end itself is a valid place: in 10 bytes, 6 on from 4 gives 10, while 7 on fails and moves
  // nothing.
  if (to < 0 || to > egptr() - eback()) return pos_type(off_type(-1));
  setg(eback(), eback() + to, egptr());
  return pos_type(to);
}

CByteViewStream::Buffer::pos_type CByteViewStream::Buffer::seekpos(pos_type pos, std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}

CByteViewStream::CByteViewStream(const void* data, std::size_t size) : std::istream(nullptr), buffer_(data, size) {
  // The base is built before buffer_, so it starts without one and with badbit set; rdbuf attaches
  // it and clears the state.
  rdbuf(&buffer_);
}

}  // namespace Oskend
