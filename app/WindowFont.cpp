/*
 * Picks the font families to ask Qt for from those installed, and swaps the application's font for
 * the life of an object.
 */
#include "app/WindowFont.h"

#include <QFontDatabase>
#include <QGuiApplication>

QStringList InstalledFamilies(const QStringList& Wanted, const QStringList& Known) {
    QStringList installed;
    for (const QString& family : Wanted)
        if (Known.contains(family, Qt::CaseInsensitive)) installed << family;
    return installed.isEmpty() ? Wanted : installed;
}

QStringList ShownFamilies(const QStringList& Wanted, const QStringList& Known) {
    const QStringList installed = InstalledFamilies(Wanted, Known);
    // Wanted must not be empty, as first() needs an element. With only DejaVu Sans and Liberation
    // Sans known, the result is DejaVu Sans alone.
    return Known.contains(installed.first(), Qt::CaseInsensitive) ? installed.mid(0, 1) : installed;
}

QFont WindowFont() {
    const QStringList wanted = {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")};
    QFont font;
    font.setFamilies(ShownFamilies(wanted, QFontDatabase::families()));
    font.setPixelSize(11);
    return font;
}

// Only the font text is laid out in by default changes: the widgets' fonts
// by class, which the application's setter would clear, stay.
TLayoutFontWhile::TLayoutFontWhile(const QFont& Font) : FWas(QGuiApplication::font()) {
    QGuiApplication::setFont(Font);
}

// Nested objects must end in reverse order, or an inner font is put back last.
TLayoutFontWhile::~TLayoutFontWhile() {
    QGuiApplication::setFont(FWas);
}
