#include "plugin/QuorelVstAutomation.h"

#include "model/ISection.h"
#include "model/eMode.h"
#include "plugin/AudioEffectX.h"
#include "plugin/CHostRowWrites.h"
#include "plugin/CParameter.h"
#include "remote/IRemoteSynth.h"

// ------------------------------------------------------------ loop thread

void QuorelVstAutomation::Start(Oskend::IRemoteSynth* model) {
  model_ = model;
  parameters_.Describe(model_ ? model_->GetAutomation() : nullptr);
  Publish();
  OnHostRereads();
}

void QuorelVstAutomation::Write(const Setting& setting) {
  Oskend::ISection* s = model_ ? model_->GetAutomation() : nullptr;
  CParameterMirror::Range range{};
  int v = 0;
  if (!s || !parameters_.RangeOf(setting.index, &range) || !StepOf(setting, &v)) return;
  // The value the host reads of the row changes nothing, also where the
  // image holds one outside the row's range (a master effect's rate, which
  // no effect leaves at 0): written, the effect's own range would replace
  // the parameter's byte.
  const int held = s->GetParamI(range.id);
  if (Changes(setting.index, v, held)) s->PutParamI(range.id, v);
}

bool QuorelVstAutomation::WriteInto(const CHostRowWrites& rows, uint8_t* image, const Setting& setting) const {
  int v = 0;
  int held = 0;
  // (Write writes nothing for a row the host has not.)
  if (!StepOf(setting, &v)) return true;
  if (!rows.Read(image, setting.index, &held)) return false;
  return !Changes(setting.index, v, held) || rows.Write(image, setting.index, v);
}

bool QuorelVstAutomation::StepOf(const Setting& setting, int* step) const {
  CParameterMirror::Range range{};
  if (!parameters_.RangeOf(setting.index, &range)) return false;
  *step = CParameter::QuantizeToInt(setting.value, range.steps, range.min);
  return true;
}

int QuorelVstAutomation::HostStep(int index, int value) const {
  CParameterMirror::Range range{};
  if (!parameters_.RangeOf(index, &range) || value == kUnknown) return kUnknown;
  return CParameter::QuantizeToInt(CParameter::RegulateFromInt(value, range.steps, range.min), range.steps,
                                   range.min);
}

void QuorelVstAutomation::MarkRestored(const Setting& setting) {
  int step = 0;
  if (!StepOf(setting, &step)) return;
  parameters_.MarkApplied(setting);
  known_[static_cast<size_t>(setting.index)] = step;
}

std::vector<int> QuorelVstAutomation::ImageValues() const {
  std::vector<int> values(kCount, kUnknown);
  for (int i = 0; i < kCount; ++i) {
    CParameterMirror::Range range{};
    if (parameters_.RangeOf(i, &range)) values[static_cast<size_t>(i)] = ImageValue(range);
  }
  return values;
}

void QuorelVstAutomation::TakeRows(CHostRowWrites& rows, const uint8_t* base, size_t size) const {
  rows.Take(parameters_, model_ ? model_->GetEditBuffer(eMode_Combi) : nullptr, base, size);
}

void QuorelVstAutomation::MarkApplied(const Setting* taken, int n) {
  for (int i = 0; i < n; ++i) {
    parameters_.MarkApplied(taken[i]);
    // What the image took of it (it may hold less than the host set, when
    // the row's own range is narrower now) is not told back: the host
    // made the setting.
    CParameterMirror::Range range{};
    if (parameters_.RangeOf(taken[i].index, &range))
      known_[static_cast<size_t>(taken[i].index)] = ImageValue(range);
  }
}

void QuorelVstAutomation::Publish() {
  if (model_) parameters_.Publish(model_->GetAutomation(), model_->GetEditBuffer(0));
}

void QuorelVstAutomation::OnHostRereads() {
  for (int i = 0; i < kCount; ++i) {
    CParameterMirror::Range range{};
    known_[static_cast<size_t>(i)] = parameters_.RangeOf(i, &range) ? ImageValue(range) : kUnknown;
  }
}

int QuorelVstAutomation::ImageValue(const CParameterMirror::Range& range) const {
  Oskend::ISection* s = model_ ? model_->GetAutomation() : nullptr;
  return s ? s->GetParamI(range.id) : kUnknown;
}

void QuorelVstAutomation::BeginGesture(int index) {
  // The host hears of the touch at the press, whether or not the value
  // then changes (hosts that record touch automation need it).
  if (HasRow(index) && gestures_[static_cast<size_t>(index)]++ == 0) effect_.beginEdit(index);
}

void QuorelVstAutomation::EndGesture(int index) {
  if (!HasRow(index)) return;
  int& open = gestures_[static_cast<size_t>(index)];
  if (open == 0 || --open > 0) return;
  effect_.endEdit(index);
}

void QuorelVstAutomation::EndAllGestures() {
  for (int i = 0; i < kCount; ++i) {
    int& open = gestures_[static_cast<size_t>(i)];
    if (open == 0) continue;
    open = 1;
    EndGesture(i);
  }
}

void QuorelVstAutomation::ReportEdit(int index) {
  if (!HasRow(index)) return;
  Report(index);
  // A master effect's type sets its parameters to the new type's defaults:
  // the host hears of those that moved too, each as its own edit (inside
  // a gesture of its own when one is open).
  for (const CParameterMirror::Followers& m : CParameterMirror::kFollowers)
    if (m.row == index)
      for (int i = m.first; i <= m.last; ++i) Report(i);
}

bool QuorelVstAutomation::HostHoldsAnOldValue() const {
  for (int i = 0; i < kCount; ++i) {
    CParameterMirror::Range range{};
    if (gestures_[static_cast<size_t>(i)] > 0 || !parameters_.RangeOf(i, &range)) continue;
    const int v = ImageValue(range);
    if (v != kUnknown && v != known_[static_cast<size_t>(i)]) return true;
  }
  return false;
}

void QuorelVstAutomation::Report(int index) {
  CParameterMirror::Range range{};
  if (!parameters_.RangeOf(index, &range)) return;
  const int v = ImageValue(range);
  int& known = known_[static_cast<size_t>(index)];
  if (v == kUnknown || v == known) return;
  known = v;
  // Outside a gesture of the editor's (a browser, a pop-up) the edit is a
  // gesture of its own.
  const bool own = gestures_[static_cast<size_t>(index)] == 0;
  if (own) effect_.beginEdit(index);
  effect_.setParameterAutomated(index, CParameter::RegulateFromInt(v, range.steps, range.min));
  if (own) effect_.endEdit(index);
  if (told_) told_(index);
}

// ------------------------------------------------------------ worker thread

bool QuorelVstAutomation::ClaimApplyNotice() {
  if (!parameters_.HasPending()) return false;
  return !applyPosted_.exchange(true, std::memory_order_acq_rel);
}
