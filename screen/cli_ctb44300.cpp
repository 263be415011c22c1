/*
 * Runs a report's parameter form, in which typed codes are resolved to names by query. Editing a
 * code empties its name box; leaving the code box or picking from a search fills it again. Print,
 * preview and save-as first call Valid(true), which ends the action at the first bad entry, and
 * only then the base class's handler. The report later pulls its values through
 * rpddPadraoBeforeGetQueryParams, which reads the boxes at that moment. The history filter travels
 * in the global stHist: a radio click clears it, the list dialog fills it, and the parameter
 * handler sets it to T while rbtTodos is checked.
 */
#include "cli_ctb44300.h"

#include "unitstate.h"

#include <kit/adoibquery.h>
#include <kit/adoibstringfield.h>
#include <kit/btnpesquisa.h>
#include <kit/dateeditplus.h>
#include <kit/kitroutines.h>
#include <kit/messages.h>
#include <kit/pesquisalista.h>
#include <kit/pictures.h>
#include <kit/sqlplaceholders.h>
#include <report/windows/reportdesignerdialog.h>
#include <vcl/datasource.h>
#include <vcl/edit.h>
#include <vcl/groupbox.h>
#include <vcl/label.h>
#include <vcl/maskedit.h>
#include <vcl/params.h>
#include <vcl/radiobutton.h>
#include <vcl/windows1252.h>

// The code pictures by the names this unit was written with.
using enum KitTypes::TPictType;

namespace {

// Parameter values are texts, never nulls: an empty box gives the empty text.
QVariant textValue(const QString &text)
{
    return text.isNull() ? kit::emptyText() : text;
}

// Used both as the switch that makes a lookup query list everything and as the stHist value for
// all histories.
const QString kAllRows = QStringLiteral("T");
// Only the account query takes this switch value; the company query is given an empty switch for a
// lookup by code.
const QString kByCode = QStringLiteral("N");
constexpr int kCompanyWidth = 2;
// Total length, in characters, to which the upper account bound is filled up for the report.
constexpr int kAccountPadding = 20;

} // namespace

TfrmLancSemCodGer::TfrmLancSemCodGer(TComponent *owner)
    : TfrmDadosGerRel(owner)
{
    VCL_MEMBER(Label1);
    VCL_MEMBER(edtCdEmpresa);
    VCL_MEMBER(BtnPesquisa1);
    VCL_MEMBER(edtNmEmpresa);
    VCL_MEMBER(dtsEmpresa);
    VCL_MEMBER(depInicial);
    VCL_MEMBER(depFinal);
    VCL_MEMBER(Label2);
    VCL_MEMBER(Label3);
    VCL_MEMBER(dtsContCtbl);
    VCL_MEMBER(Label4);
    VCL_MEMBER(Label5);
    VCL_MEMBER(medContIni);
    VCL_MEMBER(medContFim);
    VCL_MEMBER(BtnPesquisa2);
    VCL_MEMBER(BtnPesquisa3);
    VCL_MEMBER(edtContIni);
    VCL_MEMBER(edtContFim);
    VCL_MEMBER(GroupBox1);
    VCL_MEMBER(rbtTodos);
    VCL_MEMBER(rbtLista);
    VCL_MEMBER(btnLista);
    VCL_MEMBER(dtsHist);
    VCL_MEMBER(qryEmpresa);
    VCL_MEMBER(qryHistorico);
    VCL_MEMBER(qryContCtbl);
    VCL_MEMBER(qryContCtblCDCONTCTBL);
    VCL_MEMBER(qryContCtblNMCONTCTBL);
    VCL_MEMBER(qryContCtblCDNVCONTCTBL);
    VCL_MEMBER(qryHistoricoCDHISTPADR);
    VCL_MEMBER(qryHistoricoDSHISTPADR);
    VCL_MEMBER(qryEmpresaCDEMPRESA);
    VCL_MEMBER(qryEmpresaNMEMPRESA);
}

// Lifecycle

void TfrmLancSemCodGer::FormCreate(QObject *Sender)
{
    TfrmDadosGerRel::FormCreate(Sender);
    // The mask is asked for afresh for each target: configuration may change between calls.
    medContIni->SetEditMask(DBPict(ptContCtbl));
    medContFim->SetEditMask(DBPict(ptContCtbl));
    qryContCtblCDCONTCTBL->SetEditMask(DBPict(ptContCtbl));
}

void TfrmLancSemCodGer::FormActivate(QObject *Sender)
{
    TfrmDadosGerRel::FormActivate(Sender);
    Refresh();
}

