#include "issues_window_fixture.h"

#include "base/app_language.h"
#include "editor/live_check/issue_list_model.h"
#include "validation/ui/issue_row_delegate.h"
#include "validation/ui/issue_row_layout.h"
#include "validation/ui/row_list_view.h"

#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>

#include <functional>
#include <set>
#include <string>

namespace orvel {
namespace {

using Severity = ValidationIssue::Severity;

// The issues list as a plain QListView lays it out, every row measured in
// full by IssueRowLayout::make and drawn by the window's own delegate: what
// the window drew before its rows were measured by what their heights
// depend on.
class PlainRows : public QListView
{
public:
    class FullRows : public QStyledItemDelegate
    {
    public:
        FullRows(IssueRowDelegate &rows, const IssueListModel &model, QWidget *widthSource)
            : m_rows(rows), m_model(model), m_widthSource(widthSource)
        {
        }
        QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
        {
            const ValidationIssue &issue = m_model.issueAt(index.row());
            const int width = std::max(200, m_widthSource->width());
            return {width, IssueRowLayout::make(issue, QString(), width, m_rows.placesOpen(issue.id),
                                                IssueRowLayout::Fonts::current())
                               .height};
        }
        void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            m_rows.paint(painter, option, index);
        }

    private:
        IssueRowDelegate &m_rows;
        const IssueListModel &m_model;
        QWidget *m_widthSource;
    };

    PlainRows(IssueListModel &model, IssueRowDelegate &rows) : m_full(rows, model, viewport())
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setResizeMode(QListView::Adjust);
        setItemDelegate(&m_full);
        setModel(&model);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter p(viewport());
            p.fillRect(event->rect(), StudioLook::color(StudioColor::StudioBackground));
        }
        QListView::paintEvent(event);
    }

private:
    FullRows m_full;
};

class RowListViewTest : public test::IssuesWindowFixture
{
protected:
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Serves events, resting between turns as a window does, until the list
    // has measured every row or a ceiling of time has passed.
    static bool laidOut(RowListView *list, int ceilingMs = 60'000)
    {
        QElapsedTimer ceiling;
        ceiling.start();
        while (list->isLayingOut() && ceiling.elapsed() < ceilingMs) {
            QApplication::processEvents();
            QThread::usleep(500);
        }
        QApplication::processEvents();
        return !list->isLayingOut();
    }
    static int differingPixels(const QImage &a, const QImage &b, std::string *first)
    {
        if (a.size() != b.size()) {
            *first = "sizes differ";
            return -1;
        }
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) == b.pixel(x, y))
                    continue;
                if (count++ == 0)
                    *first = std::to_string(x) + "," + std::to_string(y);
            }
        }
        return count;
    }
    // Rows of every kind: each severity, with and without a detail, short
    // and long messages (two of one kind that wrap to different heights),
    // no fix to three, one place to five.
    static QList<ValidationIssue> mixedIssues(const QList<QUuid> &notes)
    {
        const QString longJa = QStringLiteral(
            "同じ高さの音が重なっています。書き出しでは前の音を後ろの音の頭で切って歌いますので、重なりを直してください。");
        const QString longEn = QStringLiteral(
            "Notes of the same pitch overlap; the export cuts the earlier note where the later one starts.");
        QList<ValidationIssue> list;
        for (int n = 0; n < 36; ++n) {
            ValidationIssue i;
            i.id = ValidationIssue::freshID();
            i.severity = static_cast<Severity>(n % 3);
            i.category = ValidationIssue::allCategories()[n % ValidationIssue::allCategories().size()];
            i.message = n % 4 == 0   ? longJa + QString(n % 3, QChar(u'あ'))
                        : n % 4 == 1 ? longEn
                                     : QStringLiteral("短い %1").arg(n);
            if (n % 3 == 1)
                i.detail = n % 2 ? longJa : longEn;
            i.noteID = notes[n % notes.size()];
            i.tick = 480 * n;
            i.trackIndex = n % 2;
            for (int k = 0; k < n % 4; ++k)
                i.suggestions.append({QStringLiteral("直す案 %1").arg(k), SuggestionAction::setLyric(QStringLiteral("あ"))});
            for (int k = 0; k < (n % 5 == 0 ? 1 : n % 5 + 1); ++k)
                i.jumpPlaces.append({int64_t(k) * 960, notes[k % notes.size()]});
            list.append(i);
        }
        return list;
    }
};

