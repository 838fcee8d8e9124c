#pragma once

#include <QtGlobal>

// The TCP port the starting copy listens on and the joining copy connects to,
// and the port of the games discovery lists.
inline constexpr quint16 GamePort = 5002;
