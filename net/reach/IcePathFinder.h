#pragma once

#include "net/Reach.h"

#include <memory>

// A path finder that gathers host, server-reflexive and relayed candidates
// and runs ICE checks with libnice in its reliable mode, on a thread of its own.
std::unique_ptr<TPathFinder> MakeIcePathFinder(const TReachSettings& Settings);

// The IP version (4 or 6) of the path a stream of such a finder runs over;
// 0 for any other stream, or where the agent did not tell.
int IcePathFamily(const TStream& Stream);
