// The plug-in as a host meets it: start-up without a synthesizer, one
// audio block with MIDI (with the mutex locks and allocations the audio
// thread makes, which must be none), the editor's first frame and the
// memory of one loaded instance.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/ChunkRemoteSynth.h"
#include "model/ISection.h"

#include "os/MainLoop.h"
#include "os/window/HeadlessWindow.h"
#include "plugin/CMidiFifo.h"
#include "plugin/CParameter.h"
#include "plugin/CPlugInMainLoop.h"
#include "plugin/PlugInEntry.h"
#include "plugin/QuorelVst.h"
#include "plugin/VelorVstEditor.h"
#include "remote/CRemoteSynthImpl.h"
#include "remote/FTYPE.h"
#include "tests/plugin/LoopHeld.h"

// The audio thread must take no lock and allocate nothing: the process's
// own mutex locks and allocations are counted per thread, through these
// definitions, which stand in front of the C library's.
namespace {
thread_local long t_locks = 0;
thread_local long t_allocations = 0;
}  // namespace

extern "C" {
int vesk_libc_mutex_lock(pthread_mutex_t*);
int vesk_libc_mutex_trylock(pthread_mutex_t*);
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}
__asm__(".symver vesk_libc_mutex_lock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver vesk_libc_mutex_trylock, __pthread_mutex_trylock@GLIBC_2.2.5");

extern "C" int pthread_mutex_lock(pthread_mutex_t* m) {
  ++t_locks;
  return vesk_libc_mutex_lock(m);
}
extern "C" int pthread_mutex_trylock(pthread_mutex_t* m) {
  ++t_locks;
  return vesk_libc_mutex_trylock(m);
}
extern "C" void* malloc(size_t size) {
  ++t_allocations;
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
  ++t_allocations;
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t size) {
  ++t_allocations;
  return __libc_realloc(p, size);
}
extern "C" void free(void* p) { __libc_free(p); }

namespace {

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : (opcode == audioMasterProcessEvents ? 1 : 0);
}

// A folder of the benchmark's own for the lock and the settings.
struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/vesk-bench-XXXXXX";
    path = ::mkdtemp(pattern);
    ::setenv("VESK_LOCK_DIR", path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    ::setenv("DISPLAY", "", 1);
  }
};
Folder& TheFolder() {
  static Folder f;
  return f;
}

QuorelVst* Object(AEffect* e) { return static_cast<QuorelVst*>(static_cast<AudioEffect*>(e->object)); }

void BM_InstantiateAndInitialize(benchmark::State& state) {
  TheFolder();
  for (auto _ : state) {
    AEffect* e = VSTPluginMain(&Host);
    if (!e) {
      state.SkipWithError("no instance");
      return;
    }
    state.PauseTiming();
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateAndInitialize)->Unit(benchmark::kMillisecond);

void BM_ProcessReplacing512With32Events(benchmark::State& state) {
  TheFolder();
  AEffect* e = VSTPluginMain(&Host);
  if (!e) {
    state.SkipWithError("no instance");
    return;
  }
  e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0);
  std::vector<VstMidiEvent> midi(32);
  struct {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[32];
  } events{};
  events.numEvents = 32;
  auto* list = reinterpret_cast<VstEvents*>(&events);
  for (int i = 0; i < 32; ++i) {
    midi[i] = VstMidiEvent{};
    midi[i].type = kVstMidiType;
    midi[i].byteSize = sizeof(VstMidiEvent);
    midi[i].deltaFrames = i * 16;
    midi[i].midiData[0] = static_cast<uint8_t>(i % 4 == 1 ? 0x80 : (i % 4 == 3 ? 0xB1 : 0x90));
    midi[i].midiData[1] = static_cast<uint8_t>(40 + i);
    midi[i].midiData[2] = 100;
    events.events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
  }
  std::vector<float> left(512), right(512);
  float* outputs[2] = {left.data(), right.data()};
  QuorelVst* plugin = Object(e);
  // One block first: what the model's output sets up once is not counted.
  e->dispatcher(e, effProcessEvents, 0, 0, list, 0);
  e->processReplacing(e, nullptr, outputs, 512);
  plugin->GetVstEditor()->GetMidiQueue()->Reset();
  {
    // The counting itself works: one lock and one allocation show.
    const long a0 = t_allocations, l0 = t_locks;
    std::mutex m;
    m.lock();
    m.unlock();
    std::vector<char> bytes(16);
    benchmark::DoNotOptimize(bytes.data());
    if (t_allocations == a0 || t_locks == l0) {
      state.SkipWithError("locks and allocations are not counted");
      e->dispatcher(e, effClose, 0, 0, nullptr, 0);
      return;
    }
  }
  long allocations = 0, locks = 0;
  for (auto _ : state) {
    const long allocationsBefore = t_allocations;
    const long locksBefore = t_locks;
    e->dispatcher(e, effProcessEvents, 0, 0, list, 0);
    e->processReplacing(e, nullptr, outputs, 512);
    allocations += t_allocations - allocationsBefore;
    locks += t_locks - locksBefore;
    // The editor's queue is drained by its idle, which is not open here.
    state.PauseTiming();
    plugin->GetVstEditor()->GetMidiQueue()->Reset();
    state.ResumeTiming();
  }
  const double blocks = static_cast<double>(state.iterations());
  state.counters["allocs_per_block"] = benchmark::Counter(static_cast<double>(allocations) / blocks);
  state.counters["mutex_locks_per_block"] = benchmark::Counter(static_cast<double>(locks) / blocks);
  state.counters["allocs_total"] = benchmark::Counter(static_cast<double>(allocations));
  state.counters["mutex_locks_total"] = benchmark::Counter(static_cast<double>(locks));
  e->dispatcher(e, effClose, 0, 0, nullptr, 0);
}
BENCHMARK(BM_ProcessReplacing512With32Events)->Unit(benchmark::kMicrosecond);

