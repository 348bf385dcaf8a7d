// The editor view driven through the application state and its controller:
// toolbar, banners, drop zone, alerts and the snapshot prompt.
#include "app/ui/main_window/editor_view.h"

#include "app/autosave/auto_save_manager.h"
#include "app/ui/autosave/auto_save_history_view.h"
#include "app/ui/autosave/auto_save_settings_view.h"
#include "app/ui/main_window/editor_toolbar.h"
#include "app/ui/main_window/f0_stale_banner.h"
#include "app/ui/main_window/f0_stale_banner_row.h"
#include "app/ui/main_window/recovery_banner.h"
#include "app/ui/main_window/snapshot_prompt.h"
#include "base/text_scale.h"
#include "base/ui/file_panel_dialog.h"
#include "base/ui/popover_frame.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "editor/synthesis_results/f0_stale_banner_model.h"
#include "editor/ui/dialog_user_prompts.h"
#include "editor/ui/canvas/drop_zone_overlay.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "base/app_language.h"
#include "app/editor_controller_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orvel {
namespace {

using testing::songOf;
using testing::sungTrack;

// Drives a whole editor view in a shown host window and checks what the user would see. Tests
// change the application state or click a widget, call settle() so that queued updates reach the
// widgets, then read labels, visibility and the recorded alerts. Message boxes run through a
// replaced hook that logs them in alerts and takes its reply from answers, so replies must be
// queued before the click that raises the box. File reads and synthesis runs finish outside
// settle() and need their own waits. Language and text size are shared by the whole process, so
// tests that change them put them back.
class EditorViewTest : public testing::EditorControllerFixture {
  protected:
    // The language is set before the view is built because the tests compare Japanese texts. The
    // state comes before the view, which takes a reference to it.
    void SetUp() override
    {
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        EditorController::Environment env;
        env.musicFolder = music();
        // The lambda reads the fixture's health value at the time of the call, so a test can
        // change it after the view exists.
        env.neutrinoHealth = [this](const QString &) { return health; };
        host = std::make_unique<QWidget>();
        host->resize(1100, 700);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The host owns the view through Qt's parent link, so the raw pointer is valid until the
        // host is reset.
        view = new EditorView(*state, env, host.get());
        // An empty widget takes the place of the pane's contents, which leaves the tests with the
        // frame around it: toolbar, banners, drop zone and sheets.
        view->setPaneContentFactory([](QWidget *parent) { return new QWidget(parent); });
        layout->addWidget(view);
        // Every alert is answered here, and recorded.
        view->prompts().runBox = [this](QMessageBox &box) {
            // The values follow the field order of Alert. The escape index starts at -1 and keeps
            // that value when the box has no escape button.
            Alert alert{box.windowTitle(), box.text(), box.informativeText(), {}, {}, -1,
                        box.icon()};
            // Buttons are filed under their orvelIndex property and not by their place in
            // box.buttons(), whose order need not be the one they were given in. The recorded
            // lists can then be compared with the intended order.
            for (QAbstractButton *button : box.buttons()) {
                const int index = button->property("orvelIndex").toInt();
                // Buttons may turn up in any order, so the lists grow on demand. If index 2 comes
                // first, both grow to three entries, and 0 and 1 are filled in when their buttons
                // come by.
                if (alert.buttons.size() <= index) {
                    alert.buttons.resize(index + 1);
                    alert.roles.resize(index + 1);
                }
                alert.buttons[index] = button->text();
                alert.roles[index] = box.buttonRole(button);
            }
            if (box.escapeButton())
                alert.escape = box.escapeButton()->property("orvelIndex").toInt();
            // The alert is recorded before the reply is given, so it is already in the list when
            // the code that asked goes on.
            alerts.append(alert);
            // Replies are used up from the front. With none queued, the box is answered with its
            // escape button, so an alert the test did not plan for is cancelled and does not block
            // the run.
            return answers.isEmpty() ? alert.escape : answers.takeFirst();
        };
        // QWidget::isVisible() is true only when the ancestors are shown too, so without this
        // every visibility check on the view's parts would be false.
        host->show();
        settle();
    }
    void TearDown() override
    {
        // Deleting the host deletes the view with it, before the language is put back, so the
        // change of language no longer reaches the view's widgets.
        host.reset();
        AppLanguage::shared().setLanguage(m_language);
    }

