/*
 * Drives the issues window through its public calls and through real mouse events, then compares
 * what it shows with the model behind it. Most tests set a song, make a view, put issues or log
 * entries into the model, and read back titles, counts, row layouts, undo steps and log rows.
 * Showing a view runs a real check that replaces the issues in the model, so tests that need their
 * own issues in a shown window set them after present(). Clicks are aimed by recomputing a row's
 * layout and adding the row's position in the list.
 */
#include "issues_window_fixture.h"

#include "base/ui/studio_button.h"
#include "editor/live_check/conversion_log_model.h"
#include "editor/live_check/issue_list_model.h"
#include "validation/ui/conversion_log_row_delegate.h"
#include "validation/ui/empty_state_view.h"
#include "validation/ui/issue_row_delegate.h"
#include "validation/ui/issue_row_layout.h"
#include "validation/ui/issues_toggle_button.h"
#include "validation/ui/row_list_view.h"
#include "validation/ui/symbol_text_button.h"

#include "base/app_language.h"

#include <QLabel>
#include <QTextLayout>

#include <cmath>
#include <utility>

namespace orvel {
namespace {

using Severity = ValidationIssue::Severity;

// Helpers that turn a row number into something to click. layoutOf() gives rectangles relative to
// the row, rowPoint() moves a point of them into the viewport, and click() sends the mouse there.
// Both read the list as last laid out, so lay it out again after the issues or an open places list
// change.
class IssuesWindowViewTest : public test::IssuesWindowFixture
{
protected:
    // Shows the view with its rows laid out, as on screen.
    void present(IssuesWindowView &view)
    {
        view.show();
        QApplication::processEvents();
        // Laid out explicitly, so the row rectangles read afterwards are those of the current
        // rows; the second round of events serves what the layout posted.
        view.issueList()->doItemsLayout();
        view.logList()->doItemsLayout();
        QApplication::processEvents();
    }
    QPoint rowPoint(IssuesWindowView &view, int row, const QPoint &local)
    {
        return view.issueList()->visualRect(view.issueModel().index(row)).topLeft() + local;
    }
    IssueRowLayout layoutOf(IssuesWindowView &view, int row)
    {
        const QRect rect = view.issueList()->visualRect(view.issueModel().index(row));
        const ValidationIssue &i = view.issueModel().issueAt(row);
        auto *delegate = static_cast<IssueRowDelegate *>(view.issueList()->rowDelegate());
        // Uses the row's present width and whether its places are open, the two things besides
        // text and fonts that move its buttons. A layout taken before a toggle is out of date
        // after it.
        return IssueRowLayout::make(i, QString(), rect.width(), delegate->placesOpen(i.id),
                                    IssueRowLayout::Fonts::current());
    }
    void click(IssuesWindowView &view, const QPoint &point)
    {
        // An item view receives its mouse events on the viewport, and visualRect() is in viewport
        // coordinates too. The move comes first so that the row is hovered when the press arrives.
        QWidget *viewport = view.issueList()->viewport();
        QTest::mouseMove(viewport, point);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QApplication::processEvents();
    }
};

TEST_F(IssuesWindowViewTest, StatusHeaderAndEmptyStateFollowTheCheck)
{
    auto view = makeView();
    // No check has run and the view is not shown, so the window must say so rather than report
    // zero issues.
    EXPECT_EQ(view->tabButton(IssuesTab::issues)->title(), QStringLiteral("未検査"));
    EXPECT_FALSE(view->tabButton(IssuesTab::issues)->shownCount());
    EXPECT_EQ(view->statusText(), QStringLiteral("まだ検査しておりません"));
    EXPECT_EQ(view->headerColor(), StudioColor::StudioSuccess);
    ASSERT_TRUE(view->issuesEmptyState());
    EXPECT_EQ(view->issuesEmptyState()->content().symbol, QStringLiteral("questionmark.circle"));
    EXPECT_EQ(view->issuesEmptyState()->content().subtitle, QStringLiteral("譜を読み込むか、編集すると検査いたします"));

    QList<ValidationIssue> issues;
    for (int i = 0; i < 2; ++i)
        issues.append(issue(Severity::error, QStringLiteral("E")));
    for (int i = 0; i < 5; ++i)
        issues.append(issue(Severity::info, QStringLiteral("I")));
    setIssues(issues);
    // The tab speaks for the gravest severity present and counts only that one: 2 for the errors
    // here, not 7 for all the issues.
    EXPECT_EQ(view->tabButton(IssuesTab::issues)->title(), QStringLiteral("エラー"));
    EXPECT_EQ(view->tabButton(IssuesTab::issues)->shownCount(), 2);
    EXPECT_EQ(view->badgeCount(Severity::error), 2);
    // A severity without issues gets no badge, while the status line still writes its 0.
    EXPECT_FALSE(view->badgeCount(Severity::warning));
    EXPECT_EQ(view->badgeCount(Severity::info), 5);
    EXPECT_EQ(view->statusText(), QStringLiteral("エラー 2 ／ 警告 0 ／ ヒント 5"));
    EXPECT_EQ(view->headerColor(), StudioColor::StudioDanger);
    EXPECT_FALSE(view->issuesEmptyState());

    // Drops the two errors and leaves the five hints, which are not grave enough to colour the
    // header.
    setIssues(issues.mid(2));
    EXPECT_EQ(view->tabButton(IssuesTab::issues)->title(), QStringLiteral("ヒント"));
    EXPECT_EQ(view->headerColor(), StudioColor::StudioSuccess);

    // A filter that hides every issue says so, and never that the song is clean.
    setIssues(issues.mid(0, 2));
    // Two errors are left and the filter asks for warnings, so the list is empty while the tab
    // goes on reporting errors.
    view->setFilter(IssuesFilter::warning);
    ASSERT_TRUE(view->issuesEmptyState());
    EXPECT_EQ(view->issuesEmptyState()->content().title, QStringLiteral("この種類の問題はありません"));
    EXPECT_FALSE(view->issuesEmptyState()->content().subtitle);
    EXPECT_EQ(view->tabButton(IssuesTab::issues)->title(), QStringLiteral("エラー"));
}

// Squeezed by the chips and the bulk fix, the status takes more lines, but
// breaks only at its separators: no word is split ("ヒン" / "ト 3") and no
// count is left alone on a line, in Japanese as in English.
TEST_F(IssuesWindowViewTest, AWrappedStatusBreaksOnlyAtItsSeparators)
{
    QList<ValidationIssue> issues;
    for (int i = 0; i < 53; ++i)
        issues.append(issue(Severity::error, QStringLiteral("E")));
    issues.append(issue(Severity::warning, QStringLiteral("W")));
    issues.append(issue(Severity::info, QStringLiteral("I")));
    for (const auto &[language, lang] :
         {std::pair{"ja", AppLanguage::Lang::Ja}, std::pair{"en", AppLanguage::Lang::En}}) {
        // Set before the view is built, so that the whole window is made in this language.
        AppLanguage::shared().setLanguage(lang);
        auto view = makeView();
        setIssues(issues);
        QLabel *status = nullptr;
        // The status label is found by its text, after taking out the word joiners and turning
        // no-break spaces into plain ones, since these steer wrapping and are not in statusText().
        // The view is never shown here, so isVisible() would be false for its labels;
        // isVisibleTo() asks whether one would show along with the window.
        for (QLabel *label : view->findChildren<QLabel *>()) {
            QString shown = label->text();
            shown.remove(QChar(0x2060));
            shown.replace(QChar(0x00A0), QLatin1Char(' '));
            if (label->isVisibleTo(view.get()) && shown == view->statusText())
                status = label;
        }
        ASSERT_TRUE(status) << language;

        const QString separator = QStringLiteral(" \uFF0F ");
        const QStringList parts = view->statusText().split(separator);
        ASSERT_EQ(parts.size(), 3) << language;
        // Room for all but the last letters of the status: a line that may
        // break anywhere would end inside the last word.
        const double room = QFontMetricsF(status->font())
                                .horizontalAdvance(view->statusText().chopped(3));
        QTextLayout layout(status->text(), status->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        // QTextLayout fills one line at a time: each line needs its width set before the next one
        // is created, or the next would not know where to start.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::ceil(room) + 1);
            // Line positions count characters of the label's own text, joiners included, so the
            // piece is cut from that text and cleaned only afterwards.
            QString text = status->text().mid(line.textStart(), line.textLength());
            text.remove(QChar(0x2060));
            text.replace(QChar(0x00A0), QLatin1Char(' '));
            lines.append(text.trimmed());
        }
        layout.endLayout();
        EXPECT_GT(lines.size(), 1) << language;
        // Every line holds whole parts only.
        for (const QString &line : std::as_const(lines))
            for (const QString &part : line.split(QChar(0xFF0F), Qt::SkipEmptyParts))
                EXPECT_TRUE(parts.contains(part.trimmed()))
                    << language << ": " << line.toStdString();
    }
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
}

TEST_F(IssuesWindowViewTest, AllMutedAndBlankNewSongAfterARealCheck)
{
    // The one track is muted, so the check has nothing to look at; an empty list must then not
    // read as a song without problems.
    model().setDocument(test::song({test::track({test::note(0, 480)}, true)}));
    auto view = makeView();
    present(*view);  // coming on screen checks the song
    EXPECT_TRUE(model().liveValidationRan());
    // The check's own note about the muted tracks aside, nothing is listed.
    setIssues({});
    EXPECT_EQ(view->tabButton(IssuesTab::issues)->title(), QStringLiteral("全部消音"));
    EXPECT_TRUE(view->bannerShown());
    EXPECT_EQ(view->statusText(), QStringLiteral("消音のトラックは検査していません"));
    ASSERT_TRUE(view->issuesEmptyState());
    EXPECT_EQ(view->issuesEmptyState()->content().symbol, QStringLiteral("speaker.slash"));
    EXPECT_EQ(view->issuesEmptyState()->content().title, QStringLiteral("消音のトラックは検査していません"));
    EXPECT_FALSE(view->issuesEmptyState()->content().subtitle);
    EXPECT_EQ(view->headerColor(), StudioColor::StudioWarning);

    MusicDocument blank;
    // A new project without notes: it has no problems, but the window must not invite the user to
    // go on to synthesis, so the subtitle is absent until a note is added below.
    blank.madeAsNewProject = true;
    model().setDocument(blank);
    model().refreshNoteIssues();
    EXPECT_FALSE(view->bannerShown());
    ASSERT_TRUE(view->issuesEmptyState());
    EXPECT_EQ(view->issuesEmptyState()->content().title, QStringLiteral("問題はありません"));
    EXPECT_FALSE(view->issuesEmptyState()->content().subtitle);

    // Starts from the model's document rather than from `blank`, and needs it to have a first
    // track to put the note on.
    MusicDocument withNote = model().document();
    withNote.tracks[0].notes.append(test::note(0, 480, 60, QStringLiteral("ら")));
    model().setDocument(withNote);
    model().refreshNoteIssues();
    ASSERT_TRUE(view->issuesEmptyState());
    EXPECT_EQ(view->issuesEmptyState()->content().subtitle, QStringLiteral("このまま合成へ進めます"));
}

TEST_F(IssuesWindowViewTest, TheFilterChangesOnlyTheList)
{
    // Set before the view exists: a new window has to pick up the issues already in the model.
    setIssues({issue(Severity::error, QStringLiteral("E")), issue(Severity::warning, QStringLiteral("W")),
               issue(Severity::warning, QStringLiteral("W2"))});
    auto view = makeView();
    const QString status = view->statusText();
    EXPECT_EQ(view->issueModel().rowCount(), 3);
    // Clicking the chip, rather than calling setFilter(), also tests that the chip is connected.
    // Of three rows the two warnings stay, while the status, the tab and the error badge still
    // count the hidden error.
    view->filterChip(IssuesFilter::warning)->click();
    EXPECT_EQ(view->filter(), IssuesFilter::warning);
    EXPECT_TRUE(view->filterChip(IssuesFilter::warning)->isSelected());
    EXPECT_FALSE(view->filterChip(IssuesFilter::all)->isSelected());
    EXPECT_EQ(view->issueModel().rowCount(), 2);
    EXPECT_EQ(view->statusText(), status);
    EXPECT_EQ(view->tabButton(IssuesTab::issues)->title(), QStringLiteral("エラー"));
    EXPECT_EQ(view->badgeCount(Severity::error), 1);
}

// A check lands after every edit, mostly listing the same issues again
// under new ids: then nothing in the window is drawn or laid out again.
// The bulk fix still takes the width its label needs at a new text size.
TEST_F(IssuesWindowViewTest, ACheckThatListsTheSameIssuesAgainDrawsNothing)
{
    useSong(3);
    // A function and not a list, because each call gives the same three issues new ids.
    const auto issues = [this] {
        return QList<ValidationIssue>{
            issue(Severity::error, QStringLiteral("空"), noteID(0), {setLyric(QStringLiteral("あ"))}),
            issue(Severity::warning, QStringLiteral("重なり"), noteID(1), {setLyric(QStringLiteral("い"))}),
            issue(Severity::info, QStringLiteral("ヒント"), noteID(2))};
    };
    auto view = makeView();
    present(*view);
    // The check goes first, as it fills the list with its own findings; the made issues then take
    // their place.
    model().refreshNoteIssues();
    setIssues(issues());
    // Painting and layout are posted and may post more in turn. Several rounds empty the queue, so
    // that nothing left over from the first list is counted against the second.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();

    // Notes the class of each widget that is painted or asked to lay itself out again, so a
    // failure names the culprits. Returning false lets the events through, and the window behaves
    // as it would without the filter.
    struct Recorder : QObject
    {
        QStringList drawn;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Paint || event->type() == QEvent::LayoutRequest)
                drawn.append(QString::fromLatin1(object->metaObject()->className()));
            return false;
        }
    } recorder;
    view->installEventFilter(&recorder);
    // An event filter sees only the events of the object it is installed on, so each child needs
    // it as well; findChildren() also goes through nested ones.
    for (QWidget *child : view->findChildren<QWidget *>())
        child->installEventFilter(&recorder);
    setIssues(issues());
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(recorder.drawn.isEmpty()) << recorder.drawn.join(QLatin1Char(' ')).toStdString();
    // Taken off before the text size changes, since that is expected to draw and lay out.
    for (QWidget *child : view->findChildren<QWidget *>())
        child->removeEventFilter(&recorder);
    view->removeEventFilter(&recorder);

