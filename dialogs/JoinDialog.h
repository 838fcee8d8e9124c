#pragma once

#include "base/GamePort.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class TDiscovery;
struct TFoundGame;

// The Join dialog, "Computer to connect to": one address box of at most 255
// characters that is also a list of the games found on the local network,
// each shown as "name (host)" and kept up to date while the dialog is open.
// Choosing a game puts its address in the box; typing works as in a plain
// box. Without a list of games (or without a daemon) it is just that box.
// Below it, a box for the code of a private game, left empty for an open one.
class TJoinDialog : public QDialog {
    Q_OBJECT
public:
    // Games may be null. Only games on Port are listed: Join connects there.
    explicit TJoinDialog(QWidget* Parent, TDiscovery* Games = nullptr, quint16 Port = GamePort);
    ~TJoinDialog() override;

    // What to connect to: the address of the game chosen, else the text typed.
    QString Address() const;
    // The code typed for a private game, as typed (empty for an open game).
    QString Code() const;

    QLabel* Prompt = nullptr;
    QComboBox* AddressBox = nullptr;
    QLineEdit* CodeBox = nullptr;

private:
    void AddGame(const TFoundGame& Game);
    void RemoveGame(const QString& Name);
    int IndexOf(const QString& Name) const;
    // Runs a change of the list without touching what the box shows or where
    // its cursor stands.
    template <class Change> void KeepingTyped(Change&& Apply);

    TDiscovery* FGames = nullptr;
    quint16 FGamePort = 0;
};
