/*
 * Drives a real MainWindow, or single widgets of it, from AppState and checks what then shows:
 * titles, geometry, the corner cluster with its take list and mini player, sheets, and the
 * recovery banner. The fixture prepares defaults, state and two small files first, and a test
 * builds its window afterwards, once the state it wants to start from is in place. From there
 * control runs both ways: setters on the state must change the widgets, and clicks on widgets must
 * change the state and the recording player `wav`. Some effects are immediate and others come a
 * turn of the event loop later, so the waits between an action and its check matter. Language,
 * text size and appearance are shared by the whole process and have to be put back after a change.
 */
#include "app/ui/main_window/main_window.h"

#include "app/app_state_fixture.h"
#include "app/web_services/null_web_services.h"
#include "app/autosave/auto_save_manager.h"
#include "app/ui/main_window/main_window_column.h"
#include "app/ui/main_window/editor_view.h"
#include "app/ui/main_window/recovery_banner.h"
#include "app/ui/main_window/take_history_button.h"
#include "app/ui/main_window/take_history_list_view.h"
#include "app/ui/orvel_logo.h"
#include "app/ui/shell/floating_panel_level_keeper.h"
#include "app/ui/shell/window_configurator.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/popover_frame.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/tool_button.h"
#include "model/song_file.h"
#include "support/fifo_release.h"
#include "synthesis/ui/quick_synth_overlay.h"
#include "synthesis/ui/synthesis_ui_support.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

// Builds a take with fixed figures that later expectations rely on: 12.34 seconds reads as
// "12.3s", one note as "1音符", and the creation time as "09:04:05". Without `voice` the take has no
// character name, which the list must cope with.
Take take(const QString &title, const QString &wav, std::optional<QString> voice = std::nullopt)
{
    Take t;
    // A fresh id per call keeps two takes apart even when title and file are the same.
    t.id = QUuid::createUuid();
    t.createdAt = QDateTime(QDate(2026, 3, 5), QTime(9, 4, 5)); // local time
    t.wavPath = wav;
    t.characterName = std::move(voice);
    t.title = title;
    t.noteCount = 1;
    t.durationSec = 12.34;
    return t;
}

// The colour a widget's own drawing inks over nothing, with its children:
// the most opaque pixel, or among opaque ones the farthest from `ground` (a
// number on a filled badge).
QColor inkOf(QWidget *widget, const QColor &ground = Qt::transparent)
{
    // Starting from full transparency lets alpha tell what the widget drew from what it left
    // alone.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the window's background out of the image;
    // with it, plain background would be as opaque as the text.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto distance = [&](const QColor &c) {
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
               std::abs(c.blue() - ground.blue());
    };
    QColor ink(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Alpha decides until an opaque pixel is found; from then on another opaque pixel wins
            // by lying farther from `ground`. The default ground counts as black, since its
            // channels are 0: #8e8e97 lies 142 + 142 + 151 = 435 away. Antialiased edges lose to
            // the solid core of a glyph. A widget that draws nothing gives back transparent.
            if (c.alpha() > ink.alpha() || (c.alpha() == 255 && distance(c) > distance(ink)))
                ink = c;
        }
    return ink;
}

// Collects from the whole tree below `w`, not just its direct children, and takes hidden labels
// too, so a text found here is not proof that it is visible.
QStringList labelTexts(const QWidget *w)
{
    QStringList texts;
    for (const QLabel *l : w->findChildren<QLabel *>())
        texts.append(l->text());
    return texts;
}

// Adds to the state fixture what a window needs: services and two files a take can point to. A
// window is a local of its test, so it is destroyed before the state and services it was built on,
// which are members of the fixture.
class MainWindowTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // Set before the state and any widget exist, because the expected texts are Japanese
        // unless a test switches the language itself.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        // With the intro marked as seen its sheet does not open over the window. The sheet test
        // turns this flag back before it builds its window.
        defaults()->setValue(MainWindowState::kHasSeenIntroKey, true);
        defaults()->setValue(MainWindowState::kHasSeenTutorialKey, true);
        makeState();
        state->editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory = QStringLiteral("/opt/N"); });
        wavA = scratch(QStringLiteral("a.wav"));
        wavB = scratch(QStringLiteral("b.wav"));
        // Four bytes are enough for a file that merely has to exist. Tests that go on to play a
        // take write real audio over them or use files of their own.
        writeFile(wavA, "RIFF");
        writeFile(wavB, "RIFF");
    }
    // Runs after a failed ASSERT as well, so a large text size or English texts cannot leak into
    // the next test.
    void TearDown() override
    {
        TextScale::shared().setSize(TextScale::Size::Standard);
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }

    // The window starts from the state and defaults as they are at this call, so whatever must
    // hold at its opening has to be set up before it. The menu commands are left empty.
    std::unique_ptr<MainWindow> window()
    {
        return std::make_unique<MainWindow>(*state, services, MenuCommands{});
    }

    NullWebServices services;
    QString wavA, wavB;
};

