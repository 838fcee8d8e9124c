/*
 * Picks the window's font from a list of wanted families, keeping those that are installed.
 */
#include "app/WindowFont.h"

#include <QFontDatabase>

QStringList InstalledFamilies(const QStringList& Wanted, const QStringList& Known) {
    QStringList installed;
    for (const QString& family : Wanted)
        if (Known.contains(family, Qt::CaseInsensitive)) installed << family;
    return installed.isEmpty() ? Wanted : installed;
}

QFont WindowFont() {
    const QStringList wanted = {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")};
    QFont font;
    font.setFamilies(InstalledFamilies(wanted, QFontDatabase::families()));
    font.setPixelSize(11);
    return font;
}
