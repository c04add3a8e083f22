#pragma once
// What a host's session holds of the instance, decided in this one place:
// the chunk the host gets and the state it is built from, the chunks it
// sets and those waiting to go in, the parameter values it restores with a
// chunk, the edits not yet in a kept chunk, and the mark of a chunk taken
// before the image had held a whole state.
//
// The state a save writes. Each time the model tells of a change (in the
// item that made it), after every item the loop thread runs that told of a
// change, and at every publish tick, the state a save would write
// (Oskend::SSaveSource) is taken as it stands, except while the image is on
// its way to or from the synthesizer, with how the image's sections write
// each host parameter. A host's thread builds its chunk from that copy,
// which the loop thread takes again for the save if it begins within
// QuorelVst::kChunkWaitMs (taking the host's settings that restore), and
// writes the host's edits the copy lacks into a copy of its own, byte for
// byte as the loop thread will write them in an item of their own (which
// sends them): every edit made before its effGetChunk is in the chunk,
// whatever the loop thread is doing. The end of an item the loop thread is
// still in, which told of a change, is waited for until
// QuorelVst::kItemWaitMs after the call began, for the state the whole
// item leaves; past that the chunk holds the state as the item's last
// notice left it, every edit it told of included. The
// chunks built are kept with the copy they came from, so that a save of an
// unchanged state costs a copy; a chunk set that went in as it is stands
// for the copy taken right after it until it changes or its own chunk is
// built.
//
// Chunks the host sets. A host's thread checks the chunk against that copy
// and hands it to the loop thread, which takes it in once no exchange runs;
// until then the host gets it back. A chunk marked as taken before its
// image had held a whole state sends nothing unasked: into an image that
// has not held one either it lands, and the connection asks about its
// edits; a program or performance goes in as any preset does; a bank's
// edits over the initial sounds are asked about (connected, once no
// exchange runs) or become edits made while the synthesizer is away.
//
// The host's restore. A host that reopens a session sets its stored
// parameter values before the chunk, after it, or both, on any of its
// threads. A value set before the chunk is replaced by it. After it, the
// value the chunk restored restores nothing more: it changes nothing, while
// another value is an edit. A row's restored value holds until the host
// sets another one or is told another, and, once the restore is over (the
// connection, an exchange, a chunk waiting or a question about its edits),
// until the host saves or is asked to read a row that holds another value.
//
// Threads: each method says. The loop thread owns everything but what
// lock_, checkLock_ and editedTaken_ guard. Host threads call GetChunk, which
// waits for a loop thread of the plug-in's own QuorelVst::kItemWaitMs at
// most (QuorelVst::kChunkWaitMs unless an item in progress changed the
// image, or the host set parameters after a chunk set that waits to go
// in); and SetChunk, which never waits for it. The audio thread calls
// nothing here.
#include <atomic>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/Lock.h"
#include "os/Monitor.h"
#include "plugin/CHostRowWrites.h"
#include "plugin/CParameterMirror.h"
#include "remote/SLoadScratch.h"
#include "remote/SSaveSource.h"

class QuorelVst;
namespace Oskend {
class IRemoteSynth;
class CRemoteSynthImpl;
}

class QuorelVstSession {
 public:
  static constexpr long kEventTakeChunks = 5;
  static constexpr long kEventOfferEdits = 6;
  static constexpr long kEventBuildKept = 7;

  explicit QuorelVstSession(QuorelVst& plugin) : plugin_(plugin) {}
  QuorelVstSession(const QuorelVstSession&) = delete;
  QuorelVstSession& operator=(const QuorelVstSession&) = delete;

  // ---- Loop thread: with the model and the plug-in's dispatcher, before
  // the host has the instance; and before the model goes.
  void Start(Oskend::IRemoteSynth* model);
  void Stop();

  // ---- Host threads (the dispatcher): effGetChunk and effSetChunk. On the
  // loop thread they run there at once; from another thread of a program
  // that lends its loop they wait for the loop's next turn.
  intptr_t GetChunk(bool isPreset, void** data);
  intptr_t SetChunk(bool isPreset, const void* data, int32_t size);

