/*
 * Builds a real home screen on top of a test AppState, changes the state, the language or the text
 * size, and checks what the widgets then show or call. Pictures come from an in-memory fake
 * installed in the process-wide HomePictures hooks, and addresses to open are collected in a list.
 * Summaries load on worker threads, so tests that depend on them wait with settle() or hold a load
 * back with a semaphore. Language, text size and picture hooks are shared by the whole process, so
 * a test's changes there must not reach the next one.
 */
#include "app/ui/home/home_view.h"

#include "app/app_state_fixture.h"
#include "app/home/home_view_rules.h"
#include "app/picture_decode_pool.h"
#include "app/ui/home/home_big_button.h"
#include "app/ui/home/home_pictures.h"
#include "app/ui/home/home_recent_row_label.h"
#include "app/ui/home/home_user_badge.h"
#include "app/ui/home/home_user_editor.h"
#include "app/web_services/web_links.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/popover_frame.h"
#include "base/ui/scroll_more_below.h"
#include "base/ui/studio_button.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <atomic>

namespace orvel {
namespace {

// Every call makes a new id, so two entries for one path are still distinct. The title loses its
// last extension (a.rkproj gives "a") while the path keeps it, and the fixed date makes the input
// the same on each run.
RecentFile recent(const QString &path)
{
    RecentFile file;
    file.id = QUuid::createUuid();
    file.path = path;
    file.title = QFileInfo(path).completeBaseName();
    file.lastOpened = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
    file.totalNotes = 12;
    return file;
}

// The track count doubles as a marker: tests give each loader its own number, so a summary shows
// which loader produced it.
RecentProjectSummary withTracks(int count)
{
    RecentProjectSummary summary;
    summary.trackCount = count;
    return summary;
}

// Pictures kept in memory, standing in for the store and its chooser.
struct FakePictures {
    std::optional<QImage> icon;
    // The context is held weakly, so a callback whose widget has been destroyed is skipped by
    // notify() instead of being run.
    QList<QPair<QPointer<QObject>, std::function<void()>>> observers;
    int removals = 0;
    QStringList chooserTitles;
    // Gets one entry per chooser call, taken at the moment of the call, which lets a test check
    // the order of closing and choosing.
    QList<bool> popoverShownWhenChoosing;

    // Runs the callbacks synchronously, so a test can check the widgets right after it. A callback
    // must not register another observer, because appending could reallocate the list under this
    // loop.
    void notify()
    {
        for (const auto &[context, changed] : observers) {
            if (context)
                changed();
        }
    }
};

class HomeViewTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // The expected texts are mostly Japanese, so the language is set here and not taken from
        // an earlier test.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        // Copied before the hooks below are replaced. Those hooks capture this fixture, so they
        // must not stay installed after it is gone.
        m_savedPictures = HomePictures::shared();
        HomePictures &p = HomePictures::shared();
        p.userIcon = [this] { return pictures.icon; };
        // The icon is cleared before observers are told, so a callback that asks for it again
        // already gets none.
        p.removeUserIcon = [this] {
            ++pictures.removals;
            pictures.icon.reset();
            pictures.notify();
        };
        // Records the request without picking a picture. The null check covers a call made while
        // no view exists.
        p.chooseUserIcon = [this](QWidget *, const QString &title) {
            pictures.chooserTitles.append(title);
            pictures.popoverShownWhenChoosing.append(view && view->userEditorShown());
        };
        p.hasVoicePicture = nullptr;
        p.paintVoiceAvatar = nullptr;
        p.observe = [this](QObject *context, std::function<void()> changed) {
            pictures.observers.append({QPointer<QObject>(context), std::move(changed)});
        };
    }
    // The view goes first, while the fake hooks it uses are still installed. Then both pools are
    // drained and their queued results delivered, and only after that are the real hooks put back.
    void TearDown() override
    {
        view.reset();
        QThreadPool::globalInstance()->waitForDone();
        PictureDecodePool::shared().waitForDone();
        QCoreApplication::processEvents();
        HomePictures::shared() = m_savedPictures;
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }

