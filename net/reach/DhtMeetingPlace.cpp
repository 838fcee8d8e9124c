/*
 * Runs a libtorrent session on a detached thread that keeps one signed record stored in the DHT
 * and searches for another. The meeting place, on the application's thread, only leaves its wishes
 * in TShared under the lock and wakes the worker. The worker's loop takes them, reads the
 * session's alerts, and starts the puts and searches that have come due. Results go back through
 * Post as queued calls. Destroying the place sets Stop, after which queued calls are dropped and
 * the thread takes the session down by itself.
 */
#include "net/reach/DhtMeetingPlace.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <libtorrent/alert_types.hpp>
#include <libtorrent/bencode.hpp>
#include <libtorrent/disabled_disk_io.hpp>
#include <libtorrent/kademlia/ed25519.hpp>
#include <libtorrent/kademlia/item.hpp>
#include <libtorrent/session.hpp>
#include <libtorrent/session_params.hpp>
#include <libtorrent/settings_pack.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Mixed into the place of every record, so that a key of ours names
// nothing but a Dramlet record.
const std::string RecordSalt = "dramlet meeting 1";
// BEP 44 keeps a value to 1000 bytes, bencoded.
constexpr size_t MaxValue = 1000;
// The longest wait between two searches for the other copy's record.
constexpr std::chrono::seconds MaxGetInterval{8};

const char* const PublicRouters =
    "router.bittorrent.com:6881,dht.transmissionbt.com:6881,router.utorrent.com:6881,"
    "dht.libtorrent.org:25401";

// Raised in the constructor before the thread starts and lowered after Run returns, so a session
// still being taken down is counted.
std::atomic<int> SessionsRunning{0};

// "host:port" or "[v6]:port" as libtorrent takes a node; nothing when it is neither.
std::optional<std::pair<std::string, int>> ParseNode(const QString& Text) {
    const QString node = Text.trimmed();
    // The last colon parts host and port, so the colons inside a bracketed IPv6 address stay with
    // the host.
    const int colon = node.lastIndexOf(u':');
    // Covers both a text without a colon (-1) and one with nothing before it (0).
    if (colon <= 0) return std::nullopt;
    QString host = node.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
    bool ok = false;
    const int port = node.mid(colon + 1).toInt(&ok);
    if (!ok || port < 1 || port > 65535 || host.isEmpty() || host.contains(u'[') ||
        host.contains(u']') || host.contains(u',') || host.contains(u' '))
        return std::nullopt;
    return std::make_pair(host.toStdString(), port);
}

// Copies at most 32 bytes; a shorter seed leaves the rest zero, so the copy does not read past its
// end.
std::array<char, 32> SeedOf(const QByteArray& Seed) {
    std::array<char, 32> seed{};
    std::copy_n(Seed.constData(), std::min<qsizetype>(Seed.size(), 32), seed.begin());
    return seed;
}

// What the meeting place and its thread share: the player's wishes one way,
// and the way back to the application's thread while the place still exists.
struct TShared : std::enable_shared_from_this<TShared> {
    // Guards the fields below. The constructor sets Application and Place without it, which works
    // only because the thread does not exist yet.
    std::mutex Lock;
    std::condition_variable Wake;
    // Set once, by the meeting place's destructor, and not cleared again.
    bool Stop = false;
    bool AlertsWaiting = false;
    // A new wish replaces one the worker has not taken yet, so only the latest record or seed
    // counts.
    std::optional<std::pair<QByteArray, QByteArray>> Publish; // seed, record
    std::optional<QByteArray> Look;                           // seed
    QObject* Application = nullptr;
    TMeetingPlace* Place = nullptr;

    // Runs Call with the meeting place on the application's thread, unless
    // the place has gone by then. The place may be destroyed inside Call.
    void Post(std::function<void(TMeetingPlace&)> Call) {
        // Held until the call is queued: the destructor needs the same lock, so the place, and the
        // application object that must outlast it, cannot go in between.
        std::lock_guard<std::mutex> lock(Lock);
        if (Stop || !Application) return;
        QMetaObject::invokeMethod(
            Application,
            [self = shared_from_this(), Call = std::move(Call)] {
                TMeetingPlace* place = nullptr;
                {
                    // Stop is looked at again because the place may have been destroyed while the
                    // call waited in the queue.
                    std::lock_guard<std::mutex> lock(self->Lock);
                    if (self->Stop) return;
                    place = self->Place;
                }
                // The lock must be free here: Call may publish, look or destroy the place, and
                // each of these takes it. The pointer stays good without it, since the place is
                // destroyed on this same thread.
                Call(*place);
            },
            Qt::QueuedConnection);
    }
};

