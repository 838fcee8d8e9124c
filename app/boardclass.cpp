#include "app/boardclass.h"

#include "app/CachedScrollBar.h"
#include "app/CaretRest.h"
#include "app/FramePacer.h"
#include "app/Glyphs.h"
#include "app/NetworkSettings.h"
#include "app/OwnAddress.h"
#include "app/TurnMarker.h"
#include "app/WindowFont.h"
#include "dialogs/SimpleRichHelp.h"
#include "dialogs/Simpleabout.h"
#include "net/HostAddresses.h"
#include "net/PortMapper.h"
#include "net/Sockets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TSockets* PeerSocket = nullptr;
bool ActivatedOnce = false;
bool IsHost = false;
bool Connected = false;
bool FirstChatLine = true;
bool FirstStart = true;
TDramlet* Dramlet = nullptr;

namespace {

// A raised panel whose aligned children sit inside its one-pixel bevel.
template <typename TPanel = QFrame> TPanel* MakePanel(QWidget* parent, const char* name) {
    auto* panel = new TPanel(parent);
    if (name) panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setGeometry(geometry);
    return label;
}

template <typename TButton = QToolButton>
TButton* MakeGlyphButton(QWidget* parent, const char* name, const QString& glyph, QRect geometry,
                         const QString& hint) {
    auto* button = new TButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(LoadGlyph(glyph));
    button->setIconSize(QSize(16, 16));
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty()) button->setToolTip(hint);
    return button;
}

TShape* MakeShape(QWidget* parent, const char* name, QRect geometry, const QColor& fill) {
    auto* shape = new TShape(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setGeometry(geometry);
    shape->SetBrush(fill);
    shape->hide();
    return shape;
}

QLineEdit* MakeAddressBox(QWidget* parent, const char* name, QRect geometry, const QString& hint) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setToolTip(hint);
    return edit;
}

// The two counter panels of a player strip: "W:" and "L:" with their counts.
void MakeCounters(QWidget* strip, int winsLeft, int lossesLeft, const char* names[6],
                  QFrame*& winsPanel, QFrame*& lossesPanel, QLabel* labels[4]) {
    winsPanel = MakePanel(strip, names[0]);
    winsPanel->setGeometry(winsLeft, 0, 54, 29);
    lossesPanel = MakePanel(strip, names[1]);
    lossesPanel->setGeometry(lossesLeft, 0, 54, 29);
    labels[0] = MakeLabel(winsPanel, names[2], QStringLiteral("W:"), QRect(2, 5, 20, 20));
    labels[1] = MakeLabel(winsPanel, names[3], QString(), QRect(23, 5, 29, 18));
    labels[2] = MakeLabel(lossesPanel, names[4], QStringLiteral("L:"), QRect(2, 5, 20, 20));
    labels[3] = MakeLabel(lossesPanel, names[5], QString(), QRect(23, 5, 29, 18));
}

QImage SolidPicture(const QColor& colour) {
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

} // namespace

TDramlet::TDramlet(QWidget* parent) : QMainWindow(parent) {
    Dramlet = this;
    setObjectName(QStringLiteral("Dramlet"));
    setWindowTitle(QStringLiteral("Dramlet"));
    setFont(WindowFont());
    BuildControls();
    FormCreate();
}

TDramlet::~TDramlet() {
    FormDestroy();
    if (Dramlet == this) Dramlet = nullptr;
}

