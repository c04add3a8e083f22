#include "plugin/QuorelVst.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>

#include <sys/stat.h>

#include "editor/controls/FontManager.h"
#include "editor/controls/HfcDrawnForms.h"
#include "editor/controls/ResourceManager.h"
#include "editor/controls/UIFormManager.h"
#include "editor/shell/XESynthUtils.h"
#include "model/ISection.h"
#include "model/eMode.h"
#include "os/Clock.h"
#include "os/midi/machine/MachineMidi.h"
#include "os/window/X11Connection.h"
#include "platform/HfcBundle.h"
#include "plugin/CPlugInAlert.h"
#include "plugin/CPlugInMainLoop.h"
#include "plugin/CPlugInModalNotice.h"
#include "plugin/VelorVstEditor.h"
#include "remote/CRemoteSynthImpl.h"
#include "remote/IRemoteSynth.h"

namespace {

// An installed plug-in keeps its pictures in a bundle folder beside it:
// "<folder>/Vesk Plug-In Editor.so" and "<folder>/Vesk Plug-In Editor/
// Contents/Resources". A bundle set before (the standalone host) stays.
void FindBundleBeside() {
  if (HfcBundleRef set = HfcMacGetBundle()) {
    set->Release();
    return;
  }
  std::string image = os::Bundle::OwnImagePath();
  const size_t slash = image.find_last_of('/');
  if (image.size() < 4 || image.compare(image.size() - 3, 3, ".so") != 0 ||
      slash == std::string::npos)
    return;
  const std::string folder = image.substr(0, image.size() - 3);
  struct stat st;
  if (::stat((folder + "/Contents/Resources").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  if (HfcBundleRef bundle = os::Bundle::Create(folder)) {
    HfcMacSetBundle(bundle);
    bundle->Release();
  }
}

bool StartImages() {
  FindBundleBeside();
  return ResourceManager::Initialize();
}

bool StartForms() {
  if (!UIFormManager::Initialize()) return false;
  HfcInstallDrawnForms();
  // The alert decides per question whether anybody can answer it.
  CPlugInAlert::Install();
  return true;
}

void StopForms() {
  CPlugInAlert::Uninstall();
  HfcUninstallDrawnForms();
  UIFormManager::Uninitialize();
}

const QuorelVst::Manager kManagers[] = {
    {"images", &StartImages, &ResourceManager::Uninitialize},
    {"forms", &StartForms, &StopForms},
    {"fonts", &FontManager::Initialize, &FontManager::Uninitialize},
};

const QuorelVst::Manager* g_managers = kManagers;
int g_managerCount = static_cast<int>(std::size(kManagers));

Oskend::IRemoteSynth* CreateModel(AudioEffect* effect) { return Oskend::RemoteSynthCreate(effect); }
QuorelVst::ModelFactory g_modelFactory = &CreateModel;

constexpr const char* kNotAvailable = "Not available";
// How often the values the host reads are brought in line with the image.
constexpr long kPublishPeriodMs = 50;
// With the editor open, the calls for the host wait for the thread that
// idles it; a host that has not idled it for this long gets them in its
// other calls.
constexpr uint64_t kIdleGoneUs = 250000;

void CopyText(char* out, const char* text, size_t max) {
  std::strncpy(out, text, max);
  out[max] = 0;
}

// One step of shutdown: what it throws is told and does not keep the
// steps after it from running.
template <typename Step>
void Guarded(const char* what, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Vesk Plug-In Editor: shutdown (%s): %s\n", what, e.what());
  } catch (...) {
    std::fprintf(stderr, "Vesk Plug-In Editor: shutdown (%s) failed\n", what);
  }
}

}  // namespace

void QuorelVst::SetModelFactory(ModelFactory factory) {
  g_modelFactory = factory ? factory : &CreateModel;
}

void QuorelVst::SetManagersForTest(const Manager* table, int count) {
  g_managers = table ? table : kManagers;
  g_managerCount = table ? count : static_cast<int>(std::size(kManagers));
}

// ------------------------------------------------------------ life cycle

QuorelVst::QuorelVst(audioMasterCallback callback) : AudioEffectX(callback, kNumPrograms, kNumParams) {
  // Only the instance that holds the lock gets a main loop of its own; a
  // host that cannot see its modal runs is told of them.
  if (lock_.Validate())
    mainLoop_ = std::make_unique<CPlugInMainLoop>([this](const os::Window::ModalState& state) {
      CallHost(audioMasterVendorSpecific, CPlugInModalNotice::kIndex, CPlugInModalNotice::Encode(state));
    });
}

QuorelVst::~QuorelVst() {
  Guarded("teardown", [this] {
    BeginClosing();
    if (mainLoop_ && !mainLoop_->IsMainThread()) {
      // The host's thread: shutdown runs on the loop thread once what runs
      // there has ended. A connection not yet begun is skipped; one in
      // progress, a transfer, a question or any other modal run ends as
      // cancelled, asked again for as long as one is left (the end of one
      // may begin another), so the host waits only for them to unwind: at
      // most the rest of the step each is in (a paced pause, a probe's or an
      // answer's time-out; a second or so), asked again every 10 ms. A run
      // that never ends holds the host's close with it.
      EndWhatRuns();
      mainLoop_->CallWhen([this] { return ReadyToTearDown(); }, [this] { Teardown(); });
    } else {
      Teardown();
    }
  });
  mainLoop_.reset();
  midi_.StopWorker();
}

void QuorelVst::Dispose() {
  // Only where the loop is a thread of the plug-in's own does the host's
  // thread wait for another: elsewhere shutdown runs right here.
  if (!(mainLoop_ && mainLoop_->OwnsThread() && !mainLoop_->IsMainThread())) {
    delete this;
    return;
  }
  const uint64_t deadlineUs = os::NowUs() + kCloseWaitMs * 1000ull;
  bool left = false;
  std::string told, cut;
  Guarded("teardown", [&] {
    BeginClosing();
    // As the destructor's, but the host waits at most kCloseWaitMs for
    // what runs to unwind and for shutdown: the loop thread may be held
    // outside the loop without bound (the display server answering a
    // window's connection, say). Past that, the instance is the loop
    // thread's to finish and delete, once it gets to it.
    EndWhatRuns();
    mainLoop_->CallWhenWithin(
        [this] { return ReadyToTearDown(); }, [this] { Teardown(); }, kCloseWaitMs, [this] { delete this; },
        [&] {
          left = true;
          told = LeaveClosingToLoop();
        },
        [&] {
          // (The first cut's words: later nudges find nothing to cut.)
          if (std::string words = CutDisplayForClose(); !words.empty() && cut.empty()) cut = std::move(words);
          return true;
        },
        kCutDisplayAfterMs);
  });
  if (!cut.empty()) {
    std::fputs(cut.c_str(), stderr);
    std::fflush(stderr);
  }
  if (left) {
    // From here on the loop thread owns the instance: nothing of it is
    // touched on this thread.
    std::fputs(told.c_str(), stderr);
    std::fflush(stderr);
    return;
  }
  // Shut down: the loop thread has only its loop to end (in the rest of
  // the time; one that does not goes on by itself with nothing of ours).
  const uint64_t nowUs = os::NowUs();
  mainLoop_->EndWithin(nowUs < deadlineUs ? static_cast<unsigned>((deadlineUs - nowUs) / 1000) : 0);
  delete this;
}

std::string QuorelVst::CutDisplayForClose() {
  const std::string on = mainLoop_->Loop()->WaitingOn();
  // Only a thread held by the display server: one busy with a step of its
  // own gets there by itself.
  if (on.empty() || os::X11Connection::CutAll() == 0) return {};
  char line[512];
  std::snprintf(line, sizeof line,
                "vesk: %s did not answer the plug-in's thread in the close: the plug-in's windows were "
                "left to it (their connection ended), and the close went on without them\n",
                on.c_str());
  return line;
}

std::string QuorelVst::LeaveClosingToLoop() {
  // The host may unload the shared object as soon as effClose returns: the
  // loop thread, which goes on running its code, keeps it loaded, and a new
  // instance waits for it to have ended.
  mainLoop_->LetGo();
  const std::string on = mainLoop_->Loop()->WaitingOn();
  const std::string held = on.empty() ? "is busy with a step of its own" : "waits for " + on + " to answer";
  char line[512];
  std::snprintf(line, sizeof line,
                "vesk: the plug-in did not finish closing within %.1f s: its thread %s. It finishes closing by "
                "itself once %s; until then the plug-in cannot be opened again\n",
                kCloseWaitMs / 1000.0, held.c_str(), on.empty() ? "that step ends" : "that answers");
  return line;
}

bool QuorelVst::OutsideConnectionAndModals() const {
  if (connecting_) return false;
  os::MainLoop* loop = mainLoop_ ? mainLoop_->Loop() : os::MainLoop::Current();
  return !loop || loop->ModalDepth() == 0;
}

bool QuorelVst::MayTearDown() const {
  // Inside the connection, inside a modal run (its waits, a question) or
  // inside the editor's own code, the objects are still in use further up
  // the stack: shutdown follows as soon as they have returned.
  const VelorVstEditor* editor = GetVstEditor();
  return OutsideConnectionAndModals() && !(editor && editor->IsDispatching());
}

bool QuorelVst::ReadyToTearDown() {
  if (MayTearDown()) return true;
  // The end of one run may have begun another.
  EndWhatRuns();
  return false;
}

void QuorelVst::Teardown() {
  if (initialised_) Uninitialize();
  initialised_ = false;
  delete editor_;
  setEditor(nullptr);
}

bool QuorelVst::StartManagers() {
  for (managersStarted_ = 0; managersStarted_ < g_managerCount; ++managersStarted_) {
    if (!g_managers[managersStarted_].start()) {
      // What started is stopped again, last first.
      StopManagers();
      return false;
    }
  }
  return true;
}

void QuorelVst::StopManagers() {
  while (managersStarted_ > 0) {
    const Manager& m = g_managers[--managersStarted_];
    Guarded(m.name, m.stop);
  }
}

void QuorelVst::DeclareToHost() {
  isSynth(true);
  setNumInputs(0);
  setNumOutputs(2);
  canMono(true);
  canProcessReplacing(true);
  programsAreChunks(true);
  setUniqueID(FourCharCode('Q', 'V', 'S', '6'));
}

void QuorelVst::OpenMachineMidi() {
  // Inside a host nobody else opens the machine's MIDI system: the plug-in
  // does, unless the program has installed one that this copy of the MIDI
  // layer sees (a program that links the plug-in, as the tests do). The
  // shared object has a copy of its own, so inside the standalone host it
  // opens the system too; the host leaves telling of missing backends to it.
  if (os::midi::System* installed = os::midi::System::Install(nullptr)) {
    os::midi::System::Install(installed);
  } else {
    machineMidi_ = os::midi::MachineMidi::Open(kEffectName);
    os::midi::System::Install(machineMidi_.get());
  }
}

void QuorelVst::CloseMachineMidi() {
  if (!machineMidi_) return;
  os::midi::System::Uninstall(machineMidi_.get());
  machineMidi_.reset();
}

bool QuorelVst::Initialize() {
  if (!lock_.Validate() || !StartManagers()) return false;
  // The host is asked who it is once it has the instance (at effOpen, or
  // when first needed), never from inside the entry.
  DeclareToHost();
  OpenMachineMidi();
  model_ = g_modelFactory(this);
  if (!model_) {
    // The MIDI routes and the editor need the model: without one the
    // plug-in does not load.
    Uninitialize();
    return false;
  }
  model_->AdviseSink(this);
  model_->SetRTMIDISink(&midi_);
  // What the host reads of the parameters, from the image as it starts.
  automation_.Start(model_);
  dispatch_ = AsyncDispatchCreate();
  session_.Start(model_);
  PublishForHost();
  // The values the host reads follow the image, whoever changed it.
  if (dispatch_->CreateTimer(this, &publishTimer_)) dispatch_->SetTimerPeriod(publishTimer_, kPublishPeriodMs);
  midi_.Start(model_, dispatch_, [this] { ForwardHostParameters(); });
  auto* editor = new VelorVstEditor(this, model_);
  setEditor(editor);
  midi_.SetEditor(editor);
  const bool ok = editor->Initialize();
  // The connection waits for the host's first call: until then the host
  // cannot tell who calls it back.
  initialised_ = true;
  return ok;
}

void QuorelVst::CloseEditorWindow() {
  if (VelorVstEditor* editor = GetVstEditor())
    if (editor->isOpen()) editor->close();
}

// Every step runs, whatever an earlier one throws: what one step fails to
// release is all that stays.
void QuorelVst::Uninitialize() {
  // The window goes first: its layers point into the model, the images
  // and the MIDI rings.
  Guarded("editor window", [this] { CloseEditorWindow(); });
  // What the host gave and the worker had not handed on goes before the
  // link closes.
  Guarded("host MIDI", [this] { midi_.FlushAtClose(); });
  if (model_) {
    Guarded("disconnect", [this] { model_->Disconnect(); });
    Guarded("model sinks", [this] {
      model_->SetRTMIDISink(nullptr);
      model_->UnadviseSink(this);
    });
  }
  Guarded("worker", [this] { midi_.StopWorker(); });
  Guarded("dispatcher", [this] {
    IAsyncDispatch* dispatch = dispatch_;
    dispatch_ = nullptr;
    delete dispatch;
  });
  Guarded("editor", [this] {
    if (VelorVstEditor* editor = GetVstEditor()) editor->Uninitialize();
  });
  session_.Stop();
  automation_.Stop();
  Guarded("model", [this] {
    Oskend::IRemoteSynth* model = model_;
    model_ = nullptr;
    delete model;
  });
  Guarded("machine MIDI", [this] { CloseMachineMidi(); });
  Guarded("MIDI rings", [this] { midi_.Close(); });
  StopManagers();
}

VelorVstEditor* QuorelVst::GetVstEditor() const { return static_cast<VelorVstEditor*>(editor_); }

// ------------------------------------------------------------ the connection

void QuorelVst::open() {
  host_.CheckHost();
  StartConnectionOnce();
  // Without a loop (its thread did not start) the host's thread is the
  // only one there is.
  os::MainLoop* loop = mainLoop_ ? mainLoop_->Loop() : nullptr;
  if (!loop || loop->IsMainThread())
    PublishProductName();
  else
    loop->Post([this] { PublishProductName(); });
}

void QuorelVst::StartConnectionOnce() {
  if (!initialised_ || !dispatch_ || connectionPosted_.exchange(true)) return;
  // The host's first call comes from a thread of its GUI.
  hostCalls_.NoteGuiThread();
  // The connection needs to know who the host is: asked here, inside the
  // host's own call, before the loop thread could ask at the same time.
  host_.CheckHost();
  // Queued: it runs from the loop once the call that posts it returns.
  dispatch_->NotifyEvent(this, kEventConnect, 0, true);
}

void QuorelVst::PublishProductName() { XESynthUtils::mProductName = KnownProductString(); }

void QuorelVst::Connect() {
  connecting_ = true;
  if (!closing_) {
    try {
      host_.CheckHost();
      PublishProductName();
      model_->Connect(host_.IsHostStandalone(), true);
    } catch (...) {
      std::printf("Exception at RemoteSynth::Connection()\n");
      std::fflush(stdout);
    }
  }
  connecting_ = false;
  // What the host set meanwhile goes over the image the connection laid
  // out (and so to the synthesizer); the host reads the rest again.
  connectionDone_ = true;
  session_.OnConnectionEnded();
  // The host's last program change given meanwhile goes over the sounds
  // the connection's steps selected, after what the host restored, on
  // the global channel the connection read. Not when the host's close
  // ended the connection: the link is about to close, and what was kept
  // for the connection is named then (QuorelVstMidi::FlushAtClose).
  PublishForHost();
  if (!closing_) midi_.OnConnectionEnded();
  UpdateHostDisplay();
}

void QuorelVst::AbortConnection() {
  if (auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(model_)) model->AbortConnection();
}

void QuorelVst::BeginClosing() {
  closing_ = true;
  hostCalls_.Close();
  // Not left to shutdown: the loop thread may get there only after the
  // host has ended (its close is not waited for past a bound), and the
  // synthesizer's own keys would stay silent.
  GiveBackLocalControl();
}

void QuorelVst::GiveBackLocalControl() {
  auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(model_);
  if (!model || model->GiveBackLocalControl() != Oskend::CRemoteSynthImpl::LocalControlGiven::kNotSent) return;
  std::fputs("vesk: as it closed, the plug-in could not give the synthesizer back its Local Control as it was "
             "before the connection (the connection to the synthesizer is gone, or its output is full): set it "
             "again at the instrument (Global mode)\n",
             stderr);
  std::fflush(stderr);
}

void QuorelVst::EndWhatRuns() {
  AbortConnection();
  // Only the plug-in's own loop: a program's lent loop runs the program's
  // modal runs too.
  if (mainLoop_ && mainLoop_->OwnsThread()) mainLoop_->Loop()->EndModalsFrom(0);
}

void QuorelVst::PostToLoop(long event) {
  if (dispatch_ && !closing_) dispatch_->NotifyEvent(this, event, 0, true);
}

// ------------------------------------------------------------ calls for the host

bool QuorelVst::CallsHostDirectly() const {
  // (Closing first: the loop goes while the host closes the instance.)
  return !closing_ && !(mainLoop_ && mainLoop_->OwnsThread() && mainLoop_->IsMainThread());
}

intptr_t QuorelVst::RouteHostCall(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  if (closing_) return 0;
  if (CallsHostDirectly()) return CallHostNow(opcode, index, value, ptr, opt);
  // The plug-in's own loop thread: handed to the host's GUI thread, unless
  // it asks the host something (nothing asks that from here).
  if (!ptr) hostCalls_.Queue({opcode, index, value, opt});
  return 0;
}

void QuorelVst::SendToHost(const QuorelVstHostCalls::Call& call) {
  // The host may read the row back inside its automate: it reads the value
  // it is told, though the editor may have moved on since.
  const bool automate = call.opcode == audioMasterAutomate;
  if (automate) automation_.Tell(call.index, call.opt);
  CallHostNow(call.opcode, call.index, call.value, nullptr, call.opt);
  if (automate) automation_.Told(call.index);
}

void QuorelVst::HandHostCallsOver(int32_t opcode) {
  // The audio thread's dispatcher call and the close take nothing.
  if (opcode == effProcessEvents || opcode == effClose) return;
  switch (opcode) {
    case effOpen:
    case effEditGetRect:
    case effEditOpen:
    case effEditClose:
    case effEditIdle: hostCalls_.NoteGuiThread(); break;
    default: break;
  }
  if (opcode != effEditIdle) {
    const bool idled =
        hostEditorOpen_ && os::NowUs() - lastEditIdleUs_.load(std::memory_order_relaxed) < kIdleGoneUs;
    if (idled || !hostCalls_.IsGuiThread()) return;
  }
  hostCalls_.Deliver();
}

// ------------------------------------------------------------ the dispatcher

intptr_t QuorelVst::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  // From the start of the close on, nothing reaches the host.
  if (opcode == effClose) BeginClosing();
  // The host has the instance: its first call (but an immediate close)
  // starts the connection.
  if (opcode != effClose && opcode != effProcessEvents) StartConnectionOnce();
  intptr_t result = 0;
  switch (opcode) {
    case effEditClose: CloseEditorForHost(index, value, opt); break;
    case effEditOpen:
    case effEditTop:
    case effEditSleep: result = LoopCall(opcode, index, value, ptr, opt); break;
    case effSetChunk: result = session_.SetChunk(index != 0, ptr, static_cast<int32_t>(value)); break;
    case effGetChunk: result = session_.GetChunk(index != 0, static_cast<void**>(ptr)); break;
    case effEditIdle:
      lastEditIdleUs_.store(os::NowUs(), std::memory_order_relaxed);
      // The loop's idle timer drives the editor; a host's idle call only
      // counts where the host's thread is the loop thread.
      if (!(mainLoop_ && mainLoop_->OwnsThread() && !mainLoop_->IsMainThread()))
        result = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
      break;
    default: result = AudioEffectX::dispatcher(opcode, index, value, ptr, opt); break;
  }
  if (opcode == effEditOpen) {
    lastEditIdleUs_.store(os::NowUs(), std::memory_order_relaxed);
    hostEditorOpen_ = result != 0;
  } else if (opcode == effEditClose) {
    hostEditorOpen_ = false;
  }
  HandHostCallsOver(opcode);
  return result;
}

