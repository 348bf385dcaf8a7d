/*
 * Checks a piano roll's scrolling host against a real model: where it puts the view, which
 * requests it takes from the model, and how much of the canvas a change repaints. Tests fill the
 * model, show the host, change something and usually call settle() before looking, because much of
 * the work is done a turn later. Event filters watch the canvas's repaints, one logging rectangles
 * and the other keeping a copy of the screen to compare with a full repaint. Expected positions
 * come from the model's scale and the visible size, not from fixed pixels.
 */
#include "base/text_scale.h"
#include "editor/canvas/canvas_scroll_state.h"
#include "editor/canvas/canvas_time_axis.h"
#include "model/validation_issue.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"

#include "canvas_fixture.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <memory>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

// Records the rectangles the canvas is asked to repaint.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRect> rects;

protected:
    // QPaintEvent::rect() is the box around the event's region, so two distant strips repainted in
    // one event count as one wide rectangle.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
};

// What the canvas shows on screen, kept as the screen keeps it: each repaint
// draws only its region over what was there.
class CanvasMirror : public QObject
{
public:
    // Takes a full picture first, since later repaints only patch it. Make the mirror once the
    // canvas has its final size and nothing is waiting to be painted: stale() walks both images by
    // the size of the new one.
    explicit CanvasMirror(PianoRollCanvasView *canvas) : m_canvas(canvas)
    {
        shown = whole();
        canvas->installEventFilter(this);
    }
    // The canvas as a repaint of all of it draws it now.
    QImage whole() const
    {
        QImage image(m_canvas->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        // Clipped to the canvas, as a repaint of all of it on screen is.
        painter.setClipRect(m_canvas->rect());
        // Canvas coordinates start at the song's beginning; shifting by the origin puts the
        // visible part at the image's corner.
        painter.translate(-m_canvas->origin());
        m_canvas->paintCanvas(painter, m_canvas->toCanvas(QRectF(m_canvas->rect())));
        return image;
    }
    QImage shown;
    // Where the screen differs from a whole repaint, empty when nowhere.
    QRect stale() const
    {
        // Draws afresh straight into an image, without a paint event, so asking does not change
        // what repainted() counts.
        const QImage now = whole();
        QRect out;
        for (int y = 0; y < now.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(now.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
            for (int x = 0; x < now.width(); ++x) {
                if (a[x] != b[x])
                    out |= QRect(x, y, 1, 1);
            }
        }
        return out;
    }
    // The share of the canvas repainted since the last look.
    double repainted() const { return m_area / (double(m_canvas->width()) * m_canvas->height()); }
    void look() { m_area = 0; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // As the canvas paints its event, clipped to its region.
        const QRegion region = static_cast<QPaintEvent *>(event)->region();
        for (const QRect &rect : region)
            m_area += double(rect.width()) * rect.height();
        QPainter painter(&shown);
        // The clip matters: a change the canvas asked no repaint for stays old in `shown`, and
        // stale() finds it. The filter runs before the canvas handles the event, and returning
        // false lets the canvas paint as well.
        painter.setClipRegion(region);
        painter.translate(-m_canvas->origin());
        m_canvas->paintRegion(painter, region);
        return false;
    }

private:
    PianoRollCanvasView *m_canvas;
    // Summed over paint events, so a spot painted twice counts twice: two full repaints give a
    // share of 2.0, and the share is never less than what was really covered.
    double m_area = 0;
};

class PianoRollCanvasHostTest : public test::CanvasFixture
{
protected:
    // A song 400 bars long, so the canvas is much wider than the view.
    static MusicDocument longSong(int64_t lowPitch = 55, int64_t highPitch = 79)
    {
        return song({track({note(0, 480, lowPitch), note(480, 480, highPitch), note(400 * 1920, 480, lowPitch)})});
    }

    // The document, a saved origin and any pending request must be in the model before this call,
    // as the host acts on them while it opens.
    PianoRollCanvasHost &showHost()
    {
        host = std::make_unique<PianoRollCanvasHost>(model());
        host->resize(820, 420);
        host->show();
        settle();
        return *host;
    }

    // The playhead at `tick` with the view following it, as in playback.
    void playAt(int64_t tick)
    {
        // Moving the playhead alone counts as a jump and may recentre the view; the follow target
        // is what makes it playback.
        model().setPlayheadTick(tick);
        host->setTargetScrollX(tick * model().pixelsPerTick());
        settle();
    }

    // `steps` playback steps of 24 ticks (4 points) from `tick`; the last tick.
    int64_t playOn(int64_t tick, int steps)
    {
        for (int step = 0; step < steps; ++step)
            playAt(tick += 24);
        return tick;
    }

    double centreTick()
    {
        // The canvas x in the middle of the view, turned into ticks so that it can be compared
        // across zooms.
        return (host->origin().x() + host->visibleSize().width() / 2.0) / model().pixelsPerTick();
    }

    std::unique_ptr<PianoRollCanvasHost> host;
};

TEST_F(PianoRollCanvasHostTest, SizesTheCanvasAndSharesItsScrollState)
{
    model().setDocument(longSong());
    const int64_t generation = model().canvasClipGeneration();
    host = std::make_unique<PianoRollCanvasHost>(model());
    EXPECT_EQ(model().canvasClipView.data(), host->scrollState());
    EXPECT_EQ(model().canvasClipGeneration(), generation); // raised a turn later
    settle();
    EXPECT_EQ(model().canvasClipGeneration(), generation + 1);
    EXPECT_EQ(host->contentSize(), QSizeF(model().canvasWidth(), model().canvasHeight()));
    EXPECT_EQ(host->canvas()->frameSize(), host->contentSize());

    host->resize(820, 420);
    host->show();
    settle();
    QSignalSpy moved(host->scrollState(), &CanvasScrollState::originChanged);
    host->scrollTo({1000.0, 100.0});
    EXPECT_EQ(host->scrollState()->origin(), QPointF(1000.0, 100.0));
    EXPECT_EQ(host->canvas()->origin(), QPointF(1000.0, 100.0));
    // A point in the widget is shifted by the origin: (5, 5) + (1000, 100) = (1005, 105).
    EXPECT_EQ(host->canvas()->toCanvas(QPointF(5, 5)), QPointF(1005, 105));
    EXPECT_GE(moved.count(), 1);
    EXPECT_EQ(host->scrollState()->visibleSize(), host->visibleSize());

    // The scroll bar steps: 90 % of the visible width per page, 24 points per line.
    host->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_NEAR(host->origin().x(), 1000.0 + 0.9 * host->visibleSize().width(), 1.0);
    host->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(host->origin().x(), 1000.0 + 0.9 * host->visibleSize().width() - 24.0, 1.0);
    host->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_NEAR(host->origin().x() + host->visibleSize().width(), model().canvasWidth(), 1.0);
}

TEST_F(PianoRollCanvasHostTest, ZoomButtonsSitBesideTheScrollBarsAndKeepTheCentre)
{
    model().setDocument(longSong());
    showHost();
    using Zoom = ZoomScrollView::Zoom;
    // The buttons and scroll bars may have different parents, so their places are compared in the
    // host's coordinates.
    const auto place = [&](Zoom zoom) { return host->zoomButton(zoom)->mapTo(host.get(), QPoint(0, 0)); };
    EXPECT_LT(place(Zoom::HorizontalOut).x(), place(Zoom::HorizontalIn).x());
    EXPECT_GT(place(Zoom::HorizontalOut).x(), host->horizontalScrollBar()->mapTo(host.get(), QPoint(0, 0)).x());
    EXPECT_LT(place(Zoom::VerticalOut).y(), place(Zoom::VerticalIn).y());
    EXPECT_EQ(host->zoomButton(Zoom::HorizontalIn)->toolTip(), AppLanguage::shared().localized(QStringLiteral("横ズームイン")));

    // Far from both ends, so keeping the centre is not cut short by the scroll limits.
    host->scrollTo({20000.0, 300.0});
    settle();
    const double before = centreTick();
    host->zoomButton(Zoom::HorizontalIn)->click();
    settle();
    // One click goes from 80 points per beat (24 ticks are 4 points, a beat is 480 ticks) to 120.
    // The tolerance of 2 points below is then 2 / 0.25 = 8 ticks.
    EXPECT_DOUBLE_EQ(model().pixelsPerBeat(), 120.0);
    EXPECT_EQ(host->contentSize().width(), model().canvasWidth());
    EXPECT_NEAR(centreTick(), before, 2.0 / model().pixelsPerTick());

    // 1600 is the upper limit of the zoom: a click there must change neither the scale nor the
    // place.
    model().setPixelsPerBeat(1600.0);
    settle();
    const QPointF origin = host->origin();
    host->zoomButton(Zoom::HorizontalIn)->click();
    settle();
    EXPECT_DOUBLE_EQ(model().pixelsPerBeat(), 1600.0);
    EXPECT_EQ(host->origin(), origin);

    host->zoomButton(Zoom::VerticalIn)->click();
    settle();
    EXPECT_DOUBLE_EQ(model().noteHeight(), 21.0);
    EXPECT_EQ(host->contentSize().height(), 21.0 * 128);
}

TEST_F(PianoRollCanvasHostTest, APendingNoteIsShownAt30And40PercentAndSelectedAlone)
{
    const NoteEvent far = note(96000, 480, 40);
    MusicDocument s = longSong();
    s.tracks[0].notes.append(far);
    model().setDocument(s);
    model().setSelectedNoteIDs({s.tracks[0].notes[0].id});
    // Set before the host exists, so opening has to pick the request up. The note lies at 96000 /
    // 6 = 16000 points; in a view 800 wide that puts the origin at 16000 - 240 = 15760.
    model().setPendingScrollToNoteID(far.id);
    showHost();
    const QSizeF visible = host->visibleSize();
    EXPECT_NEAR(host->origin().x(), 96000 * model().pixelsPerTick() - 0.3 * visible.width(), 1.0);
    EXPECT_NEAR(host->origin().y(), model().y(40) - 0.4 * visible.height(), 1.0);
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{far.id});
    EXPECT_FALSE(model().pendingScrollToNoteID());

    // The same for a request while the roll is shown.
    model().setPendingScrollToNoteID(s.tracks[0].notes[1].id);
    settle();
    // Tick 480 is only 80 points in, less than 30 % of the view, so the origin stops at 0 rather
    // than going negative.
    EXPECT_NEAR(host->origin().x(), std::max(0.0, 480 * model().pixelsPerTick() - 0.3 * visible.width()), 1.0);
    EXPECT_EQ(model().selectedNoteIDs(), QSet<QUuid>{s.tracks[0].notes[1].id});
}

TEST_F(PianoRollCanvasHostTest, APendingTickIsShownAt30PercentAndASavedOriginComesBack)
{
    model().setDocument(longSong());
    model().savedCanvasOrigin = QPointF(1234.0, 567.0);
    showHost();
    EXPECT_EQ(host->origin(), QPointF(1234.0, 567.0));
    // The saved origin is used up on opening, so it cannot pull a later host back to an old place.
    EXPECT_FALSE(model().savedCanvasOrigin);

    model().setPendingScrollToTick(192000);
    settle();
    EXPECT_NEAR(host->origin().x(), 192000 * model().pixelsPerTick() - 0.3 * host->visibleSize().width(), 1.0);
    EXPECT_EQ(host->origin().y(), 567.0);
    EXPECT_FALSE(model().pendingScrollToTick());

    // A pending tick on opening keeps the saved vertical place.
    host.reset();
    // The old host must be gone before the request is made; still open, it could take the request
    // meant for the next. The saved x of 10 gives way to the tick while the saved y stands.
    model().savedCanvasOrigin = QPointF(10.0, 444.0);
    model().setPendingScrollToTick(96000);
    showHost();
    EXPECT_NEAR(host->origin().x(), 96000 * model().pixelsPerTick() - 0.3 * host->visibleSize().width(), 1.0);
    EXPECT_EQ(host->origin().y(), 444.0);
}

TEST_F(PianoRollCanvasHostTest, FitsANewSongButNotAnEditOfIt)
{
    model().setDocument(longSong(55, 79));
    showHost();
    const double fitted = (model().y(55) + model().y(79)) / 2.0 - host->visibleSize().height() / 2.0;
    EXPECT_NEAR(host->origin().y(), fitted, 1.0);

    host->scrollTo({0.0, 0.0});
    model().addNote(note(960, 480, 100));
    settle();
    EXPECT_EQ(host->origin().y(), 0.0);

    // The undo reset marks the document as another song. Both calls come before settle(), so the
    // host fits the new notes, not the old.
    model().setDocument(longSong(30, 40));
    model().resetUndoHistory(); // another song is opened
    settle();
    EXPECT_NEAR(host->origin().y(), (model().y(30) + model().y(40)) / 2.0 - host->visibleSize().height() / 2.0, 1.0);
}

TEST_F(PianoRollCanvasHostTest, ARequestForAMissingNoteIsDroppedAfterOneTry)
{
    model().setDocument(longSong());
    showHost();
    host->scrollTo({500.0, 200.0});
    const QSet<QUuid> selection{model().document().tracks[0].notes[0].id};
    model().setSelectedNoteIDs(selection);
    // Has an id but is in no track yet, so the request names a note the host cannot find.
    NoteEvent later = note(96000, 480, 40);
    model().setPendingScrollToNoteID(later.id);
    settle();
    EXPECT_FALSE(model().pendingScrollToNoteID());
    EXPECT_EQ(host->origin(), QPointF(500.0, 200.0));

    // The note turning up later (an undo, say) neither scrolls nor selects.
    model().addNote(later);
    settle();
    EXPECT_EQ(host->origin(), QPointF(500.0, 200.0));
    EXPECT_EQ(model().selectedNoteIDs(), selection);
}

TEST_F(PianoRollCanvasHostTest, DuringPlaybackOnlyThePlayheadStripIsRepaintedUntilTheViewPages)
{
    model().setDocument(longSong());
    showHost();
    host->scrollTo({0.0, 200.0});
    model().setPlayheadTick(600);
    settle();
    PaintLog log(host->canvas());
    const double pixelsPerTick = model().pixelsPerTick();
    const double width = host->visibleSize().width();
    // 20 steps take the playhead from tick 600 to 1080, which is 100 to 180 points, well inside
    // the view. Each step moves it 4 points, so one strip of up to 14 holds both the place it left
    // and the one it reached.
    playOn(600, 20);
    ASSERT_FALSE(log.rects.isEmpty());
    for (const QRect &rect : log.rects)
        EXPECT_LE(rect.width(), 14) << rect.x() << " " << rect.width();
    EXPECT_EQ(host->origin().x(), 0.0);

    // 12 points before the right edge the view pages, the playhead 5 % (at most 48) from the left.
    log.rects.clear();
    const double edge = width - 12.0;
    // Rounded up, so `tick` is the first at or past the edge and `tick - 1` still lies before it:
    // one tick apart, the view first stays and then pages.
    const int64_t tick = static_cast<int64_t>(std::ceil(edge / pixelsPerTick));
    playAt(tick - 1);
    EXPECT_EQ(host->origin().x(), 0.0);
    playAt(tick);
    // In a view 800 wide 5 % is 40 points; the cap of 48 takes over from a width of 960.
    EXPECT_NEAR(host->origin().x(), tick * pixelsPerTick - std::min(0.05 * width, 48.0), 1.0);
    bool whole = false;
    for (const QRect &rect : log.rects)
        whole = whole || rect.width() >= host->canvas()->width();
    EXPECT_TRUE(whole);
}

// In pitch-curve edit mode with no note selected the edit band (0.5 s either
// side of the playhead) moves with it: during playback the stretch it left
// and the one it reached are repainted, so it leaves no trail.
TEST_F(PianoRollCanvasHostTest, DuringPlaybackThePitchCurveBandIsRepaintedWhereItMoves)
{
    model().setDocument(longSong());
    model().setF0EditMode(true);
    showHost();
    host->scrollTo({0.0, 200.0});
    int64_t tick = 600;
    model().setPlayheadTick(tick);
    settle();
    const CanvasTimeAxis axis = CanvasTimeAxis::of(model());
    const double leftBefore = axis.xAtSeconds(model().seconds(tick) - 0.5);
    PaintLog log(host->canvas());
    tick = playOn(tick, 10);
    const double rightAfter = axis.xAtSeconds(model().seconds(tick) + 0.5);
    QRegion painted;
    for (const QRect &rect : log.rects)
        painted += rect;
    const int y = host->canvas()->height() / 2;
    // The probes sit about one point inside the band's edges. Canvas x serves as widget x here
    // only because the view stays at x 0, which is checked below.
    EXPECT_TRUE(painted.contains(QPoint(int(leftBefore) + 1, y))) << "the band's old left edge";
    EXPECT_TRUE(painted.contains(QPoint(int(rightAfter) - 1, y))) << "the band's new right edge";
    EXPECT_EQ(host->origin().x(), 0.0);

    // With a note selected the band stays on it, and only the strip moves.
    model().setSelectedNoteIDs({model().document().tracks[0].notes[1].id});
    settle();
    log.rects.clear();
    playOn(tick, 5);
    ASSERT_FALSE(log.rects.isEmpty());
    for (const QRect &rect : log.rects)
        EXPECT_LE(rect.width(), 14) << rect.x() << " " << rect.width();
}

// Singing a chord's highest note moves its other notes to a track of their
// own; the piano roll stays at the zoom and the place the user had.
TEST_F(PianoRollCanvasHostTest, AChordFixKeepsTheZoomAndTheView)
{
    // The suggestion is picked by its Japanese label further down.
    useJapanese();
    MusicDocument s = longSong();
    const int64_t chordTick = 200 * 1920;
    s.tracks[0].notes.append(NoteEvent(chordTick, 480, 60, 100, QStringLiteral("あ")));
    s.tracks[0].notes.append(NoteEvent(chordTick, 480, 67, 100, QStringLiteral("い")));
    model().setDocument(s);
    showHost();
    // A zoom other than the one a new roll has, so falling back to that would show. The chord then
    // lies at 384000 * 0.25 = 96000 points and the origin at 95800.
    model().setPixelsPerBeat(120.0);
    settle();
    host->scrollTo({chordTick * model().pixelsPerTick() - 200.0, 150.0});
    settle();
    const QPointF origin = host->origin();
    ASSERT_GT(origin.x(), 0.0);

    std::optional<ValidationIssue> chord;
    for (const ValidationIssue &issue : ValidationIssue::validate(model().document(), 0, false))
        if (issue.category == ValidationIssue::Category::chordAtSameTick)
            chord = issue;
    ASSERT_TRUE(chord);
    std::optional<ValidationIssue::Suggestion> highest;
    for (const ValidationIssue::Suggestion &suggestion : chord->suggestions)
        if (suggestion.label.startsWith(QStringLiteral("いちばん高い音")))
            highest = suggestion;
    ASSERT_TRUE(highest);
    model().applyIssueSuggestion(*chord, *highest);
    settle();
    // The lower note is now on a track of its own, which is the change that must leave the view
    // alone.
    ASSERT_EQ(model().document().tracks.size(), 2);
    EXPECT_EQ(model().pixelsPerBeat(), 120.0);
    EXPECT_EQ(host->origin(), origin);
    EXPECT_EQ(host->contentSize().width(), model().canvasWidth());
}

TEST_F(PianoRollCanvasHostTest, OutsidePlaybackAPlayheadOutOfTheMiddleHalfIsBroughtTo35Percent)
{
    model().setDocument(longSong());
    showHost();
    host->scrollTo({0.0, 200.0});
    settle();
    const double width = host->visibleSize().width();
    // Half the width is inside the middle half (25 to 75 %), so nothing scrolls. At 90 % the
    // origin becomes 0.9 - 0.35 = 0.55 of the width, 440 in a view 800 wide.
    model().setPlayheadTick(static_cast<int64_t>(0.5 * width / model().pixelsPerTick()));
    settle();
    EXPECT_EQ(host->origin().x(), 0.0);
    const int64_t right = static_cast<int64_t>(0.9 * width / model().pixelsPerTick());
    model().setPlayheadTick(right);
    settle();
    EXPECT_NEAR(host->origin().x(), right * model().pixelsPerTick() - 0.35 * width, 1.0);
}

TEST_F(PianoRollCanvasHostTest, PublishesTheVerticalOffsetAfterMoreThanHalfAPoint)
{
    model().setDocument(longSong());
    showHost();
    host->scrollTo({0.0, 300.0});
    // Lets the offset of 300 go out before the spy listens, so only the step of one point is
    // counted.
    settle();
    QSignalSpy published(host.get(), &PianoRollCanvasHost::verticalOffsetChanged);
    host->scrollTo({0.0, 301.0});
    EXPECT_EQ(published.count(), 0); // one turn later
    settle();
    ASSERT_EQ(published.count(), 1);
    EXPECT_DOUBLE_EQ(published.first().first().toDouble(), 301.0);
    EXPECT_DOUBLE_EQ(host->publishedVerticalOffset(), 301.0);
    host->scrollTo({50.0, 301.0}); // horizontal only
    settle();
    EXPECT_EQ(published.count(), 1);
}

TEST_F(PianoRollCanvasHostTest, ManyModelWritesInOneTurnRepaintOnce)
{
    model().setDocument(longSong());
    showHost();
    PaintLog log(host->canvas());
    for (int i = 0; i < 30; ++i) {
        // Each write gives the first note another pitch, 50 to 79, so none of them can be passed
        // over as no change.
        MusicDocument edited = model().document();
        edited.tracks[0].notes[0].pitch = 50 + i;
        model().setDocument(edited);
    }
    settle();
    EXPECT_EQ(log.rects.size(), 1);
}

// An edit of a few notes, a selection, a new issue mark and a resize label
// repaint the stretches of time they changed, and the canvas then shows
// exactly what a repaint of all of it would, in both looks and at every text
// size: lyrics longer than their notes, breath marks, slur arcs to the
// neighbours, the dashes of a long marked note the stretch cuts, the other
// tracks' notes. What it cannot judge (another current track, a lyric far
// longer than its note) repaints the whole canvas.
TEST_F(PianoRollCanvasHostTest, AnEditRepaintsItsStretchAndShowsWhatAWholeRepaintWould)
{
    for (const Appearance look : {Appearance::Dark, Appearance::Light}) {
        for (const TextScale::Size size : {TextScale::Size::Standard, TextScale::Size::Large, TextScale::Size::XLarge}) {
            SCOPED_TRACE(testing::Message() << "look " << int(look) << ", text size " << int(size));
            StudioLook::setAppearance(look);
            TextScale::shared().setSize(size);
            NoteEvent slurred = note(480, 240, 64);
            slurred.slurToNext = true;
            NoteEvent breath = note(2400, 240, 62, QStringLiteral("すーっと長い長い歌詞"));
            breath.hasBreathAfter = true;
            // Long notes under the others' stretches, one reaching past the view.
            const QList<NoteEvent> notes = {note(0, 480, 60),    slurred,
                                            note(1440, 480, 67), note(1500, 2000, 76),
                                            breath,              note(3360, 480, 65),
                                            note(4200, 1440, 74), note(4800, 960, 69)};
            model().setDocument(song({test::coloured(notes, "#4A90D9"),
                                      test::coloured({note(960, 960, 57), note(2880, 480, 72)}, "#D94A4A"),
                                      test::coloured({note(1920, 480, 59)}, "#4AD94A", true)}));
            // The model outlives a round, so what the last one left selected, marked or current is
            // cleared.
            model().setCurrentTrackIndex(0);
            model().setSelectedNoteIDs({});
            model().setNoteIssues({});
            showHost();
            host->scrollTo({0.0, model().y(82)});
            settle();
            CanvasMirror mirror(host->canvas());
            // Both helpers look the note up in the song as it is now. Indices shift once the first
            // note is deleted: 3 is the breath note from then on, where it was 4.
            const auto id = [&](qsizetype track, qsizetype i) { return model().document().tracks[track].notes[i].id; };
            const auto at = [&](qsizetype track, qsizetype i) { return model().document().tracks[track].notes[i]; };
            const auto selectOnly = [&](qsizetype i) { model().setSelectedNoteIDs({id(0, i)}); };
            const auto moveNote = [&](qsizetype track, qsizetype i, int64_t tick, int64_t pitch) {
                NoteEvent moved = at(track, i);
                moved.tick = tick;
                moved.pitch = pitch;
                model().updateNote(moved, track);
            };

            // The edits run in this order on one song, each from what the last one left. The
            // transpose acts on the note selected first and lifts it from 67 to 69, so the move
            // after it changes only the tick, 1440 to 1200, and the slur from the note at 480 has
            // to follow. The slur set on the note at 3360 later meets a new note at 4100, before
            // its old neighbour at 4200.
            const struct {
                const char *name;
                std::function<void()> edit;
                bool whole = false;
            } edits[] = {
                {"a note selected", [&] { selectOnly(2); }},
                {"a note transposed", [&] { model().transposeSelectedNotes(2); }},
                {"the note after a slur moved", [&] { moveNote(0, 2, 1200, 69); }},
                {"long notes marked", [&] {
                     // Marks two long notes: the one from 1500 to 3500, which the next edit's
                     // stretch cuts, and the one from 4200 to 5640, which ends at 940 points, past
                     // the view.
                     model().setNoteIssues({{id(0, 3), NoteIssue::Overlap}, {id(0, 6), NoteIssue::OutOfRange}});
                 }},
                {"a note over a marked one moved", [&] { moveNote(1, 1, 2900, 73); }},
                {"a note at the view's edge moved", [&] { moveNote(0, 7, 4790, 70); }},
                {"a long lyric given", [&] {
                     // Selecting and changing happen in one turn, so the old selection, the new
                     // one and the lyric are all part of what gets repainted.
                     selectOnly(0);
                     model().setLyricOfSelectedNotes(QStringLiteral("ながいながい歌詞"));
                 }},
                {"a slur set", [&] {
                     selectOnly(5);
                     model().setSlurOfSelectedNotes(true);
                 }},
                {"a note put between slurred notes", [&] { model().addNote(note(4100, 60, 66)); }},
                {"a note deleted", [&] { model().deleteNotes({id(0, 0)}); }},
                {"a breath mark taken away", [&] {
                     NoteEvent plain = at(0, 3);
                     plain.hasBreathAfter = false;
                     model().updateNote(plain, 0);
                 }},
                {"an issue mark taken away", [&] { model().setNoteIssues({{id(0, 5), NoteIssue::Overlap}}); }},
                {"a note of another track moved", [&] { moveNote(1, 0, 1000, 70); }},
                {"a note of a muted track moved", [&] { moveNote(2, 0, 2000, 59); }},
                {"a lyric far longer than its note", [&] {
                     selectOnly(1);
                     model().setLyricOfSelectedNotes(QString(40, QChar(0x3042)));
                 }, true},
                {"another current track", [&] { model().setCurrentTrackIndex(1); }, true},
            };
            for (const auto &e : edits) {
                SCOPED_TRACE(e.name);
                mirror.look();
                e.edit();
                settle();
                // An empty rectangle means no pixel was left behind. The area is checked as well,
                // since repainting everything each time would pass this check alone.
                EXPECT_EQ(mirror.stale(), QRect());
                if (e.whole)
                    EXPECT_GT(mirror.repainted(), 0.99);
                else
                    EXPECT_LT(mirror.repainted(), 0.75);
            }
            host.reset();
        }
    }
    // The text scale is shared by the whole process, so later tests would otherwise run at the
    // last size used.
    TextScale::shared().setSize(TextScale::Size::Standard);
}

// The resize label follows a resize where it stands, without a repaint of
// the whole canvas.
TEST_F(PianoRollCanvasHostTest, TheResizeLabelRepaintsWhereItWasAndWhereItIs)
{
    model().setDocument(song({track({note(0, 480, 60), note(960, 480, 72), note(1920, 960, 64)})}));
    showHost();
    host->scrollTo({0.0, model().y(80)});
    settle();
    CanvasMirror mirror(host->canvas());
    const NoteEvent resized = model().document().tracks[0].notes[1];
    // The label appears, grows, shrinks and goes away: a shorter text must clear the end of the
    // longer one, and no text must clear all of it.
    for (const std::optional<QString> &text :
         {std::optional<QString>(QStringLiteral("1拍")), std::optional<QString>(QStringLiteral("1拍と8分音符")),
          std::optional<QString>(QStringLiteral("2拍")), std::optional<QString>()}) {
        mirror.look();
        host->canvas()->setResizeLabel(text ? std::optional<NoteEvent>(resized) : std::nullopt, text);
        settle();
        EXPECT_EQ(mirror.stale(), QRect());
        EXPECT_LT(mirror.repainted(), 0.2);
    }
}

} // namespace
} // namespace orvel
