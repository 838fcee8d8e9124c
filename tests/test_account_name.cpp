// What a player and their game on the network are called unless they chose a
// name: the account's full name, else its login name, as one DNS label.
#include "net/AccountName.h"

#include <gtest/gtest.h>

TEST(AccountName, IsTheFullNameElseTheLoginNameInOneDnsLabel) {
    const QString e40 = QString(40, QChar(0xE9));                             // 80 bytes as UTF-8
    const QString faces = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(20); // 4 bytes each
    const struct {
        QString gecos, login, expected;
    } cases[] = {
        {"Alice Smith,Room 4,555-0100,", "alice", "Alice Smith"},
        {"  Bob  ", "bob", "Bob"},
        {"", "carol", "carol"},
        {" ,Office", "dave", "dave"},
        {"", "", "Dramlet"},
        {e40, "erin", QString(31, QChar(0xE9))}, // cut to 63 bytes, never inside a letter
        {faces, "fay", QString::fromUtf8("\xF0\x9F\x98\x80").repeated(15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gecos.toStdString());
        EXPECT_EQ(AccountNameFrom(c.gecos, c.login), c.expected);
        EXPECT_LE(AccountNameFrom(c.gecos, c.login).toUtf8().size(), 63);
    }
}
