#pragma once

#include "net/Reach.h"

#include <QString>

// The parts that reach a friend anywhere, loaded on first use and kept for
// the rest of the run; null, with Why saying in words what is missing, when
// this copy of the program has none.
TReachModule* LoadReachModule(QString* Why);
