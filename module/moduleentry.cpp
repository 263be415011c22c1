/*
 * Exports the plain C entry points that open the package's screen, mark its load and unload, and
 * describe it. boStCriado decides between creating and reusing: CriaLancSemCodGer sets it and the
 * form's close handler clears it, so opening again after a close builds a new form. Initialize and
 * Finalize calls must pair up, since the count returns to zero only then.
 */
#include "moduleentry.h"

#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>
#include <vcl/application.h>

namespace {
// Counts initialisations down and finalisations up; only the ends of the range act.
int g_initCount = 0;
} // namespace

void IniProc()
{
    CriaLancSemCodGer();
}

void CriaLancSemCodGer()
{
    if (!boStCriado) {
        Application->CreateForm(frmLancSemCodGer);
        boStCriado = true; // only once the creation has returned
    }
    frmLancSemCodGer->SetWindowState(TForm::wsNormal);
    frmLancSemCodGer->Show();
}

void Initialize()
{
    // Two loads take the count from 0 to -1 to -2; only the first sees 0 and clears the flag.
    if (g_initCount-- == 0)
        boStCriado = false;
}

void Finalize()
{
    // Two unloads then go to -1 and 0, and only the second empties the filter.
    if (++g_initCount == 0)
        stHist.clear();
}

const PackageInfoTable *GetPackageInfoTable()
{
    // A null pointer ends each list in place of a count.
    static const char *const units[] = {"Cli_Ctb44300", nullptr};
    static const char *const requires_[] = {"vcl", "kit", "report", "dadosgerrel", nullptr};
    static const PackageInfoTable table = {
        "Pkg_Ctb44300",
        "CTB44300 - Lançamento sem Lançamento Centro de Custo: parâmetros do relatório CTB443",
        units,
        requires_,
    };
    return &table;
}

const VersionRecord *GetVersionRecord()
{
    static const VersionRecord record = {
        0x0416,
        1252,
        "041604E4",
        {CONTABIL_VERSION_MAJOR, CONTABIL_VERSION_MINOR, CONTABIL_VERSION_PATCH, 0},
        {CONTABIL_VERSION_MAJOR, CONTABIL_VERSION_MINOR, CONTABIL_VERSION_PATCH, 0},
        CONTABIL_VERSION_TEXT,
        CONTABIL_VERSION_TEXT,
        "Contábil Sistemas",
        "Relatório de lançamentos sem lançamento de centro de custo",
        "PKG_CTB44300",
        "Copyright © Contábil Sistemas. Todos os direitos reservados.",
        "PKG_CTB44300.so",
        "Contábil",
        "",
    };
    return &record;
}
