#include "session/Connection.h"

#include "net/SocketStream.h"
#include "net/Sockets.h"
#include "protocol/Messages.h"
#include "net/Reach.h"
#include "session/PrivateDoor.h"
#include "session/StatusLine.h"

#include "net/Timers.h"

#include <QCoreApplication>

TConnection::TConnection(TStatusLine& Status, QObject* Parent, TTimerSource& Timers)
    : QObject(Parent), FStatus(Status), FTimers(Timers) {}

TConnection::~TConnection() {
    Close();
}

bool TConnection::BeginActivation() {
    if (FState != TState::Inactive) return false;
    FState = TState::Activating;
    return true;
}

void TConnection::Activate(const QString& Address) {
    if (FState != TState::Activating) return;
    FState = TState::Idle;
    FSocket = new TSockets(this);
    // The join target starts as this machine's own address, as the component does.
    FSocket->IPAddr = Address;
    FSocket->setObjectName(QStringLiteral("Socket1"));
    FSocket->MaximumReceiveLength = 8192;
    FSocket->SetNonBlocking(true);
    FSocket->Port = QString::number(GamePort);
    FSocket->Timeout = 30;
    // A dead link is found within about 25 s of silence; an opponent who only
    // thinks is never taken for gone, its system answering the probes.
    FSocket->KeepAliveIdle = KeepAlive.Idle;
    FSocket->KeepAliveInterval = KeepAlive.Interval;
    FSocket->KeepAliveProbes = KeepAlive.Probes;
    FSocket->OnDataAvailable = [this](TSockets*, int n) {
        if (!IsClosed() && FTcp) FTcp->Readable(n);
    };
    FSocket->OnErrorOccurred = [this](TSockets*, int n, int e, const QString& m) {
        ErrorOccurred(n, e, m);
    };
    FSocket->OnSessionAvailable = [this](TSockets*, int) { SessionAvailable(); };
    FSocket->OnSessionConnected = [this](TSockets*, int) { SessionConnected(); };
    FSocket->OnSessionClosed = [this](TSockets*, int n) { SessionClosed(n); };
}

bool TConnection::Listen() {
    if (FState != TState::Idle) return false;
    FStatus.ShowStatus(QCoreApplication::translate("TMatch", "Waiting for other player."));
    FSocket->StartListen();
    if (FSocket->ListenSocket() < 0) {
        // The error stays shown; Start and Join stay usable, so the player can
        // remove the cause and try again.
        if (!FSocket->StoppedBy().isEmpty()) FStatus.ShowStatus(FSocket->StoppedBy());
        return false;
    }
    FState = TState::Listening;
    FHostCode.clear();
    return true;
}

bool TConnection::ListenPrivately(const QString& Code) {
    if (!Code.isEmpty() && !CanSecure()) return false;
    if (FState == TState::Idle && !Listen()) return false;
    if (FState != TState::Listening) return false;
    if (Code != FHostCode) {
        FWrongCodes = 0;
        FDoorShutUntilMs = 0;
    }
    FHostCode = Code;
    return true;
}

void TConnection::Join(const QString& Address, const QString& Code) {
    if (!FSocket || IsClosed()) return;
    if (!Code.isEmpty() && !CanSecure()) return;
    // Joining the same target again (a rejoin) takes its code along.
    if (!Address.isEmpty()) FJoinCode = Code;
    if (!Address.isEmpty()) {
        FSocket->IPAddr = Address;
        FSocket->Port = QString::number(GamePort);
    }
    FState = TState::Joining;
    FSession = TPeerSession();
    FConnectFailed = false;
    // A name is looked up with the event loop running: the buttons are
    // greyed meanwhile, and the window may close before SConnect returns.
    if (OnChanged) OnChanged();
    TSockets* socket = FSocket;
    FInsideConnect = true;
    socket->SConnect();
    FInsideConnect = false;
    if (IsClosed()) return;
    // A name with several addresses is still being raced: its outcome comes
    // as an event.
    if (FConnectFailed || (socket->DataSocket() < 0 && !socket->IsRacing())) JoinFailed();
}

void TConnection::JoinFailed() {
    // A box that stopped the attempt ("Cannot convert host address") stays
    // said in the status bar; a socket error already is.
    if (!FSocket->StoppedBy().isEmpty()) FStatus.ShowStatus(FSocket->StoppedBy());
    Ended(false);
}