    SymbolTextButton *bulkFix = view->bulkFixButton();
    ASSERT_NE(bulkFix, nullptr);
    TextScale::shared().setSize(TextScale::Size::XLarge);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // A button still holding the width of the smaller text would differ from its size hint here.
    EXPECT_EQ(bulkFix->size(), bulkFix->sizeHint());
}

TEST_F(IssuesWindowViewTest, BulkFixAsksThenFixesInOneUndoStep)
{
    // Each note starts with an empty lyric, so a changed lyric can only come from the fix.
    useSong(21, QString());
    QList<ValidationIssue> issues;
    for (int i = 0; i < 21; ++i)
        issues.append(issue(Severity::error, QStringLiteral("空%1").arg(i), noteID(i), {setLyric(QStringLiteral("ら"))}));
    // One fix but no note: fixable from its row only.
    issues.append(issue(Severity::warning, QStringLiteral("曲全体"), std::nullopt, {setLyric(QStringLiteral("ら"))}));
    setIssues(issues);
    auto view = makeView();
    ASSERT_TRUE(view->bulkFixButton());
    EXPECT_EQ(view->bulkFixButton()->text(), QStringLiteral("一括修正 (21)"));

    const QStringList before = lyrics();
    // `answer` is not set yet, so the alert is closed as cancelled.
    view->confirmFixAll();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, QStringLiteral("21 件の問題をまとめて修正します"));
    // Of the 21 fixes the alert lists 20 and sums up the last as one more. The issue of the whole
    // song is not among them, so it is neither counted nor named.
    EXPECT_TRUE(alerts[0].informative.endsWith(QStringLiteral("\n…ほか 1 件")));
    EXPECT_FALSE(alerts[0].informative.contains(QStringLiteral("曲全体")));
    // Cancelled: nothing changed.
    EXPECT_EQ(lyrics(), before);
    EXPECT_TRUE(model().conversionLog().isEmpty());
    EXPECT_TRUE(model().undoStack().isEmpty());

    answer = [](const IssuesAlert &) { return IssuesAlert::Role::accept; };
    view->confirmFixAll();
    // All 21 notes change under one undo step, while the log below keeps a row for each fix.
    ASSERT_EQ(model().undoStack().size(), 1);
    EXPECT_EQ(model().undoStack().last().label, QStringLiteral("一括修正"));
    for (const NoteEvent &n : model().document().tracks[0].notes)
        EXPECT_EQ(n.lyric, QStringLiteral("ら"));
    EXPECT_EQ(model().conversionLog().size(), 21);
}

