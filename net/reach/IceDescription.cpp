/*
 * Packs an ICE description, its credentials and candidates, into a few bytes and reads it back,
 * and chooses which of the peer's candidates are worth checking. The encoder ranks the candidates
 * and leaves out those that do not fit the limit. The parser reads the same layout through TReader
 * and refuses the whole input at the first thing wrong. Both hold candidates to IsValid, so the
 * encoder writes none that the parser would refuse.
 */
#include "net/reach/IceDescription.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// "D", "I" and the version of the layout.
constexpr char Magic[] = {'D', 'I', 1};
// Kept on both sides: the encoder stops at this many, and the parser refuses a larger count.
constexpr int MaxCandidates = 40;

// Least and Most are both allowed lengths.
bool IsIceChars(const QByteArray& Text, int Least, int Most) {
    if (Text.size() < Least || Text.size() > Most) return false;
    return std::all_of(Text.begin(), Text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/';
    });
}

bool IsValid(const TIceCandidate& Candidate) {
    return int(Candidate.Kind) <= int(TIceCandidate::TKind::Relayed) &&
           (Candidate.Address.size() == 4 || Candidate.Address.size() == 16) && Candidate.Port != 0 &&
           IsIceChars(Candidate.Foundation, 1, 32);
}

void PutShort(QByteArray& Out, std::uint16_t Value) {
    Out.append(char(Value >> 8)).append(char(Value & 0xff));
}

// One byte of kind, the address behind its length, two bytes of port, four of priority, the
// foundation behind its length: 14 bytes for IPv4 with a one-character foundation.
// ParseIceDescription reads in this order, so a change here needs one there and a new version in
// Magic.
QByteArray EncodedCandidate(const TIceCandidate& Candidate) {
    QByteArray out;
    out.append(char(Candidate.Kind)).append(char(Candidate.Address.size())).append(Candidate.Address);
    PutShort(out, Candidate.Port);
    PutShort(out, std::uint16_t(Candidate.Priority >> 16));
    PutShort(out, std::uint16_t(Candidate.Priority & 0xffff));
    out.append(char(Candidate.Foundation.size())).append(Candidate.Foundation);
    return out;
}

// Reads the wire's fields in order; any read past the end marks it failed.
class TReader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit TReader(const QByteArray& Bytes) : Bytes(Bytes) {}
    bool Failed() const { return Bad; }
    bool AtEnd() const { return Position == Bytes.size(); }
    std::uint8_t Byte() {
        // Gives 0 past the end and remembers the failure, so a caller may read several fields and
        // ask Failed once after them.
        if (Position >= Bytes.size()) return Bad = true, 0;
        return std::uint8_t(Bytes[Position++]);
    }
    QByteArray Take(int Count) {
        if (Count > Bytes.size() - Position) return Bad = true, QByteArray();
        Position += Count;
        return Bytes.mid(Position - Count, Count);
    }
    std::uint16_t Short() {
        // The high byte is read in a statement of its own because the operands of | have no fixed
        // order. The bytes 0x1A, 0xE1 give 6881.
        const std::uint16_t high = Byte();
        return std::uint16_t(high << 8 | Byte());
    }

private:
    const QByteArray& Bytes;
    int Position = 0;
    bool Bad = false;
};

} // namespace

QByteArray EncodeIceDescription(const TIceDescription& Description, int Limit) {
    QByteArray head(Magic, sizeof Magic);
    head.append(char(Description.Ufrag.size())).append(Description.Ufrag);
    head.append(char(Description.Password.size())).append(Description.Password);

    // The order in which candidates are kept: the first of each kind and
    // family, best first, then the others by priority.
    QList<TIceCandidate> ranked;
    for (const TIceCandidate& candidate : Description.Candidates)
        if (IsValid(candidate)) ranked.append(candidate);
    // Stable, so candidates of equal priority stay in the order given.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const TIceCandidate& a, const TIceCandidate& b) { return a.Priority > b.Priority; });
    QList<TIceCandidate> kept;
    std::set<std::pair<int, int>> seen;
    // Only the first of each kind and address length gets in here. Host candidates over IPv4 at
    // 200 and 190 and a relayed one at 100 end up as 200, 100, 190, so a tight limit costs a
    // second host before the only relay.
    for (const TIceCandidate& candidate : ranked)
        if (seen.insert({int(candidate.Kind), int(candidate.Address.size())}).second) kept.append(candidate);
    // Adds the rest; a candidate equal to one already kept is left out, which also removes
    // duplicates.
    for (const TIceCandidate& candidate : ranked)
        if (!kept.contains(candidate)) kept.append(candidate);

    QByteArray body;
    int count = 0;
    // One byte is set aside for the count.
    const int room = Limit - int(head.size()) - 1;
    for (const TIceCandidate& candidate : kept) {
        if (count == MaxCandidates) break;
        const QByteArray encoded = EncodedCandidate(candidate);
        // Goes on instead of stopping, as a shorter candidate may still fit: with 20 bytes left,
        // an IPv6 one of 26 is passed over and an IPv4 one of 14 goes in.
        if (body.size() + encoded.size() > room) continue;
        body.append(encoded);
        ++count;
    }
    return head.append(char(count)).append(body);
}

