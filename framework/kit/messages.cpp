/*
 * Looks up texts by scanning the lines from the top, so the first of duplicate keys wins and the
 * case of the key counts.
 */
#include "messages.h"

#include <QDebug>
#include <vcl/classregistry.h>

VCL_REGISTER_CLASS(TMessages)

TMessages::TMessages(TComponent *owner)
    : TComponent(owner)
{
}

bool TMessages::hasKey(const QString &key) const
{
    for (const QString &line : m_lines) {
        // section() gives the whole line where there is no bar; the second test keeps a line "abc"
        // from passing for the key "abc".
        if (line.section(QLatin1Char('|'), 0, 0) == key && line.contains(QLatin1Char('|')))
            return true;
    }
    return false;
}

QString TMessages::Msg(const QString &key) const
{
    for (const QString &line : m_lines) {
        const int bar = line.indexOf(QLatin1Char('|'));
        if (bar >= 0 && QStringView(line).left(bar) == key)
            return line.mid(bar + 1);
    }
    qWarning().noquote() << "Message key not in the catalog of" << objectName() << ":" << key;
    return QStringLiteral("Mensagem '%1' não encontrada no catálogo.").arg(key);
}
