#pragma once
// What a host's session holds of the instance, decided in this one place:
// the chunk the host gets and the state it is built from, the chunks it
// sets and those waiting to go in, the parameter values it restores with a
// chunk, the edits not yet in a kept chunk, and the mark of a chunk taken
// before the image had held a whole state.
//
// The state a save writes. After every item the loop thread runs that told
// of a change, and at every publish tick, the state a save would write
// (Oskend::SSaveSource) is taken as it stands, except while the image is on
// its way to or from the synthesizer. A host's thread that the loop thread
// does not serve within QuorelVst::kChunkWaitMs builds its chunk from that
// copy: every edit made before its effGetChunk is in the chunk, whatever
// the loop thread is doing (only one made in the item the loop thread is
// still in has it wait for that item's end). The chunks built are kept
// with the copy they came from, so that a save of an unchanged state costs
// a copy.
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
// lock_ guards. Host threads call GetChunk and SetChunk, which wait for the
// loop thread at most QuorelVst::kChunkWaitMs, and longer only for a
// setting of the host's own that the image does not hold yet and that
// restores nothing, or for the end of an item that changed the image. The
// audio thread calls nothing here.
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
#include "plugin/CParameterMirror.h"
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
  // loop thread (a program that lends its loop) they run there at once.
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
  struct Kept {
    std::string bytes;
    uint64_t generation = 0;  // of the source it was built from; 0 none
  };
  using Source = std::shared_ptr<const Oskend::SSaveSource>;

  Oskend::CRemoteSynthImpl* Impl() const;
  // Any thread: the image is on its way to or from the synthesizer.
  bool Exchanging() const;
  // Loop thread: a chunk set waits, or the edits of one wait for an answer.
  bool ChunksWait() const;
  // Loop thread: a connection, an exchange, a question about a chunk's
  // edits or a chunk waiting to go in: the host's settings and chunks wait.
  bool Restoring() const;

  // ---- The state a save writes (loop thread): taken when it changed
  // (`look`: compared whatever the model told since the last look); false
  // while it cannot be (an exchange, a connection), when it stays as it
  // last stood.
  bool TakeSource(bool look);
  // After edits pause, or at once after an exchange, the loop thread builds
  // the chunks of the state taken.
  void RefreshKept();
  void BuildKept();
  // Any thread: the chunk of the kind from the state taken (or the chunk
  // set that waits), handed to the host as a copy of its own.
  intptr_t FromSource(bool isPreset, void** data);
  static std::string Build(const Oskend::SSaveSource& source, bool isPreset);
  // Any thread: the loop thread changed the image, or told of something,
  // since it last looked at the state a save writes (it is in the middle
  // of the item that did).
  bool ChangedSinceTaken() const;
  intptr_t HandLocked(bool isPreset, const std::string& bytes, void** data);

  // ---- Chunks the host sets.
  // Any thread: a bank, a program or a performance of the plug-in's.
  static bool OfTheKinds(const HostChunk& chunk);
  // Any thread: whether the instance would take the chunk, a whole chunk
  // of the plug-in's of those kinds, read over the state a save writes
  // (the image it makes of that state, to `image`).
  bool Takes(const HostChunk& chunk, std::vector<uint8_t>* image);
  // Loop thread: a chunk set: loaded now, or, during an exchange, after
  // other chunks, or (sendLater) when loading it would send it, handed on
  // to the loop's next turn. 1 when taken.
  int32_t Set(HostChunk chunk, bool sendLater);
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
  void Unpin();

  // ---- The host's restore (loop thread).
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

  QuorelVst& plugin_;
  Oskend::IRemoteSynth* model_ = nullptr;

  // Guards the state a save writes, the chunks kept and handed, and the
  // chunks set that wait; never held while the loop thread waits.
  mutable os::Lock lock_;
  Source source_;
  uint64_t generation_ = 0;
  Kept kept_[2];
  // The chunk of the kind the host set last, while it waits to go in.
  std::optional<std::string> pinned_[2];
  // What the host got last of each kind: valid until its next effGetChunk.
  std::string handed_[2];
  std::deque<HostChunk> waiting_;

  // Written on the loop thread: the model's notices when it last looked
  // at the state a save writes.
  std::atomic<uint64_t> noticesSeen_{0};
  // Loop thread.
  uint64_t sourceSinceUs_ = 0;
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
};
