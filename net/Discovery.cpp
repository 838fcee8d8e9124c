// The discovery's front end, the same on every system: what is announced and
// listed, and which of the back end's reports still count.
#include "net/Discovery.h"

#include "base/PeerText.h"
#include "net/DiscoveryBackEnd.h"
#include "net/DiscoveryNames.h"
#include "net/HostAddresses.h"
#include "net/LanModule.h"

#include <algorithm>
#include <vector>

// Trimmed first, so that outer spaces do not use up the bound, which counts UTF-8 bytes: "é" takes
// two.
QString FitLabel(const QString& name) {
    return CutToUtf8Bytes(name.trimmed(), MaxNameBytes);
}

// Handed to the back end as a plain function and, with Avahi, called on its thread, so it must
// touch no TDiscovery state.
bool ListableAddress(quint32 Address, bool AnnouncedHere) {
    if (!JoinableAddress(Address)) return false;
    // Another copy on this machine rightly has one of its addresses.
    if (AnnouncedHere) return true;
    const std::vector<quint32> own = OwnIPv4Addresses();
    return std::find(own.begin(), own.end(), Address) == own.end();
}

QString TFoundGame::Label() const {
    return PlainLine(Name) + QStringLiteral(" (") + PlainLine(Host) + u')';
}

TDiscovery::TDiscovery(QObject* Parent) : QObject(Parent) {}

TDiscovery::TDiscovery(std::unique_ptr<TDiscoveryBackEnd> BackEnd, QObject* Parent)
    : QObject(Parent), FBackEnd(std::move(BackEnd)) {}

TDiscovery::~TDiscovery() {
    FBackEnd.reset();
}

int TDiscovery::LiveThreads() {
    TLanModule* lan = LoadedLanModule();
    return lan ? lan->DiscoveryThreads() : 0;
}

bool TDiscovery::SystemHasDnsSd() {
    TLanModule* lan = LanModule();
    return lan && lan->HasDnsSd();
}

QString TDiscovery::Unavailable() const {
    return LanModuleFailure();
}

// When none can be made FBackEnd stays null, so callers check the result and the next call tries
// again.
TDiscoveryBackEnd* TDiscovery::BackEnd() {
    if (!FBackEnd) {
        if (TLanModule* lan = LanModule())
            FBackEnd = lan->MakeDiscoveryBackEnd(*this, FListedPort, &ListableAddress);
    }
    return FBackEnd.get();
}

void TDiscovery::SetListedPort(quint16 Port) {
    // Kept for BackEnd, which passes it on if the back end is made later.
    FListedPort = Port;
    if (FBackEnd) FBackEnd->SetListedPort(Port);
}

void TDiscovery::Announce(const QString& Name, quint16 Port, const QStringList& Txt) {
    const QString base = FitLabel(Name);
    // Compared with the name asked for, not FPublished: once renamed "Ann #2", asking for "Ann"
    // again must not republish.
    if (FAnnounce && base == FBaseName && Port == FPort && Txt == FTxt) return;
    if (FAnnounce) Withdraw();
    FAnnounce = true;
    FBaseName = base;
    FPort = Port;
    FTxt = Txt;
    // A change raises the number twice, in Withdraw and here: from 1 to 3, so a late report
    // numbered 1 is dropped.
    const unsigned generation = ++FAnnouncement;
    if (TDiscoveryBackEnd* backEnd = BackEnd())
        backEnd->SetAnnouncement(true, base, Port, Txt, generation);
}

void TDiscovery::Withdraw() {
    FAnnounce = false;
    const unsigned generation = ++FAnnouncement;
    if (FBackEnd) FBackEnd->SetAnnouncement(false, {}, 0, {}, generation);
    if (!FPublished.isEmpty()) {
        FPublished.clear();
        emit AnnouncementChanged();
    }
}

void TDiscovery::StartBrowsing() {
    if (++FBrowsers > 1) return;
    if (TDiscoveryBackEnd* backEnd = BackEnd()) backEnd->SetBrowsing(true, FBrowsing);
}

void TDiscovery::StopBrowsing() {
    if (FBrowsers == 0) return;
    if (--FBrowsers > 0) return;
    // The list empties at once; what the back end still reports from before is dropped.
    ++FBrowsing;
    if (FBackEnd) FBackEnd->SetBrowsing(false, 0);
    LoseAll();
}

QList<TFoundGame> TDiscovery::Games() const {
    QList<TFoundGame> games;
    for (const auto& [name, game] : FGames)
        games.append(game);
    return games;
}

void TDiscovery::LoseAll() {
    while (!FGames.empty()) {
        // Copied and erased before the signal: a slot that reads Games() sees the game gone, and
        // begin() is taken anew each round in case a slot changes the list.
        const QString name = FGames.begin()->first;
        FGames.erase(FGames.begin());
        emit GameLost(name);
    }
}

void TDiscovery::OnPublished(const QString& Name, unsigned Generation) {
    if (Generation != FAnnouncement || FPublished == Name) return;
    if (!FAnnounce && !Name.isEmpty()) return;
    FPublished = Name;
    emit AnnouncementChanged();
}

void TDiscovery::OnFound(const TFoundGame& Game, unsigned Generation) {
    if (Generation != FBrowsing || FBrowsers == 0) return;
    if (!FPublished.isEmpty() && Game.Name == FPublished) return;
    // A full list still takes updates of names it holds, and GameFound is then emitted again.
    if (!FGames.count(Game.Name) && int(FGames.size()) >= MaxListed) return;
    FGames[Game.Name] = Game;
    emit GameFound(Game);
}

void TDiscovery::OnLost(const QString& Name, unsigned Generation) {
    // A name that is not listed, such as one refused by a full list, gives no GameLost.
    if (Generation != FBrowsing || !FGames.erase(Name)) return;
    emit GameLost(Name);
}

void TDiscovery::OnLostAll(unsigned Generation) {
    // FBrowsing stays as it is, so the back end can report games under the same number once the
    // daemon is back.
    if (Generation == FBrowsing) LoseAll();
}
