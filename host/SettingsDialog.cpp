/*
 * Keeps the settings dialog as a table of control values and moves them between the user, the
 * audio graph and the preferences file. A user's choice is stored in its control first and then
 * handled, and the handlers refill whatever depends on it: device, then format, then channel pairs
 * and buffer slider. Applying reads the controls back, sets up the graph and may save; loading
 * goes the other way. Popup values count from 1 and 0 means nothing chosen; in the device and MIDI
 * popups item 1 is the " -- " entry, so entry n of a list is item n + 2.
 */
#include "host/SettingsDialog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/BufferFrameSize.h"
#include "host/CalcCPULoad.h"
#include "host/FailureReporter.h"
#include "host/HostAlerts.h"
#include "host/HostString.h"
#include "host/MidiEntryList.h"
#include "host/TalvikHostMIDIManagerC.h"
#include "os/SaveFileInFolder.h"
#include "platform/NRXException.h"

namespace {
constexpr uint32_t kPLAY = 0x504C4159, kSTOP = 0x53544F50;
constexpr size_t kMaxPath = 256;

std::string Format(const char* format, double a) {
  char text[64];
  std::snprintf(text, sizeof text, format, a);
  return text;
}
std::string FormatInt(const char* format, int a) {
  char text[64];
  std::snprintf(text, sizeof text, format, a);
  return text;
}
}  // namespace

SettingsDialog::SettingsDialog(AudioGraph& graph) : graph_(graph) {
  // Looking a key up creates its control. Much of the code below uses the result of grabCRef
  // without a null check, so each control it names has to be created here.
  for (uint32_t s : {kOUTP, kSTRM, kBFSZ, kCHAN, kCLOK, kKNOB, kfSTO, kbSTO, kOK, kSETU, kCNCL, kMTAB})
    controls_[{s, 0}];
  // Indices 0 to 2 are the three MIDI inputs, 3 is the MIDI clock source.
  for (int i = 0; i < 4; ++i) controls_[{kMIDI, i}];
  // The texts are, in order, the buffer size in frames, the latency in milliseconds and the
  // auto-stop limit.
  for (int i = 0; i < 3; ++i) controls_[{kSTTX, i}];
  controls_[{kMTAB, 0}].value = 1;
  DialogControl& knob = controls_[{kKNOB, 0}];
  for (const char* t : {"Circular", "Relative circular", "Linear"}) knob.items.push_back({t, true});
  // The range is set by hand because the items were added without SyncPopup. The knob mode is the
  // item less 1, so the modes run from 0 to 2.
  knob.maximum = 3;
  knob.minimum = 1;
  DialogControl& limit = controls_[{kbSTO, 0}];
  limit.minimum = SaveData::kMinAutoStopLimit;
  limit.maximum = SaveData::kMaxAutoStopLimit;
  controls_[{kfSTO, 0}].maximum = 1;
  controls_[{kOK, 0}].text = "OK";
  controls_[{kSETU, 0}].text = "Apply";
  controls_[{kCNCL, 0}].text = "Cancel";
  graph_.SetOwner(this);
}

DialogControl* SettingsDialog::grabCRef(uint32_t signature, int index) {
  auto it = controls_.find({signature, index});
  return it == controls_.end() ? nullptr : &it->second;
}

const DialogControl* SettingsDialog::Control(uint32_t signature, int index) const {
  auto it = controls_.find({signature, index});
  return it == controls_.end() ? nullptr : &it->second;
}

// Returns whether the pane really changed; choosing the current pane again notifies nobody.
bool SettingsDialog::SelectPane(int value) {
  grabCRef(kMTAB, 0)->value = value;
  if (value == lastPaneSelected_) return false;
  lastPaneSelected_ = value;
  Changed();
  return true;
}

// The value is stored before the handler runs, because the handlers read it back from the control.
// Buttons carry no value and skip the checks. A value out of range is dropped without notice,
// whereas SliderTracking clamps it.
void SettingsDialog::UserChose(uint32_t signature, int index, int32_t value) {
  if (signature == kMTAB) {
    SelectPane(value);
    return;
  }
  DialogControl* c = grabCRef(signature, index);
  if (!c || !c->enabled) return;
  const bool button = signature == kOK || signature == kSETU || signature == kCNCL;
  if (!button) {
    // This also keeps the item lookup below within its list, since a filled popup has the range 1
    // to its item count once SyncPopup has run.
    if (value < c->minimum || value > c->maximum) return;
    // A disabled popup item cannot be chosen.
    if (!c->items.empty() && !c->items[static_cast<size_t>(value) - 1].enabled) return;
    c->value = value;
  }
  eventHandler(signature, index);
}

void SettingsDialog::SliderTracking(uint32_t signature, int32_t value) {
  DialogControl* c = grabCRef(signature, 0);
  if (!c || !c->enabled) return;
  c->value = std::clamp(value, c->minimum, c->maximum);
  // The live actions of the two sliders.
  if (signature == kBFSZ) frameSizeChanged();
  if (signature == kbSTO) grabCRef(kSTTX, 2)->text = AutoStopText(c->value);
  Changed();
}