  // ---- Loop thread.
  // AudioEffect's getChunk and setChunk: a host's calls as the loop thread
  // takes them.
  int32_t GetChunkOnLoop(bool isPreset, void** data);
  int32_t SetChunkOnLoop(bool isPreset, const void* data, int32_t size);
  // The publish timer: chunks that waited, a question that waited, the
  // host's settings, the state a save writes and the chunks kept of it.
  void OnTick();
  // The plug-in's dispatcher events of the session's (kEvent...).
  void OnEvent(long id);
  // The start-up connection has ended (or is not coming): what waited for
  // it goes in.
  void OnConnectionEnded();
  // The editor's window has opened: a question that could not be shown is
  // asked again.
  void OnEditorOpened();
  // The host's settings go into the image once the connection has laid it
  // out and nothing runs modally; those that restore what a chunk restored
  // change nothing.
  void ApplyHostSettings();
  // The host is asked to read every parameter again: settings that restore
  // are taken first, and, outside a restore, a row whose value is now
  // another than its chunk restored keeps no restored value.
  void BeforeHostRereads();
  // The host is told another value of the row (an edit of the editor's).
  void OnHostTold(int row);

  // ---- Any thread.
  // The kept chunk of the kind lacks a state the image has held since
  // (built at the next save, or once edits pause).
  bool KeptChunkLacksAnEdit(bool isPreset) const;

 private:
  static constexpr int kRows = CParameterMirror::kCount;
  static constexpr int kNoValue = INT_MIN;
  struct HostChunk {
    bool isPreset = false;
    std::string bytes;
    // The host's settings made until then go with the chunk's.
    uint32_t settingsBefore = 0;
  };
  // What checking a chunk reads into.
  struct Checked {
    std::vector<uint8_t> image;
    Oskend::SLoadScratch load;
  };
  // A chunk the host gets back while it waits to go in (its buffer kept
  // from one chunk to the next), and once in, while the state taken right
  // after it (`generation`; 0 while it waits) stands and its own chunk is
  // not built yet.
  struct Pinned {
    bool on = false;
    uint64_t generation = 0;
    std::string bytes;
  };
  struct Kept {
    std::string bytes;
    uint64_t generation = 0;  // of the source it was built from; 0 none
  };
  // The state a save writes, with how the image's sections write the
  // host's settings, which a host's thread writes into a copy of it.
  struct Taken {
    Oskend::SSaveSource save;
    CHostRowWrites rows;
  };
  using Source = std::shared_ptr<const Taken>;

  Oskend::CRemoteSynthImpl* Impl() const;
  // Any thread: the image is on its way to or from the synthesizer.
  bool Exchanging() const;
  // Loop thread: a chunk set waits, or the edits of one wait for an answer.
  bool ChunksWait() const;
  // Any thread: as ChunksWait, or a chunk set is going in (the loop thread
  // loads it, or has not taken the state after it yet).
  bool ChunkGoingIn() const;
  // Loop thread: a connection, an exchange, a question about a chunk's
  // edits or a chunk waiting to go in: the host's settings and chunks wait.
  bool Restoring() const;

