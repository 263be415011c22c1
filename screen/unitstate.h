#pragma once

#include <QString>

class TfrmLancSemCodGer;

// The unit's state, shared by whichever screen instance exists and visible to the host under
// these names from the module file.
extern "C" {
// The screen instance created last; meaningful only while boStCriado is set. Not owning.
extern TfrmLancSemCodGer *frmLancSemCodGer;
// A screen instance has been created and not yet closed.
extern bool boStCriado;
// The standard-history filter for the report: empty, "T" for all, or the picked codes.
extern QString stHist;
}
