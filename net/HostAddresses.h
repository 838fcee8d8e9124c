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

// The global IPv6 addresses of this machine's interfaces that are up, in
// interface order, without duplicates; empty when there are none.
QStringList GlobalIPv6Addresses();