void SettingsDialog::Changed() {
  if (hooks_.changed) hooks_.changed();
}
void SettingsDialog::Enable(uint32_t command, bool on) {
  if (hooks_.enableCommand) hooks_.enableCommand(command, on);
}
// Leaves the range 0 to 0 with nothing chosen, so the handlers that read the value find no item.
void SettingsDialog::EmptyPopup(uint32_t s, int i) {
  DialogControl* c = grabCRef(s, i);
  c->items.clear();
  c->value = 0;
  c->minimum = c->maximum = 0;
}
// Does not touch the range: SyncPopup has to follow the last item, or the new items cannot be
// chosen by the user.
void SettingsDialog::AppendItem(uint32_t s, int i, const std::string& text, bool enabled) {
  grabCRef(s, i)->items.push_back({text, enabled});
}
// On a freshly emptied popup this also makes a choice: with three items added the range becomes 1
// to 3, and the clamp lifts the value from 0 to 1.
void SettingsDialog::SyncPopup(uint32_t s, int i) {
  DialogControl* c = grabCRef(s, i);
  c->minimum = c->items.empty() ? 0 : 1;
  c->maximum = static_cast<int32_t>(c->items.size());
  // As a control's range does, the new range takes the value with it.
  c->value = std::clamp(c->value, c->minimum, c->maximum);
}
// An item outside the list clears the choice. No handler runs, so a caller that picks a device
// here must call outChanged itself.
void SettingsDialog::SelectPopupItem(uint32_t s, int i, int item) {
  DialogControl* c = grabCRef(s, i);
  c->value = item >= 1 && item <= static_cast<int>(c->items.size()) ? item : 0;
}
void SettingsDialog::SetItemEnabled(uint32_t s, int i, int item, bool enabled) {
  DialogControl* c = grabCRef(s, i);
  if (item >= 1 && item <= static_cast<int>(c->items.size())) c->items[item - 1].enabled = enabled;
}

// Index into gAudioDeviceList, or -1 for " -- ", for no choice and for an item past the end of the
// list. Item 2 is device 0.
int SettingsDialog::SelectedDevice() {
  const int item = Value(kOUTP);
  return item >= 2 && item - 2 < GetDeviceCount() ? item - 2 : -1;
}
// Gives -1 for the appended "Unsupported format" item too, as it lies past the device's own
// formats: with four formats it is item 5.
int SettingsDialog::SelectedFormat() {
  const int d = SelectedDevice();
  const int item = Value(kSTRM);
  if (d < 0 || item < 1 || item > GetDeviceFormatCount(d)) return -1;
  return item - 1;
}
// The range kept in the device list, not one asked from the device, so the slider and the
// conversion back to frames use the same limits. Without a format it is 0 to 0.
os::audio::AudioValueRange SettingsDialog::SelectedRange() {
  const int d = SelectedDevice(), f = SelectedFormat();
  if (d < 0 || f < 0) return {0, 0};
  const AudioValueRangeAndLatency& r = gAudioDeviceList[d].formats[f].range;
  return {r.minimum, r.maximum};
}

std::string SettingsDialog::AutoStopText(int limit) {
  // Just room for the longest text, "100%", and its terminator; a limit of more than three digits
  // would be cut.
  char text[5];
  std::snprintf(text, sizeof text, "%d%%", limit);
  return text;
}

// Runs after the control holds its new value. Exceptions end here as a report, worded by whether
// the settings were being applied or only followed. Controls without a case, such as the channel
// pair, the knob mode and the clock popups, need no follow-up and are read when the settings are
// applied.
void SettingsDialog::eventHandler(uint32_t signature, int index) {
  try {
    switch (signature) {
      case kOUTP: outChanged(Value(kOUTP) - 1, 0); break;
      case kSTRM: streamChanged(); break;
      case kBFSZ:
        gBufferFrameSizeControlUserTouched = true;
        setLatencyString();
        break;
      case kbSTO: grabCRef(kSTTX, 2)->text = AutoStopText(Value(kbSTO)); break;
      case kMIDI:
        if (index >= 0 && index <= 2) {
          // Read before the inputs change, because the clock popup is rebuilt from them and its
          // item numbers may shift; the endpoint finds the same clock again.
          const uint64_t keep = SelectedClockEndpoint();
          PortExclusivity(index, Value(kMIDI, index));
          UpdateClockSourcePopup(keep);
        }
        break;
      case kOK:
        // If applying throws, the catch below reports it and the next step is skipped, so the
        // window stays open for another choice.
        setupPressed(true);
        if (hooks_.hideWindow) hooks_.hideWindow();
        break;
      case kSETU: setupPressed(true); break;
      case kCNCL:
        if (hooks_.hideWindow) hooks_.hideWindow();
        recoverAfterCancel();
        break;
      default: break;
    }
  } catch (const std::exception& e) {
    FailureReporter::Report(signature == kOK || signature == kSETU ? "The settings could not be applied."
                                                                   : "The settings window could not follow the change.",
                            FailureReporter::ReasonOf(e));
  }
  Changed();
}

