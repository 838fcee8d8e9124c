#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QScrollBar>

class QStyleOptionSlider;

// A scroll bar that looks exactly as the style draws it, drawn from pictures
// it keeps of its past looks. A tall scroll bar's gradients are filled by
// Qt's worker thread pool (the raster engine splits large fills across it),
// and the transcript's bars change at every line it gains: each look (the
// slider's pixels, not the numbers behind them) is drawn once (a tall bar's
// in bands low enough to stay on this thread) and then only copied, so a
// stream of chat lines neither wakes those threads nor repeats the style's
// costly drawing.
class TCachedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TCachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Looks kept at most; the transcript's 250 lines give its bar no more
    // than 251 slider lengths.
    static constexpr int MaxLooks = 300;
    int LooksKept() const { return int(FLooks.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage DrawLook(const QStyleOptionSlider& Option, qreal Ratio) const;

    QHash<QByteArray, QImage> FLooks;
};
