#include "plugin/QuorelVstSession.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <sstream>
#include <utility>

#include "model/ChunkRemoteSynth.h"
#include "model/eMode.h"
#include "os/Clock.h"
#include "plugin/CPlugInMainLoop.h"
#include "plugin/QuorelVst.h"
#include "remote/CByteViewStream.h"
#include "remote/CRemoteSynthImpl.h"
#include "remote/FTYPE.h"
#include "remote/IRemoteSynth.h"
#include "remote/Persist.h"

namespace {

// How long the state a save writes stays as it is before the loop thread
// builds its chunks: a drag or a burst of edits costs one build at its end,
// not one per tick.
constexpr uint64_t kSettledUs = 500000;

Oskend::FTYPE TypeOf(const std::string& bytes) {
  Oskend::CByteViewStream in(bytes.data(), bytes.size());
  Oskend::FTYPE type = Oskend::FTYPE::None;
  if (!Oskend::PersistFindStreamType(in, &type, nullptr)) return Oskend::FTYPE::None;
  return type;
}

bool IsBank(Oskend::FTYPE type) { return type == Oskend::FTYPE::Bank || type == Oskend::FTYPE::VSTBank; }

}  // namespace

// ------------------------------------------------------------ start and stop

void QuorelVstSession::Start(Oskend::IRemoteSynth* model) {
  model_ = model;
  for (std::atomic<int>& r : restored_) r.store(kNoValue, std::memory_order_relaxed);
  if (Oskend::CRemoteSynthImpl* impl = Impl()) plugin_.Automation().SetImageBase(impl->GetRawChunk().data());
  // The copy a host's save writes its settings into, faulted in now rather
  // than inside the host's call (no host thread has the instance yet).
  edited_.image.assign(Oskend::CHUNK_REMOTESYNTH::kSize, 0);
  plugin_.Automation().SetToldObserver([this](int row) { OnHostTold(row); });
  // What a host saving during the first reception gets: the initial image,
  // marked, never a part received so far over it. Its chunks are built
  // before the connection (queued ahead of it), not inside the entry.
  TakeSource(true);
  if (os::MainLoop* loop = os::MainLoop::Current()) loop->SetAfterEachItem([this] { AfterItem(); });
  if (Oskend::CRemoteSynthImpl* impl = Impl()) impl->SetNoticeObserver([this] { OnNotice(); });
  plugin_.PostToLoop(kEventBuildKept);
}

void QuorelVstSession::Stop() {
  if (Oskend::CRemoteSynthImpl* impl = Impl()) impl->SetNoticeObserver(nullptr);
  if (os::MainLoop* loop = os::MainLoop::Current()) loop->SetAfterEachItem(nullptr);
  plugin_.Automation().SetToldObserver(nullptr);
  model_ = nullptr;
}

Oskend::CRemoteSynthImpl* QuorelVstSession::Impl() const {
  return dynamic_cast<Oskend::CRemoteSynthImpl*>(model_);
}

bool QuorelVstSession::Exchanging() const {
  Oskend::CRemoteSynthImpl* model = Impl();
  return model && model->IsExchanging();
}

bool QuorelVstSession::ChunksWait() const {
  const std::lock_guard<os::Lock> hold(lock_);
  return !waiting_.empty() || offer_.has_value();
}

bool QuorelVstSession::ChunkGoingIn() const {
  // (A chunk set is pinned from its queueing until the state taken holds
  // it; the loop thread takes it off the queue before it loads it.)
  const std::lock_guard<os::Lock> hold(lock_);
  for (const Pinned& p : pinned_)
    if (p.on && p.generation == 0) return true;
  return !waiting_.empty() || offer_.has_value();
}

bool QuorelVstSession::Restoring() const {
  Oskend::CRemoteSynthImpl* model = Impl();
  return plugin_.IsConnecting() || (model && model->IsConnecting()) || Exchanging() || ChunksWait() ||
         !plugin_.OutsideConnectionAndModals();
}

// ------------------------------------------------------------ the state a save writes

bool QuorelVstSession::TakeSource(bool look, bool inItem) {
  Oskend::CRemoteSynthImpl* model = Impl();
  // Half sent or received: the state stays as it last stood outside.
  if (!model || plugin_.IsClosing() || Exchanging()) return false;
  const uint64_t notices = model->NoticesHanded();
  // Only this thread writes source_: it reads it without the lock.
  if (look || notices != noticesSeen_.load(std::memory_order_relaxed)) {
    if (!source_ || model->SaveSourceChanged(source_->save, !inItem)) {
      auto next = std::make_shared<Taken>();
      model->TakeSaveSource(next->save, !inItem);
      // In the middle of an item the sections may lag the image (an
      // effect's type is written before its slot takes it up): the rows
      // stay as the sections stood when no item was under way.
      rowsFromBefore_ = inItem && source_;
      if (rowsFromBefore_)
        next->rows = source_->rows;
      else
        plugin_.Automation().TakeRows(next->rows, model->GetRawChunk().data(), Oskend::CHUNK_REMOTESYNTH::kSize);
      const std::lock_guard<os::Lock> hold(lock_);
      source_ = std::move(next);
      ++generation_;
      sourceSinceUs_ = os::NowUs();
    } else if (!inItem && rowsFromBefore_) {
      TakeRowsAfterItem();
    }
    // Told only once the state it stands for is there: a host's thread
    // that finds no notice since builds from source_ as it stands, which
    // must then hold what the notices were about (a host setting just
    // written).
    if (notices != noticesSeen_.exchange(notices, std::memory_order_acq_rel)) {
      const os::Monitor::Hold hold(itemEnded_.mutex());
      itemEnded_.NotifyAll();
    }
  }
  NoteApplied();
  return true;
}

