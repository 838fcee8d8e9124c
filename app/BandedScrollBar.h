#pragma once

#include <QScrollBar>

// A scroll bar that looks exactly as the style draws it, painted in bands of a
// few pixel rows. Qt's raster engine splits any fill taller than about a
// hundred rows across its worker thread pool; a tall scroll bar's gradients
// would wake those threads at every repaint (each line the transcript gains).
// Drawn band by band, every fill stays on the painting thread.
class TBandedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TBandedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Rows per band: few enough that no fill within one is split up.
    static constexpr int BandRows = 95;

protected:
    void paintEvent(QPaintEvent* event) override;
};
