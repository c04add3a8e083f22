#pragma once
// The model's side of the link: what the synthesizer sends, decoded. Called
// on the system MIDI thread with the input's lock held (HoldsDump and
// StoreReadBack: the main thread). The int a dump or parameter handler
// returns becomes the result of the session that waited for that message.
#include <cstdint>
#include <string>

#include "model/MODEANDSTATE.h"
#include "model/eBankID.h"
#include "model/eChgSource.h"
#include "model/eMode.h"

namespace Oskend {

class IRemoteMIDI;

class IRemoteMIDICallback {
 public:
  virtual ~IRemoteMIDICallback() = default;
  virtual int OnRcvShortMsg(IRemoteMIDI* link, long long time, const void* data, unsigned len,
                            eChgSource source) = 0;
  virtual int OnRcvProgramChange(IRemoteMIDI* link, eBankID bank, unsigned program) = 0;
  virtual int OnRcvModeAndState(IRemoteMIDI* link, const MODEANDSTATE* state) = 0;
  virtual int OnRcvCurProgDump(IRemoteMIDI* link, const void* data, unsigned len) = 0;
  virtual int OnRcvProgDump(IRemoteMIDI* link, eBankID bank, int program, const void* data,
                            unsigned len) = 0;
  virtual int OnRcvCurCombiDump(IRemoteMIDI* link, const void* data, unsigned len) = 0;
  virtual int OnRcvCombiDump(IRemoteMIDI* link, eBankID bank, int number, const void* data,
                             unsigned len) = 0;
  virtual int OnRcvCurSongTimbreDump(IRemoteMIDI* link, const void* data, unsigned len) = 0;
  virtual int OnRcvSongTimbreDump(IRemoteMIDI* link, int number, const void* data, unsigned len) = 0;
  virtual int OnRcvSongCtrlDump(IRemoteMIDI* link, int number, const void* data, unsigned len) = 0;
  virtual int OnRcvSongEventDump(IRemoteMIDI* link, int number, const void* data, unsigned len) = 0;
  virtual int OnRcvGlobalDump(IRemoteMIDI* link, const void* data, unsigned len) = 0;
  virtual int OnRcvDrumkitDump(IRemoteMIDI* link, int number, const void* data, unsigned len) = 0;
  virtual int OnRcvArpPatternDump(IRemoteMIDI* link, int number, const void* data, unsigned len) = 0;
  virtual int OnRcvMasterVolumeChange(IRemoteMIDI* link, unsigned volume) = 0;
  virtual int OnRcvModeChange(IRemoteMIDI* link, eMode mode) = 0;
  virtual int OnRcvParamChange(IRemoteMIDI* link, uint8_t section, int id, int value) = 0;
  virtual int OnRcvDrumkitParamChange(IRemoteMIDI* link, int id, int value) = 0;
  virtual int OnRcvArpPatternParamChange(IRemoteMIDI* link, int id, int value) = 0;
  virtual void OnRcvTimbreSound(IRemoteMIDI* link, int timbre, int bank, int program) = 0;
  virtual int GetCurTimbreMIDICh(IRemoteMIDI* link, int a, int b) = 0;
  virtual int OnRcvPlayStopContinue(IRemoteMIDI* link, int what, bool a, bool b) = 0;

  // Where a dump of the synthesizer's goes in the image: the handler that
  // takes it (OnRcvCurProgDump, OnRcvProgDump, OnRcvCurCombiDump,
  // OnRcvCombiDump, OnRcvGlobalDump).
  enum class DumpPlace { kCurProg, kProg, kCurCombi, kCombi, kGlobal };
  // Main thread only. Whether the image holds exactly these bytes now
  // where that handler would put them (bank and number as it takes them),
  // with what was handed to the model before taken in first. False when
  // the model cannot tell: the link then asks the synthesizer.
  virtual bool HoldsDump(IRemoteMIDI* link, DumpPlace place, eBankID bank, int number, const void* data,
                         unsigned len) {
    (void)link, (void)place, (void)bank, (void)number, (void)data, (void)len;
    return false;
  }
  // Main thread only. Reading back a store the link was asked to read back
  // (IRemoteMIDI::ReadBackStore) ended: with `result` >= 0 the image has
  // taken what the synthesizer holds there; else it could not be had
  // (why, as a status code). The words that tell the person what became
  // of the store, once that is known (empty: nothing to tell yet).
  virtual std::string StoreReadBack(IRemoteMIDI* link, DumpPlace place, eBankID bank, int number, int result) {
    (void)link, (void)place, (void)bank, (void)number, (void)result;
    return {};
  }
};

}  // namespace Oskend