// Rows of every kind, state, width, text size and language draw as a plain
// list that measures every row in full draws them, wherever the list is
// scrolled.
TEST_F(RowListViewTest, RowsDrawAsAListThatMeasuresEveryRowInFull)
{
    useSong(4);
    const QList<QUuid> notes{noteID(0), noteID(1), noteID(2), noteID(3)};
    const struct
    {
        AppLanguage::Lang language;
        TextScale::Size size;
        int width;
        bool fixesWaiting;
    } scenes[] = {
        {AppLanguage::Lang::Ja, TextScale::Size::Standard, 560, false},
        {AppLanguage::Lang::Ja, TextScale::Size::XLarge, 480, true},
        {AppLanguage::Lang::En, TextScale::Size::Large, 760, false},
        {AppLanguage::Lang::En, TextScale::Size::Standard, 480, true},
    };
    for (const auto &scene : scenes) {
        AppLanguage::shared().setLanguage(scene.language);
        TextScale::shared().setSize(scene.size);
        auto view = makeView();
        view->resize(scene.width, 620);
        view->show();
        settle();
        setIssues(mixedIssues(notes));
        if (scene.fixesWaiting) {
            // Issues of the song before an edit: their fixes wait, faded.
            MusicDocument edited = model().document();
            edited.tracks[0].notes[0].lyric = QStringLiteral("ぬ");
            model().setDocument(edited);
        }
        RowListView *list = view->issueList();
        auto *rows = static_cast<IssueRowDelegate *>(list->rowDelegate());
        ASSERT_TRUE(laidOut(list));
        // Some places lists open, through their toggles.
        for (int row : {1, 7, 12}) {
            const ValidationIssue &i = view->issueModel().issueAt(row);
            const QRect rect = list->visualRect(view->issueModel().index(row));
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + rect.top());
            const QRect shown = list->visualRect(view->issueModel().index(row));
            const IssueRowLayout l =
                IssueRowLayout::make(i, QString(), shown.width(), false, IssueRowLayout::Fonts::current());
            ASSERT_FALSE(l.toggle.isEmpty()) << row;
            const QPoint point = shown.topLeft() + l.toggle.center();
            QTest::mouseMove(list->viewport(), point);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
            ASSERT_TRUE(rows->placesOpen(i.id)) << row;
        }
        QTest::mouseMove(view.get(), QPoint(2, 2)); // no row hovered
        ASSERT_TRUE(laidOut(list));

        // Each row is as tall as its full layout, whatever its kind.
        for (int row = 0; row < view->issueModel().rowCount(); ++row) {
            const ValidationIssue &i = view->issueModel().issueAt(row);
            const QRect rect = list->visualRect(view->issueModel().index(row));
            EXPECT_EQ(rect.height(), IssueRowLayout::make(i, QString(), rect.width(), rows->placesOpen(i.id),
                                                          IssueRowLayout::Fonts::current())
                                         .height)
                << "row " << row << " at " << scene.width;
        }

        PlainRows plain(view->issueModel(), *rows);
        plain.resize(list->size());
        plain.show();
        plain.doItemsLayout();
        settle();
        ASSERT_EQ(plain.verticalScrollBar()->maximum(), list->verticalScrollBar()->maximum());
        const int maximum = list->verticalScrollBar()->maximum();
        ASSERT_GT(maximum, 0);
        for (int value : {0, maximum / 3, maximum / 2 + 17, maximum}) {
            list->verticalScrollBar()->setValue(value);
            plain.verticalScrollBar()->setValue(value);
            settle();
            std::string first;
            EXPECT_EQ(differingPixels(plain.viewport()->grab().toImage(), list->viewport()->grab().toImage(), &first),
                      0)
                << "width " << scene.width << " scrolled to " << value << ": first at " << first;
        }
    }
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
}