intptr_t QuorelVst::LoopCall(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  // The window, its timers, the model and its image belong to the loop.
  // (The result by value: the call may run after the host's has returned.)
  auto result = std::make_shared<intptr_t>(0);
  auto call = [this, result, opcode, index, value, ptr, opt] {
    *result = AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    if (opcode == effEditOpen && *result != 0) session_.OnEditorOpened();
  };
  if (!mainLoop_) {
    call();
    return *result;
  }
  // The loop thread takes it between two of its items (inside a question,
  // a menu or a transfer too): the longest are the paced steps of a
  // connection or reconnection (1.1 s at the usual pacing), a port probe
  // waiting for its time-out, a long redraw on a loaded machine. The host
  // waits at most kEditCallWaitMs: a loop thread that does not get there
  // (held by a display server that answers nothing) does the call when it
  // does, in order with the host's later calls; an editor opened then,
  // which the host was told did not open, is closed again at once.
  auto undo = [this, result, opcode] {
    if (opcode == effEditOpen && *result != 0) CloseEditorWindow();
  };
  if (mainLoop_->CallWhenWithin(nullptr, call, kEditCallWaitMs, undo, nullptr)) return *result;
  char line[256];
  std::snprintf(line, sizeof line,
                "vesk: the plug-in's thread did not take the host's %s within %.1f s; it is done once the thread "
                "gets to it%s\n",
                opcode == effEditOpen ? "opening of the editor" : "call to its editor", kEditCallWaitMs / 1000.0,
                opcode == effEditOpen ? ", and the editor closed again (the host was told it did not open)" : "");
  std::fputs(line, stderr);
  std::fflush(stderr);
  return 0;
}

