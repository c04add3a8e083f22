/*
 * Keeps a flat description of where each automated row lies in the state image, so that a row can
 * be read or written in a copy of it without calling the sections. Take fills the rows first and
 * then the effect slots, which lean on them; positions are distances from the image's start, so
 * they hold for a copy of the same layout. Read and Write go through FieldIn, which picks a
 * follower row's field by the effect type in the image at hand. Take rewrites the members those
 * two read, so it must not run beside them on one object.
 */
#include "plugin/CHostRowWrites.h"

#include <algorithm>
#include <cstring>

#include "model/CFXSectionImpl.h"
#include "model/IAccessorI.h"
#include "model/ISection.h"
#include "model/ISoundSection.h"

namespace {

// The widest field an accessor reads (a 32-bit word).
constexpr size_t kFieldBytes = 4;

// The follower tables have three places, indexed by the row minus its group's first row. A longer
// group would run past them, so the build stops instead.
constexpr bool FollowersFit() {
  for (const CParameterMirror::Followers& f : CParameterMirror::kFollowers)
    if (f.last - f.first + 1 != 3) return false;
  return true;
}
static_assert(FollowersFit());

}  // namespace

CHostRowWrites::Field CHostRowWrites::FieldOf(const SParamDesc* desc, const uint8_t* base, size_t size) {
  Field f;
  if (!desc) {
    f.valid = f.absent = true;
    return f;
  }
  const auto* block = static_cast<const uint8_t*>(desc->data);
  const bool number = desc->ptype != PTYPE_NONE && desc->ptype != PTYPE_STRING;
  // The block is checked against both ends of the image before the subtraction, so the distance
  // cannot be negative. The widest read must fit too: in 100 bytes, a block at 90 passes with
  // offset 6 (100) and fails with offset 7 (101).
  if (!number || !desc->accessor || !block || !base || block < base || block >= base + size ||
      static_cast<size_t>(block - base) + desc->offset + kFieldBytes > size)
    return f;
  f.valid = true;
  // (PutParamIEx refuses a row with either read-only bit.)
  f.locked = (desc->flags & 3u) != 0;
  f.block = static_cast<size_t>(block - base);
  f.offset = desc->offset;
  f.accessor = static_cast<const IAccessorI*>(desc->accessor);
  f.min = desc->min;
  f.max = desc->max;
  return f;
}

bool CHostRowWrites::Same(const Field& a, const Field& b) {
  return a.valid == b.valid && a.absent == b.absent && a.locked == b.locked && a.block == b.block &&
         a.offset == b.offset && a.accessor == b.accessor && a.min == b.min && a.max == b.max;
}

int CHostRowWrites::ReadField(const uint8_t* image, const Field& field) {
  // As GetParamI reads it: held to the row's range.
  if (field.absent) return 0;
  return std::clamp(field.accessor->Get(image + field.block, field.offset), field.min, field.max);
}

void CHostRowWrites::Take(const CParameterMirror& mirror, Oskend::ISoundSection* performance, const uint8_t* base,
                          size_t size) {
  for (int i = 0; i < kCount; ++i) {
    // Cleared first, so a row skipped below ends invalid instead of keeping what an earlier call
    // found.
    rows_[i] = {};
    CParameterMirror::Range range{};
    Oskend::ISection* owner = nullptr;
    if (!performance || !mirror.RangeOf(i, &range)) continue;
    // (The automation section reads a row without an owner as 0 and
    // writes nothing there, as the owner does a parameter it lacks.)
    SParamDesc desc{};
    const bool described =
        performance->FindSectionByPID(range.id, &owner) && owner && owner->GetParamDesc(range.id, &desc);
    rows_[i] = FieldOf(described ? &desc : nullptr, base, size);
  }
  // This comes last because each slot reads its type row and compares its followers in rows_.
  for (int s = 0; s < kSlots; ++s) TakeSlot(s, mirror, performance, base, size);
}

