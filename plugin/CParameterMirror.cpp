#include "plugin/CParameterMirror.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/CFXSectionImpl.h"
#include "model/IAccessorI.h"
#include "model/ISection.h"
#include "model/ISoundSection.h"
#include "model/ParamShownText.h"
#include "plugin/CParameter.h"

namespace {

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
    row.steps = desc.max + 1 - desc.min;
    CopyCut(row.name, desc.name);
    CopyCut(row.label, desc.label);
  }
}

void CParameterMirror::Publish(Oskend::ISection* automation, Oskend::ISoundSection* performance) {
  if (!automation) return;
  char texts[kCount][kTextMax + 1] = {};
  SParamDesc shown[kCount] = {};
  for (int i = 0; i < kCount; ++i) {
    const Row& row = rows_[i];
    if (!row.valid) continue;
    published_[i].store(CParameter::RegulateFromInt(automation->GetParamI(row.id), row.steps, row.min),
                        std::memory_order_release);
    // The text the editor shows, from the row as the parameter's own
    // section describes it now (an effect's parameters follow its type);
    // its converter lasts as long as the process.
    Oskend::ISection* owner = nullptr;
    const bool own = performance && performance->FindSectionByPID(row.id, &owner) && owner &&
                     owner->GetParamDesc(row.id, &shown[i]);
    const std::string text = Oskend::LongForm(own ? Oskend::ParamShownText(*owner, row.id)
                                                  : automation->GetParamS(row.id));
    CopyCut(texts[i], text.c_str());
  }
  // How each row that follows another would be described under each of
  // its values: a chunk waiting to go in may hold another effect type.
  SParamDesc typed[kFollowerCount][kMaxTypes] = {};
  int slot = 0;
  for (const Followers& f : kFollowers) {
    for (int i = f.first; i <= f.last; ++i, ++slot) {
      Oskend::ISection* owner = nullptr;
      auto* fx = performance && rows_[i].valid && performance->FindSectionByPID(rows_[i].id, &owner)
                     ? dynamic_cast<CFXSectionImpl*>(owner)
                     : nullptr;
      for (int t = 0; fx && t < kMaxTypes && t < rows_[f.row].steps; ++t)
        if (!fx->GetParamDescOfType(static_cast<unsigned>(t), rows_[i].id, &typed[slot][t])) typed[slot][t] = {};
    }
  }
  std::lock_guard<os::Lock> g(textLock_);
  std::memcpy(texts_, texts, sizeof texts_);
  std::memcpy(shown_, shown, sizeof shown_);
  std::memcpy(typed_, typed, sizeof typed_);
}

bool CParameterMirror::PendingSetting(int index, Setting* setting, bool shown, const uint32_t* applied) const {
  const uint64_t packed = set_[index].load(std::memory_order_acquire);
  const uint32_t stamp = StampOf(packed);
  if (stamp == 0 || stamp == (applied ? applied[index] : applied_[index].load(std::memory_order_acquire)))
    return false;
  if (shown && chunkShown_.load(std::memory_order_acquire) &&
      static_cast<int32_t>(chunkStamp_.load(std::memory_order_acquire) - stamp) >= 0)
    return false;
  const auto bits = static_cast<uint32_t>(packed);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  *setting = {index, value, stamp};
  return true;
}

