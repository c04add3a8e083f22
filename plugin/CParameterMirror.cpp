/*
 * Passes the automated rows' values, settings and texts between the loop thread and the host's
 * threads. Describe fixes the rows and must come first, as rows not marked valid are passed over.
 * Publish then puts out what the sections hold; Set leaves a stamped setting, which TakePending
 * hands over oldest first and MarkApplied retires. Until then Get and Display answer with what
 * Foreseen works out from published values, a shown chunk and waiting settings. Values and
 * settings travel through atomics, while texts and descriptions are guarded by textLock_.
 */
#include "plugin/CParameterMirror.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "model/CFXSectionImpl.h"
#include "model/IAccessorI.h"
#include "model/ISection.h"
#include "model/ISoundSection.h"
#include "model/ParamShownText.h"
#include "plugin/CParameter.h"

namespace {

// strncpy writes no terminator when the text has kTextMax characters or more, hence the zero after
// it; out must have room for kTextMax + 1.
void CopyCut(char* out, const char* text) {
  std::strncpy(out, text ? text : "", CParameterMirror::kTextMax);
  out[CParameterMirror::kTextMax] = 0;
}

}  // namespace

void CParameterMirror::Describe(Oskend::ISection* automation) {
  for (int i = 0; i < kCount; ++i) {
    Row& row = rows_[i];
    SParamDesc desc{};
    row.valid = automation && automation->GetParamDescByIndex(static_cast<unsigned>(i), &desc);
    if (!row.valid) continue;
    row.id = desc.id;
    row.min = desc.min;
    // Both ends count: a row from 0 to 127 has 128 steps, the n that the CParameter conversions
    // take.
    row.steps = desc.max + 1 - desc.min;
    CopyCut(row.name, desc.name);
    CopyCut(row.label, desc.label);
  }
}

// max is stored last with release and Load fetches it first with acquire, so a reader that sees
// this max sees a kind and min at least as new. Changing either order breaks that.
void CParameterMirror::PublishedField::Store(const Field& f) {
  kind.store(f.kind, std::memory_order_relaxed);
  min.store(f.min, std::memory_order_relaxed);
  max.store(f.max, std::memory_order_release);
}

CParameterMirror::Field CParameterMirror::PublishedField::Load() const {
  Field f;
  f.max = max.load(std::memory_order_acquire);
  f.min = min.load(std::memory_order_relaxed);
  f.kind = kind.load(std::memory_order_relaxed);
  return f;
}

CParameterMirror::Field CParameterMirror::FieldOf(const SParamDesc* desc) {
  Field f;
  // (The automation section reads a row its owner lacks as 0 and writes
  // nothing there.)
  if (!desc) {
    f.kind = kAbsent;
    return f;
  }
  if (desc->ptype == PTYPE_NONE || desc->ptype == PTYPE_STRING || !desc->accessor || !desc->data) return f;
  // (PutParamIEx refuses a row with either read-only bit.)
  f.kind = (desc->flags & 3u) != 0 ? kLocked : kWritable;
  f.min = desc->min;
  f.max = desc->max;
  return f;
}

// byDefault is left alone when the default cannot be told, so the caller has to set it to kNoStep
// beforehand.
CParameterMirror::Field CParameterMirror::TypedField(CFXSectionImpl& fx, int id, int type, SParamDesc* desc,
                                                     int* byDefault) {
  const bool described = fx.GetParamDescOfType(static_cast<unsigned>(type), id, desc);
  if (!described) *desc = {};
  const Field field = FieldOf(described ? desc : nullptr);
  // What the type's defaults, laid over the effect's block, give the field
  // (read as the section reads it).
  if (field.kind == kAbsent) {
    *byDefault = 0;
  } else if (field.kind != kUnknownField && desc->data == fx.Data()) {
    const std::span<const uint8_t> defaults = fx.DefaultsOfType(static_cast<unsigned>(type));
    const auto* accessor = static_cast<const IAccessorI*>(desc->accessor);
    if (defaults.size() == CFXSectionImpl::kBlockSize)
      *byDefault = std::clamp(accessor->Get(defaults.data(), desc->offset), field.min, field.max);
  }
  return field;
}

