/*
 * Asks one program module, kept for the whole run, for the parts, or on Windows gives null with a
 * translated reason. A null Why is accepted.
 */
#include "net/ReachModule.h"

#include "net/Module.h"

#include <QCoreApplication>

TReachModule* LoadReachModule(QString* Why) {
#ifdef _WIN32
    if (Why)
        *Why = QCoreApplication::translate("TReachModule",
                                           "the Windows version has no parts for this yet");
    return nullptr;
#else
    static TProgramModule module(QStringLiteral("reach"), ReachModuleVersion);
    auto* parts = static_cast<TReachModule*>(module.Factory());
    if (!parts && Why) *Why = module.Failure();
    return parts;
#endif
}
