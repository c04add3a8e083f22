#pragma once
// How the image's sections write a host's setting of each of the 71
// automated rows, taken on the loop thread with the state a save writes, so
// that a host's thread writes the same bytes into its own copy of that
// state while the loop thread is busy: each row's field as its section
// describes it (a master effect's parameters under each of the effect's
// types), and what a new master effect type does to its slot (the
// performance lays the type's defaults over the effect's parameters).
//
// A write here is the section's plain write: the value held to the row's
// range, nothing into a row the section shows locked, nothing into a row it
// does not describe (one that an effect's type lacks, which reads 0). A row
// whose field lies outside the image, that its section describes as no
// number, or whose effect's type the image does not hold as the slot has
// it, cannot be written here (false).
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "plugin/CParameterMirror.h"

class IAccessorI;
namespace Oskend {
class ISoundSection;
}

class CHostRowWrites {
 public:
  static constexpr int kCount = CParameterMirror::kCount;

  // Loop thread: the rows of `mirror` as the sections of the performance
  // edit buffer describe them now, on the image that starts at `base`.
  void Take(const CParameterMirror& mirror, Oskend::ISoundSection* performance, const uint8_t* base,
            size_t size);

  // Any thread, on a copy of the image the rows were taken with (or one
  // that Write changed): the row's value as its section reads it.
  bool Read(const uint8_t* image, int row, int* value) const;
  // As the section's PutParamI(value) writes it.
  bool Write(uint8_t* image, int row, int value) const;
  // Any thread: both write every row alike.
  bool SameAs(const CHostRowWrites& other) const;

 private:
  static constexpr int kSlots = static_cast<int>(std::size(CParameterMirror::kFollowers));
  static constexpr int kFollowersPerSlot = 3;
  static constexpr int kMaxTypes = 8;
  struct Field {
    bool valid = false;
    // No parameter of the section's: it reads 0 and takes nothing.
    bool absent = false;
    bool locked = false;
    size_t block = 0;  // where the section's block starts in the image
    unsigned offset = 0;
    const IAccessorI* accessor = nullptr;
    int min = 0;
    int max = 0;
  };
  // A master effect: where its block lies, the defaults each type lays
  // over it, and its automated parameters under each type.
  struct Slot {
    bool valid = false;
    size_t block = 0;
    std::span<const uint8_t> defaults[kMaxTypes];
    Field followers[kFollowersPerSlot][kMaxTypes];
  };

  // The field `desc` describes (none: the section has no such parameter).
  static Field FieldOf(const SParamDesc* desc, const uint8_t* base, size_t size);
  static bool Same(const Field& a, const Field& b);
  static int ReadField(const uint8_t* image, const Field& field);
  void TakeSlot(int slot, const CParameterMirror& mirror, Oskend::ISoundSection* performance, const uint8_t* base,
                size_t size);
  // The row's field in `image`: a master effect's parameter under the type
  // the image holds. Null when it cannot be written here.
  const Field* FieldIn(const uint8_t* image, int row) const;

  Field rows_[kCount];
  Slot slots_[kSlots];
};
