#include "net/reach/IcePathFinder.h"

#include "net/reach/IceDescription.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <nice/agent.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

// How long the checks may take before the finder gives up. The other copy
// may begin its checks some seconds after this one (once it has read this
// copy's record), so checks that have all failed before then do not end the
// attempt: the agent still answers the other's, which bring it back.
constexpr int CheckSeconds = 45;
// How long an orderly end waits for the other end's, once nobody holds the stream.
constexpr int LingerSeconds = 5;
// What may wait unread before the peer counts as flooding the stream.
constexpr qsizetype InboxLimit = qsizetype(4) << 20;
// What may wait to go out before SendIfRoom refuses.
constexpr qsizetype RoomLimit = qsizetype(1) << 20;
constexpr qsizetype ReadChunk = 8192;
// The stream carries frames: a 16-bit length, then that many bytes. The first
// frame of length 0 ends the stream in order; the second acknowledges the
// other end's end, after which the agent can stop without losing it.
constexpr qsizetype MaxFrame = 0xffff;
// The type preference of the address the home router forwards to the host
// port, against a host's: ICE ranks such a NAT-assisted address at 105 where a
// host is 120 and the STUN-seen address 100 (the agent scales all three down
// alike in its reliable mode).
constexpr std::uint32_t MappedPreference = 105, HostPreference = 120;

// What went wrong, told on the UI thread in the player's words.
enum class TFailure { NoAddress, BadDescription, NoPath, Lost, Flooded };

class TIcePathFinder;
class TIceStream;

// The UI thread's end of a finder and its stream: the worker's reports are
// queued calls to it, dropped once it is gone.
class TIceUi : public QObject {
public:
    TIcePathFinder* Finder = nullptr;
    TIceStream* Stream = nullptr;

    void OnDescription(const QByteArray& Description);
    void OnProgress(int Paths);
    // Every check has gone unanswered so far; the other copy's may still come.
    void OnUnanswered();
    // Family: the IP version (4 or 6) of the path's local address.
    void OnConnected(bool Relayed, int Family);
    // Reflexive, Relayed: whether a STUN and a TURN server gave this copy an address.
    void OnFailed(TFailure Failure, bool Reflexive, bool Relayed);
    void OnReadable();
    void OnEnded(bool Orderly, const QString& Reason);
    void OnBroken(TFailure Failure);
};

// An "host:port" (or "[v6]:port") resolved to a numeric address and port; blocks,
// so only the worker calls it.
std::optional<std::pair<std::string, guint>> Resolve(const QString& HostPort) {
    QString host = HostPort.trimmed();
    quint16 port = 3478;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && (host.startsWith(QLatin1Char('[')) ? host[colon - 1] == QLatin1Char(']')
                                                          : host.indexOf(QLatin1Char(':')) == colon)) {
        bool ok = false;
        port = host.mid(colon + 1).toUShort(&ok);
        if (!ok || port == 0) return std::nullopt;
        host.truncate(colon);
    }
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    if (host.isEmpty()) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    char text[NI_MAXHOST];
    const bool named =
        getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0;
    freeaddrinfo(found);
    if (!named) return std::nullopt;
    return std::pair<std::string, guint>(text, port);
}

std::optional<TIceCandidate> FromNice(const NiceCandidate& Nice) {
    if (Nice.transport != NICE_CANDIDATE_TRANSPORT_UDP || Nice.component_id != 1) return std::nullopt;
    TIceCandidate out;
    switch (Nice.type) {
    case NICE_CANDIDATE_TYPE_HOST: out.Kind = TIceCandidate::TKind::Host; break;
    case NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE: out.Kind = TIceCandidate::TKind::ServerReflexive; break;
    case NICE_CANDIDATE_TYPE_PEER_REFLEXIVE: out.Kind = TIceCandidate::TKind::PeerReflexive; break;
    case NICE_CANDIDATE_TYPE_RELAYED: out.Kind = TIceCandidate::TKind::Relayed; break;
    default: return std::nullopt;
    }
    if (nice_address_ip_version(&Nice.addr) == 4) {
        out.Address = QByteArray(reinterpret_cast<const char*>(&Nice.addr.s.ip4.sin_addr), 4);
    } else if (nice_address_ip_version(&Nice.addr) == 6) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&Nice.addr.s.ip6.sin6_addr);
        // A link-local address needs the interface it belongs to, which the other copy has not.
        if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80) return std::nullopt;
        out.Address = QByteArray(reinterpret_cast<const char*>(bytes), 16);
    } else {
        return std::nullopt;
    }
    out.Port = std::uint16_t(nice_address_get_port(&Nice.addr));
    out.Priority = Nice.priority;
    out.Foundation = QByteArray(Nice.foundation).left(32);
    return out;
}