TEST_F(MainWindowTest, TheMinimumWidthGrowsWithTheTextSize)
{
    auto w = window();
    // The widths are 1180 scaled by 1.15 and by 1.3: 1180 × 1.15 = 1357 and 1180 × 1.3 = 1534. The
    // height stays at 640 for the three sizes.
    const std::pair<TextScale::Size, int> cases[] = {
        {TextScale::Size::Standard, 1180}, {TextScale::Size::Large, 1357}, {TextScale::Size::XLarge, 1534}};
    for (auto [size, width] : cases) {
        // The same window lives through the three sizes, so the new minimum has to reach a window
        // that is already built.
        TextScale::shared().setSize(size);
        EXPECT_EQ(w->minimumSize(), QSize(width, 640));
    }
}

TEST_F(MainWindowTest, TheConfiguratorFollowsTitleChangesAndTheFileOnDisk)
{
    QWidget target;
    // A bare widget is enough here: the configurator works on the widget it is given and needs no
    // MainWindow.
    WindowConfigurator configurator(&target);
    struct Case {
        const char *name;
        QString documentTitle;
        bool dirty;
        bool withFile;
        QString title;
        bool modified;
    };
    // In Japanese the title "Untitled" is shown translated, while an empty title stays empty. The
    // mark "● " is put before the title after it has been cut: 300 letters become 256 and an
    // ellipsis, 257 characters, and with the mark 259. The order matters too, since the case with
    // a file is followed by one without, where a path left over would be noticed.
    const Case cases[] = {
        {"new song", QStringLiteral("Untitled"), false, false, QStringLiteral("無題"), false},
        {"new song, changed", QStringLiteral("Untitled"), true, false, QStringLiteral("● 無題"), true},
        {"saved song", QStringLiteral("ふるさと"), false, true, QStringLiteral("ふるさと"), false},
        {"empty title", QString(), false, false, QString(), false},
        {"empty title, changed", QString(), true, false, QStringLiteral("● "), true},
        {"a long title", QString(300, QLatin1Char('t')), true, false,
         QStringLiteral("● ") + QString(256, QLatin1Char('t')) + QChar(0x2026), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        configurator.configure(WindowConfigurator::displayTitle(c.documentTitle), c.dirty,
                               c.withFile ? std::optional(wavA) : std::nullopt);
        // configure() takes effect in a later turn of the event loop; checked without this wait,
        // the target would still show the case before.
        QTest::qWait(1);
        EXPECT_EQ(target.windowTitle(), c.title);
        EXPECT_EQ(target.isWindowModified(), c.modified);
        EXPECT_EQ(target.windowFilePath(), c.withFile ? wavA : QString());
    }

    // Several changes in one turn apply once, the last winning; a deleted
    // file is no longer shown.
    configurator.configure(QStringLiteral("first"), true, wavA);
    configurator.configure(QStringLiteral("last"), false, wavA);
    QTest::qWait(1);
    EXPECT_EQ(target.windowTitle(), QStringLiteral("last"));
    // Both calls named the same file, so the path is there whichever of them is applied; the title
    // above is what tells them apart.
    EXPECT_EQ(target.windowFilePath(), wavA);
    QFile::remove(wavA);
    // The arguments are those of the call before, and just the file on disk has changed. Comparing
    // arguments alone would therefore leave the old path showing.
    configurator.configure(QStringLiteral("last"), false, wavA);
    QTest::qWait(1);
    EXPECT_EQ(target.windowFilePath(), QString());

    // A title of millions of characters reaches the window system shortened.
    configurator.configure(QString(16 << 20, QLatin1Char('t')), false, std::nullopt);
    QTest::qWait(1);
    // 16 << 20 is 16,777,216 characters; 256 of them and the ellipsis remain. The song is not
    // dirty, so no mark is added.
    EXPECT_EQ(target.windowTitle().size(), 257);

    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    // In English both spellings come back exactly as given, with the case of the first letter
    // kept.
    EXPECT_EQ(WindowConfigurator::displayTitle(QStringLiteral("Untitled")), QStringLiteral("Untitled"));
    EXPECT_EQ(WindowConfigurator::displayTitle(QStringLiteral("untitled")), QStringLiteral("untitled"));
}

TEST_F(MainWindowTest, TheWindowRegistersItselfAndShowsTheSongTitle)
{
    auto w = window();
    // The title goes through the same delayed step as in the configurator's own test, so it is
    // read a turn later. The window needs no show() for this.
    QTest::qWait(1);
    EXPECT_TRUE(FloatingPanelLevel::isRegisteredAuxiliary(w.get()));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("無題"));
}

// The window's toolbar is the editor's own row inside the column (mixdown,
// mixer, the song's name beside the logo): no row of the window's own with
// a logo sits between the menu bar and the column.
TEST_F(MainWindowTest, NoLogoRowSitsAboveTheColumn)
{
    auto w = window();
    w->show();
    // The positions compared below mean something once the window is up and its layout has run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_TRUE(w->findChildren<QToolBar *>().isEmpty());
    EXPECT_EQ(w->centralWidget(), w->column());
    // QRect::bottom() is the last row inside the rectangle, so the next row is the first one free:
    // a menu bar 22 pixels high at the top ends at 21 and the column starts at 22.
    EXPECT_EQ(w->column()->geometry().top(), w->menuBar()->geometry().bottom() + 1);
    const QList<OrvelLogo *> logos = w->findChildren<OrvelLogo *>();
    // Any number of logos is accepted, none included, as long as they lie inside the column.
    for (const OrvelLogo *logo : logos)
        EXPECT_TRUE(w->column()->isAncestorOf(logo));
}

