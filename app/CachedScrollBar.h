#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QScrollBar>

// A scroll bar that looks exactly as the style draws it, drawn from pictures
// it keeps of its past looks. A tall scroll bar's gradients are filled by
// Qt's worker thread pool (the raster engine splits large fills across it),
// and the transcript's bars change at every line it gains: drawing each look
// once and then only copying the picture keeps a stream of chat lines from
// waking those threads and repeating the style's costly drawing.
class TCachedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TCachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Looks kept at most; the transcript's 250 lines give its bar 251 ranges.
    static constexpr int MaxLooks = 300;
    int LooksKept() const { return int(FLooks.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHash<QByteArray, QImage> FLooks;
};
