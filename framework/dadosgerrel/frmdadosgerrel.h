#pragma once

#include <report/definition/reportlocation.h>
#include <report/windows/reportdesignerdialog.h>
#include <vcl/form.h>

class TGroupBox;
class TLabel;
class TMessages;
class TPanel;
class TSpeedButton;

// The base of every report parameter screen: the screen and report codes, the report button
// bar (print, preview, save as, report edit), the group that holds the parameters, the message
// catalog and the report designer dialog. Its report actions find the report definition file
// by the report code and run it through rpddPadrao.
class TfrmDadosGerRel : public TForm
{
    Q_OBJECT
    Q_CLASSINFO("Definition", ":/forms/TFRMDADOSGERREL.dfm")
public:
    explicit TfrmDadosGerRel(TComponent *owner);

    TLabel *lblCodTela = nullptr;
    TPanel *panMenu = nullptr;
    TSpeedButton *sbtPrint = nullptr;
    TSpeedButton *sbtPreview = nullptr;
    TSpeedButton *sbtSalvarComo = nullptr;
    TSpeedButton *sbtReportEdit = nullptr;
    TLabel *lblCodRel = nullptr;
    TGroupBox *grbDadosRel = nullptr;
    TLabel *lblInstrucao = nullptr;
    TMessages *msgPadrao = nullptr;
    TReportDesignerDialog *rpddPadrao = nullptr;

    // Where report definition files are looked for: the folder the command line names, else
    // the setting "reports/dir", else the application's reports folder; a clean absolute path.
    static QString reportsDirectory();
    // The user's own reports folder, searched first and the only one the designer writes: the
    // folder a scripted run gives, else the setting "reports/userDir", else reports/ in the
    // application's data folder; a clean absolute path.
    static QString userReportsDirectory();
    // Where the definition of the report code lives (the user's copy and the shipped one).
    report::ReportLocation reportLocation() const;
    // The report definition file of the report code, the user's copy first; empty when there
    // is none.
    QString reportFile() const;

public slots:
    void FormCreate(QObject *Sender);
    void FormActivate(QObject *Sender);
    void FormClose(QObject *Sender, TCloseAction &Action);
    void sbtPrintClick(QObject *Sender);
    void sbtPreviewClick(QObject *Sender);
    void sbtSalvarComoClick(QObject *Sender);
    void sbtReportEditClick(QObject *Sender);

private:
    void runReport(TReportDesignerDialog::Action action);
};
