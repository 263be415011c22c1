#include "unitstate.h"

// Exported by these plain names whatever the build's default visibility.
extern "C" {
__attribute__((visibility("default"))) TfrmLancSemCodGer *frmLancSemCodGer = nullptr;
__attribute__((visibility("default"))) bool boStCriado = false;
__attribute__((visibility("default"))) QString stHist;
}