void TfrmLancSemCodGer::FormClose(QObject *Sender, TCloseAction &Action)
{
    boStCriado = false; // first, so the flag is clear even if the base's handling fails
    TfrmDadosGerRel::FormClose(Sender, Action);
}

// Company lookup

void TfrmLancSemCodGer::edtCdEmpresaChange(QObject *)
{
    // A name found for an earlier code must not stay beside a changed one.
    edtNmEmpresa->Clear();
}

void TfrmLancSemCodGer::edtCdEmpresaExit(QObject *)
{
    // An empty box may be left without a message; Valid reports it when a report action starts.
    if (EmptyString(edtCdEmpresa->Text()))
        return;
    edtCdEmpresa->SetText(Ajusta(edtCdEmpresa->Text(), kCompanyWidth));
    qryEmpresa->Close();
    qryEmpresa->ParamByName(QStringLiteral("P_CDEMPRESA"))->SetAsVariant(textValue(edtCdEmpresa->Text()));
    // The search leaves T in this parameter of the same query object, so it has to be emptied or
    // the lookup would still ask for all companies.
    qryEmpresa->ParamByName(QStringLiteral("P_TCDEMPRESA"))->SetAsVariant(kit::emptyText());
    qryEmpresa->Open();
    if (qryEmpresa->IsEmpty()) {
        // The focus moves first because the aborting message does not return here.
        edtCdEmpresa->SetFocus();
        MensErro(msgPadrao->Msg(QStringLiteral("Emp_Cad")), true); // ends the action here
    } else {
        edtNmEmpresa->SetText(qryEmpresaNMEMPRESA->AsString());
    }
}

void TfrmLancSemCodGer::BtnPesquisa1BeforePesq(QObject *, bool &)
{
    qryEmpresa->Close();
    // The reverse of the lookup by code: the switch is set and the code emptied, so that a code
    // from an earlier lookup does not remain in the query.
    qryEmpresa->ParamByName(QStringLiteral("P_TCDEMPRESA"))->SetAsVariant(kAllRows);
    qryEmpresa->ParamByName(QStringLiteral("P_CDEMPRESA"))->SetAsVariant(kit::emptyText());
    // The search button opens the closed query itself before it lists the companies.
}

void TfrmLancSemCodGer::BtnPesquisa1AfterPesq(QObject *)
{
    // The code first: writing it empties the name box, which the name then fills.
    edtCdEmpresa->SetText(qryEmpresaCDEMPRESA->AsString());
    edtNmEmpresa->SetText(qryEmpresaNMEMPRESA->AsString());
}

// Account range lookup

void TfrmLancSemCodGer::medContIniChange(QObject *)
{
    edtContIni->Clear();
}

void TfrmLancSemCodGer::medContFimChange(QObject *)
{
    edtContFim->Clear();
}

void TfrmLancSemCodGer::medContIniExit(QObject *)
{
    lookUpAccount(medContIni, edtContIni);
}

void TfrmLancSemCodGer::medContFimExit(QObject *)
{
    lookUpAccount(medContFim, edtContFim);
}

void TfrmLancSemCodGer::lookUpAccount(TMaskEdit *codeBox, TEdit *nameBox)
{
    if (EmptyString(codeBox->Text()))
        return;
    // Taken once, so that the query and the check below work on the same text.
    const QString code = codeBox->Text();
    qryContCtbl->Close();
    qryContCtbl->ParamByName(QStringLiteral("P_TCDCONTCTBL"))->SetAsVariant(kByCode);
    qryContCtbl->ParamByName(QStringLiteral("P_CDCONTCTBL"))->SetAsVariant(code);
    qryContCtbl->Open();
    // Anything thrown inside, by the check or by the aborting message, puts the user back into the
    // code box and then travels on. Valid calls this lookup too, and the rethrow is what stops the
    // report action there.
    try {
        QString checked = code; // whatever the check leaves in it is not used
        ValidEx(dtsContCtbl, ptContCtbl, checked, TValidOptions(), QString(), true);
        if (qryContCtbl->IsEmpty())
            MensErro(msgPadrao->Msg(QStringLiteral("Cont_Cad")), true); // ends the action here
        else
            nameBox->SetText(qryContCtblNMCONTCTBL->AsString());
    } catch (...) {
        codeBox->SetFocus();
        throw;
    }
}