// The session and its doings, all on the meeting place's own thread.
class TDhtWork {
public:
    TDhtWork(std::shared_ptr<TShared> Shared, TReachSettings Settings,
             std::chrono::milliseconds NoAnswerFor)
        : Shared(std::move(Shared)), Settings(std::move(Settings)), NoAnswerFor(NoAnswerFor) {}

    void Run() {
        // Entries that do not parse are passed over, so a list of nothing but malformed nodes
        // counts as empty below.
        for (const QString& text : Settings.DhtNodes)
            if (auto node = ParseNode(text)) Nodes.push_back(*node);
        // With nobody to ask, waiting would not help, so this fails at once instead of after
        // NoAnswerFor, and before a session is made.
        if (!Settings.PublicRouters && Nodes.empty()) {
            Fail(QCoreApplication::translate("TDhtMeetingPlace",
                                             "There is no node of the DHT to ask: the public "
                                             "routers are switched off and no DHT "
                                             "nodes are set. Add DHT nodes in the network "
                                             "settings, or allow the public routers."));
            return;
        }
        lt::settings_pack pack;
        // The dht category brings the item and put alerts that Handle works from.
        pack.set_int(lt::settings_pack::alert_mask,
                     lt::alert_category::dht | lt::alert_category::error);
        pack.set_bool(lt::settings_pack::enable_dht, true);
        pack.set_bool(lt::settings_pack::enable_lsd, false);
        pack.set_bool(lt::settings_pack::enable_upnp, false);
        pack.set_bool(lt::settings_pack::enable_natpmp, false);
        // No torrents, so no peers: the one socket that matters is the DHT's.
        pack.set_bool(lt::settings_pack::enable_incoming_tcp, false);
        pack.set_bool(lt::settings_pack::enable_outgoing_tcp, false);
        pack.set_bool(lt::settings_pack::enable_incoming_utp, false);
        pack.set_bool(lt::settings_pack::enable_outgoing_utp, false);
        // Port 0 lets the system pick a free port. Listening on both families gives a DHT for
        // each, which is why KnownBy counts by endpoint.
        pack.set_str(lt::settings_pack::listen_interfaces, "0.0.0.0:0,[::]:0");
        pack.set_str(lt::settings_pack::dht_bootstrap_nodes,
                     Settings.PublicRouters ? PublicRouters : "");
        lt::session_params params(std::move(pack));
        params.disk_io_constructor = lt::disabled_disk_io_constructor;
        auto session = std::make_unique<lt::session>(std::move(params));
        std::weak_ptr<TShared> weak = Shared;
        // Called from libtorrent's side, where the session must not be called back into, so it
        // only raises the flag and wakes Loop, which pops the alerts itself.
        session->set_alert_notify([weak] {
            if (auto shared = weak.lock()) {
                std::lock_guard<std::mutex> lock(shared->Lock);
                shared->AlertsWaiting = true;
                shared->Wake.notify_one();
            }
        });
        Session = session.get();
        // LastKnown begins at the start, so that a session that never meets a node also fails
        // after NoAnswerFor.
        Started = LastKnown = TClock::now();
        Progress();
        Loop();
        Session = nullptr;
        session->set_alert_notify([] {});
        // Waits here, on this thread, for the session's own threads to end.
        lt::session_proxy proxy = session->abort();
        // Must come before the proxy goes: while the proxy shares the session's thread this does
        // not block, and the wait falls to the proxy's end.
        session.reset();
    }

private:
    // Each round sleeps until there is a wish, an alert or something due, takes what is there
    // under the lock, and acts on it without the lock. Wishes are started before alerts are read,
    // so answers are judged against the newest keys.
    void Loop() {
        TClock::time_point nextStats = Started;
        while (true) {
            std::optional<std::pair<QByteArray, QByteArray>> publish;
            std::optional<QByteArray> look;
            {
                std::unique_lock<std::mutex> lock(Shared->Lock);
                // nextStats bounds the sleep to about a second. That also keeps the no-answer
                // check in Due running while no node is known, when NextDue has nothing to wait
                // for.
                Shared->Wake.wait_until(lock, std::min(nextStats, NextDue()), [&] {
                    return Shared->Stop || Shared->AlertsWaiting || Shared->Publish || Shared->Look;
                });
                if (Shared->Stop) return;
                // Cleared before the alerts are popped: one that arrives in between raises the
                // flag again and costs at most an empty round, whereas clearing afterwards could
                // lose it.
                Shared->AlertsWaiting = false;
                // Swapping with an empty optional takes the wish and clears it in one step, so the
                // same wish does not wake the next wait.
                publish.swap(Shared->Publish);
                look.swap(Shared->Look);
            }
            const TClock::time_point now = TClock::now();
            if (publish) StartPublishing(publish->first, publish->second, now);
            if (look) StartLooking(*look, now);
            std::vector<lt::alert*> alerts;
            // The alerts belong to the session and last only until the next pop_alerts, so they
            // are handled within this round.
            Session->pop_alerts(&alerts);
            for (lt::alert* alert : alerts)
                Handle(alert, now);
            if (Failed) return;
            if (now >= nextStats) {
                // The answer comes as a dht_stats_alert, the only source of Known; without this
                // request nothing would be put or searched for.
                Session->post_dht_stats();
                nextStats = now + 1s;
            }
            Due(now);
            if (Failed) return;
        }
    }