void TConnection::Close() {
    if (IsClosed()) return;
    FState = TState::Closed;
    if (FStream) FStream->Send(LeaveMessage);
    DropStream();
    DropPassage();
    if (!FSocket) return;
    FSocket->OnDataAvailable = nullptr;
    FSocket->OnSessionAvailable = nullptr;
    FSocket->OnSessionConnected = nullptr;
    FSocket->OnSessionClosed = nullptr;
    // Whatever is still reported goes nowhere, and no box is shown.
    FSocket->OnErrorOccurred = [](TSockets*, int, int, const QString&) {};
    FSocket->Disconnect();
    // Closed while Join's name lookup runs the event loop inside the
    // component: it goes once that call has returned.
    if (FInsideConnect)
        FSocket->deleteLater();
    else
        delete FSocket;
    FSocket = nullptr;
}

bool TConnection::Listens() const {
    return FSocket && FSocket->ListenSocket() >= 0;
}

void TConnection::TurnAway() {
    if (FState != TState::HostConnected) return;
    FState = Listens() ? TState::Listening : TState::Idle;
    FSession = TPeerSession();
    if (FStream) FStream->CloseInOrder();
    DropStream();
    if (FSocket && FSocket->DataSocket() >= 0) FSocket->CloseInOrder();
}

void TConnection::CancelJoin() {
    // Inside SConnect the attempt is wound up once it returns.
    if (FState != TState::Joining || FInsideConnect) return;
    FState = TState::Idle;
    DropPassage();
    FSocket->Disconnect();
}

void TConnection::OpenOffline(bool Host, std::function<void(const QByteArray&)> Outgoing) {
    if (IsClosed()) return;
    FOutgoing = std::move(Outgoing);
    FState = Host ? TState::HostConnected : TState::JoinerConnected;
    FSession = TPeerSession();
}

void TConnection::OpenOn(std::unique_ptr<TStream> Stream, bool Host) {
    if (IsClosed() || !Stream) return;
    if (FState == TState::Joining) CancelJoin();
    DropStream();
    DropPassage();
    if (FSocket && FSocket->DataSocket() >= 0) FSocket->Disconnect();
    FOutgoing = nullptr;
    Carry(std::move(Stream));
    Opened(Host ? TState::HostConnected : TState::JoinerConnected);
}

void TConnection::Carry(std::unique_ptr<TStream> Stream) {
    FStream = std::move(Stream);
    FStream->OnReadable = [this] {
        if (!IsClosed() && FStream && OnReceived) OnReceived(FStream->Read());
    };
    FStream->OnEnded = [this](bool Orderly, const QString& Reason) { StreamEnded(Orderly, Reason); };
}

void TConnection::DropStream() {
    if (FTcp) FTcp->Detach();
    FTcp = nullptr;
    if (!FStream) return;
    FStream->OnReadable = nullptr;
    FStream->OnEnded = nullptr;
    // Its own handler may be what runs now.
    QMetaObject::invokeMethod(
        this, [gone = std::shared_ptr<TStream>(std::move(FStream))] {}, Qt::QueuedConnection);
}

void TConnection::StreamEnded(bool Orderly, const QString& Reason) {
    if (IsClosed()) return;
    // A socket's error is already said in the status line.
    if (!Reason.isEmpty() && !FTcp) FStatus.ShowStatus(Reason);
    Ended(Orderly);
}

void TConnection::Send(const QByteArray& Bytes) {
    if (FOutgoing)
        FOutgoing(Bytes);
    else if (FStream)
        FStream->Send(Bytes);
}

bool TConnection::SendIfRoom(const QByteArray& Bytes) {
    if (FOutgoing) {
        FOutgoing(Bytes);
        return true;
    }
    return FStream && FStream->SendIfRoom(Bytes);
}

void TConnection::SessionAvailable() {
    if (IsClosed()) return;
    // One opponent at a time: while the first peer's connection is open, or
    // a private game's door is busy with one, a further connector is turned
    // away and the game stays with the first.
    if (Open() || FDoor || (!FHostCode.isEmpty() && FTimers.NowMs() < FDoorShutUntilMs)) {
        FSocket->RefuseSession();
        return;
    }
    FSocket->AcceptSession();
    if (FSocket->DataSocket() < 0) return;
    if (FHostCode.isEmpty()) {
        Opened(TState::HostConnected);
        return;
    }
    auto tcp = std::make_unique<TSocketStream>(*FSocket);
    FTcp = tcp.get();
    FDoor = new TPrivateDoor(std::move(tcp), FHostCode, SecureLayers(), FTimers, this);
    FDoor->OnAdmitted = [this](std::unique_ptr<TStream> Secure) {
        DropPassage();
        Carry(std::move(Secure));
        Opened(TState::HostConnected);
    };
    FDoor->OnTurnedAway = [this](const QString& Told, bool WrongCode) {
        DropPassage();
        FTcp = nullptr;
        // The door ended the connection in order; what is left goes.
        if (FSocket->DataSocket() >= 0) FSocket->Disconnect();
        QString told = Told;
        if (WrongCode && ++FWrongCodes > FreeWrongCodes) {
            const int doublings = std::min(FWrongCodes - FreeWrongCodes - 1, 16);
            const int waitMs = std::min<long long>(qint64(GuessWaitMs) << doublings, GuessWaitMaxMs);
            FDoorShutUntilMs = FTimers.NowMs() + waitMs;
            told = QCoreApplication::translate(
                       "TMatch", "Wrong codes were tried %n times: the next joiner is let try in %1 seconds.",
                       nullptr, FWrongCodes)
                       .arg(waitMs / 1000);
        }
        if (!told.isEmpty()) FStatus.ShowStatus(told);
    };
}

