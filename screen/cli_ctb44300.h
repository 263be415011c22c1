#pragma once

#include <dadosgerrel/frmdadosgerrel.h>

class TADOIBQuery;
class TADOIBStringField;
class TBtnPesquisa;
class TDataSource;
class TDateEditPlus;
class TEdit;
class TGroupBox;
class TLabel;
class TMaskEdit;
class TParams;
class TRadioButton;

// "Lançamento sem Lançamento Centro de Custo" (CTB44300): the parameter screen of report
// CTB443. It collects a company, an account range, a date range and a standard-history
// filter, looks each code up as it is entered, validates the whole before a report action and
// hands the values to the report's query.
class TfrmLancSemCodGer : public TfrmDadosGerRel
{
    Q_OBJECT
    Q_CLASSINFO("Definition", ":/forms/TFRMLANCSEMCODGER.dfm")
public:
    explicit TfrmLancSemCodGer(TComponent *owner);

    TLabel *Label1 = nullptr;
    TEdit *edtCdEmpresa = nullptr;
    TBtnPesquisa *BtnPesquisa1 = nullptr;
    TEdit *edtNmEmpresa = nullptr;
    TDataSource *dtsEmpresa = nullptr;
    TDateEditPlus *depInicial = nullptr;
    TDateEditPlus *depFinal = nullptr;
    TLabel *Label2 = nullptr;
    TLabel *Label3 = nullptr;
    TDataSource *dtsContCtbl = nullptr;
    TLabel *Label4 = nullptr;
    TLabel *Label5 = nullptr;
    TMaskEdit *medContIni = nullptr;
    TMaskEdit *medContFim = nullptr;
    TBtnPesquisa *BtnPesquisa2 = nullptr;
    TBtnPesquisa *BtnPesquisa3 = nullptr;
    TEdit *edtContIni = nullptr;
    TEdit *edtContFim = nullptr;
    TGroupBox *GroupBox1 = nullptr;
    TRadioButton *rbtTodos = nullptr;
    TRadioButton *rbtLista = nullptr;
    TBtnPesquisa *btnLista = nullptr;
    TDataSource *dtsHist = nullptr;
    TADOIBQuery *qryEmpresa = nullptr;
    TADOIBQuery *qryHistorico = nullptr;
    TADOIBQuery *qryContCtbl = nullptr;
    TADOIBStringField *qryContCtblCDCONTCTBL = nullptr;
    TADOIBStringField *qryContCtblNMCONTCTBL = nullptr;
    TADOIBStringField *qryContCtblCDNVCONTCTBL = nullptr;
    TADOIBStringField *qryHistoricoCDHISTPADR = nullptr;
    TADOIBStringField *qryHistoricoDSHISTPADR = nullptr;
    TADOIBStringField *qryEmpresaCDEMPRESA = nullptr;
    TADOIBStringField *qryEmpresaNMEMPRESA = nullptr;

    // Checks the entries before a report action: fully (every field, ordered ranges, a picked
    // list under "Lista"), ending the action at the first failure; or partially (only the
    // empty field that holds the focus, as a warning).
    void Valid(bool Completo);

public slots:
    void FormActivate(QObject *Sender);
    void FormClose(QObject *Sender, TCloseAction &Action);
    void BtnPesquisa1AfterPesq(QObject *Sender);
    void BtnPesquisa1BeforePesq(QObject *Sender, bool &Continua);
    void rpddPadraoBeforeGetQueryParams(TParams *Params, bool &Handled);
    void edtCdEmpresaExit(QObject *Sender);
    void sbtPrintClick(QObject *Sender);
    void sbtPreviewClick(QObject *Sender);
    void sbtSalvarComoClick(QObject *Sender);
    void sbtReportEditClick(QObject *Sender);
    void depInicialExit(QObject *Sender);
    void depFinalExit(QObject *Sender);
    void edtCdEmpresaChange(QObject *Sender);
    void BtnPesquisa2BeforePesq(QObject *Sender, bool &Continua);
    void BtnPesquisa2AfterPesq(QObject *Sender);
    void BtnPesquisa3AfterPesq(QObject *Sender);
    void medContIniChange(QObject *Sender);
    void medContFimChange(QObject *Sender);
    void medContIniExit(QObject *Sender);
    void FormCreate(QObject *Sender);
    void medContFimExit(QObject *Sender);
    void btnListaClick(QObject *Sender);
    void rbtTodosClick(QObject *Sender);

private:
    // The shared lookup of both account boxes: by code, validated, the name into nameBox.
    void lookUpAccount(TMaskEdit *codeBox, TEdit *nameBox);
    void failField(TControl *field, const QString &key, bool abort);
    // The list button's hint names the histories picked, so that the choice shows without
    // opening the list; with nothing picked it is the definition's hint again.
    void showHistoryPick();

    QString m_listaHint; // the definition's hint of btnLista, kept at the first change
};