// The rows of a new check are mostly the rows before under new ids: the list
// stays where it is scrolled, showing the same rows.
TEST_F(RowListViewTest, ANewCheckKeepsTheListWhereItIsScrolled)
{
    useSong(2);
    QList<ValidationIssue> issues;
    for (int n = 0; n < 3000; ++n)
        issues.append(issue(Severity::warning, QStringLiteral("重なり %1").arg(n % 40), noteID(n % 2),
                            n % 3 ? QList<ValidationIssue::Suggestion>{setLyric(QStringLiteral("ら"))}
                                  : QList<ValidationIssue::Suggestion>{}));
    auto view = makeView();
    view->show();
    settle();
    setIssues(issues);
    RowListView *list = view->issueList();
    ASSERT_TRUE(laidOut(list));
    const int value = list->verticalScrollBar()->maximum() * 3 / 5;
    list->verticalScrollBar()->setValue(value);
    settle();
    const QModelIndex top = list->indexAt(QPoint(40, 0));
    ASSERT_GT(top.row(), 1000);

    QList<ValidationIssue> renewed = issues;
    for (ValidationIssue &i : renewed)
        i.id = ValidationIssue::freshID();
    renewed.insert(5, issue(Severity::error, QStringLiteral("新しい問題")));
    setIssues(renewed);
    EXPECT_EQ(list->verticalScrollBar()->value(), value);
    ASSERT_TRUE(laidOut(list));
    EXPECT_EQ(list->verticalScrollBar()->value(), value);
    // One row more above: the rows in view moved down by it, no further.
    EXPECT_LE(std::abs(list->indexAt(QPoint(40, 0)).row() - top.row()), 1);
}

// A long list is measured between events: the rows in view at once, the
// rest a slice at a time, and the list is whole at the end.
TEST_F(RowListViewTest, ManyNewRowsAreMeasuredBetweenEventsAndWholeAtTheEnd)
{
    useSong(2);
    QList<ValidationIssue> issues;
    for (int n = 0; n < 4000; ++n) {
        // Every message its own text, some long enough to wrap.
        ValidationIssue i = issue(Severity::warning, QStringLiteral("%1小節目：同じ高さの音が重なっています").arg(n) +
                                                         QString(n % 7 * 6, QChar(u'ー')));
        i.detail = QStringLiteral("重なった %1tk を前の音から削ります。").arg(n % 13);
        issues.append(i);
    }
    auto view = makeView();
    view->show();
    settle();
    setIssues(issues);
    RowListView *list = view->issueList();
    QApplication::processEvents();
    EXPECT_TRUE(list->isLayingOut());
    const QRect first = list->visualRect(view->issueModel().index(0));
    EXPECT_EQ(first.height(), IssueRowLayout::make(view->issueModel().issueAt(0), QString(), first.width(), false,
                                                   IssueRowLayout::Fonts::current())
                                  .height);

    ASSERT_TRUE(laidOut(list));
    int bottom = 0;
    for (int row = 0; row < view->issueModel().rowCount(); ++row)
        bottom += IssueRowLayout::make(view->issueModel().issueAt(row), QString(), first.width(), false,
                                       IssueRowLayout::Fonts::current())
                      .height;
    EXPECT_EQ(list->verticalScrollBar()->maximum(), bottom - list->viewport()->height());
    const QRect last = list->visualRect(view->issueModel().index(view->issueModel().rowCount() - 1));
    EXPECT_EQ(last.bottom() + 1 + list->verticalScrollBar()->value(), bottom);
}

