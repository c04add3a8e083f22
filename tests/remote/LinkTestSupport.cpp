/*
 * Records what the link tells its model and sets up the simulated machine around the link. A
 * synthesizer on the virtual bus answers the link, which calls the OnRcv methods; these pass
 * through Record, which stamps each call and stores it for the test to read with Calls. Dumps are
 * also kept by place, and HoldsDump answers from that store when the link asks. One mutex guards
 * both stores, as calls may come from other threads than the test's.
 */
#include "tests/remote/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "os/Clock.h"

namespace vesk::test {

namespace {
std::vector<uint8_t> Copy(const void* data, unsigned len) {
  const auto* p = static_cast<const uint8_t*>(data);
  return p ? std::vector<uint8_t>(p, p + len) : std::vector<uint8_t>();
}
}  // namespace

// The stamps, and the question put to the link through askingAgain, are taken before the lock, so
// the link is never called with the mutex held. The dump is copied into held_ before the move into
// calls_ empties c.
int RecordingModel::Record(Call c) {
  c.thread = std::this_thread::get_id();
  c.atUs = os::NowUs();
  c.askedAgain = askingAgain && askingAgain();
  std::lock_guard<std::mutex> g(mutex_);
  if (c.what == "curprog" || c.what == "prog" || c.what == "curcombi" || c.what == "combi" || c.what == "global")
    held_[{c.what, c.a, c.b}] = c.data;
  calls_.push_back(std::move(c));
  return 0;
}

std::vector<RecordingModel::Call> RecordingModel::Calls() {
  std::lock_guard<std::mutex> g(mutex_);
  return calls_;
}

// Filters the copy made by the other overload and takes no lock itself; locking here as well would
// deadlock, since the mutex is not recursive.
std::vector<RecordingModel::Call> RecordingModel::Calls(const std::string& what) {
  std::vector<Call> out;
  for (auto& c : Calls())
    if (c.what == what) out.push_back(c);
  return out;
}

void RecordingModel::Clear() {
  std::lock_guard<std::mutex> g(mutex_);
  calls_.clear();
}

// Current sounds and the global block must be held under bank 0 and number 0, where HoldsDump
// looks for them.
void RecordingModel::Hold(const std::string& what, int bank, int number, std::vector<uint8_t> bytes) {
  std::lock_guard<std::mutex> g(mutex_);
  held_[{what, bank, number}] = std::move(bytes);
}

bool RecordingModel::HoldsDump(Oskend::IRemoteMIDI*, DumpPlace place, Oskend::eBankID bank, int number,
                               const void* data, unsigned len) {
  // Indexed by the value of DumpPlace, so the order must follow that enum.
  static const char* const kWhat[] = {"curprog", "prog", "curcombi", "combi", "global"};
  const bool stored = place == DumpPlace::kProg || place == DumpPlace::kCombi;
  std::lock_guard<std::mutex> g(mutex_);
  ++holdsAsked;
  const auto it = held_.find({kWhat[int(place)], stored ? int(bank) : 0, stored ? number : 0});
  const auto* d = static_cast<const uint8_t*>(data);
  // A place with no dump yet counts as not held. The sizes are compared first because std::equal
  // reads len bytes from the held copy, whatever its size.
  return it != held_.end() && it->second.size() == len && std::equal(d, d + len, it->second.begin());
}

int RecordingModel::OnRcvShortMsg(Oskend::IRemoteMIDI*, long long, const void* data, unsigned len,
                                  eChgSource source) {
  return Record({"short", source, 0, 0, Copy(data, len)});
}
int RecordingModel::OnRcvProgramChange(Oskend::IRemoteMIDI*, Oskend::eBankID bank, unsigned program) {
  return Record({"pc", bank, int(program), 0, {}});
}
int RecordingModel::OnRcvModeAndState(Oskend::IRemoteMIDI*, const MODEANDSTATE* state) {
  return Record({"mas", state->Mode(), 0, 0, Copy(state->bytes, MODEANDSTATE::kSize)});
}
int RecordingModel::OnRcvCurProgDump(Oskend::IRemoteMIDI*, const void* data, unsigned len) {
  return Record({"curprog", 0, 0, 0, Copy(data, len)});
}
int RecordingModel::OnRcvProgDump(Oskend::IRemoteMIDI*, Oskend::eBankID bank, int program,
                                  const void* data, unsigned len) {
  return Record({"prog", bank, program, 0, Copy(data, len)});
}
int RecordingModel::OnRcvCurCombiDump(Oskend::IRemoteMIDI*, const void* data, unsigned len) {
  return Record({"curcombi", 0, 0, 0, Copy(data, len)});
}
int RecordingModel::OnRcvCombiDump(Oskend::IRemoteMIDI*, Oskend::eBankID bank, int number,
                                   const void* data, unsigned len) {
  return Record({"combi", bank, number, 0, Copy(data, len)});
}
int RecordingModel::OnRcvGlobalDump(Oskend::IRemoteMIDI*, const void* data, unsigned len) {
  return Record({"global", 0, 0, 0, Copy(data, len)});
}
int RecordingModel::OnRcvMasterVolumeChange(Oskend::IRemoteMIDI*, unsigned volume) {
  return Record({"volume", int(volume), 0, 0, {}});
}
int RecordingModel::OnRcvModeChange(Oskend::IRemoteMIDI*, eMode mode) { return Record({"mode", mode, 0, 0, {}}); }
// Section, id and value land in a, b and c, in that order.
int RecordingModel::OnRcvParamChange(Oskend::IRemoteMIDI*, uint8_t section, int id, int value) {
  return Record({"param", section, id, value, {}});
}

LinkTest::LinkTest() {
  os::midi::System::Install(&bus);
  link = std::make_unique<Oskend::CRemoteMIDIImpl>();
  // The test for null matters during teardown: link.reset() clears the pointer before it destroys
  // the object, so a call recorded from the link's destructor gets false.
  model.askingAgain = [this] { return link && link->HandingAnAnswerAskedAgain(); };
}

// The link goes first, while the synthesizers, the bus and the model it reports to still exist.
LinkTest::~LinkTest() {
  link.reset();
  synths.clear();
}

SimSynthDevice& LinkTest::AddSynth(SimSynthSettings settings, const std::string& name,
                                   const std::string& model) {
  synths.push_back(std::make_unique<SimSynthDevice>(bus, settings, name, model));
  return *synths.back();
}

bool LinkTest::ConnectScan() { return link->Connect(&model, false); }

// The memory is filled before connecting, so whatever the link reads is already the pattern. A
// failed connection marks the test as failed but still returns the device.
SimSynthDevice& LinkTest::ConnectedTo(SimSynthSettings settings, uint32_t seed) {
  SimSynthDevice& dev = AddSynth(settings);
  dev.With([seed](SimSynth& synth) { synth.FillPattern(seed); });
  EXPECT_TRUE(ConnectScan());
  return dev;
}

void LinkTest::Set(SimSynthDevice& dev, const std::function<void(SimSynthSettings&)>& fn) {
  dev.With([&](SimSynth& synth) { fn(synth.Settings()); });
}

uint64_t LinkTest::NowMs() const { return os::NowUs() / 1000; }

void LinkTest::At(uint64_t ms, std::function<void()> fn) {
  env.loop().AddTimer(ms, 0, std::move(fn));
}

}  // namespace vesk::test
