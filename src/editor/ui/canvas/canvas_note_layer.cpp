// The notes of one track: body, border, tail strip, scale warning, issue
// mark, breath mark and lyric, in that order for each note, the notes
// stacked in the track's own order.
#include "base/ui/hex_color.h"
#include "editor/canvas/canvas_song_index.h"
#include "editor/piano_roll_view_model.h"
#include "editor/voices/voice_color_store.h"
#include "editor/ui/canvas/canvas_paint_context.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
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
// Notes are cut to the dirty rectangle plus this much before drawing, so a
// very long note never hands the rasteriser coordinates far off screen,
// while its cut edges stay outside what is repainted.
constexpr double kCutMargin = 8.0;
// Texts anchored this far outside the repainted area cannot reach into it.
constexpr double kTextReach = 2048.0;

struct NoteShades
{
    QColor body;
    QColor darker;  // 30 % toward black: border and tail strip
    QBrush gradient; // 25 % toward white at the top to the colour at the bottom
};

NoteShades shadesOf(const QColor &color)
{
    NoteShades shades;
    shades.body = color;
    shades.darker = QColor::fromRgbF(color.redF() * 0.7f, color.greenF() * 0.7f, color.blueF() * 0.7f,
                                     color.alphaF());
    const QColor lighter = QColor::fromRgbF(color.redF() + (1.0f - color.redF()) * 0.25f,
                                            color.greenF() + (1.0f - color.greenF()) * 0.25f,
                                            color.blueF() + (1.0f - color.blueF()) * 0.25f, color.alphaF());
    QLinearGradient gradient(0.0, 0.0, 0.0, 1.0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0.0, lighter);
    gradient.setColorAt(1.0, color);
    shades.gradient = QBrush(gradient);
    return shades;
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

// `shown` is the note as cut for drawing; the dot sits at the note's real start.
void drawIssueMark(const CanvasPaintContext &c, const QRectF &rect, const QRectF &shown, const QColor &color)
{
    QPen dashed(withAlpha(color, 0.95), 2.0);
    dashed.setDashPattern({2.0, 1.0}); // 4 on, 2 off at a width of 2
    dashed.setDashOffset(0.0);
    c.painter.setPen(dashed);
    c.painter.setBrush(Qt::NoBrush);
    c.painter.drawRect(shown.adjusted(-1.0, -1.0, 1.0, 1.0));
    c.painter.setRenderHint(QPainter::Antialiasing, true);
    c.painter.setPen(QPen(withAlpha(Qt::white, 0.9), 0.75));
    c.painter.setBrush(color);
    c.painter.drawEllipse(QRectF(rect.left() + 2.0, rect.top() + 2.0, 8.0, 8.0));
    c.painter.setRenderHint(QPainter::Antialiasing, false);
    c.painter.setBrush(Qt::NoBrush);
}

} // namespace