TEST_F(MainWindowTest, TheCornerClusterShowsWhileARunGoesOnOrTheTakeFileExists)
{
    auto w = window();
    // Wider than the 1180 minimum at standard text size, so the window really gets this size.
    w->resize(1200, 700);
    w->show();
    MiniPlayerCluster *cluster = w->column()->cluster();
    EXPECT_FALSE(cluster->isVisible()) << "no run, no take";

    // The setters here are followed by checks with no turn of the event loop between them: showing
    // and hiding has to happen within the setter's own notification.
    state->setIsSynthesizing(true);
    EXPECT_TRUE(cluster->isVisible());
    EXPECT_TRUE(cluster->toggle()->isOpen());
    EXPECT_TRUE(cluster->openStack()->isVisible());
    EXPECT_FALSE(cluster->takeHistoryButton()->isVisible()) << "no takes yet";
    state->setIsSynthesizing(false);
    // The run ended without leaving a take, so neither reason to show the cluster holds any more.
    EXPECT_FALSE(cluster->isVisible());

    // Now the other reason applies: no run goes on, but the take's file exists.
    state->setLastSynthesizedWAV(wavA);
    state->setShowMiniPlayer(false); // collapsed: only the toggle
    EXPECT_TRUE(cluster->isVisible());
    EXPECT_FALSE(cluster->toggle()->isOpen());
    EXPECT_EQ(cluster->toggle()->helpText(), QStringLiteral("合成結果を再生 / ミニプレイヤーを開く"));
    // The click has to go through the state and come back: showMiniPlayer() turns true and the
    // help text changes from opening to closing.
    QTest::mouseClick(cluster->toggle(), Qt::LeftButton);
    EXPECT_TRUE(state->showMiniPlayer());
    EXPECT_EQ(cluster->toggle()->helpText(), QStringLiteral("ミニプレイヤーを閉じる"));
    const QRect column = w->column()->rect();
    // right() and bottom() are the last pixels inside, on both sides of the comparison, so the
    // margin is a plain 16. In a column 1200 wide, right() is 1199 and the cluster's is 1183.
    EXPECT_EQ(cluster->geometry().right(), column.right() - 16);
    EXPECT_EQ(cluster->geometry().bottom(), column.bottom() - 16);

    QFile::remove(wavA);
    EXPECT_TRUE(cluster->isVisible()) << "nothing told the window yet";
    // The file is looked for when the state reports a change and is not watched in between. The
    // note inspector has nothing to do with the take; it merely causes such a report.
    state->setShowNoteInspector(true); // any change of the state
    EXPECT_FALSE(cluster->isVisible());
}

// The take list is the program's, not the song's: with takes stored and
// none loaded (at a start, or once another song is opened and the take bar
// is cleared), the corner offers the list alone, no empty player, and a
// take chosen there plays.
TEST_F(MainWindowTest, TheTakeListStaysInReachWithNoTakeLoaded)
{
    // The take is played further down, so the four bytes from SetUp are replaced by half a second
    // of real sound.
    ASSERT_TRUE(testing::writeSineWAV(wavA, 0.5, 0.3));
    ASSERT_TRUE(testing::writeSineWAV(wavB, 0.5, 0.3));
    // The history is ordered newest first: row 0 is the take in wavB, row 1 the one in wavA.
    state->setTakeHistory({take(QStringLiteral("新しい"), wavB), take(QStringLiteral("古い"), wavA)});
    ASSERT_FALSE(state->lastSynthesizedWAV());
    auto w = window();
    w->resize(1200, 700);
    w->show();
    MiniPlayerCluster *cluster = w->column()->cluster();
    TakeHistoryButton *pill = cluster->takeHistoryButton();
    ASSERT_TRUE(cluster->isVisible()) << "the list is in reach";
    EXPECT_TRUE(pill->isVisible());
    EXPECT_FALSE(cluster->overlay()->isVisible()) << "no take, no player";

    QTest::mouseClick(pill, Qt::LeftButton);
    ASSERT_TRUE(pill->isMenuShown());
    ASSERT_EQ(pill->list()->rows().size(), 2);
    // Row 1 is the older take, hence wavA in the checks that follow. Choosing the first row would
    // not show that the row clicked is the one loaded.
    QTest::mouseClick(pill->list()->rows().at(1), Qt::LeftButton);
    EXPECT_EQ(state->lastSynthesizedWAV(), wavA);
    ASSERT_TRUE(cluster->overlay()->isVisible());
    EXPECT_EQ(cluster->overlay()->form(), QuickSynthOverlay::Form::Take);
    QTest::mouseClick(cluster->overlay()->playButton(), Qt::LeftButton);
    // Choosing a take makes the player panel appear; playback starts with the play button.
    EXPECT_TRUE(wav->isPlaying());
    EXPECT_EQ(wav->filePath(), wavA);
    wav->stop();

    // The take bar cleared, as opening another song does: the list stays.
    state->setLastSynthesizedWAV(std::nullopt);
    EXPECT_TRUE(cluster->isVisible());
    EXPECT_TRUE(pill->isVisible());
    EXPECT_FALSE(cluster->overlay()->isVisible());
}