void TfrmLancSemCodGer::BtnPesquisa2BeforePesq(QObject *, bool &)
{
    qryContCtbl->Close();
    qryContCtbl->ParamByName(QStringLiteral("P_TCDCONTCTBL"))->SetAsVariant(kAllRows);
    qryContCtbl->ParamByName(QStringLiteral("P_CDCONTCTBL"))->SetAsVariant(kit::emptyText());
    // Opened here, unlike the company query, which is left closed for its button to open.
    qryContCtbl->Open();
}

void TfrmLancSemCodGer::BtnPesquisa2AfterPesq(QObject *)
{
    // Code before name here as well: the change handler of the code box clears the name box, so
    // the other order would lose the name.
    medContIni->SetText(qryContCtblCDCONTCTBL->AsString());
    edtContIni->SetText(qryContCtblNMCONTCTBL->AsString());
}

void TfrmLancSemCodGer::BtnPesquisa3AfterPesq(QObject *)
{
    medContFim->SetText(qryContCtblCDCONTCTBL->AsString());
    edtContFim->SetText(qryContCtblNMCONTCTBL->AsString());
}

// Standard-history filter

void TfrmLancSemCodGer::rbtTodosClick(QObject *)
{
    // The state is read from rbtLista and not from the sender, so the result is right whichever
    // radio button was clicked.
    btnLista->SetEnabled(rbtLista->Checked());
    // This drops an earlier pick and also the T that a report run under rbtTodos leaves behind.
    // With T still in place, Valid would take the list choice as made although nothing was picked.
    stHist.clear();
    showHistoryPick();
}

void TfrmLancSemCodGer::btnListaClick(QObject *)
{
    // Closing first makes Open run the query again, so the list shows the histories as they are
    // now.
    qryHistorico->Close();
    qryHistorico->Open();
    const QString title
        = msgPadrao->Msg(QStringLiteral("Hist")) + QStringLiteral("|") + msgPadrao->Msg(QStringLiteral("Hist_NCad"));
    PesquisaLista(dtsHist, QStringLiteral("CDHISTPADR"), title, false, stHist);
    showHistoryPick();
}

void TfrmLancSemCodGer::showHistoryPick()
{
    // Saved before the first SetHint below; read later, the hint could already be a list of picked
    // codes.
    if (m_listaHint.isNull())
        m_listaHint = btnLista->Hint();
    // Empty parts are skipped, so a text such as 1,5, gives two codes and the hint ends in 1, 5.
    // An empty stHist gives no codes and brings the saved hint back.
    const QStringList codes = stHist.split(QLatin1Char(','), Qt::SkipEmptyParts);
    btnLista->SetHint(codes.isEmpty()
                          ? m_listaHint
                          : QStringLiteral("Históricos escolhidos: %1").arg(codes.join(QStringLiteral(", "))));
}

// Validation

void TfrmLancSemCodGer::failField(TControl *field, const QString &key, bool abort)
{
    // Focus before message, since with abort set the call does not come back. Without abort it
    // returns and the caller continues.
    field->SetFocus();
    MensErro(msgPadrao->Msg(key), abort);
}

void TfrmLancSemCodGer::depInicialExit(QObject *)
{
    depInicial->CheckValidDate();
}

void TfrmLancSemCodGer::depFinalExit(QObject *)
{
    depFinal->CheckValidDate();
}

void TfrmLancSemCodGer::Valid(bool Completo)
{
    // One entry to check: the control to focus, its text copied when the array is built, and the
    // message key for an empty text.
    struct Required
    {
        TControl *field;
        QString text;
        const char *key;
    };
    if (!Completo) {
        // Only a warning about the empty field the user is in; the action goes on.
        const Required fields[] = {{edtCdEmpresa, edtCdEmpresa->Text(), "Emp_Inf"},
                                   {medContIni, medContIni->Text(), "ContIni_Inf"},
                                   {medContFim, medContFim->Text(), "ContFim_Inf"},
                                   {depInicial, depInicial->Text(), "DtIni_Inf"},
                                   {depFinal, depFinal->Text(), "DtFim_Inf"}};
        for (const Required &required : fields) {
            if (EmptyString(required.text) && ActiveControl() == required.field)
                failField(required.field, QLatin1String(required.key), false);
        }
        // A partial check ends here, without lookups, date checks or range comparisons.
        return;
    }

    depInicial->CheckValidDate();
    depFinal->CheckValidDate();
    // The code box the user is still in has not been looked up yet.
    if (edtCdEmpresa->Focused())
        edtCdEmpresaExit(edtCdEmpresa);
    if (medContIni->Focused())
        medContIniExit(medContIni);
    if (medContFim->Focused())
        medContFimExit(medContFim);

    // Built after the lookups above, because leaving the company box rewrites its code and the
    // texts are copies.
    const Required fields[] = {{edtCdEmpresa, edtCdEmpresa->Text(), "Emp_Inf"},
                               {medContIni, medContIni->Text(), "ContIni_Inf"},
                               {medContFim, medContFim->Text(), "ContFim_Inf"},
                               {depInicial, depInicial->Text(), "DtIni_Inf"},
                               {depFinal, depFinal->Text(), "DtFim_Inf"}};
    // The array order decides which empty field is reported first. Since a failure does not
    // return, the comparisons below can rely on all five texts being filled.
    for (const Required &required : fields) {
        if (EmptyString(required.text))
            failField(required.field, QLatin1String(required.key), true);
    }
    // Account codes compare as the boxes hold them, byte by byte, in the code page the database
    // keeps them in.
    if (vcl::compareWindows1252(medContIni->Text(), medContFim->Text()) > 0)
        failField(medContIni, QStringLiteral("ContI_MContF"), true);
    // Only a reversed range fails. Equal bounds pass here and in the account comparison, so a
    // single day or a single account can be reported.
    if (depFinal->GetDate() < depInicial->GetDate())
        failField(depInicial, QStringLiteral("Dt_Inv"), true);
    if (rbtLista->Checked() && stHist.isEmpty())
        failField(rbtLista, QStringLiteral("Hist_Inf"), true);
}

