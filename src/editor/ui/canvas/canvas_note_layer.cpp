// The notes of one track: body, border, tail strip, scale warning, issue
// mark, breath mark and lyric, in that order for each note, the notes
// stacked in the track's own order. The bodies, borders and strips of notes
// with nothing more go through a CanvasNoteBatch, which keeps that order
// wherever it can show.
#include "base/ui/hex_color.h"
#include "editor/canvas/canvas_song_index.h"
#include "editor/piano_roll_view_model.h"
#include "editor/voices/voice_color_store.h"
#include "editor/ui/canvas/canvas_note_batch.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvel {

namespace {

constexpr double kMinNoteWidth = 4.0;
constexpr double kFaintTrackAlpha = 0.22;
constexpr double kTailShare = 0.25;
constexpr double kTailMax = 6.0;
constexpr double kLyricMinWidth = 14.0;
// How far left of the repainted area a note may end and still reach into it
// with its breath mark, or (on the current track) with a lyric longer than
// the note; without them a repainted strip would cut those marks off.
constexpr double kMarkReach = 16.0;
constexpr double kLyricReach = 160.0;
// Notes are cut to the paint device plus this much before drawing, so a
// very long note never hands the rasteriser coordinates far off screen.
// The cut is the device's, not the repainted area's: the line drawer lights
// a border's corners by where its other corners lie on the device, so a
// note cut inside the device would show other corner pixels in a repainted
// stretch than in a repaint of the whole canvas.
constexpr double kCutMargin = 8.0;
// Texts anchored this far outside the repainted area cannot reach into it.
constexpr double kTextReach = 2048.0;
// The outlines of issue marks and scale warnings stand 2 points out, and a
// third for the caps of the dashes.
constexpr double kMarkOutset = 3.0;
// The issue mark's dashes, 4 on and 2 off at a width of 2, repeat every 6.
constexpr double kIssueDashPeriod = 6.0;

// A note's look in a colour: the body's gradient from 25 % toward white at
// the top to the colour at the bottom, the tail strip 30 % toward black.
// Unselected notes have a 0.75-point border in the strip's colour, selected
// ones a 1-point border of black at 45 %.
CanvasNoteBatch::Look noteLook(const QColor &color, bool selected)
{
    const QColor darker = QColor::fromRgbF(color.redF() * 0.7f, color.greenF() * 0.7f, color.blueF() * 0.7f,
                                           color.alphaF());
    const QColor lighter = QColor::fromRgbF(color.redF() + (1.0f - color.redF()) * 0.25f,
                                            color.greenF() + (1.0f - color.greenF()) * 0.25f,
                                            color.blueF() + (1.0f - color.blueF()) * 0.25f, color.alphaF());
    if (selected)
        return CanvasNoteBatch::Look(lighter, color, QPen(withAlpha(Qt::black, 0.45), 1.0), 0.5, darker);
    return CanvasNoteBatch::Look(lighter, color, QPen(darker, 0.75), 0.375, darker);
}

QColor trackColor(const PianoRollViewModel &model, const MusicTrack &track)
{
    const std::optional<QString> voice = model.voiceColors().colorHex(track.characterName);
    return colorFromHex(voice.value_or(track.colorHex));
}

QColor issueColor(const CanvasPaintContext &c, NoteIssue issue)
{
    switch (issue) {
    case NoteIssue::EmptyLyric:
    case NoteIssue::UnreadableLyric:
        return c.color(StudioColor::StudioDanger);
    case NoteIssue::Overlap:
        return c.color(StudioColor::StudioOrange);
    case NoteIssue::OutOfRange:
    case NoteIssue::Notice:
        break;
    }
    return c.color(StudioColor::StudioWarning);
}

bool outOfScale(int64_t pitch, const ScaleAssist &assist)
{
    return rowShade(pitch, assist) == RowShade::OutOfScale;
}

// Texts drawn on notes; fonts and metrics are made once per pass.
struct NoteTexts
{
    QFont lyricFont;
    QFontMetricsF lyricMetrics;
    QFont breathFont;
    QFontMetricsF breathMetrics;
    QColor lyricColor;
    QColor breathColor;
};

// The lyric size follows the row height, so it is set in pixels: a note is
// noteHeight points high whatever the screen's dots per inch.
QFont lyricFontFor(double noteHeight)
{
    QFont font;
    font.setPixelSize(static_cast<int>(std::max(7.0, std::min(11.0, noteHeight - 2.0))));
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont breathFont()
{
    QFont font;
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The issue mark's outline around `rect`, cut to `cut` by whole periods of
// its dashes only. The dashes run from the outline's top-left corner, so an
// outline cut anywhere else would shift them along every edge: a long note
// would show its dashes in other places in each repainted strip.
QRectF issueOutline(const QRectF &rect, const QRectF &cut)
{
    const QRectF outline = rect.adjusted(-1.0, -1.0, 1.0, 1.0);
    const auto periods = [](double length) { return std::floor(std::max(0.0, length) / kIssueDashPeriod) * kIssueDashPeriod; };
    return QRectF(QPointF(outline.left() + periods(cut.left() - outline.left()),
                          outline.top() + periods(cut.top() - outline.top())),
                  QPointF(outline.right() - periods(outline.right() - cut.right()),
                          outline.bottom() - periods(outline.bottom() - cut.bottom())));
}

// `cut` is what the pass draws within; the dot sits at the note's real start.
void drawIssueMark(const CanvasPaintContext &c, const QRectF &rect, const QRectF &cut, const QColor &color)
{
    QPen dashed(withAlpha(color, 0.95), 2.0);
    dashed.setDashPattern({2.0, 1.0}); // 4 on, 2 off at a width of 2
    dashed.setDashOffset(0.0);
    c.painter.setPen(dashed);
    c.painter.setBrush(Qt::NoBrush);
    c.painter.drawRect(issueOutline(rect, cut));
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    c.painter.setPen(QPen(withAlpha(Qt::white, 0.9), 0.75));
    c.painter.setBrush(color);
    c.painter.drawEllipse(QRectF(rect.left() + 2.0, rect.top() + 2.0, 8.0, 8.0));
    c.painter.setRenderHint(QPainter::Antialiasing, false);
    c.painter.setBrush(Qt::NoBrush);
}

// The painter's device in canvas coordinates.
QRectF deviceBounds(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : painter.device();
    if (!device)
        return {};
    // An image (the window's backing store among them) counts in pixels.
    const QRectF pixels = device->devType() == QInternal::Image
                              ? QRectF(static_cast<const QImage *>(device)->rect())
                              : QRectF(0.0, 0.0, device->width() * device->devicePixelRatio(),
                                       device->height() * device->devicePixelRatio());
    return painter.deviceTransform().inverted().mapRect(pixels);
}

// What one track's pass reads for each of its notes.
struct TrackPass
{
    TrackPass(CanvasPaintContext &context, const MusicTrack &track, qsizetype trackIndex, bool current)
        : c(context),
          isCurrent(current),
          plain(noteLook(trackColor(context.model, track), false)),
          selected(noteLook(QColor::fromRgbF(1.0f, 0.624f, 0.271f), true)),
          selection(context.model.selectedNoteIDs()),
          issues(context.model.noteIssues()),
          assist(context.model.scaleAssist()),
          warnScale(current && assist.mode == ScaleAssistMode::Warn),
          trackHasLyric(current && context.index.hasLyric(trackIndex)),
          height(context.rows.noteHeight() - 1.0),
          texts{lyricFontFor(context.rows.noteHeight()), QFontMetricsF(lyricFontFor(context.rows.noteHeight())),
                breathFont(), QFontMetricsF(breathFont()), withAlpha(Qt::black, 0.82),
                context.color(StudioColor::StudioAccentText, 0.95)},
          breathHeight(texts.breathMetrics.height()),
          cut(deviceBounds(context.painter).adjusted(-kCutMargin, -kCutMargin, kCutMargin, kCutMargin)),
          warningPen(context.color(StudioColor::StudioDanger, 0.85), 1.5),
          batch(context.painter, current ? 1.0 : kFaintTrackAlpha, context.batchNotes)
    {
    }

    CanvasPaintContext &c;
    const bool isCurrent;
    const CanvasNoteBatch::Look plain;
    const CanvasNoteBatch::Look selected;
    const QSet<QUuid> &selection;
    const PianoRollViewModel::NoteIssueMap &issues;
    const ScaleAssist assist;
    const bool warnScale;
    const bool trackHasLyric;
    const double height;
    const NoteTexts texts;
    const QString breathMark = QStringLiteral("♪");
    const double breathHeight;
    const QRectF cut;
    const QPen warningPen;
    CanvasNoteBatch batch;
};

// Whether a note whose body misses the repainted area still reaches into it
// with its breath mark or its lyric.
bool textsReach(const TrackPass &pass, const NoteEvent &note, const QRectF &rect, bool hasLyric)
{
    const NoteTexts &texts = pass.texts;
    double right = rect.right();
    if (note.hasBreathAfter)
        right = std::max(right, rect.right() + 2.0 + texts.breathMetrics.horizontalAdvance(pass.breathMark));
    if (hasLyric && rect.right() < pass.c.dirty.left())
        right = std::max(right, rect.left() + 3.0 + texts.lyricMetrics.horizontalAdvance(note.lyric));
    const QRectF reached(rect.left(), rect.top() - pass.breathHeight, right - rect.left(),
                         rect.height() + pass.breathHeight);
    return reached.intersects(pass.c.dirty);
}

// The body, border and strip of a note that meets the repainted area, then
// its scale warning and issue mark. A note with marks or texts on top is
// drawn at once, after the notes held before it.
void drawBody(TrackPass &pass, const NoteEvent &note, const QRectF &rect, bool hasTexts)
{
    CanvasPaintContext &c = pass.c;
    const bool isSelected = pass.isCurrent && pass.selection.contains(note.id);
    const CanvasNoteBatch::Look &look = isSelected ? pass.selected : pass.plain;
    const QRectF shown = rect.intersected(pass.cut);
    std::optional<QRectF> strip;
    if (pass.isCurrent) {
        const double tail = std::min(rect.width() * kTailShare, kTailMax);
        strip = QRectF(rect.right() - tail, rect.top(), tail, rect.height()).intersected(pass.cut);
    }
    const bool warns = pass.warnScale && outOfScale(note.pitch, pass.assist);
    std::optional<NoteIssue> issue;
    if (pass.isCurrent) {
        const auto found = pass.issues.constFind(note.id);
        if (found != pass.issues.cend() && (*found != NoteIssue::EmptyLyric || pass.trackHasLyric))
            issue = *found;
    }
    if (!warns && !issue && !hasTexts) {
        pass.batch.add(look, shown, strip);
        return;
    }
    pass.batch.drawNow(look, shown, strip);
    if (warns) {
        c.painter.setPen(pass.warningPen);
        c.painter.drawRect(shown.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    if (issue)
        drawIssueMark(c, rect, pass.cut, issueColor(c, *issue));
}

void drawTexts(const TrackPass &pass, const NoteEvent &note, const QRectF &rect, bool hasBreath, bool hasLyric)
{
    QPainter &painter = pass.c.painter;
    const NoteTexts &texts = pass.texts;
    if (hasBreath) {
        painter.setFont(texts.breathFont);
        painter.setPen(texts.breathColor);
        painter.drawText(QPointF(rect.right() + 2.0, rect.bottom() - pass.breathHeight + texts.breathMetrics.ascent()),
                         pass.breathMark);
    }
    if (hasLyric) {
        painter.setFont(texts.lyricFont);
        painter.setPen(texts.lyricColor);
        const double top = rect.top() + (rect.height() - texts.lyricMetrics.height()) / 2.0;
        painter.drawText(QPointF(rect.left() + 3.0, top + texts.lyricMetrics.ascent()), note.lyric);
    }
}

void drawNote(TrackPass &pass, const NoteEvent &note)
{
    CanvasPaintContext &c = pass.c;
    const QRectF rect(c.tickX(note.tick), c.rows.top(note.pitch),
                      std::max(kMinNoteWidth, static_cast<double>(note.duration) * c.pixelsPerTick), pass.height);
    const bool hasLyric = pass.isCurrent && !note.lyric.isEmpty() && rect.width() > kLyricMinWidth
                          && rect.left() > pass.cut.left() - kTextReach;
    const bool hasBreath = note.hasBreathAfter && rect.right() < pass.cut.right() + kTextReach;
    if (rect.adjusted(-kMarkOutset, -kMarkOutset, kMarkOutset, kMarkOutset).intersects(c.dirty)) {
        drawBody(pass, note, rect, hasBreath || hasLyric);
    } else {
        if (!textsReach(pass, note, rect, hasLyric))
            return;
        // The texts go over whatever the notes before this one drew.
        pass.batch.flush();
    }
    drawTexts(pass, note, rect, hasBreath, hasLyric);
}

} // namespace

std::pair<double, double> noteDrawnSpan(const NoteEvent &note, double pixelsPerTick, double noteHeight,
                                        bool isCurrent)
{
    const double left = static_cast<double>(note.tick) * pixelsPerTick;
    const double right = left + std::max(kMinNoteWidth, static_cast<double>(note.duration) * pixelsPerTick);
    double reach = right + kMarkOutset;
    if (note.hasBreathAfter)
        reach = std::max(reach, right + 2.0 + QFontMetricsF(breathFont()).horizontalAdvance(QStringLiteral("♪")));
    if (isCurrent && !note.lyric.isEmpty())
        reach = std::max(reach, left + 3.0 + QFontMetricsF(lyricFontFor(noteHeight)).horizontalAdvance(note.lyric));
    // A pixel more on each side for the antialiased edges of the texts.
    return {left - kMarkOutset - 1.0, reach + 1.0};
}

bool lyricsOutreachRepaint(const NoteList &notes, double pixelsPerTick, double noteHeight,
                           QHash<QString, double> &widths)
{
    const QFontMetricsF metrics(lyricFontFor(noteHeight));
    for (const NoteEvent &note : notes) {
        // One character's lyric is far narrower than the reach.
        if (note.lyric.size() < 2)
            continue;
        auto width = widths.constFind(note.lyric);
        if (width == widths.cend())
            width = widths.insert(note.lyric, metrics.horizontalAdvance(note.lyric));
        const double noteWidth = std::max(kMinNoteWidth, static_cast<double>(note.duration) * pixelsPerTick);
        // The lyric starts 3 points in; a pixel more for its antialiased edge.
        if (3.0 + *width + 1.0 > noteWidth + kLyricReach)
            return true;
    }
    return false;
}

void drawTrackNotes(CanvasPaintContext &c, qsizetype trackIndex, bool isCurrent)
{
    const QList<MusicTrack> &tracks = c.model.document().tracks;
    if (trackIndex < 0 || trackIndex >= tracks.size())
        return;
    const NoteList &notes = c.index.notesInTickOrder(trackIndex);
    const double reach = isCurrent ? kLyricReach : kMarkReach;
    // Up to the tick after the last x, as a tick may be wider than a point.
    const CanvasSongIndex::Range range = c.index.notesReaching(trackIndex, c.tickAtX(c.dirty.left() - reach),
                                                               c.tickAtX(c.dirty.right() + kMarkOutset) + 1);
    if (range.begin >= range.end)
        return;

    // Notes are stacked in the track's own order, the order a press searches
    // (from the last): of overlapping notes the one on top is the one taken.
    QList<std::pair<qsizetype, qsizetype>> stacked; // place in the track, place in tick order
    stacked.reserve(range.end - range.begin);
    for (qsizetype i = range.begin; i < range.end; ++i)
        stacked.append({c.index.storedIndex(trackIndex, i), i});
    if (!std::is_sorted(stacked.cbegin(), stacked.cend()))
        std::sort(stacked.begin(), stacked.end());

    c.painter.save();
    c.painter.setRenderHint(QPainter::Antialiasing, false);
    {
        TrackPass pass(c, tracks[trackIndex], trackIndex, isCurrent);
        for (const auto &[stored, i] : stacked)
            drawNote(pass, notes.at(i));
        pass.batch.flush();
    }
    c.painter.restore();
}

} // namespace orvel
