/*
 * Extends an effect slot so that a change to one of its automated ids is announced twice, first on
 * the slot's own section and then on the realtime-control section under the same id. IsAutomated
 * is the one test behind both that second event and the hiding of rows in a slot without an
 * effect. Init supplies the realtime-control section; with null, the slot announces on itself
 * alone.
 */
#include "model/COskendAutomatedFXSectionImpl.h"

#include <algorithm>

#include "model/OskendCRTCSectionImpl.h"

COskendAutomatedFXSectionImpl::COskendAutomatedFXSectionImpl(const TABLEDESC* types,
                                                             unsigned typeCount,
                                                             std::span<const std::uint8_t> defaults,
                                                             std::array<int, 6> automated,
                                                             bool hideWithoutEffect)
    : CFXSectionImpl(types, typeCount, defaults),
      m_automated(automated),
      m_hideWithoutEffect(hideWithoutEffect) {}

void COskendAutomatedFXSectionImpl::Init(IHostProxy* host, unsigned type, int midiId, int idBase,
                                         std::uint8_t* block, OskendCRTCSectionImpl* rtc) {
  m_rtc = rtc;
  CFXSectionImpl::Init(host, type, midiId, idBase, block);
}

bool COskendAutomatedFXSectionImpl::IsAutomated(int id) const {
  return std::find(m_automated.begin(), m_automated.end(), id) != m_automated.end();
}

void COskendAutomatedFXSectionImpl::OnParamChanged(int id, eChgSource source) {
  CFXSectionImpl::OnParamChanged(id, source);
  if (m_rtc != nullptr && IsAutomated(id)) m_rtc->PostEvent(kEventParamChanged, id);
}

bool COskendAutomatedFXSectionImpl::PrepareParamDescOfType(unsigned type, CParamTable* t, unsigned index,
                                                           SParamDesc* out) {
  if (!CFXSectionImpl::PrepareParamDescOfType(type, t, index, out)) return false;
  // The type tested is the one being described, so asking GetParamDescOfType for type 0 hides
  // these rows even while the slot holds an effect.
  if (m_hideWithoutEffect && type == 0 && IsAutomated(out->id)) out->flags |= PFLAG_HIDDEN;
  return true;
}
