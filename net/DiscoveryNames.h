#pragma once

#include <QString>
#include <QtGlobal>

#include <QtEndian>

// What the discovery's front end and both systems' back ends (Avahi's and
// dnsapi's) share, for net/ only.

// A service name is one DNS label: at most 63 bytes.
constexpr int MaxNameBytes = 63;

// Name trimmed and cut to one DNS label, never inside a character.
QString FitLabel(const QString& name);

// Whether a game's IPv4 address (network order) can be joined at all: not
// unspecified, loopback, multicast, reserved or broadcast.
inline bool JoinableAddress(quint32 Address) {
    const quint32 h = qFromBigEndian(Address);
    const quint32 top = h >> 24;
    return top != 0 && top != 127 && top < 224;
}

// Whether a game found at Address (network order) can be joined from here: a
// joinable address that is not one of this machine's, unless this machine's
// own DNS-SD announced the game (another copy here, which a joiner reaches).
bool ListableAddress(quint32 Address, bool AnnouncedHere);
