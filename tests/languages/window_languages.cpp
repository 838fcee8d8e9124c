// The window in the user's language: started as the program starts (the
// application object picks the translation from LANG / LC_ALL), under the
// language given as the first argument (de, fr or en). ctest runs it once
// under each locale.
#include "app/Application.h"
#include "app/Translations.h"
#include "app/boardclass.h"
#include "dialogs/JoinDialog.h"
#include "dialogs/LeaveDialog.h"
#include "dialogs/SimpleRichHelp.h"
#include "dialogs/Simpleabout.h"
#include "session/NetworkSettings.h"
#include "session/OwnAddress.h"
#include "support/test_support.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

// Texts in the failure messages as text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString Language; // "de", "fr" or "en": what this run's locale asks for

// One text as each language shows it.
struct TText {
    const char* What;
    QString En, De, Fr;
    QString Expected() const { return Language == "de" ? De : Language == "fr" ? Fr : En; }
};

TDramlet& OpenWindow(std::unique_ptr<TDramlet>& window) {
    window = std::make_unique<TDramlet>();
    // Only loopback: the status says the connection is not available, on any machine.
    window->Match().AddressSources = {
        [] { return std::optional<std::string>("dramlet-test"); },
        [](const std::string&) {
            return std::optional<std::vector<TIPv4Address>>(
                std::vector<TIPv4Address>{qToBigEndian<quint32>(0x7f000001)});
        },
        [] { return std::vector<TInterfaceAddress>(); }};
    window->Match().AddressLookupBoundMs = 0;
    return *window;
}

QString MenuTitle(TDramlet& w, int index) {
    const QList<QAction*> menus = w.MainMenu1->actions();
    return index < menus.size() ? menus[index]->text() : QString();
}

QString ActionText(TDramlet& w, const char* name) {
    auto* action = w.findChild<QAction*>(QLatin1String(name));
    return action ? action->text() : QStringLiteral("(no action %1)").arg(QLatin1String(name));
}

// The texts of the .ts for this language whose translation is not the
// English itself: none of them may show in English.
QSet<QString> TranslatedSources() {
    QSet<QString> sources;
    QFile ts(QStringLiteral(DRAMLET_TRANSLATIONS_DIR "/dramlet_%1.ts").arg(Language));
    if (!ts.open(QIODevice::ReadOnly)) return sources;
    QXmlStreamReader xml(&ts);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("source")) source = xml.readElementText();
        if (xml.name() == QLatin1String("translation") &&
            xml.readElementText(QXmlStreamReader::IncludeChildElements) != source)
            sources.insert(source);
    }
    return sources;
}

// Every text the window shows a user: menus and their entries, tool tips,
// labels, accessible names, the status bar.
QStringList ShownTexts(TDramlet& w) {
    QStringList texts;
    for (QAction* action : w.findChildren<QAction*>())
        texts << action->text() << action->toolTip() << action->statusTip();
    for (QWidget* widget : w.findChildren<QWidget*>()) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
    }
    texts.removeAll(QString());
    return texts;
}

class WindowLanguage : public ::testing::Test {
protected:
    void TearDown() override { window.reset(); }
    std::unique_ptr<TDramlet> window;
};

TEST_F(WindowLanguage, TheLocaleChoosesTheTranslation) {
    EXPECT_EQ(ChooseLanguage(QLocale::system()), Language) << "LANG=" << qgetenv("LANG").constData();
    // The user's language, by its locale's first interface language.
    const std::map<const char*, const char*> cases = {
        {"de_DE", "de"}, {"de_AT", "de"}, {"de_CH", "de"}, {"fr_FR", "fr"}, {"fr_CA", "fr"},
        {"fr_BE", "fr"}, {"en_US", "en"}, {"en_GB", "en"}, {"es_ES", "en"}, {"C", "en"}};
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(ChooseLanguage(QLocale(QLatin1String(locale))), QLatin1String(language))
            << locale;
}

