#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// How the router was asked to forward the game port.
enum class TMappingMethod { None, NatPmp, Upnp };

// What the home router does for the listening port, as the window shows it.
struct TPortMapping {
    enum TState { Off, Asking, Mapped, Failed };
    TState State = Off;
    TMappingMethod Method = TMappingMethod::None;
    // The router's address on the internet side ("203.0.113.1"), empty unless Mapped.
    QString ExternalAddress;
    // The address the router forwards to, as the router saw it (UPnP only).
    QString InternalAddress;
    int Port = 0;
    // Seconds the router granted; 0 is a mapping without end (UPnP routers that
    // refuse leases).
    int Lifetime = 0;
    // The router says it is not connected, or its external address is itself
    // private (double NAT, carrier-grade NAT): the port may still be closed
    // from the internet.
    bool MayBeUnreachable = false;
    // Why no mapping is in place, in words for the user (Failed only).
    QString Failure;

    bool InPlace() const { return State == Mapped; }
};

QString MappingMethodName(TMappingMethod Method);

// Asks the home router to forward a TCP port to this machine: NAT-PMP first,
// then UPnP IGD. Every exchange with the router runs on a worker thread; the
// outcome comes back through the event loop as MappingChanged. The first
// attempt ends within Settings.AttemptMs plus a UPnP control call, the mapping
// is renewed at half its lifetime, and Stop or the destructor removes it.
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
    };

    explicit TPortMapper(QObject* Owner = nullptr);
    TPortMapper(const TSettings& Settings, QObject* Owner = nullptr);
    // Removes the mapping the worker holds (waiting at most about RemoveMs for
    // the router, plus what a cancelled attempt still needs) and ends the worker.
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
    struct TWorker;
    enum class TJobKind { Map, Renew, Unmap, Quit };
    struct TJob {
        TJobKind Kind;
        quint16 Port;
        unsigned Generation;
    };

    void Post(TJobKind Kind, quint16 Port);
    void Run();
    void Deliver(const TPortMapping& Result, unsigned Generation);

    TSettings FSettings;
    TPortMapping FMapping;
    QTimer RenewTimer;
    quint16 FPort = 0;

    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<TJob> Jobs;
    // Raised by Start and Stop: a job of an older generation gives up early.
    std::atomic<unsigned> Generation{0};
    std::unique_ptr<TWorker> Worker;
    std::thread Thread;
};