TEST_F(IssuesWindowViewTest, ASongChangeUnderTheConfirmationAppliesNothing)
{
    useSong(2, QString());
    setIssues({issue(Severity::error, QStringLiteral("空"), noteID(0), {setLyric(QStringLiteral("ら"))})});
    auto view = makeView();
    // Runs inside confirmFixAll(), between the question and the fix, which is the moment a nested
    // event loop would let another edit in.
    answer = [this](const IssuesAlert &) {
        // Another command edits the song while the question is open.
        MusicDocument edited = model().document();
        // Removes the second note, not the one to be fixed. The target still exists, so what must
        // stop the fix is that the song changed at all.
        edited.tracks[0].notes.removeLast();
        model().setDocument(edited);
        return IssuesAlert::Role::accept;
    };
    view->confirmFixAll();
    // The edit made through setDocument() adds no undo step, so an entry here could only come from
    // the fix.
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_TRUE(model().conversionLog().isEmpty());
    EXPECT_EQ(model().document().tracks[0].notes[0].lyric, QString());
    // The list was checked again against the edited song.
    EXPECT_EQ(model().document().tracks[0].notes.size(), 1);
    EXPECT_TRUE(model().liveValidationRan());
}

TEST_F(IssuesWindowViewTest, AFixButtonFixesOnceWithoutTheRowClick)
{
    useSong(2, QString());
    // Both notes lack a lyric, but only the first has an issue with a fix.
    setIssues({issue(Severity::error, QStringLiteral("空"), noteID(0), {setLyric(QStringLiteral("あ"))})});
    auto view = makeView();
    present(*view);
    // Coming on screen ran a real check; put the one issue back.
    setIssues({issue(Severity::error, QStringLiteral("空"), noteID(0), {setLyric(QStringLiteral("あ"))})});
    view->issueList()->doItemsLayout();
    QApplication::processEvents();
    const IssueRowLayout layout = layoutOf(*view, 0);
    ASSERT_EQ(layout.fixes.size(), 1);
    const qsizetype undoBefore = model().undoStack().size();
    // The button lies inside the row, so its click must be used up there: one fix, one undo step,
    // one log row and no jump.
    click(*view, rowPoint(*view, 0, layout.fixes[0].center()));
    EXPECT_TRUE(jumps.isEmpty());
    EXPECT_EQ(model().document().tracks[0].notes[0].lyric, QStringLiteral("あ"));
    EXPECT_EQ(model().undoStack().size(), undoBefore + 1);
    EXPECT_EQ(model().conversionLog().size(), 1);
    // Refreshed: the fixed issue is gone from the list.
    for (const ValidationIssue &i : model().liveIssues())
        EXPECT_NE(i.noteID, std::optional<QUuid>(noteID(0)));

    // A click on the row itself is the jump.
    ASSERT_GT(view->issueModel().rowCount(), 0);
    view->issueList()->doItemsLayout();
    // A point near the top left of the row, just inside its padding, where the row itself takes
    // the click. The list was laid out again because the fix changed its rows.
    click(*view, rowPoint(*view, 0, QPoint(IssueRowLayout::kPadX + 40, IssueRowLayout::kPadY + 4)));
    EXPECT_EQ(jumps.size(), 1);
}

