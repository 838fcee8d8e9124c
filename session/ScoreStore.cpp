#include "session/ScoreStore.h"

#include "base/Conversions.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>

namespace {

QString& RegistryLocation() {
    static QString location;
    return location;
}

} // namespace

void TScoreStore::SetRegistryLocation(const QString& Key) {
    RegistryLocation() = Key;
}

QSettings::Format TScoreStore::Format() {
#ifdef Q_OS_WIN
    return QSettings::NativeFormat;
#else
    return QSettings::IniFormat;
#endif
}

QString TScoreStore::Location() {
#ifdef Q_OS_WIN
    if (!RegistryLocation().isEmpty()) return RegistryLocation();
    return QStringLiteral("HKEY_CURRENT_USER\\Checkers.ini");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Checkers.ini");
#endif
}

TScoreStore::TScoreStore() {
    FSettings = std::make_unique<QSettings>(Location(), Format());
}

TScoreStore::~TScoreStore() {
    if (FUnflushed) Flush();
}

int TScoreStore::ReadInteger(const QString& Section, const QString& Name, int Default) const {
    const QVariant stored = FSettings->value(Section + u'/' + Name);
    if (!stored.isValid()) return Default;
    try {
        return StrToInt(stored.toString());
    } catch (const EDramletError&) {
        return Default;
    }
}

// A count already stored as the same text is left alone, so a run that changed no count
// closes without rewriting (and syncing) the file.
void TScoreStore::WriteInteger(const QString& Section, const QString& Name, int Value) {
    const QString key = Section + u'/' + Name;
    const QString text = QString::number(Value);
    const QVariant stored = FSettings->value(key);
    if (stored.isValid() && stored.toString() == text) return;
    FSettings->setValue(key, text);
    FPending.insert(key, text);
    FUnflushed = true;
}

bool TScoreStore::Flush() {
    FUnflushed = false;
#ifndef Q_OS_WIN
    QDir().mkpath(QFileInfo(Location()).absolutePath());
#endif
    FSettings->sync();
#ifdef Q_OS_WIN
    const bool saved = FSettings->status() == QSettings::NoError;
#else
    const bool saved = PendingOnDisk();
#endif
    if (saved) {
        FPending.clear();
        FFailureTold = false;
        return true;
    }
    // Said once for a run of failures: a retry at exit repeats nothing.
    if (!FFailureTold)
        std::fprintf(stderr, "Dramlet: could not save the scores to %s\n",
                     qUtf8Printable(QDir::toNativeSeparators(Location())));
    FFailureTold = true;
    return false;
}

bool TScoreStore::PendingOnDisk() const {
    if (FPending.isEmpty()) return true;
    // Read from a private copy: the settings layer shares one in-memory view
    // of a file between all its readers, unsaved changes included.
    const QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("Checkers.ini"));
    if (!scratch.isValid() || !QFile::copy(Location(), copy)) return false;
    const QSettings onDisk(copy, QSettings::IniFormat);
    for (auto it = FPending.cbegin(); it != FPending.cend(); ++it)
        if (onDisk.value(it.key()).toString() != it.value()) return false;
    return true;
}

bool TScoreStore::Writable() const {
#ifdef Q_OS_WIN
    return FSettings->isWritable();
#else
    const QFileInfo store(Location());
    const QString folder = store.absolutePath();
    if (!QDir().mkpath(folder)) return false;
    if (store.exists() && (!store.isFile() || !store.isWritable())) return false;
    // The store is replaced as a whole through a new file beside it.
    QTemporaryFile probe(folder + QStringLiteral("/.Checkers.ini-XXXXXX"));
    return probe.open();
#endif
}
