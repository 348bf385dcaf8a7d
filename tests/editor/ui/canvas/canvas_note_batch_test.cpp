// Notes drawn in batches must look exactly like notes drawn one by one:
// every pixel, on a long zoomed-out song where notes touch in their rows and
// across rows, overlap, stack out of tick order and carry selections, marks
// and texts; under painters that move by fractions of a pixel, scale, clip
// or draw on another image format; and on the shown canvas itself.
#include "editor/ui/canvas/canvas_note_batch.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include "canvas_fixture.h"

#include <functional>

namespace orvel {
namespace {

using test::coloured;
using test::note;
using test::song;

const char *const kColours[] = {"#4A90D9", "#E06C75", "#62B45A", "#C8A028", "#9B59B6", "#E0E0E0"};

// Six tracks of notes every 240 ticks, each a fifth from the last, as the
// benchmarks' long song has them: at 8 points a beat they touch end to end.
MusicDocument zoomedOutSong()
{
    QList<MusicTrack> tracks;
    for (int t = 0; t < 6; ++t) {
        QList<NoteEvent> notes;
        for (int i = 0; i < 400; ++i)
            notes.append(note(int64_t(i) * 240, 240, 48 + (i * 7 + t) % 36, QStringLiteral("ら")));
        tracks.append(coloured(notes, kColours[t]));
    }
    return song(tracks);
}

// Notes that meet: repeated pitches back to back and overlapping, steps of
// a semitone, notes shorter than the narrowest drawn, chords, notes stored
// out of tick order, breaths, and a second track singing in unison.
MusicDocument meetingSong()
{
    QList<NoteEvent> melody;
    int64_t tick = 0;
    const int64_t lengths[] = {30, 60, 90, 120, 240, 45, 480, 15};
    for (int i = 0; i < 300; ++i) {
        const int64_t length = lengths[i % 8];
        int64_t pitch = 60 + (i % 5 == 0 ? 0 : (i % 3) - 1) + (i / 40) % 3;
        NoteEvent n = note(tick, length, pitch, i % 4 ? QStringLiteral("か") : QStringLiteral("さくら"));
        n.hasBreathAfter = i % 23 == 0;
        melody.append(n);
        if (i % 17 == 0)
            melody.append(note(tick, length * 2, pitch + 4)); // a chord
        if (i % 29 == 0)
            melody.append(note(tick + length / 2, length, pitch)); // overlapping the note it follows
        tick += i % 11 == 0 ? length / 2 : length;
    }
    // Stored after the rest but earlier in time: stacked on top of them.
    for (int i = 0; i < 20; ++i)
        melody.append(note(int64_t(i) * 700 + 13, 200, 61 + i % 3));
    QList<NoteEvent> unison = melody.mid(0, 200);
    return song({coloured(melody, "#3060C0"), coloured(unison, "#C03060"), coloured(melody.mid(100), "#30C060")});
}

class CanvasNoteBatchTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        canvas.setViewModel(&model());
    }

    void show(const MusicDocument &document, double pixelsPerBeat, qsizetype current)
    {
        model().setDocument(document);
        model().setPixelsPerBeat(pixelsPerBeat);
        model().setCurrentTrackIndex(current);
        canvas.setFrameSize(QSizeF(model().canvasWidth(), model().canvasHeight()));
    }

    // The canvas `area` painted with batching on or off, through a painter
    // that `prepare` sets up over an image of `format`.
    QImage paint(const QRect &area, bool batching, const std::function<void(QPainter &)> &prepare,
                 QImage::Format format)
    {
        canvas.setNoteBatchingEnabled(batching);
        QImage image(area.size(), format);
        image.fill(sentinel());
        QPainter painter(&image);
        prepare(painter);
        painter.translate(-area.topLeft());
        canvas.paintCanvas(painter, QRectF(area));
        painter.end();
        canvas.setNoteBatchingEnabled(true);
        return image;
    }

