/*
 * Keeps named whole numbers as decimal text in a QSettings store, under keys made of section,
 * slash and name. Writes change only the QSettings object; Flush syncs it to the store and reports
 * failure, and the destructor runs it a last time.
 */
#include "app/ScoreStore.h"

#include "app/Errors.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdio>

QString TScoreStore::Location() {
#ifdef Q_OS_WIN
    return QStringLiteral("HKEY_CURRENT_USER\\Checkers.ini");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Checkers.ini");
#endif
}

TScoreStore::TScoreStore() {
#ifdef Q_OS_WIN
    FSettings = std::make_unique<QSettings>(Location(), QSettings::NativeFormat);
#else
    FSettings = std::make_unique<QSettings>(Location(), QSettings::IniFormat);
#endif
}

TScoreStore::~TScoreStore() {
    Flush();
}

int TScoreStore::ReadInteger(const QString& Section, const QString& Name, int Default) const {
    const QVariant stored = FSettings->value(Section + u'/' + Name);
    if (!stored.isValid()) return Default;
    // Text that StrToInt rejects by throwing counts as missing, so a hand-edited entry gives
    // Default instead of an exception in the caller.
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
}

bool TScoreStore::Flush() {
#ifndef Q_OS_WIN
    // The configuration folder may not exist yet on a new account, so it is made before the sync.
    QDir().mkpath(QFileInfo(Location()).absolutePath());
#endif
    FSettings->sync();
    // sync returns nothing; status is where a failed write shows.
    if (FSettings->status() == QSettings::NoError) return true;
    std::fprintf(stderr, "Dramlet: could not save the scores to %s\n",
                 qUtf8Printable(QDir::toNativeSeparators(Location())));
    return false;
}
