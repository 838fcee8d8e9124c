#pragma once

#include "support/test_support.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// The other copy, played by the test: a plain loopback socket that listens on
// or connects to the game port and sends and checks exact bytes.
class ScriptedPeer {
public:
    static constexpr quint16 GamePort = 5002;

    // Connects to a starting copy that is listening.
    bool Connect(const QString& host = QStringLiteral("127.0.0.1")) {
        socket = std::make_unique<QTcpSocket>();
        bool connected = false;
        QObject::connect(socket.get(), &QTcpSocket::connected, [&] { connected = true; });
        socket->connectToHost(host, GamePort);
        const bool ok = WaitFor([&] { return connected; });
        QObject::disconnect(socket.get(), &QTcpSocket::connected, nullptr, nullptr);
        return ok;
    }
    // Listens for a joining copy on every local address.
    bool Listen() {
        server = std::make_unique<QTcpServer>();
        return server->listen(QHostAddress::AnyIPv4, GamePort);
    }
    bool Accept() {
        if (!WaitFor([&] { return server->hasPendingConnections(); })) return false;
        socket.reset(server->nextPendingConnection());
        socket->setParent(nullptr);
        return true;
    }
    void Send(const QByteArray& bytes) {
        if (!socket) return;
        socket->write(bytes);
        socket->flush();
    }
    // Waits for the next bytes the copy sends and consumes them when they are
    // exactly the expected ones.
    bool Expect(const QByteArray& bytes, int timeoutMs = 3000) {
        if (!socket) return false; // never connected: the test fails rather than crashes
        WaitFor(
            [&] {
                buffer += socket->readAll();
                return buffer.size() >= bytes.size();
            },
            timeoutMs);
        if (!buffer.startsWith(bytes)) return false;
        buffer.remove(0, bytes.size());
        return true;
    }
    bool Closed(int timeoutMs = 3000) {
        if (!socket) return false;
        return WaitFor(
            [&] {
                buffer += socket->readAll();
                return socket->state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
    }

    std::unique_ptr<QTcpServer> server;
    std::unique_ptr<QTcpSocket> socket;
    QByteArray buffer;
};