// Rows are drawn again when what they show changes: the place texts with the
// time signatures, the fix buttons when they start or stop waiting; never
// for an edit that changes neither.
TEST_F(RowListViewTest, EditsThatChangeNothingShownLeaveTheRowsAlone)
{
    useSong(3);
    auto view = makeView();
    view->show();
    settle();
    model().refreshNoteIssues(); // a check of the song as it is
    // In the second bar, whose beats a change of metre renumbers.
    ValidationIssue second = issue(Severity::error, QStringLiteral("空"), noteID(0), {setLyric(QStringLiteral("あ"))});
    second.tick = 480 * 4;
    setIssues({second});
    RowListView *list = view->issueList();
    ASSERT_TRUE(laidOut(list));

    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    list->viewport()->installEventFilter(&counter);
    const auto paintsAfter = [&](auto edit) {
        counter.paints = 0;
        MusicDocument song = model().document();
        edit(song);
        model().setDocument(song);
        settle();
        return counter.paints;
    };
    const auto lyric = [](const QString &text) {
        return [text](MusicDocument &song) { song.tracks[0].notes[1].lyric = text; };
    };
    EXPECT_GT(paintsAfter(lyric(QStringLiteral("い"))), 0) << "the fixes start waiting";
    EXPECT_EQ(paintsAfter(lyric(QStringLiteral("う"))), 0);
    EXPECT_EQ(paintsAfter([](MusicDocument &song) { song.tracks[0].notes[2].pitch += 1; }), 0);
    EXPECT_GT(paintsAfter([](MusicDocument &song) { song.timeSignatures = {TimeSignatureEvent{0, 3, 4}}; }), 0)
        << "the places follow the time signatures";
    EXPECT_EQ(paintsAfter(lyric(QStringLiteral("え"))), 0);
    // A check of the song as it is: its issues, with their fixes ready.
    counter.paints = 0;
    model().refreshNoteIssues();
    setIssues({issue(Severity::error, QStringLiteral("空"), noteID(0), {setLyric(QStringLiteral("あ"))})});
    ASSERT_TRUE(laidOut(list));
    EXPECT_GT(counter.paints, 0) << "new issues";
}

