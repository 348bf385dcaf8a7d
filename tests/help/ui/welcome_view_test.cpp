/*
 * Drives the welcome screen as a user would, with clicks and keys, and checks which card it shows
 * and what reaches the application state. A test first builds folder trees in a temporary home,
 * then calls openView(), which shows the view and waits for the detection to end. Later changes
 * come from the model, the state or a button, and relayout() must follow before new widgets are
 * looked up or measured. The folder panel and the web link are answered by the fixture, which
 * counts the calls instead of opening anything.
 */
#include "help/ui/welcome_view.h"

#include "app/app_state.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/ui/help_view_support.h"
#include "help/ui/middle_elided_label.h"
#include "help/welcome_fixture.h"

#include <QAccessible>
#include <QDialog>
#include <QProgressBar>

namespace orvel {
namespace {

using testing::LookAndLanguage;

// The view's services and the finished handler write to members of the base fixture. Members of
// this class are destroyed before those of the base, so the view is gone before the things it
// refers to.
class WelcomeViewTest : public testing::WelcomeFixture {
  protected:
    // Reuses the state if the test has already made one, which lets a test prepare flags
    // beforehand; otherwise it makes a new one. Trees the first detection should find must exist
    // before the call. awaitDetection() returns at once when nothing is running, so this counts on
    // the scan having begun by the time the view is shown.
    WelcomeView &openView()
    {
        QDir().mkpath(home());
        view = std::make_unique<WelcomeView>(state ? *state : makeState(), services());
        QObject::connect(&view->model(), &WelcomeModel::finished, [this] { ++finishedCount; });
        testing::showActive(*view);
        awaitDetection(view->model());
        relayout();
        return *view;
    }
    // Brings the widgets up to date after a change. Deferred deletions are sent explicitly because
    // processEvents() alone does not deliver them here, and a replaced card would still be found
    // by name. They go first so that doomed widgets take no part in the layouts activated
    // afterwards.
    void relayout()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        view->layout()->activate();
        for (QWidget *child : view->findChildren<QWidget *>())
            if (child->layout())
                child->layout()->activate();
    }
    // The first widget of that name which is not hidden within the view, or null. Hidden widgets
    // stay in the object tree, so findChild() alone could return one the user does not see. Tests
    // use the null result to assert that a card is absent.
    template <typename T = QWidget> T *shown(const char *name) const
    {
        for (T *widget : view->findChildren<T *>(QString::fromLatin1(name)))
            if (widget->isVisibleTo(view.get()))
                return widget;
        return nullptr;
    }
    // Like shown(), but gathers every match, for rows that repeat under one name. The list is
    // empty when none is visible.
    template <typename T = QWidget> QList<T *> allShown(const char *name) const
    {
        QList<T *> result;
        for (T *widget : view->findChildren<T *>(QString::fromLatin1(name)))
            if (widget->isVisibleTo(view.get()))
                result << widget;
        return result;
    }

    LookAndLanguage restore;
    // Declared after `restore`, so it is destroyed first and no view is open any more when that
    // member goes.
    std::unique_ptr<WelcomeView> view;
};

TEST_F(WelcomeViewTest, FoundCardWithThreeVoices)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QString folder = tree(inHome("Desktop/NEUTRINO"), voices({"A", "B", "C"}));
    openView();
    EXPECT_EQ(view->size(), QSize(620, 580));
    ASSERT_NE(shown("foundCard"), nullptr);
    EXPECT_EQ(shown<MiddleElidedLabel>("successDetail")->fullText(), folder);
    EXPECT_EQ(allShown("checkRow").size(), 2);
    EXPECT_EQ(shown<QLabel>("voicesCount")->text(), QStringLiteral("キャラクター: 3件"));
    EXPECT_EQ(shown<QLabel>("voicesNames")->text(), QStringLiteral("A, B, C"));
    EXPECT_TRUE(shown<StudioButton>("useButton")->isEnabled());
    EXPECT_NE(shown("chooseButton"), nullptr);
    EXPECT_EQ(shown("candidateList"), nullptr);
    EXPECT_EQ(shown("notFoundCard"), nullptr);
}

