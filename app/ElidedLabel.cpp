/*
 * Fits a pattern and its texts into one line: SetText stores both, and Elide rebuilds the visible
 * text from them whenever the texts, the width or the font change. What the label shows is a
 * shortened product; the stored fields stay whole for the tooltip, the accessible name and the
 * next fit.
 */
#include "app/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>
#include <numeric>
#include <vector>

TElidedLabel::TElidedLabel(QWidget* Parent) : QLabel(Parent) {
    // Left to detect the format itself, the label could render a name that holds tags as rich
    // text.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void TElidedLabel::SetText(const QString& Pattern, const QStringList& Fields) {
    FPattern = Pattern;
    FFields = Fields;
    setToolTip(WholeText());
    setAccessibleName(WholeText());
    Elide();
    updateGeometry();
}

QString TElidedLabel::Filled(const QStringList& Fields) const {
    if (Fields.isEmpty()) return FPattern;
    if (Fields.size() == 1) return FPattern.arg(Fields[0]);
    // Both texts go in with one call: chained calls would also replace a "%2" standing inside the
    // first text.
    return FPattern.arg(Fields[0], Fields[1]);
}

QString TElidedLabel::WholeText() const {
    return Filled(FFields);
}

QSize TElidedLabel::sizeHint() const {
    // The program's words with each text at most a few letters wide: however
    // long the texts are, the label asks for no more.
    const QFontMetrics metrics = fontMetrics();
    QStringList shortened;
    for (const QString& field : FFields)
        shortened << metrics.elidedText(field, Qt::ElideRight, metrics.averageCharWidth() * 12);
    const QMargins margins = contentsMargins();
    return {metrics.horizontalAdvance(Filled(shortened)) + margins.left() + margins.right() +
                2 * margin(),
            QLabel::sizeHint().height()};
}

QSize TElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void TElidedLabel::resizeEvent(QResizeEvent* Event) {
    QLabel::resizeEvent(Event);
    Elide();
}

void TElidedLabel::changeEvent(QEvent* Event) {
    QLabel::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) Elide();
}

void TElidedLabel::Elide() {
    const QFontMetrics metrics = fontMetrics();
    // The pattern filled with empty texts measures its own words; room goes negative when even
    // these do not fit, and each share is then 0.
    int room = contentsRect().width() - 2 * margin() -
               metrics.horizontalAdvance(Filled(QStringList(FFields.size(), QString())));
    // The narrowest text first: what it leaves over goes to the others.
    std::vector<int> order(size_t(FFields.size()));
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> widths;
    for (const QString& field : FFields) widths.push_back(metrics.horizontalAdvance(field));
    std::sort(order.begin(), order.end(), [&](int a, int b) { return widths[a] < widths[b]; });
    QStringList shown = FFields;
    for (size_t i = 0; i < order.size(); ++i) {
        // With room 100 and widths 20 and 200, the first share is 50, of which 20 is used, so the
        // second text is cut to 80.
        const int share = std::max(0, room) / int(order.size() - i);
        const int index = order[i];
        if (widths[index] > share) shown[index] = metrics.elidedText(FFields[index], Qt::ElideRight, share);
        room -= std::min(widths[index], share);
    }
    QLabel::setText(Filled(shown));
}