void CParameterMirror::Publish(Oskend::ISection* automation, Oskend::ISoundSection* performance) {
  if (!automation) return;
  // The sections are asked and the texts built into local arrays, so textLock_ is held only for
  // the copies at the end and Display waits briefly.
  char texts[kCount][kTextMax + 1] = {};
  SParamDesc shown[kCount] = {};
  for (int i = 0; i < kCount; ++i) {
    const Row& row = rows_[i];
    if (!row.valid) continue;
    const int value = automation->GetParamI(row.id);
    values_[i].store(value, std::memory_order_release);
    published_[i].store(CParameter::RegulateFromInt(value, row.steps, row.min), std::memory_order_release);
    // The text the editor shows, from the row as the parameter's own
    // section describes it now (an effect's parameters follow its type);
    // its converter lasts as long as the process.
    Oskend::ISection* owner = nullptr;
    const bool own = performance && performance->FindSectionByPID(row.id, &owner) && owner &&
                     owner->GetParamDesc(row.id, &shown[i]);
    fields_[i].Store(FieldOf(own ? &shown[i] : nullptr));
    const std::string text = Oskend::LongForm(own ? Oskend::ParamShownText(*owner, row.id)
                                                  : automation->GetParamS(row.id));
    CopyCut(texts[i], text.c_str());
  }
  // How each row that follows another would be described under each of
  // its values (a chunk waiting to go in, or a type the host set, may hold
  // another effect type), and what each type's defaults give it.
  SParamDesc typed[kFollowerCount][kMaxTypes] = {};
  // Counts follower rows across the groups in table order; LeaderOf and ShowChunk number them the
  // same way, and the three must stay in step.
  int slot = 0;
  for (const Followers& f : kFollowers) {
    for (int i = f.first; i <= f.last; ++i, ++slot) {
      Oskend::ISection* owner = nullptr;
      auto* fx = performance && rows_[i].valid && performance->FindSectionByPID(rows_[i].id, &owner)
                     ? dynamic_cast<CFXSectionImpl*>(owner)
                     : nullptr;
      for (int t = 0; t < kMaxTypes; ++t) {
        int value = kNoStep;
        const Field field = fx && t < rows_[f.row].steps ? TypedField(*fx, rows_[i].id, t, &typed[slot][t], &value)
                                                         : Field{};
        typedFields_[slot][t].Store(field);
        typedDefaults_[slot][t].store(value, std::memory_order_release);
      }
    }
  }
  std::lock_guard<os::Lock> g(textLock_);
  std::memcpy(texts_, texts, sizeof texts_);
  std::memcpy(shown_, shown, sizeof shown_);
  std::memcpy(typed_, typed, sizeof typed_);
}

// A setting waits while its stamp differs from the applied one; stamp 0 means the row was not set.
// With shown, settings no newer than the shown chunk are left out, since the chunk replaces them.
bool CParameterMirror::PendingSetting(int index, Setting* setting, bool shown, const uint32_t* applied) const {
  const uint64_t packed = set_[index].load(std::memory_order_acquire);
  const uint32_t stamp = StampOf(packed);
  if (stamp == 0 || stamp == (applied ? applied[index] : applied_[index].load(std::memory_order_acquire)))
    return false;
  // The signed difference survives the counter's wrap: chunk 12 against setting 10 gives 2 and
  // hides it, against 13 gives -1 and does not; chunk 2 against 0xFFFFFFFF gives 3 and hides it.
  if (shown && chunkShown_.load(std::memory_order_acquire) &&
      static_cast<int32_t>(chunkStamp_.load(std::memory_order_acquire) - stamp) >= 0)
    return false;
  const auto bits = static_cast<uint32_t>(packed);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  *setting = {index, value, stamp};
  return true;
}

// With three rows in each group, the second row of the second group gets slot 3 + 1 = 4.
bool CParameterMirror::LeaderOf(int index, int* leader, int* slot) {
  int first = 0;
  for (const Followers& f : kFollowers) {
    if (index >= f.first && index <= f.last) {
      *leader = f.row;
      *slot = first + index - f.first;
      return true;
    }
    first += f.last - f.first + 1;
  }
  return false;
}

int CParameterMirror::StepOf(int index, float value) const {
  return CParameter::QuantizeToInt(value, rows_[index].steps, rows_[index].min);
}

// A host may hand back the value it was given, so a step equal to the held value's round trip
// counts as no change. This matters for a held value outside the range: with min 0 and 128 steps,
// 130 is told as 1.0, which quantises to 127, so step 127 leaves 130 in place.
bool CParameterMirror::Changes(int index, int step, int held) const {
  const Row& row = rows_[index];
  return step != held &&
         step != CParameter::QuantizeToInt(CParameter::RegulateFromInt(held, row.steps, row.min), row.steps, row.min);
}

int CParameterMirror::BaseValue(int index) const {
  if (int value; ChunkValue(index, &value)) return value;
  return values_[index].load(std::memory_order_acquire);
}

