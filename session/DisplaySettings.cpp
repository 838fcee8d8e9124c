#include "session/DisplaySettings.h"

#include "session/SettingsStore.h"

TDisplaySettings TDisplaySettings::Load(const QString& StoreLocation) {
    const TSettingsStore store(StoreLocation);
    TDisplaySettings settings;
    settings.LastMove = store.ReadSwitch(QStringLiteral("Display"), QStringLiteral("LastMove"));
    settings.Sound = store.ReadSwitch(QStringLiteral("Sound"), QStringLiteral("On"));
    settings.OwnAtBottom =
        store.ReadSwitch(QStringLiteral("Display"), QStringLiteral("OwnAtBottom"), false);
    return settings;
}

bool TDisplaySettings::Save(const QString& StoreLocation) const {
    TSettingsStore store(StoreLocation);
    store.WriteSwitch(QStringLiteral("Display"), QStringLiteral("LastMove"), LastMove);
    store.WriteSwitch(QStringLiteral("Sound"), QStringLiteral("On"), Sound);
    store.WriteSwitch(QStringLiteral("Display"), QStringLiteral("OwnAtBottom"), OwnAtBottom);
    return store.Flush();
}
