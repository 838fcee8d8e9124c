#include "app/boardclass.h"

#include "app/CachedScrollBar.h"
#include "app/ChatTranscript.h"
#include "app/BoardMarks.h"
#include "app/CaretRest.h"
#include "app/FramePacer.h"
#include "app/GameMenu.h"
#include "app/InviteMenu.h"
#include "app/Glyphs.h"
#include "game/Notation.h"
#include "session/NetworkSettings.h"
#include "session/OwnAddress.h"
#include "app/TurnMarker.h"
#include "app/WindowFont.h"
#include "app/controls/ShadedPanel.h"
#include "dialogs/JoinDialog.h"
#include "dialogs/PrivateCodeDialog.h"
#include "dialogs/SimpleRichHelp.h"
#include "dialogs/Simpleabout.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>
#include <tuple>

// Points at the window constructed last, and is null again once that window is destroyed.
TDramlet* Dramlet = nullptr;

namespace {

// A raised panel whose aligned children sit inside its one-pixel bevel.
template <typename TFrame = TPanel> TFrame* MakePanel(QWidget* parent, const char* name) {
    auto* panel = new TFrame(parent);
    if (name) panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Some labels show text the opponent sent, such as the name and the counts; plain format shows
    // any markup in it as typed.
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
    button->setIcon(GlyphOnFirstUse(glyph));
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
    // Shapes start hidden. ShowSides reveals Shape1 and Shape2, while Red, Black and King serve as
    // patterns from which PiecePlaced takes size, look and brush.
    shape->hide();
    return shape;
}

QLineEdit* MakeAddressBox(QWidget* parent, const char* name, QRect geometry, const QString& hint) {
    auto* edit = MakeInParentFont<QLineEdit>(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setToolTip(hint);
    edit->setAccessibleName(hint);
    return edit;
}

// The two counter panels of a player strip: "W:" and "L:" with their counts.
void MakeCounters(QWidget* strip, int winsLeft, int lossesLeft, const char* names[6],
                  QFrame*& winsPanel, QFrame*& lossesPanel, QLabel* labels[4]) {
    // The names come in the order wins panel, losses panel, wins caption, wins count, losses
    // caption, losses count. The labels come back as caption, count, caption, count, and
    // BuildControls unpacks them by those positions, so both orders must change together.
    winsPanel = MakePanel(strip, names[0]);
    winsPanel->setGeometry(winsLeft, 0, 54, 29);
    lossesPanel = MakePanel(strip, names[1]);
    lossesPanel->setGeometry(lossesLeft, 0, 54, 29);
    // The second argument of tr tells translators what the letter stands for, so the captions can
    // be translated by meaning.
    labels[0] = MakeLabel(winsPanel, names[2], TDramlet::tr("W:", "wins"), QRect(2, 5, 20, 20));
    labels[1] = MakeLabel(winsPanel, names[3], QString(), QRect(23, 5, 29, 18));
    labels[2] = MakeLabel(lossesPanel, names[4], TDramlet::tr("L:", "losses"), QRect(2, 5, 20, 20));
    labels[3] = MakeLabel(lossesPanel, names[5], QString(), QRect(23, 5, 29, 18));
}

// The board's offset in its panel, on every side but the right (which has 2
// more, the panel's frame being inside its width).
constexpr int BoardMargin = 7;
// The chat keeps at least the width it has at the default size; the board
// grows only into what is left.
constexpr int ChatWidth = 300;

// A template's size as it is on a square of Square pixels instead of the
// default size's.
QSize OnSquare(QSize size, int square) {
    return QSize(qRound(size.width() * square / qreal(SquareSize)),
                 qRound(size.height() * square / qreal(SquareSize)));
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
    // The font is set before the controls are made, so those that inherit it do not have to change
    // font afterwards.
    setFont(WindowFont());
    // FormCreate clears the memos, sets the turn markers and makes the match, all of which use the
    // controls built here.
    BuildControls();
    FormCreate();
}

TDramlet::~TDramlet() {
    FormDestroy();
    // The boxes made on this window go with it.
    if (AboutBox && AboutBox->parent() == this) {
        delete AboutBox;
        AboutBox = nullptr;
    }
    if (HelpBox && HelpBox->parent() == this) {
        delete HelpBox;
        HelpBox = nullptr;
    }
    if (Dramlet == this) Dramlet = nullptr;
}

void TDramlet::BuildControls() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setAccessibleName(tr("Menu bar"));
    // File: a new game, the game's file (Open and Save, added by the Game
    // menu's helper before the separator) and Exit, as desktop programs have it.
    QMenu* file = FileMenu1 = MainMenu1->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    StartAction = file->addAction(tr("&New game"), this, [this] {
        FinishActivationNow();
        Button1Click();
    });
    StartAction->setObjectName(QStringLiteral("Start1"));
    StartAction->setShortcut(QKeySequence(tr("Ctrl+N")));
    FileSeparator = file->addSeparator();
    QAction* exit = file->addAction(tr("E&xit"), this, &TDramlet::Exit1Click);
    exit->setObjectName(QStringLiteral("Exit1"));
    exit->setShortcut(QKeySequence(tr("Ctrl+Q")));
    // What two Dramlets can agree on; greyed while the opponent's program
    // does not offer it.
    QMenu* game = GameMenu1 = MainMenu1->addMenu(tr("&Game"));
    game->setObjectName(QStringLiteral("GameMenu"));
    // The toolbar's buttons, for the keyboard.
    const auto playAction = [&](const char* name, const QString& text, const QKeySequence& keys,
                                auto slot) {
        QAction* action = game->addAction(text, this, slot);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        return action;
    };
    const auto gameAction = [&](const char* name, const QString& text, const QKeySequence& keys,
                                auto slot) {
        QAction* action = playAction(name, text, keys, slot);
        action->setEnabled(false);
        return action;
    };
    JoinAction = playAction("Join1", tr("&Join..."), QKeySequence(tr("Ctrl+J")), [this] {
        FinishActivationNow();
        Button2Click();
    });
    PassAction = playAction("Pass1", tr("&Pass"), QKeySequence(tr("Ctrl+P")), [this] { PassClick(); });
    PassAction->setEnabled(false);
    game->addSeparator();
    // Resigning is asked first.
    ResignAction = gameAction("Resign1", tr("&Resign"), QKeySequence(tr("Ctrl+R")),
                              [this] { Resign1Click(); });
    DrawAction = gameAction("Draw1", tr("Offer a &draw"), QKeySequence(tr("Ctrl+D")),
                            [this] { FMatch->OfferDraw(); });
    RematchAction = gameAction("Rematch1", tr("Ask for a new &game"), QKeySequence(tr("Ctrl+G")),
                               [this] { FMatch->AskRematch(); });
    TakebackAction = gameAction("Takeback1", tr("Ask to &take back your move"),
                                QKeySequence(tr("Ctrl+T")), [this] { FMatch->AskTakeback(); });
    // How the board is shown; its entries come with the switches they keep.
    ViewMenu1 = MainMenu1->addMenu(tr("&View"));
    ViewMenu1->setObjectName(QStringLiteral("ViewMenu"));
    QMenu* help = MainMenu1->addMenu(tr("&Help"));
    QAction* contents = help->addAction(tr("&Contents"), this, &TDramlet::Contents1Click);
    contents->setObjectName(QStringLiteral("Contents1"));
    contents->setShortcut(QKeySequence(tr("F1")));
    help->addAction(tr("&About..."), this, &TDramlet::About1Click)
        ->setObjectName(QStringLiteral("About1"));

    auto* client = new QWidget(this);
    client->setAccessibleName(tr("Game"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(client);

    // Toolbar: Start, Join and Pass.
    QFrame* toolbar = MakePanel(client, nullptr);
    toolbar->setAccessibleName(tr("Game controls"));
    toolbar->setFixedHeight(30);
    column->addWidget(toolbar);
    SpeedButton1 = MakeGlyphButton(toolbar, "SpeedButton1", QStringLiteral(":/glyphs/start.png"),
                                   QRect(6, 4, 23, 23), tr("Start"));
    SpeedButton2 = MakeGlyphButton(toolbar, "SpeedButton2", QStringLiteral(":/glyphs/join.png"),
                                   QRect(29, 4, 23, 23), tr("Join"));
    SpeedButton4 = MakeGlyphButton(toolbar, "SpeedButton4", QStringLiteral(":/glyphs/pass.png"),
                                   QRect(81, 4, 23, 23), tr("Pass Turn"));
    // The buttons take the focus (Space presses them) and say what they do.
    SpeedButton1->setAccessibleName(tr("Start"));
    SpeedButton1->setAccessibleDescription(
        tr("Wait for an opponent to join; you play black and move first"));
    SpeedButton2->setAccessibleName(tr("Join"));
    SpeedButton2->setAccessibleDescription(
        tr("Connect to a player who pressed Start; you play red"));
    SpeedButton4->setAccessibleName(tr("Pass"));
    SpeedButton4->setAccessibleDescription(tr("End your turn without moving on"));
    for (QToolButton* button : {SpeedButton1, SpeedButton2, SpeedButton4})
        button->setFocusPolicy(Qt::StrongFocus);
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
    Panel6->setAccessibleName(tr("You"));
    SpeedButton6->SetNames(tr("Your turn"), tr("Not your turn"));
    SpeedButton6->setAccessibleDescription(tr("The hand shows whose turn it is"));
    Shape1 = MakeShape(Panel6, "Shape1", QRect(22, 3, 16, 25), Qt::black);
    Shape1->setAccessibleName(tr("Your colour"));
    Label1 = MakeLabel(Panel6, "Label1", tr("You"), QRect(37, 7, 31, 18),
                       Qt::AlignRight | Qt::AlignTop);
    Edit3 =
        MakeAddressBox(Panel6, "Edit3", QRect(70, 4, 92, 21), tr("Your IP address"));
    Edit3->setAccessibleDescription(tr("The address your opponent types to join you"));
    const char* ownNames[6] = {"Panel1", "Panel4", "Label2", "Label7", "Label3", "Label8"};
    QLabel* own[4];
    MakeCounters(Panel6, 164, 218, ownNames, Panel1, Panel4, own);
    Label2 = own[0], Label7 = own[1], Label3 = own[2], Label8 = own[3];
    Panel1->setAccessibleName(tr("Your wins"));
    Panel4->setAccessibleName(tr("Your losses"));

    SpeedButton7 =
        MakeGlyphButton<TTurnMarker>(Panel8, "SpeedButton7", QStringLiteral(":/glyphs/turn.png"),
                                     QRect(1, -1, 19, 31), QString());
    Panel8->setAccessibleName(tr("Opponent"));
    SpeedButton7->SetNames(tr("Opponent's turn"), tr("Not the opponent's turn"));
    SpeedButton7->setAccessibleDescription(tr("The hand shows whose turn it is"));
    Shape2 = MakeShape(Panel8, "Shape2", QRect(22, 3, 16, 25), Qt::red);
    Shape2->setAccessibleName(tr("Opponent's colour"));
    Label5 = MakeLabel(Panel8, "Label5", tr("Opponent"), QRect(36, 6, 60, 20),
                       Qt::AlignRight | Qt::AlignTop);
    Edit4 = MakeAddressBox(Panel8, "Edit4", QRect(97, 4, 92, 21),
                           tr("Opponent's IP address"));
    Edit4->setAccessibleDescription(tr("The address of the opponent's computer"));
    const char* oppNames[6] = {"Panel5", "Panel9", "Label4", "Label9", "Label6", "Label11"};
    QLabel* opp[4];
    MakeCounters(Panel8, 190, 245, oppNames, Panel5, Panel9, opp);
    Label4 = opp[0], Label9 = opp[1], Label6 = opp[2], Label11 = opp[3];
    Panel5->setAccessibleName(tr("Opponent's wins"));
    Panel9->setAccessibleName(tr("Opponent's losses"));
    // Named before the opponent's counts first come.
    Label9->setAccessibleName(tr("Opponent's wins"));
    Label11->setAccessibleName(tr("Opponent's losses"));

    // Board and chat.
    Panel2 = MakePanel(client, "Panel2");
    column->addWidget(Panel2, 1);
    auto* halves = new QHBoxLayout(Panel2);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    panel11 = MakePanel(Panel2, "panel11");
    panel11->setFixedWidth(8 * SquareSize + 2 * BoardMargin + 2);
    // The whole board at the default size always fits: so does the window.
    panel11->setMinimumHeight(8 * SquareSize + 2 * BoardMargin);
    Panel2->installEventFilter(this);
    Panel10 = MakePanel(Panel2, "Panel10");
    halves->addWidget(panel11);
    halves->addWidget(Panel10, 1);

    Panel7->setAccessibleName(tr("Players"));
    Panel2->setAccessibleName(tr("Board and chat"));
    panel11->setAccessibleName(tr("Board"));
    Panel10->setAccessibleName(tr("Chat"));
    Board = new TBoardView(panel11);
    Board->setAccessibleDescription(
        tr("Arrow keys move the cursor, Enter or Space picks up your piece and drops it, "
           "Escape puts it back"));
    Board->setObjectName(QStringLiteral("Board"));
    Board->setGeometry(BoardMargin, BoardMargin, 8 * SquareSize, 8 * SquareSize);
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
    Black = MakeShape(panel11, "Black", QRect(QPoint(144, 34), PieceBody), PieceColour(1));
    Red = MakeShape(panel11, "Red", QRect(QPoint(192, 34), PieceBody), PieceColour(0));
    King = MakeShape(panel11, "King", QRect(QPoint(227, 46), KingMarker), KingColour(1));
    WhiteSquare->setAccessibleName(tr("Light square"));
    GreySquare->setAccessibleName(tr("Dark square"));
    Black->setAccessibleName(tr("Black piece"));
    Red->setAccessibleName(tr("Red piece"));
    King->setAccessibleName(tr("King"));

    auto* chat = new QVBoxLayout(Panel10);
    chat->setContentsMargins(0, 0, 0, 0);
    chat->setSpacing(0);
    Memo1 = MakeInParentFont<QPlainTextEdit>(Panel10);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    LayOutAddedLinesAlone(*Memo1);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::TabFocus);
    Memo1->setVerticalScrollBar(new TCachedScrollBar(Qt::Vertical, Memo1));
    Memo1->setHorizontalScrollBar(new TCachedScrollBar(Qt::Horizontal, Memo1));
    Memo1->verticalScrollBar()->setAccessibleName(tr("Transcript, up and down"));
    Memo1->horizontalScrollBar()->setAccessibleName(tr("Transcript, left and right"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    KeepLinesShaped(*Memo1->document());
    Memo1->setAccessibleName(tr("Chat transcript"));
    Memo1->setAccessibleDescription(
        tr("The lines you and your opponent sent: yours begin with %1, your opponent's with "
           "their name and are coloured")
            .arg(QCoreApplication::translate("TMatch", "<You>")));
    Panel12 = MakePanel(Panel10, "Panel12");
    Panel12->setFixedHeight(28);
    // A request of the opponent's (or this player's own, waiting), with its
    // answers; shown only while one is under way.
    RequestBar = new QFrame(Panel10);
    RequestBar->setObjectName(QStringLiteral("RequestBar"));
    RequestBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* requestRow = new QHBoxLayout(RequestBar);
    requestRow->setContentsMargins(4, 2, 4, 2);
    RequestText = new QLabel(RequestBar);
    RequestText->setObjectName(QStringLiteral("RequestText"));
    RequestText->setTextFormat(Qt::PlainText);
    RequestText->setWordWrap(true);
    RequestBar->setAccessibleName(tr("Request from or to the opponent"));
    AcceptButton = new QPushButton(tr("&Accept"), RequestBar);
    AcceptButton->setObjectName(QStringLiteral("AcceptButton"));
    AcceptButton->setAccessibleName(tr("Accept the opponent's request"));
    AcceptButton->setAccessibleDescription(tr("Agree to what the opponent asks"));
    DeclineButton = new QPushButton(tr("D&ecline"), RequestBar);
    DeclineButton->setObjectName(QStringLiteral("DeclineButton"));
    DeclineButton->setAccessibleName(tr("Decline the opponent's request"));
    DeclineButton->setAccessibleDescription(tr("Say no to what the opponent asks"));
    requestRow->addWidget(RequestText, 1);
    requestRow->addWidget(AcceptButton);
    requestRow->addWidget(DeclineButton);
    connect(AcceptButton, &QPushButton::clicked, this, [this] { FMatch->AcceptRequest(); });
    connect(DeclineButton, &QPushButton::clicked, this, [this] { FMatch->DeclineRequest(); });
    RequestBar->hide();
    chat->addWidget(RequestBar);
    chat->addWidget(Memo1, 1);
    chat->addWidget(Panel12);
    auto* input = new QVBoxLayout(Panel12);
    input->setContentsMargins(0, 0, 0, 0);
    Memo2 = MakeInParentFont<QPlainTextEdit>(Panel12);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->document()->setDocumentMargin(2);
    Memo2->installEventFilter(this);
    Memo2->setTabChangesFocus(true);
    Memo2->setAccessibleName(tr("Chat message"));
    Memo2->setAccessibleDescription(tr("Type a line and press Enter to send it"));
    Panel12->setAccessibleName(tr("Chat input"));
    // The chat input has the focus from the start: its caret stops blinking
    // while the user gives no input.
    new TCaretRest(this);
    input->addWidget(Memo2);
    // A peer that sends faster than the screen shows costs one paint a frame.
    new TFramePacer(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAccessibleName(tr("Status bar"));
    StatusBar1->setFixedHeight(25);
    const int widths[2] = {272, 50};
    for (int i = 0; i < 2; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBar1->addWidget(StatusPanels[i]);
    }
    StatusPanels[0]->setAccessibleDescription(tr("Status"));
    StatusPanels[1]->setAccessibleDescription(tr("Connection"));
    StatusPanels[1]->setAccessibleName(tr("Connection"));
    setStatusBar(StatusBar1);

    move(197, 112);
    resize(574, MainMenu1->sizeHint().height() + 359);
    // One PNG: the desktop scales it, and the installed theme icon serves the
    // menus; the SVG would load Qt's SVG plugin at every start.
    setWindowIcon(IconOnFirstUse([] { return PngIcon(QStringLiteral(":/icons/dramlet-64.png")); }));

}

QString TDramlet::StatusText() const {
    return StatusPanels[0]->text();
}

void TDramlet::SetStatusText(const QString& text) {
    StatusPanels[0]->setText(text);
    // A text longer than the panel is read whole from its tooltip.
    StatusPanels[0]->setToolTip(text);
}

void TDramlet::FormCreate() {
    QFile sound(QStringLiteral(":/CHKSND"));
    if (sound.open(QIODevice::ReadOnly)) MoveSound = sound.readAll();
    SoundPlayer = new TSoundPlayer(this);
    SpeedButton6->SetShown(false);
    SpeedButton7->SetShown(false);
    SpeedButton4->setEnabled(false);
    Memo2->clear();
    Memo1->clear();
    // The match reads the counts, makes the game state and places the pieces,
    // telling this window of each.
    FMatch = std::make_unique<TMatch>(static_cast<TMatchView&>(*this), this);
    FLeaving = std::make_unique<TLeaving>(*FMatch);
    FDrag = std::make_unique<TPieceDrag>(*FMatch);
    FDrag->OnChanged = [this] {
        PlacePieces(FMatch->Game());
        Board->CursorChanged();
    };
    FCursor = std::make_unique<TBoardCursor>(*FDrag);
    FCursor->OnChanged = [this] { Board->CursorChanged(); };
    Board->SetCursor(FCursor.get());
    Board->SetGame(&FMatch->Game(), FDrag.get());
    Board->OnCanvasStale = [this] { DrawBoard(); };
    // The Game menu: what two Dramlets agree on (made with the controls),
    // then the game's record, then the player's name.
    GameMenu = new TGameMenu(
        *this, *FileMenu1, FileSeparator, *GameMenu1,
        [this]() -> const TGame& { return FMatch->Game(); },
        [this] {
            // The names go into the saved game's tags, which stay in English.
            const QString opponent = FMatch->OpponentName();
            return TGameMenu::TNames{FMatch->PlayerName(),
                                     opponent.isEmpty() ? QStringLiteral("Opponent") : opponent,
                                     FMatch->IsHost()};
        });
    connect(GameMenu, &TGameMenu::PrivateGameAsked, this, &TDramlet::StartPrivateClick);
    GameMenu->PrivateGameAction->setEnabled(FShownControls && FShownControls->Start &&
                                            !FShownControls->Restarts);
    InviteMenu = new TInviteMenu(*this, *GameMenu1, ResignAction, *FMatch);
    InviteMenu->PrivateAction = GameMenu->PrivateGameAction;
    GameMenu1->addSeparator();
    QAction* name = GameMenu1->addAction(tr("Your &name..."), this, &TDramlet::Name1Click);
    name->setObjectName(QStringLiteral("Name1"));
    name->setShortcut(QKeySequence(tr("Ctrl+Shift+N")));
    connect(GameMenu, &TGameMenu::LastMoveSwitched, this, [this] { ShowGame(FMatch->Game()); });
    GameMenu->AddViewEntries(*ViewMenu1);
    connect(GameMenu, &TGameMenu::OwnAtBottomSwitched, this, &TDramlet::ApplyOrientation);
    DrawBoard();
    ShowGame(FMatch->Game());
    SetTabOrder();
    // The chat input has the focus from the start, though controls before it take it too.
    Memo2->setFocus();
}

void TDramlet::SetTabOrder() {
    // As the window reads: the toolbar, the addresses, the board, the
    // request's answers, the transcript and the line being typed.
    QWidget* order[] = {SpeedButton1, SpeedButton2, SpeedButton4, Edit3, Edit4, Board,
                        AcceptButton, DeclineButton, Memo1, Memo2};
    // Qt links two widgets at a time, so the chain is built from neighbouring pairs, starting with
    // the second entry and the one before it.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TDramlet::DrawBoard() {
    const int square = Board->Square();
    const qreal ratio = Board->devicePixelRatioF();
    // A pixel for each of the screen's: the squares' edges and the marks
    // stay sharp on a scaled screen.
    QImage canvas(QSize(8 * square, 8 * square) * ratio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    {
        QPainter painter(&canvas);
        for (int col = 0; col <= 7; ++col)
            for (int row = 0; row <= 7; ++row)
                painter.fillRect(QRect(col * square, row * square, square, square),
                                 SquareColour(row, col));
    }
    FBareBoard = canvas.copy();
    {
        QPainter painter(&canvas);
        DrawMoveMarks(painter, ShownMarks(), square);
    }
    Board->SetCanvas(canvas);
}

QColor TDramlet::SquareColour(int Row, int Col) const {
    // Half a turn keeps every square's colour: no turn to undo here.
    return ((Row + Col) % 2 == 0 ? WhiteSquare : GreySquare)->Canvas.pixelColor(0, 0);
}

std::vector<TMarkedSquare> TDramlet::ShownMarks() const {
    std::vector<TMarkedSquare> shown = FMarks;
    const TBoardOrientation turn = Board->Orientation();
    for (TMarkedSquare& mark : shown) {
        mark.Row = turn.Row(mark.Row);
        mark.Col = turn.Col(mark.Col);
    }
    return shown;
}

void TDramlet::LayOutBoard() {
    const QRect room = Panel2->contentsRect();
    const int byHeight = (room.height() - 2 * BoardMargin) / 8;
    const int byWidth = (room.width() - ChatWidth - 2 * BoardMargin - 2) / 8;
    const int square = std::max(int(SquareSize), std::min(byHeight, byWidth));
    if (square == Board->Square()) return;
    const int panel = 8 * square + 2 * BoardMargin + 2;
    panel11->setFixedWidth(panel);
    // The own strip and the status text keep to the board's width, as at the
    // default size.
    Panel6->setFixedWidth(panel + 1);
    StatusPanels[0]->setFixedWidth(panel);
    Board->SetSquare(square);
    SizePieces();
    DrawBoard();
    Board->CursorChanged();
}

void TDramlet::ApplyOrientation() {
    const TBoardOrientation turn{FPlaysRed && GameMenu && GameMenu->OwnAtBottom()};
    if (turn == Board->Orientation()) return;
    Board->SetOrientation(turn);
    FCursor->SetOrientation(turn);
    DrawBoard();
    Board->CursorChanged();
}

void TDramlet::SizePieces() {
    const int square = Board->Square();
    // The outline grows with the piece, as the rest of the picture does.
    const auto pen = [square](const TShape& from) {
        QPen pen = from.Pen();
        pen.setWidthF(pen.widthF() * square / SquareSize);
        return pen;
    };
    TPieceLook look;
    look.Body = OnSquare(Red->size(), square);
    look.Marker = OnSquare(King->size(), square);
    look.BodyPen = pen(*Red);
    look.MarkerPen = pen(*King);
    for (int side = 0; side <= 1; ++side) {
        look.Fill[side] = (side == 0 ? Red : Black)->Brush();
        look.MarkerFill[side] = KingColour(side);
    }
    Board->SetPieceLook(look);
}

void TDramlet::FormActivate() {
    FMatch->Activate();
}

void TDramlet::FinishActivationNow() {
    FMatch->FinishActivationNow();
}

void TDramlet::FormDestroy() {
    // Both an accepted close and the destructor come here, in that order in a normal run; the flag
    // lets only the first of them close the match.
    if (FDestroyed) return;
    FDestroyed = true;
    FMatch->Close();
}

void TDramlet::Exit1Click() {
    close();
}

void TDramlet::LeaveNow() {
    FLeavingNow = true;
    if (FQuestion) FQuestion->reject();
    close();
}

void TDramlet::Resign1Click() {
    if (const auto kind = FLeaving->AskResign()) Ask(*kind);
}

void TDramlet::Ask(TLeaveDialog::TKind Kind) {
    if (FQuestion) {
        FQuestion->raise();
        FQuestion->activateWindow();
        return;
    }
    FQuestion = new TLeaveDialog(this, Kind);
    connect(FQuestion, &QDialog::finished, this, &TDramlet::LeaveAnswered);
    // Window-modal and without a loop of its own: the game goes on under it.
    FQuestion->open();
}

void TDramlet::LeaveAnswered(int Answer) {
    if (FQuestion) FQuestion->deleteLater();
    FQuestion = nullptr;
    if (FLeaving->Answer(TLeaveDialog::TAnswer(Answer))) LeaveNow();
}

void TDramlet::Contents1Click() {
    // Made once and kept for later openings. TProgram's destructor deletes it before it releases
    // this window.
    if (!HelpBox) HelpBox = new THelpBox(this);
    HelpBox->exec();
}

void TDramlet::About1Click() {
    if (!AboutBox) AboutBox = new TAboutBox(this);
    AboutBox->ProductName->setText(QStringLiteral("Dramlet"));
    AboutBox->Version->setText(QStringLiteral("1.20"));
    AboutBox->exec();
}

void TDramlet::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The same event arrives when the window loses activation, so the test for being active picks
    // out the gains. FormActivate therefore runs on every return to the window, not just the
    // first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TDramlet::closeEvent(QCloseEvent* event) {
    if (!FLeavingNow && !FDestroyed) {
        if (FQuestion) {
            event->ignore();
            Ask(FQuestion->Kind());
            return;
        }
        if (const auto kind = FLeaving->AskLeave()) {
            event->ignore();
            Ask(*kind);
            return;
        }
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) FormDestroy();
}

void TDramlet::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Without a window manager a shown window may never become active; the
    // first showing counts as the first activation then.
    if (!FMatch->Activated()) QTimer::singleShot(0, this, &TDramlet::FormActivate);
}

bool TDramlet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel2 && event->type() == QEvent::Resize) LayOutBoard();
    if (watched == Memo2 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter sends what was typed whatever modifier is held and on the
        // keypad too, and leaves the input empty: it never breaks the line
        // inside the box, where the next line typed would go astray.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Memo1KeyPress(u'\r');
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Local play and the controls: handed on to the match --------------------

void TDramlet::PieceMouseDown(QPoint Pixel) {
    const QPoint square = Board->SquareAt(Pixel);
    FDrag->PickUp(square.y(), square.x());
}

void TDramlet::PieceMouseMove(QPoint Pixel) {
    const QPoint square = Board->SquareAt(Pixel);
    FDrag->DragTo(square.y(), square.x());
}

void TDramlet::PieceMouseUp(QPoint Pixel) {
    const QPoint square = Board->SquareAt(Pixel);
    FDrag->Drop(square.y(), square.x());
}

void TDramlet::Button1Click() {
    FMatch->Start();
    TypeIntoChatOnceUnderWay(SpeedButton1);
}

void TDramlet::Button2Click() {
    FMatch->Join();
    TypeIntoChatOnceUnderWay(SpeedButton2);
}

// The pressed button greys out once the copy listens or connects, and the focus
// would fall to the next control that takes it, the "You" address box; the
// player's next keys belong in the chat instead. A button still enabled (Join
// cancelled, Start refused) keeps the focus where it was.
void TDramlet::TypeIntoChatOnceUnderWay(const QWidget* Pressed) {
    if (!Pressed->isEnabled()) Memo2->setFocus(Qt::OtherFocusReason);
}

void TDramlet::PassClick() {
    FMatch->Pass();
}

void TDramlet::RestartGame() {
    FMatch->Restart();
}

void TDramlet::Memo1KeyPress(char16_t Key) {
    if (Key != u'\r') return;
    // Every line the input holds goes, wherever the caret was: nothing the
    // player typed (or pasted) is thrown away.
    const QStringList lines = Memo2->toPlainText().split(u'\n');
    Memo2->clear();
    for (const QString& line : lines)
        if (!line.isEmpty()) FMatch->SendChatLine(line);
}

// --- What the match shows ------------------------------------------------------

void TDramlet::PlacePieces(const TGame& Game) {
    if (!FPiecesMade) MakePieces();
    // Only the pieces on squares that changed, and the one carried, move.
    const auto& now = Game.Cells();
    const bool holding = FDrag && FDrag->Holding();
    const int from[2] = {holding ? FDrag->FromRow() : -1, holding ? FDrag->FromCol() : -1};
    const int at[2] = {holding ? FDrag->ShownRow() : -1, holding ? FDrag->ShownCol() : -1};
    const bool handMoved = holding != FShownHolding || from[0] != FShownFrom[0] ||
                           from[1] != FShownFrom[1] || at[0] != FShownAt[0] || at[1] != FShownAt[1];
    bool dirty[2][13] = {};
    bool any = false;
    for (int row = 0; row <= 7; ++row) {
        if (std::memcmp(FShownPosition.Cells[row], now[row], sizeof now[row]) == 0) continue;
        for (int col = 0; col <= 7; ++col) {
            const TCell was = FShownPosition.Cells[row][col], is = now[row][col];
            if (was == is) continue;
            if (!was.Empty()) dirty[was.Side][was.Index] = true;
            if (!is.Empty()) dirty[is.Side][is.Index] = true;
            any = true;
        }
    }
    if (handMoved) {
        for (const auto& square : {std::pair{FShownFrom[0], FShownFrom[1]}, std::pair{from[0], from[1]}}) {
            const TCell cell = Game.At(square.first, square.second);
            if (!cell.Empty()) dirty[cell.Side][cell.Index] = true;
            const TCell shown = FShownPosition.At(square.first, square.second);
            if (!shown.Empty()) dirty[shown.Side][shown.Index] = true;
        }
        any = true;
    }
    std::memcpy(FShownPosition.Cells, now, sizeof now);
    FShownHolding = holding;
    FShownFrom[0] = from[0];
    FShownFrom[1] = from[1];
    FShownAt[0] = at[0];
    FShownAt[1] = at[1];
    if (!any) return;
    TPiecePlace target[2][13] = {};
    for (int row = 0; row <= 7; ++row)
        for (int col = 0; col <= 7; ++col) {
            const TCell cell = now[row][col];
            if (!cell.Empty() && dirty[cell.Side][cell.Index])
                target[cell.Side][cell.Index] = {true, row, col, cell.King};
        }
    if (holding) {
        const TCell held = Game.At(from[0], from[1]);
        if (!held.Empty()) {
            target[held.Side][held.Index].Row = at[0];
            target[held.Side][held.Index].Col = at[1];
        }
    }
    for (int side = 0; side <= 1; ++side)
        for (int n = 1; n <= 12; ++n)
            if (dirty[side][n]) Board->ShowPiece(side, n, target[side][n]);
}

void TDramlet::MakePieces() {
    FPiecesMade = true;
    SizePieces();
    Board->OnPieceDown = [this](QPoint pixel) { PieceMouseDown(pixel); };
    Board->OnPieceMove = [this](QPoint pixel) { PieceMouseMove(pixel); };
    Board->OnPieceUp = [this](QPoint pixel) { PieceMouseUp(pixel); };
    for (int side = 0; side <= 1; ++side)
        for (int n = 1; n <= 12; ++n)
            Board->ShowPiece(side, n, {true, OpeningRow(n, uint8_t(side)), OpeningCol(n, uint8_t(side)), false});
    FShownPosition = TGame().Position();
}

void TDramlet::ShowStatus(const QString& Text) {
    SetStatusText(Text);
}

void TDramlet::ShowTurn(TTurnShown Turn) {
    SpeedButton6->SetShown(Turn == TTurnShown::Own);
    SpeedButton7->SetShown(Turn == TTurnShown::Opponent);
    // The title and the markers' names follow with the window's next paint:
    // once a frame, however many turns a burst from the peer brings. A
    // window not shown has no paint to wait for.
    FTitleTurn = Turn;
    FTitleStale = true;
    if (!isVisible()) ShowTitle();
}

void TDramlet::ShowTitle() {
    FTitleStale = false;
    SpeedButton6->TellName();
    SpeedButton7->TellName();
    // The title says whose turn it is, where the task bar and screen readers see it.
    const QString title = FTitleTurn == TTurnShown::Own        ? tr("Dramlet - your turn")
                          : FTitleTurn == TTurnShown::Opponent ? tr("Dramlet - opponent's turn")
                                                               : QStringLiteral("Dramlet");
    if (title == windowTitle()) return;
    setWindowTitle(title);
    // Qt does not tell screen readers of the new title itself.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

bool TDramlet::event(QEvent* Event) {
    if (Event->type() == QEvent::UpdateRequest && FTitleStale) ShowTitle();
    return QMainWindow::event(Event);
}

void TDramlet::ShowControls(const TControlsState& State) {
    // Each control is set only when what it shows changes: the same state
    // again costs nothing, and screen readers hear of real changes alone.
    const std::optional<TControlsState> was = FShownControls;
    if (was && *was == State) return;
    FShownControls = State;
    const auto changed = [&](bool TControlsState::*Field) {
        return !was || (*was).*Field != State.*Field;
    };
    for (const auto& [field, button, action] :
         {std::tuple{&TControlsState::Start, SpeedButton1, StartAction},
          std::tuple{&TControlsState::Join, SpeedButton2, JoinAction},
          std::tuple{&TControlsState::Pass, SpeedButton4, PassAction}})
        if (changed(field)) {
            button->setEnabled(State.*field);
            action->setEnabled(State.*field);
        }
    // A private game is started as Start starts one, never as a restart.
    // (The menus may be made after the first state: they follow every change.)
    if (GameMenu) GameMenu->PrivateGameAction->setEnabled(State.Start && !State.Restarts);
    if (InviteMenu) InviteMenu->ControlsChanged(State.Join);
    const QString start = State.Restarts ? tr("Restart") : tr("Start");
    if (changed(&TControlsState::Restarts) && SpeedButton1->accessibleName() != start) {
        SpeedButton1->setToolTip(start);
        SpeedButton1->setAccessibleName(start);
        SpeedButton1->setAccessibleDescription(
            State.Restarts ? tr("Begin a new game with the opponent on both sides")
                           : tr("Wait for an opponent to join; you play black and move first"));
    }
    const bool classicChanged = changed(&TControlsState::PeerClassic);
    const QString classic =
        State.PeerClassic ? tr("The opponent's program does not offer this.") : QString();
    for (const auto& [field, action] : {std::pair{&TControlsState::Resign, ResignAction},
                                        std::pair{&TControlsState::Draw, DrawAction},
                                        std::pair{&TControlsState::Rematch, RematchAction},
                                        std::pair{&TControlsState::Takeback, TakebackAction}}) {
        if (changed(field)) action->setEnabled(State.*field);
        if (!classicChanged) continue;
        action->setToolTip(classic.isEmpty() ? action->text().remove(u'&') : classic);
        action->setStatusTip(classic);
    }
}

void TDramlet::ShowOpponentName(const QString& Name) {
    const QString caption = Name.isEmpty() ? tr("Opponent") : Name;
    // The label is only 60 pixels wide, so a long name is cut with an ellipsis; the accessible
    // name set below carries it in full.
    Label5->setText(Label5->fontMetrics().elidedText(caption, Qt::ElideRight, Label5->width()));
    Label5->setToolTip(Name);
    Label5->setAccessibleName(Name.isEmpty() ? tr("Opponent")
                                             : tr("Opponent: %1").arg(Name));
}

void TDramlet::ShowRequest(const QString& Text, bool Answerable) {
    RequestText->setText(Text);
    // The buttons are shown only for a request this player can answer; for the player's own
    // pending request the bar holds just the text. An empty text hides the whole bar.
    AcceptButton->setVisible(Answerable);
    DeclineButton->setVisible(Answerable);
    RequestBar->setVisible(!Text.isEmpty());
}

void TDramlet::Name1Click() {
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Your name"),
                                               tr("The name your opponent sees:"),
                                               QLineEdit::Normal, FMatch->PlayerName(), &ok);
    // Cancelling the dialog leaves the name alone; an accepted empty one is passed on for the
    // match to deal with.
    if (ok) FMatch->SetPlayerName(name);
}

void TDramlet::ShowOwnCounts(int32_t Wins, int32_t Losses) {
    Label7->setText(QString::number(Wins));
    Label8->setText(QString::number(Losses));
    // A bare number tells a screen reader little, so the accessible name repeats it with its
    // meaning.
    Label7->setAccessibleName(tr("Your wins: %1").arg(Wins));
    Label8->setAccessibleName(tr("Your losses: %1").arg(Losses));
}

void TDramlet::ShowOpponentCounts(const QString& Wins, const QString& Losses) {
    // The opponent's counts arrive as text and are shown as they came, without being turned into
    // numbers.
    Label9->setText(Wins);
    Label11->setText(Losses);
    Label9->setAccessibleName(tr("Opponent's wins: %1").arg(Wins));
    Label11->setAccessibleName(tr("Opponent's losses: %1").arg(Losses));
}

void TDramlet::ShowSides(bool Host) {
    Shape1->SetBrush(Host ? Qt::black : Qt::red);
    Shape2->SetBrush(Host ? Qt::red : Qt::black);
    Shape1->show();
    Shape2->show();
    Shape1->setAccessibleDescription(Host ? tr("black") : tr("red"));
    Shape2->setAccessibleDescription(Host ? tr("red") : tr("black"));
    FPlaysRed = !Host;
    ApplyOrientation();
    FCursor->Home(Host);
}

void TDramlet::ShowOpponentAddress(const QString& Address) {
    Edit4->setText(Address);
}

void TDramlet::ShowOwnAddress(const TOwnAddress& Own) {
    Edit3->setText(Own.Shown);
    Edit3->setToolTip(Own.ToolTip);
    StatusPanels[1]->setText(Own.Word);
    // With no word to show, the panel falls back to its general name instead of being left
    // nameless for screen readers.
    StatusPanels[1]->setAccessibleName(Own.Word.isEmpty() ? tr("Connection") : Own.Word);
    StatusPanels[1]->setToolTip(Own.WordTip);
}

int TDramlet::Memo1LineCount() const {
    // An empty document still has one block, so blockCount alone would report one line for an
    // empty transcript.
    return Memo1->document()->isEmpty() ? 0 : Memo1->document()->blockCount();
}

void TDramlet::ShowChatLine(const QString& Line) {
    if (Memo1LineCount() > 250) Memo1->clear();
    AppendLine(*Memo1, Line, TLineFrom::Opponent);
}

void TDramlet::ExtendChatLine(const QString& More) {
    // A cursor of its own edits the document, so the reader's selection in the transcript is not
    // replaced. It also works although the box is read-only, which only stops the user's typing.
    QTextCursor end(Memo1->document());
    end.movePosition(QTextCursor::End);
    end.insertText(More);
}

void TDramlet::ShowOwnLine(const QString& Line) {
    AppendLine(*Memo1, Line, TLineFrom::Player);
}

void TDramlet::ShowNotice(const QStringList& Lines) {
    for (const QString& line : Lines)
        AppendLine(*Memo1, line, TLineFrom::Program);
    Memo1->horizontalScrollBar()->setValue(0);
}

void TDramlet::ShowGameLine(const QString& Line) {
    if (Memo1LineCount() > 250) Memo1->clear();
    // Grey and slanted, and said as the game's: no player's line looks or
    // reads like it.
    Memo1->appendPlainText(tr("Game: %1").arg(Line));
    QTextCursor line(Memo1->document()->lastBlock());
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat look;
    look.setFontItalic(true);
    look.setForeground(palette().color(QPalette::PlaceholderText));
    line.mergeCharFormat(look);
}

void TDramlet::PlayMoveSound() {
    // Before the menu exists there is no switch to ask, and the sound counts as on.
    if (GameMenu && !GameMenu->SoundOn()) return;
    SoundPlayer->Play(MoveSound);
}

void TDramlet::ShowGame(const TGame& Game) {
    // A piece carried that may no longer be carried goes back first.
    if (FDrag) FDrag->GameChanged();
    PlacePieces(Game);
    if (FCursor) {
        // A new game: the cursor starts on the player's own side.
        if (Game.Serial() != FCursorGame) {
            FCursorGame = Game.Serial();
            FCursor->Home(!FPlaysRed);
        }
        // What lies under the cursor, or what it holds, may have changed.
        Board->CursorChanged();
    }
    if (!GameMenu) return; // still being made
    GameMenu->GameChanged(Game);
    Board->SquaresChanged();
    AnnounceOpponentMove(Game);
    std::vector<TMarkedSquare> marks;
    if (GameMenu->ShowLastMove()) marks = LastMoveSquares(Game.LastTurn());
    if (marks == FMarks) return;
    // Only the squares whose marks come or go are drawn again (and so
    // repainted): a whole board a move would repaint under every piece.
    std::vector<TMarkedSquare> changed = FMarks;
    changed.insert(changed.end(), marks.begin(), marks.end());
    FMarks = marks;
    if (Board->CanvasStale()) {
        DrawBoard();
        return;
    }
    {
        // One painter for all of it: a painter a square would cost more than
        // the squares themselves.
        QPainter painter(&Board->Canvas);
        // A square comes back as a copy of the bare board's: a blit.
        const qreal ratio = FBareBoard.devicePixelRatio();
        for (const TMarkedSquare& m : changed) {
            const QRect square = Board->SquareRect(m.Row, m.Col);
            painter.drawImage(square, FBareBoard,
                              QRectF(QPointF(square.topLeft()) * ratio, QSizeF(square.size()) * ratio));
        }
        DrawMoveMarks(painter, ShownMarks(), Board->Square());
    }
    for (const TMarkedSquare& m : changed)
        Board->update(Board->SquareRect(m.Row, m.Col));
}

void TDramlet::AnnounceOpponentMove(const TGame& Game) {
    if (Game.Serial() != FToldGame) {
        // A new game: whatever is in it is new.
        FToldGame = Game.Serial();
        FToldTurns = 0;
        FToldSteps = 0;
    }
    const size_t turns = size_t(Game.TurnCount());
    const TTurnRecord* played = Game.LastTurn();
    if (turns < FToldTurns) {
        // A move taken back: nothing new was played.
        FToldTurns = turns;
        FToldSteps = played ? played->Steps.size() : 0;
        return;
    }
    if (!played) return;
    const TTurnRecord& last = *played;
    if (turns == FToldTurns && last.Steps.size() == FToldSteps) return;
    const size_t toldTurns = FToldTurns, toldSteps = FToldSteps;
    FToldTurns = turns;
    FToldSteps = last.Steps.size();
    // Nobody listens until a screen reader asks: the text is not made for nothing.
    if (!Board->Read()) return;
    // The newest of the opponent's turns since the last told, or the last
    // told grown by a jump: one read may bring the opponent's move and a
    // pass after it. Turns past the record and before the last are not kept.
    const uint8_t own = FMatch->IsHost() ? 1 : 0;
    for (size_t n = turns; n-- > 0 && n + 1 >= toldTurns;) {
        const TTurnRecord* turn =
            n + 1 == turns ? played : n < Game.Turns().size() ? &Game.Turns()[n] : nullptr;
        if (!turn || turn->Side == own) continue;
        if (n + 1 == toldTurns && turn->Steps.size() == toldSteps) return; // told already
        Board->Announce(turn->Steps.empty() ? tr("Opponent passed")
                                            : tr("Opponent moved %1").arg(TurnNotation(*turn)));
        return;
    }
}

bool TDramlet::AskJoinAddress(QString& Address) {
    QString code;
    return AskJoin(Address, code);
}

bool TDramlet::AskJoin(QString& Address, QString& Code) {
    Code.clear();
    if (AskAddress) return AskAddress(Address);
    TJoinDialog dialog(this, &FMatch->LanGames(), GamePort);
    if (dialog.exec() != QDialog::Accepted) return false;
    Address = dialog.Address();
    Code = dialog.Code();
    return true;
}

void TDramlet::StartPrivateClick() {
    const QString code = FMatch->StartPrivate();
    if (code.isEmpty()) return;
    if (ShowPrivateCode) {
        ShowPrivateCode(code);
        return;
    }
    auto* dialog = new TPrivateCodeDialog(this, code);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TDramlet::DrawAttention() {
    // A player already looking at this window needs no alert.
    if (isActiveWindow()) return;
    // A callback, when set, takes the place of the desktop's own alert, which marks the window for
    // attention without bringing it forward.
    if (Alert)
        Alert();
    else
        QApplication::alert(this);
}
