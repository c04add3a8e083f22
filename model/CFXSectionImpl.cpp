/*
 * Binds a slot's 64-byte block to the parameter table of its effect type and produces the row
 * descriptions for it. InitFXType changes type, table and reference defaults, while ApplyFXType
 * first lays the new type's defaults over the block, then goes through InitFXType and announces a
 * full re-read. Both description paths, for the slot's current type and for a type merely asked
 * about, end in PrepareParamDescOfType, which derived slots can override to add rules. Type
 * numbers are clamped to the slot's list before they index a table.
 */
#include "model/CFXSectionImpl.h"

#include <algorithm>
#include <cstring>

#include "fxcatalog/FxTypeLists.h"
#include "model/InitChunks.h"

namespace {

const char* const SGEQ7LABELS[12][7] = {
    {"80Hz", "220Hz", "500Hz", "1kHz", "2.5kHz", "6.3kHz", "16kHz"},
    {"120Hz", "320Hz", "630Hz", "1.2kHz", "3.2kHz", "8kHz", "18kHz"},
    {"63Hz", "180Hz", "550Hz", "1.2kHz", "3.2kHz", "7.5kHz", "18kHz"},
    {"80Hz", "120Hz", "420Hz", "1.5kHz", "3kHz", "6.5kHz", "10kHz"},
    {"160Hz", "320Hz", "750Hz", "1.5kHz", "3kHz", "6kHz", "12kHz"},
    {"120Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz", "8kHz"},
    {"80Hz", "120Hz", "160Hz", "250Hz", "320Hz", "500Hz", "630Hz"},
    {"63Hz", "120Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz"},
    {"800Hz", "1kHz", "1.2kHz", "1.6kHz", "2.5kHz", "3.2kHz", "4kHz"},
    {"320Hz", "500Hz", "800Hz", "1.2kHz", "2kHz", "3.2kHz", "5kHz"},
    {"5kHz", "6.3kHz", "8kHz", "10kHz", "12.5kHz", "16kHz", "18kHz"},
    {"1kHz", "2kHz", "4kHz", "6.3kHz", "8kHz", "12.5kHz", "16kHz"},
};

}  // namespace

CFXSectionImpl::CFXSectionImpl()
    : CFXSectionImpl(Oskend::TABLEARRAY_FX, Oskend::kFxTypeCount, Oskend::VINITCHUNK_FX()) {}

CFXSectionImpl::CFXSectionImpl(const TABLEDESC* types, unsigned typeCount,
                               std::span<const std::uint8_t> defaults)
    : m_types(types), m_typeCount(typeCount), m_defaults(defaults) {}

void CFXSectionImpl::Init(IHostProxy* host, unsigned type, int midiId, int idBase,
                          std::uint8_t* block) {
  // The list must hold at least one type, since m_typeCount - 1 would wrap for an empty one. A
  // number past the end lands on the last type: with ten types, 12 becomes 9. So does a negative
  // number that was converted to unsigned.
  unsigned t = std::min(type, m_typeCount - 1);
  m_type.store(t, std::memory_order_release);
  Bind(host, m_types[t], midiId, idBase, block, kBlockSize,
       Oskend::InitFXEntry(m_defaults, t).data());
}

void CFXSectionImpl::InitFXType(unsigned type) {
  unsigned t = std::min(type, m_typeCount - 1);
  // The type first: a reader that sees the new table also sees its type.
  m_type.store(t, std::memory_order_release);
  Select(m_types[t], Oskend::InitFXEntry(m_defaults, t).data());
}

std::span<const std::uint8_t> CFXSectionImpl::DefaultsOfType(unsigned type) const {
  const std::span<const std::uint8_t> defaults = Oskend::InitFXEntry(m_defaults, std::min(type, m_typeCount - 1));
  // A default block that is too short counts as none, so ApplyFXType copies either the full 64
  // bytes or nothing.
  return defaults.size() >= kBlockSize ? defaults.first(kBlockSize) : std::span<const std::uint8_t>();
}

void CFXSectionImpl::ApplyFXType(unsigned type) {
  unsigned t = std::min(type, m_typeCount - 1);
  std::span<const std::uint8_t> defaults = DefaultsOfType(t);
  // The copy comes before OnReinitialized, which makes readers fetch the values again. With no
  // block or no defaults the old bytes stay, and only type and table change.
  if (Data() != nullptr && !defaults.empty()) std::memcpy(Data(), defaults.data(), kBlockSize);
  InitFXType(t);
  OnReinitialized(nullptr);
}

void CFXSectionImpl::OnParamChanged(int id, eChgSource source) {
  PostEvent(kEventParamChanged, id);
  // The equaliser's model names its bands: the pages must re-read them.
  if (GetFXType() == kGEQType && (id & 0xFF) == 0) OnReinitialized(nullptr);
}

const char* CFXSectionImpl::GEQBandName(int model, int band) {
  model = std::clamp(model, 0, 11);
  return band >= 0 && band < 7 ? SGEQ7LABELS[model][band] : "";
}

bool CFXSectionImpl::PrepareParamDesc(unsigned index, SParamDesc* out) {
  // (The type first: a table read after it is that type's or a newer one's.)
  const unsigned type = GetFXType();
  return PrepareParamDescOfType(type, Table(), index, out);
}

bool CFXSectionImpl::GetParamDescOfType(unsigned type, int id, SParamDesc* out) {
  const unsigned t = std::min(type, m_typeCount - 1);
  CParamTable* table = CParamTable::GetInstance(m_types[t], Host() != nullptr ? Host()->GetPMID() : 0);
  // The lookup wants ids without the slot's base, so the base is taken off first; -1 bypasses the
  // shift. A missing table or row leaves index at -1, and the function then returns false without
  // touching out.
  const int index = table != nullptr ? table->FindIndex(id == -1 ? -1 : Rebase(id, -IdBase())) : -1;
  return index >= 0 && PrepareParamDescOfType(t, table, static_cast<unsigned>(index), out);
}

bool CFXSectionImpl::PrepareParamDescOfType(unsigned type, CParamTable* t, unsigned index,
                                            SParamDesc* out) {
  if (!DescribeRow(t, index, out)) return false;
  if ((out->id == 0x300 || out->id == 0x301 || out->id == 0x302) && type == 0) {
    out->flags |= PFLAG_HIDDEN;
    return true;
  }
  // Rows 2 to 8 are the equaliser's bands: an id ending in 0x05 gives band 3, which model 0 names
  // 1kHz. Row 1 gives -1 and keeps its table name. The model is read from the first row of the
  // slot's live block.
  int band = (out->id & 0xFF) - 2;
  if (type == kGEQType && out->id != -1 && band >= 0 && band < 7)
    out->name = GEQBandName(GetParamI(IdBase()), band);
  return true;
}