void QuorelVst::CloseEditorForHost(int32_t index, intptr_t value, float opt) {
  // Gestures the window's controls leave open end with it. (By value: it
  // may run after the host's call has returned.)
  auto close = [this, index, value, opt] {
    automation_.EndAllGestures();
    AudioEffectX::dispatcher(effEditClose, index, value, nullptr, opt);
  };
  if (!mainLoop_) {
    close();
    return;
  }
  // The loop thread takes it between two of its items: at most
  // kEditCloseWaitMs, which a paced step of a connection or a display
  // server that does not answer may outlast; the window then closes when
  // the loop thread gets there, before any later call of the host's is
  // taken (and before the instance's shutdown, which closes it anyway).
  // A loop thread found waiting for the display server is not waited for
  // longer: the server may not answer at all.
  mainLoop_->CallWhenWithin(nullptr, close, kEditCloseWaitMs, nullptr, nullptr,
                            [this] { return mainLoop_->Loop()->WaitingOn().empty(); }, kEditCloseLookMs);
}

// ------------------------------------------------------------ the loop's events

void QuorelVst::OnAsyncEvent(long id, long) {
  if (!model_) return;
  if (id == kEventApplyParameters) {
    session_.ApplyHostSettings();
    automation_.ApplyNoticeTaken();
  } else if (id == kEventConnect) {
    Connect();
  } else {
    session_.OnEvent(id);
  }
}

