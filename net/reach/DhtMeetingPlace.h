#pragma once

#include "net/Reach.h"

#include <chrono>
#include <memory>

// The meeting place on the public BitTorrent DHT: a libtorrent session with
// the DHT alone, whose records are BEP 44 mutable items signed with the
// ed25519 key that a seed makes. It is bootstrapped from the usual public
// routers (when Settings.PublicRouters) and from Settings.DhtNodes. OnFailed
// comes when no node has been known for NoAnswerFor, from its start or since
// the last one went; it ends its work then.
std::unique_ptr<TMeetingPlace>
MakeDhtMeetingPlace(const TReachSettings& Settings,
                    std::chrono::milliseconds NoAnswerFor = std::chrono::seconds(60));

// How many meeting places' sessions still run, or are still being taken down
// on their own threads after their meeting place went.
int DhtSessionsRunning();
