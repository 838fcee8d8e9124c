#include "app/FirstUseIconStyle.h"

#include "app/Glyphs.h"

#include <QPointer>

TFirstUseIconStyle::TFirstUseIconStyle(const QString& Key) : QProxyStyle(Key) {}

QIcon TFirstUseIconStyle::standardIcon(StandardPixmap Icon, const QStyleOption* Option,
                                       const QWidget* Widget) const {
    if (Icon != SP_ToolBarHorizontalExtensionButton && Icon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(Icon, Option, Widget);
    // The icon may outlive the style that made it (a style set later).
    const QPointer<QStyle> base = baseStyle();
    return IconOnFirstUse([base, Icon] { return base ? base->standardIcon(Icon) : QIcon(); });
}
