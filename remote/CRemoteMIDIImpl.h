#pragma once
// The link to the hardware: finds and opens the synthesizer's ports,
// identifies the instrument, runs every exchange as a session (a thread of
// its own sends, the caller waits), decodes what arrives on the system MIDI
// thread and hands it to the model's callback.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "model/IRemoteMIDI.h"
#include "os/DropReport.h"
#include "os/Lock.h"
#include "platform/IAsyncDispatch.h"
#include "platform/XEvent.h"
#include "platform/XThread.h"
#include "remote/CMIDIOut.h"
#include "remote/IMIDIIn.h"
#include "remote/SXFence.h"
#include "remote/SXLateRuns.h"
#include "remote/SXReask.h"
#include "remote/SXMessage.h"
#include "remote/SXRcvCtx.h"
#include "remote/SXRunWatch.h"
#include "remote/SXSessionCtx.h"

namespace Oskend {

class CRemoteMIDIImpl : public IRemoteMIDI,
                        public IAsyncDispatchHandler,
                        public IXThreadProc,
                        public IMIDIInCallback {
 public:
  // The timed output holds what a sound's selection keeps back for its
  // pause (IRemoteSynth::kSoundModePauseMs) at the busiest host: 100 ms of
  // 10,000 notes a second, and the host's blocks before and after.
  static constexpr int kOutputQueueEvents = 4096;
  // Room in the timed output that only a sound's selection may take: a
  // note that finds less is refused, never a program change while the
  // notes behind it pass.
  static constexpr int kSelectionRoom = 64;
  static constexpr int kInputQueueEvents = 1024;
  static constexpr unsigned kRawReserve = 2048;
  static constexpr unsigned kDecodedReserve = 0xA00000;
  static constexpr unsigned kBigDumpBytes = 16384;
  static constexpr long kEventBigDump = 1;
  // What waits to be asked for again is asked for now, if nothing runs.
  static constexpr long kEventAskAgain = 2;

  CRemoteMIDIImpl();  // main thread
  ~CRemoteMIDIImpl() override;

  // The model's parent window for the progress window.
  CHfcWindow* parentWindow = nullptr;

  // Any thread: ends the session that runs and refuses every later one,
  // so that a scan or transfer in progress returns soon; for an owner that
  // is going away.
  void Abort();

  // Main thread: the caption of the progress windows to come, the
  // standalone program's name or the plug-in's (a connection sets it too,
  // once its window may be up already).
  void SetStandalone(bool standalone);

  bool UIActivate() override;
  // Main thread. Closes the window; when what a transfer cancelled in it
  // may still bring is fenced off, the fence's marker goes now (Cancel kept
  // it from going behind the exchange).
  void UIDeactivate() override;
  bool UIIsActive() override;
  bool UIIsAborted() override;
  bool UIConfigure(const char* text, unsigned max, unsigned scale, unsigned offset) override;
  void UIProgress(unsigned total, unsigned pos, const char* text) override;
  // The caller's thread. A pause made at once after an exchange that got
  // its reply runs from the reply.
  int UIWait(unsigned ms) override;

  bool Connect(IRemoteMIDICallback* callback, bool standalone) override;
  bool Connect(IRemoteMIDICallback* callback, bool standalone, std::string port) override;
  bool Connect(IRemoteMIDICallback* callback, bool standalone, std::string in,
               std::string out) override;
  void Disconnect() override;
  bool GetConnectionState(MIDIDevKey* out, MIDIDevKey* in, DEVICEINQUIRYDATA* inquiry,
                          MODEANDSTATE* state) override;
  void OnModeChanged() override;
  void OnReinitialized() override;
  eMode GetMode() override;
  uint16_t GetBnkPgmPair() override;
  int GetGlobalChannel() override;
  const MODEANDSTATE* GetModeAndState() override;
  BankMap GetBankMap() override;
  void SetBankMap(BankMap map) override;
  void SetGlobalChannel(int channel) override;
  eDevType GetDevType() override;
  void SetPrgChgToGUI(bool) override {}
  bool GetSongRunning() override { return songRunning_ != 0; }
  unsigned GetSystemVersion() override;
  int HasEXBPelmar() override;
  int HasEXBZt40() override;
  int HasEXBFireWire() override;
  void Fake_FullOption() override;

  // Any thread but the host's audio thread; never waits. A message that
  // finds the output queue full is refused (kRemoteQueueFull), counted and
  // told on the standard error (at most a line a second).
  int SendShortMsg(long long timeUs, const void* data, unsigned len) override;
  // Main thread; never waits, as SendShortMsg.
  int SendProgramChange(eBankID bank, int program) override;
  // Any thread but the host's audio thread; never waits, as SendShortMsg.
  int SendProgramChangeAt(eMode mode, eBankID bank, int program, long long timeUs) override;
  // Any thread but the host's audio thread; never waits. A selection's
  // messages take the room that SendShortMsg leaves free (kSelectionRoom).
  int SendSelectionAt(const Selection& selection) override;
  int WithdrawSelection(std::uint32_t tag) override;
  int SendModeAndStateReq() override;
  int SendCurProgDumpReq(bool wait) override;
  int SendProgDumpReq(int bank, int program) override;
  int SendCurCombiDumpReq(bool wait) override;
  int SendCombiDumpReq(int bank, int number) override;
  int SendCurSongTimbreDumpReq() override { return 0; }
  int SendSongTimbreDumpReq(int) override { return 0; }
  int SendSongTimbreCtrlDumpReq(int) override { return 0; }
  int SendGlobalDumpReq() override;
  int SendDrumkitDumpReq(int) override { return 0; }
  int SendArpPatternDump(int, const void*, unsigned) override { return 0; }
  int SendArpPatternDumpReq(int) override { return 0; }
  int SendSongControlDumpReq(int) override { return 0; }
  int SendSongEventDumpReq(int) override { return 0; }
  int SendProgWriteReq(int bank, int program) override;
  int SendCombiWriteReq(int bank, int number) override;
  int SendProgBankStoreReq(int bank) override;
  int SendCombiBankStoreReq(int bank) override;
  int SendCurSongTimbreStoreReq(int) override { return 0; }
  int SendDrumKitStoreBankReq(int) override { return 0; }
  int SendArpPatStoreBankReq(int) override { return 0; }
  int SendCurProgDump(const void* data, unsigned len) override;
  int SendProgDump(int bank, int program, const void* data, unsigned len, bool write) override;
  int SendCurCombiDump(const void* data, unsigned len) override;
  int SendCombiDump(int bank, int number, const void* data, unsigned len, bool write) override;
  int SendCurSongTimbreDump(const void*, unsigned) override { return 0; }
  int SendSongSetDump(int, const void*, unsigned) override { return 0; }
  int SendSongTimbreDump(int, const void*, unsigned) override { return 0; }
  int SendSongControlDump(int, const void*, unsigned) override { return 0; }
  int SendSongEventDump(int, const void*, unsigned) override { return 0; }
  int SendGlobalDump(const void* data, unsigned len) override;
  int SendDrumkitDump(int, const void*, unsigned) override { return 0; }
  int SendMasterVolumeChange(unsigned volume) override;
  int SendGMSystemOn() override { return 0; }
  int SendModeChange(eMode mode) override;
  int SendParamChange(uint8_t section, int id, int value) override;
  int SendDrumkitParamChange(int, int) override { return 0; }
  int SendArpPatternParamChange(int, int) override { return 0; }
  std::vector<MIDIDevKey>* GetMIDIInKeyDevArray() override { return &inKeys_; }
  std::vector<MIDIDevKey>* GetMIDIOutKeyDevArray() override { return &outKeys_; }
  int SendSongDeleteDump(int) override { return 0; }
  int SendSysEXFilter(int op, bool on) override;
  bool PortsPresent() override;
  std::vector<std::string> CutPorts() override;
  // Main thread: the connection into the synthesizer was removed while
  // its ports stayed (CutPorts), or made again. While it is removed short
  // messages and selections are refused as when nothing is connected
  // (their senders count and tell them, or the model follows a selection
  // that went nowhere); what comes back from the synthesizer goes on.
  void SetOutputCut(bool cut) { outputCut_ = cut; }
  // Main thread: noted with what waits to be asked for again (SXReask), and
  // asked for as that is, once the fence is down.
  bool ReadBackStore(IRemoteMIDICallback::DumpPlace place, eBankID bank, int number) override;

  // Main thread: the look for something to ask for again, once a dialog
  // that held it back is down.
  void OnAsyncTimer(long id) override;
  void OnAsyncEvent(long a, long b) override;
  uint32_t ThreadProc() override;
  void OnMIDIShort(IMIDIIn* port, long long time, const void* data, unsigned len) override;
  void OnMIDILong(IMIDIIn* port, long long time, const void* data, unsigned len) override;

  // Runs one exchange: kRemoteFailed when not connected, else the session's
  // result.
  int DoSXSession(const SXRequest& request);
  // Main thread, after a Connect that failed: why the synthesizer, found on
  // ports of its kind, could not be connected (a status code); 0 when none
  // of them answered at all.
  int LastConnectFailure() const { return connectFailure_; }
  // Any thread: the link's session thread, which sends what the exchanges
  // of their callers' threads send; none while disconnected.
  std::thread::id SessionThread() const { return sessionThread_.load(); }
  // Any thread: the main thread runs an exchange that asks the synthesizer
  // again for what was not taken as it came.
  bool AskingAgain() const { return askingAgain_.load(); }
  // Any thread: the answer of such an exchange is handed to the model now.
  bool HandingAnAnswerAskedAgain() const { return handingAgain_.load(); }
  // Any thread: the short messages refused so far because the output was
  // full.
  uint64_t DroppedShortMessages() const { return dropped_.Total(); }
  // Tests only, set on the caller's thread before the exchange it
  // concerns: called on the input thread as a whole message that began in
  // a run comes to be judged (a thread pre-empted there).
  void SetGateHook(std::function<void()> hook) { gateHook_ = std::move(hook); }

 private:
  bool ConnectFrame(IRemoteMIDICallback* callback, bool standalone, int form,
                    const std::string& a, const std::string& b);
  // The steps of ConnectFrame, each on the calling (main) thread. Starts
  // the session thread after a Disconnect, with the callback stored.
  void StartLink(IRemoteMIDICallback* callback, bool standalone);
  // Fills both key lists afresh from the system.
  void RescanDevices();
  // Tries every opened input of the synthesizer's type against every output
  // of the same type until one pair answers the identity request.
  void FindByScan();
  // Tries the input and outputs named by `a` (and `b` for kByNames).
  void FindByName(int form, const std::string& a, const std::string& b);
  // Takes over the SysEx filter and asks the mode and state; false when
  // that request fails.
  bool AskModeAndState();
  // Opens an output for outKey and asks who answers on `in`; on success
  // the pair becomes the connection and `in` is taken over.
  bool TryPair(std::unique_ptr<IMIDIIn>& in, const MIDIDevKey& inKey, const MIDIDevKey& outKey,
               unsigned attempt);
  // A session without the connected test (the identity check runs before).
  // One whose run a late cycle of the MIDI system spoiled runs again, as
  // SXLateRuns says and the progress window tells: what crossed then may
  // have arrived twice or not at all, and every exchange may go twice (a
  // dump or a request taken twice does what it does once). One that awaits
  // an answer goes only once the fence (SXFence) is down, but for a run
  // that goes again: it goes right behind a marker.
  int RunSession(const SXRequest& request);
  // The caller's thread: the exchange returns r; one that leaves the fence
  // up sends a marker behind it (SendMarkerAhead).
  int EndExchange(const SXRequest& request, int r);
  // The caller's thread: the exchange ends with r before its request went
  // (or went again, when nothing came back of it), the way before it not
  // clear (ClearTheWay, AwaitEndedRunsAnswers): what a request for a dump
  // asked for is noted to be asked for again once the fence is down
  // (SXReask::AddRequest).
  int HeldBack(const SXRequest& request, int r);
  // One run of a session: its result, or kRemoteLate. Its answer (a dump, a
  // mode-and-state or filter reply) reaches the model and the link's
  // records (on this thread) only once the run is known whole.
  // `marker`: the run is the marker of AwaitEndedRunsAnswers, whose verdict
  // comes with the next run's.
  // `marker`: also a marker sent without a wait (SendMarkerAhead).
  // `markerFirst`: while the fence is up, a marker goes right before the
  // request, and the run's answer is what begins after its reply.
  int RunSessionOnce(const SXRequest& request, bool marker = false, bool markerFirst = false);
  // The caller's thread, once a run that awaited an answer is over: its
  // verdict (awaited unless known), the run's result from it, and what
  // waited handed on; `asked`: the run sent a request, `answerBegun`: its
  // answer began to arrive as its own.
  int Conclude(const SXRequest& request, int result, bool asked, bool marker, bool answerBegun, uint64_t lateAny);
  // Any thread: the synthesizer sent system-exclusive bytes since `us`.
  bool HeardSince(uint64_t us);
  // The caller's thread, while the fence is up: waits, behind a marker,
  // until what exchanges that are over may still bring has come and gone
  // (the marker's own verdict comes with the next run's).
  // 0, or the failure the exchange ends with (the fence stays up).
  int AwaitEndedRunsAnswers(const SXRequest& request, SXLateRuns& runs);
  // The caller's thread, before an exchange that awaits an answer while the
  // fence is up: the late cycles' spans (AwaitLateSpans), then the fence's
  // marker. 0, or the failure the exchange ends with (kRemoteSilent when
  // the marker got nothing back).
  int ClearTheWay(const SXRequest& request, SXLateRuns& runs);
  // The caller's thread, as an exchange that leaves the fence up returns:
  // a marker goes at once without a wait, unless one went since the fence
  // went up; its reply lowers the fence whenever it comes (and the session
  // thread sends another while no reply has come).
  void SendMarkerAhead();
  // The caller's thread: the next marker (SXFence::MarkerGoes), taken to
  // go now; `before`: the request it clears the way for. RunMarker runs it,
  // and withdraws it when its run could not begin.
  struct Marker {
    SXRequest request;
    SXMarkers::Tag tag;
    uint64_t goUs = 0;
    uint64_t opened = 0;  // runsOpened_ when it was chosen
    uint64_t seq = 0;     // its number in the markers' order
  };
  // What a marker of that kind asks on channel ch.
  static SXRequest MarkerRequest(SXMarkers::Tag tag, uint8_t ch);
  // Any thread: whether the answer the request awaits could be taken for a
  // marker's reply still owed (SXFence::MayBeTakenForAMarker).
  bool AnswerMayBeAMarkers(const SXRequest& request);
  // Any thread: markers whose replies are still owed.
  size_t MarkersOwed();
  Marker NextMarker(const SXRequest* before);
  // Session thread: the last marker chosen has been handed to the MIDI
  // system whole (what a late cycle may have handed over twice is judged
  // by that moment, not by when its reply came).
  void MarkerWritten();
  // Session thread: the running run is a marker's.
  bool MarkerRunning();
  int RunMarker(const Marker& marker);
  // Any thread: the fence is up.
  bool FenceUp();
  // The caller's thread: a run begins (nothing held), or ends (nothing
  // that arrives from then on is its; for one that asked and awaited an
  // answer, what may answer a request waits for its verdict), in one step
  // against the gate. CloseRun says whether the run's answer began.
  void OpenRun(const SXRequest& request, uint64_t lateAny, bool marker, bool markerFirst);
  bool CloseRun(bool asked);
  // The session thread: the running session sends a marker ahead, or one
  // before its request.
  bool MarkerAhead();
  // The session thread: whether a marker goes right before the running
  // run's request, and which (in *tag).
  bool MarkerBefore(SXMarkers::Tag* tag);
  // The caller's thread, once the run's verdict is known: gives the fence
  // the verdict (`run`, for a run that asked and awaited an answer), then
  // hands on what waited, in the order it came: the run's own answer when
  // `due` (its result), the rest as the fence now says.
  // `askAgain`: the run's own answer, not due, is asked for again (a run
  // that sent nothing cannot go again).
  int HandOnWhatWaited(const SXFence::RunEnd* run, bool due, bool askAgain = false);
  // The caller's thread: until a late cycle that met the last run's own
  // bytes is sure to be known, under a transfer's progress window's modal
  // loop when one shows. 0, or kRemoteAborted (or another failure of the
  // pause) when the caller gave up meanwhile.
  int AwaitLateNotice();
  // The caller's thread, before a run goes again: until the late cycles
  // noticed so far can spoil no more bytes (a run sent while one still can
  // is spoiled for nothing), as AwaitLateNotice waits.
  int AwaitLateSpans();
  // Any thread: microseconds until the late cycles noticed so far can
  // spoil no more bytes (0: none can).
  static uint64_t LateSpansDueUs();
  // The caller's thread: those waits, while dueUs() says one is due and
  // for kLateNoticeCapMs at most, under the progress window's modal loop
  // (asleep when another caller's exchange holds the link). 0, or the
  // failure of a pause the caller gave up.
  int PauseWhileDue(const std::function<uint64_t()>& dueUs);
  // The one capped wait for a late cycle's notice: while dueUs() says one
  // may still come, and at most until endUs, `pause` waits the
  // milliseconds given (false: stop waiting).
  void PauseWhileDue(uint64_t endUs, const std::function<uint64_t()>& dueUs,
                     const std::function<bool(unsigned)>& pause);
  // The caller's thread: kRemoteLate when a late cycle met the run's own
  // bytes (`spoiled`), or, for a failure a late cycle may cause (no
  // answer, a dump refused, a message cut), when any late cycle was noticed
  // since the count was `anyBefore`; else the result as it is. The user's
  // abort and a busy link stay what they are.
  int LateOr(int result, bool spoiled, uint64_t anyBefore);
  // Any thread (the progress wait's check): the running run's send has
  // ended and a late cycle met its own bytes since it began, or lost its
  // answer.
  bool SpoiledWhileWaiting();
  // Any thread: connected, and the synthesizer's ports have gone.
  bool SynthGone();
  // The caller's thread: an exchange's failure as the person is told it:
  // no answer (or one cut) where late cycles came meanwhile (`lateCame`)
  // names the MIDI system (kRemoteLateLost).
  int LateLost(int result, bool lateCame);
  // The session thread: waits for the next session, settling meanwhile
  // what was sent without an answer as its late checks come due, and
  // sending the fence's markers while no exchange runs; false when it woke
  // for such a check.
  bool AwaitWork();
  // The session thread, while no exchange runs: a marker goes if the
  // fence is up and one is due (SXFence::MarkerDue), so that the
  // fence comes down without waiting for the next exchange.
  void SendMarkerIfDue();
  // The session thread: sends the running session's message (if it sends
  // one): 0 or a failure code. `goesAgainIfSpoiled`: the caller runs it
  // again if a late cycle meets it, so it stops (kRemoteLate) once one is
  // known to have met what went out.
  int SendRequest(unsigned flags, bool goesAgainIfSpoiled);
  // The session thread: judges the messages sent without an answer, oldest
  // first; one a late cycle met goes again with every one after it, in
  // their order (a few times at most), once the late cycles known so far
  // can spoil no more bytes. `all`: waits for every verdict and for those
  // late cycles (before an exchange that awaits an answer), all within one
  // capped wait; else only those due, or waited for past the cap.
  void SettleSent(bool all);
  // The session thread, for SettleSent: with `all`, sleeps while dueUs
  // says a wait is left, up to endUs, and says true; else says whether
  // nothing is left to wait for, or the message sent at sentUs has waited
  // past the cap.
  bool WaitedOut(bool all, uint64_t endUs, uint64_t sentUs, const std::function<uint64_t()>& dueUs);
  // The session thread: the message just sent without an answer, its bytes
  // crossed since fromUs, awaits its check.
  void NoteSent(uint64_t fromUs);
  void SendAgainInOrder();

  // The caller's thread (a dump that waited) or the input thread (one that
  // answers no run): the model's callback for a dump, and its result.
  int DeliverDump(const SXMessage& m);

  // The input thread: a message, whole or not, comes through the gate.
  void OnRcvSysEx(bool complete);
  // The gate, on the input thread. Whether a message is the running run's
  // is decided, and acted on, under gate_, which the caller also takes to
  // begin and end a run: a run switch falls wholly before or after. A
  // fragment of the run's answer is marked as the run's own bytes and
  // shows its progress.
  void GateFragment(const SXRcvCtx::View& v, bool complete);
  enum class Gate { kDrop, kAskAgain, kTaken, kWaits, kPass, kPassAnswers, kMarkerReply };
  // A whole message: kMarkerReply for a marker's reply, which reaches
  // nobody (it may lower the fence, and end a marker run); kDrop for an
  // answer of a run that is over (or that
  // began before its request went whole), and for what the fence drops
  // (kAskAgain for a dump);
  // kTaken for the running run's answer or status, which ends its wait (an
  // answer but a status waits until the run is known whole); kWaits for
  // what the fence holds back; else the model takes it (PassOn), and with
  // kPassAnswers the run it answers then ends, if it still runs.
  Gate GateWhole(const SXMessage& m, const SXRcvCtx::View& v);
  // The gate, under its lock: the synthesizer sends bytes of the message
  // arriving.
  void SynthSpeaks();
  // The input thread, or the caller's for what waited, holding no lock: a
  // dump that no run takes as its own reaches the model only once a late
  // cycle is known to have met none of its bytes (first to last), waiting
  // for that as a run waits for its verdict (kLateNoticeCapMs at most).
  // False when one did: it is asked for again instead.
  bool Whole(uint64_t firstUs, uint64_t lastUs);
  // The input thread, or the caller's: the dump is not taken as it came
  // (an ended exchange's answer or the panel's, spoiled on its way, or cut
  // off): the synthesizer is asked for what it holds again, on the main
  // thread (AskAgainNow). `swallowedNext`: it came longer than its kind,
  // so what the synthesizer sent after it may have lost its beginning
  // with it, which is told.
  void AskAgain(const SXMessage& m, bool swallowedNext = false);
  // Any thread: the main thread looks for something to ask for again
  // (kEventAskAgain), unless it was told to already.
  void PostAskAgain();
  // The main thread, with no exchange running, no progress window up, no
  // dialog open, no gesture of the person's going on and the fence down:
  // asks for what is noted (SXReask), one thing after the other, in
  // exchanges like any other under one progress window, whose answers the
  // model takes on this thread, in order with the user's edits. One that
  // fails goes again later, a few times, and is then told as given up;
  // Cancel gives up all that waits, which a message box names.
  void AskAgainNow();
  // The main thread: how long asking again waits before it looks again (0:
  // it goes now). It waits while a dialog or question is open, while a
  // gesture of the person's goes on (kAskAgainGestureCapMs at most), and,
  // once the person's work ended a window of it, until their input pauses
  // (kAskAgainPauseMs, kAskAgainPatienceMs at most).
  unsigned HeldBackByThePerson();
  // The main thread: the person's work ended a window that asked again,
  // and they have not paused since (kAskAgainPauseMs).
  bool PatienceRanOut();
  // The main thread: the next thing to ask for again, once those the model
  // holds as they came are forgotten; false when none waits or the fence
  // is up.
  bool NextToAsk(SXReask::Item* item);
  // The main thread, under the window AskAgainNow opened: asks for what
  // waits until nothing does, the fence goes up, the link closes, the
  // person cancels (what waited is given up, in *cancelled) or goes on
  // with their work elsewhere (true: what is left is asked for later).
  bool AskWhatWaits(std::vector<SXReask::Item>* cancelled);
  // The main thread: a message box names what Cancel gave up.
  void TellCancelled(const std::vector<SXReask::Item>& items);
  // Any thread, holding gate_: `item` was given up (asking for it again
  // failed `result`, or kGivenUpForRoom), to be told in the editor.
  void NoteGivenUp(const SXReask::Item& item, int result);
  // The main thread: reading back a store (an item of SXReask's `store`)
  // ended with `result` (>= 0: had); the model's words on what became of
  // the store, if it has any now (StoreVerdict), wait to be told with what
  // was given up (NoteStoreReadBack).
  std::string StoreVerdict(const SXReask::Item& item, int result);
  void NoteStoreReadBack(const SXReask::Item& item, int result);
  // The main thread, the person not held back: one message box names what
  // was given up since the last, with why.
  void TellGivenUp();
  // Tells, by kind and number, what was waiting to be asked for again and
  // never will be (`why`), and forgets it; what the model holds as it came
  // is not told. Main thread.
  void TellNotAskedAgain(const char* why);
  // Main thread: the model holds the item's copy now (through the
  // callback; false without a copy or a callback).
  bool ModelHolds(const SXReask::Item& item);
  // The session thread: the running session's send, and what follows it.
  void SendForSession();
  // The input thread, or the caller's for what waited: hands a message to
  // the model; the result a run it answers ends with.
  int PassOn(const SXMessage& m);
  // The input thread: the message being received ends unfinished. None of
  // it reaches the model; a session waiting for it fails at once.
  void OnRcvCut();
  // Queues a short message on the output, if one is open, with outLock_
  // held (never across a wait); counts and tells a refusal.
  // keepFree: the room the message must leave in the output.
  int QueueShort(long long timeUs, const void* data, unsigned len, int keepFree = 0);
  // The answers of the selection `tag`'s switches are no longer awaited.
  void ForgetPassing(std::uint32_t tag);
  // Closes and frees the output (main thread).
  void DropOutput();
  void SleepMs(unsigned ms);
  // Any thread: the link is closing (Abort, or Disconnect stopping its
  // session thread).
  bool Closing() const;
  // Sleeps ms, or less once the link is closing (within kStopLookMs);
  // false then.
  bool SleepWhileGoingOn(unsigned ms);
  // The caller's thread: waits ms, under the progress window's modal loop
  // when it shows; kRemoteAborted after Abort.
  int Pause(unsigned ms);
  bool ForeignPort();
  uint8_t Ch() const { return channel_.load(); }
  // The channel the link talks on, whoever sets it (any thread).
  void UseChannel(int channel);
  // The bank and program pair a mode keeps; null for a mode that keeps none.
  std::atomic<uint16_t>* PairOf(int mode);
  // The input thread: whether a mode change or status nobody awaits
  // answers a passing mode change (SendSelectionAt), which takes it.
  bool TakePassingAnswer(const SXMessage& m);

  std::unique_ptr<IAsyncDispatch> dispatch_;
  std::unique_ptr<CMIDIOut> out_;
  // Set and cleared on the main thread; senders of short messages on other
  // threads use it under this lock, which they hold for the queueing only.
  os::Lock outLock_;
  os::DropReport dropped_{"the MIDI output to the synthesizer was full"};
  std::unique_ptr<IMIDIIn> in_;
  std::atomic<IMIDIIn*> inPort_{nullptr};  // what the input callbacks compare against
  IRemoteMIDICallback* callback_ = nullptr;
  MIDIDevKey inKey_, outKey_;
  std::vector<MIDIDevKey> inKeys_, outKeys_;
  std::atomic<bool> connected_{false};
  // See SetOutputCut; cleared by each connection.
  std::atomic<bool> outputCut_{false};
  bool standalone_ = false;
  std::atomic<uint8_t> channel_{0};
  // While Connect runs: the channel is the one the identity reply gave, not
  // the model's (main thread).
  bool connecting_ = false;
  std::atomic<uint8_t> mode_{0};
  std::atomic<uint16_t> pairProg_{0xFFFF}, pairCombi_{0xFFFF}, pairMulti_{0xFFFF};
  std::atomic<bool> bankMap_{false};
  os::Lock records_;  // the two records below
  DEVICEINQUIRYDATA inquiry_;
  MODEANDSTATE modeAndState_;
  std::atomic<uint8_t> bankMsb_{0}, bankLsb_{0};
  SXRcvCtx rcv_;
  SXSessionCtx session_;
  XThread thread_;
  XEvent work_, done_;
  std::atomic<bool> running_{false};
  std::atomic<bool> aborted_{false};
  std::atomic<int> sendResult_{0};
  uint8_t songRunning_ = 0;
  std::atomic<int> filterState_{-1};
  // The running run's own bytes, and its answer.
  SXRunWatch watch_;
  // The running run's wait was ended by a late cycle that met its bytes or
  // lost its answer.
  std::atomic<bool> endedByLate_{false};
  // The gate: the run switches, the input thread's verdict on a whole
  // message, and what may still arrive of exchanges that are over, and
  // until when (fence_).
  os::Lock gate_;
  SXFence fence_;
  // Under gate_: what the last connection's fence keeps out, for the next
  // connection to the same pair of ports.
  SXFence lastFence_;
  MIDIDevKey lastInKey_, lastOutKey_;
  // Under gate_: what is to be asked for again.
  SXReask reask_;
  // kEventAskAgain is on its way to the main thread.
  std::atomic<bool> askAgainPosted_{false};
  std::atomic<bool> askingAgain_{false}, handingAgain_{false};
  long askAgainTimer_ = 0;  // main thread
  // Main thread: since when a gesture of the person's has held asking
  // again back (0: none does).
  uint64_t gestureSinceUs_ = 0;
  // Main thread: since when asking again has waited for the person's input
  // to pause, once their work ended a window of it (0: it does not).
  uint64_t pauseSinceUs_ = 0;
  // Under gate_: given up, not yet told in the editor, and why (a result).
  struct GivenUp {
    SXReask::Item item;
    int result;
  };
  std::vector<GivenUp> toTell_;
  // Under gate_: what became of stores read back, in the model's words, to
  // be told with what was given up.
  std::vector<std::string> storesToTell_;
  // A caller woke the session thread for its session (not for a look).
  std::atomic<bool> workPending_{false};
  std::atomic<std::thread::id> sessionThread_{};
  // Under gate_: the running run waits for a marker's reply (the rest of a
  // dump that arrives meanwhile shows the synthesizer still answering what
  // went before); it is a marker sent without a wait, which the session
  // thread neither sends again nor judges apart (its reply only ever
  // lowers the fence).
  bool awaitsMarkerReply_ = false;
  bool markerAhead_ = false;
  // Under gate_: runs opened so far (a marker whose run never opened never
  // went).
  uint64_t runsOpened_ = 0;
  // Under gate_: the running run is a marker that awaits a reply
  // (AwaitEndedRunsAnswers).
  bool markerRun_ = false;
  // Under gate_: the running run sends a marker before its request (a run
  // that goes again while the fence is up).
  bool markerFirst_ = false;
  // Under gate_: the running run's marker (the last NextMarker gave, or
  // the one that goes before its request).
  SXMarkers::Tag markerTag_;
  // Under gate_: what the running run awaits (whether a marker's reply
  // still owed could be taken for its answer).
  SXExpect runExpect_;
  // While the progress window shows (one transfer): the time its spoiled
  // runs took. The main thread resets it; a session's caller adds to it.
  SXLateRuns::Transfer transfer_;
  int connectFailure_ = 0;             // main thread
  // When the last exchange's reply came (0: it got none, or a pause has used
  // it), and when the exchange returned (written by its caller).
  std::atomic<uint64_t> replyUs_{0}, returnedUs_{0};
  // The session thread's: messages sent without an answer whose late check
  // is pending, with when they crossed and how often they went.
  struct Sent {
    std::vector<uint8_t> wire;
    uint64_t fromUs, toUs;
    int runs;
  };
  std::deque<Sent> unsettled_;
  std::function<void()> gateHook_;
  // The passing mode changes whose answers are still to come, in the order
  // they are due: when each goes, and until when its answer may come (as
  // long as an exchange of it would wait). Queued by any thread, taken by
  // the input thread.
  struct Passing {
    long long dueUs;
    long long untilUs;
    std::uint32_t tag;  // of the selection it belongs to
  };
  os::Lock passingLock_;
  std::deque<Passing> passing_;
  // The caller's thread: what the last run said beyond its result.
  struct RunNote {
    bool heard = false;      // the synthesizer sent something while it ran
    bool knownLate = false;  // a late cycle met its own bytes
    int failure = 0;         // its result had no late cycle been about
    bool gaveWay = false;    // the person's input elsewhere ended it
  };
  RunNote lastRun_;
  os::DropReport heldOver_{"the synthesizer sent more than can wait for an answer's verdict", "dropped"};
  os::DropReport lateLost_{"the MIDI system ran late each time they were sent, so the synthesizer may lack them"};
};

}  // namespace Oskend
