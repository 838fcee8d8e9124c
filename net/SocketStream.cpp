#include "net/SocketStream.h"

#include "net/Sockets.h"

TSocketStream::TSocketStream(TSockets& Sockets)
    : FSockets(&Sockets), FSocket(Sockets.DataSocket()) {}

bool TSocketStream::Bound() const {
    return FSockets && FSocket >= 0 && FSockets->DataSocket() == FSocket;
}

bool TSocketStream::IsOpen() const {
    return !FEnded && Bound();
}

bool TSocketStream::Ours(int Socket) const {
    return IsOpen() && Socket == FSocket;
}

void TSocketStream::Send(const QByteArray& Bytes) {
    if (IsOpen()) FSockets->SetText(Bytes);
}

bool TSocketStream::SendIfRoom(const QByteArray& Bytes) {
    return IsOpen() && FSockets->SetTextIfRoom(Bytes);
}

QByteArray TSocketStream::Read() {
    // A receive with nothing there would be reported as an error.
    if (!FReadable || !Bound()) return QByteArray();
    FReadable = false;
    return FSockets->GetBytes();
}

void TSocketStream::CloseInOrder() {
    if (Bound()) FSockets->CloseInOrder();
    Detach();
}

void TSocketStream::Abort() {
    if (Bound()) FSockets->Disconnect();
    Detach();
}

void TSocketStream::Detach() {
    FSockets = nullptr;
    FSocket = -1;
}

void TSocketStream::Readable(int Socket) {
    if (!Ours(Socket)) return;
    FReadable = true;
    if (OnReadable) OnReadable();
}

void TSocketStream::PeerEnded(int Socket) {
    if (Ours(Socket)) Finish(true, QString());
}

void TSocketStream::Failed(int Socket, int Error, const QString& Text) {
    if (Ours(Socket) && BreaksConnection(Error)) Finish(false, Text);
}

void TSocketStream::Finish(bool Orderly, const QString& Reason) {
    // The socket itself stays for whoever holds the stream to close: a peer
    // that has ended may still read what was sent before.
    FEnded = true;
    if (OnEnded) OnEnded(Orderly, Reason);
}

bool TSocketStream::BreaksConnection(int Error) {
    switch (Error) {
    case 10050: // network down
    case 10051: // network unreachable
    case 10052: // dropped on reset
    case 10053: // aborted
    case 10054: // reset by peer
    case 10057: // not connected
    case 10058: // shut down
    case 10060: // timed out
    case 10064: // host down
    case 10065: // no route to host
        return true;
    default:
        return false;
    }
}