std::optional<TIceDescription> ParseIceDescription(const QByteArray& Bytes) {
    if (Bytes.size() > IceDescriptionLimit) return std::nullopt;
    TReader in(Bytes);
    // Another layout version fails here too, since the version is the last byte compared.
    if (in.Take(sizeof Magic) != QByteArray(Magic, sizeof Magic)) return std::nullopt;
    TIceDescription description;
    description.Ufrag = in.Take(in.Byte());
    description.Password = in.Take(in.Byte());
    if (in.Failed() || !IsIceChars(description.Ufrag, 4, 64) || !IsIceChars(description.Password, 22, 128))
        return std::nullopt;
    const int count = in.Byte();
    if (count > MaxCandidates) return std::nullopt;
    for (int i = 0; i < count; ++i) {
        TIceCandidate candidate;
        const int kind = in.Byte();
        candidate.Kind = TIceCandidate::TKind(kind);
        candidate.Address = in.Take(in.Byte());
        candidate.Port = in.Short();
        const std::uint32_t high = in.Short();
        candidate.Priority = high << 16 | in.Short();
        candidate.Foundation = in.Take(in.Byte());
        // A read past the end gives zeros or empty fields, so Failed is asked before the candidate
        // is kept.
        if (in.Failed() || kind > int(TIceCandidate::TKind::Relayed) || !IsValid(candidate)) return std::nullopt;
        description.Candidates.append(candidate);
    }
    // Bytes left over after the last candidate also make the input invalid.
    if (in.Failed() || !in.AtEnd()) return std::nullopt;
    return description;
}

namespace {

// Whether Address (4 or 16 bytes, network order) has a meaning only inside
// one network.
bool InsideOnly(const QByteArray& Address) {
    // Read as unsigned, because a plain char may be signed and bytes from 128 up would then fail
    // the comparisons.
    const auto* b = reinterpret_cast<const unsigned char*>(Address.constData());
    // The masks cover ranges: after 172, a second byte of 20 matches (20 & 0xf0 is 16) and 32 does
    // not; after 100, the second byte runs from 64 to 127.
    if (Address.size() == 4)
        return b[0] == 10 || (b[0] == 172 && (b[1] & 0xf0) == 16) || (b[0] == 192 && b[1] == 168) ||
               (b[0] == 100 && (b[1] & 0xc0) == 64) || (b[0] == 169 && b[1] == 254);
    if (Address.size() == 16)
        return (b[0] & 0xfe) == 0xfc || (b[0] == 0xfe && (b[1] & 0xc0) == 0x80);
    return false;
}

std::set<QByteArray> OutsideAddresses(const QList<TIceCandidate>& Candidates) {
    std::set<QByteArray> outside;
    for (const TIceCandidate& candidate : Candidates)
        if (candidate.Kind == TIceCandidate::TKind::ServerReflexive) outside.insert(candidate.Address);
    return outside;
}

} // namespace

// Drops the peer's host candidates that mean something only inside its own network, unless both
// sides seem to share one. The order of the rest is kept.
QList<TIceCandidate> CandidatesToCheck(const QList<TIceCandidate>& Peer,
                                       const QList<TIceCandidate>& Own) {
    const std::set<QByteArray> theirs = OutsideAddresses(Peer), ours = OutsideAddresses(Own);
    // One shared outside address is enough. When neither side has any, nothing tells the networks
    // apart and all candidates stay; when only one side has some, they count as different.
    const bool oneNetwork =
        (theirs.empty() && ours.empty()) ||
        std::any_of(theirs.begin(), theirs.end(), [&](const QByteArray& a) { return ours.count(a) > 0; });
    QList<TIceCandidate> toCheck;
    for (const TIceCandidate& candidate : Peer)
        if (oneNetwork || candidate.Kind != TIceCandidate::TKind::Host || !InsideOnly(candidate.Address))
            toCheck.append(candidate);
    return toCheck;
}