NiceCandidate* ToNice(const TIceCandidate& Candidate, guint StreamId) {
    static constexpr NiceCandidateType types[] = {NICE_CANDIDATE_TYPE_HOST, NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE,
                                                  NICE_CANDIDATE_TYPE_PEER_REFLEXIVE, NICE_CANDIDATE_TYPE_RELAYED};
    NiceCandidate* nice = nice_candidate_new(types[int(Candidate.Kind)]);
    nice->stream_id = StreamId;
    nice->component_id = 1;
    nice->transport = NICE_CANDIDATE_TRANSPORT_UDP;
    nice->priority = Candidate.Priority;
    if (Candidate.Address.size() == 4) {
        std::uint32_t network;
        std::memcpy(&network, Candidate.Address.constData(), 4);
        nice_address_set_ipv4(&nice->addr, g_ntohl(network));
    } else {
        nice_address_set_ipv6(&nice->addr, reinterpret_cast<const guchar*>(Candidate.Address.constData()));
    }
    nice_address_set_port(&nice->addr, Candidate.Port);
    g_strlcpy(nice->foundation, Candidate.Foundation.constData(), NICE_CANDIDATE_MAX_FOUNDATION);
    return nice;
}

// The agent and its thread. Everything named Worker... and the agent's
// callbacks run on the worker thread alone; the members under Lock are
// shared with the UI thread. The thread keeps the core alive until its loop
// has ended and the agent is gone.
class TIceCore : public std::enable_shared_from_this<TIceCore> {
public:
    explicit TIceCore(TReachSettings Settings) : Settings(std::move(Settings)) {
        Context = g_main_context_new();
        Loop = g_main_loop_new(Context, FALSE);
    }
    ~TIceCore() {
        g_main_loop_unref(Loop);
        g_main_context_unref(Context);
    }

    void Launch(TIceUi* Receiver) {
        Ui = Receiver;
        std::thread([self = shared_from_this()] { self->WorkerRun(); }).detach();
    }

    // Runs Work on the worker thread, later, even when called there; dropped
    // once the worker has ended.
    void Invoke(std::function<void()> Work) {
        std::lock_guard lock(Lock);
        if (Finished) return;
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(Work)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        g_source_attach(source, Context);
        g_source_unref(source);
    }

    // Queues Report for the UI thread's end, unless it is gone.
    void Post(std::function<void(TIceUi&)> Report) {
        std::lock_guard lock(Lock);
        if (!Ui) return;
        QMetaObject::invokeMethod(
            Ui, [ui = Ui, report = std::move(Report)] { report(*ui); }, Qt::QueuedConnection);
    }

    // The UI thread lets go: no report reaches it any more, and the agent
    // ends on the worker (after an orderly end has gone out, or at once).
    void Release() {
        {
            std::lock_guard lock(Lock);
            Ui = nullptr;
        }
        Invoke([this] { WorkerReleased(); });
    }

    // The stream's side, called on the UI thread.
    void Send(const QByteArray& Bytes) {
        QByteArray framed;
        for (qsizetype at = 0; at < Bytes.size(); at += MaxFrame) {
            const qsizetype size = std::min(MaxFrame, Bytes.size() - at);
            framed.append(char(size >> 8)).append(char(size & 0xff)).append(Bytes.constData() + at, size);
        }
        Queue(framed);
    }
    qsizetype Waiting() {
        std::lock_guard lock(Lock);
        return WaitingBytes;
    }
    void SendEnd() {
        OrderlyEnd = true;
        Queue(QByteArray(2, '\0'));
    }
    void DropOutgoing() {
        std::lock_guard lock(Lock);
        Outgoing.clear();
        WaitingBytes = 0;
        Aborted = true;
    }
    bool HasInbox() {
        std::lock_guard lock(Lock);
        return !Inbox.isEmpty();
    }
    // Takes at most one read's worth; More says whether bytes still wait.
    QByteArray TakeInbox(bool& More) {
        std::lock_guard lock(Lock);
        QByteArray out = Inbox.left(ReadChunk);
        Inbox.remove(0, out.size());
        More = !Inbox.isEmpty();
        if (!More) ReadableSignalled = false;
        return out;
    }