TEST_F(WelcomeViewTest, AFolderWithoutVoicesShowsNoneWithTheWarningMark)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    // An empty initializer keeps the defaults of Tree: both programs are present and there are no
    // voices. The folder is therefore found, and only the voices line carries a warning.
    tree(inHome("Desktop/NEUTRINO"), {});
    openView();
    EXPECT_EQ(shown<QLabel>("voicesCount")->text(), QStringLiteral("Voices: None"));
    EXPECT_EQ(shown("voicesNames"), nullptr);
    // The mark is drawn in the warning colour.
    const QImage mark = shown<SymbolLabel>("voicesMark")->pixmap().toImage();
    bool warning = false;
    const QColor expected = StudioLook::color(StudioColor::StudioWarning);
    for (int y = 0; y < mark.height() && !warning; ++y)
        for (int x = 0; x < mark.width() && !warning; ++x) {
            const QColor c = mark.pixelColor(x, y);
            // Only fully opaque pixels count, since the smoothed edges of the symbol are blends.
            // Red and green may each be off by up to 7, so an expected red of 200 accepts 193 to
            // 207. The first match ends both loops.
            warning = c.alpha() == 255 && std::abs(c.red() - expected.red()) < 8 &&
                      std::abs(c.green() - expected.green()) < 8;
        }
    EXPECT_TRUE(warning);
}

TEST_F(WelcomeViewTest, NotFoundWithCandidatesOffersTheThreeWaysAndNoUseButtons)
{
    // Each folder lacks a different program, so both are listed as candidates but neither may be
    // offered for use.
    tree(inHome("Desktop/NEUTRINO"), noLabel());
    tree(inHome("Downloads/NEUTRINO"), noNeutrino());
    openView();
    ASSERT_NE(shown("notFoundCard"), nullptr);
    for (const char *name : {"downloadButton", "manualButton", "retryButton"})
        EXPECT_NE(shown(name), nullptr) << name;
    EXPECT_EQ(allShown("candidateRow").size(), 2);
    EXPECT_TRUE(allShown("candidateUseButton").isEmpty());
    EXPECT_EQ(shown<QLabel>("siteHost")->text(), QStringLiteral("studio-neutrino.com"));

    shown<QAbstractButton>("downloadButton")->click();
    EXPECT_EQ(opened.size(), 1);
    // An empty answer stands for a cancelled panel. The panel is counted, and the manual button is
    // still there for the next attempt because nothing was chosen.
    panelAnswer.reset();
    shown<QAbstractButton>("manualButton")->click();
    EXPECT_EQ(panelsShown, 1);

    // A broken folder picked by hand: found, a red cross, take disabled, list hidden.
    panelAnswer = tree(scratch("picked"), noLabel());
    shown<QAbstractButton>("manualButton")->click();
    relayout();
    ASSERT_NE(shown("foundCard"), nullptr);
    EXPECT_FALSE(shown<StudioButton>("useButton")->isEnabled());
    EXPECT_EQ(shown("candidateList"), nullptr);
}