TEST_F(WindowLanguage, TheMainWindowSpeaksTheLanguage) {
    TDramlet& w = OpenWindow(window);
    w.show();
    w.FormActivate();
    ASSERT_TRUE(WaitFor([&] { return w.Match().Activated(); }));
    const TText texts[] = {
        {"File menu", "&File", "&Datei", "&Fichier"},
        {"Game menu", "&Game", "&Spiel", "&Partie"},
        {"View menu", "&View", "&Ansicht", "Affic&hage"},
        {"Help menu", "&Help", "&Hilfe", "&Aide"},
        {"Exit", "E&xit", "&Beenden", "&Quitter"},
        {"Resign", "&Resign", "&Aufgeben", "&Abandonner"},
        {"Offer a draw", "Offer a &draw", "&Remis anbieten", "Proposer la &nulle"},
        {"Save game", "&Save game...", "Partie &speichern...", "Enregistrer la &partie..."},
        {"Own pieces at the bottom", "Own pieces at the &bottom", "Eigene Steine &unten",
         "Mes pions en &bas"},
        {"Contents", "&Contents", "&Inhalt", "&Sommaire"},
        {"Start", "Start", "Starten", "Démarrer"},
        {"Join", "Join", "Beitreten", "Rejoindre"},
        {"Pass", "Pass Turn", "Zug abgeben", "Passer le tour"},
        {"own name", "You", "Sie", "Vous"},
        {"opponent's name", "Opponent", "Gegner", "Adversaire"},
        {"wins", "W:", "S:", "V\u00a0:"},
        {"losses", "L:", "N:", "D\u00a0:"},
        {"opponent's address", "Opponent's IP address", "IP-Adresse des Gegners",
         "Adresse IP de l'adversaire"},
        {"status", "Internet connection not available.", "Internetverbindung nicht verfügbar.",
         "Connexion Internet indisponible."},
        {"accept", "&Accept", "&Annehmen", "&Accepter"},
    };
    const QString shown[] = {
        MenuTitle(w, 0),
        MenuTitle(w, 1),
        MenuTitle(w, 2),
        MenuTitle(w, 3),
        ActionText(w, "Exit1"),
        ActionText(w, "Resign1"),
        ActionText(w, "Draw1"),
        ActionText(w, "SaveAction"),
        ActionText(w, "OwnAtBottomAction"),
        ActionText(w, "Contents1"),
        w.SpeedButton1->toolTip(),
        w.SpeedButton2->toolTip(),
        w.SpeedButton4->toolTip(),
        w.Label1->text(),
        w.Label5->text(),
        w.Label2->text(),
        w.Label3->text(),
        w.Edit4->toolTip(),
        w.StatusText(),
        w.AcceptButton->text(),
    };
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(shown[i], texts[i].Expected()) << texts[i].What;

    // Nothing the window shows is left in English where the translation differs.
    const QSet<QString> translated = TranslatedSources();
    if (Language != "en") {
        ASSERT_GT(translated.size(), 100);
        for (const QString& text : ShownTexts(w))
            EXPECT_FALSE(translated.contains(text)) << "still in English: " << text.toStdString();
    }
}

// A count is told in the language's plural forms.
TEST_F(WindowLanguage, CountsTakeThePluralForm) {
    const struct {
        int Seconds;
        TText Said;
    } cases[] = {
        {1, {"", "only 1 seconds", "nur für 1 Sekunde frei", "que pour 1 seconde à la fois"}},
        {30, {"", "only 30 seconds", "nur für 30 Sekunden frei", "que pour 30 secondes à la fois"}},
    };
    for (const auto& c : cases) {
        TPortMapping mapping;
        mapping.State = TPortMapping::Mapped;
        mapping.Method = TMappingMethod::NatPmp;
        mapping.ExternalAddress = QStringLiteral("203.0.113.1");
        mapping.Lifetime = c.Seconds;
        mapping.LeaseTooShort = mapping.MayBeUnreachable = true;
        const QString tip =
            DescribeOwnAddress(QStringLiteral("192.0.2.2"), mapping, {}, true, true).ToolTip;
        EXPECT_TRUE(tip.contains(c.Said.Expected())) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QLatin1String("5002"))) << tip.toStdString();
    }
}

// German runs long: every text the status bar's panels show fits them as well
// as the English does, and so do the lines of the transcript's notice.
TEST_F(WindowLanguage, TheTextsFitTheirPanels) {
    TDramlet& w = OpenWindow(window);
    w.show();
    const struct {
        const char* Context;
        const char* Source;
        QWidget* Panel;
    } cases[] = {
        {"TMatch", "Activating internet connection......wait 1:30 if stuck", w.StatusPanels[0]},
        {"TMatch", "Internet connection active.", w.StatusPanels[0]},
        {"TMatch", "Internet connection not available.", w.StatusPanels[0]},
        {"TMatch", "Waiting for other player.", w.StatusPanels[0]},
        {"TMatch", "Looking for game.", w.StatusPanels[0]},
        {"TMatch", "Connected to opponent.", w.StatusPanels[0]},
        {"TMatch", "Opponent's move refused: not a legal move.", w.StatusPanels[0]},
        {"TMatch", "Opponent has left the game.", w.StatusPanels[0]},
        {"TMatch", "The other player is already in a game.", w.StatusPanels[0]},
        {"TMatch", "You resigned.", w.StatusPanels[0]},
        {"TMatch", "Draw agreed.", w.StatusPanels[0]},
        {"TMatch", "Move taken back.", w.StatusPanels[0]},
        {"TMatch", "Opponent resigned.", w.StatusPanels[0]},
        {"TMatch", "Your opponent declined the draw.", w.StatusPanels[0]},
        {"TMatch", "Your opponent declined a new game.", w.StatusPanels[0]},
        {"TMatch", "Your opponent declined the takeback.", w.StatusPanels[0]},
        {"TMatch", "Your wins and losses cannot be saved:", w.Memo1->viewport()},
        {"OwnAddress", "Off", w.StatusPanels[1]},
        {"OwnAddress", "Asking", w.StatusPanels[1]},
        {"OwnAddress", "Open?", w.StatusPanels[1]},
        {"OwnAddress", "Open", w.StatusPanels[1]},
        {"OwnAddress", "Closed", w.StatusPanels[1]},
    };
    for (const auto& c : cases) {
        const QFontMetrics metrics(c.Panel->font());
        const QString shown = QCoreApplication::translate(c.Context, c.Source);
        const int room = std::max(c.Panel->contentsRect().width(),
                                  metrics.horizontalAdvance(QLatin1String(c.Source)));
        EXPECT_LE(metrics.horizontalAdvance(shown), room) << shown.toStdString();
    }
}