void QuorelVstSession::TakeRowsAfterItem() {
  // The item is over, which may have left the image as its last notice
  // found it while its sections moved on (a new effect type whose defaults
  // the slot held already): the rows as the sections now write them.
  rowsFromBefore_ = false;
  CHostRowWrites rows;
  plugin_.Automation().TakeRows(rows, Impl()->GetRawChunk().data(), Oskend::CHUNK_REMOTESYNTH::kSize);
  if (rows.SameAs(source_->rows)) return;
  auto next = std::make_shared<Taken>(*source_);
  next->rows = rows;
  // (The same bytes: the chunks kept of them stand.)
  const std::lock_guard<os::Lock> hold(lock_);
  source_ = std::move(next);
}

void QuorelVstSession::NoteApplied() {
  // The host's settings that the state taken holds: what a host's thread
  // writes into its copy of it is what the host set since (a setting the
  // loop thread judged a restore counts as held, as it changed nothing).
  uint32_t applied[kRows];
  plugin_.Automation().Applied(applied);
  if (std::equal(std::begin(applied), std::end(applied), std::begin(appliedNoted_))) return;
  std::copy(std::begin(applied), std::end(applied), std::begin(appliedNoted_));
  const std::lock_guard<os::Lock> hold(lock_);
  std::copy(std::begin(applied), std::end(applied), std::begin(appliedAt_));
}

void QuorelVstSession::OnNotice() {
  // The change is in every save from now on, also while the loop thread is
  // still busy with the item that made it (a send, a redraw on a loaded
  // machine, a wait): a host's save that the item's end keeps waiting past
  // its bound finds it in the state taken.
  if (atNotice_) return;
  atNotice_ = true;
  itemTold_.store(true, std::memory_order_release);
  try {
    // As after an item: a row the synthesizer moved keeps no restored
    // value before the state a host's thread writes into holds the move.
    FollowMoves();
    TakeSource(false, true);
  } catch (...) {
    // (The state stays as it last stood; the item's end takes it again.)
  }
  atNotice_ = false;
}

void QuorelVstSession::AfterItem() {
  Oskend::CRemoteSynthImpl* model = Impl();
  const bool toldInItem = itemTold_.load(std::memory_order_relaxed);
  const bool told = toldInItem || (model && model->NoticesHanded() != noticesSeen_.load(std::memory_order_relaxed));
  // The host's threads judge its settings by the values restored: a row
  // the synthesizer moved in this item keeps none from now on, before the
  // state a host's thread writes them into holds the move.
  if (told) FollowMoves();
  // (Looked at once more, the item over: the editor's state goes into the
  // image as a save puts it there.)
  TakeSource(told);
  if (toldInItem) {
    // The state the item left is taken: a host's save waiting for it goes on.
    const os::Monitor::Hold hold(itemEnded_.mutex());
    itemTold_.store(false, std::memory_order_release);
    itemEnded_.NotifyAll();
  }
}

void QuorelVstSession::RefreshKept() {
  if (plugin_.IsClosing() || !connectionDone_ || Restoring()) {
    exchangedSinceKept_ = true;
    return;
  }
  // What an exchange brought is built at once, while the host's saves get
  // the chunk from before; edits once they pause.
  if (!exchangedSinceKept_ && os::NowUs() - sourceSinceUs_ < kSettledUs) return;
  exchangedSinceKept_ = false;
  BuildKept();
}

void QuorelVstSession::BuildKept() {
  for (const bool isPreset : {false, true}) {
    Source source;
    uint64_t generation;
    {
      const std::lock_guard<os::Lock> hold(lock_);
      if (!source_ || kept_[isPreset].generation == generation_) continue;
      source = source_;
      generation = generation_;
    }
    std::string bytes = Build(source->save, isPreset);
    if (bytes.empty()) continue;
    const std::lock_guard<os::Lock> hold(lock_);
    if (kept_[isPreset].generation < generation) kept_[isPreset] = {std::move(bytes), generation};
  }
}