void BM_EditorOpenToFirstFrame(benchmark::State& state) {
  TheFolder();
  // The plug-in uses a main loop the process already runs, here this one.
  os::MainLoop loop;
  AEffect* e = VSTPluginMain(&Host);
  if (!e) {
    state.SkipWithError("no instance");
    return;
  }
  loop.RunPending();
  VelorVstEditor* editor = Object(e)->GetVstEditor();
  for (auto _ : state) {
    e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0);
    auto* window = dynamic_cast<os::HeadlessWindow*>(editor->GetPlatformWindow());
    if (!window || !loop.RunUntil([&] { return window->PresentCount() > 0; }, 1000)) {
      state.SkipWithError("no frame");
      break;
    }
    state.PauseTiming();
    e->dispatcher(e, effEditClose, 0, 0, nullptr, 0);
    state.ResumeTiming();
  }
  e->dispatcher(e, effClose, 0, 0, nullptr, 0);
}
BENCHMARK(BM_EditorOpenToFirstFrame)->Unit(benchmark::kMillisecond);

// An instance on a loop thread of its own, as inside a Linux host, once
// its start-up connection is over (the first call starts it); null, with
// the benchmark skipped, when there is none.
AEffect* OnItsOwnLoopThread(benchmark::State& state) {
  AEffect* e = VSTPluginMain(&Host);
  if (!e) {
    state.SkipWithError("no instance");
    return nullptr;
  }
  QuorelVst* plugin = Object(e);
  void* chunk = nullptr;
  e->dispatcher(e, effGetChunk, 0, 0, &chunk, 0);
  for (int i = 0; i < 2000 && plugin->IsConnecting(); ++i) ::usleep(5000);
  if (plugin->IsConnecting() || !plugin->GetMainLoop() || !plugin->GetMainLoop()->OwnsThread()) {
    state.SkipWithError("no loop thread of its own, or the connection did not end");
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    return nullptr;
  }
  return e;
}

