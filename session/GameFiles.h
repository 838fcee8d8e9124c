#pragma once

#include "game/Game.h"
#include "game/Pdn.h"

#include <QDate>
#include <QString>

// The match's game as a PDN game: the host plays black, the joining copy red
// ("White"); the result is the game's.
TPdnGame GameOfHistory(const TGame& Game, bool Host, const QString& OwnName,
                       const QString& OpponentName, const QDate& Date);

// Writes the game as PDN to Path in one piece (the old file stays whole until
// the new one is complete); false with the reason for the player in Error.
bool SaveGameFile(const QString& Path, const TPdnGame& Game, QString& Error);

// Reads the first game of the PDN file at Path. Only a regular file of at
// most MaxPdnBytes is read (never a device or a pipe, which could block).
TPdnRead OpenGameFile(const QString& Path);