    void Gather() {
        Invoke([this] { WorkerGather(); });
    }
    void UsePort(quint16 Port) {
        Invoke([this, Port] { BindPort = Port; });
    }
    void AddMapped(QByteArray Address, quint16 Port) {
        Invoke([this, address = std::move(Address), Port] { WorkerMapped(address, Port); });
    }
    void Connect(TIceDescription Peer, bool Controlling) {
        Invoke([this, peer = std::move(Peer), Controlling] { WorkerConnect(peer, Controlling); });
    }

private:
    void Queue(const QByteArray& Framed) {
        bool schedule = false;
        {
            std::lock_guard lock(Lock);
            if (Aborted) return;
            Outgoing.append(Framed);
            WaitingBytes += Framed.size();
            schedule = !FlushScheduled;
            FlushScheduled = true;
        }
        if (schedule) Invoke([this] { WorkerFlush(); });
    }

    void WorkerRun() {
        g_main_context_push_thread_default(Context);
        Agent = nice_agent_new_full(Context, NICE_COMPATIBILITY_RFC5245,
                                    NiceAgentOption(NICE_AGENT_OPTION_RELIABLE | NICE_AGENT_OPTION_CONSENT_FRESHNESS));
        g_object_set(Agent, "ice-tcp", FALSE, "upnp", FALSE, "keepalive-conncheck", TRUE,
                     "stun-max-retransmissions", 5u, nullptr);
        g_signal_connect(Agent, "candidate-gathering-done", G_CALLBACK(+[](NiceAgent*, guint, gpointer self) {
                             static_cast<TIceCore*>(self)->WorkerGathered();
                         }),
                         this);
        g_signal_connect(Agent, "component-state-changed",
                         G_CALLBACK(+[](NiceAgent*, guint, guint, guint state, gpointer self) {
                             static_cast<TIceCore*>(self)->WorkerStateChanged(state);
                         }),
                         this);
        g_signal_connect(Agent, "reliable-transport-writable",
                         G_CALLBACK(+[](NiceAgent*, guint, guint, gpointer self) {
                             static_cast<TIceCore*>(self)->WorkerWritable();
                         }),
                         this);
        g_main_loop_run(Loop);
        g_signal_handlers_disconnect_by_data(Agent, this);
        g_object_unref(Agent);
        Agent = nullptr;
        {
            std::lock_guard lock(Lock);
            Finished = true;
        }
        // What was queued for the ended loop is dropped with the context.
        while (g_main_context_iteration(Context, FALSE)) {
        }
        g_main_context_pop_thread_default(Context);
    }

    void WorkerGather() {
        if (StreamId != 0 || Ending) return;
        const auto turn = Settings.TurnServer.isEmpty() ? std::nullopt : Resolve(Settings.TurnServer);
        // The TURN server's answer gives the reflexive address too; asked as
        // a STUN server as well, on the same socket, its answer would go to
        // the relay's handling and the question would only time out.
        const gchar* stun = nullptr;
        guint stunPort = 0;
        std::optional<std::pair<std::string, guint>> server;
        for (; StunIndex < Settings.StunServers.size(); ++StunIndex) {
            server = Resolve(Settings.StunServers[StunIndex]);
            if (server && server != turn) {
                stun = server->first.c_str();
                stunPort = server->second;
                break;
            }
        }
        g_object_set(Agent, "stun-server", stun, "stun-server-port", stunPort, nullptr);
        StreamId = nice_agent_add_stream(Agent, 1);
        if (StreamId == 0) return WorkerFail(TFailure::NoAddress);
        if (BindPort != 0) nice_agent_set_port_range(Agent, StreamId, 1, BindPort, BindPort);
        if (turn)
            nice_agent_set_relay_info(Agent, StreamId, 1, turn->first.c_str(), turn->second,
                                      Settings.TurnUser.toUtf8().constData(),
                                      Settings.TurnPassword.toUtf8().constData(), NICE_RELAY_TYPE_TURN_UDP);
        nice_agent_attach_recv(
            Agent, StreamId, 1, Context,
            +[](NiceAgent*, guint, guint, guint size, gchar* bytes, gpointer self) {
                static_cast<TIceCore*>(self)->WorkerReceived(bytes, size);
            },
            this);
        if (!nice_agent_gather_candidates(Agent, StreamId)) WorkerPortRefused();
    }