// The card calls a folder NEUTRINO only when it passes its checks; the
// folder above NEUTRINO, as unzipping leaves it, is told to choose the one
// inside. The stand-in NEUTRINO of the tests is the folder inside.
TEST_F(WelcomeViewTest, TheFoundCardIsHeadedByTheChecks)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QString standIn = QStringLiteral(ORVEL_FAKE_NEUTRINO);
    const QString above = QFileInfo(standIn).absolutePath();
    const QString empty = scratch(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const struct {
        const char *what;
        QString folder;
        bool found;
        QString hint; // empty: none shown
    } cases[] = {
        {"the folder above NEUTRINO", above, false,
         QStringLiteral("中にある「%1」フォルダを選んでください")
             .arg(QFileInfo(standIn).fileName())},
        {"an empty folder", empty, false, {}},
        {"NEUTRINO itself", standIn, true, {}},
    };
    openView();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // NEUTRINO itself, chosen by hand, is taken at once: the card shows
        // it as the detection does.
        if (c.found) {
            // Choosing a valid folder by hand would finish the screen at once. Detection shows the
            // same card without finishing, which is what lets the test end with a finished count
            // of 0.
            tree(inHome("Desktop/NEUTRINO"), voices({"A"}));
            view->model().runAutoDetect();
            awaitDetection(view->model());
        } else {
            panelAnswer = c.folder;
            view->model().chooseFolder();
        }
        relayout();
        ASSERT_NE(shown("foundCard"), nullptr);
        auto *title = shown<QLabel>("headingTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), c.found ? QStringLiteral("NEUTRINOが見つかりました")
                                         : QStringLiteral("NEUTRINO のフォルダではありません"));
        auto *mark = shown<SymbolLabel>("headingMark");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->symbol(), c.found ? QStringLiteral("checkmark.seal.fill")
                                          : QStringLiteral("xmark.octagon.fill"));
        EXPECT_EQ(mark->colorRole(),
                  c.found ? StudioColor::StudioSuccess : StudioColor::StudioDanger);
        EXPECT_NE(shown(c.found ? "successCard" : "failureCard"), nullptr);
        auto *hint = shown<QLabel>("folderHint");
        // A hint that is not shown counts as an empty string, so the rows without a hint compare
        // equal without a separate branch.
        EXPECT_EQ(hint ? hint->text() : QString(), c.hint);
        EXPECT_EQ(shown<StudioButton>("useButton")->isEnabled(), c.found);
    }
    EXPECT_EQ(finishedCount, 0);
}

