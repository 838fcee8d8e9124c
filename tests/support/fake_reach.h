#pragma once

#include "net/Reach.h"

#include <QCryptographicHash>
#include <QMap>

#include <memory>
#include <vector>

// Stand-ins for the parts that reach a friend anywhere, driven by the test
// step by step. Each counts the objects of it that live, so that a test can
// tell that nothing was left behind; two modules that share a TFakeBoard meet
// there as two copies meet at the real meeting place.

// A stream that carries nothing; it remembers what was sent and whether it
// was ended.
struct TFakeStream : TStream {
    explicit TFakeStream(int& Live_, QByteArray Name_) : Live(Live_), Name(std::move(Name_)) {
        ++Live;
    }
    ~TFakeStream() override { --Live; }
    void Send(const QByteArray& Bytes) override { Sent += Bytes; }
    bool SendIfRoom(const QByteArray& Bytes) override {
        Sent += Bytes;
        return true;
    }
    QByteArray Read() override { return {}; }
    void CloseInOrder() override { Up = false; }
    void Abort() override { Up = false; }
    bool IsOpen() const override { return Up; }
    int& Live;
    QByteArray Name;
    QByteArray Sent;
    bool Up = true;
};

// Records by seed, and who looks for which.
struct TFakeBoard {
    QMap<QByteArray, QByteArray> Records;
    std::vector<std::pair<QByteArray, TMeetingPlace*>> Lookers;
    void Put(const QByteArray& Seed, const QByteArray& Record) {
        Records[Seed] = Record;
        for (const auto& [seed, place] : std::vector(Lookers))
            if (seed == Seed && place->OnFound) place->OnFound(Record);
    }
    void Forget(TMeetingPlace* Place) {
        std::erase_if(Lookers, [&](const auto& l) { return l.second == Place; });
    }
};

class TFakeReach : public TReachModule {
public:
    struct TCounts {
        int Meetings = 0, PathFinders = 0, SecureLayers = 0, Streams = 0;
        int Total() const { return Meetings + PathFinders + SecureLayers + Streams; }
    };

    struct TMeeting : TMeetingPlace {
        TMeeting(TFakeReach& Owner_) : Owner(Owner_) { ++Owner.Live.Meetings; }
        ~TMeeting() override {
            --Owner.Live.Meetings;
            Owner.Board->Forget(this);
            if (Owner.Meeting == this) Owner.Meeting = nullptr;
        }
        void Publish(const QByteArray& Seed, const QByteArray& Record) override {
            Published[Seed] = Record;
            Owner.Board->Put(Seed, Record);
        }
        // The test's hand: the record published last is stored.
        void Stored() {
            if (OnPublished) OnPublished();
        }
        void Look(const QByteArray& Seed) override {
            Looking = Seed;
            Owner.Board->Lookers.push_back({Seed, this});
            if (Owner.Board->Records.contains(Seed) && OnFound) OnFound(Owner.Board->Records[Seed]);
        }
        TFakeReach& Owner;
        QMap<QByteArray, QByteArray> Published;
        QByteArray Looking;
    };

    struct TPaths : TPathFinder {
        TPaths(TFakeReach& Owner_) : Owner(Owner_) { ++Owner.Live.PathFinders; }
        ~TPaths() override {
            --Owner.Live.PathFinders;
            if (Owner.Paths == this) Owner.Paths = nullptr;
        }
        void Gather() override { Gathering = true; }
        void UsePort(quint16 Port_) override { Port = Port_; }
        void AddMapped(const QString& Address, quint16 Port_) override {
            Mapped = Address + u':' + QString::number(Port_);
        }
        void Connect(const QByteArray& PeerDescription, bool Controlling_) override {
            Peer = PeerDescription;
            Controlling = Controlling_;
        }
        // The test's hands: the description is ready; a path works.
        void Describe(const QByteArray& Description) { OnDescription(Description); }
        TFakeStream* Succeed(TPath Path) {
            auto stream = std::make_unique<TFakeStream>(Owner.Live.Streams, "path");
            TFakeStream* raw = stream.get();
            OnConnected(std::move(stream), Path);
            return raw;
        }
        TFakeReach& Owner;
        bool Gathering = false;
        quint16 Port = 0;
        QString Mapped; // "address:port", empty until given
        QByteArray Peer;
        bool Controlling = false;
    };

