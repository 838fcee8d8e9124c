#pragma once

#include "net/NatPmp.h"
#include "net/Timers.h"

#include <QObject>
#include <QString>

#include <memory>

class TRouterCalls;

// How the router was asked to forward the port.
enum class TMappingMethod { None, NatPmp, Upnp };

// What the home router does for the port asked for (the window shows the
// listening port's).
struct TPortMapping {
    enum TState { Off, Asking, Mapped, Failed };
    TState State = Off;
    TMappingMethod Method = TMappingMethod::None;
    // The router's address on the internet side ("203.0.113.1"), empty unless Mapped.
    QString ExternalAddress;
    // The address the router forwards to, as the router saw it (UPnP only).
    QString InternalAddress;
    int Port = 0;
    // The port the router opened on its internet side, 0 unless Mapped.
    int ExternalPort = 0;
    // Seconds the router granted; 0 is a mapping without end (UPnP routers that
    // refuse leases).
    int Lifetime = 0;
    // The router says it is not connected, or its external address is itself
    // private (double NAT, carrier-grade NAT): the port may still be closed
    // from the internet.
    bool MayBeUnreachable = false;
    // The router grants the port for less than twice the shortest renewal
    // interval: it is closed part of the time (MayBeUnreachable is then set too).
    bool LeaseTooShort = false;
    // Why no mapping is in place, in words for the user (Failed only).
    QString Failure;

    bool InPlace() const { return State == Mapped; }
};

QString MappingMethodName(TMappingMethod Method);

// What an IPv4 address a router calls its external one is good for: Unusable
// (not an address, or unspecified, loopback, link-local, multicast, broadcast
// or reserved), Private (RFC 1918 or carrier-grade 100.64.0.0/10: behind
// another NAT) or Public.
enum class TExternalKind { Unusable, Private, Public };
TExternalKind ClassifyExternalAddress(const QString& Address);

// Asks the home router to forward a port to this machine (TCP, or UDP where
// the settings say so): NAT-PMP first, then UPnP IGD. Every exchange with the
// router runs on a worker thread; the outcome comes back through the event
// loop as MappingChanged. Every attempt
// ends within Settings.AttemptMs whatever the router does (a library call that
// overruns is abandoned on a thread of its own); the mapping is renewed at half
// its lifetime but never sooner than MinRenewMs; a failed attempt or renewal is
// tried again after RetryMs, doubling up to RetryMaxMs. Only a UPnP device at
// the default gateway is asked, never one at this machine's own addresses or
// at the mapped port, and only a usable unicast external address counts.
// Stop or the destructor removes the mapping; the destructor waits for the
// removal at most ExitWaitMs, unless its settings say it need not.
class TPortMapper : public QObject {
    Q_OBJECT
public:
    struct TSettings {
        bool UseNatPmp = true;
        bool UseUpnp = true;
        // NAT-PMP's share of an attempt; the library alone would retry ~128 s.
        int NatPmpMs = 1500;
        // How long UPnP discovery waits for a gateway (the library waits a
        // second at least).
        int UpnpDelayMs = 1000;
        // The bound of one whole attempt (both methods).
        int AttemptMs = 4000;
        // How long one removal may wait for the router.
        int RemoveMs = 1000;
        int LeaseSeconds = 3600;
        QString Description = QStringLiteral("Dramlet");
        // What is forwarded. Another UDP port than the one asked for, which a
        // router may open outside, is kept (ExternalPort says which); another
        // TCP port is given back, as the game is always joined at its own.
        TPortProtocol Protocol = TPortProtocol::Tcp;
        // The router's calls; null: the local network module's.
        TRouterCalls* Calls = nullptr;
        // Whether the destructor waits (at most ExitWaitMs) for a held
        // mapping's removal; without, the worker removes it on its own.
        bool WaitForRemoval = true;
        // The shortest wait before a renewal, whatever lifetime is granted.
        int MinRenewMs = 60000;
        // The first wait before a failed attempt is made again; it doubles up
        // to RetryMaxMs and starts over once a mapping is in place.
        int RetryMs = 30000;
        int RetryMaxMs = 900000;
    };
    // The longest the destructor waits for the worker to remove the mapping.
    static constexpr int ExitWaitMs = 300;
    // Worker and helper threads of every mapper that have not ended yet
    // (an abandoned call runs on until the library returns).
    static int LiveThreads();

    explicit TPortMapper(QObject* Owner = nullptr);
    // The renewal and retry timer comes from Timers (the event loop's by default).
    TPortMapper(const TSettings& Settings, QObject* Owner = nullptr,
                TTimerSource& Timers = TTimerSource::Real());
    // Asks the worker to remove the mapping and end, and waits for that (only
    // while a mapping is held) at most ExitWaitMs; a worker still waiting for
    // the router then ends alone,
    // touching only what it shares with nobody but abandoned calls.
    ~TPortMapper() override;

    // Asks for Port; a mapping already held or asked for is dropped first.
    void Start(quint16 Port);
    // Gives up any attempt and removes the mapping (on the worker; the state is
    // Off at once).
    void Stop();
    const TPortMapping& Mapping() const { return FMapping; }
    const TSettings& Settings() const { return FSettings; }

signals:
    void MappingChanged(const TPortMapping& Mapping);

private:
    struct TShared;
    enum class TJobKind { Map, Renew, Unmap, Quit };

    void Post(TJobKind Kind, quint16 Port);
    void Deliver(const TPortMapping& Result, unsigned Generation);

    TSettings FSettings;
    TPortMapping FMapping;
    std::unique_ptr<TTimer> RenewTimer;
    quint16 FPort = 0;
    // The wait before the next retry of a failed attempt, 0 while none failed.
    int FRetryMs = 0;
    std::shared_ptr<TShared> Shared;
};