void TDramlet::BuildControls() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"), this, &TDramlet::Exit1Click)
        ->setObjectName(QStringLiteral("Exit1"));
    QMenu* help = MainMenu1->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Contents"), this, &TDramlet::Contents1Click)
        ->setObjectName(QStringLiteral("Contents1"));
    help->addAction(QStringLiteral("&About..."), this, &TDramlet::About1Click)
        ->setObjectName(QStringLiteral("About1"));

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(client);

    // Toolbar: Start, Join and Pass.
    QFrame* toolbar = MakePanel(client, nullptr);
    toolbar->setFixedHeight(30);
    column->addWidget(toolbar);
    SpeedButton1 = MakeGlyphButton(toolbar, "SpeedButton1", QStringLiteral(":/glyphs/start.png"),
                                   QRect(6, 4, 23, 23), QStringLiteral("Start"));
    SpeedButton2 = MakeGlyphButton(toolbar, "SpeedButton2", QStringLiteral(":/glyphs/join.png"),
                                   QRect(29, 4, 23, 23), QStringLiteral("Join"));
    SpeedButton4 = MakeGlyphButton(toolbar, "SpeedButton4", QStringLiteral(":/glyphs/pass.png"),
                                   QRect(81, 4, 23, 23), QStringLiteral("Pass Turn"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        FinishActivationNow();
        Button1Click();
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        FinishActivationNow();
        Button2Click();
    });
    connect(SpeedButton4, &QToolButton::clicked, this, &TDramlet::PassClick);

    // The two player strips.
    Panel7 = MakePanel(client, "Panel7");
    Panel7->setFixedHeight(32);
    column->addWidget(Panel7);
    auto* strips = new QHBoxLayout(Panel7);
    strips->setContentsMargins(0, 0, 0, 0);
    strips->setSpacing(0);
    // The strips paint their own background, so a turn marker that comes or
    // goes repaints only its strip, not the panels and the window behind it;
    // and it copies the pixels of the strip's frame instead of drawing it.
    Panel6 = MakePanel<TKeptPanel>(Panel7, "Panel6");
    Panel6->setFixedWidth(273);
    Panel8 = MakePanel<TKeptPanel>(Panel7, "Panel8");
    strips->addWidget(Panel6);
    strips->addWidget(Panel8, 1);

    SpeedButton6 =
        MakeGlyphButton<TTurnMarker>(Panel6, "SpeedButton6", QStringLiteral(":/glyphs/turn.png"),
                                     QRect(1, 0, 19, 31), QString());
    Shape1 = MakeShape(Panel6, "Shape1", QRect(22, 3, 16, 25), Qt::black);
    Label1 = MakeLabel(Panel6, "Label1", QStringLiteral("You"), QRect(37, 7, 31, 18),
                       Qt::AlignRight | Qt::AlignTop);
    Edit3 =
        MakeAddressBox(Panel6, "Edit3", QRect(70, 4, 92, 21), QStringLiteral("Your IP address"));
    const char* ownNames[6] = {"Panel1", "Panel4", "Label2", "Label7", "Label3", "Label8"};
    QLabel* own[4];
    MakeCounters(Panel6, 164, 218, ownNames, Panel1, Panel4, own);
    Label2 = own[0], Label7 = own[1], Label3 = own[2], Label8 = own[3];

    SpeedButton7 =
        MakeGlyphButton<TTurnMarker>(Panel8, "SpeedButton7", QStringLiteral(":/glyphs/turn.png"),
                                     QRect(1, -1, 19, 31), QString());
    Shape2 = MakeShape(Panel8, "Shape2", QRect(22, 3, 16, 25), Qt::red);
    Label5 = MakeLabel(Panel8, "Label5", QStringLiteral("Opponent"), QRect(36, 6, 60, 20),
                       Qt::AlignRight | Qt::AlignTop);
    Edit4 = MakeAddressBox(Panel8, "Edit4", QRect(97, 4, 92, 21),
                           QStringLiteral("Opponent's IP address"));
    const char* oppNames[6] = {"Panel5", "Panel9", "Label4", "Label9", "Label6", "Label11"};
    QLabel* opp[4];
    MakeCounters(Panel8, 190, 245, oppNames, Panel5, Panel9, opp);
    Label4 = opp[0], Label9 = opp[1], Label6 = opp[2], Label11 = opp[3];

    // Board and chat.
    Panel2 = MakePanel(client, "Panel2");
    column->addWidget(Panel2, 1);
    auto* halves = new QHBoxLayout(Panel2);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    panel11 = MakePanel(Panel2, "panel11");
    panel11->setFixedWidth(272);
    Panel10 = MakePanel(Panel2, "Panel10");
    halves->addWidget(panel11);
    halves->addWidget(Panel10, 1);

    Board = new TImage(panel11);
    Board->setObjectName(QStringLiteral("Board"));
    Board->setGeometry(7, 7, 256, 256);
    WhiteSquare = new TImage(panel11);
    WhiteSquare->setObjectName(QStringLiteral("WhiteSquare"));
    WhiteSquare->setGeometry(48, 34, 32, 32);
    WhiteSquare->Canvas = SolidPicture(Qt::white);
    WhiteSquare->hide();
    GreySquare = new TImage(panel11);
    GreySquare->setObjectName(QStringLiteral("GreySquare"));
    GreySquare->setGeometry(48, 88, 32, 32);
    GreySquare->Canvas = SolidPicture(QColor(128, 128, 128));
    GreySquare->hide();
    Black = MakeShape(panel11, "Black", QRect(144, 34, 24, 24), Qt::black);
    Red = MakeShape(panel11, "Red", QRect(192, 34, 24, 24), QColor(255, 0, 0));
    King = MakeShape(panel11, "King", QRect(227, 46, 18, 20), QColor(128, 0, 128));

    auto* chat = new QVBoxLayout(Panel10);
    chat->setContentsMargins(0, 0, 0, 0);
    chat->setSpacing(0);
    Memo1 = new QPlainTextEdit(Panel10);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBar(new TCachedScrollBar(Qt::Vertical, Memo1));
    Memo1->setHorizontalScrollBar(new TCachedScrollBar(Qt::Horizontal, Memo1));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    KeepLinesShaped(*Memo1->document());
    Panel12 = MakePanel(Panel10, "Panel12");
    Panel12->setFixedHeight(28);
    chat->addWidget(Memo1, 1);
    chat->addWidget(Panel12);
    auto* input = new QVBoxLayout(Panel12);
    input->setContentsMargins(0, 0, 0, 0);
    Memo2 = new QPlainTextEdit(Panel12);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->document()->setDocumentMargin(2);
    Memo2->installEventFilter(this);
    // The chat input has the focus from the start: its caret stops blinking
    // while the user gives no input.
    new TCaretRest(this);
    input->addWidget(Memo2);
    // A peer that sends faster than the screen shows costs one paint a frame.
    new TFramePacer(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(25);
    const int widths[2] = {272, 50};
    for (int i = 0; i < 2; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBar1->addWidget(StatusPanels[i]);
    }
    setStatusBar(StatusBar1);

    move(197, 112);
    resize(574, MainMenu1->sizeHint().height() + 359);
    // One PNG: the desktop scales it, and the installed theme icon serves the
    // menus; the SVG would load Qt's SVG plugin at every start.
    setWindowIcon(QIcon(QStringLiteral(":/icons/dramlet-64.png")));

    BoardView.Owner = this;
    BoardView.Board = Board;
    BoardView.WhiteSquare = WhiteSquare;
    BoardView.GreySquare = GreySquare;
    BoardView.Red = Red;
    BoardView.Black = Black;
    BoardView.King = King;
    BoardView.BlackGone = &BlackGone;
    BoardView.RedGone = &RedGone;
    BoardView.PieceMouseDown = [this](TShape* s, int x, int y) { PieceMouseDown(s, x, y); };
    BoardView.PieceMouseMove = [this](TShape* s, int x, int y) { PieceMouseMove(s, x, y); };
    BoardView.PieceMouseUp = [this](TShape* s, int x, int y) { PieceMouseUp(s, x, y); };
}

