#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A reliable, ordered byte stream to the opponent, whatever carries it: the
// socket component's TCP connection, a stream over UDP through both NATs, or
// an encrypted layer on top of either. The match reads and writes the game's
// bytes through it alone. Every call and every handler runs on the thread
// that owns the stream (the UI thread); a handler may destroy the stream only
// after it has returned, with deleteLater or a queued call.
class TStream {
public:
    virtual ~TStream() = default;

    // Queues the bytes behind everything sent before; nothing is dropped, however
    // slowly the peer reads.
    virtual void Send(const QByteArray& Bytes) = 0;
    // Send for what may be dropped (chat): refused whole, and false given, while
    // more than about 1 MiB already waits.
    virtual bool SendIfRoom(const QByteArray& Bytes) = 0;
    // Everything that has arrived since the last call, at most one read's worth
    // (8192 bytes); empty when nothing waits.
    virtual QByteArray Read() = 0;
    // Ends the stream in order: what was sent goes out first, then the end.
    // No handler is called for this end.
    virtual void CloseInOrder() = 0;
    // Ends the stream at once; what waits to go out is dropped. No handler is
    // called for this end.
    virtual void Abort() = 0;
    // Whether the stream is still up (neither end has closed it).
    virtual bool IsOpen() const = 0;

    // Bytes wait to be read.
    std::function<void()> OnReadable;
    // The peer ended the stream (Orderly) or it broke; Reason says in words why
    // when it broke, and is empty otherwise. Called once; the stream is then closed.
    std::function<void(bool Orderly, const QString& Reason)> OnEnded;
};
