/*
 * Gathers what an opponent needs to reach this machine and hands it to the view and the local
 * network. A changed port mapping redraws the address at once, while a looked-up address is stored
 * and passed on through Found, reaching the view at the next Show. The helper objects are made
 * when first needed.
 */
#include "session/Presence.h"

#include "net/Discovery.h"
#include "net/HostAddresses.h"
#include "session/MatchView.h"
#include "session/NetworkSettings.h"

#include <QCoreApplication>

TPresence::TPresence(TMatchView& View, QObject* Parent) : QObject(Parent), FView(View) {}

TPresence::~TPresence() {
    delete FPortMapper; // removes the router's mapping
}

void TPresence::Look(const TAddressSources& Sources, int BoundMs) {
    if (FLookup) return;
    FLookup = new TLocalAddressLookup(Sources, this);
    // The lookup is still emitting when this runs, hence deleteLater; clearing FLookup lets a
    // later Look start afresh.
    connect(FLookup, &TLocalAddressLookup::Found, this, [this](const QString& Address) {
        FLocalAddress = Address;
        FLookup->deleteLater();
        FLookup = nullptr;
        emit Found(Address);
    });
    FLookup->Start(BoundMs);
}

void TPresence::FinishNow() {
    if (FLookup) FLookup->FinishNow();
}

void TPresence::Unmap() {
    // Never cleared again, so a later Map does nothing.
    FUnmapped = true;
    delete FPortMapper; // removes the router's mapping
    FPortMapper = nullptr;
}

void TPresence::Map(quint16 Port) {
    if (!CurrentNetworkSettings().PortMapping || FUnmapped) return;
    if (!FPortMapper) {
        FPortMapper = new TPortMapper(this);
        connect(FPortMapper, &TPortMapper::MappingChanged, this, [this] { Show(FListening); });
    }
    FPortMapper->Start(Port);
}

void TPresence::Show(bool Listening) {
    // Kept for the redraw on MappingChanged, which brings no listening state of its own.
    FListening = Listening;
    FView.ShowOwnAddress(DescribeOwnAddress(
        FLocalAddress, FPortMapper ? FPortMapper->Mapping() : TPortMapping(),
        GlobalIPv6Addresses(), CurrentNetworkSettings().PortMapping, Listening));
}

TDiscovery& TPresence::LanGames() {
    if (!FLanGames) FLanGames = new TDiscovery(this);
    return *FLanGames;
}

void TPresence::Announce(bool Waiting, const QString& Name, quint16 Port) {
    if (!Waiting || !CurrentNetworkSettings().Announce) {
        // Tested directly, since LanGames() would create a TDiscovery just to withdraw nothing.
        if (FLanGames) FLanGames->Withdraw();
        return;
    }
    LanGames().Announce(Name, Port,
                        {QStringLiteral("version=") + QCoreApplication::applicationVersion(),
                         QStringLiteral("proto=1")});
}
