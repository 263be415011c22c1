#include "frmdadosgerrel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <kit/datafolders.h>
#include <kit/kitroutines.h>
#include <kit/kitsettings.h>
#include <kit/messages.h>
#include <report/windows/reportdesignerdialog.h>
#include <vcl/groupbox.h>
#include <vcl/label.h>
#include <vcl/panel.h>
#include <vcl/params.h>
#include <vcl/speedbutton.h>
#include <vcl/vclformat.h>

TfrmDadosGerRel::TfrmDadosGerRel(TComponent *owner)
    : TForm(owner)
{
    VCL_MEMBER(lblCodTela);
    VCL_MEMBER(panMenu);
    VCL_MEMBER(sbtPrint);
    VCL_MEMBER(sbtPreview);
    VCL_MEMBER(sbtSalvarComo);
    VCL_MEMBER(sbtReportEdit);
    VCL_MEMBER(lblCodRel);
    VCL_MEMBER(grbDadosRel);
    VCL_MEMBER(lblInstrucao);
    VCL_MEMBER(msgPadrao);
    VCL_MEMBER(rpddPadrao);
}

void TfrmDadosGerRel::FormCreate(QObject *) {}

void TfrmDadosGerRel::FormActivate(QObject *) {}

void TfrmDadosGerRel::FormClose(QObject *, TCloseAction &Action)
{
    Action = caFree; // a closed report screen is released; the next opening builds a new one
}

QString TfrmDadosGerRel::reportsDirectory()
{
    QString folder = kit::folderOverride(QStringLiteral("reports"));
    if (folder.isEmpty())
        folder = kit::settings().value(QStringLiteral("reports/dir")).toString();
    if (folder.isEmpty())
        return kit::dataFolder(QStringLiteral("reports"));
    // A relative folder is resolved against the current directory and then tidied:
    // "data/../reports" started from /srv/app gives /srv/app/reports.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString TfrmDadosGerRel::userReportsDirectory()
{
    QString folder = kit::folderOverride(QStringLiteral("userReports"));
    if (folder.isEmpty())
        folder = kit::settings().value(QStringLiteral("reports/userDir")).toString();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Contabil/reports");
    return QDir::cleanPath(QDir(folder).absolutePath());
}

report::ReportLocation TfrmDadosGerRel::reportLocation() const
{
    // Blanks around the code are trimmed so that they cannot become part of the name looked for.
    // The user's folder goes before the shipped one; swapping the two arguments would change which
    // copy wins.
    return report::ReportLocation::of(lblCodRel->Caption().trimmed(), userReportsDirectory(), reportsDirectory());
}

QString TfrmDadosGerRel::reportFile() const
{
    return reportLocation().activeFile();
}

void TfrmDadosGerRel::runReport(TReportDesignerDialog::Action action)
{
    const report::ReportLocation location = reportLocation();
    if (location.activeFile().isEmpty()) {
        const QString text = Format(msgPadrao->Msg(QStringLiteral("Arq_Rel_Err")),
                                    {lblCodRel->Caption().trimmed(), QDir::toNativeSeparators(reportsDirectory())});
        MensErro(text, true);
    }
    rpddPadrao->setTitlePrompt(msgPadrao->Msg(QStringLiteral("NovoCaption")),
                               msgPadrao->Msg(QStringLiteral("NovoPrompt")));
    rpddPadrao->execute(action, location, this);
}

void TfrmDadosGerRel::sbtPrintClick(QObject *)
{
    runReport(TReportDesignerDialog::Action::Print);
}

void TfrmDadosGerRel::sbtPreviewClick(QObject *)
{
    runReport(TReportDesignerDialog::Action::Preview);
}

void TfrmDadosGerRel::sbtSalvarComoClick(QObject *)
{
    runReport(TReportDesignerDialog::Action::SaveAs);
}

void TfrmDadosGerRel::sbtReportEditClick(QObject *)
{
    runReport(TReportDesignerDialog::Action::Edit);
}
