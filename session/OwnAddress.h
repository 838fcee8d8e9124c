#pragma once

#include "net/PortMapper.h"

#include <QString>
#include <QStringList>

// What the window shows about this copy's own address: the one the opponent
// should type (beside "You"), every address with what it is good for (its
// tooltip), and a short word for whether the router forwards the game port.
struct TOwnAddress {
    QString Shown;
    QString ToolTip;
    QString Word;
    QString WordTip;
};

// The router's external address once a mapping is in place, the LAN address
// otherwise. Word stays empty until the copy listens; it is "Off" when port
// mapping is turned off.
TOwnAddress DescribeOwnAddress(const QString& LanAddress, const TPortMapping& Mapping,
                               const QStringList& GlobalIPv6, bool MappingOn, bool Listening);