std::string QuorelVstSession::Build(const Oskend::SSaveSource& source, bool isPreset) {
  Oskend::FTYPE type = Oskend::FTYPE::Bank;
  if (isPreset) {
    // Outside the two sound modes no edit buffer is current: the preset
    // then keeps the whole state, as a bank chunk does, rather than
    // nothing.
    type = source.soundMode == eMode_Combi      ? Oskend::FTYPE::Combi
           : source.soundMode == eMode_ProgPlay ? Oskend::FTYPE::Prog
                                                : Oskend::FTYPE::Bank;
  }
  std::ostringstream out(std::ios::binary);
  if (!source.Save(out, type, 0)) return {};
  std::string bytes = std::move(out).str();
  // The initial sounds, or a part of the synthesizer's memory over them,
  // are no state to send to a synthesizer when the session is reopened.
  if (!source.wholeState) Oskend::PersistMarkUnreceived(bytes.data(), bytes.size());
  return bytes;
}

intptr_t QuorelVstSession::HandLocked(bool isPreset, const std::string& bytes, void** data) {
  // A copy of the host's own: the loop thread may keep another chunk while
  // the host still reads this one.
  std::string& handed = handed_[isPreset];
  handed = bytes;
  *data = handed.data();
  return static_cast<intptr_t>(handed.size());
}

intptr_t QuorelVstSession::FromSource(bool isPreset, void** data) {
  Source source;
  uint64_t generation;
  {
    const std::lock_guard<os::Lock> hold(lock_);
    if (HandsBackLocked(isPreset)) return HandLocked(isPreset, pinned_[isPreset].bytes, data);
    if (!source_) return 0;
    if (kept_[isPreset].generation == generation_) return HandLocked(isPreset, kept_[isPreset].bytes, data);
    source = source_;
    generation = generation_;
  }
  // Built outside the lock: the loop thread takes the next state meanwhile.
  std::string bytes = Build(source->save, isPreset);
  if (bytes.empty()) return 0;
  const std::lock_guard<os::Lock> hold(lock_);
  if (kept_[isPreset].generation < generation) kept_[isPreset] = {bytes, generation};
  return HandLocked(isPreset, bytes, data);
}

bool QuorelVstSession::ChangedSinceTaken() const {
  Oskend::CRemoteSynthImpl* model = Impl();
  return itemTold_.load(std::memory_order_acquire) ||
         (model && model->NoticesHanded() != noticesSeen_.load(std::memory_order_acquire));
}

bool QuorelVstSession::HandsBackASet(bool isPreset) const {
  const std::lock_guard<os::Lock> hold(lock_);
  return HandsBackLocked(isPreset);
}

bool QuorelVstSession::HandsBackLocked(bool isPreset) const {
  // Once in, the chunk set stands for the state taken right after it until
  // that state changes or its own chunk is built: a save right after a
  // restore codes nothing.
  const Pinned& p = pinned_[isPreset];
  return p.on && (p.generation == 0 || (p.generation == generation_ && kept_[isPreset].generation != generation_));
}

bool QuorelVstSession::KeptChunkLacksAnEdit(bool isPreset) const {
  const std::lock_guard<os::Lock> hold(lock_);
  return kept_[isPreset].generation < generation_;
}

// ------------------------------------------------------------ effGetChunk

intptr_t QuorelVstSession::GetChunk(bool isPreset, void** data) {
  if (!data) return 0;
  CPlugInMainLoop* loop = plugin_.GetMainLoop();
  if (!loop || !loop->OwnsThread() || loop->IsMainThread()) {
    intptr_t size = 0;
    const auto onLoop = [&] { size = GetChunkOnLoop(isPreset, data); };
    // A loop the program lends: the program's own thread runs it and calls
    // from there; one of its other threads waits for the loop's next turn
    // and the save (no bound: the program keeps its loop turning).
    if (loop) loop->Call(onLoop); else onLoop();
    return size;
  }
  try {
    if (plugin_.IsClosing()) return FromSource(isPreset, data);
    // The loop thread, which waits on the synthesizer between the steps of
    // an exchange, would hand back the state taken before it anyway: the
    // host's settings go into a copy of that here, without waiting.
    if (Exchanging()) return WithHostSettings(isPreset, data, os::NowUs());
    // The chunk is built here, as coding a whole one holds a thread for a
    // tenth of a second on a loaded machine, and so are the host's edits
    // that the image does not hold yet written into it: the loop thread
    // writes them in an item of their own, which sends each to the
    // synthesizer. The loop thread only takes the settings that restore
    // and the state; outside an exchange too it may be held (a port scan,
    // a handshake with a synthesizer that came back, a long redraw on a
    // loaded machine), and the host's thread is not.
    const uint64_t deadlineUs = os::NowUs() + uint64_t{QuorelVst::kItemWaitMs} * 1000;
    // Waits until the loop thread begins the item, QuorelVst::kChunkWaitMs
    // at most (the item itself takes no time worth a bound: a copy of the
    // image); not begun by then, it never runs.
    if (!loop->CallWithin([this] { TakeStateForSave(); }, QuorelVst::kChunkWaitMs))
      WithoutTheLoop(isPreset, deadlineUs);
    return WithHostSettings(isPreset, data, deadlineUs);
  } catch (...) {
    return 0;
  }
}