// A take shown with what its run left out sits whole in the corner: the
// panel grows by the line under it and the cluster is placed by that size,
// whatever the panel showed before.
TEST_F(MainWindowTest, TheCornerClusterHoldsTheLineUnderTheTake)
{
    auto w = window();
    w->resize(1200, 700);
    w->show();
    MiniPlayerCluster *cluster = w->column()->cluster();
    // The run gets a folder of its own, because the notice below is stored with that folder and
    // the take of the run is the output.wav inside it.
    const QString runFolder = scratch(QStringLiteral("run"));
    const QString runWAV = runFolder + QStringLiteral("/output.wav");
    writeFile(runWAV, "RIFF");
    state->addTake(take(QStringLiteral("前"), wavA));
    state->setLastSynthesizedWAV(wavA);
    // The 120 extra characters make the line far too long for one row, so the label has to wrap
    // and its height depends on its width.
    const QString line = QStringLiteral("⚠ 歌わないトラック：「1」、「3」、「4」、「5」、「6」ほか 4 トラック。") +
                         QString(120, QChar(u'歌'));
    // The second pass repeats the run after the panel has gone back to a take without a notice, so
    // a size remembered from the first pass or from the plain take would show up here.
    for (int run = 0; run < 2; ++run) {
        state->setIsSynthesizing(true);
        // Follows the order of a run: the notice is set while the run goes on, and the take it
        // belongs to is added and shown after the end.
        state->setLeftOutTracksNotice(LeftOutTracksNotice{line, runFolder});
        state->setIsSynthesizing(false);
        state->addTake(take(QStringLiteral("後"), runWAV));
        state->setLastSynthesizedWAV(runWAV);
        QuickSynthOverlay *overlay = cluster->overlay();
        StudioLabel *notice = overlay->takeNoticeLabel();
        ASSERT_TRUE(notice->isVisible());
        const QRect column = w->column()->rect();
        // The layouts settle over a few turns of the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(notice->height(), notice->heightForWidth(notice->width()), 5000);
        EXPECT_EQ(cluster->geometry().bottom(), column.bottom() - 16) << run;
        // Label and column use different coordinates, so the label's corner is mapped into the
        // column before asking whether the column holds it.
        const QRect shown(notice->mapTo(w->column(), QPoint()), notice->size());
        EXPECT_TRUE(column.contains(shown)) << run;
        // The cluster can sit correctly in the corner and still be too small for its panel, which
        // this check tells apart from the one on its position.
        EXPECT_TRUE(cluster->rect().contains(QRect(overlay->mapTo(cluster, QPoint()), overlay->size())))
            << run;
        // Back to the earlier take, which is not in the run's folder, as the starting point of the
        // next pass.
        state->setLastSynthesizedWAV(wavA);
    }
}

TEST_F(MainWindowTest, WhileHomeShowsTheColumnTakesNoClicksAndIsHiddenFromAccessibility)
{
    auto w = window();
    w->resize(1200, 700);
    state->setLastSynthesizedWAV(wavA);
    // Collapsed, the cluster offers its toggle, which gives one definite widget to aim at.
    state->setShowMiniPlayer(false);
    state->setShowHome(true);
    w->show();
    MiniPlayerToggle *toggle = w->column()->cluster()->toggle();
    ASSERT_TRUE(toggle->isVisible()) << "still drawn";
    // Taken once and used again after Home is gone, so both lookups ask about the same pixel.
    const QPoint inWindow = toggle->mapTo(w.get(), toggle->rect().center());
    // childAt() finds the widget that would get a click at that point and passes over those that
    // let the mouse through. isVisible() above cannot tell this, as it stays true.
    EXPECT_NE(w->childAt(inWindow), toggle);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w->column());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->state().invisible);

    state->setShowHome(false);
    EXPECT_EQ(w->childAt(inWindow), toggle);
    // The interface is the one fetched earlier; its state() is worked out at each call, so it must
    // follow the column without being queried anew.
    EXPECT_FALSE(a->state().invisible);
}

