/*
 * Joins the simulated instrument to the virtual bus: packets are assembled into messages, the
 * instrument handles each one, and its answers leave through a single sending routine that applies
 * the faults armed beforehand. Bytes are counted in each direction, and late cycles are marks on
 * those running counts. One mutex guards the instrument, the assembler, the counters and the
 * pending faults, since packets arrive on the bus's delivery thread. It is released before answers
 * are sent, because sending takes it again.
 */
#include "tests/support/simsynth/SimSynthDevice.h"

#include <algorithm>
#include <utility>

#include "os/Clock.h"
#include "os/midi/MessageLength.h"

namespace vesk::test {

namespace {

// The wire flags are read once, at construction. Changing them later through the instrument's
// settings does not reach this description, unlike answerDelayUs, which is read for each message.
os::midi::VirtualBus::DeviceDesc DescFor(const SimSynthSettings& s, const std::string& deviceName,
                                         const std::string& model) {
  os::midi::VirtualBus::DeviceDesc desc;
  desc.deviceName = deviceName;
  desc.manufacturer = "TAVO";
  desc.model = model;
  if (s.splitPackets) desc.toHost.maxPacketBytes = s.packetSize ? s.packetSize : 1;
  if (s.slowWire) {
    desc.toHost.bytesPerSecond = s.bytesPerSecond;
    desc.toDevice.bytesPerSecond = s.bytesPerSecond;
  }
  return desc;
}

}  // namespace

SimSynthDevice::SimSynthDevice(os::midi::VirtualBus& bus, SimSynthSettings settings,
                               const std::string& deviceName, const std::string& model)
    : bus_(bus), synth_(settings), device_(bus.AddDevice(DescFor(settings, deviceName, model))) {
  // Set in the body, once the members are initialized, since a packet may arrive as soon as the
  // receiver is in place.
  device_->SetReceiver([this](const os::midi::VirtualBus::Received& r) { OnPacket(r); });
}

SimSynthDevice::~SimSynthDevice() { device_->SetReceiver(nullptr); }

// The mutex is not recursive, so fn must not call this device's own locking methods, such as Log
// or Emit: that would deadlock.
void SimSynthDevice::With(const std::function<void(SimSynth&)>& fn) {
  std::lock_guard<std::mutex> g(mutex_);
  fn(synth_);
}

std::vector<SimSynthEvent> SimSynthDevice::Log() {
  std::lock_guard<std::mutex> g(mutex_);
  return synth_.Log();
}

std::vector<uint8_t> SimSynthDevice::Memory() {
  std::lock_guard<std::mutex> g(mutex_);
  return synth_.Memory();
}

size_t SimSynthDevice::MessagesHandled() {
  std::lock_guard<std::mutex> g(mutex_);
  return handled_;
}

std::vector<uint64_t> SimSynthDevice::HandledAtUs() {
  std::lock_guard<std::mutex> g(mutex_);
  return handledAtUs_;
}

std::vector<std::vector<uint8_t>> SimSynthDevice::ShortMessages() {
  std::lock_guard<std::mutex> g(mutex_);
  return shortMessages_;
}

std::vector<SimSynthDevice::Heard> SimSynthDevice::HeardMessages() {
  std::lock_guard<std::mutex> g(mutex_);
  return heard_;
}

size_t SimSynthDevice::MessagesCutOff() {
  std::lock_guard<std::mutex> g(mutex_);
  return cutOff_;
}

void SimSynthDevice::Emit(const std::vector<uint8_t>& msg) { Send(msg, 0); }

void SimSynthDevice::Send(const std::vector<uint8_t>& msg, uint64_t notBeforeUs) {
  size_t cut, late;
  bool losesNext = false;
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (pulled_) return;
    // Taking the value disarms it, and pulled_ is set under the same lock, so no later Send gets
    // past the check above. With 10 armed and a 6-byte message, all 6 bytes go out and the cable
    // is still pulled.
    if (const size_t pullAt = std::exchange(pullAfterSending_, 0); pullAt != 0) {
      pulled_ = true;
      device_->Emit(msg.data(), std::min(pullAt, msg.size()), notBeforeUs);
      return;
    }
    if (std::exchange(loseNextAnswer_, false)) {
      bus_.NoteLateCycle(false);
      return;
    }
    // The later time wins: a delay that ends within the hold is stretched to the hold's end, and a
    // longer one is kept.
    notBeforeUs = std::max(notBeforeUs, heldUntilUs_);
    cut = unplugAfterSending_;
    late = LateCycleIn(lateOut_, sent_, msg.size(), &losesNext);
    sent_ += msg.size();
  }
  if (cut && cut < msg.size()) {
    device_->Emit(msg.data(), cut);
    Unplug();
    return;
  }
  if (late < msg.size()) {
    // In packets of a JACK event's size, each a list of its own as the
    // wire sends them: the one the mark falls in goes out twice, the bus
    // noting the late cycle as the second arrives (and, with losesNext,
    // the one after it never comes).
    constexpr size_t kPiece = 256;
    bool lose = false;
    // A 600-byte message goes as 256, 256 and 88 bytes. With late at 300 the middle piece is sent
    // twice, and with losesNext the last one is skipped.
    for (size_t at = 0; at < msg.size(); at += kPiece) {
      const std::vector<uint8_t> piece(msg.begin() + at, msg.begin() + std::min(at + kPiece, msg.size()));
      if (std::exchange(lose, false)) continue;
      device_->EmitList({piece}, false, notBeforeUs);
      if (late >= at && late < at + kPiece) {
        device_->EmitList({piece}, true, notBeforeUs);
        lose = losesNext;
      }
    }
    return;
  }
  device_->Emit(msg, notBeforeUs);
}

