#include "plugin/QuorelVstSession.h"

#include <mutex>
#include <sstream>
#include <utility>

#include "model/eMode.h"
#include "os/Clock.h"
#include "plugin/CPlugInMainLoop.h"
#include "plugin/QuorelVst.h"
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
  std::istringstream in(bytes, std::ios::binary);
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
  plugin_.Automation().SetToldObserver([this](int row) { OnHostTold(row); });
  // What a host saving during the first reception gets: the initial image,
  // marked, never a part received so far over it. Its chunks are built
  // before the connection (queued ahead of it), not inside the entry.
  TakeSource(true);
  if (os::MainLoop* loop = os::MainLoop::Current()) loop->SetAfterEachItem([this] { TakeSource(false); });
  plugin_.PostToLoop(kEventBuildKept);
}

void QuorelVstSession::Stop() {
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

bool QuorelVstSession::Restoring() const {
  Oskend::CRemoteSynthImpl* model = Impl();
  return plugin_.IsConnecting() || (model && model->IsConnecting()) || Exchanging() || ChunksWait() ||
         !plugin_.OutsideConnectionAndModals();
}

// ------------------------------------------------------------ the state a save writes

bool QuorelVstSession::TakeSource(bool look) {
  Oskend::CRemoteSynthImpl* model = Impl();
  // Half sent or received: the state stays as it last stood outside.
  if (!model || plugin_.IsClosing() || Exchanging()) return false;
  const uint64_t notices = model->NoticesHanded();
  if (!look && notices == noticesSeen_.load(std::memory_order_relaxed)) return true;
  // Only this thread writes source_: it reads it without the lock.
  if (!source_ || model->SaveSourceChanged(*source_)) {
    auto next = std::make_shared<Oskend::SSaveSource>();
    model->TakeSaveSource(*next);
    const std::lock_guard<os::Lock> hold(lock_);
    source_ = std::move(next);
    ++generation_;
    sourceSinceUs_ = os::NowUs();
  }
  // Told only once the state it stands for is there: a host's thread that
  // finds no notice since builds from source_ as it stands, which must
  // then hold what the notices were about (a host setting just written).
  noticesSeen_.store(notices, std::memory_order_release);
  return true;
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
    std::string bytes = Build(*source, isPreset);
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
    if (pinned_[isPreset]) return HandLocked(isPreset, *pinned_[isPreset], data);
    if (!source_) return 0;
    if (kept_[isPreset].generation == generation_) return HandLocked(isPreset, kept_[isPreset].bytes, data);
    source = source_;
    generation = generation_;
  }
  // Built outside the lock: the loop thread takes the next state meanwhile.
  std::string bytes = Build(*source, isPreset);
  if (bytes.empty()) return 0;
  const std::lock_guard<os::Lock> hold(lock_);
  if (kept_[isPreset].generation < generation) kept_[isPreset] = {bytes, generation};
  return HandLocked(isPreset, bytes, data);
}

bool QuorelVstSession::ChangedSinceTaken() const {
  Oskend::CRemoteSynthImpl* model = Impl();
  return model && model->NoticesHanded() != noticesSeen_.load(std::memory_order_acquire);
}

bool QuorelVstSession::KeptChunkLacksAnEdit(bool isPreset) const {
  const std::lock_guard<os::Lock> hold(lock_);
  return kept_[isPreset].generation < generation_;
}

// ------------------------------------------------------------ effGetChunk

intptr_t QuorelVstSession::GetChunk(bool isPreset, void** data) {
  if (!data) return 0;
  CPlugInMainLoop* loop = plugin_.GetMainLoop();
  intptr_t size = 0;
  const auto onLoop = [&] { size = GetChunkOnLoop(isPreset, data); };
  if (!loop || !loop->OwnsThread() || loop->IsMainThread()) {
    if (loop) loop->Call(onLoop); else onLoop();
    return size;
  }
  try {
    // The loop thread, which waits on the synthesizer between the steps of
    // an exchange, would hand back the state taken before it anyway.
    if (!plugin_.IsClosing() && !Exchanging()) {
      // Outside an exchange too the loop thread may be held (a port scan, a
      // handshake with a synthesizer that came back, a long redraw on a
      // loaded machine): the host's thread is not, as the state taken after
      // the loop thread's last item holds every edit. Only a setting of the
      // host's own that is not in the image yet waits for it.
      if (loop->CallWithin(onLoop, QuorelVst::kChunkWaitMs)) return size;
      if (EditWaits() || ChangedSinceTaken()) {
        loop->Call(onLoop);
        return size;
      }
    }
    return FromSource(isPreset, data);
  } catch (...) {
    return 0;
  }
}

