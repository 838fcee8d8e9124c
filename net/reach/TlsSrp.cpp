/*
 * Wraps a plain stream in a TLS session whose password is the shared code. TTlsSrpLayer owns a
 * TTlsStream during the handshake and gives it to OnReady when that succeeds, or reports through
 * OnFailed. Signals of the lower stream drive Step, which runs the handshake and later tells the
 * owner that there is something to read; GnuTLS reaches the lower stream through Push and Pull.
 * Outcomes and ends are queued on the event loop, so they reach the owner after the running call
 * has returned.
 */
#include "net/reach/TlsSrp.h"

#include "net/Timers.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Both ends use this one name; the code alone is the secret.
constexpr char UserName[] = "dramlet";
// SRP's key exchange only: no certificate is ever looked at.
constexpr char Priorities[] = "NORMAL:-VERS-ALL:+VERS-TLS1.2:-KX-ALL:+SRP";
constexpr qsizetype HandshakeByteLimit = 64 * 1024;
constexpr qsizetype ReadLimit = 8192;
constexpr int DefaultHandshakeBoundMs = 20000;

// Copies Bytes into memory of GnuTLS's own, for a datum it frees.
int CopyDatum(gnutls_datum_t* To, const unsigned char* Bytes, unsigned Size) {
    To->data = static_cast<unsigned char*>(gnutls_malloc(Size));
    if (!To->data) return -1;
    std::memcpy(To->data, Bytes, Size);
    To->size = Size;
    return 0;
}

// A TLS session over a lower stream: first its handshake, then the stream
// its owner reads and writes, encrypted on the way.
class TTlsStream : public QObject, public TStream {
public:
    TTlsStream(std::unique_ptr<TStream> Lower, const QString& Code, bool Server,
               TTimerSource& Timers, int BoundMs)
        : FLower(std::move(Lower)), FCode(Code.toUtf8()), FServer(Server) {
        // The clock starts here, before Begin, and bounds the handshake as a whole, however many
        // steps it takes.
        FTimer = Timers.Make([this] { Fail(false, QCoreApplication::translate("TTlsSrpLayer", "The other side stopped answering while "
                                                      "the code was checked. Try again.")); });
        FTimer->Start(BoundMs);
    }

    ~TTlsStream() override {
        // The lower stream's callbacks hold this object, so they go first; the session goes before
        // the credentials it refers to.
        if (FLower) {
            FLower->OnReadable = nullptr;
            FLower->OnEnded = nullptr;
        }
        if (FSession) gnutls_deinit(FSession);
        if (FServerCredentials) gnutls_srp_free_server_credentials(FServerCredentials);
        if (FClientCredentials) gnutls_srp_free_client_credentials(FClientCredentials);
    }

    // Handshake's outcome: Ready once it is done, Failed when it cannot be.
    std::function<void()> Ready;
    std::function<void(bool WrongCode, const QString& Reason)> Failed;

    // Ready and Failed must be set before this. The first Step comes without a signal, since the
    // client has to speak first.
    void Begin() {
        if (!Setup()) {
            Fail(false, QCoreApplication::translate("TTlsSrpLayer", "The secure connection could not be set up on this computer."));
            return;
        }
        FLower->OnReadable = [this] { Step(); };
        FLower->OnEnded = [this](bool Orderly, const QString& Reason) { LowerEnded(Orderly, Reason); };
        Step();
    }