QString TDramlet::StatusText() const {
    return StatusPanels[0]->text();
}

void TDramlet::SetStatusText(const QString& text) {
    StatusPanels[0]->setText(text);
}

void TDramlet::ShowOwnAddress() {
    // Called at activation and while this copy listens, when IPAddr still
    // holds the local address found at activation.
    if (!PeerSocket) return;
    const bool listening = PeerSocket->ListenSocket() >= 0;
    const TOwnAddress own =
        DescribeOwnAddress(PeerSocket->IPAddr, PortMapper ? PortMapper->Mapping() : TPortMapping(),
                           GlobalIPv6Addresses(), CurrentNetworkSettings().PortMapping, listening);
    Edit3->setText(own.Shown);
    Edit3->setToolTip(own.ToolTip);
    StatusPanels[1]->setText(own.Word);
    StatusPanels[1]->setToolTip(own.WordTip);
}

void TDramlet::FormCreate() {
    QFile sound(QStringLiteral(":/CHKSND"));
    if (sound.open(QIODevice::ReadOnly)) MoveSound = sound.readAll();
    SoundPlayer = new TSoundPlayer(this);
    ActivatedOnce = false;
    ScoreStore = std::make_unique<TScoreStore>();
    Wins = ScoreStore->ReadInteger(QStringLiteral("Scores"), QStringLiteral("Wins"), 0);
    Losses = ScoreStore->ReadInteger(QStringLiteral("Scores"), QStringLiteral("Losses"), 0);
    Label7->setText(QString::number(Wins));
    Label8->setText(QString::number(Losses));
    GameBoard = new TBoard;
    CreateSquares(GameBoard);
    RedForce = new TForce;
    BlackForce = new TForce;
    CreatePieces(RedForce, 0);
    CreatePieces(BlackForce, 1);
    RedPlayer = new TPlayer;
    BlackPlayer = new TPlayer;
    RedPlayer->HasTurn = false;
    BlackPlayer->HasTurn = true;
    BlackGone = false;
    RedGone = false;
    SpeedButton6->SetShown(false);
    SpeedButton7->SetShown(false);
    Connected = false;
    SpeedButton4->setEnabled(false);
    Memo2->clear();
    Memo1->clear();
    FirstChatLine = true;
    FirstStart = true;
    if (!ScoreStore->Writable()) ShowScoresUnsaved();
}

