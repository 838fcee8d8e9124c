#include "net/ReachModule.h"

TReachModule* LoadReachModule(QString* Why) {
    // No module is built yet.
    if (Why) *Why = QStringLiteral("not built");
    return nullptr;
}
