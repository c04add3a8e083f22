/*
 * Gives each method of the remote interface a fixed, immediate answer, so that code written
 * against the interface can run with no instrument behind it. The class holds no state: arguments
 * are ignored, setters forget what they are given, and no callback is kept or called. A derived
 * test class therefore has to supply both halves of any exchange it wants to observe, for instance
 * a request and the dump that would follow it.
 */
#pragma once
// A transport that is never connected: every request fails, every query
// answers "nothing". Tests derive from it and override what they watch.
#include "model/IRemoteMIDI.h"
#include "remote/RemoteStatus.h"

namespace vesk::test {

// The aliases below let derived classes write their overrides without the Oskend prefix.
class NullRemoteMIDI : public Oskend::IRemoteMIDI {
 public:
  using BankMap = Oskend::BankMap;
  using IRemoteMIDICallback = Oskend::IRemoteMIDICallback;
  using eBankID = Oskend::eBankID;
  bool UIActivate() override { return false; }
  void UIDeactivate() override {}
  bool UIIsActive() override { return false; }
  bool UIIsAborted() override { return false; }
  bool UIConfigure(const char* text, unsigned max, unsigned scale, unsigned offset) override { return false; }
  void UIProgress(unsigned total, unsigned pos, const char* text) override {}
  // Returns at once whatever ms is, so a loop that waits for progress must stop on the failure
  // code.
  int UIWait(unsigned ms) override { return Oskend::kRemoteFailed; }
  // Overriding one Connect in a derived class hides the other two overloads for calls made through
  // that class; calls through the interface still reach all three.
  bool Connect(IRemoteMIDICallback* callback, bool standalone) override { return false; }
  bool Connect(IRemoteMIDICallback* callback, bool standalone, std::string port) override { return false; }
  bool Connect(IRemoteMIDICallback* callback, bool standalone, std::string in, std::string out) override { return false; }
  void Disconnect() override {}
  // None of the four output structures is written, so a caller must test the result before it
  // reads them.
  bool GetConnectionState(MIDIDevKey* out, MIDIDevKey* in, DEVICEINQUIRYDATA* inquiry, MODEANDSTATE* state) override { return false; }
  void OnModeChanged() override {}
  void OnReinitialized() override {}
  // An empty initialiser gives the type's zero value, so a caller cannot tell this answer from a
  // real mode of that value.
  eMode GetMode() override { return {}; }
  uint16_t GetBnkPgmPair() override { return {}; }
  int GetGlobalChannel() override { return 0; }
  // Null here, so the caller has to test the pointer before it reads a mode from it.
  const MODEANDSTATE* GetModeAndState() override { return nullptr; }
  BankMap GetBankMap() override { return {}; }
  // The map is dropped and GetBankMap goes on returning a default one; a test that needs the round
  // trip overrides both.
  void SetBankMap(BankMap map) override {}
  // Likewise forgotten: GetGlobalChannel still answers 0 after this call.
  void SetGlobalChannel(int channel) override {}
  eDevType GetDevType() override { return {}; }
  void SetPrgChgToGUI(bool on) override {}
  bool GetSongRunning() override { return false; }
  unsigned GetSystemVersion() override { return {}; }
  // The three option queries return a status code in an int and not a bool, so their result is to
  // be compared with the remote constants.
  int HasEXBPelmar() override { return Oskend::kRemoteFailed; }
  int HasEXBZt40() override { return Oskend::kRemoteFailed; }
  int HasEXBFireWire() override { return Oskend::kRemoteFailed; }
  void Fake_FullOption() override {}
  // The data is neither read nor copied, and the time stamp has no effect.
  int SendShortMsg(long long timeUs, const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendProgramChange(eBankID bank, int program) override { return Oskend::kRemoteFailed; }
  int SendProgramChangeAt(eMode, eBankID, int, long long) override { return Oskend::kRemoteFailed; }
  int SendSelectionAt(const Selection&) override { return Oskend::kRemoteFailed; }
  // Answers 0 and not a failure code; SendSelectionAt accepts nothing, so there is never a
  // selection to withdraw.
  int WithdrawSelection(std::uint32_t) override { return 0; }
  int SendModeAndStateReq() override { return Oskend::kRemoteFailed; }
  // The wait flag makes no difference: the failure comes back directly and no dump follows.
  int SendCurProgDumpReq(bool wait) override { return Oskend::kRemoteFailed; }
  int SendProgDumpReq(int bank, int program) override { return Oskend::kRemoteFailed; }
  int SendCurCombiDumpReq(bool wait) override { return Oskend::kRemoteFailed; }
  int SendCombiDumpReq(int bank, int number) override { return Oskend::kRemoteFailed; }
  int SendCurSongTimbreDumpReq() override { return Oskend::kRemoteFailed; }
  int SendSongTimbreDumpReq(int number) override { return Oskend::kRemoteFailed; }
  int SendSongTimbreCtrlDumpReq(int number) override { return Oskend::kRemoteFailed; }
  int SendGlobalDumpReq() override { return Oskend::kRemoteFailed; }
  int SendDrumkitDumpReq(int number) override { return Oskend::kRemoteFailed; }
  int SendArpPatternDump(int number, const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendArpPatternDumpReq(int number) override { return Oskend::kRemoteFailed; }
  int SendSongControlDumpReq(int number) override { return Oskend::kRemoteFailed; }
  int SendSongEventDumpReq(int number) override { return Oskend::kRemoteFailed; }
  int SendProgWriteReq(int bank, int program) override { return Oskend::kRemoteFailed; }
  int SendCombiWriteReq(int bank, int number) override { return Oskend::kRemoteFailed; }
  int SendProgBankStoreReq(int bank) override { return Oskend::kRemoteFailed; }
  int SendCombiBankStoreReq(int bank) override { return Oskend::kRemoteFailed; }
  int SendCurSongTimbreStoreReq(int number) override { return Oskend::kRemoteFailed; }
  int SendDrumKitStoreBankReq(int bank) override { return Oskend::kRemoteFailed; }
  int SendArpPatStoreBankReq(int bank) override { return Oskend::kRemoteFailed; }
  int SendCurProgDump(const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  // With write set or not, nothing is stored and the caller gets the same failure as for the dump
  // to the edit buffer.
  int SendProgDump(int bank, int program, const void* data, unsigned len, bool write) override { return Oskend::kRemoteFailed; }
  int SendCurCombiDump(const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendCombiDump(int bank, int number, const void* data, unsigned len, bool write) override { return Oskend::kRemoteFailed; }
  int SendCurSongTimbreDump(const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendSongSetDump(int number, const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendSongTimbreDump(int number, const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendSongControlDump(int number, const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendSongEventDump(int number, const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendGlobalDump(const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendDrumkitDump(int number, const void* data, unsigned len) override { return Oskend::kRemoteFailed; }
  int SendMasterVolumeChange(unsigned volume) override { return Oskend::kRemoteFailed; }
  int SendGMSystemOn() override { return Oskend::kRemoteFailed; }
  int SendModeChange(eMode mode) override { return Oskend::kRemoteFailed; }
  int SendParamChange(uint8_t section, int id, int value) override { return Oskend::kRemoteFailed; }
  int SendDrumkitParamChange(int id, int value) override { return Oskend::kRemoteFailed; }
  int SendArpPatternParamChange(int id, int value) override { return Oskend::kRemoteFailed; }
  // Both device lists are null and not empty vectors, so a caller must check before it iterates.
  std::vector<MIDIDevKey>* GetMIDIInKeyDevArray() override { return nullptr; }
  std::vector<MIDIDevKey>* GetMIDIOutKeyDevArray() override { return nullptr; }
  int SendSongDeleteDump(int number) override { return Oskend::kRemoteFailed; }
  int SendSysEXFilter(int op, bool on) override { return Oskend::kRemoteFailed; }
};

}  // namespace vesk::test
