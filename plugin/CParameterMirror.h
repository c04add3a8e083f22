#pragma once
// The host's side of the 71 automation parameters, kept apart from the
// image, which only the main thread touches. The main thread publishes the
// image's values and display texts here and takes from here what the host
// set, in the order it was set. The host's threads (its audio thread too)
// read and set without waiting: a value the host sets reads back at once,
// before the main thread has applied it, as the image will hold it (what a
// chunk saved meanwhile restores). Only the texts are under a lock, which
// the audio thread never asks for.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "model/paramdesc/SParamDesc.h"
#include "os/Lock.h"

class CFXSectionImpl;
namespace Oskend {
class ISection;
class ISoundSection;
}

class CParameterMirror {
 public:
  static constexpr int kCount = 71;
  // Names, labels and display texts reach the host cut to this length.
  static constexpr int kTextMax = 16;

  struct Setting {
    int index;
    float value;
    uint32_t stamp;
  };
  // Rows whose own description follows the value of another row: a master
  // effect's parameters follow its type, and a new type moves them.
  struct Followers {
    int row;
    int first;
    int last;
  };
  static constexpr Followers kFollowers[] = {{60, 61, 63}, {64, 65, 67}};
  // A row as the image holds it: its parameter id and its steps.
  struct Range {
    int id;
    int min;
    int steps;
  };

  CParameterMirror() = default;
  CParameterMirror(const CParameterMirror&) = delete;
  CParameterMirror& operator=(const CParameterMirror&) = delete;

  // Main thread, before the host has the instance: the rows' names and
  // ranges, which do not change afterwards.
  void Describe(Oskend::ISection* automation);
  // Main thread: the image's values and texts. The values live in the
  // sections of the performance edit buffer; each text is the one the
  // editor shows for the value (ParamShownText), and so is the text of a
  // value not yet applied, held to the range the image will hold it to.
  void Publish(Oskend::ISection* automation, Oskend::ISoundSection* performance);
  // Any thread: what the host set and the main thread has not applied,
  // oldest first (a parameter set twice counts once, with its last value);
  // returns the number written to out (at most kCount). With `applied`
  // (from Applied): what it had not applied when those stamps were read.
  int TakePending(Setting* out, const uint32_t* applied = nullptr) const;
  // Any thread: the stamp of each row's setting applied last (kCount).
  void Applied(uint32_t* stamps) const;
  // Any thread: the stamp of the host's last setting so far; every later
  // setting's is later (compared by age, across the counter's wrap).
  uint32_t Stamp() const { return nextStamp_.load(std::memory_order_acquire); }
  // Main thread, after the image holds the setting and Publish has run.
  void MarkApplied(const Setting& setting);
  // Host threads other than the audio thread: a chunk the host set waits
  // to go in. Until ClearChunk the rows read as `image` (the image's size,
  // laid out as the one that starts at `base`) holds them, as their own
  // sections described them at the last publish (an effect's parameters
  // as its type in `image` has them), and what the host set until `stamp`
  // no longer counts.
  void ShowChunk(const uint8_t* image, const uint8_t* base, size_t size, uint32_t stamp);
  // Main thread: the chunks that waited are in the image.
  void ClearChunk();
  // Any thread: a chunk that waits to go in replaces the setting (made
  // before it) or holds the setting's value in its row.
  bool ChunkRestores(const Setting& setting) const;
  bool HasPending() const;

  // Any thread.
  bool HasRow(int index) const;
  // False without a row.
  bool RangeOf(int index, Range* range) const;
  void Set(int index, float value);
  // For a row: the step a host value stands for, and whether writing that
  // step changes a field that holds `held` (the step the host reads of it
  // changes nothing, also where the field holds a value outside the row's
  // range).
  int StepOf(int index, float value) const;
  bool Changes(int index, int step, int held) const;
  // The row's value as the image holds it, or, while a chunk set or the
  // host's settings wait to go in, as the image will hold it once they are
  // in (written as the sections write them: held to the range of the
  // parameter's own row, an effect's parameters under the type the effect
  // will have, a new type's defaults laid over them), so that the host
  // reads back what a chunk it takes now restores.
  float Get(int index) const;

  // The host thread that tells the host of an edit, around that call:
  // while it lasts the row reads as the value told, which later edits
  // (already in the mirror) may have passed.
  void Tell(int index, float value);
  void Told(int index);