void TDramlet::FormActivate() {
    if (ActivatedOnce || FAddressLookup) return;
    SetStatusText(QStringLiteral("Activating internet connection......wait 1:30 if stuck"));
    FAddressLookup = new TLocalAddressLookup(AddressSources, this);
    connect(FAddressLookup, &TLocalAddressLookup::Found, this, &TDramlet::ActivateWithAddress);
    FAddressLookup->Start(AddressLookupBoundMs);
}

void TDramlet::FinishActivationNow() {
    if (FAddressLookup && !ActivatedOnce) FAddressLookup->FinishNow();
}

void TDramlet::ActivateWithAddress(const QString& Address) {
    if (ActivatedOnce || FDestroyed) return;
    PeerSocket = new TSockets(this);
    PeerSocket->IPAddr = Address;
    SetStatusText(PeerSocket->IPAddr != QLatin1String("0.0.0.0")
                      ? QStringLiteral("Internet connection active.")
                      : QStringLiteral("Internet connection not available."));
    ShowOwnAddress();
    PeerSocket->setObjectName(QStringLiteral("Socket1"));
    PeerSocket->MaximumReceiveLength = 8192;
    PeerSocket->SetNonBlocking(true);
    PeerSocket->Port = QStringLiteral("5002");
    PeerSocket->Timeout = 30;
    PeerSocket->OnDataAvailable = [this](TSockets* s, int n) { Sockets1DataAvailable(s, n); };
    PeerSocket->OnErrorOccurred = [this](TSockets* s, int n, int e, const QString& m) {
        Sockets1ErrorOccurred(s, n, e, m);
    };
    PeerSocket->OnSessionAvailable = [this](TSockets* s, int n) { Sockets1SessionAvailable(s, n); };
    PeerSocket->OnSessionConnected = [this](TSockets* s, int n) { Sockets1SessionConnected(s, n); };
    PeerSocket->OnSessionClosed = [this](TSockets* s, int n) { Sockets1SessionClosed(s, n); };
    ActivatedOnce = true;
    if (FAddressLookup) FAddressLookup->deleteLater();
    FAddressLookup = nullptr;
}

void TDramlet::FormDestroy() {
    if (FDestroyed) return;
    FDestroyed = true;
    if (PeerSocket) PeerSocket->SetText(LeaveMessage);
    UpdateAnnouncement(); // withdrawn: this copy is going
    SaveScores();
    ScoreStore.reset();
    if (PeerSocket) {
        PeerSocket->Disconnect();
        delete PeerSocket;
        PeerSocket = nullptr;
    }
    delete PortMapper; // removes the router's mapping
    PortMapper = nullptr;
    FreeGameState();
    BoardView = TBoardView();
}

bool TDramlet::SaveScores() {
    ScoreStore->WriteInteger(QStringLiteral("Scores"), QStringLiteral("Wins"), Wins);
    ScoreStore->WriteInteger(QStringLiteral("Scores"), QStringLiteral("Losses"), Losses);
    return ScoreStore->Flush();
}

void TDramlet::ShowScoresUnsaved() {
    // Two short lines, so the transcript shows the notice from its start.
    Memo1->appendPlainText(QStringLiteral("Your wins and losses cannot be saved:"));
    Memo1->appendPlainText(QDir::toNativeSeparators(TScoreStore::Location()) +
                           QStringLiteral(" cannot be written."));
    Memo1->horizontalScrollBar()->setValue(0);
}

void TDramlet::Exit1Click() {
    close();
}

void TDramlet::Contents1Click() {
    if (!HelpBox) HelpBox = new THelpBox(this);
    HelpBox->exec();
}

void TDramlet::About1Click() {
    if (!AboutBox) return;
    AboutBox->ProductName->setText(QStringLiteral("Dramlet"));
    AboutBox->Version->setText(QStringLiteral("1.20"));
    AboutBox->exec();
}

void TDramlet::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TDramlet::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Without a window manager a shown window may never become active; the
    // first showing counts as the first activation then.
    if (!ActivatedOnce) QTimer::singleShot(0, this, &TDramlet::FormActivate);
}

bool TDramlet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo2 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter sends the line whatever modifier is held and on the keypad
        // too, and always leaves the plain line break a bare Enter leaves:
        // with Shift the box would break the line inside it, with Ctrl not
        // at all, and the next line typed would be lost.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Memo1KeyPress(u'\r');
            Memo2->textCursor().insertBlock();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TDramlet::DrawAttention() {
    if (isActiveWindow()) return;
    if (Alert)
        Alert();
    else
        QApplication::alert(this);
}
