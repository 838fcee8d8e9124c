#pragma once

#include "net/LocalAddress.h"

#include <QHostAddress>
#include <QtEndian>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

inline TIPv4Address Ip(const char* dotted) {
    return qToBigEndian(QHostAddress(QString::fromLatin1(dotted)).toIPv4Address());
}

// Interface addresses: up, down, and the loopback interface's.
inline TInterfaceAddress Up(const char* dotted) {
    return {Ip(dotted), true, false};
}
inline TInterfaceAddress Down(const char* dotted) {
    return {Ip(dotted), false, false};
}
inline TInterfaceAddress Loopback(const char* dotted) {
    return {Ip(dotted), true, true};
}

// A host name lookup that does not answer until Release(), as a name server
// that never replies. Only the lookup's thread and the holders of the sources
// keep the resolver; Finished(n) says the threads are done with it while n
// copies of its sources are still held elsewhere.
class StalledResolver {
public:
    StalledResolver() : FState(std::make_shared<State>()) {}
    ~StalledResolver() { Release(); }

    // Sources with this resolver for the name and the given interfaces.
    TAddressSources Sources(std::vector<TIPv4Address> answer,
                            std::vector<TInterfaceAddress> interfaces = {}) const {
        return {[] { return std::optional<std::string>("dramlet-test"); },
                [state = FState, answer](const std::string&) {
                    std::unique_lock<std::mutex> lock(state->Lock);
                    ++state->Asked;
                    state->Changed.wait(lock, [&] { return state->Released; });
                    return std::optional<std::vector<TIPv4Address>>(answer);
                },
                [interfaces] { return interfaces; }};
    }
    void Release() {
        {
            const std::lock_guard<std::mutex> guard(FState->Lock);
            FState->Released = true;
        }
        FState->Changed.notify_all();
    }
    int Asked() const {
        const std::lock_guard<std::mutex> guard(FState->Lock);
        return FState->Asked;
    }
    // The lookup threads have all let go of the resolver.
    bool Finished(long heldElsewhere = 0) const { return FState.use_count() == 1 + heldElsewhere; }

private:
    struct State {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Released = false;
        int Asked = 0;
    };
    std::shared_ptr<State> FState;
};
