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

TScoreStore::~TScoreStore() { Flush(); }

int TScoreStore::ReadInteger(const QString& Section, const QString& Name, int Default) const {
    const QVariant stored = FSettings->value(Section + u'/' + Name);
    if (!stored.isValid()) return Default;
    try {
        return StrToInt(stored.toString());
    } catch (const EDramletError&) {
        return Default;
    }
}

void TScoreStore::WriteInteger(const QString& Section, const QString& Name, int Value) {
    FSettings->setValue(Section + u'/' + Name, QString::number(Value));
}

bool TScoreStore::Flush() {
#ifndef Q_OS_WIN
    QDir().mkpath(QFileInfo(Location()).absolutePath());
#endif
    FSettings->sync();
    if (FSettings->status() == QSettings::NoError) return true;
    std::fprintf(stderr, "Dramlet: could not save the scores to %s\n",
                 qUtf8Printable(QDir::toNativeSeparators(Location())));
    return false;
}