    // Handling one event can queue another, as when a state change schedules a refresh that
    // changes a layout, hence several passes. It does not wait for timers or work on other
    // threads; waitForSongRead() and waitForRun() are there for that.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // A song with one sung track whose pitch curve came from a synthesis.
    void openSungSong()
    {
        openSong(songOf(QStringLiteral("s"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
        PitchCurve curve;
        curve.frequencies = QList<float>(100, 440.0f);
        state->pianoRollVM().setOriginalPitchCurve(curve);
        // The snapshot is taken with the song open and its curve in place, so it is the baseline
        // for later edits: moveFirstNoteUp() after this counts as one changed note.
        state->pianoRollVM().storeSynthesisSnapshot();
        settle();
    }

    // An edit that makes the synthesised pitch curve stale.
    void moveFirstNoteUp()
    {
        // Edits a copy and hands it back whole, so the change goes through setDocument() like any
        // other. The song needs at least one track with one note.
        MusicDocument edited = state->pianoRollVM().document();
        edited.tracks[0].notes[0].pitch += 1;
        state->pianoRollVM().setDocument(edited);
        settle();
    }

    EditorController &controller() { return view->controller(); }
    EditorToolbar &toolbar() { return *view->toolbar(); }

    // Builds a snapshot record and the real file behind it, so that it can be restored as well as
    // listed. The key names the session folder under the autosave folder; an empty title is
    // allowed and is shown as 無題.
    AutoSaveSnapshot candidate(const QString &key, const QString &title, int minutesAgo)
    {
        AutoSaveSnapshot s;
        // Ages are counted back from the fixture's clock: 5 minutes ago is the clock less 300
        // seconds. The date has to be set before the path, since the file name is made from it.
        s.date = clock.addSecs(-60 * minutesAgo);
        s.path = autoSaves() + QLatin1Char('/') + key + QLatin1Char('/') +
                 AutoSaveManager::fileNameForDate(s.date);
        QDir().mkpath(QFileInfo(s.path).path());
        // writeToPath() returns an error or nothing, so no value means success. EXPECT is used
        // because ASSERT cannot leave a function that returns a value.
        EXPECT_FALSE(SongFile::writeToPath(songOf(title, {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}), s.path)
                         .has_value());
        s.title = title;
        // Set by hand and not counted from the file; this is the number the banner texts show as
        // 2音符.
        s.noteCount = 2;
        return s;
    }

    // A copy of what a message box showed, kept so that a test can look at it after the box has
    // been answered.
    struct Alert {
        QString title;
        QString message;
        QString informative;
        QStringList buttons;
        // Runs parallel to buttons: the role at an index belongs to the button text at the same
        // index.
        QList<QMessageBox::ButtonRole> roles;
        // Index of the button that Escape stands for, or -1 when the box has none.
        int escape = -1;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    // In the order they were raised. Tests that loop clear it on each pass so that their counts
    // start from zero.
    QList<Alert> alerts;
    // Indexes of the buttons to press, one for each coming box, first in first out.
    QList<int> answers;
    std::unique_ptr<QWidget> host;
    EditorView *view = nullptr;

  private:
    // The language found at the start, given back in TearDown() because the setting is shared with
    // other tests in the process.
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

TEST_F(EditorViewTest, ToolbarFollowsTheSongAndTheRun)
{
    openSong(songOf(QStringLiteral("Untitled"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    settle();
    // The song's own title is still Untitled; the toolbar puts the localized word in its place.
    EXPECT_EQ(toolbar().titleLabel()->text(), QStringLiteral("無題"));
    EXPECT_FALSE(toolbar().dirtyDot()->isVisible());
    EXPECT_FALSE(toolbar().fileNameLabel()->isVisible());
    EXPECT_FALSE(toolbar().resynthButton()->isVisible());

    // The unsaved mark and the file path are set separately, and the checks below expect the dot
    // and the file name to appear from them.
    state->pianoRollVM().setIsDirty(true);
    state->setProjectFilePath(scratch(QStringLiteral("夜の歌.rkproj")));
    settle();
    EXPECT_TRUE(toolbar().dirtyDot()->isVisible());
    EXPECT_TRUE(toolbar().fileNameLabel()->isVisible());
    EXPECT_EQ(toolbar().fileNameLabel()->text(), QStringLiteral("夜の歌.rkproj"));

    // One pitch-curve edit brings the re-synthesis button.
    PitchCurve curve;
    curve.frequencies = {440.0f, 440.0f};
    state->pianoRollVM().setOriginalPitchCurve(curve);
    // The same local curve is changed after it was handed over as the original, so the two curves
    // differ in one frame: 440 against 450.
    curve.frequencies[1] = 450.0f;
    state->pianoRollVM().setEditedPitchCurve(curve);
    settle();
    EXPECT_TRUE(toolbar().resynthButton()->isVisible());
    EXPECT_TRUE(toolbar().resynthButton()->isEnabled());

    EXPECT_EQ(toolbar().mixdownButton()->text(), QStringLiteral("ミックスダウン"));
    // Only the flag is set and no run is started, which lets the button's two faces be checked
    // without a synthesis.
    state->setIsSynthesizing(true);
    settle();
    EXPECT_EQ(toolbar().mixdownButton()->text(), QStringLiteral("合成中..."));
    EXPECT_EQ(toolbar().mixdownButton()->property("tint").toString(), QStringLiteral("amber"));
    // The edited curve is still there, so the button stays in view and is merely disabled while
    // the run lasts.
    EXPECT_FALSE(toolbar().resynthButton()->isEnabled());
    state->setIsSynthesizing(false);
    settle();
    EXPECT_EQ(toolbar().mixdownButton()->property("tint").toString(), QStringLiteral("accent"));

    state->setShowHome(true);
    settle();
    // A braced list in a range-for needs one element type, hence the casts to QWidget pointers.
    for (QWidget *item : {static_cast<QWidget *>(toolbar().homeButton()), toolbar().resynthButton(),
                          static_cast<QWidget *>(toolbar().mixdownButton()), static_cast<QWidget *>(toolbar().mixerButton()),
                          static_cast<QWidget *>(toolbar().snapshotButton()), static_cast<QWidget *>(toolbar().historyButton()),
                          static_cast<QWidget *>(toolbar().settingsButton())})
        EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(view->pane()->isEnabled()) << "the panes below stay enabled";
}

// Counts the restyles a widget gets: a new style sheet or font.
class RestyleCount : public QObject {
  public:
    // Watches from construction on, so make it after the first styling has settled. Qt drops the
    // filter by itself when this object is destroyed.
    explicit RestyleCount(QWidget *widget) { widget->installEventFilter(this); }
    int restyles = 0;

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends StyleChange after a new style sheet and FontChange after a new font. One
        // visible change may raise several of these, so compare the count with zero and not with
        // an exact number.
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
            ++restyles;
        // Returning false passes the event on, so the widget still restyles itself as usual.
        return false;
    }
};

// Every song edit refreshes the toolbar; the mixdown button is restyled
// only when its face changes, with the run.
TEST_F(EditorViewTest, TheMixdownButtonIsRestyledOnlyWhenItsFaceChanges)
{
    openSong(
        songOf(QStringLiteral("Untitled"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    // The styling from opening the song must be over before counting starts, or it would be taken
    // for a restyle caused by the edit.
    settle();
    RestyleCount count(toolbar().mixdownButton());
    MusicDocument edited = state->pianoRollVM().document();
    edited.tracks[0].notes.append(NoteEvent{});
    // Together with the dirty flag below this makes the toolbar refresh while the mixdown button's
    // text and tint stay the same, so the count has to stay at zero.
    state->pianoRollVM().performDocumentEdit(QStringLiteral("edit"), edited);
    state->pianoRollVM().setIsDirty(false);
    settle();
    EXPECT_EQ(count.restyles, 0);

    state->setIsSynthesizing(true);
    settle();
    EXPECT_GT(count.restyles, 0);
    EXPECT_EQ(toolbar().mixdownButton()->property("tint").toString(), QStringLiteral("amber"));
    // Reset so that the check below sees only the change back to the resting face.
    count.restyles = 0;
    state->setIsSynthesizing(false);
    settle();
    EXPECT_GT(count.restyles, 0);
    EXPECT_EQ(toolbar().mixdownButton()->text(), QStringLiteral("ミックスダウン"));
}

TEST_F(EditorViewTest, MixdownMenuHasItsEntriesAndThreeDividers)
{
    useStandIn();
    openSong(songOf(QStringLiteral("s"), {sungTrack(QStringLiteral("A"), QStringLiteral("TestVoiceA"))}));
    // The menu is filled directly and not by popping it up, which would wait for the user.
    toolbar().rebuildMixdownMenu();
    // Separators are counted and enabled entries collected by text; disabled entries go into
    // neither tally, so the list below is not the whole menu.
    const QList<QAction *> actions = toolbar().mixdownMenu()->actions();
    int dividers = 0;
    QStringList enabled;
    for (QAction *action : actions) {
        if (action->isSeparator())
            ++dividers;
        else if (action->isEnabled())
            enabled.append(action->text());
    }
    EXPECT_EQ(dividers, 3);
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("すべてのトラックをミックスダウン"),
                                    QStringLiteral("選択中のトラックだけをミックスダウン"),
                                    QStringLiteral("MusicXML ファイルを読み込んでミックスダウン…"),
                                    QStringLiteral("合成の記録を表示…")}));
}

TEST_F(EditorViewTest, FilesHandedOverOpenInTheirOrderAndTheLastStays)
{
    QStringList paths;
    for (const char *title : {"一", "二", "三"})
        paths.append(writeSongFile(QString::fromUtf8(title) + QStringLiteral(".rkproj"),
                                   songOf(QString::fromUtf8(title),
                                          {sungTrack(QStringLiteral("A"), QStringLiteral("v"))})));
    // Handed over before the editor comes on screen (the command line), and
    // while it is up (a second start).
    for (const bool beforeShowing : {true, false}) {
        SCOPED_TRACE(beforeShowing ? "before showing" : "while shown");
        // Cleared on each pass, so the list checked at the end holds only what this pass opened.
        state->setRecentFiles({});
        if (beforeShowing)
            host->hide();
        // All three are queued without letting events run in between, so the later ones have to
        // wait for their turn.
        for (const QString &path : paths)
            state->handleOpenURL(QUrl::fromLocalFile(path));
        if (beforeShowing)
            host->show();
        // One file per turn of the state's queue, once the one before is read.
        for (int turn = 0; turn < 10 && !state->pendingOpenURLs().isEmpty(); ++turn) {
            // Drain starts the next read, the wait lets it finish, and settle shows the result.
            // The loop is bounded at ten turns, so a queue that never empties fails at the check
            // below and does not hang.
            drain();
            ASSERT_TRUE(waitForSongRead());
            settle();
        }
        ASSERT_TRUE(state->pendingOpenURLs().isEmpty());
        // The queue can be empty while the last file is still being read, so one more round lets
        // that read end before the song is checked.
        drain();
        ASSERT_TRUE(waitForSongRead());
        settle();
        EXPECT_EQ(state->projectFilePath(), std::optional<QString>(paths.last()));
        EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("三"));
        // The recent list comes as 三, 二, 一; prepending each entry turns it into 一, 二, 三, the order
        // in which the files were handed over.
        QStringList opened; // newest first
        for (const RecentFile &file : state->recentFiles())
            opened.prepend(file.path);
        EXPECT_EQ(opened, paths);
    }
}

TEST_F(EditorViewTest, AMinimisedEditorKeepsItsCommands)
{
    // The three sets of hooks are in place once the view is on screen; through them the rest of
    // the application reaches the editor.
    ASSERT_TRUE(state->editorCommands && state->mixdownActions && state->homeActions);
    // To Qt a minimised window still counts as visible, unlike a hidden one, and the hooks have to
    // follow that difference.
    host->showMinimized();
    settle();
    EXPECT_TRUE(state->editorCommands && state->mixdownActions && state->homeActions);
    host->showNormal();
    settle();
    EXPECT_TRUE(state->editorCommands && state->mixdownActions && state->homeActions);
    // Closing it is leaving.
    host->hide();
    settle();
    // False for the whole expression means that all three hooks are gone, not just one of them.
    EXPECT_FALSE(state->editorCommands || state->mixdownActions || state->homeActions);
}

TEST_F(EditorViewTest, RecoveryBannerOffersTheNewestCandidateAndItsConfirmations)
{
    EXPECT_FALSE(view->recoveryBanner()->isVisible());
    const AutoSaveSnapshot a = candidate(QStringLiteral("session-a"), QString(), 5);
    const AutoSaveSnapshot b = candidate(QStringLiteral("session-b"), QStringLiteral("b"), 6);
    const AutoSaveSnapshot c = candidate(QStringLiteral("session-c"), QStringLiteral("c"), 7);
    // The banner's clock is pinned to the fixture's, so the ages come out as exact minutes however
    // long the test takes.
    view->recoveryBanner()->now = [this] { return clock; };
    state->setRecoverableSnapshots({a, b, c});
    settle();
    ASSERT_TRUE(view->recoveryBanner()->isVisible());
    // The first snapshot, 5 minutes old, is offered; its empty title reads 無題, and the other two
    // are only counted.
    EXPECT_EQ(view->recoveryBanner()->detailLabel()->text(), QStringLiteral("「無題」 — 2音符・5 分前（他 2 件）"));

    // Discard: the three-button confirmation; "only this one" moves on.
    answers = {1};
    // The click raises the box, which takes the queued 1, the button that discards this snapshot
    // alone.
    view->recoveryBanner()->discardButton()->click();
    settle();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, QStringLiteral("未保存セッションを破棄しますか？"));
    EXPECT_EQ(alerts[0].buttons, (QStringList{QStringLiteral("すべて破棄（3件）"), QStringLiteral("この1件だけ破棄"),
                                              QStringLiteral("キャンセル")}));
    EXPECT_EQ(alerts[0].roles, (QList<QMessageBox::ButtonRole>{QMessageBox::DestructiveRole, QMessageBox::AcceptRole,
                                                                 QMessageBox::RejectRole}));
    EXPECT_EQ(alerts[0].escape, 2);
    // With the first one gone, the next moves up and the count of others falls from two to one.
    EXPECT_EQ(view->recoveryBanner()->detailLabel()->text(), QStringLiteral("「b」 — 2音符・6 分前（他 1 件）"));
    // The snapshot waiting for confirmation is cleared once the box is answered; left set, it
    // would stand for a question that is already closed.
    EXPECT_EQ(controller().recoveryDiscardSnap(), std::nullopt);

    // Restore over a song with notes: the confirmation with its counts.
    openSong(songOf(QStringLiteral("mine"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    answers = {0};
    // The open song has notes that would be lost, so restoring asks first; 0 is the restore
    // button.
    view->recoveryBanner()->restoreButton()->click();
    settle();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[1].title, QStringLiteral("前回の作業を復元しますか？"));
    EXPECT_EQ(alerts[1].informative, QStringLiteral("現在の編集内容は失われます。「b」（2音符）を復元します。"));
    EXPECT_EQ(alerts[1].buttons, (QStringList{QStringLiteral("復元"), QStringLiteral("キャンセル")}));
    // The snapshot is read after the confirmation, so the song has changed only once this wait is
    // over.
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("b"));

    view->recoveryBanner()->closeButton()->click();
    settle();
    EXPECT_FALSE(view->recoveryBanner()->isVisible());
    // The discarded and the restored snapshot have left the list. Closing the banner only hides
    // it: the third snapshot is still recoverable.
    EXPECT_EQ(state->recoverableSnapshots(), QList<AutoSaveSnapshot>{c});
}

// The banner names the song whose newest snapshot did not read under the
// offer, says so alone with its close button when nothing reads, and keeps
// the offer's age true while it shows.
TEST_F(EditorViewTest, TheRecoveryBannerSaysWhatDidNotReadAndKeepsItsAgeTrue)
{
    RecoveryBanner *banner = view->recoveryBanner();
    // The snapshot is dated at the clock itself, so a display time 58 seconds later gives an age
    // of 58 seconds, just short of the change to minutes.
    QDateTime shownAt = clock.addSecs(58);
    banner->now = [&shownAt] { return shownAt; };
    const AutoSaveSnapshot offered = candidate(QStringLiteral("session-long"), QStringLiteral("Long"), 0);
    const QString folder = offered.folderPath();
    const QString elsewhere = autoSaves() + QStringLiteral("/session-other");
    // One entry is in the folder of the offered snapshot, the other in a different session and
    // without a title. The offer's own entry is given second but has to be shown first.
    state->setUnreadableRecoveries({{elsewhere, QString()}, {folder, QStringLiteral("Long")}});
    state->setRecoverableSnapshots({offered});
    settle();
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->detailLabel()->text(), QStringLiteral("「Long」 — 2音符・58 秒前"));
    EXPECT_TRUE(banner->unreadableLabel()->isVisible());
    EXPECT_EQ(banner->unreadableLabel()->text(),
              QStringLiteral("「Long」の最新の自動保存を読めませんでした\n"
                             "「無題」の最新の自動保存を読めませんでした"));

    // The age moves on by itself.
    shownAt = clock.addSecs(61);
    // The waiting is in real time while the age comes from shownAt, so the test waits for the
    // banner's own next update and not for a minute to pass.
    QElapsedTimer waited;
    waited.start();
    // Ends as soon as the text changes, or after 5 seconds. The loop sleeps until an event
    // arrives, 50 ms at most, and so does not spin.
    while (banner->detailLabel()->text() != QStringLiteral("「Long」 — 2音符・1 分前") &&
           waited.elapsed() < 5'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(banner->detailLabel()->text(), QStringLiteral("「Long」 — 2音符・1 分前"));

    // Nothing that reads: what did not read, and the close button alone.
    state->discardRecoverySnapshot(offered);
    settle();
    ASSERT_TRUE(banner->isVisible());
    // Discarding the offer also took away the unreadable entry of the same folder, so the headline
    // names just the untitled session.
    EXPECT_EQ(banner->headlineLabel()->text(), QStringLiteral("「無題」の最新の自動保存を読めませんでした"));
    EXPECT_FALSE(banner->restoreButton()->isVisible());
    EXPECT_FALSE(banner->discardButton()->isVisible());
    EXPECT_FALSE(banner->detailLabel()->isVisible());
    EXPECT_TRUE(banner->closeButton()->isVisible());
    banner->closeButton()->click();
    settle();
    EXPECT_FALSE(banner->isVisible());
}

// The title and file name are shortened again only when their text or
// font changed: after every change the toolbar shows what a toolbar made
// anew shows.
TEST_F(EditorViewTest, TheToolbarsShortenedTitleAndFileNameFollowTheirTextAndSize)
{
    // The text size is shared by the process, so the value found here is put back at the end.
    const TextScale::Size size = TextScale::shared().size();
    TextScale::shared().setSize(TextScale::Size::Standard);
    // Nine characters repeated eight times give 72, too long for the toolbar, so the label has to
    // shorten it.
    const QString longTitle = QStringLiteral("とても長い題名の歌").repeated(8);
    openSong(songOf(longTitle, {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    state->setProjectFilePath(scratch(QStringLiteral("夜の歌").repeated(10) + QStringLiteral(".rkproj")));
    settle();
    const struct {
        const char *what;
        // Whether the step has to change the shown title. Where it is false the title is still
        // compared with that of a new toolbar, but not with its former text.
        bool newTitle;
        std::function<void()> change;
    } steps[] = {
        {"an edit that keeps the title", false, [this] { moveFirstNoteUp(); }},
        {"a larger text size", false, [] { TextScale::shared().setSize(TextScale::Size::XLarge); }},
        {"a new title", true,
         [this] {
             MusicDocument song = state->pianoRollVM().document();
             song.title = QStringLiteral("短い歌");
             state->pianoRollVM().setDocument(song);
             settle();
         }},
        {"the long title back", true,
         [&] {
             // Going back to the first title after a short one catches a label that keeps an old
             // shortened form.
             MusicDocument song = state->pianoRollVM().document();
             song.title = longTitle;
             state->pianoRollVM().setDocument(song);
             settle();
         }},
        {"another file", false, [this] { state->setProjectFilePath(scratch(QStringLiteral("朝.rkproj"))); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        const QString titleBefore = toolbar().titleLabel()->text();
        step.change();
        settle();
        // A toolbar built now has nothing remembered from earlier steps, so its texts are the
        // reference. Any difference means that the live toolbar missed a change of text or font.
        EditorToolbar anew(controller());
        EXPECT_EQ(toolbar().titleLabel()->text(), anew.titleLabel()->text());
        EXPECT_EQ(toolbar().fileNameLabel()->text(), anew.fileNameLabel()->text());
        if (step.newTitle)
            EXPECT_NE(toolbar().titleLabel()->text(), titleBefore);
    }
    // The steps end with the long title back in place, so the label must hold fewer than its 72
    // characters.
    EXPECT_LT(toolbar().titleLabel()->text().size(), longTitle.size()) << "a long title is shortened";
    TextScale::shared().setSize(size);
}

TEST_F(EditorViewTest, ANewTextSizeReachesTheToolbarAndTheRecoveryBannerAtOnce)
{
    const TextScale::Size size = TextScale::shared().size();
    TextScale::shared().setSize(TextScale::Size::Standard);
    openSong(songOf(QStringLiteral("夜の歌"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    state->setProjectFilePath(scratch(QStringLiteral("夜の歌.rkproj")));
    // The pinned clock keeps the detail text the same throughout, so only the size changes.
    view->recoveryBanner()->now = [this] { return clock; };
    state->setRecoverableSnapshots({candidate(QStringLiteral("session-a"), QString(), 5)});
    settle();
    // The base is the size before scaling; scaledFont() turns it into the font expected at the
    // current text size.
    struct Line {
        const char *name;
        QLabel *label;
        double base;
    };
    const Line lines[] = {{"title", toolbar().titleLabel(), 14},
                          {"version", toolbar().versionLabel(), 12},
                          {"file name", toolbar().fileNameLabel(), 13},
                          {"headline", view->recoveryBanner()->headlineLabel(), 13},
                          {"detail", view->recoveryBanner()->detailLabel(), 12}};
    // QFontInfo reports the size of the font really used, so fonts set in points and in pixels can
    // be compared.
    const auto pixels = [](const QFont &font) { return QFontInfo(font).pixelSize(); };
    for (const Line &line : lines)
        EXPECT_EQ(pixels(line.label->font()), pixels(scaledFont(line.base))) << line.name;

    // No language or theme change in between: the size alone.
    TextScale::shared().setSize(TextScale::Size::XLarge);
    settle();
    for (const Line &line : lines) {
        EXPECT_EQ(pixels(line.label->font()), pixels(scaledFont(line.base))) << line.name;
        // Guards the comparison above: if scaledFont() ignored the text size, both sides would
        // agree without anything having grown.
        EXPECT_GT(pixels(line.label->font()), int(line.base)) << line.name;
    }
    TextScale::shared().setSize(size);
}

TEST_F(EditorViewTest, StaleBannerAfterANoteEditUntilDismissed)
{
    openSungSong();
    EXPECT_FALSE(view->staleBannerRow()->isVisible());

    moveFirstNoteUp();
    ASSERT_TRUE(view->staleBannerRow()->isVisible());
    EXPECT_EQ(view->staleBanner()->title(), QStringLiteral("f0 が古くなっています"));
    EXPECT_EQ(view->staleBanner()->detail(), QStringLiteral("音符 1 個を変更 — 再合成を推奨"));

    // The notes still differ from the snapshot, but the banner gives way while a run is under way.
    state->setIsSynthesizing(true);
    settle();
    EXPECT_FALSE(view->staleBannerRow()->isVisible());
    // Clearing the flag stores no new snapshot, so the edit is still stale and the banner returns.
    state->setIsSynthesizing(false);
    settle();
    EXPECT_TRUE(view->staleBannerRow()->isVisible());

    view->staleBanner()->dismissButton()->click();
    settle();
    EXPECT_FALSE(view->staleBannerRow()->isVisible());
}

TEST_F(EditorViewTest, TheStaleBannerMovesInFromTheTopAndOutAgainWithAFade)
{
    openSungSong();
    moveFirstNoteUp();

    F0StaleBannerRow *row = view->staleBannerRow();
    ASSERT_TRUE(row->isVisible());
    // The cast is unchecked: the widget must carry a QGraphicsOpacityEffect, which both the card
    // and its leaving picture do here.
    const auto opacity = [](QWidget *w) {
        return static_cast<QGraphicsOpacityEffect *>(w->graphicsEffect())->opacity();
    };
    // At rest the card stands at the row's right, inset 8 from the top and 12
    // from the edge (its widget keeps 10 around the card for its shadow).
    const QRect rest = row->restingGeometry();
    // QRect::right() is the last pixel inside, so width - 1 - right is the free space beside the
    // card: 12 less the 10 kept for the shadow leaves 2.
    EXPECT_EQ(row->width() - 1 - rest.right(), 12 - 10);
    // 8 less 10 is -2, so the card's widget starts two pixels above the row, and only its shadow
    // margin is cut off.
    EXPECT_EQ(rest.top(), 8 - 10);
    // The row ends where the card's widget ends. With a widget 60 high starting at -2, bottom() is
    // 57 and the row is 58 high.
    EXPECT_EQ(row->height(), rest.bottom() + 1);

    // In: from above the row, clear, down to its place, opaque.
    QVariantAnimation *in = row->transition();
    ASSERT_TRUE(in);
    // The animation is moved to fixed times by hand, so the checks do not depend on how fast the
    // machine runs.
    in->setCurrentTime(0);
    // At the start the card's whole rectangle lies above the row's visible area, so it cannot
    // flash at its final place.
    EXPECT_LE(view->staleBanner()->geometry().bottom(), 0);
    EXPECT_DOUBLE_EQ(opacity(view->staleBanner()), 0.0);
    in->setCurrentTime(F0StaleBannerRow::kDurationMs / 2);
    EXPECT_LT(view->staleBanner()->y(), rest.top());
    EXPECT_GT(view->staleBanner()->y(), rest.top() - rest.height());
    // At half time the opacity is only held between 0.2 and 0.8, which leaves room for an easing
    // curve that is not exactly half way there.
    EXPECT_GT(opacity(view->staleBanner()), 0.2);
    EXPECT_LT(opacity(view->staleBanner()), 0.8);
    in->setCurrentTime(F0StaleBannerRow::kDurationMs);
    EXPECT_EQ(view->staleBanner()->geometry(), rest);
    EXPECT_DOUBLE_EQ(opacity(view->staleBanner()), 1.0);

    // Longer texts in another language: the card stays at the row's right.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    settle();
    // First makes sure that the English texts really change the width; otherwise the position
    // checks below would prove nothing.
    EXPECT_NE(view->staleBanner()->width(), rest.width());
    EXPECT_EQ(view->staleBanner()->geometry(), row->restingGeometry());
    EXPECT_EQ(row->width() - 1 - view->staleBanner()->geometry().right(), 12 - 10);
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    settle();
    // The way out is measured from this rectangle, so the card must be back at its first size and
    // place before going on.
    ASSERT_EQ(row->restingGeometry(), rest);

    // Out: the row closes up at once and a picture of the card moves up as
    // it fades, then goes.
    state->setIsSynthesizing(true);
    settle();
    EXPECT_FALSE(row->isVisible());
    // The row itself is hidden by now, so the movement needs a separate widget that is still
    // visible.
    QWidget *leaving = row->leavingCard();
    ASSERT_TRUE(leaving);
    EXPECT_TRUE(leaving->isVisible());
    // The leaving card is placed in the view's coordinates, so the resting corner is converted
    // from the row's to compare them.
    const QPoint start = row->mapTo(view, rest.topLeft());
    QVariantAnimation *out = row->transition();
    ASSERT_TRUE(out);
    out->setCurrentTime(0);
    EXPECT_EQ(leaving->pos(), start);
    EXPECT_DOUBLE_EQ(opacity(leaving), 1.0);
    out->setCurrentTime(F0StaleBannerRow::kDurationMs / 2);
    EXPECT_LT(leaving->y(), start.y());
    EXPECT_LT(opacity(leaving), 0.8);
    out->setCurrentTime(F0StaleBannerRow::kDurationMs);
    // start.y() less rest.top() is the row's own top in the view, so the card ends just above it.
    // With the row at 50 and rest.top() at -2, start is 48 and the lower edge ends at 50.
    EXPECT_EQ(leaving->geometry().bottom() + 1, start.y() - rest.top());
    // Widgets given to deleteLater() go when a DeferredDelete event is delivered, which
    // processEvents() alone may leave pending, so it is delivered here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(row->leavingCard());
}

TEST_F(EditorViewTest, DropZoneShowsWhileFilesHoverThePane)
{
    QMimeData files;
    // The file is never created; the hover is judged by the URL alone.
    files.setUrls({QUrl::fromLocalFile(scratch(QStringLiteral("song.mid")))});
    // The event goes to the view, so the point is given in the view's coordinates.
    const QPoint inPane = view->pane()->geometry().center();
    QDragEnterEvent enter(inPane, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view->dropZone()->isVisible());
    // The overlay's geometry equals the pane's rect(), which starts at 0,0: it covers the pane in
    // the pane's own coordinates.
    EXPECT_EQ(view->dropZone()->geometry(), view->pane()->rect());

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_FALSE(view->dropZone()->isVisible());

    QMimeData text;
    text.setText(QStringLiteral("words"));
    // The same drag with plain text and no URLs must not bring up the overlay.
    QDragEnterEvent notFiles(inPane, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &notFiles);
    EXPECT_FALSE(view->dropZone()->isVisible());
}

TEST_F(EditorViewTest, PromptsListButtonsInOrderWithEscapeOnCancel)
{
    DialogUserPrompts &prompts = view->prompts();
    // One reply for each question: index 1 has to come back as the second answer and index 2 as
    // cancel.
    answers = {1, 2};
    EXPECT_EQ(prompts.askThreeWay({QStringLiteral("m"), QStringLiteral("i"), QStringLiteral("保存して開く"),
                                   QStringLiteral("保存せず開く"), QStringLiteral("キャンセル")}),
              UserPrompts::ThreeWayAnswer::second);
    EXPECT_EQ(prompts.askThreeWay({QStringLiteral("m"), QStringLiteral("i"), QStringLiteral("a"), QStringLiteral("b"),
                                   QStringLiteral("c")}),
              UserPrompts::ThreeWayAnswer::cancel);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].buttons, (QStringList{QStringLiteral("保存して開く"), QStringLiteral("保存せず開く"),
                                              QStringLiteral("キャンセル")}));
    EXPECT_EQ(alerts[0].roles, (QList<QMessageBox::ButtonRole>{QMessageBox::AcceptRole, QMessageBox::DestructiveRole,
                                                                 QMessageBox::RejectRole}));
    EXPECT_EQ(alerts[0].escape, 2);

    // This box is only built and never run, so it adds nothing to alerts and is looked at
    // directly.
    std::unique_ptr<QMessageBox> box = DialogUserPrompts::makeWarning(
        nullptr, QStringLiteral("t"), QStringLiteral("m"), {}, {{QStringLiteral("OK"), QMessageBox::AcceptRole}}, 0);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
}

TEST_F(EditorViewTest, FilePanelsOpenBesideTheSong)
{
    const QString songs = scratch(QStringLiteral("songs"));
    const QString scores = scratch(QStringLiteral("scores"));
    // The folders have to exist, because a file dialog cannot open in a directory that is not
    // there.
    ASSERT_TRUE(QDir().mkpath(songs));
    ASSERT_TRUE(QDir().mkpath(scores));
    QStringList folders;
    QStringList messages;
    // Takes the place of showing the dialog: it records the folder and message the dialog was set
    // up with, then returns no path, as if cancelled, so nothing is saved or opened.
    view->prompts().runFileDialog = [&](QFileDialog &dialog) -> std::optional<QString> {
        folders.append(dialog.directory().absolutePath());
        // A dialog may have no message label; it is then recorded as an empty text.
        messages.append(filePanelMessage(dialog) ? filePanelMessage(dialog)->text() : QString());
        return std::nullopt;
    };
    openSong(songOf(QStringLiteral("夜の歌"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    state->setProjectFilePath(songs + QStringLiteral("/夜の歌.rkproj"));
    controller().saveProjectAs();
    // An imported score not yet saved as a song: beside the score.
    state->setProjectFilePath(std::nullopt);
    // With the project path cleared, the song's only link to a folder is the score it was imported
    // from, and the open panel has to fall back on that.
    state->pianoRollVM().setFilePath(scores + QStringLiteral("/kagome.musicxml"));
    controller().showOpenPanel();

    EXPECT_EQ(folders, (QStringList{songs, scores}));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("曲を保存"), QStringLiteral("曲か楽譜のファイルを選択")}));
}

// Each alert reports one failure, so English titles it in the singular; the
// same Japanese word names the issues window's list of errors, "Errors".
TEST_F(EditorViewTest, TheAlertsAreTitledForOneFailure)
{
    // Holds English for this thread until the end of the test, without touching the shared
    // language that the other tests rely on.
    const AppLanguage::ThreadLanguage english(AppLanguage::Lang::En);
    controller().showError(QStringLiteral("読めません"));
    controller().showSynthesisError(QStringLiteral("合成できません"));
    settle();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].title, QStringLiteral("Error"));
    EXPECT_EQ(alerts[1].title, QStringLiteral("Synthesis Error"));
    // Looking up the Japanese word directly gives the plural, so the alert's singular title cannot
    // come from this plain lookup.
    EXPECT_EQ(AppLanguage::shared().localized(QStringLiteral("エラー")), QStringLiteral("Errors"));
}

TEST_F(EditorViewTest, TheTwoAlertsKeepTheirOwnMessages)
{
    // Both errors are raised before events run, so they are pending together and neither may
    // overwrite the other's text.
    controller().showError(QStringLiteral("読めません"));
    controller().showSynthesisError(QStringLiteral("合成できません"));
    settle();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(alerts[0].informative, QStringLiteral("読めません"));
    EXPECT_EQ(alerts[0].buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(alerts[1].title, QStringLiteral("合成エラー"));
    EXPECT_EQ(alerts[1].informative, QStringLiteral("合成できません"));
    // Answering a box has to clear its flag, or the alert would still count as open.
    EXPECT_FALSE(controller().showImportError());
    EXPECT_FALSE(controller().quickSynthFailed());
}

// A run set to make no WAV did what it was set to: the window tells it as
// the information that the run ended, never in the synthesis error's alert.
TEST_F(EditorViewTest, ARunSetToMakeNoWAVIsToldAsInformation)
{
    useStandIn();
    // The setting stays on for both languages, since the loop changes only the language and the
    // song.
    state->editConfig([](NEUTRINOConfig &c) { c.skipWav = true; });
    const struct {
        AppLanguage::Lang language;
        QString title;
    } rows[] = {{AppLanguage::Lang::Ja, QStringLiteral("合成完了")},
                {AppLanguage::Lang::En, QStringLiteral("Synthesis complete")}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        AppLanguage::shared().setLanguage(row.language);
        // Emptied so that each pass can expect exactly one alert, whatever the pass before it
        // raised.
        alerts.clear();
        openSong(songOf(QStringLiteral("s"),
                        {sungTrack(QStringLiteral("A"), QStringLiteral("TestVoiceA"))}));
        controller().startSynthesis(MixdownKind::allTracks);
        ASSERT_TRUE(waitForRun()) << logText();
        // The end of the run and the box that tells of it are separate events, so the alert gets
        // its own wait of up to 10 seconds.
        ASSERT_TRUE(waitUntil([&] { return !alerts.isEmpty(); }, 10'000)) << logText();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].title, row.title);
        EXPECT_EQ(alerts[0].icon, QMessageBox::Information);
        EXPECT_EQ(
            alerts[0].informative,
            AppLanguage::shared().localized(QStringLiteral(
                "WAV を作らない設定（--skip-wav）で合成したため、WAV はできていません。音高の線と"
                "音素のタイミングは読み込みました。")));
        EXPECT_FALSE(controller().quickSynthFailed());
        EXPECT_FALSE(controller().synthesisNoticeShown()) << "closed with its box";
        // The pitch curve is loaded although there is no audio, which is what the message
        // promises.
        EXPECT_TRUE(state->pianoRollVM().editedPitchCurve());
        // No take is recorded, since the run left no WAV to keep.
        EXPECT_TRUE(state->takeHistory().isEmpty());
    }
}

// A mixdown refused for want of a NEUTRINO folder says where to set one and
// offers to open the settings there; closing it opens nothing. The menu's
// and the preflight's short reason stay.
TEST_F(EditorViewTest, AMixdownWithoutNEUTRINOOffersTheSettings)
{
    int settingsShown = 0;
    controller().showSettingsWindow = [&] { ++settingsShown; };
    openSong(songOf(QStringLiteral("s"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    // The test rests on this: with a folder set, the mixdown would not be refused for this reason.
    ASSERT_TRUE(state->config().neutrinoDirectory.isEmpty());
    EXPECT_EQ(state->mixdownUnavailableReason(MixdownKind::allTracks),
              QStringLiteral("NEUTRINO フォルダが設定されていません"));
    // Closing is tried first because the counter is never reset: it must still be 0 after answer 1
    // and become 1 after answer 0.
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        alerts.clear();
        answers = {answer};
        controller().startSynthesis(MixdownKind::allTracks);
        settle();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].title, QStringLiteral("合成エラー"));
        EXPECT_EQ(
            alerts[0].informative,
            QStringLiteral("NEUTRINOフォルダが設定されていません。上帯の歯車（設定）か、メニュー"
                           "「Orvel」→「設定…」（Ctrl+,）から指定してください。"));
        EXPECT_EQ(alerts[0].buttons,
                  (QStringList{QStringLiteral("設定を開く"), QStringLiteral("閉じる")}));
        EXPECT_EQ(alerts[0].escape, 1);
        EXPECT_EQ(settingsShown, answer == 0 ? 1 : 0);
        // The flag has to be cleared after either answer, or the next attempt could not raise the
        // alert again.
        EXPECT_FALSE(controller().showNEUTRINOFolderAlert());
        EXPECT_FALSE(controller().quickSynthFailed());
    }
}

TEST_F(EditorViewTest, SnapshotPromptWritesTheTypedNameAndStartsBlank)
{
    // A song without tracks is enough, as a snapshot needs no notes.
    openSong(songOf(QStringLiteral("s"), {}));
    view->toolbar()->snapshotButton()->click();
    settle();
    ASSERT_TRUE(view->snapshotPrompt());
    EXPECT_TRUE(view->snapshotPrompt()->nameField()->text().isEmpty());
    view->snapshotPrompt()->nameField()->setText(QStringLiteral(" 間奏 "));
    view->snapshotPrompt()->saveButton()->click();
    settle();
    EXPECT_FALSE(controller().showSnapshotPrompt());
    ASSERT_EQ(state->autoSave().snapshots().size(), 1);
    // The surrounding spaces are kept: the label is stored just as it was typed.
    EXPECT_EQ(state->autoSave().snapshots()[0].label, QStringLiteral(" 間奏 "));

    // Opened through the controller this time and not by the button; the field must be blank
    // either way.
    controller().setShowSnapshotPrompt(true);
    settle();
    ASSERT_TRUE(view->snapshotPrompt());
    EXPECT_TRUE(view->snapshotPrompt()->nameField()->text().isEmpty());
    view->snapshotPrompt()->nameField()->setText(QStringLiteral("typed"));
    view->snapshotPrompt()->cancelButton()->click();
    settle();
    EXPECT_FALSE(controller().showSnapshotPrompt());
    // Cancelling drops the typed name as well, so it cannot turn up in the next prompt, and no
    // second snapshot is written.
    EXPECT_EQ(controller().snapshotLabel(), QString());
    EXPECT_EQ(state->autoSave().snapshots().size(), 1);
}

TEST_F(EditorViewTest, HistorySheetListsRestoresAndKeepsATrashFailureVisible)
{
    openSong(songOf(QStringLiteral("s"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    // The clock moves on before each snapshot because file names are made from the date; two with
    // the same time could not be told apart.
    clock = clock.addSecs(1);
    const AutoSaveSnapshot first = *state->autoSave().writeSnapshot(state->pianoRollVM().document(), false);
    clock = clock.addSecs(1);
    MusicDocument later = state->pianoRollVM().document();
    later.title = QStringLiteral("later");
    const AutoSaveSnapshot second = *state->autoSave().writeSnapshot(later, true, QStringLiteral("keep"));

    controller().setShowHistory(true);
    settle();
    AutoSaveHistoryView *sheet = view->historyView();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->size(), QSize(720, 540));
    EXPECT_EQ(sheet->model().rowCount(), 2);
    EXPECT_FALSE(sheet->showsDetails());

    // Snapshots are chosen by path, which stays the same whatever row they are on.
    sheet->select(first.path);
    ASSERT_TRUE(sheet->showsDetails());
    EXPECT_EQ(sheet->detailTitle()->text(), QStringLiteral("自動保存"));
    EXPECT_EQ(sheet->factValue(3)->text(), QStringLiteral("自動"));
    EXPECT_FALSE(sheet->deleteFailedLabel()->isVisible());

    // A move to the Trash that fails (a file where the Trash folder should
    // be): the snapshot stays, and the text stays after reselecting.
    writeFile(trash(), "in the way");
    answers = {0};
    sheet->trashButton()->click();
    settle();
    EXPECT_EQ(alerts.last().title, QStringLiteral("この保存をゴミ箱へ移しますか？"));
    // isVisibleTo() asks whether the label would show if the sheet did, so the answer does not
    // depend on the sheet being on screen.
    EXPECT_TRUE(sheet->deleteFailedLabel()->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->model().snapshotAt(first.path).has_value());
    sheet->select(second.path);
    // Choosing another snapshot must not wipe the message, or a failed move could go unnoticed.
    EXPECT_TRUE(sheet->deleteFailedLabel()->isVisibleTo(sheet));

    // The settings behind the gear: values held to 1...1000, each stored.
    sheet->settingsButton()->click();
    settle();
    ASSERT_TRUE(sheet->settingsPopover());
    auto *settings = qobject_cast<AutoSaveSettingsView *>(sheet->settingsPopover()->content());
    ASSERT_TRUE(settings);
    // The field holds 0 to its lower limit of 1, and 5000 below to its upper limit of 1000. Each
    // value reaches the autosave settings at once, without a save button.
    settings->generationsField()->setValue(0);
    EXPECT_EQ(state->autoSave().settings().maxGenerations, 1);
    settings->generationsField()->setValue(5000);
    EXPECT_EQ(state->autoSave().settings().maxGenerations, 1000);
    // Read back from disk, because the value in memory alone would not show that it outlives the
    // session.
    QFile stored(support() + QStringLiteral("/autosave.json"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains("\"maxGenerations\":1000"));
    sheet->settingsPopover()->hide();

    // Restoring the song's own snapshot keeps its file and closes the sheet.
    answers = {0};
    // The second snapshot is still selected from above, which is why the title checked below is
    // its own.
    sheet->restoreButton()->click();
    ASSERT_TRUE(waitForSongRead());
    settle();
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("later"));
    // The restored contents are not yet saved to the song's file, so the song counts as changed.
    EXPECT_TRUE(state->pianoRollVM().isDirty());
    EXPECT_FALSE(controller().showHistory());

    // Reopened, it starts fresh.
    controller().setShowHistory(true);
    settle();
    ASSERT_TRUE(view->historyView());
    EXPECT_FALSE(view->historyView()->showsDetails());
    EXPECT_TRUE(view->historyView()->selectedPath().isEmpty());
    EXPECT_FALSE(view->historyView()->deleteFailedLabel()->isVisibleTo(view->historyView()));
    view->historyView()->closeButton()->click();
    settle();
    EXPECT_FALSE(controller().showHistory());
}

TEST_F(EditorViewTest, TheEmptyHistoryTextKeepsEveryLineInEachLanguageAndSize)
{
    // Its two sentences take a third line in the list's width, and more at
    // the largest text size: the row is as tall as all of them.
    const TextScale::Size size = TextScale::shared().size();
    for (const AppLanguage::Lang language : {AppLanguage::Lang::Ja, AppLanguage::Lang::En})
        for (const TextScale::Size textSize : {TextScale::Size::Standard, TextScale::Size::XLarge}) {
            AppLanguage::shared().setLanguage(language);
            TextScale::shared().setSize(textSize);
            controller().setShowHistory(true);
            settle();
            AutoSaveHistoryView *sheet = view->historyView();
            ASSERT_TRUE(sheet);
            // An empty history still has one row, which carries the explanatory text.
            ASSERT_EQ(sheet->model().rowCount(), 1);
            const QModelIndex empty = sheet->model().index(0);
            const QRect row = sheet->list()->visualRect(empty);
            // Measures the wrapped text at the row's width less 20, in a box 10000 high so that
            // the height is never cut short.
            const QRect text = QFontMetrics(scaledFont(13)).boundingRect(
                QRect(0, 0, row.width() - 20, 10000), Qt::AlignLeft | Qt::TextWordWrap,
                empty.data().toString());
            // The row needs 16 pixels beyond the text: three lines of 18 pixels, 54 in all, call
            // for a row of at least 70.
            EXPECT_GE(row.height(), text.height() + 16)
                << int(language) << " " << int(textSize) << ": " << row.height() << " for "
                << text.height();
            // Closed on each pass so that the next language and size are tried on a newly opened
            // sheet.
            sheet->closeButton()->click();
            settle();
        }
    TextScale::shared().setSize(size);
}

TEST_F(EditorViewTest, SettingsViewShowsLastSaveAndError)
{
    AutoSaveSettingsView settings(state->autoSave());
    // The clock is replaced after construction, so the refresh below is needed for the labels to
    // use it.
    settings.now = [this] { return clock; };
    settings.refresh();
    // This view is never shown, so isVisible() would be false for every label; isHidden() tells
    // whether the label itself is switched off.
    EXPECT_TRUE(settings.lastSaveLabel()->isHidden());
    EXPECT_TRUE(settings.errorLabel()->isHidden());
    // The first entry is off, and choosing it has to stop the running timer as well as store the
    // setting.
    settings.intervalPicker()->setCurrentIndex(0);
    EXPECT_EQ(state->autoSave().settings().interval, AutoSaveSettings::Interval::off);
    EXPECT_FALSE(state->autoSave().isTimerActive());

    openSong(songOf(QStringLiteral("s"), {}));
    state->autoSave().writeSnapshot(state->pianoRollVM().document(), false);
    settings.refresh();
    EXPECT_FALSE(settings.lastSaveLabel()->isHidden());
    // The snapshot was written at the fixture's clock, which has not moved since, so the age is
    // exactly 0 seconds.
    EXPECT_EQ(settings.lastSaveLabel()->text(), QStringLiteral("最後の自動保存: 0 秒前"));
}

// The error line follows the autosave as it fails and recovers, without
// the view being asked to refresh.
TEST_F(EditorViewTest, SettingsViewShowsAFailedAutosaveUntilOneSucceeds)
{
    AutoSaveSettingsView settings(state->autoSave());
    settings.now = [this] { return clock; };
    // The last refresh asked for in this test; from here on the view has to follow the autosave by
    // itself.
    settings.refresh();
    openSong(songOf(QStringLiteral("s"), {}));
    ASSERT_TRUE(settings.errorLabel()->isHidden());

    // A file where the autosave folders go: the snapshot cannot be written.
    ASSERT_TRUE(QDir(autoSaves()).removeRecursively());
    // A plain file of that name keeps the folder from being made again, so the write fails on any
    // platform and under any user.
    writeFile(autoSaves(), "in the way");
    EXPECT_FALSE(state->autoSave().writeSnapshot(state->pianoRollVM().document(), false));
    ASSERT_TRUE(state->autoSave().lastSaveError().has_value());
    EXPECT_FALSE(settings.errorLabel()->isHidden());
    EXPECT_EQ(settings.errorLabel()->text(),
              QStringLiteral("自動保存できていません: ") + *state->autoSave().lastSaveError());

    // With the file out of the way the autosave makes its folders again, and the success has to
    // take the error line away.
    ASSERT_TRUE(QFile::remove(autoSaves()));
    EXPECT_TRUE(state->autoSave().writeSnapshot(state->pianoRollVM().document(), false));
    EXPECT_TRUE(settings.errorLabel()->isHidden());
}

// A snapshot that no longer reads as a song, restored from the history
// sheet: the user is told, and the song, its state and the sheet stay.
TEST_F(EditorViewTest, AnUnreadableSnapshotRestoredFromTheHistorySheetChangesNothing)
{
    openSong(songOf(QStringLiteral("mine"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
    clock = clock.addSecs(1);
    const std::optional<AutoSaveSnapshot> broken =
        state->autoSave().writeSnapshot(state->pianoRollVM().document(), true, QStringLiteral("broken"));
    ASSERT_TRUE(broken);
    // The contents are spoilt only after the snapshot was written, so its name and place are still
    // good and the history goes on listing it.
    writeFile(broken->path, "not a song");
    // Remembered and not assumed, since the point is that the failed restore leaves it as it was.
    const bool dirty = state->pianoRollVM().isDirty();

    controller().setShowHistory(true);
    settle();
    AutoSaveHistoryView *sheet = view->historyView();
    ASSERT_TRUE(sheet);
    sheet->select(broken->path);
    ASSERT_TRUE(sheet->showsDetails());
    answers = {0};
    sheet->restoreButton()->click();
    ASSERT_TRUE(waitForSongRead());
    settle();

    // The first alert is the question whether to restore, answered with 0; the failure comes after
    // it, hence last().
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.last().title, QStringLiteral("エラー"));
    EXPECT_EQ(alerts.last().informative,
              QStringLiteral("スナップショットを読み込めませんでした。ファイルが壊れているか、曲のデータではありません。"));
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("mine"));
    EXPECT_EQ(state->pianoRollVM().isDirty(), dirty);
    EXPECT_TRUE(controller().showHistory()) << "the sheet stays open for another choice";
    EXPECT_TRUE(sheet->model().snapshotAt(broken->path).has_value());
}

} // namespace
} // namespace orvel
