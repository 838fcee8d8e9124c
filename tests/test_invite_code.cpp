// The code friends share: what a new one looks like, and what of a person's
// typing or pasting is taken as a code.
#include "session/InviteCode.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

} // namespace

// The list is the code's alphabet: 1024 distinct lower-case words, sorted (a
// word is found by halving), none a number's look-alike.
TEST(InviteCodeTest, TheWordsAreDistinctSortedAndPlain) {
    const QStringList& words = InviteWords();
    ASSERT_EQ(words.size(), 1024);
    static const QRegularExpression plain(QStringLiteral("^[a-z]{2,10}$"));
    for (qsizetype i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i].toStdString());
        EXPECT_TRUE(plain.match(words[i]).hasMatch());
        if (i > 0) {
            EXPECT_LT(words[i - 1], words[i]) << "out of order or twice";
        }
    }
}

// A new code is a number from 2 to 999 and three words of the list, is its
// own normal form, and codes drawn one after another do not repeat.
TEST(InviteCodeTest, NewCodesAreWellFormedAndDoNotRepeat) {
    static const QRegularExpression form(QStringLiteral("^([0-9]+)-([a-z]+)-([a-z]+)-([a-z]+)$"));
    const QSet<QString> words(InviteWords().begin(), InviteWords().end());
    QSet<QString> seen;
    QSet<int> numbers;
    for (int i = 0; i < 2000; ++i) {
        const QString code = NewInviteCode();
        SCOPED_TRACE(code.toStdString());
        const QRegularExpressionMatch m = form.match(code);
        ASSERT_TRUE(m.hasMatch());
        const int number = m.captured(1).toInt();
        EXPECT_GE(number, 2);
        EXPECT_LE(number, 999);
        numbers << number;
        for (int w = 2; w <= 4; ++w) EXPECT_TRUE(words.contains(m.captured(w)));
        EXPECT_EQ(NormalInviteCode(code), code);
        seen << code;
    }
    EXPECT_EQ(seen.size(), 2000) << "codes repeat: the source is not random";
    // Numbers spread over the range, not a few favourites.
    EXPECT_GT(numbers.size(), 800);
}

// What a person types or pastes, and the code taken from it.
TEST(InviteCodeTest, TypedTextGivesTheNormalFormOrNothing) {
    const struct {
        const char* typed;
        std::optional<QString> code;
    } cases[] = {
        {"7-crimson-harbor-tulip", QStringLiteral("7-crimson-harbor-tulip")},
        {"7 Crimson HARBOR tulip", QStringLiteral("7-crimson-harbor-tulip")},
        {"  7 -  crimson\t-harbor -tulip \n", QStringLiteral("7-crimson-harbor-tulip")},
        {"7\u2013crimson\u2013harbor\u2013tulip", QStringLiteral("7-crimson-harbor-tulip")},
        {"7.crimson_harbor/tulip", QStringLiteral("7-crimson-harbor-tulip")},
        {"My code is 7-crimson-harbor-tulip, see you!", QStringLiteral("7-crimson-harbor-tulip")},
        {"Code: \"999-able-zebra-acorn\".", QStringLiteral("999-able-zebra-acorn")},
        {"007-crimson-harbor-tulip", QStringLiteral("7-crimson-harbor-tulip")},
        {"at 12 I sent 7-crimson-harbor-tulip", QStringLiteral("7-crimson-harbor-tulip")},
        {"7-crimson-harbor", std::nullopt},
        {"crimson-harbor-tulip", std::nullopt},
        {"1-crimson-harbor-tulip", std::nullopt},
        {"1000-crimson-harbor-tulip", std::nullopt},
        {"0-crimson-harbor-tulip", std::nullopt},
        {"7-crimson-harbour-tulip", std::nullopt},
        {"7-crimsonharbor-tulip", std::nullopt},
        {"7-cr\u00efmson-harbor-tulip", std::nullopt},
        {"", std::nullopt},
        {"hello there", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(NormalInviteCode(QString::fromUtf8(c.typed)), c.code);
    }
}
