// CRemoteMIDIImpl: finding the synthesizer's ports, connecting and
// disconnecting.
// Rules:
// - The main thread connects and disconnects; a scan tries each pair of
//   the synthesizer's kind with an identity request, a few times at most.
// - What the connection kept (the fence, what waits to be asked for again)
//   is handed to the next connection to the same ports or told as it ends.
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

// Builds and takes down the link to the synthesizer over one input and one output port. The
// Connect overloads lead to ConnectFrame: StartLink drops the old link and starts the link's
// thread, RescanDevices lists the ports, FindByScan or FindByName picks candidates, and TryPair
// proves a pair by an identity exchange. A proven pair must also answer AskModeAndState, or
// Disconnect undoes everything. Input counts only from the port inPort_ points to, so that pointer
// decides which open port is heard.
bool CRemoteMIDIImpl::Connect(IRemoteMIDICallback* callback, bool standalone) {
  return ConnectFrame(callback, standalone, kByScan, "", "");
}

// The one display name has to match on both sides, input and output.
bool CRemoteMIDIImpl::Connect(IRemoteMIDICallback* callback, bool standalone, std::string port) {
  return ConnectFrame(callback, standalone, kByDisplayName, port, "");
}

bool CRemoteMIDIImpl::Connect(IRemoteMIDICallback* callback, bool standalone, std::string in,
                              std::string out) {
  // Refused before StartLink, so a link that is already up stays as it is.
  if (in.empty() || out.empty()) return false;
  return ConnectFrame(callback, standalone, kByNames, in, out);
}

// Takes the input over only on success; after a failure the caller still owns it and may try it
// with the next output.
bool CRemoteMIDIImpl::TryPair(std::unique_ptr<IMIDIIn>& in, const MIDIDevKey& inKey,
                              const MIDIDevKey& outKey, unsigned attempt) {
  auto out = std::make_unique<CMIDIOut>();
  if (!out->Open(&outKey, 0, 0, kOutputQueueEvents)) return false;
  {
    // The port was opened outside the lock, which covers only the swap.
    std::lock_guard<os::Lock> g(outLock_);
    out_ = std::move(out);
  }
  {
    // Another pair: what the last one may still have sent is not this
    // one's to fence. The pair the last connection had: what it may still
    // answer of that connection's exchanges stays fenced.
    std::lock_guard<os::Lock> g(gate_);
    fence_.Reset();
    if (inKey == lastInKey_ && outKey == lastOutKey_) fence_ = lastFence_;
    reask_.Clear();
  }
  UIProgress(1, attempt, PairText(outKey, inKey).c_str());
  UIWait(kPairWaitMs);
  // The receive callbacks turn away any other port, so this must be set before the request goes or
  // its reply would be ignored.
  inPort_ = in.get();
  const int r = RunSession(SXRequest::Identity());
  if (r >= 0) {
    in_ = std::move(in);
    inKey_ = inKey;
    outKey_ = outKey;
    connected_ = true;
    return true;
  }
  inPort_ = nullptr;
  DropOutput();
  // A pair of the synthesizer's kind that failed for a reason other than
  // silence (a wrong port pairing is silent): worth telling.
  if (r != kRemoteTimeout && r != kRemoteLateLost) connectFailure_ = r;
  return false;
}

bool CRemoteMIDIImpl::ConnectFrame(IRemoteMIDICallback* callback, bool standalone, int form,
                                   const std::string& a, const std::string& b) {
  StartLink(callback, standalone);
  connectFailure_ = 0;
  connecting_ = true;
  // Clears connecting_ on every way out, so it stays true through AskModeAndState and a failing
  // Disconnect.
  struct Connecting {
    bool& on;
    ~Connecting() { on = false; }
  } connecting{connecting_};
  const bool opened = UIActivate();
  RescanDevices();
  try {
    if (form == kByScan)
      FindByScan();
    else
      FindByName(form, a, b);
  } catch (...) {
    os::ReportCaughtException("CRemoteMIDIImpl::Connect");
    connected_ = false;
  }
  if (opened) UIDeactivate();
  if (connected_ && AskModeAndState()) return true;
  // Also stops the thread StartLink started. connectFailure_ is left alone and keeps the reason.
  Disconnect();
  return false;
}

void CRemoteMIDIImpl::StartLink(IRemoteMIDICallback* callback, bool standalone) {
  // Must come first: Disconnect clears callback_ and running_, which are set below.
  Disconnect();
  outputCut_ = false;
  callback_ = callback;
  rcv_.Reserve(kRawReserve, kDecodedReserve);
  session_.Progress().Initialize(standalone);
  work_.Create();
  done_.Create();
  running_ = true;
  if (!thread_.Run(this)) running_ = false;
  connected_ = false;
  standalone_ = standalone;
}

void CRemoteMIDIImpl::RescanDevices() {
  // The enumeration appends, so old entries would otherwise stay as duplicates.
  inKeys_.clear();
  outKeys_.clear();
  MIDIInCreate()->AppendEnumDevices(&inKeys_);
  MIDIOutCreate()->AppendEnumDevices(&outKeys_);
}