// Here deviceItem counts devices from 1, with 0 for none, so it is one less than the popup's item.
// A streamItem of 0 asks for the first usable format. The clock part reads the device popup
// itself, so the device must be selected there before the call.
void SettingsDialog::outChanged(int deviceItem, int streamItem) {
  EmptyPopup(kCLOK, 0);
  DialogControl* clock = grabCRef(kCLOK, 0);
  if (Value(kOUTP) <= 1 || SelectedDevice() < 0) {
    clock->enabled = false;
  } else {
    const AudioDeviceID id = gAudioDeviceList[SelectedDevice()].id;
    bool has = false, settable = false;
    Device_IsSupportClockSource(id, has, settable);
    clock->enabled = false;
    if (has) {
      std::vector<uint32_t> ids;
      Device_GetClockSourceIDList(id, ids);
      // The popup's position is later used as an index into the device's clockSourceIDs, so both
      // lists have to be in the same order.
      for (uint32_t c : ids) AppendItem(kCLOK, 0, Device_CopyClockSourceName(id, c));
      SyncPopup(kCLOK, 0);
      // A source that cannot be set is still shown, but the disabled popup makes setupPressed pass
      // no clock source on.
      clock->enabled = settable;
    }
  }
  if (deviceItem <= 0) {
    grabCRef(kSTTX, 0)->text = "(0)";
    grabCRef(kSTTX, 1)->text = "0.00";
    grabCRef(kBFSZ, 0)->enabled = false;
    EmptyPopup(kSTRM, 0);
    // The flag says that the last item of the format popup is the extra one, so it has to be
    // cleared whenever that popup is emptied; otherwise setupPressed would remove a real format.
    gUnsupportedFormatItemIsAppended = false;
    EmptyPopup(kCHAN, 0);
  } else {
    setStreamPopup(deviceItem, streamItem);
  }
  Changed();
}

void SettingsDialog::setStreamPopup(int deviceItem, int streamItem) {
  EmptyPopup(kSTRM, 0);
  gUnsupportedFormatItemIsAppended = false;
  int firstEnabled = 0;
  const int d = deviceItem - 1;
  if (d >= 0 && d < GetDeviceCount()) {
    const auto& formats = gAudioDeviceList[d].formats;
    for (size_t i = 0; i < formats.size(); ++i) {
      // Formats below 44.1 kHz or with fewer than two channels stay in the list but disabled,
      // which keeps item n equal to format n - 1. With 32 kHz first and 44.1 kHz second, the
      // default choice is item 2.
      const bool ok = formats[i].format.sampleRate >= 44100 && formats[i].channels >= 2;
      AppendItem(kSTRM, 0, formats[i].name, ok);
      if (ok && !firstEnabled) firstEnabled = static_cast<int>(i) + 1;
    }
  }
  SyncPopup(kSTRM, 0);
  SelectPopupItem(kSTRM, 0, streamItem ? streamItem : firstEnabled);
  // The slider is about to be set from the device, so an earlier move by the user no longer
  // counts; setupPressed passes this flag on to the graph.
  gBufferFrameSizeControlUserTouched = false;
  streamChanged();
}

// Rebuilds what depends on the format. The channels are offered in pairs and an odd last one is
// left out: 6 channels give three items, 5 give two. The first pair is chosen again after each
// change of format.
void SettingsDialog::streamChanged() {
  EmptyPopup(kCHAN, 0);
  const int d = SelectedDevice(), f = SelectedFormat();
  if (d >= 0 && f >= 0) {
    const int channels = static_cast<int>(gAudioDeviceList[d].formats[f].channels);
    for (int p = 0; p < channels / 2; ++p) {
      char text[64];
      std::snprintf(text, sizeof text, "Output %d / Output %d", 2 * p + 1, 2 * p + 2);
      AppendItem(kCHAN, 0, text);
    }
    SyncPopup(kCHAN, 0);
    if (channels >= 2) SelectPopupItem(kCHAN, 0, 1);
  }
  updateFrameSizeControl();
}

// Takes the limits from the device list but the current size from the device itself. Without a
// format all three are 0. It also turns the slider back on after outChanged has disabled it for "
// -- ".
void SettingsDialog::updateFrameSizeControl() {
  DialogControl* slider = grabCRef(kBFSZ, 0);
  slider->enabled = true;
  const os::audio::AudioValueRange r = SelectedRange();
  uint32_t current = 0;
  if (SelectedFormat() >= 0) {
    os::audio::AudioValueRange own;
    try {
      Device_GetBufferFrameSizeRangeInCurrentFormat(gAudioDeviceList[SelectedDevice()].id, own, current);
    } catch (...) {
      // A device that cannot be asked does not stop the dialog; the slider then starts from the
      // default size in the list.
      current = static_cast<uint32_t>(gAudioDeviceList[SelectedDevice()].formats[SelectedFormat()].range.defaultFrames);
    }
  }
  const int lo = static_cast<int>(r.minimum), hi = static_cast<int>(r.maximum);
  slider->minimum = 0;
  slider->maximum = BufferFrameSize_GetSliderMaxValue(lo, hi);
  slider->value = BufferFrameSize_BufferSizeToSliderValue(lo, hi, static_cast<int>(current));
  setLatencyString();
}

