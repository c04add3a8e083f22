#include "platform/CHfcSaveFileDialog.h"

#include "platform/HfcDebug.h"

bool CHfcSaveFileDialog::GetOneFile() {
  // The stored creator is not given to the dialog: files are saved as '****'.
  if (RunSystemDialog(os::FileDialog::Kind::kSave, os::FileDialog::kFlagKeepExtension, 0,
                      static_cast<uint32_t>(fileType_)))
    return true;
  HfcDebugPrintf("CHfcSaveFileDialog::GetOneFile() - %s", "Failed to call NavDialogRun().");
  return false;
}