void QuorelVstSession::WithoutTheLoop(bool isPreset, uint64_t deadlineUs) {
  // The end of the item the loop thread is still in, which changed the
  // image, is waited for until the deadline, unless a chunk set, which
  // replaces it, waits or is going in: the state the whole item leaves.
  // Past it, the chunk holds the state as the item's last notice left it
  // (every edit it told of).
  if (ChangedSinceTaken() && !HandsBackASet(isPreset)) WaitForItemEnd(deadlineUs);
  // Edits the host made after a chunk set that waits go over the state it
  // makes, which only the loop thread makes: until the deadline it may
  // take the chunk in; past it the host gets back the chunk it set,
  // without those edits.
  if (ChunkGoingIn() && EditWaits()) TakeInWithin(deadlineUs, [this] { TakeStateForSave(); });
}

void QuorelVstSession::TakeInWithin(uint64_t deadlineUs, const std::function<void()>& fn) {
  const uint64_t now = os::NowUs();
  if (now >= deadlineUs) return;
  // Waits until the loop thread begins fn, until the deadline at most; not
  // begun by then, it never runs.
  plugin_.GetMainLoop()->CallWithin(fn, static_cast<unsigned>((deadlineUs - now + 999) / 1000));
}

void QuorelVstSession::WaitForItemEnd(uint64_t deadlineUs) {
  Oskend::CRemoteSynthImpl* model = Impl();
  if (!model) return;
  const uint64_t told = model->NoticesHanded();
  // Waits for the loop thread to take the state after the item that told
  // of the edits (AfterItem), until the deadline at most: a loop thread
  // held inside the item lets it pass, and the state stays as the item's
  // last notice left it.
  os::Monitor::Hold hold(itemEnded_.mutex());
  itemEnded_.WaitUntil(hold, deadlineUs, [&] {
    return noticesSeen_.load(std::memory_order_acquire) >= told && !itemTold_.load(std::memory_order_acquire);
  });
}

intptr_t QuorelVstSession::WithHostSettings(bool isPreset, void** data, uint64_t deadlineUs) {
  // A chunk set that waits or is going in stands for the state until it is
  // in (the host's settings meanwhile are judged against the values it
  // restores).
  if (ChunkGoingIn()) return FromSource(isPreset, data);
  // The host's edits that the state taken does not hold yet.
  Source source;
  uint32_t applied[kRows];
  {
    const std::lock_guard<os::Lock> hold(lock_);
    source = source_;
    std::copy(std::begin(appliedAt_), std::end(appliedAt_), std::begin(applied));
  }
  CParameterMirror::Setting edits[kRows];
  int n = 0;
  {
    CParameterMirror::Setting taken[kRows];
    const int m = plugin_.Automation().TakeSettingsSince(applied, taken);
    for (int i = 0; i < m; ++i)
      if (!Restores(taken[i])) edits[n++] = taken[i];
  }
  if (!source || n == 0) return FromSource(isPreset, data);
  if (const intptr_t size = WithEdits(*source, edits, n, isPreset, data); size >= 0) return size;
  // A write a copy cannot take as the loop thread makes it: the host gets
  // the state taken without its edits since, unless the loop thread writes
  // them in before the deadline (on the loop thread: now).
  if (CPlugInMainLoop* loop = plugin_.GetMainLoop(); !loop || loop->IsMainThread())
    TakeInForSave();
  else
    TakeInWithin(deadlineUs, [this] { TakeInForSave(); });
  return FromSource(isPreset, data);
}

intptr_t QuorelVstSession::WithEdits(const Taken& source, const CParameterMirror::Setting* edits, int n,
                                     bool isPreset, void** data) {
  // Into a copy kept from one save to the next (fresh megabytes cost page
  // faults by the hundred on a loaded machine); another host thread saving
  // meanwhile writes into one of its own. (Taken without a lock: the build
  // waits for its coding threads.)
  const bool kept = !editedTaken_.exchange(true, std::memory_order_acquire);
  Oskend::SSaveSource own;
  Oskend::SSaveSource& copy = kept ? edited_ : own;
  std::string bytes;
  bool written = true;
  try {
    copy = source.save;
    for (int i = 0; i < n && written; ++i)
      written = plugin_.Automation().WriteInto(source.rows, copy.image.data(), edits[i]);
    if (written) bytes = Build(copy, isPreset);
  } catch (...) {
    if (kept) editedTaken_.store(false, std::memory_order_release);
    throw;
  }
  if (kept) editedTaken_.store(false, std::memory_order_release);
  if (!written) return -1;
  if (bytes.empty()) return 0;
  const std::lock_guard<os::Lock> hold(lock_);
  return HandLocked(isPreset, bytes, data);
}

int32_t QuorelVstSession::GetChunkOnLoop(bool isPreset, void** data) {
  if (!model_ || !data) return 0;
  try {
    if (connectionDone_ && !Exchanging() && !ChunksWait()) {
      TakeInForSave();
      return static_cast<int32_t>(FromSource(isPreset, data));
    }
    // The host's settings go into the image only once the connection has
    // laid it out and no exchange runs: meanwhile the chunk holds them
    // written into a copy of the state a save writes, as a host's thread
    // writes them, and the host reads back what that chunk restores.
    TakeStateForSave();
    return static_cast<int32_t>(WithHostSettings(isPreset, data, os::NowUs()));
  } catch (...) {
    return 0;
  }
}