TEST_F(WindowLanguage, TheDialogsSpeakTheLanguage) {
    TDramlet& w = OpenWindow(window);
    TJoinDialog join(&w);
    EXPECT_EQ(join.windowTitle(), (TText{"", "Computer to connect to", "Mit Computer verbinden",
                                         "Ordinateur auquel se connecter"}.Expected()));
    EXPECT_EQ(join.Prompt->text(),
              (TText{"", "Address (either IP or Name):", "Adresse (IP-Adresse oder Name):",
                     "Adresse (adresse IP ou nom)\u00a0:"}.Expected()));
    // The standard buttons come from Qt's own translation.
    if (Language != "en") {
        ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                  QStringLiteral("/qtbase_") + Language + QStringLiteral(".qm")))
            << "Qt's own translations are missing: install qt6-translations-l10n";
    }
    auto* buttons = join.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(),
              (TText{"", "Cancel", "Abbrechen", "Annuler"}.Expected()));

    // The question before leaving: its answers in the language, each with a
    // key of its own.
    for (auto kind : {TLeaveDialog::TKind::ResignOrLeave, TLeaveDialog::TKind::Leave,
                      TLeaveDialog::TKind::Resign}) {
        TLeaveDialog leave(&w, kind);
        QSet<QChar> keys;
        for (QPushButton* button : leave.findChildren<QPushButton*>()) {
            const qsizetype at = button->text().indexOf(u'&');
            if (at < 0) continue;
            const QChar key = button->text().at(at + 1).toLower();
            EXPECT_FALSE(keys.contains(key)) << button->text().toStdString();
            keys.insert(key);
        }
        EXPECT_EQ(leave.CancelButton->text(),
                  (TText{"", "Cancel", "Abbrechen", "Annuler"}.Expected()));
        if (kind == TLeaveDialog::TKind::ResignOrLeave) {
            EXPECT_EQ(leave.ResignButton->text(),
                      (TText{"", "&Resign and leave", "&Aufgeben und gehen",
                             "&Abandonner et quitter"}.Expected()));
            EXPECT_EQ(leave.LeaveButton->text(),
                      (TText{"", "&Leave (the game can be resumed later)",
                             "&Verlassen (die Partie kann später fortgesetzt werden)",
                             "&Quitter (la partie pourra être reprise plus tard)"}.Expected()));
        }
        if (kind == TLeaveDialog::TKind::Resign) {
            EXPECT_EQ(leave.Text->text(),
                      (TText{"", "Resign this game? Your opponent wins it.",
                             "Diese Partie aufgeben? Ihr Gegner gewinnt sie.",
                             "Abandonner cette partie\u00a0? Votre adversaire la gagne."}
                           .Expected()));
        }
    }

    TAboutBox about(&w);
    about.ProductName->setText(QStringLiteral("Dramlet"));
    about.show();
    EXPECT_EQ(about.windowTitle(),
              (TText{"", "About Dramlet", "Über Dramlet", "À propos de Dramlet"}.Expected()));
    EXPECT_EQ(about.Credit->text(),
              (TText{"", "Dramlet, made by the Dramlet team", "Dramlet, gemacht vom Dramlet-Team",
                     "Dramlet, réalisé par l'équipe Dramlet"}.Expected()));
    // Every label fits the white panel, in every language.
    for (QLabel* label : about.findChildren<QLabel*>())
        EXPECT_LE(label->geometry().right(), about.Panel1->width()) << label->text().toStdString();

    // The help document is the one in the same language.
    THelpBox help(&w);
    EXPECT_EQ(help.windowTitle(), (TText{"", "Help", "Hilfe", "Aide"}.Expected()));
    EXPECT_TRUE(help.RichEdit1->toPlainText().startsWith(
        TText{"", "Dramlet Help", "Dramlet-Hilfe", "Aide de Dramlet"}.Expected()))
        << help.RichEdit1->toPlainText().left(40).toStdString();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s de|fr|en [gtest options]\n", argv[0]);
        return 2;
    }
    Language = QString::fromLatin1(argv[1]);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/dramlet-test-bus", 1);
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia*=false\nqt.qpa.*=false"));
    // The program's own application object: it loads the translation.
    TDramletApplication app(argc, argv);
    TSoundPlayer::SetOutputFactory(nullptr);
    CurrentNetworkSettings().PortMapping = false;
    CurrentNetworkSettings().Announce = false;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