// A host saving its session from its own thread, the instance on a loop
// thread of its own as inside a Linux host. Arg 0: the loop thread idle,
// with a setting of the host's that changes the image before each save;
// arg 1: the loop thread held (a port scan, a handshake, a long
// redraw), so the host gets the chunk kept from before, without a setting
// of its own that waits; arg 2: as 0, with every program bank changed
// before each save (as right after a reception); arg 3: an edit on the
// loop thread right before it is held, so the host builds the chunk with
// the edit on its own thread; arg 4: the loop thread held, with settings
// of the host's own before each save (a timbre's volume and the first
// master effect's type, which resets the effect), which the host's thread
// writes into its chunk; arg 5: every program bank changed on the loop
// thread right before it is held, so the host's thread codes them. Each
// save must hold what changed. max_ms is the longest a save held the
// host's thread.
void BM_HostsSaveFromItsOwnThread(benchmark::State& state) {
  TheFolder();
  const int what = static_cast<int>(state.range(0));
  const bool held = what == 1 || what == 3 || what == 4 || what == 5;
  const bool changes = what != 1;
  AEffect* e = OnItsOwnLoopThread(state);
  if (!e) return;
  QuorelVst* plugin = Object(e);
  void* chunk = nullptr;
  std::string last;
  double longestMs = 0;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<vesk::test::LoopHeld> hold;
    if (what == 0 || what == 2) e->setParameter(e, 0, (i % 2) ? 0.25f : 0.75f);
    ++i;
    const auto changeBanks = [plugin, i] {
      auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
      if (!model) return;
      using L = Oskend::RemoteSynthLayout;
      for (int b = 0; b < 4; ++b) model->GetRawChunk().data()[L::kProgBanks + b * L::kProgBankSize + i] ^= 1;
      // (With an edit that tells of it, so that the state is taken after
      // this item.)
      model->GetAutomation()->PutParamI(0x202, 20 + i % 2);
    };
    if (what == 3)
      plugin->GetMainLoop()->Loop()->Post([plugin, i] {
        if (Oskend::ISection* automation = plugin->GetModel()->GetAutomation())
          automation->PutParamI(0x202, 20 + i % 2);
      });
    // (The loop thread takes the state after it, and does not take it in
    // the item that holds it.)
    if (what == 5) plugin->GetMainLoop()->Call(changeBanks);
    // (Once held, the loop thread has made the edit.)
    if (held) hold.emplace(*plugin);
    if (what == 4) {
      e->setParameter(e, 0, (i % 2) ? 0.25f : 0.75f);
      e->setParameter(e, 60, (i % 2) ? 0.25f : 0.5f);
    }
    if (what == 2) plugin->GetMainLoop()->Call(changeBanks);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const intptr_t size = e->dispatcher(e, effGetChunk, 0, 0, &chunk, 0);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (size <= 0) state.SkipWithError("no chunk");
    const std::string got(static_cast<const char*>(chunk), size > 0 ? static_cast<size_t>(size) : 0);
    if (changes && got == last) state.SkipWithError("the chunk lacks what changed");
    last = got;
    if (ms > longestMs) longestMs = ms;
    // The held loop thread goes on before the next save.
    hold.reset();
    state.ResumeTiming();
  }
  state.counters["max_ms"] = longestMs;
  e->dispatcher(e, effClose, 0, 0, nullptr, 0);
}
BENCHMARK(BM_HostsSaveFromItsOwnThread)->DenseRange(0, 5)->Iterations(40)->Unit(benchmark::kMillisecond);

// A host restoring its session from its own thread, the instance on a
// loop thread of its own as inside a Linux host: the host's thread checks
// the chunk and hands it on. Arg 0: the loop thread idle, so it takes the
// chunk in while the call returns; arg 1: the loop thread held (a
// connection's paced steps, a port scan, a long redraw). Each restore sets
// one of two chunks of different program banks, as reopening sessions
// would. max_ms is the longest a restore held the host's thread.
void BM_HostsRestoreFromItsOwnThread(benchmark::State& state) {
  TheFolder();
  const bool held = state.range(0) != 0;
  AEffect* e = OnItsOwnLoopThread(state);
  if (!e) return;
  QuorelVst* plugin = Object(e);
  void* chunk = nullptr;
  // Two states: the image as it is, and with every program bank changed.
  std::string chunks[2];
  const intptr_t size = e->dispatcher(e, effGetChunk, 0, 0, &chunk, 0);
  if (size > 0) chunks[0].assign(static_cast<const char*>(chunk), static_cast<size_t>(size));
  plugin->GetMainLoop()->Call([&] {
    auto* model = dynamic_cast<Oskend::CRemoteSynthImpl*>(plugin->GetModel());
    if (!model) return;
    using L = Oskend::RemoteSynthLayout;
    uint8_t* banks = model->GetRawChunk().data() + L::kProgBanks;
    for (size_t i = 0; i < L::kProgBanksSize; ++i) banks[i] = static_cast<uint8_t>((i * 13 + 5) & 0x7F);
  });
  const intptr_t other = e->dispatcher(e, effGetChunk, 0, 0, &chunk, 0);
  if (other > 0) chunks[1].assign(static_cast<const char*>(chunk), static_cast<size_t>(other));
  if (chunks[0].empty() || chunks[1].empty() || chunks[0] == chunks[1]) {
    state.SkipWithError("no chunks to restore");
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    return;
  }
  double longestMs = 0;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string& bytes = chunks[i++ % 2];
    std::optional<vesk::test::LoopHeld> hold;
    if (held) hold.emplace(*plugin);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const intptr_t taken =
        e->dispatcher(e, effSetChunk, 0, static_cast<intptr_t>(bytes.size()), bytes.data(), 0);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (taken != 1) state.SkipWithError("the chunk was refused");
    if (ms > longestMs) longestMs = ms;
    // The loop thread goes on, and takes the chunk in, before the next one.
    hold.reset();
    plugin->GetMainLoop()->Call([] {});
    plugin->GetMainLoop()->Call([] {});
    state.ResumeTiming();
  }
  state.counters["max_ms"] = longestMs;
  e->dispatcher(e, effClose, 0, 0, nullptr, 0);
}
BENCHMARK(BM_HostsRestoreFromItsOwnThread)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