TEST_F(IssuesWindowViewTest, FixesWaitWhileTheIssuesShownAreOfAnEarlierSong)
{
    useSong(3, QString());
    auto view = makeView();
    present(*view); // a real check of the song as it is
    const auto fixable = [this] {
        return QList<ValidationIssue>{
            issue(Severity::error, QStringLiteral("空0"), noteID(0), {setLyric(QStringLiteral("あ"))}),
            issue(Severity::error, QStringLiteral("空1"), noteID(1), {setLyric(QStringLiteral("い"))})};
    };
    setIssues(fixable());
    view->issueList()->doItemsLayout();
    QApplication::processEvents();
    ASSERT_TRUE(view->bulkFixButton());
    EXPECT_TRUE(view->bulkFixButton()->isEnabled());

    // Edited, and not checked since: the issues shown are of the song before.
    MusicDocument edited = model().document();
    // Changes a note that neither issue is about. Fixes wait on any change of the song, not only
    // on a change of the note they would fix.
    edited.tracks[0].notes[2].lyric = QStringLiteral("う");
    model().setDocument(edited);
    const qsizetype undoBefore = model().undoStack().size();
    ASSERT_TRUE(view->bulkFixButton());
    // The button stays in place but is disabled, and the row below likewise keeps its fix button
    // while a click on it does nothing.
    EXPECT_FALSE(view->bulkFixButton()->isEnabled());
    const IssueRowLayout layout = layoutOf(*view, 0);
    ASSERT_EQ(layout.fixes.size(), 1);
    click(*view, rowPoint(*view, 0, layout.fixes[0].center()));
    // The remaining two ways to a fix, called directly past the disabled button: each must refuse
    // by itself. The bulk fix stops before it even asks, hence no alert.
    view->confirmFixAll();
    view->applySuggestion(view->issueModel().issueAt(1), view->issueModel().issueAt(1).suggestions.first());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(lyrics(), (QStringList{QString(), QString(), QStringLiteral("う")}));
    EXPECT_EQ(model().undoStack().size(), undoBefore);

    // Once the song as it is has been checked, they apply again.
    model().refreshNoteIssues();
    setIssues(fixable());
    view->issueList()->doItemsLayout();
    QApplication::processEvents();
    ASSERT_TRUE(view->bulkFixButton());
    EXPECT_TRUE(view->bulkFixButton()->isEnabled());
    // The layout is computed again since the rows are new; the old rectangles belong to the
    // earlier list.
    click(*view, rowPoint(*view, 0, layoutOf(*view, 0).fixes[0].center()));
    EXPECT_EQ(model().document().tracks[0].notes[0].lyric, QStringLiteral("あ"));
    EXPECT_EQ(model().undoStack().size(), undoBefore + 1);
}