    static int differingPixels(const QImage &a, const QImage &b, std::string *first)
    {
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) == b.pixel(x, y))
                    continue;
                if (count++ == 0)
                    *first = std::to_string(x) + "," + std::to_string(y) + ": "
                             + test::describe(a.pixelColor(x, y)) + " one by one, "
                             + test::describe(b.pixelColor(x, y)) + " batched";
            }
        }
        return count;
    }

    PianoRollCanvasView canvas;
};

TEST_F(CanvasNoteBatchTest, BatchedNotesKeepEveryPixelOfNotesDrawnOneByOne)
{
    struct Painter
    {
        const char *name;
        std::function<void(QPainter &)> prepare;
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    };
    const QList<Painter> painters = {
        {"whole pixels", [](QPainter &) {}},
        {"RGB32 image", [](QPainter &) {}, QImage::Format_RGB32},
        {"a fraction of a pixel off", [](QPainter &p) { p.translate(0.37, 0.61); }},
        {"twice the size", [](QPainter &p) { p.scale(2.0, 2.0); }},
        {"a quarter larger", [](QPainter &p) { p.scale(1.25, 1.25); }},
        {"clipped", [](QPainter &p) { p.setClipRect(QRect(37, 11, 700, 400)); }},
    };
    struct Song
    {
        const char *name;
        MusicDocument document;
        qsizetype current;
    };
    const QList<Song> songs = {{"zoomed-out song", zoomedOutSong(), 2}, {"meeting notes", meetingSong(), 0}};

    for (const Song &s : songs) {
        for (const double pixelsPerBeat : {8.0, 7.3, 13.0, 37.5, 80.0}) {
            show(s.document, pixelsPerBeat, s.current);
            // A selection and the scale warnings mark some notes of the current track.
            const NoteList &notes = model().document().tracks[s.current].notes;
            model().setSelectedNoteIDs({notes[3].id, notes[4].id, notes[40].id, notes[41].id});
            ScaleAssist assist;
            assist.mode = pixelsPerBeat > 30.0 ? ScaleAssistMode::Warn : ScaleAssistMode::Off;
            assist.rootPitch = 60;
            model().setScaleAssist(assist);
            const QRect area(int(30 * pixelsPerBeat) / 3, int(model().noteHeight() * (127 - 90)), 900, 560);
            for (const Painter &p : painters) {
                SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(pixelsPerBeat) + " points a beat, "
                             + p.name);
                const QImage single = paint(area, false, p.prepare, p.format);
                const QImage batched = paint(area, true, p.prepare, p.format);
                std::string first;
                EXPECT_EQ(differingPixels(single, batched, &first), 0) << first;
            }
            // A strip repainted on its own: notes cut at its edges.
            const QRect strip(area.left() + 301, area.top() + 17, 13, 300);
            std::string first;
            EXPECT_EQ(differingPixels(paint(strip, false, [](QPainter &) {}, QImage::Format_ARGB32_Premultiplied),
                                      paint(strip, true, [](QPainter &) {}, QImage::Format_ARGB32_Premultiplied),
                                      &first),
                      0)
                << s.name << " strip at " << pixelsPerBeat << ": " << first;
        }
    }

    // The comparison sees the notes: without them the picture changes.
    show(zoomedOutSong(), 8.0, 2);
    const QRect area(0, int(model().noteHeight() * (127 - 90)), 900, 560);
    const QImage withNotes = paint(area, true, [](QPainter &) {}, QImage::Format_ARGB32_Premultiplied);
    show(song({}), 8.0, 0);
    std::string first;
    EXPECT_GT(differingPixels(withNotes, paint(area, true, [](QPainter &) {}, QImage::Format_ARGB32_Premultiplied),
                              &first),
              50'000);
}