    struct TSecure : TSecureLayer {
        TSecure(TFakeReach& Owner_) : Owner(Owner_) { ++Owner.Live.SecureLayers; }
        ~TSecure() override {
            --Owner.Live.SecureLayers;
            if (Owner.Secure == this) Owner.Secure = nullptr;
        }
        void Start(std::unique_ptr<TStream> Lower_, const QString& Code_, bool Server_) override {
            Lower = std::move(Lower_);
            Code = Code_;
            Server = Server_;
        }
        TFakeStream* Ready() {
            auto stream = std::make_unique<TFakeStream>(Owner.Live.Streams, "secure");
            TFakeStream* raw = stream.get();
            OnReady(std::move(stream));
            return raw;
        }
        TFakeReach& Owner;
        std::unique_ptr<TStream> Lower;
        QString Code;
        bool Server = false;
    };

    explicit TFakeReach(std::shared_ptr<TFakeBoard> Board_ = std::make_shared<TFakeBoard>())
        : Board(std::move(Board_)) {}

    void DeriveKeys(const QString& Code, std::function<void(const TCodeKeys&)> Done,
                    std::shared_ptr<bool> Cancelled) override {
        DerivedCode = Code;
        PendingDone = std::move(Done);
        DeriveCancelled = std::move(Cancelled);
    }
    // The derivation ends: Done is called unless it was cancelled.
    void FinishDeriving() {
        if (PendingDone && !*DeriveCancelled) PendingDone(KeysOf(DerivedCode));
    }
    static TCodeKeys KeysOf(const QString& Code) {
        const auto hash = [&](const char* Use) {
            return QCryptographicHash::hash(Use + Code.toUtf8(), QCryptographicHash::Sha256);
        };
        return {hash("inviter"), hash("guest"), hash("record")};
    }
    // Sealing is a tag of the key before the plain text: enough to tell a
    // record made with another key.
    QByteArray Seal(const QByteArray& Key, const QByteArray& Plain) override {
        return Key.left(8) + Plain;
    }
    std::optional<QByteArray> Open(const QByteArray& Key, const QByteArray& Sealed) override {
        if (!Sealed.startsWith(Key.left(8))) return std::nullopt;
        return Sealed.mid(8);
    }
    std::unique_ptr<TMeetingPlace> MakeMeetingPlace(const TReachSettings& Settings) override {
        Made = Settings;
        if (!MakesParts) return nullptr;
        auto made = std::make_unique<TMeeting>(*this);
        Meeting = made.get();
        return made;
    }
    std::unique_ptr<TPathFinder> MakePathFinder(const TReachSettings& Settings) override {
        Made = Settings;
        if (!MakesParts) return nullptr;
        auto made = std::make_unique<TPaths>(*this);
        Paths = made.get();
        return made;
    }
    std::unique_ptr<TSecureLayer> MakeSecureLayer() override {
        if (!MakesParts) return nullptr;
        auto made = std::make_unique<TSecure>(*this);
        Secure = made.get();
        return made;
    }

    std::shared_ptr<TFakeBoard> Board;
    TCounts Live;
    bool MakesParts = true;
    TReachSettings Made;
    // The parts made last, while they live.
    TMeeting* Meeting = nullptr;
    TPaths* Paths = nullptr;
    TSecure* Secure = nullptr;
    QString DerivedCode;
    std::function<void(const TCodeKeys&)> PendingDone;
    std::shared_ptr<bool> DeriveCancelled;
};