TEST_F(IssuesWindowViewTest, SelectTrackFixSwitchesTrackWithoutALogRow)
{
    model().setDocument(test::song({test::track({test::note(0, 480)}), test::track({test::note(0, 480)})}));
    // Read from the model, so that the suggestion names the track as the document holds it.
    const QUuid second = model().document().tracks[1].id;
    auto view = makeView();
    const ValidationIssue::Suggestion choose{QStringLiteral("Tr.2"), SuggestionAction::selectTrack(second)};
    // The issue is not in the list: applying a suggestion needs only what it is given. Choosing a
    // track changes no note, so there is nothing to undo or to log, yet the song must count as
    // checked afterwards.
    view->applySuggestion(issue(Severity::info, QStringLiteral("I")), choose);
    EXPECT_EQ(model().currentTrackIndex(), 1);
    EXPECT_TRUE(model().conversionLog().isEmpty());
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_TRUE(model().liveValidationRan());
}

TEST_F(IssuesWindowViewTest, PlacesToggleShowsOnlyForSeveralPlaces)
{
    useSong(3);
    ValidationIssue one = issue(Severity::warning, QStringLiteral("一つ"), noteID(0));
    one.jumpPlaces = {{0, noteID(0)}};
    ValidationIssue two = issue(Severity::warning, QStringLiteral("二つ"), noteID(1));
    // The second place has a tick but no note, so a click on it can be told from one on the first.
    two.jumpPlaces = {{480, noteID(1)}, {960, std::nullopt}};
    setIssues({one, two});
    auto view = makeView();
    present(*view);
    // The check run by present() replaced the issues. The same objects go back in with their ids,
    // by which the delegate remembers which lists of places are open.
    setIssues({one, two});
    view->issueList()->doItemsLayout();
    QApplication::processEvents();

    // With a single place the row click already leads there, so no toggle is offered.
    EXPECT_TRUE(layoutOf(*view, 0).toggle.isEmpty());
    IssueRowLayout closed = layoutOf(*view, 1);
    ASSERT_FALSE(closed.toggle.isEmpty());
    EXPECT_TRUE(closed.places.isEmpty());
    EXPECT_EQ(IssueRowLayout::toggleText(two, false), QStringLiteral("場所ごとに飛ぶ（2 か所）"));
    EXPECT_EQ(IssueRowLayout::toggleText(two, true), QStringLiteral("場所の一覧を閉じる"));

    click(*view, rowPoint(*view, 1, closed.toggle.center()));
    auto *delegate = static_cast<IssueRowDelegate *>(view->issueList()->rowDelegate());
    EXPECT_TRUE(delegate->placesOpen(two.id));
    EXPECT_TRUE(jumps.isEmpty());
    // Opening the places makes the row taller; until the list is laid out again its rectangles are
    // those of the closed row.
    view->issueList()->doItemsLayout();
    QApplication::processEvents();
    const IssueRowLayout open = layoutOf(*view, 1);
    ASSERT_EQ(open.places.size(), 2);
    EXPECT_GT(open.height, closed.height);
    // The list must give the row the height its layout needs, or the places would be cut off or
    // overlap the next row.
    EXPECT_EQ(view->issueList()->visualRect(view->issueModel().index(1)).height(), open.height);

    click(*view, rowPoint(*view, 1, open.places[1].center()));
    ASSERT_EQ(reveals.size(), 1);
    // The place reaches the hook as it was given, without a note and with tick 960, and does not
    // also count as a jump to the issue.
    EXPECT_EQ(reveals[0].first, std::nullopt);
    EXPECT_EQ(reveals[0].second, 960);
    EXPECT_TRUE(jumps.isEmpty());

    // New content starts with every list of places closed.
    auto fresh = makeView();
    // Which places are open is kept by each window's own delegate, not by the issue or the model.
    EXPECT_FALSE(static_cast<IssueRowDelegate *>(fresh->issueList()->rowDelegate())->placesOpen(two.id));
}

