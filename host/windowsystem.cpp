/*
 * Checks whether a display seems configured, creates the QApplication and loads its icon. The
 * check reads only the environment and the arguments, so creation can still fail. During
 * construction holdStartupMessage therefore stands in as message handler: a fatal message ends the
 * process with one line on stderr, and the others wait in s_held to be logged afterwards.
 */
#include "windowsystem.h"

#include <QApplication>
#include <QIcon>
#include <QList>
#include <cstdio>
#include <cstdlib>

// The icons live in the host library, which is static: its resources are registered by hand.
static void initHostResources()
{
    // Q_INIT_RESOURCE does not work inside a namespace, hence a function at global scope.
    Q_INIT_RESOURCE(host);
}

namespace host {

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QList<HeldMessage> s_held;

QString displayName()
{
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    return wayland.isEmpty() ? qEnvironmentVariable("DISPLAY") : wayland;
}

void holdStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        // The category is copied because the context's pointer need not outlive this call.
        s_held.append({type, QByteArray(context.category ? context.category : "default"), text});
        return;
    }
    const QString display = displayName();
    const QString line = display.isEmpty() ? QStringLiteral("não foi possível iniciar a tela (plataforma \"%1\").")
                                                 .arg(qEnvironmentVariable("QT_QPA_PLATFORM"))
                                           : QStringLiteral("não foi possível abrir a tela \"%1\".").arg(display);
    std::fprintf(stderr, "contabil: %s\n", qPrintable(line));
    std::fflush(stderr);
    // Returning would let Qt abort. _Exit runs no destructors or exit handlers on the half-built
    // application, and need not flush stdio, hence the fflush before it.
    std::_Exit(1);
}

} // namespace

Result<> windowSystemLooksAvailable(const QStringList &arguments)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !displayName().isEmpty())
        return ResultOk;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform")
            || argument.startsWith(QLatin1String("-platform=")) || argument.startsWith(QLatin1String("--platform=")))
            return ResultOk;
    }
    return ResultError(
        QStringLiteral("não há tela disponível (DISPLAY não definido); para rodar sem tela use --script ROTEIRO."));
}

std::unique_ptr<QApplication> createGuiApplication(int &argc, char **argv)
{
    const QtMessageHandler previous = qInstallMessageHandler(holdStartupMessage);
    // QApplication keeps references to argc and argv, so both must outlive the returned object.
    auto app = std::make_unique<QApplication>(argc, argv);
    // The previous handler must be back before the replay, or the messages would land in s_held
    // again.
    qInstallMessageHandler(previous);
    const QList<HeldMessage> held = std::exchange(s_held, {});
    for (const HeldMessage &message : held) {
        const QMessageLogger logger(nullptr, 0, nullptr, message.category.constData());
        switch (message.type) {
        case QtDebugMsg: logger.debug("%s", qPrintable(message.text)); break;
        case QtInfoMsg: logger.info("%s", qPrintable(message.text)); break;
        // Critical messages are replayed here too, at warning level.
        default: logger.warning("%s", qPrintable(message.text)); break;
        }
    }
    return app;
}

QIcon applicationIcon()
{
    // The resources must be registered first, or the ":/host/icons" paths below would not resolve.
    initHostResources();
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/host/icons/contabil-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace host
