#include "net/reach/CodeKeys.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <sodium.h>

#include <mutex>
#include <thread>

namespace {

// The same code gives the same keys in every copy, and different keys than
// in any other program that derives keys from words.
constexpr unsigned char ApplicationSalt[crypto_pwhash_SALTBYTES] = {
    'd', 'r', 'a', 'm', 'l', 'e', 't', ' ', 'i', 'n', 'v', 'i', 't', 'e', ' ', '1'};
// Each guess at a code costs an attacker this much work and memory: the
// records on the DHT are public, so this is what stands between a code's
// few words and a search through them. Changing any of it keeps this
// version from ever meeting another.
constexpr unsigned long long Operations = 3;
constexpr size_t Memory = size_t(256) << 20;

constexpr int SeedBytes = 32;
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == SeedBytes);

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The application object while it takes queued calls: a thread that derives
// keys may outlive it when the program ends.
std::mutex ApplicationLock;
QCoreApplication* Application = nullptr;

// Notes the application object, and that it goes when it goes.
void WatchApplication() {
    std::lock_guard<std::mutex> lock(ApplicationLock);
    if (Application == QCoreApplication::instance()) return;
    Application = QCoreApplication::instance();
    qAddPostRoutine([] {
        std::lock_guard<std::mutex> lock(ApplicationLock);
        Application = nullptr;
    });
}

} // namespace

TCodeKeys DeriveCodeKeysNow(const QString& Code) {
    TCodeKeys keys;
    if (!SodiumReady()) return keys;
    QByteArray password = Code.toUtf8();
    unsigned char out[3 * SeedBytes];
    const int failed =
        crypto_pwhash(out, sizeof out, password.constData(), size_t(password.size()),
                      ApplicationSalt, Operations, Memory, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(password.data(), size_t(password.size()));
    if (failed) return keys;
    keys.InviterSeed = QByteArray(reinterpret_cast<const char*>(out), SeedBytes);
    keys.GuestSeed = QByteArray(reinterpret_cast<const char*>(out) + SeedBytes, SeedBytes);
    keys.RecordKey = QByteArray(reinterpret_cast<const char*>(out) + 2 * SeedBytes, SeedBytes);
    sodium_memzero(out, sizeof out);
    return keys;
}

void DeriveCodeKeys(const QString& Code, std::function<void(const TCodeKeys&)> Done,
                    std::shared_ptr<bool> Cancelled) {
    WatchApplication();
    // The thread is left to end by itself: nothing waits for it, and what it
    // hands back is dropped when the caller has cancelled meanwhile.
    std::thread([Code, Done = std::move(Done), Cancelled = std::move(Cancelled)]() mutable {
        TCodeKeys keys = DeriveCodeKeysNow(Code);
        std::lock_guard<std::mutex> lock(ApplicationLock);
        if (!Application) return;
        QMetaObject::invokeMethod(
            Application,
            [keys = std::move(keys), Done = std::move(Done), Cancelled = std::move(Cancelled)] {
                if (!Cancelled || !*Cancelled) Done(keys);
            },
            Qt::QueuedConnection);
    }).detach();
}

QByteArray SealRecord(const QByteArray& Key, const QByteArray& Plain) {
    if (!SodiumReady() || Key.size() != SeedBytes) return {};
    constexpr int NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    QByteArray sealed(NonceBytes + Plain.size() + int(crypto_aead_xchacha20poly1305_ietf_ABYTES),
                      '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, NonceBytes);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + NonceBytes, &length, reinterpret_cast<const unsigned char*>(Plain.constData()),
        size_t(Plain.size()), nullptr, 0, nullptr, nonce,
        reinterpret_cast<const unsigned char*>(Key.constData()));
    sealed.resize(NonceBytes + int(length));
    return sealed;
}

std::optional<QByteArray> OpenRecord(const QByteArray& Key, const QByteArray& Sealed) {
    constexpr int NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    constexpr int TagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    if (!SodiumReady() || Key.size() != SeedBytes || Sealed.size() < NonceBytes + TagBytes)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(Sealed.constData());
    QByteArray plain(Sealed.size() - NonceBytes - TagBytes, '\0');
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr, nonce + NonceBytes,
            size_t(Sealed.size() - NonceBytes), nullptr, 0, nonce,
            reinterpret_cast<const unsigned char*>(Key.constData())) != 0)
        return std::nullopt;
    plain.resize(int(length));
    return plain;
}
