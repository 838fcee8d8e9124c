#include "session/SettingsStore.h"

#include "base/Conversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

void TSettingsStore::SetRegistryLocation(const QString& Key) {
    RegistryLocation() = Key;
}

QSettings::Format TSettingsStore::Format() {
#ifdef Q_OS_WIN
    return QSettings::NativeFormat;
#else
    return QSettings::IniFormat;
#endif
}

QString TSettingsStore::Location() {
#ifdef Q_OS_WIN
    if (!RegistryLocation().isEmpty()) return RegistryLocation();
    return QStringLiteral("HKEY_CURRENT_USER\\Checkers.ini");
#else
    // The store lives in a folder of the program's own; a store that earlier
    // versions kept directly in the configuration folder is still used (read and
    // written where it is) until there is one in the program's folder.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString own = config + QStringLiteral("/Dramlet/Checkers.ini");
    const QString earlier = config + QStringLiteral("/Checkers.ini");
    return !QFileInfo::exists(own) && QFileInfo(earlier).isFile() ? earlier : own;
#endif
}

TSettingsStore::TSettingsStore() : TSettingsStore(Location()) {}

TSettingsStore::TSettingsStore(const QString& StoreLocation) : FLocation(StoreLocation) {
    FSettings = std::make_unique<QSettings>(FLocation, Format());
}

TSettingsStore::~TSettingsStore() {
    if (FUnflushed) Flush();
}

int TSettingsStore::ReadInteger(const QString& Section, const QString& Name, int Default) const {
    const QVariant stored = FSettings->value(Section + u'/' + Name);
    if (!stored.isValid()) return Default;
    try {
        return StrToInt(stored.toString());
    } catch (const EDramletError&) {
        return Default;
    }
}

void TSettingsStore::WriteInteger(const QString& Section, const QString& Name, int Value) {
    WriteText(Section, Name, QString::number(Value));
}

bool TSettingsStore::ReadSwitch(const QString& Section, const QString& Name, bool Default) const {
    const QString other = Default ? QStringLiteral("false") : QStringLiteral("true");
    return (ReadText(Section, Name).trimmed().compare(other, Qt::CaseInsensitive) == 0) != Default;
}

void TSettingsStore::WriteSwitch(const QString& Section, const QString& Name, bool On) {
    WriteText(Section, Name, On ? QStringLiteral("true") : QStringLiteral("false"));
}

QString TSettingsStore::ReadText(const QString& Section, const QString& Name) const {
    return FSettings->value(Section + u'/' + Name).toString();
}

std::optional<QStringList> TSettingsStore::ReadList(const QString& Section,
                                                   const QString& Name) const {
    const QVariant stored = FSettings->value(Section + u'/' + Name);
    if (!stored.isValid()) return std::nullopt;
    // The INI reader splits "a, b" at the comma itself; a single item or the
    // registry's text comes whole.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList items;
    const QStringList parts = stored.typeId() == QMetaType::QStringList
                                  ? stored.toStringList()
                                  : QStringList{stored.toString()};
    for (const QString& part : parts)
        for (const QString& item : part.split(separators, Qt::SkipEmptyParts))
            items << item;
    return items;
}

// A value already stored as the same text is left alone, so a run that changed
// nothing closes without rewriting (and syncing) the file.
void TSettingsStore::WriteText(const QString& Section, const QString& Name, const QString& Text) {
    const QString key = Section + u'/' + Name;
    const QVariant stored = FSettings->value(key);
    if (Text.isEmpty() ? !stored.isValid() : stored.isValid() && stored.toString() == Text) return;
    if (Text.isEmpty())
        FSettings->remove(key);
    else
        FSettings->setValue(key, Text);
    FPending.insert(key, Text);
    FUnflushed = true;
}

bool TSettingsStore::Flush() {
    FUnflushed = false;
#ifndef Q_OS_WIN
    QDir().mkpath(QFileInfo(FLocation).absolutePath());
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
                     qUtf8Printable(QDir::toNativeSeparators(FLocation)));
    FFailureTold = true;
    return false;
}

bool TSettingsStore::PendingOnDisk() const {
    if (FPending.isEmpty()) return true;
    // Read from a private copy: the settings layer shares one in-memory view
    // of a file between all its readers, unsaved changes included.
    const QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("Checkers.ini"));
    if (!scratch.isValid() || !QFile::copy(FLocation, copy)) return false;
    const QSettings onDisk(copy, QSettings::IniFormat);
    for (auto it = FPending.cbegin(); it != FPending.cend(); ++it)
        if (onDisk.value(it.key()).toString() != it.value()) return false;
    return true;
}

bool TSettingsStore::Writable() const {
#ifdef Q_OS_WIN
    return FSettings->isWritable();
#else
    const QFileInfo store(FLocation);
    const QString folder = store.absolutePath();
    if (!QDir().mkpath(folder)) return false;
    if (store.exists() && (!store.isFile() || !store.isWritable())) return false;
    // The store is replaced as a whole through a new file beside it.
    QTemporaryFile probe(folder + QStringLiteral("/.Checkers.ini-XXXXXX"));
    return probe.open();
#endif
}