int32_t QuorelVstSession::GetChunkOnLoop(bool isPreset, void** data) {
  if (!model_ || !data) return 0;
  try {
    if (!Exchanging() && !ChunksWait()) {
      // What the host set goes into the image first, so that the chunk
      // holds it; before the connection has laid the image out it is
      // written again after it.
      CParameterMirror::Setting taken[kRows];
      const int n = plugin_.Automation().TakeSettings(taken);
      CParameterMirror::Setting written[kRows];
      int edits = 0;
      for (int i = 0; i < n; ++i) {
        if (Restores(taken[i])) {
          plugin_.Automation().MarkRestored(taken[i]);
        } else {
          plugin_.Automation().Write(taken[i]);
          written[edits++] = taken[i];
        }
      }
      plugin_.PublishForHost();
      if (connectionDone_) plugin_.Automation().MarkApplied(written, edits);
      TakeSource(true);
      // The values the host stores with this save are the image's; a save
      // in the middle of a restore (the connection, a question about a
      // chunk's edits) keeps what it restores.
      if (!Restoring()) ForgetRestored();
    }
    return static_cast<int32_t>(FromSource(isPreset, data));
  } catch (...) {
    return 0;
  }
}

// ------------------------------------------------------------ effSetChunk

bool QuorelVstSession::OfTheKinds(const HostChunk& chunk) {
  // Only the kinds a chunk of this plug-in holds (a bank, a program or a
  // performance, bare or in a VST container); anything else is refused
  // before the model sees it.
  const Oskend::FTYPE type = TypeOf(chunk.bytes);
  return IsBank(type) || type == Oskend::FTYPE::Prog || type == Oskend::FTYPE::Combi;
}

bool QuorelVstSession::Takes(const HostChunk& chunk, std::vector<uint8_t>* image) {
  // A chunk cut short fails in the reader, which takes nothing unless the
  // whole chunk is good.
  if (!OfTheKinds(chunk)) return false;
  std::istringstream in(chunk.bytes, std::ios::binary);
  Source source;
  {
    const std::lock_guard<os::Lock> hold(lock_);
    source = source_;
  }
  return source && source->CanLoad(in, image);
}

