#pragma once

#include "net/Reach.h"

#include <memory>

class TTimerSource;

// The secure layer: TLS 1.2 with SRP, the code as the password, so that only
// a peer that knows the code completes the handshake, and a stranger gets one
// guess per attempt. The handshake is given up after HandshakeBoundMs on
// Timers (20 s on the event loop's), or when more than 64 KiB arrive in it.
std::unique_ptr<TSecureLayer> MakeTlsSrpLayer();
std::unique_ptr<TSecureLayer> MakeTlsSrpLayer(TTimerSource& Timers, int HandshakeBoundMs);
