#pragma once

// What the report window tests share: the fixture definitions, the parameters they take, a
// report presenter that prints to a PDF file and records what it was asked, and a page count
// read back from a written PDF.

#include <common/testapplication.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <report/report.h>
#include <report/reportpresenter.h>
#include <vcl/params.h>

namespace reportfixtures {

inline QString definitionPath(const QString &name)
{
    return QStringLiteral(CONTABIL_SOURCE_DIR "/tests/report/data/") + name;
}

inline std::shared_ptr<const TReport> loadDefinition(const QString &name)
{
    return std::shared_ptr<const TReport>(TReport::load(definitionPath(name)));
}

// The parameters the fixture queries declare: company "01", every account.
inline std::unique_ptr<TParams> companyParams(const QString &company = QStringLiteral("01"))
{
    auto params = std::make_unique<TParams>();
    params->CreateParam(ftString, QStringLiteral("P_CDEMPRESA"), ptInput)->SetAsString(company);
    params->CreateParam(ftString, QStringLiteral("P_CDCONTINI"), ptInput)->SetAsString(QStringLiteral("0"));
    return params;
}

// Rows "sqlite" and "firebird" of a global data column named "firebird".
inline void addDatabaseRows()
{
    QTest::addColumn<bool>("firebird");
    QTest::newRow("sqlite") << false;
    QTest::newRow("firebird") << true;
}

// Answers the printer dialog with "Print to File" into pdfFile and records each request.
class RecordingReportPresenter : public report::ReportPresenter
{
public:
    explicit RecordingReportPresenter(QString pdfFile)
        : m_pdfFile(std::move(pdfFile))
    {
    }

    QStringList printerRequests; // the report code of each request
    bool cancelPrinter = false;

    bool choosePrinter(QPrinter *printer, const QString &reportCode, QWidget *) override
    {
        printerRequests.append(reportCode);
        if (cancelPrinter)
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_pdfFile);
        return true;
    }
    bool askText(const QString &, const QString &, QString *, QWidget *) override { return false; }
    QString chooseSaveFile(const QString &, const QString &, const QStringList &, QWidget *) override { return {}; }
    bool showsProgress() const override { return false; }

private:
    QString m_pdfFile;
};

// The pages of a PDF file as its page objects count them; -1 when it is no PDF.
inline int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    if (!data.startsWith("%PDF"))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(data).count(page));
}

} // namespace reportfixtures
