#include "session/InviteCode.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A short list for now; the codes' full list of words replaces it.
const char* const Words[] = {"amber",   "anchor", "apple",   "breeze", "candle", "cedar",
                             "crimson", "delta",  "ember",   "falcon", "garden", "harbor",
                             "island",  "jasper", "lantern", "maple",  "meadow", "orchid",
                             "pepper",  "river",  "saddle",  "tulip",  "velvet", "willow"};

} // namespace

QString NewInviteCode() {
    QRandomGenerator* random = QRandomGenerator::system();
    QStringList parts{QString::number(random->bounded(2, 1000))};
    for (int i = 0; i < 3; ++i)
        parts << QLatin1String(Words[random->bounded(int(std::size(Words)))]);
    return parts.join(u'-');
}

std::optional<QString> NormalInviteCode(const QString& Typed) {
    static const QRegularExpression code(QStringLiteral(
        "(?<![0-9])([2-9]|[1-9][0-9]{1,2})[\\s-]+([a-z]+)[\\s-]+([a-z]+)[\\s-]+([a-z]+)(?![a-z])"));
    const QRegularExpressionMatch match = code.match(Typed.toLower());
    if (!match.hasMatch()) return std::nullopt;
    for (int i = 2; i <= 4; ++i)
        if (std::find_if(std::begin(Words), std::end(Words), [&](const char* w) {
                return match.captured(i) == QLatin1String(w);
            }) == std::end(Words))
            return std::nullopt;
    return QStringList{match.captured(1), match.captured(2), match.captured(3), match.captured(4)}
        .join(u'-');
}
