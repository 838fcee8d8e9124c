#pragma once

#include <QString>

#include <optional>

// An invitation's code: a number and three words ("7-crimson-harbor-tulip"),
// said or pasted from one player to the other.
// A new code from a cryptographic random source.
QString NewInviteCode();
// The normal form of what a person typed or pasted (any case, spaces or
// dashes between the parts, text around them), or nothing when it is no code.
std::optional<QString> NormalInviteCode(const QString& Typed);
