#include "dialogs/Simpleabout.h"

#include "dialogs/Placement.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TAboutBox* AboutBox = nullptr;

namespace {

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(DialogFont());
    label->move(left, top);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(287, 255);
    setFont(DialogFont());

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(11, 8, 265, 201);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken); // lowered outside, raised inside
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(white);

    ProductName = MakeLabel(Panel1, "ProductName", QStringLiteral("ProductName"), 8, 8);
    ProductName->setAutoFillBackground(true);
    QPalette blue = ProductName->palette();
    blue.setColor(QPalette::Window, Qt::blue);
    blue.setColor(QPalette::WindowText, Qt::white);
    ProductName->setPalette(blue);
    Version = MakeLabel(Panel1, "Version", QStringLiteral("Version"), 8, 24);
    Credit =
        MakeLabel(Panel1, "Credit", tr("Dramlet, made by the Dramlet team"), 8, 49);
    Copyright = MakeLabel(Panel1, "Copyright",
                          tr("Copyright (C) 2026 the Dramlet team"), 8, 67);
    WebAddress = MakeLabel(Panel1, "WebAddress", QStringLiteral("https://dramlet.org"), 9, 84);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setFont(DialogFont());
    OKButton->setGeometry(101, 218, 77, 27);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// The labels are measured, and the OK picture loaded, on the first showing rather than at
// program start, where they would load a second font and the style's icons for a window that
// may never open.
void TAboutBox::FormShow() {
    for (QLabel* label : {ProductName, Version, Credit, Copyright, WebAddress})
        label->adjustSize();
    if (OKButton->icon().isNull())
        OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    setWindowTitle(tr("About %1").arg(ProductName->text()));
    OKButton->setFocus();
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
    // Every showing opens centred on the screen that shows the main window.
    CentreOnScreenOf(this, parentWidget());
}
