#include "session/GameFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The context the texts of this file are translated in.
struct TGameFileTexts {
    Q_DECLARE_TR_FUNCTIONS(GameFiles)
};

} // namespace

TPdnGame GameOfHistory(const TGame& Game, bool Host, const QString& OwnName,
                       const QString& OpponentName, const QDate& Date) {
    TPdnGame game;
    game.Event = QStringLiteral("Dramlet game");
    game.Date = Date.isValid() ? Date.toString(QStringLiteral("yyyy.MM.dd"))
                               : QStringLiteral("????.??.??");
    game.Black = Host ? OwnName : OpponentName;
    game.White = Host ? OpponentName : OwnName;
    game.Turns = Game.Turns();
    game.TurnsPlayed = Game.TurnCount();
    game.Result = Game.Result();
    return game;
}

bool SaveGameFile(const QString& Path, const TPdnGame& Game, QString& Error) {
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly)) {
        Error = TGameFileTexts::tr("%1 cannot be written: %2").arg(Path, file.errorString());
        return false;
    }
    file.write(WritePdn(Game));
    if (!file.commit()) {
        Error = TGameFileTexts::tr("%1 cannot be written: %2").arg(Path, file.errorString());
        return false;
    }
    return true;
}

TPdnRead OpenGameFile(const QString& Path) {
    TPdnRead read;
    const QFileInfo info(Path);
    if (!info.exists()) {
        read.Error = TGameFileTexts::tr("%1 does not exist.").arg(Path);
        return read;
    }
    if (!info.isFile()) {
        read.Error = TGameFileTexts::tr("%1 is not a file.").arg(Path);
        return read;
    }
    if (info.size() > MaxPdnBytes) {
        read.Error = TGameFileTexts::tr("The file is larger than %1 KiB.").arg(MaxPdnBytes / 1024);
        return read;
    }
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.Error = TGameFileTexts::tr("%1 cannot be read: %2").arg(Path, file.errorString());
        return read;
    }
    // One byte more than allowed: a file that grew since it was looked at is refused too.
    return ReadPdn(file.read(MaxPdnBytes + 1));
}