// Works from the slider's value, so the slider must be set first. At 44,100 Hz, 512 frames give
// 512 / 44100 * 1000, shown as "11.61". Without a format, or with a rate of 0, the time stays
// "0.00".
void SettingsDialog::setLatencyString() {
  const os::audio::AudioValueRange r = SelectedRange();
  int frames = 0;
  double ms = 0;
  if (SelectedFormat() >= 0) {
    frames = BufferFrameSize_SliderValueToBufferSize(static_cast<int>(r.minimum),
                                                     static_cast<int>(r.maximum), Value(kBFSZ));
    const double rate = gAudioDeviceList[SelectedDevice()].formats[SelectedFormat()].format.sampleRate;
    if (rate > 0) ms = frames / rate * 1000.0;
  }
  grabCRef(kSTTX, 0)->text = FormatInt("(%d)", frames);
  grabCRef(kSTTX, 1)->text = Format("%.2f", ms);
}

// Uses the format selected in the popups and not its first two arguments, so the selection and the
// slider's range must be in place. The size did not come from the user, hence the cleared flag; it
// is kept as given, not as rounded by the slider.
void SettingsDialog::SetFrameSizeControlByFrameSizeValue(AudioDeviceID, const AudioStreamBasicDescription&,
                                                         uint32_t frames) {
  const os::audio::AudioValueRange r = SelectedRange();
  grabCRef(kBFSZ, 0)->value = BufferFrameSize_BufferSizeToSliderValue(
      static_cast<int>(r.minimum), static_cast<int>(r.maximum), static_cast<int>(frames));
  gBufferFrameSizeControlUserTouched = false;
  setLatencyString();
  currentBufferFrameSize = frames;
}

// Returns the choice to " -- " but leaves the format, channel and clock popups alone; the caller
// has to bring them up to date. The items follow the order of gAudioDeviceList, which
// SelectedDevice relies on.
void SettingsDialog::setOutputPopup() {
  EmptyPopup(kOUTP, 0);
  AppendItem(kOUTP, 0, " -- ");
  for (const OutputDevice& d : gAudioDeviceList) AppendItem(kOUTP, 0, d.name);
  SyncPopup(kOUTP, 0);
  SelectPopupItem(kOUTP, 0, 1);
}

// Fills the three inputs only; the clock popup depends on what they select and is built by
// UpdateClockSourcePopup.
void SettingsDialog::setMidiPopup() {
  for (int i = 0; i < 3; ++i) {
    EmptyPopup(kMIDI, i);
    AppendItem(kMIDI, i, " -- ");
    for (int m = 0; m < nMidi; ++m)
      AppendItem(kMIDI, i, midiEntry[m].displayName ? midiEntry[m].displayName : "");
    SyncPopup(kMIDI, i);
    SelectPopupItem(kMIDI, i, 1);
  }
}

// The clock popup lists only some of the clock entries, so an item goes through
// gMIDIClockSourceIndexList to reach its entry. Returns 0 for no clock.
uint64_t SettingsDialog::SelectedClockEndpoint() {
  const int item = Value(kMIDI, 3);
  if (item < 2 || item - 2 >= gMIDIClockSourceIndexCount) return 0;
  const int index = gMIDIClockSourceIndexList[item - 2];
  return index >= 0 && index < nClockMidi ? clockMidiEntry[index].endpoint : 0;
}

// Offers only the clock entries that belong to the selected inputs and keeps the one with the
// given endpoint if it is still among them. With indices 5, -1 and 2 the sorted list is -1, 2, 5:
// the popup shows " -- ", entry 2 and entry 5, and the index list holds 2 and 5.
void SettingsDialog::UpdateClockSourcePopup(uint64_t endpoint) {
  int indices[3];
  for (int i = 0; i < 3; ++i) {
    const int item = Value(kMIDI, i);
    indices[i] = item >= 2 ? GetClockSourceIndexByMIDIInIndex(item - 2) : -1;
  }
  std::sort(indices, indices + 3);
  EmptyPopup(kMIDI, 3);
  AppendItem(kMIDI, 3, " -- ");
  gMIDIClockSourceIndexCount = 0;
  int selected = 1;
  for (int index : indices) {
    if (index < 0 || index >= nClockMidi) continue;
    AppendItem(kMIDI, 3, clockMidiEntry[index].displayName ? clockMidiEntry[index].displayName : "");
    gMIDIClockSourceIndexList[gMIDIClockSourceIndexCount++] = index;
    // The count has already been raised, so the first entry added is item 1 + 1 = 2. An endpoint
    // of 0 matches nothing and leaves " -- " chosen.
    if (endpoint && selected == 1 && clockMidiEntry[index].endpoint == endpoint)
      selected = gMIDIClockSourceIndexCount + 1;
  }
  SyncPopup(kMIDI, 3);
  SelectPopupItem(kMIDI, 3, selected);
}