    // Gathering failed: on the port asked for, it is tried again on any port.
    void WorkerPortRefused() {
        if (BindPort == 0) return WorkerFail(TFailure::NoAddress);
        BindPort = 0;
        nice_agent_remove_stream(Agent, StreamId);
        StreamId = 0;
        WorkerGather();
    }

    void WorkerGathered() {
        if (Ending) return;
        QList<TIceCandidate> candidates;
        GSList* local = nice_agent_get_local_candidates(Agent, StreamId, 1);
        for (GSList* item = local; item; item = item->next)
            if (const auto candidate = FromNice(*static_cast<NiceCandidate*>(item->data)))
                candidates.append(*candidate);
        g_slist_free_full(local, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
        const auto has = [&](TIceCandidate::TKind kind) {
            return std::any_of(candidates.begin(), candidates.end(),
                               [&](const TIceCandidate& c) { return c.Kind == kind; });
        };
        Reflexive = has(TIceCandidate::TKind::ServerReflexive);
        Relayed = has(TIceCandidate::TKind::Relayed);
        // No STUN server answered: the next one is tried with a fresh stream.
        if (!Reflexive && StunIndex + 1 < Settings.StunServers.size()) {
            ++StunIndex;
            nice_agent_remove_stream(Agent, StreamId);
            StreamId = 0;
            return WorkerGather();
        }
        if (candidates.isEmpty()) return WorkerFail(TFailure::NoAddress);
        GatheredCandidates = candidates;
        Gathered = true;
        WorkerDescribe();
        if (PendingPeer) {
            const auto [peer, controlling] = *std::exchange(PendingPeer, std::nullopt);
            WorkerConnect(peer, controlling);
        }
    }

    // Gives the UI thread this copy's ways to be reached: what was gathered,
    // and the router's forward of the host port when one is known.
    void WorkerDescribe() {
        LocalCandidates = GatheredCandidates;
        if (const auto mapped = MappedCandidate()) LocalCandidates.append(*mapped);
        gchar* ufrag = nullptr;
        gchar* password = nullptr;
        nice_agent_get_local_credentials(Agent, StreamId, &ufrag, &password);
        TIceDescription description{QByteArray(ufrag), QByteArray(password), LocalCandidates};
        g_free(ufrag);
        g_free(password);
        const QByteArray encoded = EncodeIceDescription(description);
        Post([encoded](TIceUi& ui) { ui.OnDescription(encoded); });
    }

    void WorkerMapped(const QByteArray& Address, quint16 Port) {
        MappedAddress = Address;
        MappedPort = Port;
        if (Gathered && !Ending) WorkerDescribe();
    }

    // The mapped address as a server-reflexive candidate whose base is the
    // IPv4 host candidate on the port asked for; none without such a host
    // candidate (the router forwards to a port this agent does not hold).
    std::optional<TIceCandidate> MappedCandidate() const {
        if (MappedAddress.size() != 4 || MappedPort == 0) return std::nullopt;
        const TIceCandidate* base = nullptr;
        for (const TIceCandidate& candidate : GatheredCandidates)
            if (candidate.Kind == TIceCandidate::TKind::Host && candidate.Address.size() == 4 &&
                candidate.Port == BindPort && (!base || candidate.Priority > base->Priority))
                base = &candidate;
        if (!base) return std::nullopt;
        TIceCandidate mapped;
        mapped.Kind = TIceCandidate::TKind::ServerReflexive;
        mapped.Address = MappedAddress;
        mapped.Port = MappedPort;
        const std::uint32_t preference = (base->Priority >> 24) * MappedPreference / HostPreference;
        mapped.Priority = preference << 24 | (base->Priority & 0xffffff);
        mapped.Foundation = QByteArrayLiteral("mapped");
        return mapped;
    }

    void WorkerConnect(const TIceDescription& Peer, bool Controlling) {
        if (Ending || Checking) return;
        // The checks wait for this copy's own candidates, gathered now if nobody asked yet.
        if (!Gathered) {
            PendingPeer.emplace(Peer, Controlling);
            if (StreamId == 0) WorkerGather();
            return;
        }
        Checking = true;
        g_object_set(Agent, "controlling-mode", gboolean(Controlling), nullptr);
        nice_agent_set_remote_credentials(Agent, StreamId, Peer.Ufrag.constData(), Peer.Password.constData());
        GSList* remote = nullptr;
        int paths = 0;
        for (const TIceCandidate& candidate : CandidatesToCheck(Peer.Candidates, LocalCandidates)) {
            remote = g_slist_append(remote, ToNice(candidate, StreamId));
            for (const TIceCandidate& mine : LocalCandidates)
                if (mine.Address.size() == candidate.Address.size()) ++paths;
        }
        nice_agent_set_remote_candidates(Agent, StreamId, 1, remote);
        g_slist_free_full(remote, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
        Post([paths](TIceUi& ui) { ui.OnProgress(paths); });
        Deadline = Later(CheckSeconds, [](TIceCore& core) {
            core.Deadline = nullptr;
            core.WorkerFail(TFailure::NoPath);
        });
        if (paths == 0) WorkerFail(TFailure::NoPath);
    }

    void WorkerStateChanged(guint State) {
        if (State != NICE_COMPONENT_STATE_FAILED || Ending) return;
        if (Connected) return WorkerBroken(TFailure::Lost);
        // Before a path is found, the deadline alone ends the checks.
        if (Checking && !Failed) Post([](TIceUi& ui) { ui.OnUnanswered(); });
    }

    void WorkerWritable() {
        if (Ending) return;
        if (!Connected) {
            Connected = true;
            StopDeadline();
            NiceCandidate* local = nullptr;
            NiceCandidate* remote = nullptr;
            bool relayed = false;
            int family = 0;
            if (nice_agent_get_selected_pair(Agent, StreamId, 1, &local, &remote)) {
                relayed = local->type == NICE_CANDIDATE_TYPE_RELAYED || remote->type == NICE_CANDIDATE_TYPE_RELAYED;
                family = nice_address_ip_version(&local->addr);
            }
            Post([relayed, family](TIceUi& ui) { ui.OnConnected(relayed, family); });
        }
        WorkerFlush();
    }

    void WorkerFlush() {
        {
            std::lock_guard lock(Lock);
            FlushScheduled = false;
            Sending.append(Outgoing);
            Outgoing.clear();
            if (Aborted) Sending.clear();
        }
        while (Connected && !Sending.isEmpty() && !Ending) {
            const gint sent = nice_agent_send(Agent, StreamId, 1, guint(std::min<qsizetype>(Sending.size(), 65536)),
                                              Sending.constData());
            if (sent <= 0) break;
            Sending.remove(0, sent);
            std::lock_guard lock(Lock);
            WaitingBytes = std::max<qsizetype>(0, WaitingBytes - sent);
        }
        if (Released) WorkerMaybeEnd();
    }

    void WorkerReceived(const char* Bytes, guint Size) {
        if (Ending || PeerAcked) return;
        QByteArray payload;
        const bool endedBefore = PeerEnded;
        for (guint at = 0; at < Size && !PeerAcked;) {
            if (FrameLeft == 0) {
                Header.append(Bytes[at++]);
                if (Header.size() < 2) continue;
                FrameLeft = qsizetype(std::uint8_t(Header[0])) << 8 | std::uint8_t(Header[1]);
                Header.clear();
                if (FrameLeft == 0) (PeerEnded ? PeerAcked : PeerEnded) = true;
                continue;
            }
            const qsizetype take = std::min<qsizetype>(FrameLeft, Size - at);
            // Nothing counts after the other end's end but its acknowledgement of this one's.
            if (!PeerEnded) payload.append(Bytes + at, take);
            at += guint(take);
            FrameLeft -= take;
        }
        if (!payload.isEmpty()) {
            bool signal = false;
            bool flooded = false;
            {
                std::lock_guard lock(Lock);
                Inbox.append(payload);
                flooded = Inbox.size() > InboxLimit;
                signal = !ReadableSignalled;
                ReadableSignalled = true;
            }
            if (flooded) return WorkerBroken(TFailure::Flooded);
            if (signal) Post([](TIceUi& ui) { ui.OnReadable(); });
        }
        if (PeerEnded && !endedBefore) {
            Post([](TIceUi& ui) { ui.OnEnded(true, {}); });
            // This end's end (unless it went already), then the acknowledgement
            // of the other's, which lets the other end stop its agent.
            QByteArray reply(2, '\0');
            if (!OrderlyEnd.exchange(true)) reply.append(2, '\0');
            Queue(reply);
        }
        if (Released) WorkerMaybeEnd();
    }

    void WorkerReleased() {
        Released = true;
        bool aborted = false;
        {
            std::lock_guard lock(Lock);
            aborted = Aborted;
        }
        if (!Connected || !OrderlyEnd || aborted) return WorkerEnd();
        Later(LingerSeconds, [](TIceCore& core) { core.WorkerEnd(); });
        WorkerMaybeEnd();
    }

    // Ends once both ends' ends have come and been acknowledged, and the
    // acknowledgement of the other's has gone out.
    void WorkerMaybeEnd() {
        bool done = false;
        {
            std::lock_guard lock(Lock);
            done = PeerAcked && Sending.isEmpty() && Outgoing.isEmpty();
        }
        if (done) Later(0, [](TIceCore& core) { core.WorkerEnd(); });
    }

    // Runs Work on the worker's loop after Seconds (0: once it is idle); gives the source.
    GSource* Later(guint Seconds, void (*Work)(TIceCore&)) {
        GSource* source = Seconds == 0 ? g_idle_source_new() : g_timeout_source_new_seconds(Seconds);
        struct TCall {
            TIceCore* Core;
            void (*Work)(TIceCore&);
        };
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                auto* call = static_cast<TCall*>(data);
                call->Work(*call->Core);
                return G_SOURCE_REMOVE;
            },
            new TCall{this, Work}, [](gpointer data) { delete static_cast<TCall*>(data); });
        g_source_attach(source, Context);
        g_source_unref(source);
        return source;
    }

