#pragma once

#include <QString>
#include <QStringList>

// The class library's Format for the "%s" form its texts use: each %s takes the next
// argument in turn, "%%" stands for a percent sign.
QString Format(const QString &pattern, const QStringList &arguments);