TEST_F(IssuesWindowViewTest, RowSizesFollowTheTextSize)
{
    ValidationIssue i = issue(Severity::error, QStringLiteral("メッセージ"));
    i.jumpPlaces = {{0, std::nullopt}, {480, std::nullopt}, {960, std::nullopt}};
    const struct
    {
        // For each text size, the pixel size of the message font and the least width of a place
        // cell. At XLarge, for example, messages are 18 pixels and no cell may be narrower than
        // 169.
        TextScale::Size size;
        double message;
        int grid;
    } cases[] = {{TextScale::Size::Standard, 14, 130}, {TextScale::Size::Large, 16, 150},
                 {TextScale::Size::XLarge, 18, 169}};
    for (const auto &c : cases) {
        TextScale::shared().setSize(c.size);
        // Fonts::current() reads the shared text size, so it has to be called after each change of
        // size.
        const IssueRowLayout::Fonts fonts = IssueRowLayout::Fonts::current();
        EXPECT_EQ(fonts.message.pixelSize(), c.message);
        EXPECT_EQ(fonts.gridMinimum, c.grid);
        // Built directly with the places open and a width of 560, so no window or list takes part.
        const IssueRowLayout l = IssueRowLayout::make(i, QString(), 560, true, fonts);
        ASSERT_EQ(l.places.size(), 3);
        for (const QRect &place : l.places)
            EXPECT_GE(place.width(), c.grid);
    }
}