    // The earliest time Due would have something to do. It must keep to the same conditions as
    // Due: a time already past that Due does not act on would make Loop spin. While a search runs,
    // its 60-second limit counts instead of NextGet.
    TClock::time_point NextDue() const {
        TClock::time_point next = TClock::time_point::max();
        if (Record && Known > 0) next = std::min(next, NextPut);
        if (LookKey && !Found && Known > 0)
            next = std::min(next, Getting ? GetStarted + 60s : NextGet);
        return next;
    }

    // Makes the record due at once; Due puts it in the same round if a node is known, or else as
    // soon as one is. Clearing PublishedTold lets OnPublished come again for the new record.
    void StartPublishing(const QByteArray& Seed, const QByteArray& Value, TClock::time_point Now) {
        auto [publicKey, secretKey] = lt::dht::ed25519_create_keypair(SeedOf(Seed));
        PublicKey = publicKey;
        SecretKey = secretKey;
        Record = Value.toStdString();
        PublishedTold = false;
        NextPut = Now;
        PutInterval = 15s;
    }

    void StartLooking(const QByteArray& Seed, TClock::time_point Now) {
        // Searching needs only the public half of the key pair; the secret half is dropped.
        LookKey = std::get<0>(lt::dht::ed25519_create_keypair(SeedOf(Seed))).bytes;
        Found = false;
        // Lets the new search start even while an older one still runs; Handle tells a late answer
        // for another seed by its key.
        Getting = false;
        NextGet = Now;
        GetInterval = 3s;
        Progress();
    }