TEST_F(MainWindowTest, ThePillAndTheListReadAsTheTakesAre)
{
    state->setTakeHistory({take(QStringLiteral("ふるさと"), wavA, QStringLiteral("ITAKO"))});
    // The pill is built on the state alone, with no window around it.
    TakeHistoryButton pill(*state);
    EXPECT_EQ(pill.text(), QStringLiteral("テイク 1"));
    // The pill already exists when the language changes, so its text and accessible texts must
    // follow without a new pill.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(pill.text(), QStringLiteral("Take 1"));
    EXPECT_EQ(pill.accessibleName(), QStringLiteral("Take History"));
    EXPECT_EQ(pill.accessibleDescription(), QStringLiteral("1 items"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);

    // One decimal place is kept: 12.34 becomes 12.3.
    EXPECT_EQ(TakeHistoryListView::durationText(12.34), QStringLiteral("12.3s"));
    EXPECT_EQ(TakeHistoryListView::noteCountText(1), QStringLiteral("1音符"));
    // An evening hour shows that the clock runs to 24 hours, which the 09:04:05 of take() could
    // not.
    EXPECT_EQ(TakeHistoryListView::timeText(QDateTime(QDate(2026, 3, 5), QTime(21, 4, 5))),
              QStringLiteral("21:04:05"));

    state->setTakeHistory({take(QStringLiteral("新しい"), wavB), take(QStringLiteral("古い"), wavA)});
    TakeHistoryListView list(*state, {});
    // The number of takes held, over the limit of 10.
    EXPECT_TRUE(labelTexts(&list).contains(QStringLiteral("2 / 10")));
    ASSERT_EQ(list.rows().size(), 2);
    const QList<TakeBadge *> badges = list.findChildren<TakeBadge *>();
    ASSERT_EQ(badges.size(), 2);
    EXPECT_EQ(std::count_if(badges.begin(), badges.end(), [](TakeBadge *b) { return b->isNewest(); }), 1);
    // The count above proves there is a single newest badge; this one proves that it is on the
    // first row, where the newest take stands.
    EXPECT_TRUE(list.rows().first()->findChild<TakeBadge *>()->isNewest());
    const QStringList first = labelTexts(list.rows().first());
    EXPECT_TRUE(first.contains(QStringLiteral("新しい")));
    EXPECT_TRUE(first.contains(QStringLiteral("12.3s")));
    EXPECT_TRUE(first.contains(QStringLiteral("09:04:05")));
    // The label must not be created at all for such a take; one with an empty text would fail
    // here.
    EXPECT_EQ(list.rows().first()->findChild<StudioLabel *>(QStringLiteral("takeVoice")), nullptr)
        << "a take without a voice shows duration and notes only";
}

// The list's texts in the colours of its table, in both looks: the count and
// an older take's number in the secondary grey, the duration, note count and
// time in the tertiary one, the voice in the accent colour.
TEST_F(MainWindowTest, TheListDrawsItsTextsInTheColoursOfItsTable)
{
    // Both takes have a voice, because the voice's label exists just for takes that name one.
    state->setTakeHistory({take(QStringLiteral("新しい"), wavB, QStringLiteral("ITAKO")),
                           take(QStringLiteral("古い"), wavA, QStringLiteral("ITAKO"))});
    TakeHistoryListView list(*state, {});
    list.show();
    ASSERT_EQ(list.rows().size(), 2);
    // The second row is used since the badge of the newest take is drawn differently.
    QWidget *older = list.rows()[1];
    // Finds a label by its exact text, the first match winning. A text that is not there gives
    // null, which the loop reports under the name of its case.
    const auto label = [](QWidget *in, const QString &text) -> QWidget * {
        for (StudioLabel *l : in->findChildren<StudioLabel *>())
            if (l->text() == text)
                return l;
        return nullptr;
    };
    const Appearance before = StudioLook::appearance();
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        // The list stays the same through both looks, so its widgets must take up the new colours
        // when they are next drawn.
        StudioLook::setAppearance(look);
        const bool dark = look == Appearance::Dark;
        const QString accent = StudioLook::color(StudioColor::StudioAccent).name();
        // Built anew for each look: the accent and the badge's ground are read from StudioLook and
        // have to be those of the look just set. Only the badge has a ground, as its number lies
        // on an opaque fill that would otherwise compete with the digits for the ink.
        const struct {
            const char *name;
            QWidget *widget;
            QColor ground;
            QString colour;
        } cases[] = {
            {"the count", label(&list, QStringLiteral("2 / 10")), Qt::transparent,
             dark ? QStringLiteral("#8e8e97") : QStringLiteral("#5f5f69")},
            {"an older take's number", older->findChild<TakeBadge *>(),
             StudioLook::color(StudioColor::StudioRaised),
             dark ? QStringLiteral("#8e8e97") : QStringLiteral("#5f5f69")},
            {"the duration", label(older, QStringLiteral("12.3s")), Qt::transparent,
             dark ? QStringLiteral("#6e6e79") : QStringLiteral("#7d7d87")},
            {"the note count", label(older, QStringLiteral("1音符")), Qt::transparent,
             dark ? QStringLiteral("#6e6e79") : QStringLiteral("#7d7d87")},
            {"the time", label(older, QStringLiteral("09:04:05")), Qt::transparent,
             dark ? QStringLiteral("#6e6e79") : QStringLiteral("#7d7d87")},
            {"the voice", older->findChild<StudioLabel *>(QStringLiteral("takeVoice")),
             Qt::transparent, accent},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? ", dark" : ", light"));
            ASSERT_NE(c.widget, nullptr);
            const QColor ink = inkOf(c.widget, c.ground);
            const QColor expected(c.colour);
            // The three channel differences are added up and may reach 9, which leaves room for
            // rounding in drawing. The two greys cannot be confused within that: in the dark look
            // #8e8e97 and #6e6e79 are 32 + 32 + 30 = 94 apart, in the light one #5f5f69 and
            // #7d7d87 are 90 apart.
            EXPECT_LE(std::abs(ink.red() - expected.red()) +
                          std::abs(ink.green() - expected.green()) +
                          std::abs(ink.blue() - expected.blue()),
                      9)
                << ink.name().toStdString() << " for " << c.colour.toStdString();
        }
    }
    // The appearance is shared and TearDown does not touch it, so the look found at the start is
    // put back here.
    StudioLook::setAppearance(before);
}