TEST_F(IssuesWindowViewTest, HoverTintsTheRowAndDividersAreIndented)
{
    // Fixed before the view is made, so the colours read below and the ones drawn are of the same
    // look.
    StudioLook::setAppearance(Appearance::Dark);
    useSong(2);
    auto view = makeView();
    present(*view);
    setIssues({issue(Severity::warning, QStringLiteral("A")), issue(Severity::warning, QStringLiteral("B"))});
    view->issueList()->doItemsLayout();
    QApplication::processEvents();
    const QRect row = view->issueList()->visualRect(view->issueModel().index(0));
    // Four pixels above the bottom edge, at mid width: clear of the row's content and of the
    // divider, so only the row's background is sampled.
    const QPoint inside = row.topLeft() + QPoint(row.width() / 2, row.height() - 4);
    const QColor background = StudioLook::color(StudioColor::StudioBackground);

    QImage plain = view->issueList()->viewport()->grab().toImage();
    EXPECT_TRUE(near(plain.pixelColor(inside), background, 2));
    const QColor divider = StudioLook::color(StudioColor::StudioSubtleFill);
    // QRect::bottom() is the last pixel row inside the rectangle, which is where the divider is
    // drawn.
    const int dividerY = row.bottom();
    // At x = 20 the divider has not begun and the background shows; at x = 60 it has. The second
    // test uses tolerance 0, so the slightest difference from the background counts as a divider.
    EXPECT_TRUE(near(plain.pixelColor(20, dividerY), background, 2));
    EXPECT_FALSE(near(plain.pixelColor(60, dividerY), background, 0));
    (void)divider;

    QTest::mouseMove(view->issueList()->viewport(), inside);
    QApplication::processEvents();
    QImage hovered = view->issueList()->viewport()->grab().toImage();
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    // Nine parts background to one part accent in each channel: 20 under an accent of 120 gives
    // (180 + 120) / 10 = 30. The tolerance of 3 below takes up rounding in the real blend.
    const QColor tint((background.red() * 9 + accent.red()) / 10, (background.green() * 9 + accent.green()) / 10,
                      (background.blue() * 9 + accent.blue()) / 10);
    EXPECT_TRUE(near(hovered.pixelColor(inside), tint, 3));
    // The other row stays clear.
    const QRect other = view->issueList()->visualRect(view->issueModel().index(1));
    EXPECT_TRUE(near(hovered.pixelColor(other.center().x(), other.bottom() - 4), background, 2));
}