// Plays the waiting settings over the base value without touching the image. On false the caller
// falls back on what was published. type has a meaning only for rows that follow another.
bool CParameterMirror::Foreseen(int index, int* value, int* type) const {
  int leader = -1, slot = 0;
  const bool follows = LeaderOf(index, &leader, &slot);
  Setting own{}, lead{};
  const bool ownWaits = PendingSetting(index, &own, true);
  const bool leadWaits = follows && PendingSetting(leader, &lead, true);
  const bool chunk = chunkShown_.load(std::memory_order_acquire);
  if (!ownWaits && !leadWaits && !chunk) return false;
  int v = BaseValue(index);
  int t = follows ? BaseValue(leader) : 0;
  // The settings go in oldest first, each as the loop thread writes it.
  const auto setType = [&] {
    const int step = StepOf(leader, lead.value);
    // A type that does not change lays no defaults, so the parameter keeps its value.
    if (!Changes(leader, step, t)) return true;
    const Field f = fields_[leader].Load();
    if (f.kind == kUnknownField) return false;
    if (f.kind != kWritable) return true;
    t = std::clamp(step, f.min, f.max);
    // The effect takes the new type's defaults.
    if (t < 0 || t >= kMaxTypes) return false;
    v = typedDefaults_[slot][t].load(std::memory_order_acquire);
    return v != kNoStep;
  };
  const auto setOwn = [&] {
    const int step = StepOf(index, own.value);
    if (!Changes(index, step, v)) return true;
    if (follows && (t < 0 || t >= kMaxTypes)) return false;
    const Field f = follows ? typedFields_[slot][t].Load() : fields_[index].Load();
    if (f.kind == kUnknownField) return false;
    if (f.kind == kWritable) v = std::clamp(step, f.min, f.max);
    return true;
  };
  // The order decides the result. Say the new type's default is 64 and the host sets the parameter
  // to 90, in range under both types: if the type is set afterwards, 90 gives way to 64; if
  // before, 90 stays.
  const bool ownFirst = ownWaits && leadWaits && static_cast<int32_t>(own.stamp - lead.stamp) < 0;
  bool known = v != kNoStep && t != kNoStep;
  if (known && ownFirst) known = setOwn();
  if (known && leadWaits) known = setType();
  if (known && ownWaits && !ownFirst) known = setOwn();
  if (!known) {
    // What the sections make of it cannot be told here: the host's own
    // step, else what the chunk holds.
    if (ownWaits)
      v = StepOf(index, own.value);
    else if (!ChunkValue(index, &v))
      return false;
  }
  *value = v;
  *type = t;
  return true;
}

bool CParameterMirror::HasPending() const {
  Setting setting;
  for (int i = 0; i < kCount; ++i)
    if (rows_[i].valid && PendingSetting(i, &setting)) return true;
  return false;
}

void CParameterMirror::Applied(uint32_t* stamps) const {
  for (int i = 0; i < kCount; ++i) stamps[i] = applied_[i].load(std::memory_order_acquire);
}

// out needs room for kCount entries, as every row may have a setting waiting.
int CParameterMirror::TakePending(Setting* out, const uint32_t* applied) const {
  int n = 0;
  for (int i = 0; i < kCount; ++i)
    if (rows_[i].valid && PendingSetting(i, &out[n], false, applied)) ++n;
  // Oldest first; stamps are compared by their age, so the order holds
  // across the counter's wrap.
  const uint32_t now = nextStamp_.load(std::memory_order_acquire);
  // With now at 3, stamps 0xFFFFFFFE and 2 have ages 5 and 1, so the first goes in earlier. now is
  // read after the settings; otherwise a stamp newer than it would get a huge age and sort first.
  std::sort(out, out + n, [now](const Setting& a, const Setting& b) {
    return now - a.stamp > now - b.stamp;
  });
  return n;
}

bool CParameterMirror::ChunkValue(int index, int* value) const {
  if (!chunkShown_.load(std::memory_order_acquire)) return false;
  const int v = chunkValue_[index].load(std::memory_order_acquire);
  if (v == kNoStep) return false;
  *value = v;
  return true;
}

// own.data points into the live image at base and the same distance is applied to image, so both
// must share one layout: a field at base + 512 is read at image + 512. kNoStep says the row cannot
// be read there.
int CParameterMirror::ValueIn(int index, const SParamDesc& own, const uint8_t* image, const uint8_t* base,
                              size_t size) const {
  const auto* field = static_cast<const uint8_t*>(own.data);
  const auto* accessor = static_cast<const IAccessorI*>(own.accessor);
  if (!rows_[index].valid || !image || !base || field < base || field >= base + size || !accessor ||
      own.ptype == PTYPE_STRING)
    return kNoStep;
  return std::clamp(accessor->Get(image + (field - base), own.offset), own.min, own.max);
}

