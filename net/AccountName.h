#pragma once

#include <QString>

// The account's full name, else its login name: what a player is called
// unless they chose a name, and what their game is called on the network (at
// most 63 bytes as UTF-8, never cut inside a character).
QString AccountName();

// The same from an account's GECOS field (empty on Windows, which has none)
// and login name: the full name is the field's first comma-separated part;
// without either, "Dramlet".
QString AccountNameFrom(const QString& Gecos, const QString& Login);
