#include "net/LanModule.h"

#include "net/Module.h"

#ifdef _WIN32
// Part of the program on Windows (net/LanEntry.cpp), with its libraries linked in.
DRAMLET_MODULE_ENTRY void* dramlet_lan_module(int Version);
#endif

namespace {

TProgramModule& Module() {
#ifdef _WIN32
    static TProgramModule module(QStringLiteral("lan"), LanModuleVersion, &dramlet_lan_module);
#else
    static TProgramModule module(QStringLiteral("lan"), LanModuleVersion);
#endif
    return module;
}

} // namespace

TLanModule* LanModule() {
    return static_cast<TLanModule*>(Module().Factory());
}

TLanModule* LoadedLanModule() {
    return static_cast<TLanModule*>(Module().Loaded());
}

QString LanModuleFailure() {
    return Module().Failure();
}