    void Handle(lt::alert* Alert, TClock::time_point Now) {
        if (auto* stats = lt::alert_cast<lt::dht_stats_alert>(Alert)) {
            // Each DHT the session runs (one over IPv4, one over IPv6) tells
            // its own table; the nodes known are those of all of them.
            int& table = KnownBy[stats->local_endpoint];
            // The alert gives the whole table, so the old count is replaced, not added to. With 30
            // nodes over IPv4 and 12 over IPv6, Known becomes 42.
            table = 0;
            for (const auto& bucket : stats->routing_table)
                table += bucket.num_nodes;
            int known = 0;
            for (const auto& [endpoint, nodes] : KnownBy)
                known += nodes;
            if (known != Known) {
                Known = known;
                Progress();
            }
        } else if (auto* item = lt::alert_cast<lt::dht_mutable_item_alert>(Alert)) {
            // Answers for an earlier key, and further answers once the record is found, are
            // dropped here, so OnFound comes once for each Look.
            if (!LookKey || item->key != *LookKey || item->salt != RecordSalt || Found) return;
            // A usable value is taken from the first alert that brings it, authoritative or not.
            // An empty, overlong or non-string one counts as not there, but the next search is
            // planned only on the authoritative answer, which closes this one.
            if (item->item.type() == lt::entry::string_t && !item->item.string().empty() &&
                item->item.string().size() <= MaxValue) {
                Found = true;
                const QByteArray record = QByteArray::fromStdString(item->item.string());
                Shared->Post([record](TMeetingPlace& place) {
                    if (place.OnFound) place.OnFound(record);
                });
            } else if (item->authoritative) {
                // Not there yet: ask again, less often the longer it takes,
                // but often enough that the friend's path checks, which
                // begin once its record is stored, are met while they last.
                Getting = false;
                NextGet = Now + GetInterval;
                // The waits grow by half up to the limit: 3 s, 4.5 s, 6.75 s, then 8 s each time.
                GetInterval = std::min<std::chrono::milliseconds>(GetInterval * 3 / 2, MaxGetInterval);
            }
        } else if (auto* put = lt::alert_cast<lt::dht_put_alert>(Alert)) {
            // Skips the outcome of a put made under a key that has since been replaced.
            if (!Record || put->public_key != PublicKey.bytes || put->salt != RecordSalt) return;
            if (put->num_success == 0) {
                // Stored nowhere: the routing table was still thin; try again soon.
                NextPut = std::min(NextPut, Now + 5s);
                PutInterval = 15s;
            } else if (!PublishedTold) {
                // Told once for each record; the renewals that follow stay silent.
                PublishedTold = true;
                Shared->Post([](TMeetingPlace& place) {
                    if (place.OnPublished) place.OnPublished();
                });
            }
        }
    }

    // Does whatever the time calls for, once in each round after the alerts, so it sees the newest
    // Known.
    void Due(TClock::time_point Now) {
        // Moves along while nodes are known, so once they are gone NoAnswerFor runs from the last
        // round that had one.
        if (Known > 0) LastKnown = Now;
        if (Known == 0) {
            if (Now - LastKnown >= NoAnswerFor) {
                Fail(QCoreApplication::translate("TDhtMeetingPlace",
                                                 "No node of the DHT answered. Check that this "
                                                 "computer is connected to the internet; "
                                                 "where a firewall keeps the DHT out, add DHT "
                                                 "nodes that can be reached in the network "
                                                 "settings."));
                return;
            }
            // Nodes given by the player are asked again and again until one answers.
            if (!Nodes.empty() && Now >= NextAdd) {
                for (const auto& node : Nodes)
                    Session->add_dht_node(node);
                // NextAdd begins at the clock's epoch, so the first round asks the nodes without
                // waiting.
                NextAdd = Now + 2s;
            }
            // Puts and searches wait until a node is known; their due times stay in the past and
            // take effect at once then.
            return;
        }
        if (Record && Now >= NextPut) {
            // The callback runs on libtorrent's thread after the stored item has been fetched, so
            // it captures copies, not this object. With nothing stored, sequence 0 goes out as 1;
            // an equal value at 5 stays 5, and a different one becomes 6.
            Session->dht_put_item(
                PublicKey.bytes,
                [value = *Record, publicKey = PublicKey,
                 secretKey = SecretKey](lt::entry& Item, std::array<char, 64>& Signature,
                                        std::int64_t& Sequence, const std::string& Salt) {
                    // Renewing the same record keeps its number; a new one goes above it.
                    if (!(Item.type() == lt::entry::string_t && Item.string() == value) ||
                        Sequence < 1)
                        ++Sequence;
                    // Value and sequence must be final before signing, as the signature covers
                    // both together with the salt.
                    Item = value;
                    std::vector<char> encoded;
                    lt::bencode(std::back_inserter(encoded), Item);
                    Signature = lt::dht::sign_mutable_item(encoded, Salt,
                                                           lt::dht::sequence_number(Sequence),
                                                           publicKey, secretKey)
                                    .bytes;
                },
                RecordSalt);
            NextPut = Now + PutInterval;
            // Nodes let a record lapse unless it is put again. The gaps double from 15 s through
            // 30 s and 1 min up to 16 min, then stay at 20 min.
            PutInterval = std::min<std::chrono::milliseconds>(PutInterval * 2, 20min);
        }
        // A search that never ends is given up after a minute.
        if (Getting && Now - GetStarted >= 60s) Getting = false;
        // One search at a time. When the line above has just given one up, NextGet is already
        // past, so the next starts in this same round.
        if (LookKey && !Found && !Getting && Now >= NextGet) {
            Session->dht_get_item(*LookKey, RecordSalt);
            Getting = true;
            GetStarted = Now;
        }
    }