void SimSynthDevice::Unplug() { device_->Unplug(); }

void SimSynthDevice::HoldFor(uint64_t us) {
  std::lock_guard<std::mutex> g(mutex_);
  heldUntilUs_ = os::NowUs() + us;
}

void SimSynthDevice::HoldFromNextStore(uint64_t us) {
  std::lock_guard<std::mutex> g(mutex_);
  holdAtStoreUs_ = us;
}

void SimSynthDevice::PullCableAtNextStore() {
  std::lock_guard<std::mutex> g(mutex_);
  pullAtStore_ = true;
}

void SimSynthDevice::PullCable() {
  std::lock_guard<std::mutex> g(mutex_);
  pulled_ = true;
}

void SimSynthDevice::PlugCableIn() {
  std::lock_guard<std::mutex> g(mutex_);
  pulled_ = false;
}

void SimSynthDevice::PullCableAfterSending(size_t bytes) {
  std::lock_guard<std::mutex> g(mutex_);
  pullAfterSending_ = bytes;
}

void SimSynthDevice::UnplugAfterReceiving(size_t bytes) {
  std::lock_guard<std::mutex> g(mutex_);
  unplugAfterReceiving_ = bytes;
}

void SimSynthDevice::UnplugAfterSending(size_t bytes) {
  std::lock_guard<std::mutex> g(mutex_);
  unplugAfterSending_ = bytes;
}

void SimSynthDevice::RunLateAfterReceiving(size_t bytes, bool losesNext) {
  std::lock_guard<std::mutex> g(mutex_);
  // Kept as an absolute count: with 1000 bytes received so far, asking for 300 more puts the mark
  // at 1300.
  lateIn_.push_back({received_ + bytes, losesNext});
}

void SimSynthDevice::LoseNextAnswerInALateCycle() {
  std::lock_guard<std::mutex> g(mutex_);
  loseNextAnswer_ = true;
}

void SimSynthDevice::RunLateAfterSending(size_t bytes, bool losesNext) {
  std::lock_guard<std::mutex> g(mutex_);
  lateOut_.push_back({sent_ + bytes, losesNext});
}

size_t SimSynthDevice::LateCycleIn(std::vector<LateMark>& marks, size_t total, size_t length, bool* losesNext) {
  for (auto it = marks.begin(); it != marks.end(); ++it) {
    // The range is half open: for total 1000 and length 100, a mark at 1050 gives 50, while one at
    // 1100 is left for the next packet. A length of zero matches nothing.
    if (it->at < total || it->at >= total + length) continue;
    const size_t at = it->at - total;
    if (losesNext) *losesNext = it->losesNext;
    // On the way back the bus notes it as the doubled packet arrives.
    if (&marks == &lateIn_) bus_.NoteLateCycle();
    marks.erase(it);
    return at;
  }
  return length;
}

// Delivery thread of the bus: the editor's packets in order.
void SimSynthDevice::OnPacket(const os::midi::VirtualBus::Received& packet) {
  std::vector<std::vector<uint8_t>> messages;
  bool unplug = false;
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (pulled_) return;
    bool losesNext = false;
    const bool late = LateCycleIn(lateIn_, received_, packet.bytes.size(), &losesNext) < packet.bytes.size();
    received_ += packet.bytes.size();
    unplug = unplugAfterReceiving_ && received_ >= unplugAfterReceiving_;
    // loseNext_ carries over between packets: the exchange reads whether the previous late packet
    // took this one with it, and at the same time decides the fate of the next.
    if (!std::exchange(loseNext_, late && losesNext)) assembler_.Take(packet.bytes, messages);
    if (late) assembler_.Take(packet.bytes, messages);
    cutOff_ += assembler_.TakeCut().size();
  }
  // Returning here leaves the messages this packet completed unhandled: the instrument neither
  // acts on them nor answers.
  if (unplug) {
    Unplug();
    return;
  }
  for (const auto& m : messages) OnMessage(m.data(), m.size(), packet.timeUs);
}

void SimSynthDevice::OnMessage(const uint8_t* msg, size_t len, uint64_t wireUs) {
  std::vector<std::vector<uint8_t>> replies;
  uint64_t delay;
  {
    std::lock_guard<std::mutex> g(mutex_);
    ++handled_;
    handledAtUs_.push_back(os::NowUs());
    if (len <= 3) shortMessages_.emplace_back(msg, msg + len);
    heard_.push_back({wireUs, std::vector<uint8_t>(msg, msg + len)});
    replies = synth_.Handle(msg, static_cast<unsigned>(len));
    delay = synth_.Settings().answerDelayUs;
    // Handle has already run, so the instrument's memory reflects the request. The hold or pull
    // takes effect before the replies are sent and so catches this request's own answer; each is
    // cleared on use.
    if (synth_.IsStoreRequest(msg, static_cast<unsigned>(len))) {
      if (holdAtStoreUs_ != 0) heldUntilUs_ = os::NowUs() + std::exchange(holdAtStoreUs_, 0);
      if (std::exchange(pullAtStore_, false)) pulled_ = true;
    }
  }
  // Each answer's delay counts from the moment it is passed to Send, not from the request's
  // arrival.
  for (const auto& r : replies) Send(r, delay ? os::NowUs() + delay : 0);
}

}  // namespace vesk::test