void drawTrackNotes(CanvasPaintContext &c, qsizetype trackIndex, bool isCurrent)
{
    const QList<MusicTrack> &tracks = c.model.document().tracks;
    if (trackIndex < 0 || trackIndex >= tracks.size())
        return;
    const NoteList &notes = c.index.notesInTickOrder(trackIndex);
    const double reach = isCurrent ? kLyricReach : kMarkReach;
    const CanvasSongIndex::Range range =
        c.index.notesReaching(trackIndex, c.tickAtX(c.dirty.left() - reach), c.tickAtX(c.dirty.right()));
    if (range.begin >= range.end)
        return;

    const NoteShades plain = shadesOf(trackColor(c.model, tracks[trackIndex]));
    const NoteShades selected = shadesOf(QColor::fromRgbF(1.0f, 0.624f, 0.271f));
    const double trackAlpha = isCurrent ? 1.0 : kFaintTrackAlpha;
    const QSet<QUuid> &selection = c.model.selectedNoteIDs();
    const PianoRollViewModel::NoteIssueMap &issues = c.model.noteIssues();
    const ScaleAssist assist = c.model.scaleAssist();
    const bool warnScale = isCurrent && assist.mode == ScaleAssistMode::Warn;
    const bool trackHasLyric = isCurrent && c.index.hasLyric(trackIndex);
    const double height = c.rows.noteHeight() - 1.0;
    const QFont lyricFont = lyricFontFor(c.rows.noteHeight());
    const QFont markFont = breathFont();
    const NoteTexts texts{lyricFont, QFontMetricsF(lyricFont), markFont, QFontMetricsF(markFont),
                          withAlpha(Qt::black, 0.82), c.color(StudioColor::StudioAccentText, 0.95)};
    const QString breathMark = QStringLiteral("♪");
    const double breathHeight = texts.breathMetrics.height();
    const QRectF cut = c.dirty.adjusted(-kCutMargin, -kCutMargin, kCutMargin, kCutMargin);
    const QPen selectedBorder(withAlpha(Qt::black, 0.45), 1.0);
    const QPen plainBorder(plain.darker, 0.75);
    const QPen warningPen(c.color(StudioColor::StudioDanger, 0.85), 1.5);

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
    for (const auto &[stored, i] : stacked) {
        const NoteEvent &note = notes.at(i);
        const QRectF rect(c.tickX(note.tick), c.rows.top(note.pitch),
                          std::max(kMinNoteWidth, static_cast<double>(note.duration) * c.pixelsPerTick), height);
        const bool hasLyric = isCurrent && !note.lyric.isEmpty() && rect.width() > kLyricMinWidth
                              && rect.left() > cut.left() - kTextReach;
        // The outlines of issue marks and scale warnings stand 2 points out.
        const bool bodyMeets = rect.adjusted(-2.0, -2.0, 2.0, 2.0).intersects(c.dirty);
        if (!bodyMeets) {
            double right = rect.right();
            if (note.hasBreathAfter)
                right = std::max(right, rect.right() + 2.0 + texts.breathMetrics.horizontalAdvance(breathMark));
            if (hasLyric && rect.right() < c.dirty.left())
                right = std::max(right, rect.left() + 3.0 + texts.lyricMetrics.horizontalAdvance(note.lyric));
            const QRectF reached(rect.left(), rect.top() - breathHeight, right - rect.left(),
                                 rect.height() + breathHeight);
            if (!reached.intersects(c.dirty))
                continue;
        } else {
            const bool isSelected = isCurrent && selection.contains(note.id);
            const NoteShades &shades = isSelected ? selected : plain;
            const QRectF shown = rect.intersected(cut);

            c.painter.setOpacity(trackAlpha);
            c.painter.fillRect(shown, shades.gradient);
            c.painter.setBrush(Qt::NoBrush);
            if (isSelected) {
                c.painter.setPen(selectedBorder);
                c.painter.drawRect(shown.adjusted(0.5, 0.5, -0.5, -0.5));
            } else {
                c.painter.setPen(isCurrent ? QPen(shades.darker, 0.75) : plainBorder);
                c.painter.drawRect(shown.adjusted(0.375, 0.375, -0.375, -0.375));
            }
            if (isCurrent) {
                const double tail = std::min(rect.width() * kTailShare, kTailMax);
                const QRectF strip(rect.right() - tail, rect.top(), tail, rect.height());
                c.painter.fillRect(strip.intersected(cut), shades.darker);
            }
            c.painter.setOpacity(1.0);

            if (warnScale && outOfScale(note.pitch, assist)) {
                c.painter.setPen(warningPen);
                c.painter.drawRect(shown.adjusted(-0.5, -0.5, 0.5, 0.5));
            }
            if (isCurrent) {
                const auto issue = issues.constFind(note.id);
                if (issue != issues.cend() && (*issue != NoteIssue::EmptyLyric || trackHasLyric))
                    drawIssueMark(c, rect, shown, issueColor(c, *issue));
            }
        }
        if (note.hasBreathAfter && rect.right() < cut.right() + kTextReach) {
            c.painter.setFont(texts.breathFont);
            c.painter.setPen(texts.breathColor);
            c.painter.drawText(QPointF(rect.right() + 2.0, rect.bottom() - breathHeight + texts.breathMetrics.ascent()),
                               breathMark);
        }
        if (hasLyric) {
            c.painter.setFont(texts.lyricFont);
            c.painter.setPen(texts.lyricColor);
            const double top = rect.top() + (rect.height() - texts.lyricMetrics.height()) / 2.0;
            c.painter.drawText(QPointF(rect.left() + 3.0, top + texts.lyricMetrics.ascent()), note.lyric);
        }
    }
    c.painter.restore();
}

} // namespace orvel
