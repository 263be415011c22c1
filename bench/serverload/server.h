#pragma once

#include <QString>
#include <kit/databaseurl.h>

// A server of scripts/test-servers as the benchmark reaches it.
struct Server
{
    QString name;
    QString address;
    QString password;
    DatabaseUrl url;
};
