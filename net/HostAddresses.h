#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Whether an IPv6 address (its 16 bytes in network order) can be reached from
// beyond this network: not loopback, unspecified, link-local, unique-local,
// multicast or an IPv4 form.
bool IsGlobalIPv6(const unsigned char (&Address)[16]);

// This machine's IPv4 addresses, loopback included, each as its four bytes in
// network order held in one number.
std::vector<quint32> OwnIPv4Addresses();

// The characters that change the direction of the text around them (embeddings,
// overrides, isolates and the marks): a peer's text never carries them onto
// the screen.
inline bool IsBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The global IPv6 addresses of this machine's interfaces that are up, in
// interface order, without duplicates; empty when there are none.
QStringList GlobalIPv6Addresses();