TEST_F(MainWindowTest, ChoosingATakeLoadsItAndClearSavesTheEmptyList)
{
    state->setTakeHistory({take(QStringLiteral("新しい"), wavB), take(QStringLiteral("古い"), wavA)});
    state->setLastSynthesizedWAV(wavB);
    QWidget host;
    host.resize(400, 200);
    // The host owns the pill through Qt's parent relation and deletes it, so there is no delete
    // here.
    auto *pill = new TakeHistoryButton(*state, &host);
    host.show();

    QTest::mouseClick(pill, Qt::LeftButton);
    ASSERT_TRUE(pill->isMenuShown());
    EXPECT_EQ(pill->popover()->contentSize(), QSize(360, 320));
    QTest::mouseClick(pill->list()->rows().at(1), Qt::LeftButton);
    // `loads` records the files given to the player, in order. Setting wavB in the state above was
    // no load; the click is.
    EXPECT_EQ(wav->loads.last(), wavA);
    EXPECT_EQ(state->lastSynthesizedWAV(), wavA);
    EXPECT_FALSE(pill->isMenuShown());

    // The current take again: loaded again, and nobody hears of a change.
    pill->setMenuShown(true);
    // The spy starts after the list has been opened, so that nothing but the choice itself is
    // counted.
    QSignalSpy changes(state.get(), &AppState::propertyChanged);
    QTest::mouseClick(pill->list()->rows().at(1), Qt::LeftButton);
    // Two loads for two clicks on the same row: choosing the current take is not skipped as a
    // repetition, though the state stays as it was and sends no signal.
    EXPECT_EQ(wav->loads.size(), 2);
    EXPECT_EQ(changes.count(), 0);

    pill->setMenuShown(true);
    TakeHistoryListView *list = pill->list();
    ASSERT_TRUE(list->clearButton()->isEnabled());
    QTest::mouseClick(list->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(state->takeHistory().isEmpty());
    // The list stays open after clearing and redraws itself: its button goes grey and the count
    // falls to 0 of 10.
    EXPECT_FALSE(list->clearButton()->isEnabled());
    EXPECT_TRUE(labelTexts(list).contains(QStringLiteral("0 / 10")));
    // Reads the stored history again. Had clearing touched memory alone, the two takes would come
    // back here.
    state->loadTakeHistory();
    EXPECT_TRUE(state->takeHistory().isEmpty()) << "a restart finds the list cleared";
}

// A take of the list whose file no longer reads is still chosen: the mini
// player says why in the take's place, the pill and its list stay, and the
// newer take chosen again plays. A FIFO left in its place is refused at
// once, never waited on.
TEST_F(MainWindowTest, ATakeThatNoLongerReadsSaysWhyAndTheListStaysInReach)
{
    const QString older = scratch(QStringLiteral("older.wav"));
    const QString newer = scratch(QStringLiteral("newer.wav"));
    ASSERT_TRUE(testing::writeSineWAV(older, 0.5, 0.3));
    ASSERT_TRUE(testing::writeSineWAV(newer, 0.5, 0.3));
    // addTake() puts the new take at the front, so adding the older one first makes row 0 the
    // newer take and row 1 the older.
    state->addTake(take(QStringLiteral("古い"), older));
    state->addTake(take(QStringLiteral("新しい"), newer));
    state->setLastSynthesizedWAV(newer);
    auto w = window();
    w->resize(1200, 700);
    w->show();
    MiniPlayerCluster *cluster = w->column()->cluster();
    QuickSynthOverlay *overlay = cluster->overlay();
    TakeHistoryButton *pill = cluster->takeHistoryButton();
    // Opens the list if it is not open yet, then clicks the row. The ASSERTs leave just this
    // lambda, not the test, and they need it to return void.
    const auto choose = [&](int row) {
        if (!pill->isMenuShown())
            QTest::mouseClick(pill, Qt::LeftButton);
        ASSERT_TRUE(pill->isMenuShown());
        ASSERT_EQ(pill->list()->rows().size(), 2) << "the list keeps both takes";
        QTest::mouseClick(pill->list()->rows().at(row), Qt::LeftButton);
    };

    const struct {
        const char *what;
        bool fifo;
        const char *reason;
    } cases[] = {
        {"a FIFO in its place", true, "通常のファイルではありません"},
        {"removed", false, "ファイルがありません"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever stands at the path: the sound file in the first case, the FIFO from the
        // case before in the second.
        QFile::remove(older);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(older).constData(), 0600), 0);
            // Opening a FIFO for reading normally blocks until a writer opens it, and nobody
            // writes to this one. A plain open would freeze the window, so the choice is made
            // under a helper that checks for waiting.
            testing::expectNoWaitOn(older, [&] { choose(1); }, "choosing the take");
        } else {
            choose(1);
        }
        // The choice stands although the file cannot be read; the panel reports the problem
        // instead of the old take staying selected.
        EXPECT_EQ(state->lastSynthesizedWAV(), older);
        ASSERT_TRUE(cluster->isVisible()) << "the corner stays, saying why";
        EXPECT_EQ(overlay->form(), QuickSynthOverlay::Form::Unreadable);
        ASSERT_TRUE(overlay->takeProblemLabel()->isVisible());
        EXPECT_EQ(overlay->takeProblemLabel()->text(),
                  QStringLiteral("テイクのファイルを読めません: ") + QString::fromUtf8(c.reason));
        EXPECT_FALSE(overlay->playButton()->isVisible());
        EXPECT_TRUE(pill->isVisible());
        // Placed whole in the corner by the size it now has.
        QCoreApplication::processEvents();
        const QRect column = w->column()->rect();
        EXPECT_EQ(cluster->geometry().right(), column.right() - 16);
        EXPECT_TRUE(column.contains(cluster->geometry()));
        EXPECT_TRUE(
            cluster->rect().contains(QRect(overlay->mapTo(cluster, QPoint()), overlay->size())));

        // Going back to a good take must clear the problem completely, down to a working play
        // button. It also makes the next case start from the newer take, so that choosing the
        // older one is a change again.
        choose(0);
        EXPECT_EQ(state->lastSynthesizedWAV(), newer);
        EXPECT_EQ(overlay->form(), QuickSynthOverlay::Form::Take);
        ASSERT_TRUE(overlay->playButton()->isVisible());
        QTest::mouseClick(overlay->playButton(), Qt::LeftButton);
        EXPECT_TRUE(wav->isPlaying());
        EXPECT_EQ(wav->filePath(), newer);
        wav->stop();
    }
    // The sentence follows the language, the file's reason with it.
    choose(1);
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(overlay->takeProblemLabel()->text(),
              QStringLiteral("The take's file cannot be read: The file does not exist"));
    // Placed again by its new size: the panel's texts change after the
    // state's own change in the same turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(cluster->geometry().right(), w->column()->rect().right() - 16);
    EXPECT_TRUE(
        cluster->rect().contains(QRect(overlay->mapTo(cluster, QPoint()), overlay->size())));
}