    void WorkerFail(TFailure Failure) {
        if (Ending || Connected || Failed) return;
        Failed = true;
        StopDeadline();
        const bool reflexive = Reflexive, relayed = Relayed;
        Post([Failure, reflexive, relayed](TIceUi& ui) { ui.OnFailed(Failure, reflexive, relayed); });
    }

    void WorkerBroken(TFailure Failure) {
        if (Ending || BrokenOnce) return;
        BrokenOnce = true;
        Post([Failure](TIceUi& ui) { ui.OnBroken(Failure); });
    }

    void StopDeadline() {
        if (Deadline) g_source_destroy(Deadline);
        Deadline = nullptr;
    }

    // Stops the agent, letting it free its relay on the TURN server first.
    void WorkerEnd() {
        if (Ending) return;
        Ending = true;
        StopDeadline();
        nice_agent_close_async(
            Agent, [](GObject*, GAsyncResult*, gpointer self) { g_main_loop_quit(static_cast<TIceCore*>(self)->Loop); },
            this);
        // A TURN server that no longer answers does not hold the thread for long.
        Later(2, [](TIceCore& core) { g_main_loop_quit(core.Loop); });
    }

public:
    const TReachSettings Settings;

private:
    GMainContext* Context = nullptr;
    GMainLoop* Loop = nullptr;

