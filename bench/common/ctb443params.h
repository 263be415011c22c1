/*
 * Copies every parameter the report's data set declares into the caller's list as an input, then
 * gives the six that select the rows their values. The copy must come first, because each value is
 * set on a parameter looked up by its name.
 */
#pragma once

#include <QDate>
#include <QString>
#include <report/definition/report.h>
#include <report/definition/reportquery.h>
#include <vcl/params.h>

// CTB443's parameters as the screen binds them for one company over a period: every account,
// every history.
inline void fillCtb443Params(const TReport &report, const QString &company, const QDate &from, const QDate &to,
                             TParams *params)
{
    const TParams *declared = report.dataSet()->declaredParams();
    for (int i = 0; i < declared->Count(); ++i)
        params->CreateParam(declared->Items(i)->DataType(), declared->Items(i)->Name(), TParam::ptInput);
    params->ParamByName(QStringLiteral("P_CDEMPRESA"))->SetAsVariant(company);
    params->ParamByName(QStringLiteral("P_DTINICIAL"))->SetAsVariant(from.startOfDay());
    params->ParamByName(QStringLiteral("P_DTFINAL"))->SetAsVariant(to.startOfDay());
    params->ParamByName(QStringLiteral("P_CDCONTINI"))->SetAsVariant(QStringLiteral("0"));
    // In a byte-wise comparison 'z' sorts after digits and the other unaccented letters, so the
    // range from "0" reaches past codes made of them.
    params->ParamByName(QStringLiteral("P_CDCONTFIM"))->SetAsVariant(QString(20, QLatin1Char('z')));
    params->ParamByName(QStringLiteral("P_CDHISTPADR"))->SetAsVariant(QStringLiteral("T"));
}
