#pragma once

#include "net/Stream.h"

#include <QObject>
#include <QPointer>

class TSockets;

// The socket component's data connection as a stream. The component's owner
// keeps its handlers and passes the data connection's events on (Readable,
// PeerEnded, Failed); the stream is bound to the data connection that was up
// when it was made, and once that one is gone, or Detach was called, it is
// closed and touches the component no more.
class TSocketStream : public QObject, public TStream {
    Q_OBJECT
public:
    explicit TSocketStream(TSockets& Sockets);

    void Send(const QByteArray& Bytes) override;
    // An empty Bytes only asks whether there is room.
    bool SendIfRoom(const QByteArray& Bytes) override;
    QByteArray Read() override;
    void CloseInOrder() override;
    void Abort() override;
    bool IsOpen() const override;

    // The component reported bytes on Socket.
    void Readable(int Socket);
    // The component reported that the peer ended Socket's connection.
    void PeerEnded(int Socket);
    // The component reported Error on Socket (Text: the report in words); an
    // error that breaks the connection ends the stream.
    void Failed(int Socket, int Error, const QString& Text);
    // Leaves the component alone from now on, without closing anything.
    void Detach();

    // The errors by which a data connection breaks.
    static bool BreaksConnection(int Error);

private:
    bool Ours(int Socket) const;
    // The stream is over: it no longer speaks for the component's socket.
    void Finish(bool Orderly, const QString& Reason);

    // Still the component's data connection (what waits may be read).
    bool Bound() const;

    QPointer<TSockets> FSockets;
    int FSocket = -1;
    bool FEnded = false;
    bool FReadable = false; // the component reported bytes not yet read
};