void CHostRowWrites::TakeSlot(int slot, const CParameterMirror& mirror, Oskend::ISoundSection* performance,
                              const uint8_t* base, size_t size) {
  const CParameterMirror::Followers& f = CParameterMirror::kFollowers[slot];
  Slot& out = slots_[slot];
  out = {};
  CParameterMirror::Range range{};
  Oskend::ISection* owner = nullptr;
  auto* fx = performance && mirror.RangeOf(f.first, &range) && performance->FindSectionByPID(range.id, &owner)
                 ? dynamic_cast<CFXSectionImpl*>(owner)
                 : nullptr;
  const Field& type = rows_[f.row];
  // The whole block has to lie inside the image, because Write copies a full block of defaults
  // over it.
  if (!fx || !type.valid || type.absent || !fx->Data() || fx->Data() < base ||
      static_cast<size_t>(fx->Data() - base) + CFXSectionImpl::kBlockSize > size)
    return;
  out.block = static_cast<size_t>(fx->Data() - base);
  for (int t = 0; t < kMaxTypes; ++t) {
    out.defaults[t] = fx->DefaultsOfType(static_cast<unsigned>(t));
    for (int k = 0; k < kFollowersPerSlot; ++k) {
      SParamDesc desc{};
      if (!mirror.RangeOf(f.first + k, &range)) continue;
      const bool described = fx->GetParamDescOfType(static_cast<unsigned>(t), range.id, &desc);
      out.followers[k][t] = FieldOf(described ? &desc : nullptr, base, size);
    }
  }
  // The parameters are read under the type the image holds: it must be the
  // one the slot describes them under now.
  const int now = ReadField(base, type);
  if (now < 0 || now >= kMaxTypes) return;
  // If the description under the current type differs from the row's own, the per-type tables do
  // not match the rows and the slot stays invalid.
  for (int k = 0; k < kFollowersPerSlot; ++k)
    if (!Same(out.followers[k][now], rows_[f.first + k])) return;
  out.valid = true;
}

const CHostRowWrites::Field* CHostRowWrites::FieldIn(const uint8_t* image, int row) const {
  if (row < 0 || row >= kCount) return nullptr;
  for (int s = 0; s < kSlots; ++s) {
    const CParameterMirror::Followers& f = CParameterMirror::kFollowers[s];
    if (row < f.first || row > f.last) continue;
    // There is no falling back on rows_ for a follower: it describes the row under the type held
    // at Take, and another type may give it another offset or range.
    if (!slots_[s].valid) return nullptr;
    const int type = ReadField(image, rows_[f.row]);
    if (type < 0 || type >= kMaxTypes) return nullptr;
    const Field& field = slots_[s].followers[row - f.first][type];
    return field.valid ? &field : nullptr;
  }
  return rows_[row].valid ? &rows_[row] : nullptr;
}

bool CHostRowWrites::Read(const uint8_t* image, int row, int* value) const {
  const Field* field = FieldIn(image, row);
  if (!field) return false;
  *value = ReadField(image, *field);
  return true;
}

bool CHostRowWrites::Write(uint8_t* image, int row, int value) const {
  const Field* field = FieldIn(image, row);
  if (!field) return false;
  const Slot* led = nullptr;
  for (int s = 0; s < kSlots; ++s)
    if (CParameterMirror::kFollowers[s].row == row) led = &slots_[s];
  // A new type resets the effect: without the slot that cannot be done here.
  if (led && !led->valid) return false;
  if (field->locked || field->absent) return true;
  field->accessor->Put(image + field->block, field->offset, std::clamp(value, field->min, field->max));
  if (!led) return true;
  // The performance lays the defaults of the type it now reads over the
  // effect's parameters.
  const int type = ReadField(image, *field);
  if (type < 0 || type >= kMaxTypes || led->defaults[type].size() != CFXSectionImpl::kBlockSize) return false;
  // This happens even when the type is the one already held, so a follower's value meant to last
  // has to be written after the type.
  std::memcpy(image + led->block, led->defaults[type].data(), CFXSectionImpl::kBlockSize);
  return true;
}

// Accessors and defaults are compared by address, not content: equal bytes stored elsewhere count
// as different.
bool CHostRowWrites::SameAs(const CHostRowWrites& other) const {
  for (int i = 0; i < kCount; ++i)
    if (!Same(rows_[i], other.rows_[i])) return false;
  for (int s = 0; s < kSlots; ++s) {
    const Slot& a = slots_[s];
    const Slot& b = other.slots_[s];
    if (a.valid != b.valid || a.block != b.block) return false;
    for (int t = 0; t < kMaxTypes; ++t) {
      if (a.defaults[t].data() != b.defaults[t].data() || a.defaults[t].size() != b.defaults[t].size()) return false;
      for (int k = 0; k < kFollowersPerSlot; ++k)
        if (!Same(a.followers[k][t], b.followers[k][t])) return false;
    }
  }
  return true;
}
