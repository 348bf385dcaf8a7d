/*
 * Checks what the piano roll canvas paints by rendering it to an image and reading single pixels.
 * The fixture ties a canvas to the shared view model. A typical test then sets a document, curve
 * or selection on the model and samples the canvas at coordinates worked out from ticks and
 * pitches. Colours are mostly judged by thresholds or by comparison with an empty spot in the same
 * row, since translucent fills and antialiasing mix them. The exception is the shading test, which
 * computes the mixed colour and allows a difference of one.
 */
#include "editor/neutrino_output_folder.h"
#include "base/ui/popover_frame.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include "canvas_fixture.h"

#include <QMenu>
#include <QPaintEvent>
#include <QTimer>

#include <cmath>

namespace orvel {
namespace {

using test::coloured;
using test::describe;
using test::note;
using test::song;

// At 480 ppq and 80 points per beat a quarter note is 80 points wide; rows are
// 14 points high with pitch 127 on top, so pitch 60 starts at y = 938.
constexpr double kRowTop60 = 67 * 14.0;

class PianoRollCanvasViewTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the next line already relies on model().
        CanvasFixture::SetUp();
        canvas.setViewModel(&model());
    }

    // Renders afresh on each call, so a colour needed for comparison after a model change has to
    // be stored before that change. Coordinates are cut to whole pixels: x = 324.7 reads column
    // 324.
    QColor at(double x, double y)
    {
        return picture(canvas, QRect(int(x), int(y), 1, 1)).pixelColor(0, 0);
    }

    PianoRollCanvasView canvas;
};

TEST_F(PianoRollCanvasViewTest, WithoutAModelNothingIsDrawnNotEvenTheBackground)
{
    PianoRollCanvasView bare;
    const QImage image = picture(bare, QRect(0, 0, 40, 40));
    // Samples a grid of 6 by 6 pixels (0, 7, ... 35). The fatal assertion ends the test at the
    // first pixel that was painted over.
    for (int y = 0; y < 40; y += 7)
        for (int x = 0; x < 40; x += 7)
            ASSERT_EQ(image.pixelColor(x, y), sentinel()) << x << "," << y;
}

TEST_F(PianoRollCanvasViewTest, OtherTracksFaintMutedOnesHiddenTheCurrentOneInFullColour)
{
    // Track 1 red at pitch 60, track 2 (current) green at 62, track 3 muted blue at 64.
    model().setDocument(song({coloured({note(0, 480, 60)}, "#FF0000"), coloured({note(0, 480, 62)}, "#00FF00"),
                              coloured({note(0, 480, 64)}, "#0000FF", true)}));
    // Indices count from zero, so this picks the green track. Its row starts two rows above pitch
    // 60, at 938 - 28 = 910, and is sampled at its middle, 917.
    model().setCurrentTrackIndex(1);
    const double middle = 7.0;
    // The notes cover x 0 to 80, so x = 40 lies inside them and x = 200 in the same row shows the
    // bare background. Each reference comes from the note's own row, so a difference in row
    // shading can't be taken for a note.
    const QColor faint = at(40, kRowTop60 + middle);
    const QColor empty = at(200, kRowTop60 + middle);
    const QColor current = at(40, kRowTop60 - 28 + middle);
    const QColor muted = at(40, kRowTop60 - 56 + middle);
    const QColor mutedRowEmpty = at(200, kRowTop60 - 56 + middle);

    // Two bounds are needed: the lower one shows that the note is drawn, the upper one that it is
    // far from full red.
    EXPECT_GT(faint.red(), empty.red() + 30) << describe(faint);
    EXPECT_LT(faint.red(), 150) << describe(faint);
    EXPECT_GT(current.green(), 200) << describe(current);
    EXPECT_LT(current.red(), 120) << describe(current);
    EXPECT_TRUE(near(muted, mutedRowEmpty, 2)) << describe(muted);

    // Muting the current track does not hide it.
    MusicDocument edited = model().document();
    // The document is copied, changed and set again as a whole. The current index must still be 1
    // afterwards for the green note to show in full.
    edited.tracks[1].isMuted = true;
    model().setDocument(edited);
    EXPECT_GT(at(40, kRowTop60 - 28 + middle).green(), 200);
    // A current index that names no track draws every unmuted track faint.
    model().setCurrentTrackIndex(9);
    // The green track is muted by now and no longer counts as current, so its row must look empty,
    // while the unmuted red track stays faint.
    EXPECT_TRUE(near(at(40, kRowTop60 - 28 + middle), at(200, kRowTop60 - 28 + middle), 2));
    EXPECT_GT(at(40, kRowTop60 + middle).red(), empty.red() + 30);
}

