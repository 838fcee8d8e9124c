#include "session/PrivateDoor.h"

#include "net/Timers.h"

#include <QCoreApplication>

namespace {

// A TLS record of the handshake begins with this byte; no game message does.
constexpr char HandshakeRecord = '\x16';
// A Dramlet's opening (scores and hello) is 28 bytes; more without a
// decision is not a joiner of this program.
constexpr qsizetype PlainLimit = 64;

// The lower stream with what was already read from it put back in front.
class TPutBack : public QObject, public TStream {
public:
    TPutBack(std::unique_ptr<TStream> Lower, QByteArray Front)
        : FLower(std::move(Lower)), FFront(std::move(Front)) {
        FLower->OnReadable = [this] {
            if (OnReadable) OnReadable();
        };
        FLower->OnEnded = [this](bool Orderly, const QString& Reason) {
            if (OnEnded) OnEnded(Orderly, Reason);
        };
    }
    ~TPutBack() override {
        FLower->OnReadable = nullptr;
        FLower->OnEnded = nullptr;
    }
    void Send(const QByteArray& Bytes) override { FLower->Send(Bytes); }
    bool SendIfRoom(const QByteArray& Bytes) override { return FLower->SendIfRoom(Bytes); }
    QByteArray Read() override {
        if (FFront.isEmpty()) return FLower->Read();
        QByteArray front;
        front.swap(FFront);
        return front;
    }
    void CloseInOrder() override { FLower->CloseInOrder(); }
    void Abort() override { FLower->Abort(); }
    bool IsOpen() const override { return FLower->IsOpen(); }

private:
    std::unique_ptr<TStream> FLower;
    QByteArray FFront;
};

} // namespace

TPrivateDoor::TPrivateDoor(std::unique_ptr<TStream> Tcp, const QString& Code,
                           std::unique_ptr<TSecureLayer> Layer, TTimerSource& Timers, QObject* Parent)
    : QObject(Parent), FTcp(std::move(Tcp)), FCode(Code), FLayer(std::move(Layer)) {
    FTimer = Timers.Make([this] {
        TurnAway(FToldPrivate ? QCoreApplication::translate("TPrivateDoor", "A player without the code was turned away.") : QString());
    });
    FTimer->Start(DecideMs);
    FTcp->OnReadable = [this] { Readable(); };
    FTcp->OnEnded = [this](bool, const QString&) {
        if (FDecided) return;
        FDecided = true;
        FTimer->Stop();
        if (OnTurnedAway)
            OnTurnedAway(FToldPrivate ? QCoreApplication::translate("TPrivateDoor", "A player without the code was turned away.") : QString(), false);
    };
}

TPrivateDoor::~TPrivateDoor() {
    if (FTcp) {
        FTcp->OnReadable = nullptr;
        FTcp->OnEnded = nullptr;
    }
}

void TPrivateDoor::Readable() {
    if (FDecided || !FTcp) return;
    const QByteArray bytes = FTcp->Read();
    if (bytes.isEmpty()) return;
    if (FSeen.isEmpty() && !FToldPrivate && bytes.startsWith(HandshakeRecord)) {
        FSeen = bytes;
        Secure();
        return;
    }
    Plain(bytes);
}

void TPrivateDoor::Plain(const QByteArray& Bytes) {
    FSeen += Bytes;
    bool scores = false;
    for (const TPeerMessage& m : FSplitter.Feed(Bytes)) {
        if (FToldPrivate) {
            // A Dramlet answers our hello with its features: once they are
            // in, nothing more comes that a close could make it lose.
            if (m.Kind == TMessageKind::Extension && m.Extension == int(TExtension::Features)) {
                TurnAway(QCoreApplication::translate("TPrivateDoor", "A player without the code was turned away."));
                return;
            }
            continue;
        }
        if (m.Kind == TMessageKind::Hello) {
            // A Dramlet: it reads extension messages once our hello is in.
            FToldPrivate = true;
            FTcp->Send(QByteArray(HelloMessage) + MakeExtensionMessage(TExtension::Private));
            FTimer->Start(HelloLagMs);
            continue;
        }
        if (m.Kind != TMessageKind::Score) {
            TurnAway(QString());
            return;
        }
        scores = true;
    }
    if (FToldPrivate) return;
    if (FSeen.size() > PlainLimit) {
        TurnAway(QString());
        return;
    }
    // A classic copy sends its scores alone; a Dramlet's hello follows in
    // the same write, so it is late only by a split of that write.
    if (scores) FTimer->Start(HelloLagMs);
}

void TPrivateDoor::Secure() {
    FDecided = true;
    FTimer->Stop();
    FLayer->OnReady = [this](std::unique_ptr<TStream> Stream) {
        if (OnAdmitted) OnAdmitted(std::move(Stream));
    };
    FLayer->OnFailed = [this](bool WrongCode, const QString& Reason) {
        if (OnTurnedAway)
            OnTurnedAway(WrongCode ? QCoreApplication::translate("TPrivateDoor", "Someone tried a wrong code and was turned away.") : QString(), WrongCode);
        (void)Reason;
    };
    FTcp->OnReadable = nullptr;
    FTcp->OnEnded = nullptr;
    QByteArray front;
    front.swap(FSeen);
    FLayer->Start(std::make_unique<TPutBack>(std::move(FTcp), std::move(front)), FCode, true);
}

void TPrivateDoor::TurnAway(const QString& Told) {
    if (FDecided) return;
    FDecided = true;
    FTimer->Stop();
    FTcp->OnReadable = nullptr;
    FTcp->OnEnded = nullptr;
    FTcp->CloseInOrder();
    if (OnTurnedAway) OnTurnedAway(Told, false);
}
