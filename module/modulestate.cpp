/*
 * Defines the screen pointer, creation flag and history filter under unmangled, exported names.
 */
#include "modulestate.h"

extern "C" {
__attribute__((visibility("default"))) TfrmLancSemCodGer *frmLancSemCodGer = nullptr;
__attribute__((visibility("default"))) bool boStCriado = false;
__attribute__((visibility("default"))) QString stHist;
}
