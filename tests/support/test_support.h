#pragma once

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#endif

#include "net/SocketApi.h"
#include "session/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QSet>

#include <functional>

// Runs the event loop until the condition holds or the time is up; says which.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop until a marker posted now has been delivered, then
// once more until a second one has: what was posted before the first, what
// the sockets had ready by then, and what handling those posted in turn,
// has been handled by the end.
inline void DeliverPosted() {
    for (int round = 0; round < 2; ++round) {
        bool delivered = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { delivered = true; }, Qt::QueuedConnection);
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Threads of this process. Qt's worker threads start on their first use and
// stay, so work handed to them leaves more threads behind.
inline int ThreadCount() {
#ifdef Q_OS_WIN
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
#else
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
#endif
}

#ifndef _WIN32
#include <unistd.h>

// The stream sockets this process holds: the game's connections and
// listeners, made, bound or not. The sockets of helper threads (a name
// lookup's datagrams and netlink, the daemon connection of discovery, the
// port mapper's datagrams) and of Qt are of other kinds and do not count, so
// that one of them opening or closing its own between two counts changes
// nothing.
inline int OpenStreamSockets() {
    QSet<QByteArray> others;
    // Each table with the column of its sockets' inodes.
    const struct {
        const char* Path;
        int Column;
    } tables[] = {{"/proc/self/net/unix", 6},    {"/proc/self/net/udp", 9},
                  {"/proc/self/net/udp6", 9},    {"/proc/self/net/raw", 9},
                  {"/proc/self/net/raw6", 9},    {"/proc/self/net/netlink", 9},
                  {"/proc/self/net/packet", 8}};
    for (const auto& table : tables) {
        QFile file(QString::fromLatin1(table.Path));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            if (fields.size() > table.Column) others.insert(fields[table.Column]);
        }
    }
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        char link[64] = {};
        const ssize_t n = readlink(fds.filePath(fd).toLocal8Bit().constData(), link, sizeof link - 1);
        const QByteArray target(link, n > 0 ? int(n) : 0);
        if (!target.startsWith("socket:[") || !target.endsWith(']')) continue;
        if (!others.contains(target.mid(8, target.size() - 9))) ++count;
    }
    return count;
}
#endif

#ifdef _WIN32
// The sockets this process holds, found by asking every handle value of the
// range they take for its socket type (Wine counts no handles).
inline int OpenSockets() {
    int count = 0;
    for (int handle = 4; handle < 0x10000; handle += 4) {
        int type = 0;
        if (SocketApi::GetOption(handle, SOL_SOCKET, SO_TYPE, type) == 0) ++count;
    }
    return count;
}
#endif

// Whether closing a socket abortively (SO_LINGER of 0) resets its peer on
// this system. Wine closes such a socket in order, so that there no test can
// make a reset.
inline bool AbortiveCloseResets() {
    static const bool resets = [] {
        const int listener = SocketApi::Open(AF_INET, SOCK_STREAM, 0);
        const int peer = SocketApi::Open(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        auto* a = reinterpret_cast<sockaddr*>(&address);
        bool reset = false;
        if (bind(SocketApi::Native(listener), a, length) == 0 &&
            getsockname(SocketApi::Native(listener), a, &length) == 0 &&
            listen(SocketApi::Native(listener), 1) == 0) {
            ::connect(SocketApi::Native(peer), a, length);
            int accepted = -1;
            if (SocketApi::WaitReadable(listener, 2000) == 1)
                accepted = SocketApi::Accept(listener, nullptr);
            if (accepted >= 0) {
                SocketApi::SetAbortiveClose(peer);
                SocketApi::Close(peer);
                char byte;
                if (SocketApi::WaitReadable(accepted, 2000) == 1)
                    reset = SocketApi::Receive(accepted, &byte, 1) < 0 &&
                            SocketApi::LastError() == WSAECONNRESET;
                SocketApi::Close(accepted);
            } else {
                SocketApi::Close(peer);
            }
        } else {
            SocketApi::Close(peer);
        }
        SocketApi::Close(listener);
        return reset;
    }();
    return resets;
}

// Empties the score store, as on a machine where the program never ran.
inline void ClearScoreStore() {
#ifdef Q_OS_WIN
    QSettings(TSettingsStore::Location(), TSettingsStore::Format()).clear();
#else
    QFile::remove(TSettingsStore::Location());
#endif
}

// Counts the events of one type delivered to an object, or to any object of
// the program when it is given none.
class TEventCounter : public QObject {
public:
    explicit TEventCounter(QEvent::Type Type, QObject* On = nullptr)
        : FType(Type), FOn(On ? On : QCoreApplication::instance()) {
        FOn->installEventFilter(this);
    }
    ~TEventCounter() override { FOn->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == FType) ++Count;
        return false;
    }

private:
    QEvent::Type FType;
    QObject* FOn;
};