  // Host threads other than the audio thread; false without a row, and
  // the text is left as it was.
  bool Name(int index, char* text) const;
  bool Label(int index, char* text) const;
  bool Display(int index, char* text) const;

 private:
  struct Row {
    bool valid = false;
    int id = 0;
    int min = 0;
    int steps = 1;
    char name[kTextMax + 1] = {};
    char label[kTextMax + 1] = {};
  };
  static uint32_t StampOf(uint64_t packed) { return static_cast<uint32_t>(packed >> 32); }
  // How a section writes and reads a row's field, published for the
  // host's threads: held to [min, max]; nothing into a locked field; a
  // field the section lacks reads 0 and takes nothing; an unknown field
  // cannot be foreseen.
  enum FieldKind : int { kUnknownField = 0, kWritable, kLocked, kAbsent };
  struct Field {
    int kind = kUnknownField;
    int min = 0;
    int max = 0;
  };
  struct PublishedField {
    std::atomic<int> kind{kUnknownField};
    std::atomic<int> min{0};
    std::atomic<int> max{0};
    void Store(const Field& f);
    Field Load() const;
  };
  static Field FieldOf(const SParamDesc* desc);
  // Parameter `id` of an effect slot as the slot describes it under effect
  // type `type` (to `desc`), and what that type's defaults give it (to
  // `byDefault`, left as it is when that cannot be told).
  static Field TypedField(CFXSectionImpl& fx, int id, int type, SParamDesc* desc, int* byDefault);
  // True while the host's last setting of the row is not in the image,
  // which setting gets (shown: not one a waiting chunk replaces; applied:
  // the stamp applied last, else the row's own).
  bool PendingSetting(int index, Setting* setting, bool shown = false, const uint32_t* applied = nullptr) const;
  // The value the row will have once what waits for it is in (a chunk, the
  // host's settings of the row and of the effect type it follows), and
  // the effect type it will be read under; false when nothing waits.
  bool Foreseen(int index, int* value, int* type) const;
  // The row's value in a chunk that waits to go in.
  bool ChunkValue(int index, int* value) const;
  // The row's value the settings start from: the waiting chunk's, else
  // the image's.
  int BaseValue(int index) const;
  // The leading row (an effect's type) the row follows and the row's slot
  // among the followers; false for a row that follows none.
  static bool LeaderOf(int index, int* leader, int* slot);
  // Row index's value in `image` (laid out as the one at `base`) as `own`
  // describes its field, held to its range; kNoStep when it does not.
  int ValueIn(int index, const SParamDesc& own, const uint8_t* image, const uint8_t* base, size_t size) const;

  Row rows_[kCount];
  // The host's last setting: its stamp in the high word, the value's bits
  // in the low one (0 stamp: never set).
  std::atomic<uint64_t> set_[kCount]{};
  std::atomic<uint32_t> applied_[kCount]{};
  std::atomic<float> published_[kCount]{};
  // Each row's value in the image at the last publish (kNoStep: none).
  std::atomic<int> values_[kCount]{};
  // While the host is told a value: the value's bits, with bit 32 set.
  std::atomic<uint64_t> told_[kCount]{};
  // A chunk waiting to go in: each row's value in it (kNoStep: none), and
  // the stamp of the last setting it replaces.
  static constexpr int kNoStep = INT32_MIN;
  std::atomic<bool> chunkShown_{false};
  std::atomic<uint32_t> chunkStamp_{0};
  std::atomic<int> chunkValue_[kCount]{};
  std::atomic<uint32_t> nextStamp_{0};
  mutable os::Lock textLock_;
  char texts_[kCount][kTextMax + 1] = {};
  // Each row as its parameter's own section described it at the last
  // publish: what a value not yet applied will show.
  SParamDesc shown_[kCount] = {};
  // The rows that follow another row's value, as they would be described
  // under each of its values (a master effect's parameters under each
  // type), at the last publish; and each row as a chunk waiting to go in
  // holds it.
  static constexpr int kFollowerCount = 6;
  static constexpr int kMaxTypes = 8;
  SParamDesc typed_[kFollowerCount][kMaxTypes] = {};
  SParamDesc chunkDesc_[kCount] = {};
  // The same for the host's threads, at the last publish: each row's field
  // as its own section describes it now, each follower's field under each
  // type, and what that type's defaults give it.
  PublishedField fields_[kCount];
  PublishedField typedFields_[kFollowerCount][kMaxTypes];
  std::atomic<int> typedDefaults_[kFollowerCount][kMaxTypes]{};
};
