#pragma once

#include <QString>
#include <QStringList>

#include <netinet/in.h>

// Whether an IPv6 address can be reached from beyond this network: not
// loopback, unspecified, link-local, unique-local, multicast or an IPv4 form.
bool IsGlobalIPv6(const in6_addr& Address);

// The global IPv6 addresses of this machine's interfaces that are up, in
// interface order, without duplicates; empty when there are none.
QStringList GlobalIPv6Addresses();
