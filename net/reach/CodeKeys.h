#pragma once

#include "net/Reach.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The keys of an invitation's code, and the sealing of the records the two
// copies leave for each other under them.

// The keys Code gives, derived with Argon2id at its full cost (3 passes over
// 256 MiB: a third of a second on a fast desktop); blocks, so it is for a
// thread of its own. All three are empty when the machine cannot spare the memory.
TCodeKeys DeriveCodeKeysNow(const QString& Code);

// DeriveCodeKeysNow on a thread of its own; Done is called on the
// application's thread with the keys, unless *Cancelled is true by then.
void DeriveCodeKeys(const QString& Code, std::function<void(const TCodeKeys&)> Done,
                    std::shared_ptr<bool> Cancelled);

// Plain encrypted and authenticated with Key (32 bytes) under a random
// nonce: the nonce, then the ciphertext with its tag. Empty for a key of
// another length.
QByteArray SealRecord(const QByteArray& Key, const QByteArray& Plain);

// What SealRecord sealed with Key, or nothing when Sealed was sealed with
// another key, was changed, or is no sealed record at all.
std::optional<QByteArray> OpenRecord(const QByteArray& Key, const QByteArray& Sealed);
