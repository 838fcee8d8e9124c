/*
 * Puts this folder's separate functions behind the one TReachModule interface: a call on the
 * module goes straight to the matching function, with no state kept between calls.
 */
#include "net/reach/ReachParts.h"

#include "net/reach/CodeKeys.h"
#include "net/reach/DhtMeetingPlace.h"
#include "net/reach/IcePathFinder.h"
#include "net/reach/TlsSrp.h"

namespace {

class TReachParts final : public TReachModule {
public:
    void DeriveKeys(const QString& Code, std::function<void(const TCodeKeys&)> Done,
                    std::shared_ptr<bool> Cancelled) override {
        DeriveCodeKeys(Code, std::move(Done), std::move(Cancelled));
    }
    QByteArray Seal(const QByteArray& Key, const QByteArray& Plain) override {
        return SealRecord(Key, Plain);
    }
    std::optional<QByteArray> Open(const QByteArray& Key, const QByteArray& Sealed) override {
        return OpenRecord(Key, Sealed);
    }
    std::unique_ptr<TMeetingPlace> MakeMeetingPlace(const TReachSettings& Settings) override {
        return MakeDhtMeetingPlace(Settings);
    }
    std::unique_ptr<TPathFinder> MakePathFinder(const TReachSettings& Settings) override {
        return MakeIcePathFinder(Settings);
    }
    std::unique_ptr<TSecureLayer> MakeSecureLayer() override { return MakeTlsSrpLayer(); }
};

} // namespace

// The one instance is built at the first call and later calls return the same one, so callers hold
// a reference and never own it.
TReachModule& ReachParts() {
    static TReachParts parts;
    return parts;
}