// A session as the host keeps it: the bank chunk and the 71 values it
// stored with it.
struct Session {
  std::string chunk;
  std::vector<float> values;
};

// Two whole sessions that differ in every parameter and every program
// bank: the instance's state, and the same moved.
bool TwoSessions(AEffect* e, Session sessions[2]) {
  void* chunk = nullptr;
  const intptr_t size = e->dispatcher(e, effGetChunk, 0, 0, &chunk, 0);
  if (size <= 0) return false;
  const std::string own(static_cast<const char*>(chunk), static_cast<size_t>(size));
  Object(e)->GetMainLoop()->Call([&] {
    for (int moved = 0; moved < 2; ++moved) {
      Oskend::CRemoteSynthImpl state(nullptr);
      std::istringstream in(own, std::ios::binary);
      if (!state.LoadStreamFromHost(in, false, false)) return;
      Oskend::ISection* automation = state.GetAutomation();
      for (int i = 0; i < QuorelVst::kNumParams; ++i) {
        SParamDesc d{};
        if (!automation->GetParamDescByIndex(static_cast<unsigned>(i), &d)) return;
        if (moved) automation->PutParamI(d.id, automation->GetParamI(d.id) == d.min ? d.min + 1 : d.min);
        sessions[moved].values.push_back(
            CParameter::RegulateFromInt(automation->GetParamI(d.id), d.max + 1 - d.min, d.min));
      }
      // Sounds of a synthesizer's own in every bank and performance, which
      // nothing compresses: the chunk is whole (777 KB).
      using L = Oskend::RemoteSynthLayout;
      uint8_t* sounds = state.GetRawChunk().data() + L::kProgBanks;
      uint32_t noise = moved ? 2463534242u : 88675123u;
      for (size_t i = 0; i < L::kProgBanksSize + L::kCombisSize; ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        sounds[i] = static_cast<uint8_t>(noise);
      }
      std::ostringstream out(std::ios::binary);
      if (state.SaveStream(out, Oskend::FTYPE::Bank, 0)) sessions[moved].chunk = std::move(out).str();
    }
  });
  return !sessions[0].chunk.empty() && !sessions[1].chunk.empty() &&
         sessions[0].values.size() == static_cast<size_t>(QuorelVst::kNumParams) &&
         sessions[1].values.size() == static_cast<size_t>(QuorelVst::kNumParams);
}