  // ---- The state a save writes (loop thread): taken when it changed
  // (`look`: compared whatever the model told since the last look); false
  // while it cannot be (an exchange, a connection), when it stays as it
  // last stood. `inItem`: in the middle of an item, which may be changing
  // the image still; it is taken as it is, untouched.
  bool TakeSource(bool look, bool inItem = false);
  // Outside an item, once the state was taken in the middle of one: the
  // rows as the sections write them, the bytes unchanged.
  void TakeRowsAfterItem();
  // After every item the loop thread runs.
  void AfterItem();
  // Each time the model tells of a change, in the item that made it.
  void OnNotice();
  // The stamps of the host's settings the state taken holds.
  void NoteApplied();
  // After edits pause, or at once after an exchange, the loop thread builds
  // the chunks of the state taken.
  void RefreshKept();
  void BuildKept();
  // Any thread: the chunk of the kind from the state taken (or the chunk
  // set that waits), handed to the host as a copy of its own.
  intptr_t FromSource(bool isPreset, void** data);
  // Host threads; the deadlines are on os::NowUs. The loop thread has not
  // taken the save within QuorelVst::kChunkWaitMs: it is waited for until
  // the deadline for the end of an item that changed the image, and to
  // take in a chunk set that waits when the host made edits after it.
  void WithoutTheLoop(bool isPreset, uint64_t deadlineUs);
  // Until the loop thread has taken the state after the item it is in, or
  // the deadline has passed.
  void WaitForItemEnd(uint64_t deadlineUs);
  // fn on the loop thread, if it begins it before the deadline.
  void TakeInWithin(uint64_t deadlineUs, const std::function<void()>& fn);
  // The chunk from the state taken with the host's edits since written
  // into a copy of it (waiting for the loop thread until the deadline for
  // a row this thread cannot write).
  intptr_t WithHostSettings(bool isPreset, void** data, uint64_t deadlineUs);
  // The chunk from `source` with `edits` written into a copy of it; -1
  // when one of them cannot be written off the loop thread.
  intptr_t WithEdits(const Taken& source, const CParameterMirror::Setting* edits, int n, bool isPreset,
                     void** data);
  static std::string Build(const Oskend::SSaveSource& source, bool isPreset);
  // Any thread: the loop thread changed the image, or told of something,
  // since it last looked at the state a save writes (it is in the middle
  // of the item that did).
  bool ChangedSinceTaken() const;
  intptr_t HandLocked(bool isPreset, const std::string& bytes, void** data);
  // Any thread: the host gets back a chunk it set of the kind.
  bool HandsBackASet(bool isPreset) const;
  bool HandsBackLocked(bool isPreset) const;

  // ---- Chunks the host sets.
  // Any thread: a bank, a program or a performance of the plug-in's.
  static bool OfTheKinds(const HostChunk& chunk);
  // Any thread: whether the instance would take the chunk, a whole chunk
  // of the plug-in's of those kinds, read over the state a save writes
  // (the image it makes of that state, to `checked.image`).
  bool Takes(const HostChunk& chunk, Checked& checked);
  // Loop thread: a chunk set: loaded now, or, during an exchange or after
  // other chunks, handed on to the loop's next turn. 1 when taken.
  int32_t Set(HostChunk chunk);
  // Any thread: the chunk goes in at the loop thread's next turn; the host
  // reads the rows as `image` (what the chunk makes of the state a save
  // writes) holds them meanwhile.
  void Queue(HostChunk chunk, const std::vector<uint8_t>& image);
  // Loop thread: loads a chunk; whether it took it. hostKnows: the host
  // loaded it just now and reads the parameters again by itself.
  bool Load(const HostChunk& chunk, bool hostKnows);
  bool LoadChunk(const HostChunk& chunk, bool hostKnows);
  // A chunk marked as taken before its image had held a whole state: into
  // an image that has not held one either, or a bank into one that has.
  bool LoadOverInitial(const HostChunk& chunk, bool hostKnows);
  bool LoadMarkedBank(const HostChunk& chunk, bool hostKnows);
  void ShowLoaded(bool hostKnows);
  // Loop thread: chunks that waited go in, once they may.
  void TakeWaitingChunks();
  // Loop thread: the question about a marked bank's edits, once it may be
  // asked.
  void OfferEdits();
  // Loop thread: the chunks set are in, and the state just taken holds
  // them.
  void PinToStateTaken();
  // Under lock_: the host gets back `bytes` for the kind.
  void PinLocked(bool isPreset, const std::string& bytes);

