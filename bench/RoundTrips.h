#pragma once

// The ping-pongs of one 12-byte move message over loopback that the socket
// figures compare, timed by bench_sockets and counted by instructions: two
// TSockets in asynchronous mode, and the floor, one bare QSocketNotifier per
// raw socket with no component at all. Both sides do the same work per round
// trip: one bounded read and one send at the echoing end, one bounded read,
// the bytes counted and the next send at the asking end.

#include "net/Sockets.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QString>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

inline const QByteArray RoundTripMessage = "5,0,4,1,00,N";

// A connected loopback pair with TCP_NODELAY on both ends; false when none could be made.
inline bool RawPair(int& Listener, int& A, int& B) {
    A = B = -1;
    Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(Listener, 1) != 0 ||
        getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    A = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(A, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    B = accept(Listener, nullptr, nullptr);
    const int on = 1;
    setsockopt(A, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(B, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return B >= 0;
}

// Two TSockets connected over loopback, the server echoing what it reads.
class TComponentPingPong {
public:
    TComponentPingPong() {
        const auto fail = [this](TSockets*, int, int Error, const QString& Msg) {
            FError = "socket error " + QString::number(Error) + " " + Msg;
            Loop.quit();
        };
        Server.OnErrorOccurred = fail;
        Client.OnErrorOccurred = fail;
        Server.Port = "0";
        int accepted = -1;
        bool connected = false;
        Server.OnSessionAvailable = [&accepted](TSockets* Sender, int) {
            accepted = Sender->AcceptSession();
        };
        Server.StartListen();
        Client.Port = QString::number(Server.ListeningPort());
        Client.IPAddr = "127.0.0.1";
        Client.OnSessionConnected = [&connected](TSockets*, int) { connected = true; };
        Client.SConnect();
        while (FError.isEmpty() && !(connected && accepted >= 0))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Server.OnDataAvailable = [](TSockets* Sender, int) {
            const QByteArray text = Sender->GetText();
            if (!text.isEmpty()) Sender->SetText(text);
        };
        Client.OnDataAvailable = [this](TSockets* Sender, int) {
            Got += Sender->GetText().size();
            if (Got < RoundTripMessage.size()) return;
            Got -= RoundTripMessage.size();
            if (--Remaining > 0)
                Sender->SetText(RoundTripMessage);
            else
                Loop.quit();
        };
    }

    // Empty, or why no round trip can be made.
    QString Error() const { return FError; }

    // Count round trips, one after the other.
    void Exchange(int Count) {
        if (!FError.isEmpty()) return;
        Remaining = Count;
        Client.SetText(RoundTripMessage);
        Loop.exec();
    }

private:
    TSockets Server, Client;
    QEventLoop Loop;
    QString FError;
    int Remaining = 0;
    qsizetype Got = 0;
};

// The same ping-pong on a raw socket pair, one QSocketNotifier for each end.
class TNotifierPingPong {
public:
    TNotifierPingPong() {
        if (!RawPair(Listener, A, B)) {
            FError = QStringLiteral("cannot connect");
            return;
        }
        OnA = std::make_unique<QSocketNotifier>(A, QSocketNotifier::Read);
        OnB = std::make_unique<QSocketNotifier>(B, QSocketNotifier::Read);
        QObject::connect(OnB.get(), &QSocketNotifier::activated, [this] {
            const ssize_t n = recv(B, Buffer, MaxRead, 0);
            if (n > 0) send(B, Buffer, size_t(n), MSG_NOSIGNAL);
        });
        QObject::connect(OnA.get(), &QSocketNotifier::activated, [this] {
            const ssize_t n = recv(A, Buffer, MaxRead, 0);
            Got += n > 0 ? n : 0;
            if (Got < RoundTripMessage.size()) return;
            Got -= RoundTripMessage.size();
            if (--Remaining > 0)
                Send();
            else
                Loop.quit();
        });
    }
    ~TNotifierPingPong() {
        OnA.reset();
        OnB.reset();
        for (const int fd : {A, B, Listener})
            if (fd >= 0) close(fd);
    }
    TNotifierPingPong(const TNotifierPingPong&) = delete;
    TNotifierPingPong& operator=(const TNotifierPingPong&) = delete;

    QString Error() const { return FError; }

    void Exchange(int Count) {
        if (!FError.isEmpty()) return;
        Remaining = Count;
        Send();
        Loop.exec();
    }

private:
    void Send() {
        send(A, RoundTripMessage.constData(), size_t(RoundTripMessage.size()), MSG_NOSIGNAL);
    }

    static constexpr size_t MaxRead = 8192;
    int Listener = -1, A = -1, B = -1;
    std::unique_ptr<QSocketNotifier> OnA, OnB;
    QEventLoop Loop;
    QString FError;
    char Buffer[MaxRead + 1];
    int Remaining = 0;
    qsizetype Got = 0;
};

} // namespace bench
