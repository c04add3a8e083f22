/*
 * Looks up wording for failures in two constant tables, one keyed by status number and one by call
 * name. Both lookups scan from the top and return the first matching row, so order matters only
 * where two rows share a key. A key with no row still yields text built from the key itself, so a
 * caller has no failure case to handle. No state is kept between calls.
 */
#include "host/StatusText.h"

#include <cstdint>

#include "host/AudioComponent.h"
#include "os/audio/AudioTypes.h"
#include "os/midi/Types.h"

namespace {

// The text points at a string literal, so a row owns nothing.
struct StatusRow {
  long code;
  const char* text;
};

// Codes from several headers share this one number space. A new row whose number equals that of an
// earlier row would never be reached.
const StatusRow kStatuses[] = {
    {kStatusParamErr, "a value was refused"},
    {kStatusMemFullErr, "out of memory"},
    {kStatusCantOpenComponent, "the component could not be opened"},
    {os::audio::kErrUnknownProperty, "the audio device does not know that setting"},
    {os::audio::kErrBadDevice, "the audio device is gone"},
    {os::audio::kErrIllegalOperation, "the audio device does not allow that now"},
    {os::audio::kErrUnsupportedFormat, "the audio device does not support that format"},
    {os::audio::kErrHardware, "the audio hardware failed"},
    {os::midi::kErrNoService, "no MIDI system is available"},
    {os::midi::kErrBadArgument, "a MIDI call was given a wrong value"},
    {os::midi::kErrNoSuchEndpoint, "the MIDI port is gone"},
    {os::midi::kErrNoProperty, "the MIDI port lacks that property"},
    {os::midi::kErrNoDevice, "the MIDI port belongs to no device"},
    {os::midi::kErrInvalidPort, "the MIDI connection is gone"},
    {os::midi::kErrEndpointGone, "the MIDI port was unplugged"},
    {AudioComponent::kErrUninitialized, "the editor component is not started"},
    {AudioComponent::kErrFormatNotSupported, "the editor component does not support that format"},
    {AudioComponent::kErrNoView, "the editor component has no window"},
    {AudioComponent::kErrViewNotYet, "the editor component did not open its window in time"},
    {AudioComponent::kErrFailedInitialization, "the editor component could not start"},
};

struct CallRow {
  const char* call;
  const char* text;
};

// Names must match to the last character: "pft " ends in a blank, and "pft" without it would come
// back unchanged. Several names may share one text.
const CallRow kCalls[] = {
    {"OpenAComponent", "opening Vesk Plug-In Editor"},
    {"AudioUnitInitialize", "starting the editor component"},
    {"AudioUnitUninitialize", "stopping the editor component"},
    {"AudioUnitGetProperty", "setting up the editor component"},
    {"AudioUnitSetProperty", "setting up the editor component"},
    {"AudioUnitCarbonViewCreate", "opening the editor's view"},
    {"AudioDeviceAddIOProc", "connecting to the audio device"},
    {"AudioDeviceStart", "starting the audio device"},
    {"AudioDeviceStop", "stopping the audio device"},
    {"AudioDeviceAddPropertyListener", "watching the audio device"},
    {"AudioDeviceRemovePropertyListener", "releasing the audio device"},
    {"AudioConverterNew", "converting to the audio device's format"},
    {"AudioConverterSetProperty", "routing to the audio device's channels"},
    {"fsiz", "reading the audio device's buffer size"},
    {"stm#", "reading the audio device's streams"},
    {"pft ", "reading the audio device's format"},
    {"CreateStandardAlert", "showing an alert"},
    {"TalvikHostMIDIManager_RebuildDataList", "listing the MIDI controllers"},
};

}  // namespace

std::string StatusText(long code) {
  for (const StatusRow& row : kStatuses)
    if (row.code == code) return row.text;
  // Example: -108 finds its row and gives "out of memory"; a code without a row keeps its sign and
  // digits after "status ".
  return "status " + std::to_string(code);
}

std::string CallText(const std::string& call) {
  // Comparing a std::string with a C string compares the characters, not the addresses, so names
  // built at run time match too.
  for (const CallRow& row : kCalls)
    if (call == row.call) return row.text;
  return call;
}
