#include "app/Startup.h"

#include "app/boardclass.h"
#include "dialogs/SimpleRichHelp.h"
#include "dialogs/Simpleabout.h"

#include <QApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QSessionManager>
#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};
constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Wakes the event loop from a signal handler: never waits (a full pipe already
// holds a wake-up) and leaves errno as the interrupted code had it.
void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(SignalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace
#endif

TProgram::TProgram() {
    // The audio stack complains loudly on a machine without a sound server.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia.*=false"));
}

TProgram::~TProgram() {
#ifndef Q_OS_WIN
    if (FSignals) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int sig : TerminationSignals)
            sigaction(sig, &action, nullptr);
        delete FSignals;
        FSignals = nullptr;
        for (int& end : SignalPipe) {
            close(end);
            end = -1;
        }
    }
#endif
    delete AboutBox;
    AboutBox = nullptr;
    delete HelpBox;
    HelpBox = nullptr;
    FWindow.reset();
}

void TProgram::Start() {
    QCoreApplication::setApplicationName(QStringLiteral("Dramlet"));
    FWindow = std::make_unique<TDramlet>();
    // The Help and About windows are made when they are first asked for: most
    // runs never open them, and the Help's document is the largest thing the
    // program lays out.
#ifdef Q_OS_WIN
    // Windows ends a desktop program at logout through the session manager
    // rather than a signal; the counts are saved when it asks.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, FWindow.get(),
                     [this](QSessionManager&) { FWindow->SaveScores(); });
#else
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) == 0) {
        FSignals = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, FWindow.get());
        QObject::connect(FSignals, &QSocketNotifier::activated, FWindow.get(), [this] {
            char bytes[64];
            while (read(SignalPipe[0], bytes, sizeof bytes) > 0) {
            }
            EndOnSignal();
        });
        struct sigaction action = {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : TerminationSignals)
            sigaction(sig, &action, nullptr);
    }
#endif
    FWindow->show();
}

void TProgram::EndOnSignal() {
    FWindow->SaveScores();
    // A modal window (a message box, the address dialog, Help) runs an event
    // loop of its own that would hold the program until it is dismissed.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->hide();
    }
    // Not asked, even in the middle of a game: the player is not there to answer.
    FWindow->LeaveNow();
}