TEST_F(MainWindowTest, SheetsOpenAsWindowModalDialogsAndTheirCloseRunsTheFlow)
{
    // Set before the window is built, which is when the intro is still to be offered; SetUp had
    // marked it as seen.
    defaults()->setValue(MainWindowState::kHasSeenIntroKey, false);
    state->setShowHome(false);
    auto w = window();
    w->show();
    QCoreApplication::processEvents(); // sheets come a turn after the window
    QDialog *intro = w->sheetDialog(MainWindowState::Sheet::Intro);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->windowModality(), Qt::WindowModal);
    auto *close = intro->findChild<StudioButton *>(QStringLiteral("sheetClose"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(defaults()->value(MainWindowState::kHasSeenIntroKey).toBool())
        << "closing is not finishing";
    // The dialog and the state's own record of the sheet must both be gone, at once and without a
    // turn of the event loop.
    EXPECT_EQ(w->sheetDialog(MainWindowState::Sheet::Intro), nullptr);
    EXPECT_FALSE(w->windowState()->isShown(MainWindowState::Sheet::Intro));

    // The update-check result: Qt's own message box with its OK.
    w->windowState()->requestedUpdateCheckFinished(false);
    QDialog *alert = w->sheetDialog(MainWindowState::Sheet::NoUpdate);
    ASSERT_NE(alert, nullptr);
    // Ends the box through QDialog's own path, as Escape does, rather than through a button; the
    // state has to hear of that as well.
    alert->reject();
    EXPECT_FALSE(w->windowState()->isShown(MainWindowState::Sheet::NoUpdate));
}

// An earlier run left one song's 40 automatic snapshots: the oldest reads,
// the 39 newer ones, of 50 MB each, are broken in their last byte (all
// but one with a stray byte after the song's closing brace, one with a
// brace too many, which only a whole read tells). The first window shows without
// waiting for their judgement, answers while it runs, and the banner then
// offers the one that reads and says the newest did not. (The ceilings
// are for correctness, far above what the work takes.)
TEST_F(MainWindowTest, TheFirstWindowShowsWhileLargeBrokenSnapshotsAreJudged)
{
    // The state from SetUp goes first: the snapshots must lie on disk before the program starts,
    // and a new AppState further down plays that start.
    state.reset();
    const QString folder = autoSaves() + QStringLiteral("/session-LONG");
    // Leaves one snapshot with its .meta file beside it and returns its path. The age in minutes
    // decides the file name: 45 minutes ago is the clock minus 2700 seconds.
    const auto leave = [&](int minutesAgo, const QString &from, int64_t notes) {
        const QString path = folder + QLatin1Char('/') +
                             AutoSaveManager::fileNameForDate(clock.addSecs(-60 * minutesAgo));
        // Hard links: 39 snapshots of 50 MB without writing 2 GB.
        EXPECT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(path).constData()), 0);
        writeFile(path + QStringLiteral(".meta"),
                  QStringLiteral(R"({"label":null,"manual":false,"noteCount":%1,"title":"Long","projectPath":null})")
                      .arg(notes)
                      .toUtf8());
        return path;
    };
    MusicDocument song;
    song.title = QStringLiteral("Long");
    for (int i = 0; i < 3; ++i)
        song.tracks[0].notes.append(NoteEvent(480 * i, 480, 60, 100, QStringLiteral("ら")));
    const QString small = scratch(QStringLiteral("small.rkproj"));
    // Written while the song has three notes; the loop after it extends the same song to 190,000.
    writeFile(small, SongFile::write(song).bytes);
    for (int i = 3; i < 190'000; ++i)
        song.tracks[0].notes.append(NoteEvent(480 * i, 480, 60, 100, QStringLiteral("ら")));
    QByteArray large = SongFile::write(song).bytes;
    ASSERT_GT(large.size(), 50'000'000);
    // The last byte is a newline after the closing brace. Replacing that byte leaves the song
    // itself complete and gives "}x" or "}}" at the end, so the damage shows at the very last
    // byte.
    ASSERT_TRUE(large.endsWith("}\n"));
    const QString stray = scratch(QStringLiteral("stray.rkproj"));
    // Two separate files, since hard links share their contents: changing one file for the second
    // kind of damage would change the snapshots already linked to it.
    const QString brace = scratch(QStringLiteral("brace.rkproj"));
    large.back() = 'x';
    writeFile(stray, large);
    large.back() = '}';
    writeFile(brace, large);
    // Gives back the memory of more than 50 MB before the measured part.
    large.clear();

    QDir().mkpath(folder);
    const QString good = leave(45, small, 3);
    // Runs from 44 down to 6 minutes ago, which makes 39 snapshots, all newer than the good one at
    // 45. The one at 20 gets the extra brace, the other 38 the stray byte, among them the newest.
    for (int minutesAgo = 44; minutesAgo > 5; --minutesAgo)
        leave(minutesAgo, minutesAgo == 20 ? brace : stray, 190'000);

    MainWindowParts parts;
    // The editor is a real EditorView, but its music folder lies in the scratch area, its
    // installation check returns a fixed default, and its panes are filled with empty widgets.
    parts.editor = [this](AppState &s) -> QWidget * {
        EditorController::Environment env;
        env.musicFolder = scratch(QStringLiteral("Music"));
        env.neutrinoHealth = [](const QString &) {
            return NEUTRINOInstallationFinder::ConfiguredPathHealth{};
        };
        auto *view = new EditorView(s, env);
        view->setPaneContentFactory([](QWidget *parent) { return new QWidget(parent); });
        return view;
    };
    QElapsedTimer started;
    // Started before the state is built, so a judgement done in AppState's constructor would count
    // against the limit too.
    started.start();
    state = std::make_unique<AppState>(environment());
    auto w = std::make_unique<MainWindow>(*state, services, MenuCommands{}, std::move(parts));
    w->show();
    QCoreApplication::processEvents();
    EXPECT_LT(started.elapsed(), 1000) << "the first window waited for the judgement";
    // Still empty after the window's first turn; a list already filled would mean the files were
    // read before the window could show.
    EXPECT_TRUE(state->recoverableSnapshots().isEmpty()) << "judged on the window's thread";

    RecoveryBanner *banner = w->findChild<RecoveryBanner *>();
    ASSERT_TRUE(banner);
    // The window's thread answers meanwhile: a timer keeps its pace.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longestWait = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        // restart() returns the time since the last tick and begins the next measurement, so the
        // longest gap between two ticks is kept. With a tick due every 20 ms, a gap of 500 means
        // the thread was held up.
        longestWait = std::max(longestWait, sinceTick.restart());
    });
    ticks.start(20);
    // Ends when an offer arrives or 15 seconds after the start, whichever is first. The ticks also
    // wake the wait, so the condition is looked at often.
    while (state->recoverableSnapshots().isEmpty() && started.elapsed() < 15'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ticks.stop();
    // Counts the time since the last tick too; a stall at the very end would have no tick after it
    // to record it.
    longestWait = std::max(longestWait, sinceTick.elapsed());
    ASSERT_EQ(state->recoverableSnapshots().size(), 1) << "no offer within 15 s";
    EXPECT_EQ(state->recoverableSnapshots()[0].path, good);
    EXPECT_LT(longestWait, 500) << "the window did not answer for " << longestWait << " ms";
    // Gives the banner a turn to take up the result that the state already holds.
    QCoreApplication::processEvents();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->unreadableLabel()->text(), QStringLiteral("「Long」の最新の自動保存を読めませんでした"));
}

} // namespace
} // namespace orvel