void QuorelVstSession::TakeInForSave() {
  if (!model_ || Exchanging() || ChunksWait()) return;
  // What the host set goes into the image first, so that the chunk holds
  // it; before the connection has laid the image out it is written again
  // after it.
  if (!WriteHostSettings(connectionDone_)) plugin_.PublishForHost();
  TakeSource(true);
  ForgetRestoredOutsideARestore();
}

void QuorelVstSession::TakeStateForSave() {
  if (!model_ || Exchanging() || ChunksWait()) return;
  // The host's settings that restore are taken; its edits wait for the
  // loop's next apply (the host's thread writes them into its chunk).
  FollowMoves();
  TakeRestores();
  TakeSource(true);
  ForgetRestoredOutsideARestore();
}

void QuorelVstSession::ForgetRestoredOutsideARestore() {
  // The values the host stores with this save are the image's (and its
  // edits); a save in the middle of a restore (the connection, a question
  // about a chunk's edits) keeps what it restores.
  if (!Restoring()) ForgetRestored();
}

// ------------------------------------------------------------ effSetChunk

bool QuorelVstSession::OfTheKinds(const HostChunk& chunk) {
  // Only the kinds a chunk of this plug-in holds (a bank, a program or a
  // performance, bare or in a VST container); anything else is refused
  // before the model sees it.
  const Oskend::FTYPE type = TypeOf(chunk.bytes);
  return IsBank(type) || type == Oskend::FTYPE::Prog || type == Oskend::FTYPE::Combi;
}

bool QuorelVstSession::Takes(const HostChunk& chunk, Checked& checked) {
  // A chunk cut short fails in the reader, which takes nothing unless the
  // whole chunk is good.
  if (!OfTheKinds(chunk)) return false;
  Oskend::CByteViewStream in(chunk.bytes.data(), chunk.bytes.size());
  Source source;
  {
    const std::lock_guard<os::Lock> hold(lock_);
    source = source_;
  }
  return source && source->save.CanLoad(in, &checked.image, &checked.load);
}

