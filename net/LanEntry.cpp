// The local network module's entry: its factory, of this system's DNS-SD back
// end and router calls.
#include "net/LanModule.h"

#include "net/Module.h"
#include "net/RouterCalls.h"

namespace {

class TLan final : public TLanModule {
public:
    std::unique_ptr<TDiscoveryBackEnd> MakeDiscoveryBackEnd(TDiscovery& Owner, quint16 ListedPort,
                                                            TListableCheck Listable) override {
        return ::MakeDiscoveryBackEnd(Owner, ListedPort, Listable);
    }
    bool HasDnsSd() override { return DiscoveryBackEndAvailable(); }
    int DiscoveryThreads() override { return DiscoveryBackEndThreads(); }
    TRouterCalls& Router() override { return LibraryRouterCalls(); }
};

} // namespace

DRAMLET_MODULE_ENTRY void* dramlet_lan_module(int Version) {
    if (Version != LanModuleVersion) return nullptr;
    static TLan lan;
    return static_cast<TLanModule*>(&lan);
}
