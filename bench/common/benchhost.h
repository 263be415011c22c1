#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <cstdio>
#include <kit/databaseurl.h>
#include <kit/dtmdbgeral.h>
#include <vcl/application.h>
#include <vcl/vclexception.h>

// What the host gives a screen, for benchmarks: the application object, an MDI main window
// and the shared data module on an SQLite file.
struct BenchHost
{
    TApplication application;
    QMainWindow window;
    QMdiArea *area = nullptr;
    TdtmDBGeral *data = nullptr;

    BenchHost()
    {
        area = new QMdiArea(&window);
        window.setCentralWidget(area);
        window.resize(1024, 720);
        window.show();
        QApplication::setActiveWindow(&window);
        application.setMdiArea(area);
        data = new TdtmDBGeral(&application);
    }

    // False, with the reason on stderr, when the file cannot be opened.
    bool open(const QString &sqlitePath) { return openUrl(QStringLiteral("sqlite:") + sqlitePath, QString()); }

    // Any database the data module reaches (postgresql://user@host:port/database, ...).
    bool openUrl(const QString &address, const QString &password)
    {
        const vcl::Result<DatabaseUrl> url = DatabaseUrl::parse(address);
        if (!url) {
            std::fprintf(stderr, "database: %s\n", qPrintable(url.error()));
            return false;
        }
        try {
            data->open(*url, password);
        } catch (const Exception &e) {
            std::fprintf(stderr, "database: %s\n", qPrintable(e.Message()));
            return false;
        }
        return true;
    }
};