    // The new view is built before an earlier one is destroyed by the assignment. Pointers to the
    // earlier view's widgets dangle after a second call, so fetch them again.
    HomeView &makeView()
    {
        view = std::make_unique<HomeView>(*state);
        view->setURLOpener([this](const QUrl &url) { opened.append(url); });
        view->resize(720, 450);
        return *view;
    }

    // Lets the background reloads and picture decodes finish and deliver.
    void settle()
    {
        // Event processing has to come last, since results the workers have posted reach the view
        // on this thread. It is a single pass: work started by those events is not waited for.
        QThreadPool::globalInstance()->waitForDone();
        PictureDecodePool::shared().waitForDone();
        QCoreApplication::processEvents();
    }

    FakePictures pictures;
    std::unique_ptr<HomeView> view;
    QList<QUrl> opened;

  private:
    HomePictures m_savedPictures;
};

TEST_F(HomeViewTest, CaptionsShowOnlyWhereTheTitleIsTranslated)
{
    makeView();
    EXPECT_TRUE(view->newSongButton()->captionShown());
    EXPECT_TRUE(view->importButton()->captionShown());
    // Switching the language updates the view that is already built, without a new makeView().
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_FALSE(view->newSongButton()->captionShown());
    EXPECT_FALSE(view->importButton()->captionShown());
    EXPECT_EQ(view->newSongButton()->title(), QStringLiteral("New Song"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ko);
    EXPECT_TRUE(view->newSongButton()->captionShown());
}

TEST_F(HomeViewTest, EmptyListShowsTheFormatsAndRowsReplaceIt)
{
    makeView();
    ASSERT_NE(view->emptyState(), nullptr);
    EXPECT_TRUE(view->rows().isEmpty());
    // Found by object name, so renaming that widget in the view breaks this lookup.
    QWidget *formats = view->emptyState()->findChild<QWidget *>(QStringLiteral("HomeFormats"));
    ASSERT_NE(formats, nullptr);
    QStringList texts;
    for (QLabel *label : formats->findChildren<QLabel *>())
        texts.append(label->text());
    // Counts the heading as well as the format labels. It is an ASSERT because the index checks
    // after it would run past the end of a shorter list.
    ASSERT_EQ(texts.size(), 11);
    EXPECT_EQ(texts.first(), QStringLiteral("「読込作成」で読み込める物："));
    EXPECT_EQ(texts.at(1), QStringLiteral(".musicxml /"));
    EXPECT_EQ(texts.last(), QStringLiteral(".tssln（VoiSona）"));

    // The view follows the state synchronously, with no event processing needed. The empty state
    // is gone afterwards, so the formats pointer from above must not be used any more.
    state->setRecentFiles({recent(scratch(QStringLiteral("a.rkproj")))});
    EXPECT_EQ(view->emptyState(), nullptr);
    ASSERT_EQ(view->rows().size(), 1);
    EXPECT_EQ(view->rows().first()->accessibleName(), QStringLiteral("a.rkproj"));
}

TEST_F(HomeViewTest, RecoveryLinkFollowsTheSnapshotsAndTheDismissal)
{
    makeView();
    view->show();
    // isHidden() looks at the link's own flag, so the checks don't depend on whether its parents
    // are on screen.
    EXPECT_TRUE(view->recoveryLink()->isHidden());
    AutoSaveSnapshot snapshot;
    snapshot.path = scratch(QStringLiteral("snap.rkproj"));
    state->setRecoverableSnapshots({snapshot});
    EXPECT_FALSE(view->recoveryLink()->isHidden());
    state->setRecoveryDismissed(true);
    EXPECT_TRUE(view->recoveryLink()->isHidden());
    state->setRecoveryDismissed(false);
    // Undoing the dismissal brings the link back without setting the snapshots again, and the
    // click below needs it shown.
    ASSERT_FALSE(view->recoveryLink()->isHidden());

    QTest::mouseClick(view->recoveryLink(), Qt::LeftButton);
    EXPECT_FALSE(state->showHome());
}

// What the user sees of the recent list: whole rows only, the list ending
// below the last row it shows, and the "more" hint only for rows it leaves
// out. The rule is fed the bottoms the laid-out rows report.
TEST_F(HomeViewTest, TheRecentListShowsNoSliceOfARowAtAnyTextSize)
{
    // Crosses each text size with short and long lists, since the row heights and the row count
    // together decide whether the list fits.
    for (TextScale::Size size : TextScale::allCases()) {
        TextScale::shared().setSize(size);
        for (int count : {1, 2, 3, 5, 12}) {
            SCOPED_TRACE(TextScale::rawValue(size).toStdString() + ", rows: " + std::to_string(count));
            QList<RecentFile> files;
            for (int i = 0; i < count; ++i)
                files.append(recent(scratch(QStringLiteral("song%1.rkproj").arg(i))));
            state->setRecentFiles(files);
            makeView();
            view->resize(1600, 1000);
            view->show();
            settle();
            // Must use the same width and height as the resize above, otherwise the expected
            // limits belong to another window size.
            const double s = HomeViewRules::scale(1600, 1000);
            QWidget *panel = view->recentScroll()->parentWidget();
            // Measured once the rows are laid out and the rule has been
            // applied to what they report.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return view->rows().size() == count && view->rows().last()->height() > 0
                       && view->recentMaxHeight()
                              == HomeViewRules::recentMaxHeight(view->recentRowBottoms(), panel->height(), s);
            }, 5000));

            // Rows are compared with the viewport height in the coordinates of their parent, which
            // works because the list has not been scrolled.
            const int visible = view->recentScroll()->scrollView()->viewport()->height();
            for (HomeRecentRowLabel *row : view->rows()) {
                // QRect::bottom() is the last pixel inside, one less than the edge: a row at top 0
                // with height 40 has bottom 39, so 1 is added to get 40. A row passes if it ends
                // at or above the viewport's edge or starts at or below it.
                const QRect frame = row->geometry();
                EXPECT_TRUE(frame.bottom() + 1 <= visible || frame.top() >= visible)
                    << "a slice of the row at " << frame.top() << "–" << frame.bottom() + 1
                    << " shows above " << visible;
            }
            // The list needs its last row plus a scaled padding of 44, with one pixel of slack for
            // rounding. With s = 2 and a lowest edge of 300 it needs 388, so a panel of 387 still
            // counts as fitting and one of 386 does not.
            const int lowest = view->rows().last()->geometry().bottom() + 1;
            const bool allFit = lowest + 44 * s <= panel->height() + 1;
            EXPECT_EQ(view->recentScroll()->hintVisible(), !allFit) << "panel " << panel->height();
            if (allFit)
                EXPECT_GE(visible, lowest);
            // Rows that just fit with the padding below them need no limit.
            EXPECT_EQ(HomeViewRules::recentMaxHeight(view->recentRowBottoms(), lowest + 44 * s, s),
                      std::nullopt);
        }
    }
    // The text size is process-wide and TearDown does not reset it.
    TextScale::shared().setSize(TextScale::Size::Standard);
}

