/*
 * Holds the single running exchange. Begin claims it, readies the progress and then publishes the
 * request by setting active_; HandleSendSysex cuts the message into blocks, while the Notify calls
 * turn what goes out or arrives into progress and the end of the wait. End withdraws the request
 * first and the claim last. The fields are copied out under the lock, which is released before a
 * block is sent or the progress is called.
 */
#include "remote/SXSessionCtx.h"

#include <cstring>
#include <mutex>

#include "remote/ChunkEncode.h"
#include "remote/RemoteStatus.h"

using Oskend::SXRequest;

SXSessionCtx::SXSessionCtx(CHfcWindow* const& parent) : parent_(parent) {}

int SXSessionCtx::Begin(const SXRequest& request) {
  {
    std::lock_guard<os::Lock> g(lock_);
    // A second caller is turned away at once instead of waiting, and the running exchange stays
    // untouched.
    if (claimed_) return Oskend::kRemoteBusy;
    claimed_ = true;
  }
  // A cancel still pending refuses the new exchange, and the claim just taken has to be given back
  // or later calls would be told busy.
  if (progress_.Cancelled()) {
    std::lock_guard<os::Lock> g(lock_);
    claimed_ = false;
    return Oskend::kRemoteAborted;
  }
  const unsigned f = request.flags;
  const bool progress = (f & (SXRequest::kSendProgress | SXRequest::kRecvProgress)) != 0;
  progress_.Arm((f & SXRequest::kWait) && progress);
  bool shown = false;
  if (progress && progress_.UIActivate(parent_, (f & SXRequest::kGivesWay) != 0)) {
    shown = true;
    const bool tx = f & SXRequest::kSendProgress, rx = f & SXRequest::kRecvProgress;
    progress_.UIConfigure(tx && rx ? kTxRxText : tx ? kTxText : kRxText, ProgressWithUI::kRange,
                          ProgressWithUI::kRange, 0);
  }
  std::lock_guard<os::Lock> g(lock_);
  request_ = request;
  txTotal_ = request.WireSize();
  progressShown_ = shown;
  // Until this is set, the Notify calls and Awaits ignore whatever arrives, so the request and its
  // total must be in place by now.
  active_ = true;
  return 0;
}

unsigned SXSessionCtx::TimeoutMs() const { return TimeoutFor(request_); }

unsigned SXSessionCtx::TimeoutFor(const SXRequest& request) {
  const unsigned f = request.flags;
  if (!(f & SXRequest::kWait)) return 0;
  // The request's own timeout wins; without one, a waiting exchange gets 10000 ms if it shows
  // progress in either direction, else 1000 ms.
  if (request.timeoutMs) return request.timeoutMs;
  return f & (SXRequest::kSendProgress | SXRequest::kRecvProgress) ? kProgressTimeoutMs
                                                                   : kDefaultTimeoutMs;
}

bool SXSessionCtx::Waits() const { return request_.flags & SXRequest::kWait; }

bool SXSessionCtx::ShowsProgress() const {
  return request_.flags & (SXRequest::kSendProgress | SXRequest::kRecvProgress);
}

void SXSessionCtx::End() {
  bool shown;
  {
    std::lock_guard<os::Lock> g(lock_);
    shown = progressShown_;
    progressShown_ = false;
    // From here on late reports are dropped, while claimed_ still keeps a new Begin out until the
    // window has been taken down.
    active_ = false;
    request_ = SXRequest();
    txTotal_ = 0;
  }
  if (shown) {
    progress_.UIDeactivate();
    progress_.ClearCancelled();
  }
  std::lock_guard<os::Lock> g(lock_);
  claimed_ = false;
}

bool SXSessionCtx::Active() {
  std::lock_guard<os::Lock> g(lock_);
  return active_;
}

unsigned SXSessionCtx::Flags() {
  std::lock_guard<os::Lock> g(lock_);
  return request_.flags;
}

std::vector<uint8_t> SXSessionCtx::Wire() {
  std::lock_guard<os::Lock> g(lock_);
  return request_.Wire();
}

