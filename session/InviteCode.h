#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The code two friends share to meet: a number from 2 to 999 and three words
// from a list of 1024, joined by dashes ("7-crimson-harbor-tulip"), about 40
// bits drawn from the system's cryptographic random source.
QString NewInviteCode();

// The normal form of a code in what a person typed or pasted: any case, words
// parted by spaces, dashes or other marks, text around it; nothing when it
// holds no code.
std::optional<QString> NormalInviteCode(const QString& Typed);

// The words a code is made of, in alphabetical order (1024 of them).
const QStringList& InviteWords();
