#pragma once

// What the report window tests share: the fixture definitions, the parameters they take, and
// a page count read back from a written PDF.

#include <common/testapplication.h>

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <report/definition/report.h>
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
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDEMPRESA"), TParam::ptInput)->SetAsString(company);
    params->CreateParam(TParam::ftString, QStringLiteral("P_CDCONTINI"), TParam::ptInput)
        ->SetAsString(QStringLiteral("0"));
    return params;
}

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