// Keeps two inputs from holding ports that exclude each other, with the latest choice winning. A
// port of kind -1 excludes another of kind -1 on any device, and kinds 1 and 2 on its own device.
// An input that loses returns to " -- ".
void SettingsDialog::PortExclusivity(int input, int item) {
  if (item >= 2 && item - 2 < nMidi) {
    const MidiEntry& chosen = midiEntry[item - 2];
    for (int j = 0; j < 3; ++j) {
      if (j == input) continue;
      const int other = Value(kMIDI, j);
      if (other < 2 || other - 2 >= nMidi) continue;
      const MidiEntry& o = midiEntry[other - 2];
      bool reset = false;
      if (chosen.portKind == -1)
        reset = o.portKind == -1 || (o.deviceKey == chosen.deviceKey && (o.portKind == 1 || o.portKind == 2));
      else if (chosen.portKind == 1 || chosen.portKind == 2)
        reset = o.deviceKey == chosen.deviceKey && o.portKind == -1;
      if (reset) {
        SelectPopupItem(kMIDI, j, 1);
        // Without this, the next change of that input would enable its old item again, even if
        // another input had taken it meanwhile.
        lastSelectedMidiIndex[j] = 1;
        for (int k = 0; k < 3; ++k) SetItemEnabled(kMIDI, k, other, true);
      }
    }
  }
  // The previous port is given back to the other two popups before the new one is taken from them,
  // so choosing the same item again ends with it disabled. Going from item 2 to item 3 enables 2
  // and disables 3 there. Item 1 is never disabled, as several inputs may have no port.
  for (int k = 0; k < 3; ++k) {
    if (k == input) continue;
    if (lastSelectedMidiIndex[input] != 1) SetItemEnabled(kMIDI, k, lastSelectedMidiIndex[input], true);
    if (item != 1) SetItemEnabled(kMIDI, k, item, false);
  }
  lastSelectedMidiIndex[input] = item;
}

// Sets the controls only; the values in force are the globals, which setupPressed and
// LoadOtherSettings write. The knob mode 0 to 2 becomes item 1 to 3.
void SettingsDialog::SetSettingDialogOtherSettings(bool useAutoStop, int limit, int knobMode) {
  grabCRef(kfSTO, 0)->value = useAutoStop ? 1 : 0;
  grabCRef(kbSTO, 0)->value = limit;
  SelectPopupItem(kKNOB, 0, knobMode + 1);
  grabCRef(kSTTX, 2)->text = AutoStopText(limit);
  Changed();
}

// Drops unapplied changes by reading the file again. If that fails for whatever reason, a missing
// file included, the dialog falls back to no device, no MIDI ports and the defaults of SaveData,
// without a report.
void SettingsDialog::recoverAfterCancel() {
  try {
    loadSettings(false);
  } catch (...) {
    SelectPopupItem(kOUTP, 0, 1);
    outChanged(0, 0);
    canPlay = false;
    setLatencyString();
    for (int i = 0; i < 4; ++i) SelectPopupItem(kMIDI, i, 1);
    SetSettingDialogOtherSettings(false, 100, 2);
  }
  Changed();
}

// Puts the stored settings back and applies them, but does not save, as they came from the file.
// An exception from applying goes on to the caller.
void SettingsDialog::RecoverAfterFailedSelection() {
  recoverAfterCancel();
  setupPressed(false);
}

void SettingsDialog::ShowErrorAlert(const std::string& key, const std::string& detail) {
  FailureReporter::Report(key, detail);
}

// Applies the dialog to the graph in a fixed order: MIDI sources, stop, device and format, start,
// then the remaining settings and the file. Returns false if the graph did not take the device,
// and throws if a device is chosen without a usable format.
bool SettingsDialog::setupPressed(bool save) {
  isSetupPressed = true;
  const int outItem = Value(kOUTP);
  const int slider = Value(kBFSZ);
  const int chanItem = Value(kCHAN);
  DialogControl* clock = grabCRef(kCLOK, 0);
  // Both a disabled popup and one with nothing chosen give -1, which means that the clock source
  // is left out of the request.
  const int clockIndex = clock->enabled ? clock->value - 1 : -1;
  // An empty channel popup gives -2: no channel is found, the device
  // stays silent.
  const int startingChannel = chanItem * 2 - 2;
  if (gUnsupportedFormatItemIsAppended) {
    DialogControl* s = grabCRef(kSTRM, 0);
    if (!s->items.empty()) s->items.pop_back();
    // If the extra item was the chosen one, the value is now 0 and SyncPopup raises it to 1, the
    // first format; with three formats and the extra item chosen, 4 becomes 0 and then 1.
    if (s->value > static_cast<int>(s->items.size())) s->value = 0;
    SyncPopup(kSTRM, 0);
    gUnsupportedFormatItemIsAppended = false;
  }
  // All sources are detached first, so an input that now shows " -- " does not keep its former
  // port.
  for (int i = 0; i < 3; ++i) graph_.AttachMIDISource(i, nullptr);
  graph_.AttachMIDIClockSource(nullptr);
  for (int i = 0; i < 3; ++i) {
    const int item = Value(kMIDI, i);
    if (item >= 2 && item - 2 < nMidi) graph_.AttachMIDISource(i, &midiEntry[item - 2]);
  }
  const int clockItem = Value(kMIDI, 3);
  if (clockItem >= 2 && clockItem - 2 < gMIDIClockSourceIndexCount) {
    const int index = gMIDIClockSourceIndexList[clockItem - 2];
    if (index >= 0 && index < nClockMidi) graph_.AttachMIDIClockSource(&clockMidiEntry[index]);
  }
  graph_.stopGraph();
  if (outItem <= 1 || SelectedDevice() < 0) {
    graph_.graphSetOutputDeviceToNone();
    Enable(kPLAY, true);
    Enable(kSTOP, false);
    canPlay = false;
  } else {
    const OutputDevice& device = gAudioDeviceList[SelectedDevice()];
    const int f = SelectedFormat();
    if (f < 0) throw NRXIfNotException("streamIndex > 0", nullptr);
    const Stream& stream = device.formats[f];
    const int frames = BufferFrameSize_SliderValueToBufferSize(
        static_cast<int>(stream.range.minimum), static_cast<int>(stream.range.maximum), slider);
    currentBufferFrameSize = static_cast<uint32_t>(frames);
    currentStartingChannel = startingChannel;
    // The checked access throws if the popup and the device's list no longer agree, instead of
    // passing on a stray ID.
    const uint32_t clockID = clockIndex == -1 ? 0 : device.clockSourceIDs.at(clockIndex);
    bool cancelled = false, done = false;
    const AudioStreamBasicDescription format = stream.format;
    graph_.graphSetOutputDeviceAndStream(device.id, device.anyRate, &format, frames, -1,
                                         startingChannel, clockIndex != -1, clockID,
                                         !gBufferFrameSizeControlUserTouched, cancelled, done);
    // The new settings were not taken: the graph is not started here, and the auto-stop, the knob
    // mode and the file stay as they were.
    if (!done) return done;
    graph_.startGraph();
    Enable(kSTOP, true);
    Enable(kPLAY, false);
    canPlay = true;
  }
  // From here the switch, limit and knob mode of the dialog take effect; until then they are only
  // values in the controls. saveSettings reads these globals, so they are set before it.
  gUseAutoStop = Value(kfSTO) != 0;
  gStopCPUUsage = Value(kbSTO);
  gKnobMode = Value(kKNOB) - 1;
  CalcCPULoad_SetAutoStop(gUseAutoStop, gStopCPUUsage);
  TalvikHostMIDIManager_SetKnobMode(gKnobMode);
  if (save && isSetupPressed) saveSettings();
  Changed();
  return true;
}