TEST_F(HomeViewTest, RemovingARowReloadsTheSummaries)
{
    const QString a = scratch(QStringLiteral("a.rkproj"));
    const QString b = scratch(QStringLiteral("b.musicxml"));
    state->setRecentFiles({recent(a), recent(b)});
    makeView();
    // Atomic because the loader runs on a worker thread while the test reads the count here.
    std::atomic<int> loads = 0;
    view->setSummaryLoader([&](const QString &) {
        ++loads;
        return withTracks(2);
    });
    // Made without a parent, so the test owns the menu and deletes it.
    std::unique_ptr<QMenu> menu(view->makeRowMenu(a, nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("ファイルマネージャーで表示"));
    menu->actions().at(1)->trigger();

    // The row disappears as soon as the action runs; only the summaries need the wait below.
    ASSERT_EQ(view->rows().size(), 1);
    EXPECT_EQ(view->rows().first()->file().path, b);
    settle();
    // One load means the reload read just the remaining file, not the removed one.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(view->summaries().keys(), QList<QString>{b});
    EXPECT_EQ(view->rows().first()->summary(), withTracks(2));
    EXPECT_EQ(view->rows().first()->countText(), QStringLiteral("2つのトラック"));
}

TEST_F(HomeViewTest, AStaleReloadIsIgnored)
{
    const QString a = scratch(QStringLiteral("a.rkproj"));
    state->setRecentFiles({recent(a)});
    makeView();
    // Lets the reload started by building the view finish, so that the two below are the only ones
    // competing.
    settle();

    // Starts with no permits, so a load using the first loader blocks until the release further
    // down.
    QSemaphore gate;
    view->setSummaryLoader([&](const QString &) {
        gate.acquire();
        return withTracks(1);
    });
    view->reloadSummaries();
    // Relies on the reload already requested keeping the loader it started with; only the next one
    // uses this.
    view->setSummaryLoader([](const QString &) { return withTracks(3); });
    view->reloadSummaries();
    // The newer reload arrives first …
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->summaries().value(a).trackCount == 3; }, 30'000));
    // … and the older one, finishing later, changes nothing.
    gate.release();
    // The gate must be open by now, because waiting for a blocked worker would never return.
    settle();
    EXPECT_EQ(view->summaries().value(a), withTracks(3));
    EXPECT_EQ(view->rows().first()->summary(), withTracks(3));
}