void QuorelVst::OnAsyncTimer(long id) {
  if (id != publishTimer_ || !model_) return;
  session_.OnTick();
  PublishForHost();
  // A value the synthesizer changed by itself (its own panel, an effect
  // type that reset the effect's parameters) reaches no report: the host
  // reads every parameter again rather than keep showing the old one.
  if (connectionDone_ && OutsideConnectionAndModals() && automation_.HostHoldsAnOldValue()) UpdateHostDisplay();
}

void QuorelVst::PublishForHost() {
  if (!model_) return;
  automation_.Publish();
  midi_.PublishGlobalChannel(model_->GetGlobalChannel());
}

void QuorelVst::UpdateHostDisplay() {
  // The host reads the parameters again: the values it reads are the
  // image's now.
  session_.BeforeHostRereads();
  PublishForHost();
  updateDisplay();
  automation_.OnHostRereads();
}

void QuorelVst::ForwardHostParameters() {
  if (dispatch_ && automation_.ClaimApplyNotice()) dispatch_->NotifyEvent(this, kEventApplyParameters, 0, true);
}

// ------------------------------------------------------------ model notices

void QuorelVst::OnRemoteSynthModeChanged(Oskend::IRemoteSynth*, int mode) {
  UpdateHostDisplay();
  midi_.OnModeChanged(mode);
}