    void Send(const QByteArray& Bytes) override {
        if (!IsOpen()) return;
        qsizetype at = 0;
        // One call takes at most one record: with records of 16384 bytes, 40000 go as 16384, 16384
        // and 7232.
        while (at < Bytes.size()) {
            const ssize_t sent =
                gnutls_record_send(FSession, Bytes.constData() + at, size_t(Bytes.size() - at));
            // The lower stream takes everything, so the session never waits.
            if (sent <= 0) {
                Broke();
                return;
            }
            at += sent;
        }
    }
    bool SendIfRoom(const QByteArray& Bytes) override {
        // Asking the lower stream with nothing tells whether it has room.
        if (!IsOpen() || !FLower->SendIfRoom(QByteArray())) return false;
        Send(Bytes);
        return true;
    }
    // Bytes decrypted before an end or a break is found are still returned, and OnEnded follows
    // later. An empty result can mean either nothing yet or the end.
    QByteArray Read() override {
        QByteArray out;
        if (!FReady || FEnded) return out;
        char buffer[ReadLimit];
        while (out.size() < ReadLimit) {
            const ssize_t got = gnutls_record_recv(FSession, buffer, size_t(ReadLimit - out.size()));
            if (got > 0) {
                out.append(buffer, got);
                continue;
            }
            if (got == GNUTLS_E_AGAIN || got == GNUTLS_E_INTERRUPTED) break;
            // 0: the peer said it closes; anything else breaks the stream.
            EndLater(got == 0, got == 0 ? QString() : Broken());
            break;
        }
        // Bytes already decrypted inside the session raise no new signal below. Of a 10000-byte
        // record 8192 go out now and 1808 stay, so the owner is called again for them.
        if (!FEnded && gnutls_record_check_pending(FSession) > 0) ReadableLater();
        return out;
    }
    void CloseInOrder() override {
        if (FEnded) return;
        FEnded = true;
        // The farewell goes first, since Push refuses once the lower stream is shut. FEndTold
        // stays unset: an owner that closes hears no OnEnded.
        if (FReady) gnutls_bye(FSession, GNUTLS_SHUT_WR);
        FLower->CloseInOrder();
    }
    void Abort() override {
        if (FEnded) return;
        FEnded = true;
        FLower->Abort();
    }
    bool IsOpen() const override { return FReady && !FEnded && FLower->IsOpen(); }

private:
    // On false, what has been made so far stays in the members for the destructor to free.
    bool Setup() {
        if (gnutls_init(&FSession, (FServer ? GNUTLS_SERVER : GNUTLS_CLIENT) | GNUTLS_NONBLOCK) < 0) {
            FSession = nullptr;
            return false;
        }
        if (gnutls_priority_set_direct(FSession, Priorities, nullptr) < 0) return false;
        if (FServer) {
            if (gnutls_srp_allocate_server_credentials(&FServerCredentials) < 0) return false;
            gnutls_srp_set_server_credentials_function(FServerCredentials, &Verifier);
            if (gnutls_credentials_set(FSession, GNUTLS_CRD_SRP, FServerCredentials) < 0) return false;
        } else {
            if (gnutls_srp_allocate_client_credentials(&FClientCredentials) < 0) return false;
            if (gnutls_srp_set_client_credentials(FClientCredentials, UserName, FCode.constData()) < 0)
                return false;
            if (gnutls_credentials_set(FSession, GNUTLS_CRD_SRP, FClientCredentials) < 0) return false;
        }
        // Verifier finds the stream through the session pointer, Push and Pull through the
        // transport pointer, so it must stay at one address while the session lives.
        gnutls_session_set_ptr(FSession, this);
        gnutls_transport_set_ptr(FSession, this);
        gnutls_transport_set_push_function(FSession, &Push);
        gnutls_transport_set_pull_function(FSession, &Pull);
        return true;
    }

    // The server's record of the one user: a fresh salt and the code's
    // verifier on the standard 2048-bit group.
    static int Verifier(gnutls_session_t Session, const char* User, gnutls_datum_t* Salt,
                        gnutls_datum_t* Verifier, gnutls_datum_t* Generator, gnutls_datum_t* Prime) {
        auto* self = static_cast<TTlsStream*>(gnutls_session_get_ptr(Session));
        unsigned char salt[16];
        if (gnutls_rnd(GNUTLS_RND_NONCE, salt, sizeof salt) < 0) return -1;
        const gnutls_datum_t saltDatum{salt, sizeof salt};
        if (CopyDatum(Salt, salt, sizeof salt) < 0) return -1;
        // These are filled in before the name is compared, because the answer 1 needs them for its
        // made-up record. GnuTLS frees whatever was filled, also after an error.
        if (CopyDatum(Generator, gnutls_srp_2048_group_generator.data,
                      gnutls_srp_2048_group_generator.size) < 0 ||
            CopyDatum(Prime, gnutls_srp_2048_group_prime.data, gnutls_srp_2048_group_prime.size) < 0)
            return -1;
        // Another name is answered as a wrong code is, with a made-up record.
        if (std::strcmp(User, UserName) != 0) return 1;
        if (gnutls_srp_verifier(UserName, self->FCode.constData(), &saltDatum,
                                &gnutls_srp_2048_group_generator, &gnutls_srp_2048_group_prime,
                                Verifier) < 0)
            return -1;
        return 0;
    }

    static ssize_t Push(gnutls_transport_ptr_t Self, const void* Data, size_t Size) {
        auto* self = static_cast<TTlsStream*>(Self);
        // EPIPE fails the GnuTLS call, which Send turns into a break.
        if (!self->FLower->IsOpen()) {
            gnutls_transport_set_errno(self->FSession, EPIPE);
            return -1;
        }
        self->FLower->Send(QByteArray(static_cast<const char*>(Data), qsizetype(Size)));
        return ssize_t(Size);
    }