void TConnection::SessionConnected() {
    if (IsClosed()) return;
    // A join came up; the component reports nothing else as connected, and
    // a copy that listens keeps the starting copy's side whatever it is told.
    if (!IsHost() && !FJoinCode.isEmpty()) {
        JoinSecurely();
        return;
    }
    Opened(IsHost() ? TState::HostConnected : TState::JoinerConnected);
}

bool TConnection::CanSecure() const {
    return SecureLayers && SecureLayers() != nullptr;
}

void TConnection::JoinSecurely() {
    auto tcp = std::make_unique<TSocketStream>(*FSocket);
    FTcp = tcp.get();
    FSecure = SecureLayers();
    FSecure->OnReady = [this](std::unique_ptr<TStream> Secure) {
        DropPassage();
        Carry(std::move(Secure));
        Opened(TState::JoinerConnected);
    };
    FSecure->OnFailed = [this](bool, const QString& Reason) {
        if (FState != TState::Joining) return;
        FTcp = nullptr;
        Ended(false);
        // The attempt's end is the layer's to say.
        FStatus.ShowStatus(Reason);
    };
    FSecure->Start(std::move(tcp), FJoinCode, false);
}

void TConnection::DropPassage() {
    if (FDoor) {
        FDoor->OnAdmitted = nullptr;
        FDoor->OnTurnedAway = nullptr;
        FDoor->deleteLater();
        FDoor = nullptr;
    }
    if (FSecure) {
        FSecure->OnReady = nullptr;
        FSecure->OnFailed = nullptr;
        QMetaObject::invokeMethod(
            this, [gone = std::shared_ptr<TSecureLayer>(std::move(FSecure))] {}, Qt::QueuedConnection);
    }
}

void TConnection::Opened(TState State) {
    if (FSocket && FSocket->DataSocket() >= 0 && !FStream) {
        auto tcp = std::make_unique<TSocketStream>(*FSocket);
        FTcp = tcp.get();
        Carry(std::move(tcp));
    }
    FState = State;
    FSession = TPeerSession();
    if (OnOpened) OnOpened();
}

void TConnection::SessionClosed(int Socket) {
    if (IsClosed() || Socket != FSocket->DataSocket()) return;
    // A peer whose stream has ended no longer plays, even if it still reads:
    // its connection is closed before anyone else may connect.
    if (FTcp)
        FTcp->PeerEnded(Socket);
    else
        Ended(true);
}

void TConnection::Ended(bool Orderly) {
    const TPeerSession::TEnd end =
        FSession.Ended(Open(), FState == TState::JoinerConnected, Orderly);
    // The starting copy waits for the next opponent; a joining one, or one
    // whose opponent came by a stream of its own, may start or join again.
    FState = IsHost() && Listens() ? TState::Listening : TState::Idle;
    FSession = TPeerSession();
    DropStream();
    DropPassage();
    if (FSocket && FSocket->DataSocket() >= 0) FSocket->Disconnect();
    if (const QString told = TPeerSession::Told(end); !told.isEmpty()) FStatus.ShowStatus(told);
    if (OnEnded) OnEnded();
}

void TConnection::ErrorOccurred(int Socket, int Error, const QString& Msg) {
    if (IsClosed()) return;
    FStatus.ShowStatus(
        QCoreApplication::translate("TMatch", "Error:%1 %2").arg(QString::number(Error), Msg));
    if (FState == TState::Joining) {
        // The join did not come up; SConnect's own reports are wound up once
        // it has returned, never under its feet.
        if (FInsideConnect)
            FConnectFailed = true;
        else if (Socket == FSocket->DataSocket())
            JoinFailed();
        return;
    }
    if (FTcp) FTcp->Failed(Socket, Error, Msg);
}