// A host reopening whole sessions (bank chunks of 777 KB) and saving at
// once from its own thread, the instance on a loop thread of its own as
// inside a Linux host. Arg 0, the host's order: 0 the values after the
// chunk, 1 before it, 2 both, 3 after it, half from a second thread of the
// host's. Arg 1: 1 the loop thread held meanwhile (a port scan, a
// handshake, a long redraw; at most 3 s), 0 idle. Run it beside a load of busy
// processes: the host's calls must stay short whatever the loop thread is
// doing. max_set_ms, max_get_ms and max_value_ms are the longest one
// effSetChunk, effGetChunk and setParameter held the host's thread;
// chunk_bytes the size of the chunks set.
void BM_HostsReopenAndSaveFromItsOwnThread(benchmark::State& state) {
  TheFolder();
  const int order = static_cast<int>(state.range(0));
  const bool held = state.range(1) != 0;
  AEffect* e = OnItsOwnLoopThread(state);
  if (!e) return;
  QuorelVst* plugin = Object(e);
  Session sessions[2];
  if (!TwoSessions(e, sessions)) {
    state.SkipWithError("no sessions to reopen");
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    return;
  }
  using Clock = std::chrono::steady_clock;
  double maxSet = 0, maxGet = 0, maxValue = 0;
  std::mutex valueMutex;
  const auto since = [](Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Session& session = sessions[round++ % 2];
    std::optional<vesk::test::LoopHeld> hold;
    std::thread watchdog;
    if (held) {
      hold.emplace(*plugin);
      // A call that waits for the loop thread ends with the hold, after
      // 3 s, and shows as such.
      watchdog = std::thread([&hold] { hold->ReleaseAfter(3000); });
    }
    const auto setValues = [&](int from, int to) {
      double longest = 0;
      for (int i = from; i < to; ++i) {
        const auto start = Clock::now();
        e->setParameter(e, i, session.values[static_cast<size_t>(i)]);
        longest = std::max(longest, since(start));
      }
      const std::lock_guard<std::mutex> g(valueMutex);
      maxValue = std::max(maxValue, longest);
    };
    state.ResumeTiming();
    if (order == 1 || order == 2) setValues(0, QuorelVst::kNumParams);
    auto start = Clock::now();
    const intptr_t taken = e->dispatcher(e, effSetChunk, 0, static_cast<intptr_t>(session.chunk.size()),
                                         session.chunk.data(), 0);
    maxSet = std::max(maxSet, since(start));
    if (order == 0 || order == 2) setValues(0, QuorelVst::kNumParams);
    if (order == 3) {
      std::thread other([&] { setValues(QuorelVst::kNumParams / 2, QuorelVst::kNumParams); });
      setValues(0, QuorelVst::kNumParams / 2);
      other.join();
    }
    void* chunk = nullptr;
    start = Clock::now();
    const intptr_t size = e->dispatcher(e, effGetChunk, 0, 0, &chunk, 0);
    maxGet = std::max(maxGet, since(start));
    state.PauseTiming();
    if (taken != 1) state.SkipWithError("the chunk was refused");
    if (size <= 0 ||
        std::string(static_cast<const char*>(chunk), static_cast<size_t>(size)) != session.chunk)
      state.SkipWithError("the chunk saved is not the one set");
    // The loop thread goes on, and takes the chunk and the values in,
    // before the next session.
    if (hold) hold->Release();
    if (watchdog.joinable()) watchdog.join();
    hold.reset();
    plugin->GetMainLoop()->Call([] {});
    plugin->GetMainLoop()->Call([] {});
    state.ResumeTiming();
  }
  state.counters["max_set_ms"] = maxSet;
  state.counters["max_get_ms"] = maxGet;
  state.counters["max_value_ms"] = maxValue;
  state.counters["chunk_bytes"] =
      static_cast<double>(std::min(sessions[0].chunk.size(), sessions[1].chunk.size()));
  e->dispatcher(e, effClose, 0, 0, nullptr, 0);
}
BENCHMARK(BM_HostsReopenAndSaveFromItsOwnThread)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The shared object as a host loads it: the resident memory it adds with
// one instance running.
void BM_ResidentMemoryOfOneLoadedInstance(benchmark::State& state) {
  TheFolder();
  for (auto _ : state) {
    const long before = ResidentKiB();
    void* library = ::dlopen(VESK_PLUGIN_SO_PATH, RTLD_NOW | RTLD_LOCAL);
    auto entry = library ? reinterpret_cast<AEffect* (*)(audioMasterCallback)>(
                               ::dlsym(library, "VSTPluginMain"))
                         : nullptr;
    AEffect* e = entry ? entry(&Host) : nullptr;
    if (!e) {
      state.SkipWithError("no instance");
      return;
    }
    void* chunk = nullptr;
    // A chunk call waits for the connection's start: the instance is settled.
    e->dispatcher(e, effGetChunk, 0, 0, &chunk, 0);
    const long after = ResidentKiB();
    state.counters["rss_added_MiB"] = static_cast<double>(after - before) / 1024.0;
    state.counters["rss_total_MiB"] = static_cast<double>(after) / 1024.0;
    e->dispatcher(e, effClose, 0, 0, nullptr, 0);
  }
}
BENCHMARK(BM_ResidentMemoryOfOneLoadedInstance)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

