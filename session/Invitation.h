#pragma once

#include "net/Reach.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TPortMapper;
class TRouterCalls;
class TTimer;
class TTimerSource;
struct TPortMapping;

// One invitation to a friend anywhere, through a code, as one state: the
// keys are derived from the code, each copy leaves its sealed ways to be
// reached at the meeting place and looks for the other's, a path through
// both networks is found, the code is proved over it, and the secure stream
// is handed on for the game. The inviting copy makes the code, controls the
// path, is the secure layer's server and plays black. A code serves one
// attempt: whatever ends it (a wrong code too) ends the invitation, and a
// new one begins afresh. Cancel, or the end of the object, leaves nothing
// of it running.
// Where the player lets the program ask the home router for ports, the
// path's UDP port is asked to be forwarded as well: what the router opens
// joins this copy's ways to be reached, and the forward lasts as the path.
class TInvitation : public QObject {
    Q_OBJECT
public:
    enum class TState {
        Deriving,  // the keys are being derived from the code
        Gathering, // this copy's ways to be reached are gathered (the friend is looked for already)
        Meeting,   // this copy's record is being published, the friend's is looked for
        Trying,    // both descriptions are known: paths through both networks are tried
        Securing,  // a path works: the code is proved over it
        Connected, // the secure stream went to the game
        Failed,    // over: Reason says why and what would help
        Cancelled, // over: the player cancelled it
    };

    // How long the friend is waited for at the meeting place: the inviting
    // copy waits while its friend is told the code, the joining copy only
    // while the inviter's record spreads. Then how long paths are tried and
    // the code is proved before the invitation gives up.
    static constexpr int InviterWaitMs = 15 * 60 * 1000;
    static constexpr int GuestWaitMs = 3 * 60 * 1000;
    static constexpr int TryingMs = 90 * 1000;
    static constexpr int SecuringMs = 30 * 1000;
    // Records longer than this are not opened.
    static constexpr int MaxRecord = 1000;
    // How much longer than the router's bound of one attempt its answer on
    // the path's port is waited for before the description goes out without.
    static constexpr int MappingMarginMs = 500;

    // Module null: this copy has none, and Why says why; the invitation
    // fails at once when it begins. Timers gives the waits their time.
    TInvitation(TReachModule* Module, const QString& Why, const TReachSettings& Settings,
                TTimerSource& Timers, QObject* Parent = nullptr);
    ~TInvitation() override;

    // This copy invites: it makes a code and begins. Call one of the two once.
    void Invite();
    // This copy joins with Code (in its normal form).
    void JoinWith(const QString& Code);
    // Gives up at any step before Connected; nothing of it is left running.
    void Cancel();
    // The calls the router is asked through for the path's port (a test's);
    // the local network module's unless set. Call before the invitation begins.
    void UseRouter(TRouterCalls* Calls) { FRouter = Calls; }

    TState State() const { return FState; }
    bool Inviter() const { return FInviter; }
    QString Code() const { return FCode; }
    // Neither over nor connected: Start and Join wait for it.
    bool UnderWay() const;
    // The step in words for the player ("Looking for your friend...").
    QString Words() const;
    // What the part at work said last of its progress, empty when nothing.
    QString Detail() const { return FDetail; }
    // When Failed: why, and what would help.
    QString Reason() const { return FReason; }
    // When Connected: whether the path goes through a relay.
    bool Relayed() const { return FPath == TPathFinder::TPath::Relayed; }

    // The state, or its words, changed.
    std::function<void()> OnChanged;
    // The game may begin on Stream; Host: this copy invited and plays black.
    std::function<void(std::unique_ptr<TStream> Stream, bool Host)> OnConnected;

private:
    void Begin(const QString& Code, bool Inviter);
    void KeysDerived(const TCodeKeys& Keys);
    void DescriptionGathered(const QByteArray& Description);
    // Asks the router to forward a UDP port of the dynamic range to the path
    // finder's host addresses, which are bound to it, where the settings allow.
    void AskForMapping();
    // The router answered on the path's port, or (Mapping null) its wait ran out.
    void MappingAnswered(const TPortMapping* Mapping);
    void RecordFound(const QByteArray& Record);
    void RecordPublished();
    // Begins the checks once both descriptions are known and, on the joining
    // copy, its own record is stored.
    void TryPaths();
    void PathFound(std::unique_ptr<TStream> Stream, TPathFinder::TPath Path);
    void Secured(std::unique_ptr<TStream> Secure);
    void Fail(const QString& Reason);
    // Sets the state, starts the wait that belongs to it, and tells of it.
    void Enter(TState State);
    void Progress(const QString& Detail);
    // The parts at work are let go: their handlers are cleared at once and
    // they are destroyed once the handler that called this has returned.
    void LetGoOfParts(bool KeepPath);

    TReachModule* FModule;
    QString FWhy;
    TReachSettings FSettings;
    TTimerSource& FTimers;
    TRouterCalls* FRouter = nullptr;
    TState FState = TState::Deriving;
    bool FInviter = false;
    bool FBegun = false;
    QString FCode;
    QString FDetail;
    QString FReason;
    TPathFinder::TPath FPath = TPathFinder::TPath::Direct;
    TCodeKeys FKeys;
    QByteArray FOwnDescription;
    QByteArray FPeerDescription;
    bool FPublished = false; // this copy's record is stored at the meeting place
    std::shared_ptr<bool> FCancelled;
    std::unique_ptr<TMeetingPlace> FMeeting;
    std::unique_ptr<TPathFinder> FPaths;
    std::unique_ptr<TSecureLayer> FSecure;
    std::unique_ptr<TTimer> FWait;
    std::unique_ptr<TPortMapper> FMapper;
    std::unique_ptr<TTimer> FMappingWait;
    // The description waits for the router's answer on the path's port.
    bool FAwaitingMapping = false;
};
