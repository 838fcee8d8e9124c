#pragma once

#include "net/DiscoveryBackEnd.h"

#include <QString>

#include <memory>

class TRouterCalls;

// The version of the interfaces below: a module built with others is refused.
constexpr int LanModuleVersion = 2;

// What the local network's module makes: the DNS-SD back end of the games
// on the local network (Avahi's client library, or Windows' dnsapi) and the
// calls that ask the home router to forward a port (libnatpmp and
// libminiupnpc). It is dramlet-lan.so, loaded when a game is first announced
// or looked for or the port is first mapped; on Windows it is part of the
// program.
class TLanModule {
public:
    // This system's back end for Owner, listing games on ListedPort, that
    // checks each found game's address with Listable; null when it cannot
    // be started.
    virtual std::unique_ptr<TDiscoveryBackEnd> MakeDiscoveryBackEnd(TDiscovery& Owner,
                                                                    quint16 ListedPort,
                                                                    TListableCheck Listable) = 0;
    // Whether this system has the DNS-SD interface the back end speaks to.
    virtual bool HasDnsSd() = 0;
    // The back ends' threads that have not ended yet.
    virtual int DiscoveryThreads() = 0;
    // The router's calls, for the port mapper's threads.
    virtual TRouterCalls& Router() = 0;

protected:
    ~TLanModule() = default;
};

// The module, loaded on the first call; null when it cannot be, and then
// LanModuleFailure says why.
TLanModule* LanModule();
// The module if it is loaded already; never loads it.
TLanModule* LoadedLanModule();
// Why the module could not be loaded, in words; empty unless it failed.
QString LanModuleFailure();