void CRemoteMIDIImpl::FindByScan() {
  struct Opened {
    MIDIDevKey key;
    std::unique_ptr<IMIDIIn> port;
  };
  std::vector<Opened> inputs;
  // All inputs of the kind are opened once and stay open for the scan, while TryPair opens the
  // output anew for each pair.
  for (const MIDIDevKey& k : inKeys_) {
    if (k.type != kDevTypeTarget) continue;
    std::unique_ptr<IMIDIIn> port = MIDIInCreate();
    if (port->Open(&k, this, kInputQueueEvents, kRawReserve)) inputs.push_back({k, std::move(port)});
  }
  // An upper bound: 2 open inputs and 3 outputs give 6 steps, but pairs of differing type are
  // skipped uncounted. The minimum of 1 covers empty lists.
  UIConfigure("Searching...", std::max<unsigned>(1, inputs.size() * outKeys_.size()), 1, 0);
  const ProgressWithUI& p = session_.Progress();
  unsigned attempts = 0;
  for (const MIDIDevKey& ok : outKeys_) {
    if (connected_ || p.Cancelled() || aborted_) break;
    for (Opened& in : inputs) {
      if (connected_ || p.Cancelled() || aborted_) break;
      if (!in.port || in.key.type != ok.type) continue;
      if (TryPair(in.port, in.key, ok, attempts++)) break;
    }
  }
  // The winning input was moved into in_, so its entry is null here and only the others are
  // closed.
  for (Opened& in : inputs)
    if (in.port) in.port->Close();
}

void CRemoteMIDIImpl::FindByName(int form, const std::string& a, const std::string& b) {
  std::unique_ptr<IMIDIIn> port;
  MIDIDevKey inKey;
  for (const MIDIDevKey& k : inKeys_) {
    const bool match = form == kByNames
                           ? k.name == a
                           : k.type == kDevTypeTarget && XEUtils::GetMIDIPortName(inKeys_, k) == a;
    if (!match) continue;
    port = MIDIInCreate();
    if (!port->Open(&k, this, kInputQueueEvents, kRawReserve)) port.reset();
    // The first match decides, even if it failed to open; a later input of the same name is not
    // tried.
    inKey = k;
    break;
  }
  UIConfigure("Searching...", 1, 1, 0);
  if (!port) return;
  for (const MIDIDevKey& ok : outKeys_) {
    if (session_.Progress().Cancelled()) break;
    const bool match = form == kByNames
                           ? ok.name == b
                           : ok.type == inKey.type && XEUtils::GetMIDIPortName(outKeys_, ok) == a;
    if (!match) continue;
    if (TryPair(port, inKey, ok, 0)) break;
    // Exact names allow one try; with a display name, further matching outputs are tried until one
    // answers.
    if (form == kByNames) break;
  }
  if (port) port->Close();
}

// Only the mode-and-state request decides the result; a failed filter message does not end the
// connection.
bool CRemoteMIDIImpl::AskModeAndState() {
  SendSysEXFilter(0, false);
  SleepMs(kFilterPauseMs);
  if (SendSysEXFilter(2, true) >= 0) SleepMs(kFilterPauseMs);
  const int r = SendModeAndStateReq();
  if (r < 0) connectFailure_ = r;
  return r >= 0;
}

void CRemoteMIDIImpl::Disconnect() {
  const int fs = filterState_;
  // Needs the output and the thread, so it goes before both are taken down. With no state known
  // (-1) nothing is sent, as on a second call.
  if (fs == 0 || fs == 1) SendSysEXFilter(2, fs != 0);
  filterState_ = -1;

  running_ = false;
  // Wakes the thread after running_ is cleared, so the join can end; the events are destroyed only
  // once it is gone.
  if (work_.IsCreated()) work_.Set();
  thread_.Join();
  work_.Destroy();
  done_.Destroy();

  // Cleared before the close, so that input arriving meanwhile is turned away.
  inPort_ = nullptr;
  if (in_) {
    in_->Close();
    in_.reset();
  }
  DropOutput();

  rcv_.End();
  // Must precede the clearing of reask_ and callback_ below.
  TellNotAskedAgain("the connection ended");
  {
    std::lock_guard<os::Lock> g(gate_);
    // Failed tries leave connected_ false, so they do not overwrite what the last real connection
    // handed on.
    if (connected_) {
      lastFence_ = fence_.Carried();
      lastInKey_ = inKey_;
      lastOutKey_ = outKey_;
    }
    fence_.Reset();
    reask_.Clear();
  }
  connected_ = false;
  UseChannel(0);
  mode_ = 0;
  // No received pair equals kNoPair: bank 2, program 5 packs to 0x0502, and a program is at most
  // 0x7F.
  pairProg_ = pairCombi_ = pairMulti_ = kNoPair;
  bankMap_ = false;
  {
    std::lock_guard<os::Lock> g(records_);
    std::memset(inquiry_.bytes, 0, DEVICEINQUIRYDATA::kSize);
    modeAndState_ = MODEANDSTATE();
  }
  bankMsb_ = bankLsb_ = kNoBankSelect;
  callback_ = nullptr;
  inKey_ = MIDIDevKey();
  outKey_ = MIDIDevKey();
}

}  // namespace Oskend
