/*
 * Writes small parts as rows of numbers and checks whether they are split into several singing
 * lines, and which note of a chord stands for it. Each row names the lyric placement that sang the
 * note, and notes sharing a placement count as one group. linesOf runs the split and turns the
 * result into text, so a case is just rows and a string.
 */
#include "import/midi/midi_singing_lines.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// A note: start, length, pitch, lyric and the placement that sang it (-1: none).
struct LinesN {
    int64_t tick;
    int64_t duration;
    int64_t pitch;
    const char *lyric;
    int64_t placement;
};

struct LinesPart {
    QList<NoteEvent> notes;
    QList<int64_t> sources; // parallel to notes
    QList<int64_t> onOrder; // parallel to notes
};

LinesPart linesPartOf(const QList<LinesN> &spec)
{
    LinesPart part;
    for (const LinesN &n : spec) {
        part.notes.append(NoteEvent(n.tick, n.duration, n.pitch, 100, QString::fromUtf8(n.lyric)));
        part.sources.append(n.placement);
        part.onOrder.append(part.onOrder.size());
    }
    return part;
}

// Gives note positions as main / others + accompaniment, such as 0,3 / 1,4 + 2. The split returns
// notes, not positions, so each is traced back by its identifier. With no accompaniment the text
// still ends in a plus sign and a space.
QString linesOf(const LinesPart &part)
{
    const auto split =
        MIDISingingLines::separateSingingLines(part.notes, part.sources, part.onOrder, 480);
    if (!split)
        return QStringLiteral("one line");
    const auto names = [&](const QList<NoteEvent> &notes) {
        QStringList out;
        for (const NoteEvent &note : notes) {
            for (qsizetype i = 0; i < part.notes.size(); ++i) {
                if (part.notes[i].id == note.id)
                    out.append(QString::number(i));
            }
        }
        return out.join(u',');
    };
    QStringList lines{names(split->main)};
    for (const QList<NoteEvent> &line : split->others)
        lines.append(names(line));
    return lines.join(QStringLiteral(" / ")) + QStringLiteral(" + ") + names(split->accompaniment);
}

TEST(MIDISingingLinesTest, OnlyRepeatedClashesOfSungNotesSplitAPart)
{
    struct Case {
        const char *name;
        QList<LinesN> notes;
        QString lines;
    };
    // A start at 400 under a note ending at 480 overlaps by 80, below half of 480, so it is no
    // clash; a start at 200 overlaps by 280, above 240, so it is one. In the thirty-second case
    // the short note lies wholly inside the first, yet the first ends only 50 ticks after the
    // short one starts, within the 60 allowed. Notes without a lyric do not count towards a clash.
    const Case cases[] = {
        {"one line", {{0, 480, 60, "あ", 0}, {480, 480, 62, "い", 1}}, QStringLiteral("one line")},
        {"lyrics on only one of two overlapping lines",
         {{0, 960, 60, "あ", 0},
          {0, 960, 55, "", -1},
          {960, 960, 62, "い", 1},
          {960, 960, 57, "", -1}},
         QStringLiteral("one line")},
        {"a single clash",
         {{0, 480, 67, "あ", 0}, {0, 480, 60, "か", 1}, {480, 480, 67, "い", 2}},
         QStringLiteral("one line")},
        {"two clashes: the higher line is the main one",
         {{0, 480, 67, "あ", 0},
          {0, 480, 60, "か", 1},
          {480, 480, 67, "い", 2},
          {480, 480, 60, "き", 3}},
         QStringLiteral("0,2 / 1,3 + ")},
        {"a small overlap is legato, not a second line",
         {{0, 480, 60, "あ", 0}, {400, 480, 62, "い", 1}, {800, 480, 64, "う", 2}},
         QStringLiteral("one line")},
        {"overlaps of more than half the shorter note are clashes",
         {{0, 480, 60, "あ", 0}, {200, 480, 62, "い", 1}, {400, 480, 64, "う", 2}},
         QStringLiteral("0 / 1 / 2 + ")},
        {"a note ending within a thirty-second after the next start never clashes",
         {{0, 100, 60, "あ", 0},
          {50, 25, 62, "い", 1},
          {200, 100, 60, "う", 2},
          {250, 25, 62, "え", 3}},
         QStringLiteral("one line")},
        {"a chord sung on one lyric is one group",
         {{0, 480, 60, "あ", 0},
          {0, 480, 64, "あ", 0},
          {0, 480, 67, "あ", 0},
          {480, 480, 60, "い", 1}},
         QStringLiteral("one line")},
        {"lyric-less notes of further lines become accompaniment",
         {{0, 960, 67, "あ", 0},
          {0, 480, 60, "か", 1},
          {480, 480, 60, "", -1},
          {960, 960, 67, "い", 2},
          {960, 480, 60, "き", 3}},
         QStringLiteral("0,3 / 1,4 + 2")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(linesOf(linesPartOf(c.notes)), c.lines) << c.name;
}

TEST(MIDISingingLinesTest, TheRepresentativeIsTheEarliestStruckNote)
{
    const LinesPart part = linesPartOf({{0, 480, 60, "", -1}, {0, 480, 72, "", -1}, {0, 480, 67, "", -1}});
    // The last argument below gives the struck order by note position: with {1, 2, 0} note 2 was
    // struck first and wins, although note 1 is higher.
    const QList<qsizetype> chord{0, 1, 2};
    EXPECT_EQ(MIDISingingLines::lineRepresentative(chord, part.notes, {1, 2, 0}), 2);
    // A tie goes to the higher pitch; a note without an order counts as the latest.
    EXPECT_EQ(MIDISingingLines::lineRepresentative(chord, part.notes, {0, 0}), 1);
    EXPECT_EQ(MIDISingingLines::lineRepresentative(chord, part.notes, {}), 1);
    // The result is a position in the notes, not in the chord: both candidates tie at 5, 67 beats
    // 60, and the answer is 2 although that note is listed first.
    EXPECT_EQ(MIDISingingLines::lineRepresentative({2, 0}, part.notes, {5, 5, 5}), 2);
}

} // namespace
} // namespace orvel