TEST_F(PianoRollCanvasViewTest, ASelectedNoteIsOrangeWithABlackOutline)
{
    // Away from x = 0, where the playhead stands.
    const NoteEvent picked = note(480, 480, 60);
    // At six ticks per point the picked note spans x 80 to 160 and this one x 480 to 560. The
    // samples at 110 and 520 therefore fall inside one note each.
    const NoteEvent other = note(2880, 480, 60);
    model().setDocument(song({coloured({picked, other}, "#3060C0")}));
    model().setSelectedNoteIDs({picked.id});
    const QColor inside = at(110, kRowTop60 + 8);
    EXPECT_GT(inside.red(), 220) << describe(inside);
    EXPECT_GT(inside.green(), 140) << describe(inside);
    EXPECT_LT(inside.green(), 200) << describe(inside);
    EXPECT_LT(inside.blue(), 130) << describe(inside);
    // The outline falls on the first or second pixel column, whichever the rounding picks.
    const QColor outline = at(80, kRowTop60 + 8).red() < at(81, kRowTop60 + 8).red() ? at(80, kRowTop60 + 8)
                                                                                     : at(81, kRowTop60 + 8);
    // The limit is relative because antialiasing can leave the outline mixed with the fill. With a
    // fill red of 240, for example, the outline must stay under 156.
    EXPECT_LT(outline.red(), inside.red() * 0.65) << describe(outline);
    // The other note keeps its track colour.
    EXPECT_GT(at(520, kRowTop60 + 8).blue(), 150);

    // A selected id on a track that is not current is drawn in that track's colour.
    model().setDocument(song({coloured({picked}, "#3060C0"), coloured({}, "#00FF00")}));
    // The same note, with the id selected above, now sits on track 0 while the empty track 1 is
    // current. Its own red is 0x30, or 48, far below the 220 demanded of the selected orange.
    model().setCurrentTrackIndex(1);
    EXPECT_LT(at(110, kRowTop60 + 8).red(), 120);
}

TEST_F(PianoRollCanvasViewTest, AnEmptyLyricIsMarkedOnlyOnceTheTrackHasLyrics)
{
    const NoteEvent blank = note(0, 480, 60, QString());
    const NoteEvent sung = note(480, 480, 60, QString());
    model().setDocument(song({coloured({blank, sung}, "#3060C0")}));
    // The issue is set once and not again after the lyric edit below, so the only difference
    // between the two samples is whether the track has a lyric.
    model().setNoteIssues({{blank.id, NoteIssue::EmptyLyric}});
    // Six points in from the note's left edge and from its top edge, where the mark is expected.
    const QPointF dot(6, kRowTop60 + 6);
    const QColor plain = at(dot.x(), dot.y());
    EXPECT_LT(plain.red(), 120) << describe(plain);

    MusicDocument edited = model().document();
    // The lyric goes to the second note. The first stays empty and keeps its id, so the issue
    // still points at it.
    edited.tracks[0].notes[1].lyric = QStringLiteral("ら");
    model().setDocument(edited);
    const QColor marked = at(dot.x(), dot.y());
    EXPECT_GT(marked.red(), 160) << describe(marked);
    EXPECT_GT(marked.red(), marked.blue() + 60) << describe(marked);
    // The dashed outline one point outside the note.
    bool dashed = false;
    // Any one column is enough, since a fixed x could fall into a gap between two dashes.
    for (int x = 0; x < 40; ++x)
        dashed = dashed || at(x, kRowTop60 - 1).red() > 150;
    EXPECT_TRUE(dashed);
}