intptr_t QuorelVstSession::SetChunk(bool isPreset, const void* data, int32_t size) {
  if (!data || size <= 0) return 0;
  CPlugInMainLoop* loop = plugin_.GetMainLoop();
  if (!loop || !loop->OwnsThread() || loop->IsMainThread()) {
    intptr_t result = 0;
    const auto onLoop = [&] { result = SetChunkOnLoop(isPreset, data, size); };
    if (loop) loop->Call(onLoop); else onLoop();
    return result;
  }
  try {
    HostChunk chunk{isPreset, std::string(static_cast<const char*>(data), static_cast<size_t>(size)),
                    plugin_.Automation().Stamp()};
    if (plugin_.IsClosing()) return 0;
    // The loop thread takes the chunk in at once when it is free and the
    // chunk sends nothing: the host then reads its values back at once.
    intptr_t result = 0;
    if (loop->CallWithin([&] { result = Set(chunk, true); }, QuorelVst::kChunkWaitMs)) return result;
    // Otherwise the host's thread waits neither for the loop thread nor for
    // the chunk's send: the chunk is checked here and goes in on the loop
    // thread, and until then the host gets it back.
    std::vector<uint8_t> image;
    if (!Takes(chunk, &image)) return 0;
    plugin_.CheckHost();
    Queue(std::move(chunk), image);
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t QuorelVstSession::SetChunkOnLoop(bool isPreset, const void* data, int32_t size) {
  if (!data || size <= 0) return 0;
  try {
    return Set({isPreset, std::string(static_cast<const char*>(data), static_cast<size_t>(size)),
                plugin_.Automation().Stamp()},
               false);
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
    pinned_[chunk.isPreset] = chunk.bytes;
    waiting_.push_back(std::move(chunk));
  }
  plugin_.PostToLoop(kEventTakeChunks);
}

int32_t QuorelVstSession::Set(HostChunk chunk, bool sendLater) {
  if (!model_ || !OfTheKinds(chunk)) return 0;
  plugin_.CheckHost();
  // The image is on its way to or from the synthesizer, or other chunks
  // wait: the chunk goes in after them, once the exchange has ended, and
  // the host does not wait for it. So also, for a host's thread, a chunk
  // that would be sent (the send would hold it). What the model would
  // refuse is refused now.
  if (Exchanging() || ChunksWait() || (sendLater && model_->GetConnected())) {
    std::vector<uint8_t> image;
    if (!Takes(chunk, &image)) return 0;
    chunkAfterConnection_.reset();
    Queue(std::move(chunk), image);
    return 1;
  }
  std::optional<std::string> before;
  {
    // getChunk hands these bytes back while they are sent (the model takes
    // a chunk it reads whole, whether the synthesizer takes it or not).
    const std::lock_guard<os::Lock> hold(lock_);
    before = std::exchange(pinned_[chunk.isPreset], chunk.bytes);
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
    pinned_[chunk.isPreset] = std::move(before);
    return 0;
  }
  // Until the state taken holds it (after the connection that lays the
  // image out), the host gets back the chunk it set.
  if (TakeSource(true) && !ChunksWait()) Unpin();
  return 1;
}

void QuorelVstSession::Unpin() {
  const std::lock_guard<os::Lock> hold(lock_);
  pinned_[0].reset();
  pinned_[1].reset();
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
  std::istringstream in(chunk.bytes, std::ios::binary);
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
  ShowLoaded(hostKnows);
  return true;
}

bool QuorelVstSession::LoadOverInitial(const HostChunk& chunk, bool hostKnows) {
  // Taken before its image held a whole state, the chunk holds the initial
  // sounds and the edits made over them, and the image has not held one
  // either: it takes them, sends nothing and recalls nothing; the
  // connection receives the synthesizer's memory and asks about the edits.
  std::istringstream in(chunk.bytes, std::ios::binary);
  try {
    if (!Impl()->LoadEditsFromHost(in)) return false;
  } catch (...) {
    return false;
  }
  chunkAfterConnection_.reset();
  NoteRestored(plugin_.Automation().ImageValues());
  ShowLoaded(hostKnows);
  return true;
}

bool QuorelVstSession::LoadMarkedBank(const HostChunk& chunk, bool hostKnows) {
  // The image holds the synthesizer's memory, or a state of its own, which
  // the chunk knows nothing of: only its edits over the initial sounds can
  // go in, and not unasked.
  Oskend::CRemoteSynthImpl* model = Impl();
  std::istringstream in(chunk.bytes, std::ios::binary);
  std::vector<uint8_t> image;
  try {
    if (!model->ImageOfMarkedChunk(in, image)) return false;
  } catch (...) {
    return false;
  }
  chunkAfterConnection_.reset();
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
    pinned_[chunk.isPreset] = chunk.bytes;
  }
  plugin_.PostToLoop(kEventOfferEdits);
  return true;
}

void QuorelVstSession::ShowLoaded(bool hostKnows) {
  if (hostKnows) {
    plugin_.PublishForHost();
    plugin_.Automation().OnHostRereads();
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
    if (TakeSource(true)) Unpin();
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
  QuorelVstAutomation& automation = plugin_.Automation();
  CParameterMirror::Setting taken[kRows];
  const int n = automation.TakeSettings(taken);
  if (n == 0) return;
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
  automation.MarkApplied(written, edits);
}

// ------------------------------------------------------------ the host's restore

void QuorelVstSession::NoteRestored(const std::vector<int>& values) {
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
  CParameterMirror::Setting taken[kRows];
  const int n = plugin_.Automation().TakeSettings(taken);
  for (int i = 0; i < n; ++i)
    if (!Restores(taken[i])) return true;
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
  TakeRestores();
  if (Restoring()) return;
  // The host reads what the image holds now: a row that holds another
  // value than the chunk restored (the synthesizer's own, another sound)
  // keeps none, so that the host setting it back is an edit.
  const std::vector<int> now = plugin_.Automation().ImageValues();
  for (int i = 0; i < kRows; ++i) {
    const auto at = static_cast<size_t>(i);
    if (at >= now.size() ||
        plugin_.Automation().HostStep(i, now[at]) != restored_[i].load(std::memory_order_relaxed))
      restored_[i].store(kNoValue, std::memory_order_relaxed);
  }
}

void QuorelVstSession::OnHostTold(int row) {
  if (row >= 0 && row < kRows) restored_[row].store(kNoValue, std::memory_order_relaxed);
}

void QuorelVstSession::ForgetRestored() {
  for (std::atomic<int>& r : restored_) r.store(kNoValue, std::memory_order_relaxed);
}