// What a window shows, as its last paints left it.
QImage onScreen(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the issues list of a window shows, as its last paints left it.
QImage rowsOnScreen(IssuesWindowView &view)
{
    const QWidget *rows = view.issueList()->viewport();
    return onScreen(view).copy(QRect(rows->mapTo(&view, QPoint(0, 0)), rows->size()));
}

// The region a widget has painted since it was last cleared.
struct PaintRecorder : QObject
{
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// After each change the rows it changed are drawn again, and only they:
// new, fixed and reworded issues, fixes that start or stop waiting, the
// place texts of new time signatures, a filter, a language, a text size,
// a look; and the window then shows what a window built anew for the same
// song and issues shows.
TEST_F(RowListViewTest, AChangeDrawsAgainTheRowsItChangedAndNoOthers)
{
    useSong(4);
    const auto base = [this] {
        QList<ValidationIssue> list;
        for (int n = 0; n < 14; ++n) {
            ValidationIssue i = issue(static_cast<Severity>(n % 3), QStringLiteral("問題 %1").arg(n), noteID(n % 4),
                                      n % 3 == 1 ? QList<ValidationIssue::Suggestion>{setLyric(QStringLiteral("ら"))}
                                                 : QList<ValidationIssue::Suggestion>{});
            i.tick = 480 * 3 * n;
            if (n % 4 == 2)
                i.detail = QStringLiteral("詳しく %1").arg(n);
            list.append(i);
        }
        return list;
    };
    const auto renewed = [](QList<ValidationIssue> list) {
        for (ValidationIssue &i : list)
            i.id = ValidationIssue::freshID();
        return list;
    };
    const auto editLyric = [this] {
        MusicDocument song = model().document();
        song.tracks[0].notes[3].lyric += QStringLiteral("あ");
        model().setDocument(song);
    };
    constexpr int all = -1;
    struct Scene
    {
        const char *name;
        // Changes the song, the issues or the settings; the issues shown after.
        std::function<QList<ValidationIssue>(const QList<ValidationIssue> &)> change;
        // The rows drawn again, in the list after the change, or all.
        std::set<int> drawn;
        bool fixesWaiting = false;
        IssuesFilter filter = IssuesFilter::all;
    };
    const Scene scenes[] = {
        {"the same issues again", [&](const QList<ValidationIssue> &was) {
             QList<ValidationIssue> now = renewed(was);
             setIssues(now);
             return now;
         }, {}},
        {"a reworded issue", [&](const QList<ValidationIssue> &was) {
             QList<ValidationIssue> now = renewed(was);
             now[3].message = QStringLiteral("別の問題");
             setIssues(now);
             return now;
         }, {3}},
        {"a graver issue", [&](const QList<ValidationIssue> &was) {
             QList<ValidationIssue> now = renewed(was);
             now[5].severity = Severity::error;
             setIssues(now);
             return now;
         }, {5}},
        {"a new issue", [&](const QList<ValidationIssue> &was) {
             QList<ValidationIssue> now = renewed(was);
             now.insert(2, issue(Severity::error, QStringLiteral("新しい問題"), noteID(1)));
             setIssues(now);
             return now;
         }, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"a fixed issue", [&](const QList<ValidationIssue> &was) {
             QList<ValidationIssue> now = renewed(was);
             now.removeAt(12);
             setIssues(now);
             return now;
         }, {12}},
        {"fixes that start waiting", [&](const QList<ValidationIssue> &was) {
             editLyric();
             return was;
         }, {1, 4, 7, 10, 13}, true},
        {"new time signatures", [&](const QList<ValidationIssue> &was) {
             MusicDocument song = model().document();
             song.timeSignatures = {TimeSignatureEvent{0, 4, 4}, TimeSignatureEvent{480 * 4 * 3, 3, 4}};
             model().setDocument(song);
             model().refreshNoteIssues();
             QList<ValidationIssue> now = renewed(was);
             setIssues(now);
             return now;
         }, {5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"a filter", [&](const QList<ValidationIssue> &was) {
             return was;
         }, {all}, false, IssuesFilter::warning},
        {"a language", [&](const QList<ValidationIssue> &was) {
             AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
             // The issues of a check in the new language.
             model().refreshNoteIssues();
             setIssues(was);
             return was;
         }, {all}},
        {"a text size", [&](const QList<ValidationIssue> &was) {
             TextScale::shared().setSize(TextScale::Size::Large);
             return was;
         }, {all}},
        {"a look", [&](const QList<ValidationIssue> &was) {
             StudioLook::setAppearance(StudioLook::appearance() == Appearance::Dark ? Appearance::Light
                                                                                      : Appearance::Dark);
             return was;
         }, {all}},
    };
    const QSize size(560, 1500);
    for (const Scene &scene : scenes) {
        SCOPED_TRACE(scene.name);
        auto view = makeView();
        view->resize(size);
        view->show();
        settle();
        model().refreshNoteIssues(); // the issues are of the song as it is
        QList<ValidationIssue> issues = base();
        setIssues(issues);
        RowListView *list = view->issueList();
        ASSERT_TRUE(laidOut(list));
        settle();
        ASSERT_LE(list->visualRect(view->issueModel().index(13)).bottom(), list->viewport()->height() - 40)
        << "every row in view";

        PaintRecorder recorder;
        list->viewport()->installEventFilter(&recorder);
        issues = scene.change(issues);
        if (scene.filter != IssuesFilter::all)
            view->setFilter(scene.filter);
        ASSERT_TRUE(laidOut(list));
        settle();
        for (int row = 0; row < view->issueModel().rowCount(); ++row) {
            const QRect rect = list->visualRect(view->issueModel().index(row)) & list->viewport()->rect();
            const bool drawn = scene.drawn.count(all) || scene.drawn.count(row);
            if (drawn)
                EXPECT_TRUE(QRegion(rect).subtracted(recorder.painted).isEmpty()) << "row " << row << " not drawn";
            else
                EXPECT_FALSE(recorder.painted.intersects(rect)) << "row " << row << " drawn again";
        }
        list->viewport()->removeEventFilter(&recorder);
        const QImage shown = rowsOnScreen(*view);
        const IssuesFilter filter = view->filter();
        view.reset();

        // A window built anew over the same song and issues.
        auto fresh = makeView();
        fresh->resize(size);
        fresh->show();
        settle();
        setIssues(issues);
        if (scene.fixesWaiting)
            editLyric();
        fresh->setFilter(filter);
        ASSERT_TRUE(laidOut(fresh->issueList()));
        settle();
        // The bands above the list may take other heights; the rows end
        // above the bottom of either list.
        const QImage anew = rowsOnScreen(*fresh);
        const QRect common(QPoint(0, 0), shown.size().boundedTo(anew.size()));
        std::string first;
        EXPECT_EQ(differingPixels(shown.copy(common), anew.copy(common), &first), 0) << "first at " << first;
        fresh.reset();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        TextScale::shared().setSize(TextScale::Size::Standard);
        MusicDocument song = model().document();
        song.timeSignatures = {TimeSignatureEvent{0, 4, 4}};
        model().setDocument(song);
    }
}

} // namespace
} // namespace orvel