    // Takes what the lower stream has, only when the session asks for it, so
    // that nothing piles up here.
    static ssize_t Pull(gnutls_transport_ptr_t Self, void* Data, size_t Size) {
        auto* self = static_cast<TTlsStream*>(Self);
        // A new block is fetched only when the last is used up: if 5000 bytes came and the session
        // asks for 5, 4995 stay for its next calls.
        if (self->FInbound.isEmpty()) {
            self->FInbound = self->FLower->Read();
            if (!self->FReady) {
                // The whole block counts before a byte of it is handed over: 65536 in all still
                // pass, one more stops the handshake.
                self->FHandshakeBytes += self->FInbound.size();
                if (self->FHandshakeBytes > HandshakeByteLimit) {
                    self->FTooMuch = true;
                    gnutls_transport_set_errno(self->FSession, EMSGSIZE);
                    return -1;
                }
            }
        }
        if (self->FInbound.isEmpty()) {
            // EAGAIN means wait; 0 would tell GnuTLS that the transport has ended. The end comes
            // through LowerEnded instead.
            gnutls_transport_set_errno(self->FSession, EAGAIN);
            return -1;
        }
        const qsizetype n = qMin(qsizetype(Size), self->FInbound.size());
        std::memcpy(Data, self->FInbound.constData(), size_t(n));
        self->FInbound.remove(0, n);
        return ssize_t(n);
    }

    // gnutls_handshake keeps its own place, so each call goes on from where the last ran out of
    // bytes.
    void Step() {
        if (FReady) {
            // Told before the owner took the stream: told again once it has.
            if (OnReadable) OnReadable();
            else FReadableMissed = true;
            return;
        }
        if (FFailed) return;
        const int rc = gnutls_handshake(FSession);
        if (rc == GNUTLS_E_AGAIN || rc == GNUTLS_E_INTERRUPTED) return;
        if (rc == 0) {
            FReady = true;
            FTimer->Stop();
            // Ready may lead to this stream being destroyed, hence the second test of self. The
            // peer's first data can arrive in one block with its last handshake bytes; no signal
            // may come for it again, so leftovers here or in the session are announced anew.
            QPointer<TTlsStream> self(this);
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (!self) return;
                    if (self->Ready) self->Ready();
                    if (self && self->IsOpen() &&
                        (std::exchange(self->FReadableMissed, false) || !self->FInbound.isEmpty() ||
                         gnutls_record_check_pending(self->FSession) > 0))
                        self->ReadableLater();
                },
                Qt::QueuedConnection);
            return;
        }
        HandshakeFailed(rc);
    }

    void HandshakeFailed(int Error) {
        if (FTooMuch) {
            Fail(false, NotDramlet());
            return;
        }
        // An alert goes out for an error found here, not in reply to a received one, and before
        // Fail closes the lower stream. GNUTLS_A_CLOSE_NOTIFY is a filler: the tests of what need
        // alert.
        const bool alert = Error == GNUTLS_E_FATAL_ALERT_RECEIVED;
        if (!alert) gnutls_alert_send_appropriate(FSession, Error);
        const gnutls_alert_description_t what = alert ? gnutls_alert_get(FSession) : GNUTLS_A_CLOSE_NOTIFY;
        // A wrong password shows as a Finished message that does not decrypt
        // or verify: the server finds it so, and tells the client by an alert.
        const bool wrong = Error == GNUTLS_E_DECRYPTION_FAILED || Error == GNUTLS_E_ERROR_IN_FINISHED_PACKET ||
                           Error == GNUTLS_E_SRP_PWD_ERROR ||
                           (alert && (what == GNUTLS_A_BAD_RECORD_MAC || what == GNUTLS_A_DECRYPT_ERROR ||
                                      what == GNUTLS_A_UNKNOWN_PSK_IDENTITY));
        if (wrong)
            Fail(true, QCoreApplication::translate("TTlsSrpLayer", "The code does not match: check that you both use the same code, "
                           "or ask your friend for a new one."));
        else
            Fail(false, NotDramlet());
    }

    static QString NotDramlet() {
        return QCoreApplication::translate("TTlsSrpLayer", "The other side did not answer as a Dramlet with a code does: check that "
                   "your friend started a private game, and try again.");
    }

    void LowerEnded(bool, const QString&) {
        if (FReady) {
            // What came before the end is read first.
            if (!FEnded && OnReadable) OnReadable();
            if (!FEnded) EndLater(true, QString());
            return;
        }
        // An alert may have come with the end.
        Step();
        // Step may have reached a verdict already: if a server refused the code and closed, its
        // waiting alert gives the wrong code as the reason, not a lost connection.
        if (!FReady && !FFailed)
            Fail(false, QCoreApplication::translate("TTlsSrpLayer", "The connection ended while the code was checked. Try again."));
    }

    // The first verdict wins: a timeout after a failure or a success changes nothing. The lower
    // stream is let go before it closes, so its end does not come back through LowerEnded.
    void Fail(bool WrongCode, const QString& Reason) {
        if (FFailed || FReady) return;
        FFailed = true;
        FTimer->Stop();
        FLower->OnReadable = nullptr;
        FLower->OnEnded = nullptr;
        FLower->CloseInOrder();
        QPointer<TTlsStream> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, WrongCode, Reason] {
                if (self && self->Failed) self->Failed(WrongCode, Reason);
            },
            Qt::QueuedConnection);
    }

    static QString Broken() {
        return QCoreApplication::translate("TTlsSrpLayer", "The secure connection broke: what arrived was not sent by your friend.");
    }

    void Broke() {
        if (FEnded) return;
        FLower->Abort();
        EndLater(false, Broken());
    }

    // The stream is over; its owner hears it once the call now running returns.
    void EndLater(bool Orderly, const QString& Reason) {
        // FEndTold makes OnEnded come at most once. FEnded is set now rather than when the owner
        // hears, so reads and sends stop at once.
        if (FEndTold) return;
        FEnded = FEndTold = true;
        if (!Orderly) FLower->Abort();
        QPointer<TTlsStream> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, Orderly, Reason] {
                if (self && self->OnEnded) self->OnEnded(Orderly, Reason);
            },
            Qt::QueuedConnection);
    }

    // Queued, so a Read made inside OnReadable does not call OnReadable again within itself. The
    // stream may end while the call waits, hence the test at delivery.
    void ReadableLater() {
        QPointer<TTlsStream> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self && !self->FEnded && self->OnReadable) self->OnReadable();
            },
            Qt::QueuedConnection);
    }

    std::unique_ptr<TStream> FLower;
    QByteArray FCode;
    bool FServer;
    std::unique_ptr<TTimer> FTimer;
    gnutls_session_t FSession = nullptr;
    gnutls_srp_server_credentials_t FServerCredentials = nullptr;
    gnutls_srp_client_credentials_t FClientCredentials = nullptr;
    // Encrypted bytes taken from the lower stream that the session has not asked for yet.
    QByteArray FInbound;
    qsizetype FHandshakeBytes = 0;
    bool FTooMuch = false;
    bool FReady = false;
    // Set when data was signalled before the owner had set OnReadable; the queued call in Step
    // repeats it.
    bool FReadableMissed = false;
    bool FFailed = false;
    // True after any end; FEndTold joins it when the owner did not ask for that end.
    bool FEnded = false;
    bool FEndTold = false;
};