// Only the header is copied. The data is read through the request's pointer, so the caller's
// buffer has to live until this returns.
int SXSessionCtx::HandleSendSysex(const BlockSender& send) {
  std::vector<uint8_t> header;
  const uint8_t* data;
  unsigned dataLen;
  {
    std::lock_guard<os::Lock> g(lock_);
    header = request_.header;
    data = request_.data;
    dataLen = request_.dataLen;
  }
  uint8_t block[kBlockBytes];
  unsigned fill = 0, sent = 0;
  const unsigned total = [&] {
    std::lock_guard<os::Lock> g(lock_);
    return txTotal_;
  }();
  // Sends the block once it is full.
  auto flushFull = [&]() -> int {
    if (fill < kBlockBytes) return 0;
    // The block is the last once it reaches the total: with 2048 bytes the first block gives 1024
    // and goes on, the second gives 2048 and ends the message.
    if (int r = send(block, fill, sent + fill >= total)) return r;
    sent += fill;
    fill = 0;
    NotifyPosTX(sent);
    return 0;
  };
  // Copies bytes in, sending each full block; stops at an abort or failure.
  auto put = [&](const uint8_t* p, unsigned n) -> int {
    while (n) {
      if (progress_.Cancelled()) return Oskend::kRemoteAborted;
      const unsigned k = std::min(n, kBlockBytes - fill);
      std::memcpy(block + fill, p, k);
      fill += k;
      p += k;
      n -= k;
      if (int r = flushFull()) return r;
    }
    return 0;
  };
  if (int r = put(header.data(), static_cast<unsigned>(header.size()))) return r;
  if (data && dataLen) {
    ChunkEncode enc(data, dataLen);
    for (;;) {
      if (progress_.Cancelled()) return Oskend::kRemoteAborted;
      // The encoder writes straight into the free part of the block. flushFull has emptied a full
      // block before, so there is always room, and 0 can only mean that the data is used up.
      const unsigned k = enc.Read(block + fill, kBlockBytes - fill);
      if (k == 0) break;
      fill += k;
      if (int r = flushFull()) return r;
    }
    const uint8_t eox = 0xF7;
    // The F7 takes the same path as the header because it may itself fill the block and send it.
    if (int r = put(&eox, 1)) return r;
  }
  if (fill) {
    if (progress_.Cancelled()) return Oskend::kRemoteAborted;
    if (int r = send(block, fill, true)) return r;
  }
  // A final short block is not yet in `sent`: 1500 bytes go as 1024 and 476, and the sum reports
  // 1500. After an exact multiple of the block size, fill is 0.
  NotifyPosTX(sent + fill);
  return 0;
}

bool SXSessionCtx::Awaits(const void* hdr, unsigned len) {
  std::lock_guard<os::Lock> g(lock_);
  return active_ && (request_.flags & SXRequest::kWait) && request_.expect.Concerns(hdr, len);
}

void SXSessionCtx::NotifyPosTX(unsigned sent) {
  unsigned total;
  bool show;
  {
    std::lock_guard<os::Lock> g(lock_);
    if (!active_) return;
    total = txTotal_;
    show = request_.flags & SXRequest::kSendProgress;
  }
  progress_.Touch();
  if (show) progress_.NotifyPos(total, sent);
}

void SXSessionCtx::NotifyPosRX(const void* hdr, unsigned len, unsigned received) {
  unsigned total;
  bool show;
  {
    std::lock_guard<os::Lock> g(lock_);
    if (!active_ || !(request_.flags & SXRequest::kWait) || !request_.expect.Concerns(hdr, len))
      return;
    total = request_.rxExpected;
    show = request_.flags & SXRequest::kRecvProgress;
  }
  progress_.Touch();
  if (show) progress_.NotifyPos(total, received);
}

void SXSessionCtx::NotifyEnd(int result) {
  {
    std::lock_guard<os::Lock> g(lock_);
    if (!active_ || !(request_.flags & SXRequest::kWait)) return;
  }
  progress_.NotifyEnd(result);
}

void SXSessionCtx::NotifyEndRX(const void* hdr, unsigned len, int result) {
  int end;
  {
    std::lock_guard<os::Lock> g(lock_);
    if (!active_ || !(request_.flags & SXRequest::kWait)) return;
    // The expectation decides whether this message ends the wait at all, and with which code:
    // `end`, not `result`, is passed on.
    if (!request_.expect.EndResult(hdr, len, result, &end)) return;
  }
  progress_.NotifyEnd(end);
}