    void Progress() {
        QString text;
        if (Known == 0)
            text =
                QCoreApplication::translate("TDhtMeetingPlace", "Reaching the network (the DHT)");
        else if (LookKey && !Found)
            text = QCoreApplication::translate(
                "TDhtMeetingPlace", "Looking for your friend on the network: %n node(s) reached",
                nullptr, Known);
        else
            text = QCoreApplication::translate(
                "TDhtMeetingPlace", "On the network: %n node(s) reached", nullptr, Known);
        // Called on every change of the node count and each new search, but only a changed text is
        // posted.
        if (text == LastProgress) return;
        LastProgress = text;
        Shared->Post([text](TMeetingPlace& place) {
            if (place.OnProgress) place.OnProgress(text);
        });
    }

    // Loop leaves on Failed and Run then takes the session down. The meeting place itself lives
    // on, but wishes left with it afterwards are not taken up.
    void Fail(const QString& Reason) {
        Failed = true;
        Shared->Post([Reason](TMeetingPlace& place) {
            if (place.OnFailed) place.OnFailed(Reason);
        });
    }

    std::shared_ptr<TShared> Shared;
    const TReachSettings Settings;
    const std::chrono::milliseconds NoAnswerFor;
    // Not owned: points at the session held in Run, and is set only while Loop runs.
    lt::session* Session = nullptr;
    std::vector<std::pair<std::string, int>> Nodes;
    // LastKnown: when a node was last known, or the start.
    TClock::time_point Started, LastKnown, NextAdd, NextPut, NextGet, GetStarted;
    std::chrono::milliseconds PutInterval = 15s, GetInterval = 3s;
    // The sum over KnownBy; 0 holds back both puts and searches.
    int Known = 0;
    std::map<lt::udp::endpoint, int> KnownBy;
    bool Failed = false;
    QString LastProgress;
    std::optional<std::string> Record;
    bool PublishedTold = false;
    lt::dht::public_key PublicKey;
    lt::dht::secret_key SecretKey;
    std::optional<std::array<char, 32>> LookKey;
    bool Found = false, Getting = false;
};

// Made and destroyed on the application's thread while the application
// object exists.
class TDhtMeetingPlace : public TMeetingPlace {
public:
    TDhtMeetingPlace(const TReachSettings& Settings, std::chrono::milliseconds NoAnswerFor)
        : Shared(std::make_shared<TShared>()) {
        Shared->Application = QCoreApplication::instance();
        Shared->Place = this;
        // Counted here and not on the thread, so DhtSessionsRunning includes the session as soon
        // as the place exists.
        ++SessionsRunning;
        // The thread owns the session and ends by itself once told to stop;
        // nothing here waits for it.
        auto work = std::make_shared<TDhtWork>(Shared, Settings, NoAnswerFor);
        // The thread holds the work, and the work holds Shared, so both outlast the meeting place.
        std::thread([work] {
            work->Run();
            --SessionsRunning;
        }).detach();
    }

    // Returns without waiting for the thread. Once Stop is set under the lock, a call still in the
    // queue finds it and does not touch the place.
    ~TDhtMeetingPlace() override {
        std::lock_guard<std::mutex> lock(Shared->Lock);
        Shared->Stop = true;
        Shared->Wake.notify_one();
    }

    void Publish(const QByteArray& Seed, const QByteArray& Record) override {
        std::lock_guard<std::mutex> lock(Shared->Lock);
        Shared->Publish = std::make_pair(Seed, Record);
        Shared->Wake.notify_one();
    }

    void Look(const QByteArray& Seed) override {
        std::lock_guard<std::mutex> lock(Shared->Lock);
        Shared->Look = Seed;
        Shared->Wake.notify_one();
    }

private:
    std::shared_ptr<TShared> Shared;
};

} // namespace

std::unique_ptr<TMeetingPlace> MakeDhtMeetingPlace(const TReachSettings& Settings,
                                                   std::chrono::milliseconds NoAnswerFor) {
    return std::make_unique<TDhtMeetingPlace>(Settings, NoAnswerFor);
}

int DhtSessionsRunning() {
    return SessionsRunning.load();
}
