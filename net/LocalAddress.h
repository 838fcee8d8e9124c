#pragma once

#include "net/Timers.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// An IPv4 address as its four bytes in network order, held in one number.
using TIPv4Address = quint32;

// One IPv4 address of a network interface, with the interface's state.
struct TInterfaceAddress {
    TIPv4Address Address = 0;
    bool Up = false;
    bool Loopback = false;
};

// Where the local address is looked for. Each source may fail: HostName gives
// nothing when the machine has no name, Resolve nothing when the name does not
// resolve. Tests give fakes; SystemAddressSources() asks the system.
struct TAddressSources {
    std::function<std::optional<std::string>()> HostName;
    std::function<std::optional<std::vector<TIPv4Address>>(const std::string& Name)> Resolve;
    std::function<std::vector<TInterfaceAddress>()> Interfaces;
};

TAddressSources SystemAddressSources();

// The address of this machine an opponent can use, in dotted form, in this
// order: the first address of the host name that is not a loopback one; the
// first interface that is up and not a loopback one; the first address of the
// host name even if it is a loopback one; "0.0.0.0" when there is none.
// Resolve is asked only when the host name is known; a source left unset
// counts as one that failed.
QString ChooseLocalAddress(const TAddressSources& Sources);

// Looks the local address up on a thread of its own, so that a name service
// that does not answer never holds up the caller's event loop. Found is
// emitted exactly once, on the object's own thread: with the full answer when
// it comes within the bound, otherwise with the answer that the interfaces
// alone give (the host name's lookup is then left to end by itself and its
// answer dropped). FinishNow() gives that interfaces-only answer at once.
class TLocalAddressLookup : public QObject {
    Q_OBJECT
public:
    // The bound's timer comes from Timers (the event loop's by default).
    explicit TLocalAddressLookup(TAddressSources Sources, QObject* Parent = nullptr,
                                 TTimerSource& Timers = TTimerSource::Real());
    ~TLocalAddressLookup() override;

    // Starts the lookup; the bound is in milliseconds. A bound of 0 or less
    // looks up on the calling thread and answers before Start returns.
    void Start(int BoundMs);
    // Gives up waiting for the host name and answers from the interfaces now.
    void FinishNow();
    bool Finished() const { return FFinished; }

signals:
    void Found(const QString& Address);

private:
    struct TShared;
    void Answer(const QString& Address);

    TAddressSources FSources; // handed to the lookup thread at Start
    std::function<std::vector<TInterfaceAddress>()> FInterfaces;
    std::shared_ptr<TShared> FShared;
    std::unique_ptr<TTimer> FBound;
    bool FStarted = false;
    bool FFinished = false;
};
