#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// The per-user store of the win and loss counts: "Checkers.ini" in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config) on Linux, the key
// "Checkers.ini" under the current user's registry root on Windows. Counts are
// kept as decimal text; a write replaces the file as a whole, so a kill in the
// middle leaves the old counts or the new ones, never a torn file.
class TScoreStore {
public:
    TScoreStore();
    ~TScoreStore();

    // The stored count, or Default when it is missing, not a number or out of
    // range.
    int ReadInteger(const QString& Section, const QString& Name, int Default) const;
    void WriteInteger(const QString& Section, const QString& Name, int Value);
    // Writes what was changed to disk; false (with the reason on stderr) when
    // the store could not be written.
    bool Flush();

    static QString Location();

private:
    std::unique_ptr<QSettings> FSettings;
};
