/*
 * Builds the requests the editor sends, without sending them: message bytes, flags, expected reply
 * length, timeout and the signatures of the answers to wait for. AskDump, DumpOut and StatusReply
 * each fix the answer for one family of messages, and all of them end in Make. WireSize and Wire
 * then give the length and the bytes to transmit, with a dump's data packed behind its header.
 */
#include "remote/SXRequest.h"

#include <algorithm>

#include "remote/ChunkEncode.h"
#include "remote/SynthSysEx.h"

namespace Oskend {

using S = SynthSysEx;

namespace {

SXRequest Make(unsigned flags, std::vector<uint8_t> msg, unsigned rxExpected, SXExpect expect,
               unsigned timeoutMs = 0) {
  SXRequest r;
  r.flags = flags;
  r.header = std::move(msg);
  r.rxExpected = rxExpected;
  r.expect = std::move(expect);
  r.timeoutMs = timeoutMs;
  return r;
}

// A dump request that ends only on its own answer, told apart by kind,
// bank and number (`own`), or on a status: any other dump that comes
// meanwhile (the panel's, or an earlier request's late answer) goes to its
// place, and the request goes on waiting.
SXRequest AskDump(unsigned flags, std::vector<uint8_t> msg, unsigned rxExpected, SXSig own, uint8_t ch) {
  // The status signature stops at the function byte, so a status with any code ends the wait.
  return Make(flags, std::move(msg), rxExpected, SXExpect(std::move(own), S::Sig(ch, {S::kFnStatus})));
}

// A dump the editor sends; the synthesizer answers with a status message.
SXRequest DumpOut(unsigned flags, std::vector<uint8_t> hdr, uint8_t ch, const void* data, unsigned len,
                  unsigned timeoutMs = 0) {
  // Status 0 fits both signatures, but only the first is narrowed to it; that sets the
  // confirmation apart from the other codes.
  SXRequest r = Make(flags, std::move(hdr), S::kStatusLen,
                     SXExpect(S::Sig(ch, {S::kFnStatus, 0x00}), S::Sig(ch, {S::kFnStatus})), timeoutMs);
  // Only the pointer is kept, so the caller's data must stay alive and unchanged until Wire has
  // read it.
  r.data = static_cast<const uint8_t*>(data);
  // Null data gets length 0, whatever len says, and Wire then returns the header alone.
  r.dataLen = r.data ? len : 0;
  return r;
}

SXRequest StatusReply(std::vector<uint8_t> msg, uint8_t ch) {
  return Make(SXRequest::kSend | SXRequest::kWait, std::move(msg), S::kStatusLen,
              SXExpect(S::Sig(ch, {S::kFnStatus, 0x00}), S::Sig(ch, {S::kFnStatus})),
              SXRequest::kWriteTimeoutMs);
}

constexpr unsigned kSW = SXRequest::kSend | SXRequest::kWait;

}  // namespace

unsigned SXRequest::WireSize() const {
  const unsigned h = static_cast<unsigned>(header.size());
  // The extra byte is the F7 that ends a dump. Without data the header is already the whole
  // message. Wire makes the same test, so that size and bytes agree.
  return data && dataLen ? h + ChunkEncode::PackedSize(dataLen) + 1 : h;
}

std::vector<uint8_t> SXRequest::Wire() const {
  if (!data || !dataLen) return header;
  return S::Dump(header, data, dataLen);
}

// The 0xFF in the signature stands for any byte, here the channel, which is not known before the
// reply. No data byte inside a SysEx message can be 0xFF, so it cannot be mistaken for a real
// value.
SXRequest SXRequest::Identity() {
  return Make(kSW, S::IdentityRequest(), S::kIdentityReplyLen,
              SXExpect(SXSig{0xF0, 0x7E, 0xFF, 0x06, 0x02, 0x42}, SXSig()), kIdentityTimeoutMs);
}

SXRequest SXRequest::ModeAndState(uint8_t ch) {
  return Make(kSW, S::ModeAndStateReq(ch), S::kModeAndStateReplyLen,
              SXExpect(S::Sig(ch, {S::kFnModeAndState}), SXSig()));
}

// With wait false the request is sent without kWait, and SXReask::Asks then declines it. A foreign
// port adds the progress window.
SXRequest SXRequest::CurProgDumpReq(uint8_t ch, bool wait, bool foreignPort) {
  return AskDump(kSend | (wait ? kWait : 0) | (foreignPort ? kRecvProgress : 0), S::CurDumpReq(ch, S::kKindProg),
                 S::DumpWireSize(true, S::kProgSize), S::Sig(ch, {S::kFnCurDump, S::kKindProg}), ch);
}

SXRequest SXRequest::CurCombiDumpReq(uint8_t ch, bool wait, bool foreignPort) {
  return AskDump(kSend | (wait ? kWait : 0) | (foreignPort ? kRecvProgress : 0), S::CurDumpReq(ch, S::kKindCombi),
                 S::DumpWireSize(true, S::kCombiSize), S::Sig(ch, {S::kFnCurDump, S::kKindCombi}), ch);
}

SXRequest SXRequest::ProgDumpReq(uint8_t ch, int bank, int prog) {
  // A negative program number asks for the whole bank, which always shows progress.
  if (prog < 0)
    return AskDump(kSW | kRecvProgress, S::DumpReq(ch, S::kKindProgBank, uint8_t(bank), 0),
                   S::DumpWireSize(false, S::kProgBankSize), S::Sig(ch, {S::kFnDump, S::kKindProgBank, uint8_t(bank)}),
                   ch);
  // The signature's bank and number sit at bytes 8 and 10, where DecodeDump reads them, with any
  // byte between. For bank 1, program 7, a dump of bank 1, program 8 does not end the wait.
  return AskDump(kSW, S::DumpReq(ch, S::kKindProg, uint8_t(bank), uint8_t(prog)), S::DumpWireSize(false, S::kProgSize),
                 S::Sig(ch, {S::kFnDump, S::kKindProg, uint8_t(bank), 0xFF, uint8_t(prog)}), ch);
}

// The bank plays no part when num is negative: the request carries 0 and the signature stops at
// the kind. For a single combination only the number tells the answers apart.
SXRequest SXRequest::CombiDumpReq(uint8_t ch, int bank, int num) {
  if (num < 0)
    return AskDump(kSW | kRecvProgress, S::DumpReq(ch, S::kKindAllCombis, 0, 0),
                   S::DumpWireSize(false, S::kAllCombisSize), S::Sig(ch, {S::kFnDump, S::kKindAllCombis}), ch);
  // (The answer's bank byte may be the bank's or its alias.)
  return AskDump(kSW, S::DumpReq(ch, S::kKindCombi, uint8_t(bank), uint8_t(num)), S::DumpWireSize(false, S::kCombiSize),
                 S::Sig(ch, {S::kFnDump, S::kKindCombi, 0xFF, 0xFF, uint8_t(num)}), ch);
}

SXRequest SXRequest::GlobalDumpReq(uint8_t ch) {
  return AskDump(kSW | kRecvProgress, S::DumpReq(ch, S::kKindGlobal, 0, 0), S::DumpWireSize(false, S::kGlobalSize),
                 S::Sig(ch, {S::kFnDump, S::kKindGlobal}), ch);
}

SXRequest SXRequest::ProgWriteReq(uint8_t ch, int bank, int prog) {
  // The signature given to Changing is the one ProgDumpReq waits for, so the two must be kept
  // alike.
  SXRequest r = StatusReply(S::WriteReq(ch, S::kKindProg, uint8_t(bank), uint8_t(prog)), ch);
  // (Markers ask for stored programs: a combination's store is read back
  // as nothing a marker's reply could be.)
  r.expect.Changing(S::Sig(ch, {S::kFnDump, S::kKindProg, uint8_t(bank), 0xFF, uint8_t(prog)}));
  return r;
}

SXRequest SXRequest::CombiWriteReq(uint8_t ch, int bank, int num) {
  return StatusReply(S::WriteReq(ch, S::kKindCombi, uint8_t(bank), uint8_t(num)), ch);
}

SXRequest SXRequest::ProgBankStoreReq(uint8_t ch, int bank) {
  return StatusReply(S::BankStoreReq(ch, S::kKindProg, uint8_t(bank)), ch);
}

// There is no bank to choose, so the bank byte is sent as 0, as in the request for all
// combinations.
SXRequest SXRequest::CombiBankStoreReq(uint8_t ch) {
  return StatusReply(S::BankStoreReq(ch, S::kKindCombi, 0), ch);
}

// Passes kWriteTimeoutMs, whereas CurCombiDump leaves the timeout at 0.
SXRequest SXRequest::CurProgDump(uint8_t ch, const void* data, unsigned len, bool foreignPort) {
  return DumpOut(kSW | (foreignPort ? kSendProgress : 0), S::CurDumpHeader(ch, S::kKindProg), ch, data, len,
                 kWriteTimeoutMs);
}

SXRequest SXRequest::CurCombiDump(uint8_t ch, const void* data, unsigned len, bool foreignPort) {
  return DumpOut(kSW | (foreignPort ? kSendProgress : 0), S::CurDumpHeader(ch, S::kKindCombi), ch, data, len);
}

SXRequest SXRequest::ProgDump(uint8_t ch, int bank, int prog, const void* data, unsigned len, bool foreignPort) {
  if (prog < 0)
    return DumpOut(kSW | kSendProgress, S::DumpHeader(ch, S::kKindProgBank, uint8_t(bank), 0), ch, data, len);
  // A buffer longer than one program is cut to kProgSize, so no bytes past the program go out. The
  // whole-bank branch above passes len on as it is.
  return DumpOut(kSW | (foreignPort ? kSendProgress : 0), S::DumpHeader(ch, S::kKindProg, uint8_t(bank), uint8_t(prog)),
                 ch, data, std::min(len, S::kProgSize));
}

SXRequest SXRequest::CombiDump(uint8_t ch, int bank, int num, const void* data, unsigned len, bool foreignPort) {
  if (num < 0)
    return DumpOut(kSW | kSendProgress, S::DumpHeader(ch, S::kKindAllCombis, S::CombiBankToWire(bank), 0), ch, data,
                   len);
  return DumpOut(kSW | (foreignPort ? kSendProgress : 0), S::DumpHeader(ch, S::kKindCombi, uint8_t(bank), uint8_t(num)),
                 ch, data, len);
}

// Carries both progress flags, for sending and for receiving, whatever the port.
SXRequest SXRequest::GlobalDump(uint8_t ch, const void* data, unsigned len) {
  return DumpOut(kSW | kSendProgress | kRecvProgress, S::DumpHeader(ch, S::kKindGlobal, 0, 0), ch, data, len);
}

// The 0xFF accepts whichever mode number is reported. The 9 bytes are F0 up to the mode in byte 7,
// which DecodeOwnShort reads, and the closing F7.
SXRequest SXRequest::ModeChange(uint8_t ch, uint8_t mode) {
  // The synthesizer confirms a mode change by reporting the mode it is in
  // now (possibly another number for the same mode) or with status 0.
  return Make(kSW, S::ModeChange(ch, mode), 9,
              SXExpect({S::Sig(ch, {S::kFnModeChange, 0xFF}), S::Sig(ch, {S::kFnStatus, 0x00})},
                       S::Sig(ch, {S::kFnStatus})),
              kModeChangeTimeoutMs);
}

// Without kWait no reply is awaited, hence the expected length of 0 and the empty SXExpect.
SXRequest SXRequest::ParamChange(uint8_t ch, uint8_t section, int id, int value) {
  return Make(kSend, S::ParamChange(ch, section, id, value), 0, SXExpect());
}

// The 0x01 in the signature picks out the one form of the filter message from which DecodeOwnShort
// takes a state.
SXRequest SXRequest::SysExFilterQuery(uint8_t ch) {
  return Make(kSW, S::SysExFilter(ch, 0, 0), S::kSysExFilterReplyLen,
              SXExpect(S::Sig(ch, {S::kFnSysExFilter, 0x01}), S::Sig(ch, {S::kFnStatus})));
}

// Goes out without waiting for an answer; SysExFilterQuery is the way to read the state back.
SXRequest SXRequest::SysExFilterSet(uint8_t ch, bool on) {
  return Make(kSend, S::SysExFilter(ch, 2, on ? 1 : 0), 0, SXExpect());
}

SXRequest SXRequest::MasterVolume(uint8_t ch, unsigned volume) {
  return Make(kSend, S::MasterVolume(ch, volume), 0, SXExpect());
}

}  // namespace Oskend