void QuorelVst::OnRemoteSynthCurSoundChanged(Oskend::IRemoteSynth*, const Oskend::SSoundIndex&) {
  UpdateHostDisplay();
}

void QuorelVst::OnRemoteSynthBankListChanged(Oskend::IRemoteSynth*, eMode, const Oskend::SSoundIndex&) {
  UpdateHostDisplay();
}

void QuorelVst::OnRemoteSynthProgOSCModeChanged(Oskend::IRemoteSynth*, int) { UpdateHostDisplay(); }

void QuorelVst::OnRemoteSynthNeedAutomationAPI(Oskend::IRemoteSynth*, long what) {
  // An edit of the editor's on an automated parameter: reported at once,
  // inside the gesture that made it, whether or not the editor's root
  // layer (which reports it again, finding nothing new) is there.
  Oskend::ISection* automation = model_ ? model_->GetAutomation() : nullptr;
  if (automation) automation_.ReportEdit(automation->GetIndexByParamID(static_cast<int>(what >> 16)));
}

// ------------------------------------------------------------ properties

bool QuorelVst::getEffectName(char* text) {
  CopyText(text, kEffectName, kVstMaxEffectNameLen - 1);
  return true;
}

bool QuorelVst::getVendorString(char* text) {
  CopyText(text, kVendor, kVstMaxVendorStrLen - 1);
  return true;
}