    std::mutex Lock;
    TIceUi* Ui = nullptr;
    bool Finished = false;
    QByteArray Outgoing;
    qsizetype WaitingBytes = 0;
    bool FlushScheduled = false;
    bool Aborted = false;
    QByteArray Inbox;
    bool ReadableSignalled = false;
    QByteArray Sending; // the worker's; read under Lock by WorkerMaybeEnd

    // The worker's alone.
    NiceAgent* Agent = nullptr;
    guint StreamId = 0;
    qsizetype StunIndex = 0;
    bool Reflexive = false, Relayed = false;
    // What the agent gathered, and with the mapped address what is described.
    QList<TIceCandidate> GatheredCandidates, LocalCandidates;
    // The host port asked for (0: any), and the router's forward to it.
    quint16 BindPort = 0;
    QByteArray MappedAddress;
    quint16 MappedPort = 0;
    bool Gathered = false, Checking = false, Connected = false, Failed = false, BrokenOnce = false;
    bool Released = false, Ending = false, PeerEnded = false, PeerAcked = false;
    std::atomic<bool> OrderlyEnd = false;
    std::optional<std::pair<TIceDescription, bool>> PendingPeer;
    GSource* Deadline = nullptr;
    QByteArray Header;
    qsizetype FrameLeft = 0;
};