TEST_F(IssuesWindowViewTest, LogRowsShowEmptyTextsAndTheirPlace)
{
    // In 4/4 with 480 ticks to the quarter a bar has 1920 ticks, so the entry's tick is the start
    // of the second bar.
    BarRuler ruler(480, {TimeSignatureEvent{0, 4, 4}});
    ConversionLogEntry e;
    e.action = QStringLiteral("歌詞修正");
    // Tracks are counted from 0 in the entry and from 1 in the text: 2 is shown as Tr.3.
    e.trackIndex = 2;
    e.tick = 1920;
    e.before = QString();
    e.after = QStringLiteral("あ");
    ConversionLogRowDelegate::Texts t = ConversionLogRowDelegate::texts(e, ruler);
    EXPECT_EQ(t.before, QStringLiteral("「(空)」"));
    EXPECT_EQ(t.after, QStringLiteral("「あ」"));
    EXPECT_EQ(t.place, QStringLiteral("Tr.3 / ") + ruler.positionLabel(1920));
    // Spaces are not an empty text: they are shown as they are, and only a truly empty one gets
    // the word in brackets.
    e.before = QStringLiteral("  ");
    EXPECT_EQ(ConversionLogRowDelegate::texts(e, ruler).before, QStringLiteral("「  」"));

    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    e.before = QString();
    // The texts are made anew on each call, so they follow the language at once. The corner
    // brackets stay the same and only the word inside changes.
    t = ConversionLogRowDelegate::texts(e, ruler);
    EXPECT_EQ(t.before, QStringLiteral("「(empty)」"));
    EXPECT_TRUE(t.place.startsWith(QStringLiteral("Tr.3 / ")));
}

TEST_F(IssuesWindowViewTest, LogTabListsOldestFirstAndClearsWithoutUndo)
{
    auto view = makeView(IssuesTab::log);
    EXPECT_EQ(view->tab(), IssuesTab::log);
    ASSERT_TRUE(view->logEmptyState());
    EXPECT_EQ(view->logEmptyState()->content().title, QStringLiteral("変換履歴はありません"));
    EXPECT_FALSE(view->clearButton()->isEnabled());
    EXPECT_FALSE(view->tabButton(IssuesTab::log)->shownCount());

    ConversionLogEntry first;
    first.action = QStringLiteral("歌詞修正");
    first.after = QStringLiteral("一");
    ConversionLogEntry second = first;
    // The copy carries the first entry's id, and each entry needs its own.
    second.id = QUuid::createUuid();
    second.after = QStringLiteral("二");
    model().setConversionLog({first, second});
    EXPECT_FALSE(view->logEmptyState());
    EXPECT_TRUE(view->clearButton()->isEnabled());
    EXPECT_EQ(view->tabButton(IssuesTab::log)->shownCount(), 2);
    EXPECT_EQ(view->logCountText(), QStringLiteral("2 件"));
    // Rows keep the order of the model's log, where the first entry is the oldest.
    EXPECT_EQ(view->logModel().entryAt(0).after, QStringLiteral("一"));

    view->clearButton()->click();
    EXPECT_TRUE(model().conversionLog().isEmpty());
    // Clearing the log is no edit of the song, so there is no step that would bring the entries
    // back.
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_TRUE(view->logEmptyState());
    EXPECT_FALSE(view->tabButton(IssuesTab::log)->shownCount());
}

} // namespace
} // namespace orvel
