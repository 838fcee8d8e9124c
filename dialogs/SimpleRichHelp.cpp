#include "dialogs/SimpleRichHelp.h"

#include "dialogs/Placement.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QLocale>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTextEdit>
#include <QVBoxLayout>

THelpBox* HelpBox = nullptr;

namespace {

// The window's outer size is 550 x 373; Qt sizes the client area, so this takes off a frame of
// 4-pixel borders and a 23-pixel caption.
constexpr int ClientWidth = 550 - 2 * 4;
constexpr int ClientHeight = 373 - 2 * 4 - 23;

} // namespace

THelpBox::THelpBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpBox"));
    setWindowTitle(tr("Help"));

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    File1 = MainMenu1->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Exit1 = File1->addAction(tr("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Exit1, &QAction::triggered, this, &THelpBox::Exit1Click);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(false);
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    RichEdit1->setFont(font);
    QPalette palette = RichEdit1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    RichEdit1->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(RichEdit1);

    // The text box lays the document out again only when its own width
    // changes, and then lazily, part by part; the box watches its viewport.
    RichEdit1->viewport()->installEventFilter(this);

    resize(ClientWidth, ClientHeight);
    FormCreate();
}

// Loads the help document into the text box, in the language of the program's
// texts (the default locale's) where there is one; a missing document leaves
// the box empty.
void THelpBox::FormCreate() {
    QFile document(
        QStringLiteral(":/i18n/chkhelp_%1.html").arg(QLocale().name().section(u'_', 0, 0)));
    if (!document.exists()) document.setFileName(QStringLiteral(":/CHKHELP"));
    if (!document.open(QIODevice::ReadOnly)) return;
    RichEdit1->setHtml(QString::fromUtf8(document.readAll()));
}

void THelpBox::Exit1Click() {
    close();
}

void THelpBox::LayOutAtBoxWidth() {
    QTextDocument* document = RichEdit1->document();
    const int width = RichEdit1->viewport()->width();
    if (document->pageSize().width() != width) document->setPageSize(QSizeF(width, -1));
    document->markContentsDirty(0, document->characterCount());
    // Asking for the size finishes the layout at once, from the first line.
    document->documentLayout()->documentSize();
}

void THelpBox::showEvent(QShowEvent* event) {
    CentreOnScreenOf(this, parentWidget());
    QDialog::showEvent(event);
    LayOutAtBoxWidth();
}

bool THelpBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RichEdit1->viewport() && event->type() == QEvent::Resize && isVisible()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->oldSize().width() != resize->size().width()) LayOutAtBoxWidth();
    }
    return QDialog::eventFilter(watched, event);
}
