#pragma once

#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The per-user store of the program's settings and of the win and loss
// counts, and the one place that opens it: "Dramlet/Checkers.ini" in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config) on Linux (or
// "Checkers.ini" directly in that folder while only that one exists), the key
// "Checkers.ini" under the current user's registry root on Windows. Values are
// kept as text; a write replaces the file as a whole, so a kill in the middle
// leaves the old values or the new ones, never a torn file. What is written
// is saved by Flush, or at the latest when the store goes.
class TSettingsStore {
public:
    // The store at Location() (tests and tools may name another file).
    TSettingsStore();
    explicit TSettingsStore(const QString& StoreLocation);
    ~TSettingsStore();

    // The stored count, or Default when it is missing, not a number or out of
    // range.
    int ReadInteger(const QString& Section, const QString& Name, int Default) const;
    void WriteInteger(const QString& Section, const QString& Name, int Value);
    // A switch: Default unless the store says the other of "true" and
    // "false" (in any case, blanks around).
    bool ReadSwitch(const QString& Section, const QString& Name, bool Default = true) const;
    void WriteSwitch(const QString& Section, const QString& Name, bool On);
    // A text value, empty when missing; writing an empty text removes it.
    QString ReadText(const QString& Section, const QString& Name) const;
    void WriteText(const QString& Section, const QString& Name, const QString& Text);
    // A list of texts, written "a, b" (or one a line in the registry's
    // text): each item trimmed, empty ones dropped; nothing when the name is
    // missing, an empty list when it is there but empty.
    std::optional<QStringList> ReadList(const QString& Section, const QString& Name) const;
    // Writes what was changed to disk; false (with the reason on stderr) only
    // when the store on disk does not hold the counts afterwards. (What the
    // settings layer reports cannot tell: it keeps the status a damaged file
    // left at reading, even after it has rewritten that file.)
    bool Flush();
    // Whether the store could be written now: its folder exists or can be
    // made, a file can be created in it, and the store, if there, is a
    // writable file. Lets the program warn at start instead of losing the
    // counts silently at exit.
    bool Writable() const;

    static QString Location();
    // How the settings layer reads and writes Location(): an INI file, or the
    // registry on Windows.
    static QSettings::Format Format();
    // Where Location() points from now on on Windows (tests give each process
    // a key of its own); empty puts it back.
    static void SetRegistryLocation(const QString& Key);

private:
    // Whether the file on disk, read on its own, holds every value in FPending.
    bool PendingOnDisk() const;

    QString FLocation;
    std::unique_ptr<QSettings> FSettings;
    QMap<QString, QString> FPending; // values changed since the last save that held
    bool FUnflushed = false;         // a value changed after the last Flush
    bool FFailureTold = false;       // the last Flush failed and said so on stderr
};
