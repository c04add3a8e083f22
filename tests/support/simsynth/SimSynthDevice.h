#pragma once
// A SimSynth plugged into a VirtualBus as a device: what the editor sends
// to its destination is assembled into messages and handled, and the
// answers go back through its source. The wire flags of the settings are
// honoured: small packets on the way to the host, and the byte rate of a
// serial MIDI cable in both directions. The instrument's panel can send on
// its own, and the device can be unplugged, also in the middle of a
// transfer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/midi/VirtualBus.h"
#include "tests/support/simsynth/SimSynth.h"
#include "tests/support/simsynth/SimSynthAssembler.h"

namespace vesk::test {

class SimSynthDevice {
 public:
  // Manufacturer and model make the device the editor's target.
  SimSynthDevice(os::midi::VirtualBus& bus, SimSynthSettings settings = {},
                 const std::string& deviceName = "Vesk", const std::string& model = "Vesk");
  ~SimSynthDevice();
  SimSynthDevice(const SimSynthDevice&) = delete;
  SimSynthDevice& operator=(const SimSynthDevice&) = delete;

  // Runs fn with the instrument, while no message is being handled.
  void With(const std::function<void(SimSynth&)>& fn);
  std::vector<SimSynthEvent> Log();
  std::vector<uint8_t> Memory();
  size_t MessagesHandled();
  // When each message handled so far came whole (os::NowUs), in order.
  std::vector<uint64_t> HandledAtUs();
  // Every message of up to three bytes that arrived, in order.
  std::vector<std::vector<uint8_t>> ShortMessages();
  // Every message handled, in order, with the time (os::NowUs) the bus
  // took its last packet off the wire.
  struct Heard {
    uint64_t wireUs;
    std::vector<uint8_t> bytes;
  };
  std::vector<Heard> HeardMessages();
  // How many system-exclusive messages from the editor began and were cut
  // off by another status byte before their end came (the instrument
  // drops them unread).
  size_t MessagesCutOff();

  // Sends a message as if from the instrument's panel.
  void Emit(const std::vector<uint8_t>& msg);

  void Unplug();
  // The instrument's MIDI client is held (a process stopped) for `us` from
  // now: what it is sent meanwhile it takes as it comes, but nothing it
  // sends, its answers or its panel's messages, goes out before it goes on;
  // then all of it goes, in order.
  void HoldFor(uint64_t us);
  // The same, from the next store the instrument is asked to make (a
  // program's or combination's write, or a bank's store): it stores (or
  // refuses to), and its answer, with all it sends after, goes out `us`
  // later.
  void HoldFromNextStore(uint64_t us);
  // The cable is pulled (PullCable) right after the next store the
  // instrument makes: its answer, and all it sends until PlugCableIn, is
  // lost.
  void PullCableAtNextStore();
  // The MIDI cable between the interface and the instrument: while it is
  // pulled nothing crosses either way (what the editor sends is lost, and
  // so is what the instrument sends, its panel too), but the ports stay,
  // as they do behind an interface. An instrument switched off behind its
  // interface is the same to the editor. (What the wire already carries
  // when it is pulled still arrives: pull it before, or with
  // PullCableAfterSending.)
  void PullCable();
  void PlugCableIn();
  // Sends only the first `bytes` of the next answer, then pulls the cable.
  void PullCableAfterSending(size_t bytes);
  // Unplugs once this many bytes from the editor have arrived (0: never).
  void UnplugAfterReceiving(size_t bytes);
  // Sends only the first `bytes` of each answer, then unplugs (0: off).
  void UnplugAfterSending(size_t bytes);
  // A cycle the MIDI system runs late, as a JACK server that runs a late
  // client's missed cycles back to back, and the bus notes it: once
  // `bytes` more from the editor have arrived, the packet that reaches the
  // mark is taken twice (and, with `losesNext`, the one after it never
  // comes: the message keeps its size and holds the wrong bytes). On the
  // way back, once `bytes` more of the answers have gone out, the packet
  // (of 256 bytes) the mark falls in goes out twice (and, with `losesNext`,
  // the one after it never goes).
  void RunLateAfterReceiving(size_t bytes, bool losesNext = false);
  void RunLateAfterSending(size_t bytes, bool losesNext = false);
  // A cycle the MIDI system runs late while nothing crosses it, in which
  // the instrument's next answer is written and lost: the answer never
  // comes, and the bus counts a late cycle that carried no bytes.
  void LoseNextAnswerInALateCycle();

  os::midi::VirtualBus::Device& Device() { return *device_; }

 private:
  void OnPacket(const os::midi::VirtualBus::Received& packet);
  // Puts a message on the way to the editor, no earlier than notBeforeUs.
  void Send(const std::vector<uint8_t>& msg, uint64_t notBeforeUs);
  void OnMessage(const uint8_t* msg, size_t len, uint64_t wireUs);
  struct LateMark {
    size_t at;  // the byte count it falls at
    bool losesNext;
  };
  // The late cycle that falls in the next `length` bytes of a direction
  // (counted in `total`), if one does: its place in them (else `length`).
  // It is used up and counted by the bus. Called with mutex_ held.
  size_t LateCycleIn(std::vector<LateMark>& marks, size_t total, size_t length, bool* losesNext = nullptr);

  os::midi::VirtualBus& bus_;

  std::mutex mutex_;  // the instrument and the assembly state
  SimSynth synth_;
  std::shared_ptr<os::midi::VirtualBus::Device> device_;
  SimSynthAssembler assembler_;
  size_t handled_ = 0;
  std::vector<uint64_t> handledAtUs_;
  std::vector<std::vector<uint8_t>> shortMessages_;
  std::vector<Heard> heard_;
  size_t cutOff_ = 0;
  size_t received_ = 0;
  size_t unplugAfterReceiving_ = 0;
  size_t unplugAfterSending_ = 0;
  bool pulled_ = false;
  size_t pullAfterSending_ = 0;
  size_t sent_ = 0;
  uint64_t heldUntilUs_ = 0;
  uint64_t holdAtStoreUs_ = 0;  // HoldFromNextStore's, until it is used
  bool pullAtStore_ = false;    // PullCableAtNextStore's, until it is used
  std::vector<LateMark> lateIn_, lateOut_;  // late cycles to come
  bool loseNextAnswer_ = false;
  bool loseNext_ = false;  // the next packet from the editor never comes
};

}  // namespace vesk::test