// What the finder and its stream share; the last of them to go lets the core end.
struct TIceHandle {
    std::shared_ptr<TIceCore> Core;
    TIceUi Ui;
    ~TIceHandle() { Core->Release(); }
};


// The stream over the path the checks found; its bytes go in frames of the
// core's, so that an orderly end reaches the other end as such.
class TIceStream : public TStream {
public:
    TIceStream(std::shared_ptr<TIceHandle> Handle, int Family) : Family(Family), Handle(std::move(Handle)) {
        this->Handle->Ui.Stream = this;
    }
    ~TIceStream() override {
        if (Handle->Ui.Stream == this) Handle->Ui.Stream = nullptr;
    }

    void Send(const QByteArray& Bytes) override {
        if (Open && !Bytes.isEmpty()) Handle->Core->Send(Bytes);
    }
    bool SendIfRoom(const QByteArray& Bytes) override {
        if (!Open || Handle->Core->Waiting() > RoomLimit) return false;
        Send(Bytes);
        return true;
    }
    QByteArray Read() override {
        bool more = false;
        QByteArray bytes = Handle->Core->TakeInbox(more);
        // The rest waits for another turn of the loop, as a socket's would;
        // an orderly end that came meanwhile is told once all before it is read.
        if (more)
            QMetaObject::invokeMethod(
                &Handle->Ui, [ui = &Handle->Ui] { ui->OnReadable(); }, Qt::QueuedConnection);
        else if (std::exchange(EndWaits, false))
            QMetaObject::invokeMethod(
                &Handle->Ui, [ui = &Handle->Ui] { ui->OnEnded(true, {}); }, Qt::QueuedConnection);
        return bytes;
    }
    void CloseInOrder() override {
        if (!Open) return;
        Open = false;
        Handle->Core->SendEnd();
    }
    void Abort() override {
        Open = false;
        Handle->Core->DropOutgoing();
    }
    bool IsOpen() const override { return Open; }

    void Ended(bool Orderly, const QString& Reason) {
        if (!Open) return;
        if (Orderly && Handle->Core->HasInbox()) {
            EndWaits = true;
            return;
        }
        Open = false;
        if (OnEnded) OnEnded(Orderly, Reason);
    }

    const int Family;

private:
    std::shared_ptr<TIceHandle> Handle;
    bool Open = true;
    bool EndWaits = false;
};

class TIcePathFinder : public TPathFinder {
public:
    explicit TIcePathFinder(const TReachSettings& Settings) : Handle(std::make_shared<TIceHandle>()) {
        Handle->Core = std::make_shared<TIceCore>(Settings);
        Handle->Ui.Finder = this;
        Handle->Core->Launch(&Handle->Ui);
    }
    ~TIcePathFinder() override { Handle->Ui.Finder = nullptr; }

    void Gather() override {
        if (OnProgress) OnProgress(QCoreApplication::translate("TIcePathFinder", "Looking for the ways this computer can be reached..."));
        Handle->Core->Gather();
    }
    void UsePort(quint16 Port) override { Handle->Core->UsePort(Port); }
    void AddMapped(const QString& Address, quint16 Port) override {
        // An address that is none is no way in, but the description is given again all the same.
        in_addr address{};
        const bool v4 = inet_pton(AF_INET, Address.toLatin1().constData(), &address) == 1;
        Handle->Core->AddMapped(v4 ? QByteArray(reinterpret_cast<const char*>(&address), 4) : QByteArray(),
                                Port);
    }
    void Connect(const QByteArray& PeerDescription, bool Controlling) override {
        auto peer = ParseIceDescription(PeerDescription);
        if (!peer) {
            QMetaObject::invokeMethod(
                &Handle->Ui, [ui = &Handle->Ui] { ui->OnFailed(TFailure::BadDescription, false, false); },
                Qt::QueuedConnection);
            return;
        }
        Handle->Core->Connect(std::move(*peer), Controlling);
    }

