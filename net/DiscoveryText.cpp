// The texts of discovery that both systems share: names fitted to a DNS
// label and peer text made fit for one line.
#include "net/DiscoveryNames.h"

#include "net/Discovery.h"
#include "net/HostAddresses.h"

QString FitLabel(const QString& name) {
    QString fitted = name.trimmed();
    while (fitted.toUtf8().size() > MaxNameBytes)
        fitted.chop(fitted.size() >= 2 && fitted.at(fitted.size() - 1).isLowSurrogate() ? 2 : 1);
    return fitted;
}

QString PlainLine(const QString& Text, int MaxChars) {
    QString plain;
    int count = 0;
    bool cut = false;
    for (const char32_t c : Text.toUcs4()) {
        if (IsBidiControl(c)) continue;
        char32_t shown = c;
        if (c < 0x20)
            shown = 0x2400 + c; // the control's picture: U+240A for a line feed
        else if (c == 0x7F)
            shown = 0x2421;
        else if ((c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029 ||
                 QChar::category(c) == QChar::Other_NotAssigned ||
                 QChar::category(c) == QChar::Other_Surrogate)
            shown = 0xFFFD;
        if (count == MaxChars) {
            cut = true;
            break;
        }
        plain += QString::fromUcs4(&shown, 1);
        ++count;
    }
    if (cut) plain += QChar(0x2026);
    return plain;
}

QString TFoundGame::Label() const {
    return PlainLine(Name) + QStringLiteral(" (") + PlainLine(Host) + u')';
}

QString TDiscovery::NameFor(const QString& Gecos, const QString& Login) {
    for (const QString& name : {Gecos.section(u',', 0, 0), Login}) {
        const QString fitted = FitLabel(name);
        if (!fitted.isEmpty()) return fitted;
    }
    return QStringLiteral("Dramlet");
}

