// Feeds arbitrary peer bytes to TMessageSplitter, cut into reads, and checks
// what it promises whatever arrives.
//
// Input: the reads one after another, each ended by a NUL byte (the socket
// never hands a NUL on, so NUL is free to mark the cuts); two NULs in a row
// give an empty read. A read longer than one receive (8192 bytes) is cut into
// receives.

#include "protocol/Messages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr qsizetype ReceiveLength = 8192;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "splitter invariant broken: %s\n", what);
    std::abort();
}

bool IsTrimmed(const QString& field) {
    return field.isEmpty() || (field.front() > u' ' && field.front() != u'\x7f' &&
                               field.back() > u' ' && field.back() != u'\x7f');
}

std::vector<QByteArray> CutIntoReads(const uint8_t* data, size_t size) {
    std::vector<QByteArray> reads;
    const char* bytes = reinterpret_cast<const char*>(data);
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && bytes[i] != '\0') continue;
        const QByteArray read(bytes + start, qsizetype(i - start));
        if (read.isEmpty()) reads.push_back(read);
        for (qsizetype at = 0; at < read.size(); at += ReceiveLength)
            reads.push_back(read.mid(at, ReceiveLength));
        start = i + 1;
    }
    return reads;
}

// Checks one read's messages; LastKind carries the kind of the previous
// message across reads, ChatShown the length of the chat line so far.
void CheckMessages(const std::vector<TPeerMessage>& messages, const TMessageSplitter& splitter,
                   TMessageKind& lastKind, qsizetype& chatShown) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const TPeerMessage& m = messages[i];
        switch (m.Kind) {
        case TMessageKind::Move:
            for (int square : {m.FromRow, m.FromCol, m.ToRow, m.ToCol})
                Check(square >= 0 && square <= 7, "move square in 0..7");
            Check(m.Captured >= 0 && m.Captured <= 12, "captured number in 0..12");
            break;
        case TMessageKind::Score:
            Check(m.Wins.size() <= 10 && m.Losses.size() <= 10, "score fields at most 10");
            Check(IsTrimmed(m.Wins) && IsTrimmed(m.Losses), "score fields trimmed");
            break;
        case TMessageKind::Chat:
            Check(!m.Chat.isEmpty() && m.Chat.front() == u' ', "chat line begins with a space");
            Check(i + 1 == messages.size(), "chat takes the rest of the read");
            chatShown = m.Chat.size();
            break;
        case TMessageKind::ChatMore:
            Check(i == 0 && messages.size() == 1, "chat continuation is a whole read");
            Check(lastKind == TMessageKind::Chat || lastKind == TMessageKind::ChatMore,
                  "chat continuation follows chat");
            Check(!m.Chat.isEmpty(), "chat continuation adds text");
            chatShown += m.Chat.size();
            break;
        case TMessageKind::Malformed:
            Check(!m.Error.isEmpty(), "malformed message has an error text");
            Check(i + 1 == messages.size(), "malformed message ends the read");
            Check(splitter.Waiting() == 0, "nothing waits after a malformed message");
            break;
        case TMessageKind::Extension:
            Check(splitter.Extensions(), "extension messages only after the hello");
            Check(m.Extension >= 2 && m.Extension <= 99, "extension kind in 2..99");
            Check(m.Data.size() <= ExtensionDataLimit, "extension data within its limit");
            break;
        default:
            break;
        }
        Check(chatShown <= ChatLineLimit, "chat line within its limit");
        lastKind = m.Kind;
    }
    // Before the hello nothing longer than a score message waits; after it, at
    // most one extension message short of its last byte.
    Check(splitter.Waiting() < (splitter.Extensions() ? 8 + ExtensionDataLimit : 24),
          "at most one incomplete message waits");
}

bool HasChatOrMalformed(const std::vector<TPeerMessage>& messages) {
    for (const TPeerMessage& m : messages)
        if (m.Kind == TMessageKind::Chat || m.Kind == TMessageKind::ChatMore ||
            m.Kind == TMessageKind::Malformed)
            return true;
    return false;
}

bool SameMessage(const TPeerMessage& a, const TPeerMessage& b) {
    return a.Kind == b.Kind && a.FromRow == b.FromRow && a.FromCol == b.FromCol &&
           a.ToRow == b.ToRow && a.ToCol == b.ToCol && a.Captured == b.Captured &&
           a.MoreJumps == b.MoreJumps && a.Wins == b.Wins && a.Losses == b.Losses &&
           a.Extension == b.Extension && a.Data == b.Data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> reads = CutIntoReads(data, size);
    TMessageSplitter splitter;
    std::vector<TPeerMessage> all;
    TMessageKind lastKind = TMessageKind::Malformed;
    qsizetype chatShown = 0;
    QByteArray stream;
    for (const QByteArray& read : reads) {
        std::vector<TPeerMessage> messages = splitter.Feed(read);
        CheckMessages(messages, splitter, lastKind, chatShown);
        for (TPeerMessage& m : messages)
            all.push_back(std::move(m));
        stream += read;
    }

    // Where no chat or malformed message made the cuts matter (in either
    // run), the same bytes in one read give the same messages and leave the
    // same bytes waiting.
    TMessageSplitter whole;
    const std::vector<TPeerMessage> once = whole.Feed(stream);
    if (HasChatOrMalformed(all) && HasChatOrMalformed(once)) return 0;
    Check(once.size() == all.size(), "chunking keeps the number of messages");
    for (std::size_t i = 0; i < once.size(); ++i)
        Check(SameMessage(once[i], all[i]), "chunking keeps every message");
    Check(whole.Waiting() == splitter.Waiting(), "chunking keeps what waits");
    return 0;
}
