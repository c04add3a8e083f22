// CRemoteMIDIImpl: what goes to the synthesizer: short messages on the
// timed output, selections, and the requests and dumps each run as an
// exchange.
// Rules:
// - Short messages and selections never wait: one that finds the output
//   full is refused, counted and told (at most a line a second); a
//   selection's messages have room that notes cannot take.
// - Requests and dumps run as sessions (DoSXSession) on the caller's
//   thread.
#include "remote/CRemoteMIDIImpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "model/XEUtils.h"
#include "os/Clock.h"
#include "os/ErrorReport.h"
#include "os/MainLoop.h"
#include "os/midi/System.h"
#include "platform/NRXException.h"
#include "remote/CRemoteMIDIImplDetail.h"
#include "remote/CoreMIDIEndpoint.h"
#include "remote/RemoteStatus.h"
#include "remote/SXMessage.h"
#include "remote/SynthSysEx.h"

namespace Oskend {

using namespace remote_midi;

int CRemoteMIDIImpl::SendShortMsg(long long timeUs, const void* data, unsigned len) {
  if (!connected_ || outputCut_) return kRemoteFailed;
  return QueueShort(timeUs, data, len, kSelectionRoom);
}

void CRemoteMIDIImpl::DropOutput() {
  if (!out_) return;
  out_->Close();
  std::lock_guard<os::Lock> g(outLock_);
  out_.reset();
}

int CRemoteMIDIImpl::QueueShort(long long timeUs, const void* data, unsigned len, int keepFree) {
  int r;
  {
    std::lock_guard<os::Lock> g(outLock_);
    r = out_ ? out_->SendShort(timeUs, data, len, keepFree) : kRemoteFailed;
  }
  // The callers (host, keyboard and editor MIDI) have nobody to tell: the
  // loss is counted and told in the log.
  if (r == kRemoteQueueFull) dropped_.Count();
  dropped_.Tell();
  return r;
}

int CRemoteMIDIImpl::SendProgramChange(eBankID bank, int program) {
  return SendProgramChangeAt(static_cast<eMode>(mode_.load()), bank, program,
                             static_cast<long long>(os::NowUs() / 1000 * 1000));
}

int CRemoteMIDIImpl::SendProgramChangeAt(eMode mode, eBankID bank, int program, long long timeUs) {
  std::vector<S::ShortMsg> msgs;
  if (int r = S::ProgramChange(mode, bank, program, Ch(), bankMap_, &msgs)) return r;
  if (connected_ && !outputCut_) {
    // One time for all of them: the queue keeps their order.
    for (const S::ShortMsg& m : msgs)
      if (int r = QueueShort(timeUs, m.bytes, m.len)) return r;
  }
  // A multi's program has no bank.
  if (std::atomic<uint16_t>* pair = PairOf(mode)) *pair = Pair(mode == 4 ? 0 : bank, program);
  return 0;
}

int CRemoteMIDIImpl::SendSelectionAt(const Selection& sel) {
  if (!connected_ || outputCut_) return kRemoteFailed;
  std::vector<S::ShortMsg> msgs;
  if (int r = S::ProgramChange(sel.soundMode, sel.bank, sel.program, Ch(), bankMap_, &msgs)) return r;
  using E = EventQueue;
  E::Event events[8];
  int n = 0;
  auto add = [&](long long at, const uint8_t* bytes, size_t len, E::Part part) {
    if (n >= 8 || len > sizeof(E::Event::data)) return;
    events[n].time = at;
    std::memcpy(events[n].data, bytes, len);
    events[n].length = static_cast<uint32_t>(len);
    events[n].tag = E::Tag(sel.tag, part);
    ++n;
  };
  const S::Bytes there = S::ModeChange(Ch(), static_cast<uint8_t>(sel.soundMode & 0x7F));
  const S::Bytes home = S::ModeChange(Ch(), static_cast<uint8_t>(sel.back & 0x7F));
  const bool passing = sel.there && !sel.join;
  if (passing) add(sel.thereUs, there.data(), there.size(), E::kThere);
  for (const S::ShortMsg& m : msgs) add(sel.changeUs, m.bytes, m.len, E::kChange);
  if (passing) add(sel.backUs, home.data(), home.size(), E::kBack);
  constexpr long long kAnswerUs = static_cast<long long>(SXRequest::kModeChangeTimeoutMs) * 1000;
  if (passing) {
    // Awaited before they are queued: an answer may come as soon as its
    // change goes.
    std::lock_guard<os::Lock> g(passingLock_);
    passing_.push_back({sel.thereUs, sel.thereUs + kAnswerUs, sel.tag});
    passing_.push_back({sel.backUs, sel.backUs + kAnswerUs, sel.tag});
  }
  int r;
  {
    std::lock_guard<os::Lock> g(outLock_);
    r = out_ ? out_->SendShorts(events, n, 0, sel.join ? E::Tag(sel.tag, E::kBack) : 0) : kRemoteFailed;
  }
  if (r == CMIDIOut::kGone) r = kSelectionGone;
  // (A refusal is the asker's to tell, by the sound's name.)
  if (r != 0 && passing) ForgetPassing(sel.tag);
  if (r != 0) return r;
  // A multi's program has no bank.
  if (std::atomic<uint16_t>* pair = PairOf(sel.soundMode))
    *pair = Pair(sel.soundMode == 4 ? 0 : sel.bank, sel.program);
  return 0;
}

int CRemoteMIDIImpl::WithdrawSelection(std::uint32_t tag) {
  EventQueue::Event taken[64];
  int n = 0;
  {
    std::lock_guard<os::Lock> g(outLock_);
    n = out_ ? out_->Withdraw(tag, taken, 64) : 0;
  }
  int changes = 0;
  bool switches = false;
  for (int i = 0; i < n && i < 64; ++i) {
    changes += (taken[i].data[0] & 0xF0) == 0xC0 ? 1 : 0;
    switches = switches || (taken[i].tag & 3) != EventQueue::kChange;
  }
  if (switches) ForgetPassing(tag);
  return changes;
}

void CRemoteMIDIImpl::ForgetPassing(std::uint32_t tag) {
  // (Of a switch there that went out, the answer is taken by the time it
  // can come: it came already or never will.)
  std::lock_guard<os::Lock> g(passingLock_);
  std::erase_if(passing_, [&](const Passing& p) { return p.tag == tag; });
}

bool CRemoteMIDIImpl::TakePassingAnswer(const SXMessage& m) {
  if (m.kind != eSXKind::kModeChange && m.kind != eSXKind::kStatus) return false;
  const auto now = static_cast<long long>(os::NowUs());
  std::lock_guard<os::Lock> g(passingLock_);
  // An answer that never came is not waited for any longer than an
  // exchange would: a change made on the panel afterwards is followed.
  while (!passing_.empty() && passing_.front().untilUs < now) passing_.pop_front();
  // (Queued for later, it has not gone yet: this answers something else.
  // The output sends what falls due within the millisecond.)
  if (passing_.empty() || passing_.front().dueUs >= now / 1000 * 1000 + 1000) return false;
  passing_.pop_front();
  return true;
}

int CRemoteMIDIImpl::SendModeAndStateReq() { return DoSXSession(SXRequest::ModeAndState(Ch())); }

int CRemoteMIDIImpl::SendCurProgDumpReq(bool wait) {
  return DoSXSession(SXRequest::CurProgDumpReq(Ch(), wait, ForeignPort()));
}

int CRemoteMIDIImpl::SendCurCombiDumpReq(bool wait) {
  return DoSXSession(SXRequest::CurCombiDumpReq(Ch(), wait, ForeignPort()));
}

int CRemoteMIDIImpl::SendProgDumpReq(int bank, int program) {
  if (!connected_) return kRemoteFailed;
  if (bank >= 0) return DoSXSession(SXRequest::ProgDumpReq(Ch(), bank, program));
  int r = 0;
  for (int b = 0; b < int(S::kProgBanks) && r >= 0; ++b)
    r = DoSXSession(SXRequest::ProgDumpReq(Ch(), b, -1));
  return r;
}

int CRemoteMIDIImpl::SendCombiDumpReq(int bank, int number) {
  if (!connected_) return kRemoteFailed;
  if (bank < 0 && number >= 0) return 1;
  return DoSXSession(SXRequest::CombiDumpReq(Ch(), std::max(bank, 0), number));
}

int CRemoteMIDIImpl::SendGlobalDumpReq() { return DoSXSession(SXRequest::GlobalDumpReq(Ch())); }

int CRemoteMIDIImpl::SendProgWriteReq(int bank, int program) {
  return DoSXSession(SXRequest::ProgWriteReq(Ch(), bank, program));
}

int CRemoteMIDIImpl::SendCombiWriteReq(int bank, int number) {
  return DoSXSession(SXRequest::CombiWriteReq(Ch(), bank, number));
}

int CRemoteMIDIImpl::SendProgBankStoreReq(int bank) {
  if (!connected_) return kRemoteFailed;
  if (bank >= 0) return DoSXSession(SXRequest::ProgBankStoreReq(Ch(), bank));
  int r = 0;
  for (int b = 0; b < int(S::kProgBanks) && r >= 0; ++b)
    r = DoSXSession(SXRequest::ProgBankStoreReq(Ch(), b));
  return r;
}

int CRemoteMIDIImpl::SendCombiBankStoreReq(int bank) {
  if (!connected_) return kRemoteFailed;
  if (bank != 0) return kSynthStatus3;
  return DoSXSession(SXRequest::CombiBankStoreReq(Ch()));
}

int CRemoteMIDIImpl::SendCurProgDump(const void* data, unsigned len) {
  return DoSXSession(SXRequest::CurProgDump(Ch(), data, len, ForeignPort()));
}

int CRemoteMIDIImpl::SendCurCombiDump(const void* data, unsigned len) {
  return DoSXSession(SXRequest::CurCombiDump(Ch(), data, len, ForeignPort()));
}

int CRemoteMIDIImpl::SendProgDump(int bank, int program, const void* data, unsigned len,
                                  bool write) {
  if (!connected_) return kRemoteFailed;
  if (bank > int(S::kProgBanks) - 1) return kRemoteAborted;
  if (bank < 0) {
    // Each bank comes from its own part of the data, which must all be there.
    if (!data || len < S::kProgBanks * S::kProgBankSize) return kRemoteFailed;
    int r = 0;
    for (int b = 0; b < int(S::kProgBanks); ++b) {
      const auto* part = static_cast<const uint8_t*>(data) + size_t(b) * S::kProgBankSize;
      r = DoSXSession(SXRequest::ProgDump(Ch(), b, -1, part, S::kProgBankSize, true));
      if (r < 0) return r;
      if (write) {
        SleepMs(kStorePauseMs);
        r = SendProgBankStoreReq(b);
        if (r < 0) return r;
      }
    }
    return r;
  }
  int r = DoSXSession(SXRequest::ProgDump(Ch(), bank, program, data, len, ForeignPort()));
  if (r < 0 || !write) return r;
  SleepMs(kStorePauseMs);
  return program < 0 ? SendProgBankStoreReq(bank) : SendProgWriteReq(bank, program);
}

int CRemoteMIDIImpl::SendCombiDump(int bank, int number, const void* data, unsigned len,
                                   bool write) {
  if (!connected_) return kRemoteFailed;
  int r;
  if (bank < 0) {
    if (!data || len < S::kAllCombisSize) return kRemoteFailed;
    bank = 0;
    r = DoSXSession(SXRequest::CombiDump(Ch(), 0, -1, data, S::kAllCombisSize, true));
  } else {
    r = DoSXSession(SXRequest::CombiDump(Ch(), bank, number, data, len, ForeignPort()));
  }
  if (r < 0 || !write) return r;
  SleepMs(kStorePauseMs);
  return number < 0 || bank < 0 ? SendCombiBankStoreReq(bank)
                                : SendCombiWriteReq(bank, number & 0x7F);
}

int CRemoteMIDIImpl::SendGlobalDump(const void* data, unsigned len) {
  return DoSXSession(SXRequest::GlobalDump(Ch(), data, len));
}

int CRemoteMIDIImpl::SendMasterVolumeChange(unsigned volume) {
  return DoSXSession(SXRequest::MasterVolume(Ch(), volume));
}

int CRemoteMIDIImpl::SendModeChange(eMode mode) {
  if (!connected_) return kRemoteFailed;
  mode_ = static_cast<uint8_t>(mode);
  return DoSXSession(SXRequest::ModeChange(Ch(), static_cast<uint8_t>(mode & 0x7F)));
}

int CRemoteMIDIImpl::SendParamChange(uint8_t section, int id, int value) {
  return DoSXSession(SXRequest::ParamChange(Ch(), section, id, value));
}

int CRemoteMIDIImpl::SendSysEXFilter(int op, bool on) {
  if (op == 0) return DoSXSession(SXRequest::SysExFilterQuery(Ch()));
  if (op == 2) return DoSXSession(SXRequest::SysExFilterSet(Ch(), on));
  return kRemoteFailed;
}

}  // namespace Oskend