intptr_t QuorelVstSession::SetChunk(bool isPreset, const void* data, int32_t size) {
  if (!data || size <= 0) return 0;
  CPlugInMainLoop* loop = plugin_.GetMainLoop();
  if (!loop || !loop->OwnsThread() || loop->IsMainThread()) {
    intptr_t result = 0;
    const auto onLoop = [&] { result = SetChunkOnLoop(isPreset, data, size); };
    // As GetChunk: on a lent loop's own thread at once, from its other
    // threads at the loop's next turn (no bound: the program keeps it
    // turning).
    if (loop) loop->Call(onLoop); else onLoop();
    return result;
  }
  try {
    HostChunk chunk{isPreset, std::string(static_cast<const char*>(data), static_cast<size_t>(size)),
                    plugin_.Automation().Stamp()};
    if (plugin_.IsClosing()) return 0;
    // The host's thread waits neither for the loop thread nor for the
    // chunk's send: a whole chunk taken in (or only checked) on the loop
    // thread holds it for a tenth of a second and more on a loaded machine,
    // and the loop thread may be held. The chunk is checked here and goes
    // in at the loop thread's next turn; until then the host reads its
    // values and gets it back.
    plugin_.CheckHost();
    // The buffers the check reads into are kept, as fresh memory costs
    // page faults by the hundred; another host thread checking a chunk
    // meanwhile reads into buffers of its own.
    std::unique_lock<os::Lock> kept(checkLock_, std::try_to_lock);
    Checked own;
    Checked& checked = kept.owns_lock() ? checked_ : own;
    if (!Takes(chunk, checked)) return 0;
    Queue(std::move(chunk), checked.image);
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t QuorelVstSession::SetChunkOnLoop(bool isPreset, const void* data, int32_t size) {
  if (!data || size <= 0) return 0;
  try {
    return Set({isPreset, std::string(static_cast<const char*>(data), static_cast<size_t>(size)),
                plugin_.Automation().Stamp()});
  } catch (...) {
    return 0;
  }
}

void QuorelVstSession::Queue(HostChunk chunk, const std::vector<uint8_t>& image) {
  // The host reads the chunk's values meanwhile.
  plugin_.Automation().ShowChunk(image, chunk.settingsBefore);
  {
    // getChunk hands these bytes back while they wait.
    const std::lock_guard<os::Lock> hold(lock_);
    PinLocked(chunk.isPreset, chunk.bytes);
    waiting_.push_back(std::move(chunk));
  }
  plugin_.PostToLoop(kEventTakeChunks);
}

int32_t QuorelVstSession::Set(HostChunk chunk) {
  if (!model_ || !OfTheKinds(chunk)) return 0;
  plugin_.CheckHost();
  // The image is on its way to or from the synthesizer, or other chunks
  // wait: the chunk goes in after them, once the exchange has ended, and
  // the host does not wait for it. What the model would refuse is refused
  // now.
  if (Exchanging() || ChunksWait()) {
    Checked checked;
    if (!Takes(chunk, checked)) return 0;
    chunkAfterConnection_.reset();
    Queue(std::move(chunk), checked.image);
    return 1;
  }
  Pinned before;
  {
    // getChunk hands these bytes back while they are sent (the model takes
    // a chunk it reads whole, whether the synthesizer takes it or not).
    const std::lock_guard<os::Lock> hold(lock_);
    before.on = pinned_[chunk.isPreset].on;
    before.generation = pinned_[chunk.isPreset].generation;
    before.bytes.swap(pinned_[chunk.isPreset].bytes);
    PinLocked(chunk.isPreset, chunk.bytes);
  }
  bool taken = false;
  try {
    taken = Load(chunk, true);
  } catch (...) {
    taken = false;
  }
  if (!taken) {
    // A chunk refused changes nothing, the chunk the host gets next
    // included.
    const std::lock_guard<os::Lock> hold(lock_);
    pinned_[chunk.isPreset].on = before.on;
    pinned_[chunk.isPreset].generation = before.generation;
    pinned_[chunk.isPreset].bytes.swap(before.bytes);
    return 0;
  }
  // Until the state taken holds it (after the connection that lays the
  // image out), the host gets back the chunk it set.
  if (TakeSource(true) && !ChunksWait()) PinToStateTaken();
  return 1;
}

void QuorelVstSession::PinToStateTaken() {
  // A chunk that went in as it is stands for the state just taken; one
  // whose edits were asked about, or wait for the synthesizer's return,
  // does not.
  const std::lock_guard<os::Lock> hold(lock_);
  for (const bool isPreset : {false, true}) {
    Pinned& p = pinned_[isPreset];
    if (!p.on || p.generation != 0) continue;
    p.on = inAsItIs_[isPreset];
    p.generation = generation_;
  }
}

void QuorelVstSession::PinLocked(bool isPreset, const std::string& bytes) {
  // Into the buffer kept: no fresh memory.
  pinned_[isPreset].bytes.assign(bytes);
  pinned_[isPreset].on = true;
  pinned_[isPreset].generation = 0;
}

bool QuorelVstSession::Load(const HostChunk& chunk, bool hostKnows) {
  const bool taken = LoadChunk(chunk, hostKnows);
  // What the host set before the chunk is replaced by it; a chunk refused
  // changes nothing.
  if (taken) DropSettingsBefore(chunk.settingsBefore);
  return taken;
}

bool QuorelVstSession::LoadChunk(const HostChunk& chunk, bool hostKnows) {
  if (Oskend::PersistIsUnreceived(chunk.bytes.data(), chunk.bytes.size())) {
    Oskend::CRemoteSynthImpl* model = Impl();
    if (!model) return false;
    if (!model->HeldWholeState() && !model->GetConnected()) return LoadOverInitial(chunk, hostKnows);
    if (IsBank(TypeOf(chunk.bytes))) return LoadMarkedBank(chunk, hostKnows);
    // A program or performance: one sound, nothing to mix; it goes in as
    // any preset does.
  }
  Oskend::CByteViewStream in(chunk.bytes.data(), chunk.bytes.size());
  bool ok = false;
  try {
    // Before the synthesizer is connected the chunk lands in the image; a
    // bank is then sent to it by the connection's recall.
    ok = model_->LoadStreamFromHost(in, chunk.isPreset, false);
  } catch (...) {
    ok = false;
  }
  if (!ok) return false;
  // A program or performance has no recall: the start-up connection would
  // lay the initial image or the synthesizer's memory over it, so it goes
  // in again once that connection has ended. Once it has, one set while the
  // synthesizer is away is an edit the next connection asks about, and the
  // answer decides.
  if (chunk.isPreset && !model_->GetConnected() && !connectionDone_)
    chunkAfterConnection_ = chunk;
  else
    chunkAfterConnection_.reset();
  NoteRestored(plugin_.Automation().ImageValues());
  inAsItIs_[chunk.isPreset] = true;
  ShowLoaded(hostKnows);
  return true;
}

bool QuorelVstSession::LoadOverInitial(const HostChunk& chunk, bool hostKnows) {
  // Taken before its image held a whole state, the chunk holds the initial
  // sounds and the edits made over them, and the image has not held one
  // either: it takes them, sends nothing and recalls nothing; the
  // connection receives the synthesizer's memory and asks about the edits.
  Oskend::CByteViewStream in(chunk.bytes.data(), chunk.bytes.size());
  try {
    if (!Impl()->LoadEditsFromHost(in)) return false;
  } catch (...) {
    return false;
  }
  chunkAfterConnection_.reset();
  NoteRestored(plugin_.Automation().ImageValues());
  inAsItIs_[chunk.isPreset] = true;
  ShowLoaded(hostKnows);
  return true;
}

bool QuorelVstSession::LoadMarkedBank(const HostChunk& chunk, bool hostKnows) {
  // The image holds the synthesizer's memory, or a state of its own, which
  // the chunk knows nothing of: only its edits over the initial sounds can
  // go in, and not unasked.
  Oskend::CRemoteSynthImpl* model = Impl();
  Oskend::CByteViewStream in(chunk.bytes.data(), chunk.bytes.size());
  std::vector<uint8_t> image;
  try {
    if (!model->ImageOfMarkedChunk(in, image)) return false;
  } catch (...) {
    return false;
  }
  chunkAfterConnection_.reset();
  inAsItIs_[chunk.isPreset] = false;
  // The values the host stored with the chunk are those of the image the
  // chunk stands for.
  NoteRestored(model->AutomationValuesIn(image));
  if (!model->GetConnected()) {
    // Away: the edits are among those its reconnection asks about.
    model->TakeEditsOverInitial(image, false);
    ShowLoaded(hostKnows);
    return true;
  }
  // Connected: asked about once no exchange runs, never inside the host's
  // call; the host gets the chunk back until the answer.
  {
    const std::lock_guard<os::Lock> hold(lock_);
    offer_ = std::move(image);
    PinLocked(chunk.isPreset, chunk.bytes);
  }
  plugin_.PostToLoop(kEventOfferEdits);
  return true;
}

void QuorelVstSession::ShowLoaded(bool hostKnows) {
  if (hostKnows) {
    plugin_.PublishForHost();
    plugin_.Automation().OnHostRereads();
    // The host reads the image as the chunk left it: with nothing more to
    // come of the restore, it is over.
    if (connectionDone_ && !Restoring() && !RowsHoldAnother(false)) restoreOver_ = true;
  } else {
    plugin_.UpdateHostDisplay();
  }
}

void QuorelVstSession::TakeWaitingChunks() {
  if (!model_ || taking_ || asking_ || plugin_.IsClosing()) return;
  taking_ = true;
  while (!Exchanging()) {
    HostChunk chunk;
    {
      const std::lock_guard<os::Lock> hold(lock_);
      if (waiting_.empty() || offer_) break;
      chunk = std::move(waiting_.front());
      waiting_.pop_front();
    }
    Load(chunk, false);
  }
  if (!ChunksWait() && chunkAfterConnection_ && model_->GetConnected() && !Restoring()) {
    const HostChunk chunk = *chunkAfterConnection_;
    chunkAfterConnection_.reset();
    Load(chunk, false);
  }
  if (!ChunksWait()) {
    plugin_.Automation().ClearChunk();
    if (TakeSource(true)) PinToStateTaken();
  }
  taking_ = false;
}

void QuorelVstSession::OfferEdits() {
  Oskend::CRemoteSynthImpl* model = Impl();
  if (!model || asking_ || taking_ || offerUnasked_ || plugin_.IsClosing() || Exchanging() ||
      plugin_.IsConnecting() || model->IsConnecting() || !plugin_.OutsideConnectionAndModals())
    return;
  std::vector<uint8_t> image;
  {
    const std::lock_guard<os::Lock> hold(lock_);
    if (!offer_) return;
    image = *offer_;
  }
  asking_ = true;
  // Connected, the user is asked; gone meanwhile, the edits are among those
  // its reconnection asks about. Nobody could be asked: nothing changed,
  // and the offer stands.
  offerUnasked_ = model->TakeEditsOverInitial(image, true) == Oskend::CRemoteSynthImpl::Offer::kUnasked;
  if (!offerUnasked_) {
    const std::lock_guard<os::Lock> hold(lock_);
    offer_.reset();
  }
  asking_ = false;
  plugin_.UpdateHostDisplay();
  TakeWaitingChunks();
}

// ------------------------------------------------------------ the loop's turns

void QuorelVstSession::OnEvent(long id) {
  if (id == kEventTakeChunks) TakeWaitingChunks();
  if (id == kEventOfferEdits) OfferEdits();
  if (id == kEventBuildKept) BuildKept();
}

void QuorelVstSession::OnTick() {
  TakeWaitingChunks();
  OfferEdits();
  ApplyHostSettings();
  // (Also a write that told nobody.)
  TakeSource(true);
  RefreshKept();
}

void QuorelVstSession::OnEditorOpened() {
  if (!offerUnasked_) return;
  offerUnasked_ = false;
  plugin_.PostToLoop(kEventOfferEdits);
}

void QuorelVstSession::OnConnectionEnded() {
  // A program or performance the host set before the connection ended
  // under the initial image of a connection that found no synthesizer.
  if (chunkAfterConnection_ && !model_->GetConnected() && !plugin_.IsClosing()) {
    const HostChunk chunk = *chunkAfterConnection_;
    Load(chunk, false);
  }
  // What the host set meanwhile goes over the image the connection laid
  // out (and so to the synthesizer).
  connectionDone_ = true;
  if (!model_->GetConnected()) chunkAfterConnection_.reset();
  TakeWaitingChunks();
  ApplyHostSettings();
}

void QuorelVstSession::ApplyHostSettings() {
  // Inside a modal run the image may be on its way to or from the
  // synthesizer: the settings wait for it to end (the timer asks again),
  // and for the chunks set before them.
  if (!model_ || !connectionDone_ || !plugin_.OutsideConnectionAndModals() || ChunksWait()) return;
  WriteHostSettings(true);
}

bool QuorelVstSession::WriteHostSettings(bool markApplied) {
  QuorelVstAutomation& automation = plugin_.Automation();
  CParameterMirror::Setting taken[kRows];
  const int n = automation.TakeSettings(taken);
  if (n == 0) return false;
  FollowMoves();
  CParameterMirror::Setting written[kRows];
  int edits = 0;
  for (int i = 0; i < n; ++i) {
    if (Restores(taken[i])) {
      automation.MarkRestored(taken[i]);
    } else {
      automation.Write(taken[i]);
      restored_[taken[i].index].store(kNoValue, std::memory_order_relaxed);
      written[edits++] = taken[i];
    }
  }
  plugin_.PublishForHost();
  if (markApplied) automation.MarkApplied(written, edits);
  return true;
}

// ------------------------------------------------------------ the host's restore

void QuorelVstSession::NoteRestored(const std::vector<int>& values) {
  restoreOver_ = false;
  // As the host reads them, and so stores them.
  for (int i = 0; i < kRows; ++i) {
    const auto at = static_cast<size_t>(i);
    const int step = at < values.size() ? plugin_.Automation().HostStep(i, values[at]) : kNoValue;
    restored_[i].store(step == QuorelVstAutomation::kUnknown ? kNoValue : step, std::memory_order_relaxed);
  }
}

bool QuorelVstSession::Restores(const CParameterMirror::Setting& setting) const {
  int step = 0;
  if (!plugin_.Automation().StepOf(setting, &step)) return false;
  const int restored = restored_[setting.index].load(std::memory_order_relaxed);
  return restored != kNoValue && restored == step;
}

bool QuorelVstSession::EditWaits() const {
  // A chunk that waits to go in (the loop thread is held) restores its own
  // values, which the host may set again at once, as it reads them.
  const QuorelVstAutomation& automation = plugin_.Automation();
  CParameterMirror::Setting taken[kRows];
  const int n = automation.TakeSettings(taken);
  for (int i = 0; i < n; ++i)
    if (!Restores(taken[i]) && !automation.ChunkRestores(taken[i])) return true;
  return false;
}

void QuorelVstSession::DropSettingsBefore(uint32_t stamp) {
  QuorelVstAutomation& automation = plugin_.Automation();
  CParameterMirror::Setting taken[kRows];
  const int n = automation.TakeSettings(taken);
  CParameterMirror::Setting before[kRows];
  int m = 0;
  for (int i = 0; i < n; ++i)
    if (static_cast<int32_t>(stamp - taken[i].stamp) >= 0) before[m++] = taken[i];
  automation.MarkApplied(before, m);
}

void QuorelVstSession::TakeRestores() {
  QuorelVstAutomation& automation = plugin_.Automation();
  CParameterMirror::Setting taken[kRows];
  const int n = automation.TakeSettings(taken);
  for (int i = 0; i < n; ++i)
    if (Restores(taken[i])) automation.MarkRestored(taken[i]);
}

void QuorelVstSession::BeforeHostRereads() {
  if (!model_) return;
  FollowMoves();
  TakeRestores();
  if (Restoring()) return;
  // The host reads what the image holds now: a row that holds another
  // value than the chunk restored (the synthesizer's own, another sound)
  // keeps none, so that the host setting it back is an edit. The restore
  // is over.
  RowsHoldAnother(true);
  restoreOver_ = true;
}

bool QuorelVstSession::RowsHoldAnother(bool drop) {
  const std::vector<int> now = plugin_.Automation().ImageValues();
  bool any = false;
  for (int i = 0; i < kRows; ++i) {
    const int restored = restored_[i].load(std::memory_order_relaxed);
    const auto at = static_cast<size_t>(i);
    if (restored == kNoValue || (at < now.size() && plugin_.Automation().HostStep(i, now[at]) == restored))
      continue;
    any = true;
    if (drop) restored_[i].store(kNoValue, std::memory_order_relaxed);
  }
  return any;
}

void QuorelVstSession::FollowMoves() {
  // Within the restore the image may hold another value than the chunk's
  // (the connection's, the answer about its edits): the host's stored
  // value restores all the same. Once it is over, a row the image moved
  // off it (the synthesizer's own panel, before the host was asked to read
  // it again) keeps none, so that the host setting it back is an edit.
  if (restoreOver_ && connectionDone_ && !Restoring()) RowsHoldAnother(true);
}

void QuorelVstSession::OnHostTold(int row) {
  if (row >= 0 && row < kRows) restored_[row].store(kNoValue, std::memory_order_relaxed);
}

void QuorelVstSession::ForgetRestored() {
  for (std::atomic<int>& r : restored_) r.store(kNoValue, std::memory_order_relaxed);
}
