/*
 * Turns a termination signal into an orderly quit. The handler only writes the signal number to a
 * pipe and starts a 700 ms timer; the notifier reads the pipe inside the event loop and asks the
 * application to exit from there. If the timer fires first, the process ends at once.
 */
#include "terminationsignals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace host {

namespace {

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t received = 0;

void onAlarm(int)
{
    // SIGTERM (15) gives 143 and SIGINT (2) gives 130; _exit runs no destructors.
    _exit(128 + int(received));
}

void onTermination(int signal)
{
    const int saved = errno;
    received = signal;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    itimerval deadline{};
    deadline.it_value.tv_usec = 700 * 1000;
    ::setitimer(ITIMER_REAL, &deadline, nullptr);
    errno = saved;
}

void install(int signal, void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void endOnTerminationSignals(QObject *application)
{
    // A second call finds the pipe open and changes nothing.
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, [] {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) == 1)
            qInfo().noquote() << "Ending on signal" << int(byte);
        QCoreApplication::exit(0);
    });
    // The alarm handler goes in first: a termination signal starts the timer at once, and an
    // unhandled SIGALRM would end the process with another status.
    install(SIGALRM, onAlarm);
    install(SIGTERM, onTermination);
    install(SIGINT, onTermination);
}

} // namespace host