// An empty variable counts as unset. NRXNullException stands for neither variable being set, which
// saveSettings reports in its own words. The limit counts bytes: a path of 256 passes, one of 257
// is refused.
std::string SettingsDialog::getSettingFilePath() {
  std::string folder;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    folder = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    folder = std::string(h) + "/.config";
  else
    throw NRXNullException("*cfPrefsDirURL", nullptr);
  const std::string path = folder + "/TAVO Vesk Editor Preferences";
  if (!(path.size() <= kMaxPath))
    throw NRXException("The path of the settings file would be longer than 256 bytes.", nullptr);
  return path;
}

// Saves what is in force, taken from the graph and the globals, so it belongs after applying. With
// no device chosen, the device, format and port fields stay blank. Failures are reported and not
// thrown, so the applied settings remain.
void SettingsDialog::saveSettings() {
  SaveData s;
  const int d = SelectedDevice();
  if (d >= 0) {
    const OutputDevice& device = gAudioDeviceList[d];
    s.outputDeviceName = device.name;
    if (!s.outputDeviceName.empty()) s.streamFormat = *graph_.getCurrentFormat();
    for (int i = 0; i < 4; ++i) {
      MidiEntry e;
      if (i < 3)
        graph_.GetCurrentMIDISource(i, e);
      else
        graph_.GetCurrentMIDIClockSource(e);
      CFStringRef port = nullptr, dev = nullptr;
      const bool found = i < 3 ? getMidiNamesByUniqueID(&e, &port, &dev)
                               : getClockMidiNamesByUniqueID(&e, &port, &dev);
      // A port that is not found keeps an empty name, and an empty name is what loading takes for
      // no port, whatever the entry holds.
      if (found) {
        s.portName[i] = HostStringBytes(port);
        s.deviceName[i] = HostStringBytes(dev);
      }
      s.entry[i] = e.Serialize();
    }
  }
  s.bufferFrameSize = currentBufferFrameSize;
  // An empty channel popup gives -2, which the file's range does not allow; it is saved as the
  // first pair.
  s.startingChannel = currentStartingChannel < 0 ? 0 : currentStartingChannel;
  s.version = SaveData::kCurrentVersion;
  s.useAutoStop = gUseAutoStop;
  s.autoStopLimit = gStopCPUUsage;
  s.knobMode = gKnobMode;
  if (d >= 0) {
    bool has = false, settable = false;
    Device_IsSupportClockSource(gAudioDeviceList[d].id, has, settable);
    // Asked from the device and not from the popup. A source that cannot be set is saved as 0.
    if (has && settable) Device_GetCurrentClockSourceID(gAudioDeviceList[d].id, s.clockSourceId);
  }
  const std::vector<uint8_t> bytes = s.Serialize();
  std::string path;
  try {
    path = getSettingFilePath();
  } catch (const NRXNullException&) {
    FailureReporter::Report("The settings could not be saved.", "Neither XDG_CONFIG_HOME nor HOME is set.");
    return;
  } catch (const NRXException& e) {
    FailureReporter::Report("The settings could not be saved.", FailureReporter::ReasonOf(e));
    return;
  }
  // A first run on an account without the folder makes it; the file is
  // replaced whole, so a failed write leaves the former settings intact.
  std::string why;
  if (!os::SaveFileInFolder(path, bytes.data(), bytes.size(), &why)) {
    why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    FailureReporter::Report("The settings could not be saved.", why + ".");
  }
}