bool CParameterMirror::PendingStep(int index, int* step) const {
  Setting setting;
  if (!PendingSetting(index, &setting, true)) return false;
  if (step) *step = CParameter::QuantizeToInt(setting.value, rows_[index].steps, rows_[index].min);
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

int CParameterMirror::TakePending(Setting* out, const uint32_t* applied) const {
  int n = 0;
  for (int i = 0; i < kCount; ++i)
    if (rows_[i].valid && PendingSetting(i, &out[n], false, applied)) ++n;
  // Oldest first; stamps are compared by their age, so the order holds
  // across the counter's wrap.
  const uint32_t now = nextStamp_.load(std::memory_order_acquire);
  std::sort(out, out + n, [now](const Setting& a, const Setting& b) {
    return now - a.stamp > now - b.stamp;
  });
  return n;
}

bool CParameterMirror::ChunkStep(int index, int* step) const {
  if (!chunkShown_.load(std::memory_order_acquire)) return false;
  const int value = chunkStep_[index].load(std::memory_order_acquire);
  if (value == kNoStep) return false;
  *step = value;
  return true;
}

int CParameterMirror::StepIn(int index, const SParamDesc& own, const uint8_t* image, const uint8_t* base,
                             size_t size) const {
  const auto* field = static_cast<const uint8_t*>(own.data);
  const auto* accessor = static_cast<const IAccessorI*>(own.accessor);
  if (!rows_[index].valid || !image || !base || field < base || field >= base + size || !accessor ||
      own.ptype == PTYPE_STRING)
    return kNoStep;
  const Row& row = rows_[index];
  const int value = std::clamp(accessor->Get(image + (field - base), own.offset), own.min, own.max);
  return CParameter::QuantizeToInt(CParameter::RegulateFromInt(value, row.steps, row.min), row.steps, row.min);
}

void CParameterMirror::ShowChunk(const uint8_t* image, const uint8_t* base, size_t size, uint32_t stamp) {
  std::lock_guard<os::Lock> g(textLock_);
  std::memcpy(chunkDesc_, shown_, sizeof chunkDesc_);
  // An effect's parameters are laid out and ranged as the chunk's type
  // has them.
  int slot = 0;
  for (const Followers& f : kFollowers) {
    const int type = StepIn(f.row, shown_[f.row], image, base, size);
    for (int i = f.first; i <= f.last; ++i, ++slot)
      if (type != kNoStep && type - rows_[f.row].min >= 0 && type - rows_[f.row].min < kMaxTypes)
        chunkDesc_[i] = typed_[slot][type - rows_[f.row].min];
  }
  for (int i = 0; i < kCount; ++i)
    chunkStep_[i].store(StepIn(i, chunkDesc_[i], image, base, size), std::memory_order_relaxed);
  chunkStamp_.store(stamp, std::memory_order_release);
  chunkShown_.store(true, std::memory_order_release);
}

void CParameterMirror::ClearChunk() { chunkShown_.store(false, std::memory_order_release); }

bool CParameterMirror::ChunkRestores(const Setting& setting) const {
  if (!HasRow(setting.index) || !chunkShown_.load(std::memory_order_acquire)) return false;
  if (static_cast<int32_t>(chunkStamp_.load(std::memory_order_acquire) - setting.stamp) >= 0) return true;
  int step = 0;
  return ChunkStep(setting.index, &step) &&
         step == CParameter::QuantizeToInt(setting.value, rows_[setting.index].steps, rows_[setting.index].min);
}

void CParameterMirror::MarkApplied(const Setting& setting) {
  if (setting.index < 0 || setting.index >= kCount) return;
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
  do {
    stamp = nextStamp_.fetch_add(1, std::memory_order_acq_rel) + 1;
  } while (stamp == 0);
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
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
  if (int step; PendingStep(index, &step) || ChunkStep(index, &step))
    return CParameter::RegulateFromInt(step, rows_[index].steps, rows_[index].min);
  return published_[index].load(std::memory_order_acquire);
}

void CParameterMirror::Tell(int index, float value) {
  if (!HasRow(index)) return;
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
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
  std::lock_guard<os::Lock> g(textLock_);
  // Not yet in the image: the text of the value it will hold there.
  if (int step; shown_[index].converter && PendingStep(index, &step)) {
    CopyCut(text, Oskend::LongForm(Oskend::ParamShownText(shown_[index], step)).c_str());
    return true;
  }
  if (int step; chunkDesc_[index].converter && ChunkStep(index, &step)) {
    CopyCut(text, Oskend::LongForm(Oskend::ParamShownText(chunkDesc_[index], step)).c_str());
    return true;
  }
  std::memcpy(text, texts_[index], kTextMax + 1);
  return true;
}
