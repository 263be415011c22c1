#include "frmdadosgerrel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <kit/kitroutines.h>
#include <kit/kitsettings.h>
#include <kit/messages.h>
#include <report/reportdesignerdialog.h>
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

void TfrmDadosGerRel::FormCreate(QObject *)
{
}

void TfrmDadosGerRel::FormActivate(QObject *)
{
}

void TfrmDadosGerRel::FormClose(QObject *, TCloseAction &Action)
{
    Action = caFree; // a closed report screen is released; the next opening builds a new one
}

QString TfrmDadosGerRel::reportsDirectory()
{
    const QString configured = kit::settings().value(QStringLiteral("reports/dir")).toString();
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../reports"));
}

QString TfrmDadosGerRel::reportFile() const
{
    const QString code = lblCodRel->Caption().trimmed();
    const QFileInfo file(QDir(reportsDirectory()), code + QStringLiteral(".rep"));
    return file.exists() ? file.absoluteFilePath() : QString();
}

void TfrmDadosGerRel::runReport(int)
{
    if (reportFile().isEmpty()) {
        const QString text = Format(msgPadrao->Msg(QStringLiteral("Arq_Rel_Err")),
                                    {lblCodRel->Caption().trimmed(), QDir::toNativeSeparators(reportsDirectory())});
        MensErro(text, true);
    }
    // The report engine prepares the query; its parameters come from the screen.
    TParams params;
    rpddPadrao->fillQueryParams(&params);
}

void TfrmDadosGerRel::sbtPrintClick(QObject *)
{
    runReport(int(TReportDesignerDialog::Action::Print));
}

void TfrmDadosGerRel::sbtPreviewClick(QObject *)
{
    runReport(int(TReportDesignerDialog::Action::Preview));
}

void TfrmDadosGerRel::sbtSalvarComoClick(QObject *)
{
    runReport(int(TReportDesignerDialog::Action::SaveAs));
}

void TfrmDadosGerRel::sbtReportEditClick(QObject *)
{
    runReport(int(TReportDesignerDialog::Action::Edit));
}