TEST_F(PianoRollCanvasViewTest, ThePlayheadAtTickZeroSpansACollapsedCanvas)
{
    ScaleAssist assist;
    assist.mode = ScaleAssistMode::Display;
    model().setScaleAssist(assist);
    model().setScaleOnlyDisplay(true);
    // Without an active collapse the canvas would have its full 128 * 14 = 1792 points, and the
    // checks below would say nothing about the collapsed case.
    ASSERT_TRUE(model().isRowCollapseActive());
    const double height = model().canvasHeight();
    ASSERT_LT(height, 128 * 14.0);
    // The image reaches 40 points below the canvas so that a pixel past its lower end can be read,
    // where the playhead must have stopped.
    const QImage image = picture(canvas, QRect(0, 0, 4, int(height) + 40));
    const QColor playhead = StudioLook::color(StudioColor::StudioPlayhead);
    for (int y : {0, 100, int(height) - 2}) {
        const QColor c = image.pixelColor(0, y);
        EXPECT_GT(c.red(), 120) << y << " " << describe(c);
        EXPECT_GT(c.red(), c.blue() + 40) << y << " " << describe(c);
    }
    EXPECT_FALSE(near(image.pixelColor(0, int(height) + 20), playhead, 40));
}

TEST_F(PianoRollCanvasViewTest, SwitchingTheAppearanceRepaintsInTheOtherColours)
{
    canvas.resize(200, 100);
    canvas.show();
    settle();
    int paints = 0;
    struct Counter : QObject
    {
        int *count;
        // Returning false passes the event on, so the canvas still paints while being counted.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter;
    // The pointer has no initial value and must be set before the filter is installed, as the
    // first paint event writes through it.
    counter.count = &paints;
    canvas.installEventFilter(&counter);
    // Taken before the switch, because at() shows the appearance in force when it is called.
    const QColor dark = at(150, 5);
    StudioLook::setAppearance(Appearance::Light);
    settle();
    EXPECT_GT(paints, 0);
    const QColor light = at(150, 5);
    EXPECT_GT(light.lightness(), dark.lightness() + 100) << describe(dark) << " " << describe(light);
    canvas.removeEventFilter(&counter);
}

TEST_F(PianoRollCanvasViewTest, AnEditedCurveIsRedOverTheOrangeSungOneUntilUndone)
{
    // 120 BPM: one second is 160 points. Two seconds of A4 (row middle 819).
    PitchCurve curve;
    curve.frequencies = QList<float>(400, 440.0f);
    model().setDocument(song({coloured({}, "#3060C0")}));
    model().setOriginalPitchCurve(curve);
    // The edited curve starts as a copy of the original. With no difference between them the line
    // must show in the sung curve's orange.
    model().setEditedPitchCurve(curve);
    // A4 is MIDI pitch 69, so its row is 58 rows down: 58 * 14 + 7 = 819.
    const double y = (127 - 69) * 14.0 + 7.0;
    // The curves are centred on a pixel edge and antialiased: the two pixels
    // beside it each show most of the colour.
    const auto isOrange = [](const QColor &c) { return c.red() > 150 && c.green() > c.blue() + 20; };
    // The two tests can't both hold for one colour: orange needs green more than 20 above blue,
    // red needs it less than 15 above.
    const auto isRed = [](const QColor &c) { return c.red() > 150 && c.red() > c.green() + 50 && c.green() < c.blue() + 15; };
    EXPECT_TRUE(isOrange(at(50, y))) << describe(at(50, y));
    EXPECT_TRUE(isOrange(at(160, y))) << describe(at(160, y));

    // The stroke is made at one second, which is x = 160. There the edit leaves the A4 row and
    // uncovers the sung curve, while at x = 50 the two still coincide and the red one lies on top.
    model().brushF0(1.0, 72.0);
    model().setF0BrushDragInProgress(false);
    ASSERT_TRUE(model().isF0Edited());
    EXPECT_TRUE(isRed(at(50, y))) << describe(at(50, y));
    EXPECT_TRUE(isOrange(at(160, y))) << describe(at(160, y)); // the sung curve under the raised edit

    model().undo();
    ASSERT_FALSE(model().isF0Edited());
    EXPECT_TRUE(isOrange(at(50, y))) << describe(at(50, y));
    EXPECT_TRUE(isOrange(at(160, y))) << describe(at(160, y));
}

TEST_F(PianoRollCanvasViewTest, TheEndOfAShortCurveIsMarkedOnlyMoreThanHalfASecondShort)
{
    struct Case
    {
        double audioSeconds;
        bool marked;
    };
    // The curve lasts 2.03 s, so the audio is 0.60 s longer in the first case and 0.40 s in the
    // second, one on each side of the half-second limit.
    for (const Case &c : {Case{2.63, true}, Case{2.43, false}}) {
        test::NeutrinoOutputFolder out;
        const QString audio = out.writeAudio(c.audioSeconds);
        model().setWaveform(WaveformData::analyze(audio, 64));
        ASSERT_TRUE(model().waveform());
        PitchCurve curve;
        curve.frequencies = QList<float>(406, 440.0f); // 2.03 s: ends at tick 1948, x = 324.7
        model().setOriginalPitchCurve(curve);
        model().setEditedPitchCurve(curve);
        ASSERT_EQ(model().isEditedF0ShorterThanAudio(), c.marked);
        const QColor line = at(324, 3);
        const QColor label = at(334, 34);
        // Lies before the curve's end at x = 324.7 and at the same height as the line sample, so
        // it gives the plain background there.
        const QColor background = at(250, 3);
        if (c.marked) {
            EXPECT_GT(line.red(), background.red() + 80) << describe(line);
            EXPECT_GT(label.red(), 150) << describe(label);
            EXPECT_GT(at(600, 3).red(), background.red()) << "the audio past the curve is tinted red";
        } else {
            EXPECT_TRUE(near(line, background, 2)) << describe(line);
            EXPECT_TRUE(near(label, background, 2)) << describe(label);
        }
    }
}

TEST_F(PianoRollCanvasViewTest, APopoverIsVisibleOnlyWhileOneIsOpen)
{
    EXPECT_FALSE(anyPopoverVisible());
    // A bare popup without a parent, not connected to the canvas: the query has to notice it all
    // the same.
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(40, 20);
    popup.show();
    settle();
    EXPECT_TRUE(anyPopoverVisible());
    popup.close();
    settle();
    EXPECT_FALSE(anyPopoverVisible());
}

TEST_F(PianoRollCanvasViewTest, TheStretchChangedSinceTheSynthesisIsShadedInTheSystemGrey)
{
    // 120 BPM: one second is 160 points; the second note spans x 80 to 160.
    PitchCurve curve;
    curve.frequencies = QList<float>(400, 440.0f);
    model().setDocument(song({coloured({note(0, 480), note(480, 480), note(960, 480)}, "#3060C0")}));
    model().setOriginalPitchCurve(curve);
    model().setEditedPitchCurve(curve);
    model().storeSynthesisSnapshot();
    // High above the curve and the notes: only the rows lie under the shade.
    const double y = 100;
    for (const Appearance look : {Appearance::Dark, Appearance::Light}) {
        SCOPED_TRACE(look == Appearance::Dark ? "dark" : "light");
        StudioLook::setAppearance(look);
        // Taken again on each pass, while the second note has its original pitch, so both
        // appearances start with nothing changed since the snapshot.
        model().storeSynthesisSnapshot();
        // Both references are read before the edit. x = 125 lies in the second note's span and x =
        // 300 past the third note, which ends at 240.
        const QColor inside = at(125, y);
        const QColor outside = at(300, y);

        MusicDocument edited = model().document();
        // Moving the pitch by two makes this note differ from the snapshot. The note itself is
        // drawn far below y = 100, so only the shade can alter the sampled pixel.
        edited.tracks[0].notes[1].pitch += 2;
        model().setDocument(edited);
        settle();

        const QColor grey = StudioLook::color(StudioColor::SystemGray, look);
        // Mixes 18 % of the grey into the colour beneath, channel by channel: 40 under a grey of
        // 142 gives 40 + 102 * 0.18 = 58.36, rounded to 58.
        const auto over = [&](int under, int shade) { return qRound(under + (shade - under) * 0.18); };
        const QColor expected(over(inside.red(), grey.red()), over(inside.green(), grey.green()),
                              over(inside.blue(), grey.blue()));
        EXPECT_TRUE(near(at(125, y), expected, 1)) << describe(at(125, y)) << " " << describe(expected);
        // Outside the changed stretch no tolerance is given: the pixel must be identical.
        EXPECT_EQ(at(300, y), outside);

        // Puts the pitch back, so that the next pass reads its references from an unshaded canvas.
        edited.tracks[0].notes[1].pitch -= 2;
        model().setDocument(edited);
        settle();
    }
}

} // namespace
} // namespace orvel
