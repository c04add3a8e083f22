#pragma once
// An edit as a person makes one on a performance page: a timbre's volume
// moved by one step, so that the image differs from what it was in one
// byte. Call it on the thread that owns the model.
#include "model/ISection.h"
#include "model/eMode.h"
#include "remote/IRemoteSynth.h"

namespace vesk::test {

inline constexpr int kTimbre1Volume = 0x202;
inline constexpr int kTimbre2Volume = 0x302;

// Moves the volume between 33 and 34 and returns the value it set, or -1
// when the performance has no such row.
inline int EditPerformanceVolume(Oskend::IRemoteSynth& model, int id = kTimbre1Volume) {
  Oskend::ISection* performance = nullptr;
  if (!model.GetEditBuffer(eMode_Combi)->FindSectionByPID(id, &performance)) return -1;
  const int edited = performance->GetParamI(id) == 33 ? 34 : 33;
  performance->PutParamI(id, edited);
  return edited;
}

}  // namespace vesk::test