// Reads and checks the file without touching the dialog. A file that does not exist throws
// NRXNullException; the other failures throw NRXException with a sentence for the person.
SaveData SettingsDialog::ReadSettingsFile() {
  const std::string path = getSettingFilePath();
  // A folder opens as a stream that reads nothing, which would pass for an
  // empty file. It is left alone: it may hold what someone keeps there.
  std::error_code error;
  if (std::filesystem::is_directory(path, error))
    throw NRXException("There is a folder where the settings file belongs.", nullptr);
  std::vector<uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      // Taken at once, because the status query below may change errno.
      const int err = errno;
      // Only a file that is not there means a first run; one that is there
      // and cannot be opened is no reason to drop its settings unsaid.
      if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found)
        throw NRXNullException("fp", nullptr);
      const std::string why = std::string("The file cannot be opened: ") + std::strerror(err) + ".";
      throw NRXException(why.c_str(), nullptr);
    }
    // Reads at most one full record, so anything after it is ignored; the buffer is then cut to
    // what was read, and Parse judges by that length.
    bytes.resize(SaveData::kSize);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  SaveData s;
  std::string reason;
  if (!SaveData::Parse(bytes.data(), bytes.size(), &s, &reason))
    throw NRXException(reason.c_str(), nullptr);
  return s;
}

// Returns true if something stored could not be found again. The file is read first, so a bad one
// throws before a control changes. The order matters: the device fills the clock source popup that
// the last step selects in, and the MIDI inputs decide which MIDI clocks are offered.
bool SettingsDialog::loadSettings(bool showFormatNote) {
  const SaveData s = ReadSettingsFile();
  int foundDevice = -1;
  bool attention = LoadOutputDevice(s, showFormatNote, &foundDevice);
  attention |= LoadMidiInputs(s);
  attention |= LoadMidiClockSource(s);
  LoadOtherSettings(s);
  LoadDeviceClockSource(s, foundDevice);
  Changed();
  return attention;
}

bool SettingsDialog::LoadOutputDevice(const SaveData& s, bool showFormatNote, int* foundDevice) {
  AudioDeviceID id = 0;
  // The result is used as an item of the device popup, so the first device is 2, and 0 means not
  // found. An empty name means that no device was saved, which is no cause for attention.
  const int item = s.outputDeviceName.empty() ? 0 : getAudioDeviceIndexByName(s.outputDeviceName.c_str(), &id);
  if (!item) {
    SelectPopupItem(kOUTP, 0, 1);
    outChanged(0, 0);
    canPlay = false;
    return !s.outputDeviceName.empty();
  }
  bool attention = false;
  SelectPopupItem(kOUTP, 0, item);
  *foundDevice = item - 2;
  int stream = getAudioStreamIndexByAudioStreamBasicDescription(id, &s.streamFormat);
  // The stored format is no longer offered: the first one takes its place, and the caller is told.
  if (!stream) {
    stream = gAudioDeviceList[*foundDevice].formats.empty() ? 0 : 1;
    attention = true;
    if (showFormatNote) ShowNoteAlert("Device format changed");
  }
  outChanged(item - 1, stream);
  // Has to follow outChanged, which sets the slider from the device's current size and would
  // overwrite the stored one.
  if (SelectedFormat() >= 0)
    SetFrameSizeControlByFrameSizeValue(id, gAudioDeviceList[*foundDevice].formats[SelectedFormat()].format,
                                        s.bufferFrameSize);
  const int channels = static_cast<int>(grabCRef(kCHAN, 0)->items.size());
  // A pair the device does not have leaves the channel popup empty:
  // nothing plays rather than a channel outside the device.
  const int chanItem = s.startingChannel / 2 + 1;
  SelectPopupItem(kCHAN, 0, chanItem <= channels ? chanItem : 0);
  return attention;
}

// Frees all ports in the three popups and then takes each stored one again. A port saved with a
// device name is looked up by its stored entry, one without by its name alone. A port that is gone
// asks for attention.
bool SettingsDialog::LoadMidiInputs(const SaveData& s) {
  bool attention = false;
  for (int i = 0; i < 3; ++i) lastSelectedMidiIndex[i] = 1;
  for (int k = 0; k < 3; ++k)
    for (int item = 2; item <= nMidi + 1; ++item) SetItemEnabled(kMIDI, k, item, true);
  for (int i = 0; i < 3; ++i) {
    int item = 1;
    if (!s.portName[i].empty()) {
      MidiEntry stored = MidiEntry::Parse(s.entry[i].data());
      item = s.deviceName[i].empty() ? getMidiIndexByName(s.portName[i].c_str())
                                     : getMidiIndexByUniqueID(&stored);
      if (item <= 1) attention = true;
    }
    SelectPopupItem(kMIDI, i, item);
    if (item >= 2) {
      // Takes the port out of the other two popups and remembers it, the state that
      // PortExclusivity expects at the next change.
      for (int k = 0; k < 3; ++k)
        if (k != i) SetItemEnabled(kMIDI, k, item, false);
      lastSelectedMidiIndex[i] = item;
    }
  }
  return attention;
}