// Report actions

void TfrmLancSemCodGer::sbtPrintClick(QObject *Sender)
{
    // Has to precede the base call: a failed check leaves this handler, and the base action never
    // starts.
    Valid(true);
    TfrmDadosGerRel::sbtPrintClick(Sender);
}

void TfrmLancSemCodGer::sbtPreviewClick(QObject *Sender)
{
    Valid(true);
    TfrmDadosGerRel::sbtPreviewClick(Sender);
}

void TfrmLancSemCodGer::sbtSalvarComoClick(QObject *Sender)
{
    Valid(true);
    TfrmDadosGerRel::sbtSalvarComoClick(Sender);
}

void TfrmLancSemCodGer::sbtReportEditClick(QObject *Sender)
{
    // The partial check only warns, so the designer opens even with fields still empty.
    Valid(false);
    TfrmDadosGerRel::sbtReportEditClick(Sender);
}

// Report query parameters

void TfrmLancSemCodGer::rpddPadraoBeforeGetQueryParams(TParams *Params, bool &)
{
    // Set at this late point because a click on rbtTodos leaves the filter empty, and the query
    // needs T to select every history.
    if (rbtTodos->Checked())
        stHist = kAllRows;
    // Each value is set only if the query declares its parameter, so a report definition may leave
    // some of them out.
    if (ExistParam(Params, QStringLiteral("P_CDEMPRESA")))
        Params->ParamByName(QStringLiteral("P_CDEMPRESA"))->SetAsVariant(textValue(edtCdEmpresa->Text()));
    if (ExistParam(Params, QStringLiteral("P_DTINICIAL")))
        Params->ParamByName(QStringLiteral("P_DTINICIAL"))->SetAsVariant(depInicial->GetDate());
    if (ExistParam(Params, QStringLiteral("P_DTFINAL")))
        Params->ParamByName(QStringLiteral("P_DTFINAL"))->SetAsVariant(depFinal->GetDate());
    // A blank lower bound becomes 0. Blanks can get this far because Valid(false) lets them
    // through.
    if (ExistParam(Params, QStringLiteral("P_CDCONTINI"))) {
        const QString text = medContIni->Text();
        Params->ParamByName(QStringLiteral("P_CDCONTINI"))
            ->SetAsVariant(EmptyString(text) ? QStringLiteral("0") : text);
    }
    // The upper bound is filled with z to 20 characters so that it also covers the accounts below
    // it. For example, 4.1 becomes 4.1 and seventeen z, which in byte order comes after 4.1.05; a
    // blank box becomes twenty z.
    if (ExistParam(Params, QStringLiteral("P_CDCONTFIM"))) {
        const QString text = medContFim->Text();
        const QString z = QStringLiteral("z");
        Params->ParamByName(QStringLiteral("P_CDCONTFIM"))
            ->SetAsVariant(EmptyString(text) ? Replicate(z, kAccountPadding)
                                             : text + Replicate(z, kAccountPadding - int(text.size())));
    }
    // Clearing stHist makes it a null string, which textValue turns into the empty text.
    if (ExistParam(Params, QStringLiteral("P_CDHISTPADR")))
        Params->ParamByName(QStringLiteral("P_CDHISTPADR"))->SetAsVariant(textValue(stHist));
}