// Borders laid as pictures light the pixels the line drawer lights,
// wherever their corners fall within a pixel: each body of the table is
// drawn at each of the 64 × 64 places in 1/64 pixels, three times over so
// that every place is seen often enough to be laid as a picture.
TEST_F(CanvasNoteBatchTest, BorderPicturesKeepTheirPixelsAtEveryPlaceWithinAPixel)
{
    const QColor blue(0x4A, 0x90, 0xD9);
    const QColor darkBlue(0x33, 0x65, 0x98);
    const CanvasNoteBatch::Look plain(blue.lighter(120), blue, QPen(darkBlue, 0.75), 0.375,
                                      darkBlue);
    const QColor orange(0xFF, 0x9F, 0x45);
    const CanvasNoteBatch::Look selected(orange.lighter(115), orange,
                                         QPen(QColor(0, 0, 0, 115), 1.0), 0.5, orange.darker(140));
    struct Body
    {
        const char *name;
        const CanvasNoteBatch::Look *look;
        double opacity;
        QSizeF size;
    };
    // A note's border on the canvas lies three pixels or more across. The
    // narrow bodies' borders lie one or two pixels across, where the place
    // within a pixel moves the drawer's pixels and lights some of them twice.
    const QList<Body> bodies = {
        {"the narrowest note of a faint track", &plain, 0.22, {4.0, 5.0}},
        {"a selected note", &selected, 1.0, {4.0, 13.0}},
        {"a long note", &plain, 0.22, {23.7, 31.3}},
        {"a border a pixel or two across", &plain, 0.22, {2.0, 9.0}},
        {"a border a pixel or two high", &plain, 0.22, {9.3, 2.0}},
        {"a border a pixel or two each way", &plain, 0.22, {2.2, 2.2}},
    };
    for (const Body &b : bodies) {
        SCOPED_TRACE(b.name);
        const int cellWidth = int(b.size.width()) + 4;
        const int cellHeight = int(b.size.height()) + 4;
        const auto paint = [&](bool batching) {
            QImage image(64 * 3 * cellWidth + 8, 64 * cellHeight + 8,
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(sentinel());
            QPainter painter(&image);
            {
                CanvasNoteBatch batch(painter, b.opacity, batching);
                for (int y = 0; y < 64; ++y) {
                    for (int x = 0; x < 64 * 3; ++x) {
                        const QPointF at(4 + x * cellWidth + (x % 64) / 64.0,
                                         4 + y * cellHeight + y / 64.0);
                        batch.add(*b.look, QRectF(at, b.size), std::nullopt);
                    }
                }
            }
            painter.end();
            return image;
        };
        std::string first;
        EXPECT_EQ(differingPixels(paint(false), paint(true), &first), 0) << first;
    }
}

TEST_F(CanvasNoteBatchTest, TheShownCanvasLooksTheSameBatchedOrNot)
{
    struct Song
    {
        const char *name;
        MusicDocument document;
        qsizetype current;
    };
    // The meeting notes touch and overlap: a batch must draw some of them
    // only after the notes it holds.
    const QList<Song> songs = {{"zoomed-out song", zoomedOutSong(), 1},
                               {"meeting notes", meetingSong(), 0}};
    for (const Song &s : songs) {
        model().setDocument(s.document);
        model().setCurrentTrackIndex(s.current);
        PianoRollCanvasHost host(model());
        host.resize(900, 500);
        host.show();
        settle();
        for (const double pixelsPerBeat : {8.0, 80.0}) {
            model().setPixelsPerBeat(pixelsPerBeat);
            settle();
            host.scrollTo({40.0 * pixelsPerBeat, 500.0});
            settle();
            host.canvas()->setNoteBatchingEnabled(false);
            const QImage single = host.canvas()->grab().toImage();
            host.canvas()->setNoteBatchingEnabled(true);
            const QImage batched = host.canvas()->grab().toImage();
            std::string first;
            EXPECT_EQ(differingPixels(single, batched, &first), 0)
                << s.name << " at " << pixelsPerBeat << " points a beat: " << first;
        }
    }
}

} // namespace
} // namespace orvel