// Must run after LoadMidiInputs. The stored clock is turned into an endpoint, as its place in the
// popup depends on the inputs. If it exists but belongs to none of the selected inputs, the popup
// shows " -- " without asking for attention.
bool SettingsDialog::LoadMidiClockSource(const SaveData& s) {
  bool attention = false;
  uint64_t clockEndpoint = 0;
  if (!s.portName[3].empty()) {
    MidiEntry stored = MidiEntry::Parse(s.entry[3].data());
    const int item = s.deviceName[3].empty() ? getClockMidiIndexByName(s.portName[3].c_str())
                                             : getClockMidiIndexByUniqueID(&stored);
    if (item >= 2 && item - 2 < nClockMidi)
      clockEndpoint = clockMidiEntry[item - 2].endpoint;
    else
      attention = true;
  }
  UpdateClockSourcePopup(clockEndpoint);
  return attention;
}

void SettingsDialog::LoadOtherSettings(const SaveData& s) {
  // These defaults stand for a version 1 file, which holds none of the three values.
  gUseAutoStop = false;
  gStopCPUUsage = 100;
  gKnobMode = 2;
  if (s.version >= 2) {
    gUseAutoStop = s.useAutoStop;
    gStopCPUUsage = s.autoStopLimit;
    gKnobMode = s.knobMode;
  }
  SetSettingDialogOtherSettings(gUseAutoStop, gStopCPUUsage, gKnobMode);
}

// Selects the stored clock source of the device just loaded. An older file counts as 0, and an ID
// the device does not list leaves the first item chosen.
void SettingsDialog::LoadDeviceClockSource(const SaveData& s, int foundDevice) {
  if (foundDevice < 0 || gAudioDeviceList[foundDevice].clockSourceIDs.empty()) return;
  const uint32_t stored = s.version >= 3 ? s.clockSourceId : 0;
  const auto& ids = gAudioDeviceList[foundDevice].clockSourceIDs;
  int item = 1;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == stored) {
      item = static_cast<int>(i) + 1;
      break;
    }
  SelectPopupItem(kCLOK, 0, item);
}

// Follows the clock source that the graph's device uses now. The items are not rebuilt, so the
// popup must already list that device's sources; an unknown source shows as the first.
void SettingsDialog::RefreshClockSourcePopup() {
  const AudioDeviceID id = graph_.getCurrentAudioDeviceID();
  if (!id) return;
  uint32_t current = 0;
  Device_GetCurrentClockSourceID(id, current);
  std::vector<uint32_t> ids;
  Device_GetClockSourceIDList(id, ids);
  int item = 1;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == current) {
      item = static_cast<int>(i) + 1;
      break;
    }
  SelectPopupItem(kCLOK, 0, item);
  Changed();
}

// Brings the format popup and the buffer slider in line with what the device is really set to,
// without applying anything. Does nothing while the graph has no device.
void SettingsDialog::RefreshDeviceFormat() {
  const AudioDeviceID id = graph_.getCurrentAudioDeviceID();
  if (!id) return;
  uint32_t stream = 0;
  GetFirstStreamID(id, false, stream);
  AudioStreamBasicDescription format;
  GetStreamPhysicalFormat(stream, format);
  // Unlike the lookup by name, this index counts the devices from 1, so the list entry is index -
  // 1.
  const int index = getAudioIndexByAudioDeviceID(id);
  if (format.sampleRate == 0 && index && gAudioDeviceList[index - 1].anyRate)
    GetDeviceCurrentNominalSampleRate(id, format.sampleRate);
  int item = getAudioStreamIndexByAudioStreamBasicDescription(id, &format);
  if (!item) {
    DialogControl* s = grabCRef(kSTRM, 0);
    // The extra item is added once, however often the format changes, and is disabled so that the
    // user cannot pick it. It stays until the popup is refilled or the settings are applied.
    if (!gUnsupportedFormatItemIsAppended) {
      AppendItem(kSTRM, 0, "Unsupported format", false);
      SyncPopup(kSTRM, 0);
      gUnsupportedFormatItemIsAppended = true;
    }
    item = static_cast<int>(s->items.size());
  }
  SelectPopupItem(kSTRM, 0, item);
  os::audio::AudioValueRange range;
  uint32_t frames = 0;
  Device_GetBufferFrameSizeRangeInCurrentFormat(id, range, frames);
  // With the extra item selected there is no format, so the range is 0 to 0 and the texts show
  // "(0)" and "0.00".
  const os::audio::AudioValueRange r = SelectedRange();
  DialogControl* slider = grabCRef(kBFSZ, 0);
  slider->minimum = 0;
  slider->maximum = BufferFrameSize_GetSliderMaxValue(int(r.minimum), int(r.maximum));
  slider->value = BufferFrameSize_BufferSizeToSliderValue(int(r.minimum), int(r.maximum), int(frames));
  setLatencyString();
  Changed();
}