    void Described(const QByteArray& Description) {
        if (OnDescription) OnDescription(Description);
    }
    void Trying(int Paths) {
        if (OnProgress) OnProgress(QCoreApplication::translate("TIcePathFinder", "Trying %n paths...", nullptr, Paths));
    }
    void Unanswered() {
        if (!Done && OnProgress)
            OnProgress(QCoreApplication::translate(
                "TIcePathFinder", "No answer from the other computer yet; waiting for its checks..."));
    }
    void Connected(bool Relayed, int Family) {
        if (Done) return;
        Done = true;
        auto stream = std::make_unique<TIceStream>(Handle, Family);
        if (OnConnected) OnConnected(std::move(stream), Relayed ? TPath::Relayed : TPath::Direct);
    }
    void Failed(TFailure Failure, bool Reflexive, bool Relayed) {
        if (Done) return;
        Done = true;
        if (OnFailed) OnFailed(FailureText(Failure, Reflexive, Relayed));
    }

    QString FailureText(TFailure Failure, bool Reflexive, bool Relayed) const {
        const TReachSettings& settings = Handle->Core->Settings;
        switch (Failure) {
        case TFailure::NoAddress:
            return QCoreApplication::translate("TIcePathFinder", "This computer has no network address to reach the other player from: check that it is "
                      "connected to a network.");
        case TFailure::BadDescription:
            return QCoreApplication::translate("TIcePathFinder", "The other player's copy described its network in a form this one cannot read; both may "
                      "need the same version of Dramlet.");
        default: break;
        }
        QString text = QCoreApplication::translate("TIcePathFinder", "No path through both networks was found within %1 seconds: each side's router "
                          "lets nothing in that this side has not sent out first.")
                           .arg(CheckSeconds);
        if (!settings.StunServers.isEmpty() && !Reflexive)
            text += QLatin1Char(' ') + QCoreApplication::translate("TIcePathFinder", "No STUN server in the network settings answered.");
        if (settings.TurnServer.isEmpty())
            text += QLatin1Char(' ') + QCoreApplication::translate("TIcePathFinder", "What would help: IPv6 on both computers, a port forwarded to this "
                                          "computer on either router, or a TURN server in the network settings.");
        else if (!Relayed)
            text += QLatin1Char(' ') + QCoreApplication::translate("TIcePathFinder", "The TURN server %1 gave no relayed address: check its address, user "
                                          "name and password in the network settings.")
                                           .arg(settings.TurnServer);
        else
            text += QLatin1Char(' ') + QCoreApplication::translate("TIcePathFinder", "Not even the TURN server %1 carried it: check that the other "
                                          "player's copy can reach that server too.")
                                           .arg(settings.TurnServer);
        return text;
    }

private:
    std::shared_ptr<TIceHandle> Handle;
    bool Done = false;
};

void TIceUi::OnDescription(const QByteArray& Description) {
    if (Finder) Finder->Described(Description);
}
void TIceUi::OnProgress(int Paths) {
    if (Finder) Finder->Trying(Paths);
}
void TIceUi::OnUnanswered() {
    if (Finder) Finder->Unanswered();
}
void TIceUi::OnConnected(bool Relayed, int Family) {
    if (Finder) Finder->Connected(Relayed, Family);
}
void TIceUi::OnFailed(TFailure Failure, bool Reflexive, bool Relayed) {
    if (Finder) Finder->Failed(Failure, Reflexive, Relayed);
}
void TIceUi::OnReadable() {
    if (Stream && Stream->OnReadable) Stream->OnReadable();
}
void TIceUi::OnEnded(bool Orderly, const QString& Reason) {
    if (Stream) Stream->Ended(Orderly, Reason);
}
void TIceUi::OnBroken(TFailure Failure) {
    if (!Stream) return;
    Stream->Ended(false, Failure == TFailure::Flooded
                             ? QCoreApplication::translate("TIcePathFinder", "The other player's copy sent more at once than this one takes, so the "
                                  "connection was ended.")
                             : QCoreApplication::translate("TIcePathFinder", "The path to the other player was lost: nothing came through it for a while. "
                                  "Check this computer's network connection."));
}

} // namespace

std::unique_ptr<TPathFinder> MakeIcePathFinder(const TReachSettings& Settings) {
    return std::make_unique<TIcePathFinder>(Settings);
}

int IcePathFamily(const TStream& Stream) {
    const auto* ice = dynamic_cast<const TIceStream*>(&Stream);
    return ice ? ice->Family : 0;
}