class TTlsSrpLayer : public TSecureLayer {
public:
    TTlsSrpLayer(TTimerSource& Timers, int BoundMs) : FTimers(Timers), FBoundMs(BoundMs) {}

    void Start(std::unique_ptr<TStream> Lower, const QString& Code, bool Server) override {
        // A Start during a handshake is ignored and its Lower destroyed on return. A failed stream
        // stays in FStream, so another try needs a new layer.
        if (FStream || !Lower) return;
        FStream = std::make_unique<TTlsStream>(std::move(Lower), Code, Server, FTimers, FBoundMs);
        FStream->Ready = [this] {
            FStream->Ready = nullptr;
            FStream->Failed = nullptr;
            if (OnReady) OnReady(std::move(FStream));
        };
        FStream->Failed = [this](bool WrongCode, const QString& Reason) {
            if (OnFailed) OnFailed(WrongCode, Reason);
        };
        FStream->Begin();
    }

private:
    // Held by reference, so the source must outlive this layer.
    TTimerSource& FTimers;
    int FBoundMs;
    std::unique_ptr<TTlsStream> FStream;
};

} // namespace

std::unique_ptr<TSecureLayer> MakeTlsSrpLayer() {
    return MakeTlsSrpLayer(TTimerSource::Real(), DefaultHandshakeBoundMs);
}

std::unique_ptr<TSecureLayer> MakeTlsSrpLayer(TTimerSource& Timers, int HandshakeBoundMs) {
    return std::make_unique<TTlsSrpLayer>(Timers, HandshakeBoundMs);
}