  // ---- The host's settings and restore (loop thread).
  // What the host set goes into the image (what restores changes
  // nothing), and the host reads the image again; `markApplied`: the
  // settings count as taken (otherwise they are written again later).
  // False when the host had set nothing.
  bool WriteHostSettings(bool markApplied);
  // Before a save: the host's settings go in, and the state a save writes
  // is taken.
  void TakeInForSave();
  // Before a host thread's save: the host's settings that restore are
  // taken, and the state a save writes (its edits go in at the loop's next
  // apply, which sends them).
  void TakeStateForSave();
  // Outside a restore, the host's values restore nothing more.
  void ForgetRestoredOutsideARestore();
  void NoteRestored(const std::vector<int>& values);
  bool Restores(const CParameterMirror::Setting& setting) const;
  // Settings of the host's made before `stamp` are replaced by a chunk.
  void DropSettingsBefore(uint32_t stamp);
  // Settings that restore are taken; edits stay waiting.
  void TakeRestores();
  // Host threads: a setting waits that restores nothing.
  bool EditWaits() const;
  // The host saves: the values it stores now are the image's.
  void ForgetRestored();
  // Rows that keep a restored value the image does not hold; with `drop`
  // they keep none.
  bool RowsHoldAnother(bool drop);
  // Once the restore is over, rows the image moved off their restored
  // value keep none.
  void FollowMoves();

  QuorelVst& plugin_;
  Oskend::IRemoteSynth* model_ = nullptr;

  // Guards the state a save writes, the chunks kept and handed, and the
  // chunks set that wait; never held while the loop thread waits.
  mutable os::Lock lock_;
  Source source_;
  uint64_t generation_ = 0;
  // The stamps of the host's settings source_ holds.
  uint32_t appliedAt_[kRows] = {};
  Kept kept_[2];
  // The chunk of the kind the host set last, while it waits to go in.
  Pinned pinned_[2];
  // Loop thread: the chunk of the kind taken in last went in as it is.
  bool inAsItIs_[2] = {false, false};
  // What the host got last of each kind: valid until its next effGetChunk.
  std::string handed_[2];
  std::deque<HostChunk> waiting_;
  // Host threads: the buffers a chunk set is checked in, and the copy of
  // the state taken that a save writes the host's settings into, kept.
  os::Lock checkLock_;
  Checked checked_;
  // Held by the host thread that writes into edited_.
  std::atomic<bool> editedTaken_{false};
  Oskend::SSaveSource edited_;
  // Told whenever the loop thread has taken the state after an item that
  // told of a change (noticesSeen_ moved on).
  os::Monitor itemEnded_;

  // Written on the loop thread: the model's notices when it last looked
  // at the state a save writes.
  std::atomic<uint64_t> noticesSeen_{0};
  // Loop thread: taking the state at a notice (what that tells of itself
  // is not looked at again).
  bool atNotice_ = false;
  // Loop thread: source_ was taken in the middle of an item, with the rows
  // from before it.
  bool rowsFromBefore_ = false;
  // Written on the loop thread: the model told of a change in the item it
  // is in, whose end a host's save waits for (within its bound).
  std::atomic<bool> itemTold_{false};
  // Loop thread.
  uint64_t sourceSinceUs_ = 0;
  uint32_t appliedNoted_[kRows] = {};
  // A connection, an exchange or a modal run came since the chunks were
  // last kept.
  bool exchangedSinceKept_ = true;
  bool connectionDone_ = false;
  bool taking_ = false;
  // A program or performance set before the start-up connection ended,
  // which goes in again after it.
  std::optional<HostChunk> chunkAfterConnection_;
  // A marked bank's image whose edits wait for the question, and whether
  // it is being asked. A question that could not be shown waits (and the
  // chunks set after it with it) until the editor's window next opens.
  std::optional<std::vector<uint8_t>> offer_;
  bool asking_ = false;
  bool offerUnasked_ = false;
  // What each row's value was restored to by the last chunk (a host step;
  // kNoValue: none). Read by host threads.
  std::atomic<int> restored_[kRows];
  // Loop thread: the restore of the last chunk is over (nothing more of
  // it is to come and the host has read the image since).
  bool restoreOver_ = false;
};
