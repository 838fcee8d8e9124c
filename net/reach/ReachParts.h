#pragma once

#include "net/Reach.h"

// The parts of this folder as one factory: the DHT meeting place, the ICE
// path finder, the TLS-SRP layer and the code's keys. The module's entry
// gives it; tests that link the parts in take it directly.
TReachModule& ReachParts();
