#pragma once

#include "net/Stream.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

// Two ends of an in-memory stream: what one sends the other reads later, on
// the event loop, in order. A test may hold back delivery (Hold), look at
// every byte that went across (Carried) or break the line.
class TPipeEnd : public QObject, public TStream {
public:
    // An end that goes without closing breaks the line.
    ~TPipeEnd() override {
        if (!Up || !Peer) return;
        QPointer<TPipeEnd> peer = Peer;
        QMetaObject::invokeMethod(
            peer.data(),
            [peer] {
                if (peer) peer->Gone(false);
            },
            Qt::QueuedConnection);
    }
    void Send(const QByteArray& Bytes) override {
        if (!IsOpen() || Bytes.isEmpty()) return;
        Carried += Bytes;
        if (Immediate) {
            if (Peer) Peer->Arrive(Bytes);
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, Bytes] {
                if (Peer) Peer->Arrive(Bytes);
            },
            Qt::QueuedConnection);
    }
    bool SendIfRoom(const QByteArray& Bytes) override {
        if (!IsOpen()) return false;
        Send(Bytes);
        return true;
    }
    QByteArray Read() override {
        const QByteArray bytes = Inbox.left(8192);
        Inbox.remove(0, bytes.size());
        if (Inbox.isEmpty()) Told = false;
        else Notify();
        if (AfterRead) AfterRead();
        return bytes;
    }
    void CloseInOrder() override { End(true); }
    void Abort() override { End(false); }
    bool IsOpen() const override { return Up; }

    // Ends the line from this side, as the peer would see it.
    void End(bool Orderly) {
        if (!Up) return;
        Up = false;
        QMetaObject::invokeMethod(
            this,
            [this, Orderly] {
                if (Peer) Peer->Gone(Orderly);
            },
            Qt::QueuedConnection);
    }

    QPointer<TPipeEnd> Peer;
    QByteArray Carried; // everything this end sent
    QByteArray Inbox;
    // Tells once of what arrives until all of it is read, as a stream over
    // a path through the networks does, instead of at every arrival.
    bool TellsOnce = false;
    // What this end sends is in the peer's inbox at once, not on the event loop.
    bool Immediate = false;
    // Called at the end of each Read.
    std::function<void()> AfterRead;

private:
    void Arrive(const QByteArray& Bytes) {
        if (!Up) return;
        Inbox += Bytes;
        if (TellsOnce && std::exchange(Told, true)) return;
        Notify();
    }
    void Gone(bool Orderly) {
        if (!Up) return;
        Up = false;
        if (OnEnded) OnEnded(Orderly, Orderly ? QString() : QStringLiteral("The line broke."));
    }
    void Notify() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!Inbox.isEmpty() && OnReadable) OnReadable();
            },
            Qt::QueuedConnection);
    }
    bool Up = true;
    bool Told = false;
};

// A connected pair of pipe ends, handed out once each; the pair keeps
// pointers to watch them as long as they live.
struct TStreamPair {
    TStreamPair() : a(std::make_unique<TPipeEnd>()), b(std::make_unique<TPipeEnd>()) {
        a->Peer = b.get();
        b->Peer = a.get();
        A = a.get();
        B = b.get();
    }
    std::unique_ptr<TStream> TakeA() { return std::move(a); }
    std::unique_ptr<TStream> TakeB() { return std::move(b); }
    QPointer<TPipeEnd> A, B;

private:
    std::unique_ptr<TPipeEnd> a, b;
};
