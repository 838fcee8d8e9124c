#pragma once

#include "net/NatPmp.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// An internet gateway device found over UPnP, held until destroyed. Each
// call waits for the router on the calling thread.
class TUpnpGateway {
public:
    virtual ~TUpnpGateway() = default;
    // Where its port mapping service takes requests ("http://...").
    virtual QByteArray ControlUrl() const = 0;
    // This machine's address as the router saw it.
    virtual QByteArray LanAddress() const = 0;
    // 0 with External set to the router's address on the internet side, or
    // the UPnP error.
    virtual int ExternalAddress(QByteArray& External) = 0;
    // Forwards Protocol's Port to the same port at LanAddress for
    // LeaseSeconds ("0": without end); 0 or the UPnP error.
    virtual int AddMapping(TPortProtocol Protocol, quint16 Port, const QByteArray& Description,
                           const QByteArray& LeaseSeconds) = 0;
    virtual void DeleteMapping(TPortProtocol Protocol, quint16 Port) = 0;
};

// What a UPnP search found: no device answered, none that answered may be
// asked, none is an internet gateway, or one that says it is connected or not.
enum class TUpnpSearch { NoAnswer, NoneAsked, NoGateway, Connected, NotConnected };

// The calls to the router the port mapper makes, made by the router
// libraries of the local network's module. Every call may wait for the
// network on the calling thread, and may be made from any thread.
class TRouterCalls {
public:
    // The default gateway's IPv4 address, in network order.
    virtual bool DefaultGateway(quint32& Gateway) = 0;
    // A NAT-PMP client for the default gateway; null when there is none.
    virtual std::unique_ptr<TNatPmpSession> OpenNatPmp() = 0;
    // Searches for internet gateway devices for DelayMs, passes over each
    // device whose description URL MayAsk refuses, and gives the one found
    // among the others (when Found is Connected or NotConnected).
    virtual std::unique_ptr<TUpnpGateway>
    FindUpnpGateway(int DelayMs, const std::function<bool(const char* Url)>& MayAsk,
                    TUpnpSearch& Found) = 0;
    // A UPnP error in the library's words ("ConflictInMappingEntry").
    virtual QString UpnpErrorText(int Error) = 0;

protected:
    ~TRouterCalls() = default;
};

// The calls through the router libraries; the module's own (it hands them out
// as TLanModule::Router).
TRouterCalls& LibraryRouterCalls();
