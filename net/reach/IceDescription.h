#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

// One way to reach a copy: an address and port of a kind, as ICE ranks it.
struct TIceCandidate {
    enum class TKind : std::uint8_t { Host = 0, ServerReflexive = 1, PeerReflexive = 2, Relayed = 3 };
    TKind Kind = TKind::Host;
    QByteArray Address; // 4 bytes (IPv4) or 16 (IPv6), in network order
    std::uint16_t Port = 0;
    std::uint32_t Priority = 0;
    QByteArray Foundation; // 1 to 32 ICE characters

    bool operator==(const TIceCandidate&) const = default;
};

// A copy's ICE credentials and its ways to be reached, as handed to the other copy.
struct TIceDescription {
    QByteArray Ufrag;    // 4 to 64 ICE characters
    QByteArray Password; // 22 to 128 ICE characters
    QList<TIceCandidate> Candidates;

    bool operator==(const TIceDescription&) const = default;
};

// The most bytes a description may take once encoded.
inline constexpr int IceDescriptionLimit = 800;

// Encodes Description in at most Limit bytes, leaving out the least useful
// candidates when all do not fit: the best of each kind and address family
// stay longest, the rest go lowest priority first.
QByteArray EncodeIceDescription(const TIceDescription& Description, int Limit = IceDescriptionLimit);

// The description Bytes encode, or nothing when they are not one exactly
// (as another copy may send anything, every field is checked).
std::optional<TIceDescription> ParseIceDescription(const QByteArray& Bytes);

// The peer's candidates this copy may send checks to. A host address that
// only means something inside the peer's own network (a private, shared or
// link-local one) is left out unless the two copies are in one network:
// both seen at one outside address, or neither seen outside at all. Sent
// across the internet, such checks would show a watcher the peer's network.
QList<TIceCandidate> CandidatesToCheck(const QList<TIceCandidate>& Peer,
                                       const QList<TIceCandidate>& Own);