void CParameterMirror::ShowChunk(const uint8_t* image, const uint8_t* base, size_t size, uint32_t stamp) {
  std::lock_guard<os::Lock> g(textLock_);
  std::memcpy(chunkDesc_, shown_, sizeof chunkDesc_);
  // An effect's parameters are laid out and ranged as the chunk's type
  // has them.
  int slot = 0;
  for (const Followers& f : kFollowers) {
    // The type is read from the chunk first, because it decides which description fits the
    // follower rows.
    const int type = ValueIn(f.row, shown_[f.row], image, base, size);
    for (int i = f.first; i <= f.last; ++i, ++slot)
      if (type >= 0 && type < kMaxTypes) chunkDesc_[i] = typed_[slot][type];
  }
  for (int i = 0; i < kCount; ++i)
    chunkValue_[i].store(ValueIn(i, chunkDesc_[i], image, base, size), std::memory_order_relaxed);
  chunkStamp_.store(stamp, std::memory_order_release);
  // The flag goes last with release, so a reader that sees it set finds the chunk's values and
  // stamp in place.
  chunkShown_.store(true, std::memory_order_release);
}

void CParameterMirror::ClearChunk() { chunkShown_.store(false, std::memory_order_release); }

// True when the setting is no newer than the chunk, or when applying it would leave the chunk's
// value as it is.
bool CParameterMirror::ChunkRestores(const Setting& setting) const {
  if (!HasRow(setting.index) || !chunkShown_.load(std::memory_order_acquire)) return false;
  if (static_cast<int32_t>(chunkStamp_.load(std::memory_order_acquire) - setting.stamp) >= 0) return true;
  int value = 0;
  return ChunkValue(setting.index, &value) && !Changes(setting.index, StepOf(setting.index, setting.value), value);
}

void CParameterMirror::MarkApplied(const Setting& setting) {
  if (setting.index < 0 || setting.index >= kCount) return;
  // The stamp kept is that of the setting that went in, not the latest: if the host has set the
  // row again meanwhile, set_ holds a newer stamp and that setting still waits.
  applied_[setting.index].store(setting.stamp, std::memory_order_release);
}

bool CParameterMirror::HasRow(int index) const {
  return index >= 0 && index < kCount && rows_[index].valid;
}

bool CParameterMirror::RangeOf(int index, Range* range) const {
  if (!HasRow(index)) return false;
  *range = {rows_[index].id, rows_[index].min, rows_[index].steps};
  return true;
}

void CParameterMirror::Set(int index, float value) {
  if (!HasRow(index)) return;
  uint32_t stamp;
  // Stamp 0 is kept for a row not yet set, so the counter skips it when it wraps.
  do {
    stamp = nextStamp_.fetch_add(1, std::memory_order_acq_rel) + 1;
  } while (stamp == 0);
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Stamp and value share one atomic word, so a reader gets a matching pair: stamp 7 with 0.5 is
  // 0x000000073F000000. A second setting made before the first is taken replaces it.
  set_[index].store((static_cast<uint64_t>(stamp) << 32) | bits, std::memory_order_release);
}

float CParameterMirror::Get(int index) const {
  if (!HasRow(index)) return 0.0f;
  if (const uint64_t told = told_[index].load(std::memory_order_acquire); told >> 32) {
    const auto bits = static_cast<uint32_t>(told);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // Not yet in the image: the value it will have there.
  if (int value, type; Foreseen(index, &value, &type))
    return CParameter::RegulateFromInt(value, rows_[index].steps, rows_[index].min);
  return published_[index].load(std::memory_order_acquire);
}

void CParameterMirror::Tell(int index, float value) {
  if (!HasRow(index)) return;
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The mark in the upper half is needed because 0.0 has all bits zero and would otherwise look
  // like nothing told.
  told_[index].store(uint64_t{1} << 32 | bits, std::memory_order_release);
}

void CParameterMirror::Told(int index) {
  if (HasRow(index)) told_[index].store(0, std::memory_order_release);
}

bool CParameterMirror::Name(int index, char* text) const {
  if (!HasRow(index)) return false;
  std::memcpy(text, rows_[index].name, kTextMax + 1);
  return true;
}

bool CParameterMirror::Label(int index, char* text) const {
  if (!HasRow(index)) return false;
  std::memcpy(text, rows_[index].label, kTextMax + 1);
  return true;
}

bool CParameterMirror::Display(int index, char* text) const {
  if (!HasRow(index)) return false;
  // Held while desc refers into typed_ or shown_, which Publish replaces under the same lock.
  // Foreseen takes no lock itself, so it can be called here.
  std::lock_guard<os::Lock> g(textLock_);
  // Not yet in the image: the text of the value it will hold there, as the
  // row will be described then (an effect's parameters under its type).
  if (int value, type; Foreseen(index, &value, &type)) {
    int leader = 0, slot = 0;
    const SParamDesc& desc =
        LeaderOf(index, &leader, &slot) && type >= 0 && type < kMaxTypes ? typed_[slot][type] : shown_[index];
    // Without a converter no text can be made for the foreseen value, and the published text
    // stands in.
    if (desc.converter) {
      CopyCut(text, Oskend::LongForm(Oskend::ParamShownText(desc, value)).c_str());
      return true;
    }
  }
  std::memcpy(text, texts_[index], kTextMax + 1);
  return true;
}