TEST_F(HomeViewTest, AStaleReloadStopsBeforeItsNextFile)
{
    const QStringList paths{scratch(QStringLiteral("a.rkproj")), scratch(QStringLiteral("b.rkproj")),
                            scratch(QStringLiteral("c.rkproj"))};
    QList<RecentFile> files;
    for (const QString &path : paths)
        files.append(recent(path));
    state->setRecentFiles(files);
    makeView();
    settle();

    // Signals that a load has begun, while the gate keeps it from finishing.
    QSemaphore entered;
    QSemaphore gate;
    std::atomic<int> staleLoads = 0;
    view->setSummaryLoader([&](const QString &) {
        ++staleLoads;
        entered.release();
        gate.acquire();
        return withTracks(1);
    });
    view->reloadSummaries();
    // Without this wait the second reload could overtake the first before it read anything, and
    // the count would be 0 instead of 1.
    ASSERT_TRUE(entered.tryAcquire(1, 10'000)) << "the first load started";
    view->setSummaryLoader([](const QString &) { return withTracks(3); });
    view->reloadSummaries();
    // Releases one permit per file, three here, so a stale reload that wrongly went on would
    // finish and fail the count instead of hanging.
    gate.release(int(paths.size()));
    settle();
    EXPECT_EQ(staleLoads, 1) << "the stale reload read no file after the one it was in";
    for (const QString &path : paths)
        EXPECT_EQ(view->summaries().value(path), withTracks(3));
}

TEST_F(HomeViewTest, AHomeActionWaitsForTheBundle)
{
    const QString path = scratch(QStringLiteral("a.rkproj"));
    state->setRecentFiles({recent(path)});
    makeView();
    int windowsOpened = 0;
    // Reports no editor window for the whole test, including the second half where the bundle is
    // present.
    state->editorWindowIsOpen = [] { return false; };
    state->openEditorWindow = [&] { ++windowsOpened; };
    QList<QUrl> openedSongs;

    QTest::mouseClick(view->rows().first(), Qt::LeftButton);
    EXPECT_EQ(windowsOpened, 1);
    // Runs a few queued steps while homeActions is still unset; the song must stay pending, not be
    // lost.
    drain(3);
    EXPECT_TRUE(openedSongs.isEmpty());

    HomeActions home;
    home.open = [&](const QUrl &url) { openedSongs.append(url); };
    state->homeActions = home;
    // The pending action now finds the bundle and opens the clicked row's file, exactly once.
    drain();
    EXPECT_EQ(openedSongs, QList<QUrl>{QUrl::fromLocalFile(path)});

    // With the bundle there, no window is asked for.
    int created = 0;
    // Set on the state's own copy; changing the local bundle at this point would have no effect.
    state->homeActions->newProject = [&] { ++created; };
    QTest::mouseClick(view->newSongButton(), Qt::LeftButton);
    drain();
    EXPECT_EQ(windowsOpened, 1);
    EXPECT_EQ(created, 1);
}

TEST_F(HomeViewTest, SitePillsOpenTheirAddresses)
{
    makeView();
    view->openSite(HomeView::SiteLink::Orvel);
    view->openSite(HomeView::SiteLink::Neutrino);
    EXPECT_EQ(opened, (QList<QUrl>{productPageURL(), neutrinoSiteURL()}));
    EXPECT_EQ(HomeView::siteAccessibleText(HomeView::SiteLink::Neutrino),
              QStringLiteral("NEUTRINO の公式サイトを開く（studio-neutrino.com）"));
}

TEST_F(HomeViewTest, BadgeShowsTheNameAsTyped)
{
    makeView();
    HomeUserBadge *badge = view->userBadge();
    EXPECT_EQ(badge->shownText(), QStringLiteral("名前を設定"));
    EXPECT_EQ(badge->nameColor(), StudioColor::StudioTextTertiary);

    // A single space counts as a name: it is neither trimmed nor replaced by the placeholder, and
    // it gets the normal text colour.
    defaults()->setValue(QLatin1String(HomeViewRules::kDisplayNameKey), QStringLiteral(" "));
    // A new view is built to pick up the name written straight to the defaults.
    makeView();
    EXPECT_EQ(view->userBadge()->shownText(), QStringLiteral(" "));
    EXPECT_EQ(view->userBadge()->nameColor(), StudioColor::StudioText);

    view->userBadge()->setScale(0.35);
    EXPECT_DOUBLE_EQ(view->userBadge()->avatarSide(), 32);
    EXPECT_DOUBLE_EQ(view->userBadge()->nameFontSize(), 12);
    EXPECT_DOUBLE_EQ(view->userBadge()->symbolSize(), 11.2);
}

TEST_F(HomeViewTest, EveryKeystrokeUpdatesTheBadge)
{
    makeView();
    view->show();
    view->showUserEditor();
    ASSERT_TRUE(view->userEditorShown());
    QLineEdit *field = view->userEditor()->nameField();
    EXPECT_EQ(field->width(), HomeUserEditor::kFieldWidth);
    QTest::keyClicks(field, QStringLiteral("A"));
    EXPECT_EQ(view->userBadge()->name(), QStringLiteral("A"));
    QTest::keyClicks(field, QStringLiteral(" "));
    // The trailing space is kept both on the badge and in the defaults, and it is stored while the
    // editor is still open.
    EXPECT_EQ(view->userBadge()->name(), QStringLiteral("A "));
    EXPECT_EQ(defaults()->value(QLatin1String(HomeViewRules::kDisplayNameKey)).toString(),
              QStringLiteral("A "));
    // The two presses remove the space and then the letter; an empty name brings the placeholder
    // back.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(view->userBadge()->shownText(), QStringLiteral("名前を設定"));
}

TEST_F(HomeViewTest, RemoveButtonFollowsTheStoreAndChoosingClosesThePopoverFirst)
{
    makeView();
    view->show();
    view->showUserEditor();
    HomeUserEditor *editor = view->userEditor();
    EXPECT_TRUE(editor->removeButton()->isHidden());
    EXPECT_FALSE(view->userBadge()->hasIcon());

    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // Changing the fake's icon tells nobody; the editor and the badge react only to the notify()
    // that follows.
    pictures.icon = icon;
    pictures.notify();
    EXPECT_FALSE(editor->removeButton()->isHidden());
    EXPECT_TRUE(view->userBadge()->hasIcon());

    // The click reaches the fake's remove hook, which clears the icon and notifies, so both
    // widgets change without further help and the popover stays open.
    QTest::mouseClick(editor->removeButton(), Qt::LeftButton);
    EXPECT_EQ(pictures.removals, 1);
    EXPECT_TRUE(editor->removeButton()->isHidden());
    EXPECT_FALSE(view->userBadge()->hasIcon());
    EXPECT_TRUE(view->userEditorShown());

    QTest::mouseClick(editor->chooseButton(), Qt::LeftButton);
    EXPECT_EQ(pictures.chooserTitles, QStringList{QStringLiteral("アイコンの位置と大きさ")});
    // False means the popover was already closed when the chooser was called, not merely by the
    // end of the click.
    EXPECT_EQ(pictures.popoverShownWhenChoosing, QList<bool>{false});
    EXPECT_FALSE(view->userEditorShown());
}

} // namespace
} // namespace orvel
