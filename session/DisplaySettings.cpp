#include "session/DisplaySettings.h"

#include "session/ScoreStore.h"

#include <QSettings>

namespace {

const QString LastMoveKey = QStringLiteral("Display/LastMove");
const QString SoundKey = QStringLiteral("Sound/On");

bool StoredSwitch(const QSettings& Store, const QString& Key) {
    return Store.value(Key).toString().trimmed().compare(QStringLiteral("false"),
                                                         Qt::CaseInsensitive) != 0;
}

} // namespace

TDisplaySettings TDisplaySettings::Load(const QString& StoreLocation) {
    const QSettings store(StoreLocation, TScoreStore::Format());
    TDisplaySettings settings;
    settings.LastMove = StoredSwitch(store, LastMoveKey);
    settings.Sound = StoredSwitch(store, SoundKey);
    return settings;
}

bool TDisplaySettings::Save(const QString& StoreLocation) const {
    QSettings store(StoreLocation, TScoreStore::Format());
    store.setValue(LastMoveKey, LastMove ? QStringLiteral("true") : QStringLiteral("false"));
    store.setValue(SoundKey, Sound ? QStringLiteral("true") : QStringLiteral("false"));
    store.sync();
    return store.status() == QSettings::NoError;
}
