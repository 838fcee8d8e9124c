#pragma once

#include "net/Stream.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The parts with which two copies reach each other anywhere through a code:
// a meeting place where each leaves a small record for the other (the public
// DHT), a path through both networks (ICE), and a layer that proves both
// know the code and encrypts what follows (TLS-SRP). Their implementations
// link the network's big libraries and live in a module the program loads
// when an invitation first needs it; the rest of the program knows them only
// through these interfaces. Every call and handler runs on the UI thread;
// the work that waits runs on threads of the implementation's own, and
// nothing of it is left running once the object is destroyed.

// Where the two copies meet: each puts its record under a key of its own
// derived from the code, and looks for the other's.
class TMeetingPlace {
public:
    virtual ~TMeetingPlace() = default;
    // Puts Record (sealed already, at most 900 bytes) under the key that Seed
    // (32 bytes) makes, and keeps it there, renewed, until destroyed.
    virtual void Publish(const QByteArray& Seed, const QByteArray& Record) = 0;
    // Looks, again and again, for the record under the key that Seed makes;
    // OnFound gives it once it is there.
    virtual void Look(const QByteArray& Seed) = 0;

    std::function<void(const QByteArray& Record)> OnFound;
    // The record last given to Publish is stored where the other copy can
    // find it now; told once for each record.
    std::function<void()> OnPublished;
    // Progress in words for the player ("Reaching the network: 12 nodes").
    std::function<void(const QString& Progress)> OnProgress;
    // The meeting place cannot be reached; Reason says why and what would help.
    std::function<void(const QString& Reason)> OnFailed;
};

// A path through both networks to the other copy.
class TPathFinder {
public:
    enum class TPath { Direct, Relayed };
    virtual ~TPathFinder() = default;
    // Gathers this copy's ways to be reached; OnDescription gives them, as
    // bytes to hand to the other copy.
    virtual void Gather() = 0;
    // Binds this copy's host addresses to UDP Port where it can be had (any
    // port where not). Called before Gather, or not at all.
    virtual void UsePort(quint16 Port) = 0;
    // The home router forwards Address:Port (IPv4, on its internet side) to
    // the port UsePort gave: every description given after this call holds
    // it as a way in, and one given before is given again with it.
    virtual void AddMapped(const QString& Address, quint16 Port) = 0;
    // The other copy's description; the checks between the two begin.
    // Controlling: this side decides which path is used (the inviting copy).
    virtual void Connect(const QByteArray& PeerDescription, bool Controlling) = 0;

    std::function<void(const QByteArray& Description)> OnDescription;
    std::function<void(const QString& Progress)> OnProgress;
    // A path works: the stream over it, and what kind of path it is.
    std::function<void(std::unique_ptr<TStream> Stream, TPath Path)> OnConnected;
    std::function<void(const QString& Reason)> OnFailed;
};

// The settings the parts are made with.
struct TReachSettings {
    QStringList DhtNodes;    // "host:port", tried besides the usual public routers
    bool PublicRouters = true;
    QStringList StunServers; // "host:port"
    QString TurnServer;      // "host:port", empty for none
    QString TurnUser, TurnPassword;
};

// Proves that both ends know the code, then encrypts everything after it:
// a password-authenticated key exchange (TLS-SRP) over Lower. A wrong code
// fails on both ends, and an eavesdropper learns nothing it could test
// guesses against.
class TSecureLayer {
public:
    virtual ~TSecureLayer() = default;
    // Server: the end that made the code (it started or invited).
    virtual void Start(std::unique_ptr<TStream> Lower, const QString& Code, bool Server) = 0;

    // The stream, now secure; what is sent on it is encrypted.
    std::function<void(std::unique_ptr<TStream> Secure)> OnReady;
    // WrongCode: the other end does not know this code.
    std::function<void(bool WrongCode, const QString& Reason)> OnFailed;
};

// What a code gives, slowly derived so that the meeting place's records
// cannot be tied to a code without that work for every guess.
struct TCodeKeys {
    QByteArray InviterSeed; // 32 bytes: the key of the inviting copy's record
    QByteArray GuestSeed;   // 32 bytes: the key of the record of the copy that joins
    QByteArray RecordKey;   // 32 bytes: seals both records
};

// The version of these interfaces; a module built with others is not used.
constexpr int ReachModuleVersion = 2;

// Makes the parts; the program holds one, loaded when first asked for.
class TReachModule {
public:
    virtual ~TReachModule() = default;
    // Derives the keys of Code (already in its normal form) on a thread of
    // its own; Done is called on the UI thread, unless Cancelled is set first.
    virtual void DeriveKeys(const QString& Code, std::function<void(const TCodeKeys&)> Done,
                            std::shared_ptr<bool> Cancelled) = 0;
    // Encrypts and authenticates Plain with Key; Open gives it back, or
    // nothing when Sealed was not made with Key or was changed.
    virtual QByteArray Seal(const QByteArray& Key, const QByteArray& Plain) = 0;
    virtual std::optional<QByteArray> Open(const QByteArray& Key, const QByteArray& Sealed) = 0;
    virtual std::unique_ptr<TMeetingPlace> MakeMeetingPlace(const TReachSettings& Settings) = 0;
    virtual std::unique_ptr<TPathFinder> MakePathFinder(const TReachSettings& Settings) = 0;
    virtual std::unique_ptr<TSecureLayer> MakeSecureLayer() = 0;
};