bool QuorelVst::getProductString(char* text) {
  CopyText(text, host_.ProductString(), kVstMaxProductStrLen - 1);
  return true;
}

int32_t QuorelVst::canDo(char* text) {
  if (!text || !*text) return 0;
  static const char* const kYes[] = {"Oskend", "sendVstEvents", "sendVstMidiEvent",
                                     "receiveVstEvents", "receiveVstMidiEvent",
                                     "receiveVstTimeInfo"};
  for (const char* yes : kYes)
    if (std::strcmp(text, yes) == 0) return 1;
  return 0;
}

bool QuorelVst::getInputProperties(int32_t index, VstPinProperties* props) {
  if (index < 0 || index >= GetNumInputs() || !props) return false;
  std::memset(props, 0, sizeof *props);
  CopyText(props->label, kEffectName, sizeof props->label - 1);
  props->flags = kVstPinIsActive | kVstPinIsStereo;
  return true;
}

bool QuorelVst::getOutputProperties(int32_t index, VstPinProperties* props) {
  if (index < 0 || index >= GetNumOutputs() || !props) return false;
  std::memset(props, 0, sizeof *props);
  CopyText(props->label, kEffectName, sizeof props->label - 1);
  props->flags = kVstPinIsActive | kVstPinIsStereo;
  return true;
}

void QuorelVst::setSampleRate(float rate) {
  AudioEffectX::setSampleRate(rate);
  midi_.SetSampleRate(rate);
}

bool QuorelVst::setBypass(bool on) {
  midi_.SetBypass(on);
  return false;
}

// ------------------------------------------------------------ parameters, programs, chunks

void QuorelVst::setParameter(int32_t index, float value) {
  // Whichever thread calls (the audio thread too): noted for the loop
  // thread, which owns the image, and never waited for.
  if (!automation_.HasRow(index)) return;
  automation_.Set(index, value);
  midi_.Wake();
}

void QuorelVst::getProgramName(char* text) {
  text[0] = 0;
  if (model_) std::strcpy(text, kNotAvailable);
}

bool QuorelVst::getProgramNameIndexed(int32_t, int32_t, char* text) {
  if (!model_) return false;
  std::strcpy(text, kNotAvailable);
  return true;
}