TEST_F(WelcomeViewTest, TheChoicesAreReadOutByTheTextsTheyShow)
{
    tree(inHome("Desktop/NEUTRINO"), noLabel());
    openView();
    const struct {
        const char *button;
        const char *name;
        const char *description;
    } cases[] = {{"downloadButton", "公式サイトから NEUTRINO をダウンロード", "studio-neutrino.com"},
                 {"manualButton", "既に NEUTRINO を持っている", "フォルダの場所を手動で指定"},
                 {"retryButton", "もう一度自動検出を試す", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        QAccessibleInterface *readOut = QAccessible::queryAccessibleInterface(shown(c.button));
        ASSERT_TRUE(readOut);
        EXPECT_EQ(readOut->role(), QAccessible::Button);
        EXPECT_EQ(readOut->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(readOut->text(QAccessible::Description), QString::fromUtf8(c.description));
    }
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    relayout();
    // Looked up afresh after the language change, so the test does not depend on the earlier
    // button or its interface still existing.
    QAccessibleInterface *manual = QAccessible::queryAccessibleInterface(shown("manualButton"));
    ASSERT_TRUE(manual);
    EXPECT_EQ(manual->text(QAccessible::Name),
              AppLanguage::shared().localized(QStringLiteral("既に NEUTRINO を持っている")));
    EXPECT_NE(manual->text(QAccessible::Name), QStringLiteral("既に NEUTRINO を持っている"));
    // Pressed through the accessibility action like a click.
    panelAnswer.reset();
    manual->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(panelsShown, 1);
}

TEST_F(WelcomeViewTest, LongPathsAreShortenedInTheMiddle)
{
    QString path = QStringLiteral("/home/user");
    // Starts at 10 characters and adds 19 a time. After 15 rounds it is 295, still too short, so a
    // 16th brings it to 314, and the final component makes 323.
    while (path.size() < 300)
        path += QStringLiteral("/deeper-folder-name");
    path += QStringLiteral("/NEUTRINO");
    const QFont font = QFont(QStringLiteral("monospace"), 13);
    for (const int lines : {1, 2}) {
        SCOPED_TRACE(lines);
        const QString fitted = MiddleElidedLabel::fit(path, font, 460, lines);
        EXPECT_LE(MiddleElidedLabel::lineCount(fitted, font, 460), lines);
        // U+2026 is the ellipsis. Together with the checks on both ends it shows that the cut lies
        // in the middle, so the start of the path and the folder's own name stay readable.
        EXPECT_TRUE(fitted.contains(QChar(0x2026)));
        EXPECT_TRUE(fitted.startsWith(QStringLiteral("/home/user")));
        EXPECT_TRUE(fitted.endsWith(QStringLiteral("NEUTRINO")));
    }
    // A path that already fits must come back unchanged, without an ellipsis.
    EXPECT_EQ(MiddleElidedLabel::fit(QStringLiteral("/opt/NEUTRINO"), font, 460, 1),
              QStringLiteral("/opt/NEUTRINO"));

    // In the view: two lines in the success card, one in a candidate row.
    panelAnswer = tree(path, noLabel());
    openView();
    view->model().chooseFolder();
    relayout();
    auto *detail = shown<MiddleElidedLabel>("successDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->shownText().contains(QChar(0x2026)));
    // Equal heights mean the label got exactly the room its wrapped text needs at this width, with
    // no line cut off and no gap.
    EXPECT_EQ(detail->height(), detail->heightForWidth(detail->width()));
}

TEST_F(WelcomeViewTest, ReturnTakesOnlyAValidFolderAndEscapeIsLater)
{
    const QString folder = tree(inHome("Desktop/NEUTRINO"), voices({"A"}));
    panelAnswer = tree(scratch("broken"), noLabel());
    openView();
    // The valid folder from the first detection is replaced by the chosen one, so Return now meets
    // a folder it must refuse.
    view->model().chooseFolder(); // the broken one is now shown
    relayout();
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(finishedCount, 0);
    EXPECT_TRUE(state->config().neutrinoDirectory.isEmpty());

    view->model().runAutoDetect();
    awaitDetection(view->model());
    relayout();
    // The same key as before, now with the detected valid folder on the card. The only difference
    // is the folder, so it is the validity that decides.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(state->config().neutrinoDirectory, folder);
}

TEST_F(WelcomeViewTest, EscapeIsLaterAndStoresNothing)
{
    // The folder is valid and could be taken, which makes the empty setting below meaningful:
    // Escape finishes the screen without accepting what was found.
    tree(inHome("Desktop/NEUTRINO"), {});
    openView();
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_TRUE(state->config().neutrinoDirectory.isEmpty());
}

TEST_F(WelcomeViewTest, TheTermsSheetOpensAndClosesThroughTheFlag)
{
    openView();
    shown<QAbstractButton>("termsLink")->click();
    EXPECT_TRUE(view->model().showLicenseSheet());
    ASSERT_NE(view->licenseSheet(), nullptr);
    EXPECT_EQ(view->licenseSheet()->windowModality(), Qt::WindowModal);
    auto *close = view->licenseSheet()->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(view->model().showLicenseSheet());
    // The flag drops as soon as the button is clicked, but the sheet is deleted later. The
    // deletion has to be delivered by hand before licenseSheet() can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->licenseSheet(), nullptr);
    EXPECT_TRUE(view->model().didAutoScan());
}

TEST_F(WelcomeViewTest, BuiltInCards)
{
    // The shipped folder is in place before the state is made, and openView() then uses that same
    // state with its flag already cleared.
    resources = scratch("resources");
    tree(resources + "/NEUTRINO", voices({"A"}));
    makeState().setBundledSetupDone(false); // no set-up made yet
    openView();
    ASSERT_NE(shown("builtInIdle"), nullptr);
    EXPECT_EQ(shown("foundCard"), nullptr);
    EXPECT_EQ(shown("notFoundCard"), nullptr);

    // The running, progress and stage values are set directly on the state, so the card is checked
    // without a real set-up behind it.
    state->setBundledSetupRunning(true);
    state->setBundledSetupProgress(0.4);
    state->setBundledSetupStage(QStringLiteral("展開中 40%"));
    relayout();
    ASSERT_NE(shown<QProgressBar>("setupProgress"), nullptr);
    // The bar counts in thousandths: a progress of 0.4 appears as 400.
    EXPECT_EQ(shown<QProgressBar>("setupProgress")->value(), 400);
    EXPECT_EQ(shown<QLabel>("setupStage")->text(), QStringLiteral("展開中 40%"));

    state->setBundledSetupRunning(false);
    state->setBundledSetupDone(true);
    relayout();
    ASSERT_NE(shown("builtInDone"), nullptr);
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(WelcomeViewTest, AFailedSetUpAndAFailedSaveSayWhyInTheDangerColour)
{
    resources = scratch("resources");
    tree(resources + "/NEUTRINO", {});
    // A file now occupies the path of the support folder. That one obstacle makes both the set-up
    // and the later save fail.
    writeFile(support(), "not a folder");
    makeState().setBundledSetupDone(false);
    openView();
    shown<QAbstractButton>("startSetupButton")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model().setupFailureLine().has_value(); }, 30'000));
    relayout();
    auto *failure = shown<StudioLabel>("setupFailure");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->colorRole(), StudioColor::StudioDanger);
    // The start button has to come back next to the failure text, or the user could not try again.
    EXPECT_NE(shown("startSetupButton"), nullptr);

    // The folder itself is valid, so the error comes from storing the choice. The screen must stay
    // open, hence the finished count of 0.
    view->model().useFolder(tree(scratch("elsewhere"), {}));
    relayout();
    auto *error = shown<StudioLabel>("saveError");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->colorRole(), StudioColor::StudioDanger);
    EXPECT_EQ(finishedCount, 0);
}

TEST_F(WelcomeViewTest, ExtraLargeTextSizes)
{
    TextScale::shared().setSize(TextScale::Size::XLarge);
    tree(inHome("Desktop/NEUTRINO"), voices({"A"}));
    openView();
    int checked = 0;
    for (StudioLabel *label : view->findChildren<StudioLabel *>()) {
        // Both base sizes grow by 4 at XLarge: 14 becomes 18 and 13 becomes 17. Labels with
        // another base size are left out.
        if (label->baseSize() == 14) {
            EXPECT_EQ(label->font().pixelSize(), 18) << label->text().toStdString();
            ++checked;
        } else if (label->baseSize() == 13) {
            EXPECT_EQ(label->font().pixelSize(), 17) << label->text().toStdString();
            ++checked;
        }
    }
    // Guards against a pass with nothing measured, in case no label has one of the two base sizes.
    EXPECT_GT(checked, 3);
    bool found = false;
    for (SymbolLabel *symbol : view->findChildren<SymbolLabel *>())
        found = found || qRound(symbol->pixmap().height() / symbol->pixmap().devicePixelRatio()) == 26;
    EXPECT_TRUE(found);
    // The title keeps its own size.
    EXPECT_EQ(shown<QLabel>("welcomeTitle")->font().pixelSize(), 22);
}

TEST_F(WelcomeViewTest, EveryTextIsTranslatedInEnglish)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    tree(inHome("Desktop/NEUTRINO"), noLabel());
    openView();
    // The paragraph follows the desktop's language, not this choice.
    EXPECT_EQ(testing::japaneseLeft(*view, {QStringLiteral("notFoundParagraph")}), QStringList());
    view->model().setShowLicenseSheet(false);
    tree(inHome("Music/NEUTRINO"), voices({"A"}));
    view->model().runAutoDetect();
    awaitDetection(view->model());
    relayout();
    // Asserted before the search, as otherwise the texts of the wrong card would be examined.
    ASSERT_NE(shown("foundCard"), nullptr);
    EXPECT_EQ(testing::japaneseLeft(*view, {}), QStringList());
}

} // namespace
} // namespace orvel
