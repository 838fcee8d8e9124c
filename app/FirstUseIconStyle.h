#pragma once

#include <QProxyStyle>

// The application's style, as it would be, except that the icons a menu bar
// asks for when it is made (those of the button it shows when its menus do
// not fit) are read only when they are first drawn: reading them then would
// have the picture reader load every picture format's plugin at start.
class TFirstUseIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Key: the name of the style it stands for ("fusion").
    explicit TFirstUseIconStyle(const QString& Key);
    QIcon standardIcon(StandardPixmap Icon, const QStyleOption* Option = nullptr,
                       const QWidget* Widget = nullptr) const override;
};
