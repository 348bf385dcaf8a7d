/*
 * Runs small sets of notes and lyric events through MIDILyricPlacer and compares the outcome with
 * a line of text. A case passes through place, which numbers notes and lyrics in list order and
 * calls placeLyrics, then describe, which writes notes, records and notices as one string, and
 * runCases compares that string. The tests of the joining step call combineLyricTexts directly and
 * hold it to tables or to two reference joinings kept here. Times are in ticks at 480 a quarter,
 * so a thirty-second is 60.
 */
#include "import/midi/midi_lyric_placer.h"

#include "import/midi/midi_conventions.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_character_classes.h"

#include <gtest/gtest.h>

#include <random>

namespace orvel {
namespace {

struct N {
    int64_t tick;
    int64_t duration;
    // Cases about a single melody leave the pitch out; it matters where notes sound together.
    int64_t pitch = 60;
};
struct L {
    int64_t tick;
    QString text;
};

// A placement case: notes (note-on order = their order here), lyric events
// (event order = their order here) and the outcome written out as text.
struct Case {
    const char *name;
    QList<N> notes;
    QList<L> lyrics;
    QString expected;
    // Handed to placeLyrics as its last argument. With it set, the cases below expect no cut and
    // no pull, and late note starts may be drawn into a chord.
    bool undecided = false;
};

// Note ids are not known when a case is written, so records name a note by its index in the placed
// list. That index can differ from the one in the case, since a cut adds notes. An id that no
// placed note has shows as "#?", which makes the comparison fail visibly.
QString idName(const QList<NoteEvent> &notes, const QUuid &id)
{
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (notes[i].id == id)
            return QStringLiteral("#") + QString::number(i);
    }
    return QStringLiteral("#?");
}

// "0+480=あ" per note, then the records and notices, so one line shows
// everything placement did.
QString describe(const MIDILyricPlacement &placement)
{
    // The notes come first even when there are none, so an empty placement gives an empty string.
    // Records then follow in a fixed order by kind: combined, overflow, cut, moved, notices.
    // Expected lines have to keep that order.
    QStringList parts;
    QStringList notes;
    for (const NoteEvent &note : placement.notes) {
        notes.append(QString::number(note.tick) + u'+' + QString::number(note.duration) +
                     (note.lyric.isEmpty() ? QString() : u'=' + note.lyric));
    }
    parts.append(notes.join(u' '));
    for (const auto &record : placement.combinedLyrics)
        parts.append(QStringLiteral("combined ") + idName(placement.notes, record.noteID) + u'[' +
                     record.parts.join(u',') + u']');
    for (const auto &record : placement.overflowLyrics)
        parts.append(QStringLiteral("overflow ") + idName(placement.notes, record.noteID) + u'[' +
                     record.texts.join(u',') + u']');
    // Reads as the shortened note, then the note added after it, then the lyric that made the cut.
    for (const auto &record : placement.cutNotes)
        parts.append(QStringLiteral("cut ") + idName(placement.notes, record.cutID) + u'>' +
                     idName(placement.notes, record.addedID) + u' ' + record.text);
    for (const auto &record : placement.movedNotes) {
        QStringList moved;
        // value(k) gives 0 if there are fewer old ticks than ids, so a record that does not match
        // up shows in the text instead of stopping the run.
        for (qsizetype k = 0; k < record.ids.size(); ++k)
            moved.append(idName(placement.notes, record.ids.at(k)) + u'@' +
                         QString::number(record.oldTicks.value(k)));
        parts.append(QStringLiteral("moved ") + moved.join(u',') + QStringLiteral(" restore ") +
                     record.restoreLyric.value_or(QStringLiteral("-")));
    }
    for (const MIDIPendingNotice &notice : placement.pending) {
        QString text = notice.kind.key + u'@' + QString::number(notice.tick);
        if (notice.text)
            text += u'\'' + *notice.text + u'\'';
        // A count of 1 is left out, so expected lines carry an "x" part just for notices that
        // stand for several places.
        if (notice.count != 1)
            text += QStringLiteral(" x") + QString::number(notice.count);
        if (notice.noteID)
            text += u' ' + idName(placement.notes, *notice.noteID);
        parts.append(text);
    }
    return parts.join(QStringLiteral(" | "));
}

MIDILyricPlacement place(const Case &c)
{
    QList<NoteEvent> notes;
    QList<int64_t> onOrder;
    for (const N &n : c.notes) {
        notes.append(NoteEvent(n.tick, n.duration, n.pitch));
        // The size is read before the append, so the order comes out as 0, 1, 2 and so on. The
        // lyric events below get their order the same way.
        onOrder.append(onOrder.size());
    }
    QList<MIDITextEvent> lyrics;
    for (const L &l : c.lyrics)
        lyrics.append({l.tick, l.text, lyrics.size()});
    return MIDILyricPlacer::placeLyrics(notes, lyrics, onOrder, 480, c.undecided);
}

// A mismatch does not stop the loop, so one run reports each case that differs, by name.
void runCases(const QList<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(describe(place(c)), c.expected) << c.name;
}

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(MIDILyricPlacerTest, LyricsOnNoteStartsAndChords)
{
    // A lyric is shared by the chord if it is alone, and dealt out by note-on order if there are
    // several. With more lyrics than notes the last note takes what is left. On a single note かかか
    // and か make 6 + 2 = 8 phonemes and are joined; こ would make 10 and goes to the overflow
    // record.
    runCases({
        {"no lyric events", {{0, 480}}, {}, s("0+480")},
        {"no notes", {}, {{0, s("あ")}}, s("")},
        {"one lyric on a three-note chord: all sing it",
         {{0, 480, 60}, {0, 480, 64}, {0, 480, 67}},
         {{0, s("あ")}},
         s("0+480=あ 0+480=あ 0+480=あ")},
        {"two lyrics on a three-note chord: the earliest note-ons take one each",
         {{0, 480, 60}, {0, 480, 64}, {0, 480, 67}},
         {{0, s("か")}, {0, s("き")}},
         s("0+480=か 0+480=き 0+480")},
        {"three lyrics on a two-note chord: the last note joins the rest, unrecorded",
         {{0, 480, 60}, {0, 480, 64}},
         {{0, s("か")}, {0, s("き")}, {0, s("く")}},
         s("0+480=か 0+480=きく")},
        {"three lyrics on one note: joined up to 8 phonemes, the rest overflows",
         {{0, 480}},
         {{0, s("かかか")}, {0, s("か")}, {0, s("こ")}},
         s("0+480=かかかか | combined #0[かかか,か] | overflow #0[こ]")},
        {"blank lyric events give nothing", {{0, 480}}, {{0, s("  ")}}, s("0+480")},
    });
}

TEST(MIDILyricPlacerTest, LyricsNearAStartAreDrawnToIt)
{
    // The window is a thirty-second, 60 ticks. A lyric at 970 is 30 from the start at 1000 and
    // goes to it. One at 939 is 61 away, so the note is pulled back to the lyric and its end stays
    // put: 1480 - 939 = 541. A lyric at 60 is as far from 0 as from 120, and the later start wins.
    runCases({
        {"30 ticks before a start", {{1000, 480}}, {{970, s("あ")}}, s("1000+480=あ")},
        {"61 ticks away: not within the window, a lyric in the rest",
         {{1000, 480}},
         {{939, s("あ")}},
         s("939+541=あ | moved #0@1000 restore -")},
        {"half-way between two free starts: the later",
         {{0, 100, 60}, {120, 100, 62}},
         {{60, s("あ")}},
         s("0+100 120+100=あ")},
        {"a start with its own lyric is never claimed",
         {{0, 100, 60}, {50, 100, 62}},
         {{50, s("い")}, {20, s("あ")}},
         s("0+100=あ 50+100=い")},
    });
}

TEST(MIDILyricPlacerTest, LyricsOffAnyStartCutPullOrAreReported)
{
    // The rules show in the numbers. A lyric at 960 inside a note of 1920 leaves two halves of
    // 960. A start at 1200 is 240 after the lyric, within a quarter, so it moves to 960 and lasts
    // 720, still ending at 1680. A start at 1500 is 540 after it, over the 480 allowed, so the
    // note stays and the lyric is reported. The lyric at 440 is 40 ticks before the note's end and
    // finds the next start taken, so it is reported as well.
    runCases({
        {"inside a held note: cut there",
         {{0, 1920}},
         {{0, s("あ")}, {960, s("い")}},
         s("0+960=あ 960+960=い | cut #0>#1 い")},
        {"the held note's own lyric again: nothing",
         {{0, 1920}},
         {{0, s("あ")}, {960, s(" あ ")}},
         s("0+1920=あ")},
        {"a lone long-vowel mark: nothing",
         {{0, 1920}},
         {{0, s("あ")}, {960, s("ー")}},
         s("0+1920=あ")},
        {"in a rest up to a quarter before a start: the start is pulled back",
         {{0, 480, 60}, {1200, 480, 62}},
         {{0, s("か")}, {960, s("い")}},
         s("0+480=か 960+720=い | moved #1@1200 restore あ")},
        {"more than a quarter before: a lyric on a rest",
         {{0, 480, 60}, {1500, 480, 62}},
         {{0, s("か")}, {960, s("い")}},
         s("0+480=か 1500+480 | lyricOnRest@960'い'")},
        {"in the last thirty-second of a note whose next start has its own lyric",
         {{0, 480, 60}, {480, 480, 62}},
         {{0, s("か")}, {440, s("き")}, {480, s("く")}},
         s("0+480=か 480+480=く | midiLyricAtNoteEnd@440'き'")},
    });
}

// Which of several held notes a lyric cuts: a sung one before any silent
// one, then the highest pitch, with the notes that start with it and sing
// the same; a note ending within a thirty-second of the lyric is not held.
TEST(MIDILyricPlacerTest, ALyricOverHeldNotesCutsTheHighestWithItsChord)
{
    // Cut notes keep their index and the added ones come later in tick order, which is why a
    // two-note chord reads #0>#2 and #1>#3. In the second case the note from 240 to 2160 is split
    // at 960 into 720 and 1200. In the last one the note ending at 1000 has 40 ticks left after
    // the lyric, under the limit of 60, so the lower note is cut although the other is higher.
    runCases({
        {"a sung note before a higher silent one",
         {{0, 1920, 60}, {240, 1920, 72}},
         {{0, s("あ")}, {960, s("い")}},
         s("0+960=あ 240+1920 960+960=い | cut #0>#2 い")},
        {"the highest pitch, alone at its start",
         {{0, 1920, 60}, {0, 1920, 64}, {240, 1920, 72}},
         {{960, s("い")}},
         s("0+1920 0+1920 240+720 960+1200=い | cut #2>#3 い")},
        {"a chord held from one start is cut together",
         {{0, 1920, 60}, {0, 1920, 64}},
         {{960, s("い")}},
         s("0+960 0+960 960+960=い 960+960=い | cut #0>#2 い | cut #1>#3 い")},
        {"a chord note singing something else stays whole",
         {{0, 1920, 60}, {0, 1920, 64}},
         {{0, s("あ")}, {0, s("か")}, {960, s("い")}},
         s("0+1920=あ 0+960=か 960+960=い | cut #1>#2 い")},
        {"a note ending within a thirty-second is not held",
         {{0, 1000, 72}, {0, 1920, 60}},
         {{960, s("い")}},
         s("0+1000 0+960 960+960=い | cut #1>#2 い")},
    });
}

TEST(MIDILyricPlacerTest, UndecidedChannelsDrawLateStartsIntoAChord)
{
    // The late note moves from 1020 to 1000 and grows from 460 to 480, so its end at 1480 does not
    // change. The notice names its pitch and how late it was, and points at the note. A lyric that
    // finds no start in the window is reported under one notice, whether it falls in a rest or
    // inside a held note.
    runCases({
        {"a note 20 ticks late joins the chord of its lyric",
         {{1000, 480, 60}, {1020, 460, 64}},
         {{1000, s("あ")}},
         s("1000+480=あ 1000+480=あ | midiNearOnsetsMerged@1000'E4 +20tk' #1"),
         true},
        {"no start within the window",
         {{0, 480}},
         {{0, s("あ")}, {1000, s("い")}},
         s("0+480=あ | midiLyricNotPlaced@1000'い'"),
         true},
        {"no cut or pull when undecided",
         {{0, 1920}},
         {{0, s("あ")}, {960, s("い")}},
         s("0+1920=あ | midiLyricNotPlaced@960'い'"),
         true},
    });
}

TEST(MIDILyricPlacerTest, StackedVersesSingVerseOneAndOfferVerseTwo)
{
    // Stacked lyrics are read as verses when enough single notes in a row carry them. Three stacks
    // suffice, as the test below shows, while two are joined as syllables. A stack on a chord does
    // not count, so in the fourth case two remain and are joined. When the first texts come round
    // again, as か, き, く do, the second pass sings は, ひ, ふ, and no notice is needed. In the last
    // case a stack holds two texts at most, so a higher verse number must stop at the last one.
    runCases({
        {"four notes with two verses each",
         {{0, 480}, {480, 480}, {960, 480}, {1440, 480}},
         {{0, s("か")},
          {0, s("は")},
          {480, s("き")},
          {480, s("ひ")},
          {960, s("く")},
          {960, s("ふ")},
          {1440, s("け")},
          {1440, s("へ")}},
         s("0+480=か 480+480=き 960+480=く 1440+480=け | secondVerse@0 x4 #0")},
        {"a passage sung twice takes verse 2 the second time, without a notice",
         {{0, 480}, {480, 480}, {960, 480}, {1440, 480}, {1920, 480}, {2400, 480}},
         {{0, s("か")},
          {0, s("は")},
          {480, s("き")},
          {480, s("ひ")},
          {960, s("く")},
          {960, s("ふ")},
          {1440, s("か")},
          {1440, s("は")},
          {1920, s("き")},
          {1920, s("ひ")},
          {2400, s("く")},
          {2400, s("ふ")}},
         s("0+480=か 480+480=き 960+480=く 1440+480=は 1920+480=ひ 2400+480=ふ")},
        {"two stacked groups in a row are syllables, joined",
         {{0, 480}, {480, 480}},
         {{0, s("か")}, {0, s("い")}, {480, s("き")}, {480, s("い")}},
         s("0+480=かい 480+480=きい | combined #0[か,い] | combined #1[き,い]")},
        {"two lyrics on a two-note chord are not verses",
         {{0, 480, 60}, {0, 480, 64}, {480, 480}, {960, 480}},
         {{0, s("か")},
          {0, s("は")},
          {480, s("き")},
          {480, s("ひ")},
          {960, s("く")},
          {960, s("ふ")}},
         s("0+480=か 0+480=は 480+480=きひ 960+480=くふ | combined #2[き,ひ] | combined "
           "#3[く,ふ]")},
        {"a later verse than the stack holds takes its last text",
         {{0, 100}, {100, 100}, {200, 100}, {300, 100}, {400, 100}, {500, 100}, {600, 100}},
         {{0, s("あ")},
          {0, s("あ")},
          {100, s("あ")},
          {100, s("あ")},
          {200, s("あ")},
          {200, s("あ")},
          {300, s("あ")},
          {300, s("い")},
          {400, s("あ")},
          {400, s("い")},
          {500, s("あ")},
          {500, s("い")},
          {600, s("あ")},
          {600, s("い")}},
         s("0+100=あ 100+100=あ 200+100=あ 300+100=あ 400+100=い 500+100=い 600+100=い")},
    });
}

TEST(MIDILyricPlacerTest, VerseOnePlacedElsewhereOffersNoEdit)
{
    // The stacks sit 30 ticks before their notes, so verse 1 lands on a start
    // found in the window, not on the stack's tick: nothing to switch.
    const Case c{"verse one placed through the window",
                 {{30, 480}, {510, 480}, {990, 480}},
                 {{0, s("か")},
                  {0, s("は")},
                  {480, s("き")},
                  {480, s("ひ")},
                  {960, s("く")},
                  {960, s("ふ")}},
                 s("30+480=か 510+480=き 990+480=く")};
    // The stacks are still read as verses here: は, ひ and ふ are not joined to the notes. What the
    // expected line lacks is the secondVerse notice.
    runCases({c});
}

TEST(MIDILyricPlacerTest, CombiningStopsAtEightPhonemes)
{
    using C = MIDILyricPlacer::Combination;
    const auto combine = [](QStringList texts) {
        return MIDILyricPlacer::combineLyricTexts(texts);
    };
    // Blank texts are dropped before anything is joined, so a list of nothing else gives an empty
    // result rather than one blank part.
    const C none = combine({QStringLiteral(" "), QString()});
    EXPECT_TRUE(none.text.isEmpty() && none.parts.isEmpty() && none.overflow.isEmpty());
    // With one text left after the blanks, the text keeps its spaces as written, while the part is
    // trimmed.
    const C one = combine({QStringLiteral(""), QStringLiteral(" か ")});
    EXPECT_EQ(one.text, QStringLiteral(" か "));
    EXPECT_EQ(one.parts, QStringList{QStringLiteral("か")});
    const C first = combine({QStringLiteral("きゃきゃきゃきゃ"), QStringLiteral("か")});
    EXPECT_EQ(first.text, QStringLiteral("きゃきゃきゃきゃ")); // the first is always taken
    EXPECT_EQ(first.overflow, QStringList{QStringLiteral("か")});
    // Once a text has gone to the overflow, the ones after it follow, even if they would fit. か
    // and かかかかかか make 2 + 12 phonemes, so the second is refused. The last か would bring the count
    // to just 4 but is refused too, which keeps the sung text an unbroken beginning of the list.
    const C later =
        combine({QStringLiteral("か"), QStringLiteral("かかかかかか"), QStringLiteral("か")});
    EXPECT_EQ(later.text, QStringLiteral("か"));
    EXPECT_EQ(later.overflow, (QStringList{QStringLiteral("かかかかかか"), QStringLiteral("か")}));
}

// Each kind of piece the kana reading reads on without ending it, and kana
// after it, joined to the text, parts and overflow they have always given.
TEST(MIDILyricPlacerTest, JoinedPiecesOfEveryKindKeepTheirTextPartsAndOverflow)
{
    struct Row {
        const char *label;
        // The parts and overflow columns are split at the same sign, so no piece can contain it.
        const char *pieces; // "|" between pieces
        const char *text;
        const char *parts;
        const char *overflow;
    };
    // The limit is on counted phonemes, not on characters. Long vowel marks add none, so ー, かかか, ー
    // and か fit at 8 and こ is the first refused. In the row with a zero-width space inside, nine か
    // are all kept, since the count no longer grows after that space. A blank piece, as in the
    // last row, leaves no part behind.
    const Row rows[] = {
        {"long vowel marks", "ー|ー|ー", "ーーー", "ー|ー|ー", ""},
        {"kana after long vowel marks", "ー|ー|か|き|く|け", "ーーかきくけ", "ー|ー|か|き|く|け", ""},
        {"long vowel marks to the overflow", "ー|かかか|ー|か|こ|ー", "ーかかかーか", "ー|かかか|ー|か",
         "こ|ー"},
        {"zero-width spaces", "\u200B|\u200B|\u200B", "\u200B\u200B\u200B", "\u200B|\u200B|\u200B", ""},
        {"kana after zero-width spaces", "\u200B|\u200B|かか|かか|かか|かか|か", "\u200B\u200Bかかかか",
         "\u200B|\u200B|かか|かか", "かか|かか|か"},
        {"a zero-width space inside", "か|\u200B|かかかか|かかかか", "か\u200Bかかかかかかかか",
         "か|\u200B|かかかか|かかかか", ""},
        {"lone combining marks", "\u3099|\u3099|\u309A", "\u3099\u3099\u309A",
         "\u3099|\u3099|\u309A", ""},
        {"kana after lone combining marks", "\u3099|かかかか|かかかか", "\u3099かかかかかかかか",
         "\u3099|かかかか|かかかか", ""},
        {"a combining mark after kana", "かかか|か|\u3099|か", "かかかか\u3099", "かかか|か|\u3099",
         "か"},
        {"combining marks after a composed kana", "う|\u3099|\u3099|ぁ", "う\u3099\u3099ぁ",
         "う|\u3099|\u3099|ぁ", ""},
        {"a pair across pieces", "き|ゃ|きゃきゃ|きゃ|ー", "きゃきゃきゃきゃー", "き|ゃ|きゃきゃ|きゃ|ー", ""},
        {"past eight phonemes", "かかかか|か|ー|\u200B|\u3099", "かかかか", "かかかか",
         "か|ー|\u200B|\u3099"},
        {"trimmed pieces", " か |\nー\t| |き ", "かーき", "か|ー|き", ""},
    };
    const auto split = [](const char *joined) {
        const QString text = QString::fromUtf8(joined);
        // Splitting an empty string gives a list with one empty string in it, which would not
        // equal the empty overflow expected, so that case is handled apart.
        return text.isEmpty() ? QStringList() : text.split(u'|');
    };
    for (const Row &row : rows) {
        const MIDILyricPlacer::Combination joined =
            MIDILyricPlacer::combineLyricTexts(split(row.pieces));
        EXPECT_EQ(joined.text, QString::fromUtf8(row.text)) << row.label;
        EXPECT_EQ(joined.parts, split(row.parts)) << row.label;
        EXPECT_EQ(joined.overflow, split(row.overflow)) << row.label;
    }
}

// The joining as it was first written: every candidate read whole.
MIDILyricPlacer::Combination joinedReadingEachWhole(const QStringList &trimmedTexts)
{
    MIDILyricPlacer::Combination combination;
    combination.text = trimmedTexts.first();
    combination.parts.append(trimmedTexts.first());
    for (qsizetype i = 1; i < trimmedTexts.size(); ++i) {
        const QString &next = trimmedTexts.at(i);
        // The overflow is tested first. That keeps later texts out once one was refused, and saves
        // counting them.
        if (combination.overflow.isEmpty() &&
            LyricAnalysis::phonemeCount(combination.text + next) <= 8) {
            combination.text += next;
            combination.parts.append(next);
        } else {
            combination.overflow.append(next);
        }
    }
    return combination;
}

// Thousands of texts at one tick join in time in step with their number, to
// the same text, parts and overflow as when each candidate was read whole.
TEST(MIDILyricPlacerTest, ManyTextsAtOneTickJoinAsWhenEachWasReadWhole)
{
    const auto texts = [](std::initializer_list<const char *> pieces, int repeats = 1) {
        QStringList list;
        for (int r = 0; r < repeats; ++r) {
            for (const char *piece : pieces)
                list.append(QString::fromUtf8(piece));
        }
        return list;
    };
    // Each list is already trimmed and free of blank texts, as the reference joining needs. The
    // long ones, up to 1000 texts, are there for the running count; the short ones put a letter,
    // kanji or combining mark at the places where a count kept from text to text could go wrong.
    const QStringList cases[] = {
        texts({"a"}, 1000),                                   // the slow unit's shape
        texts({"か", "a"}, 500),                              // kana before the letter counts
        texts({"き", "ゃ", "a", "く"}),                        // a pair across texts
        texts({"か", "a", "\u3099", "き", "\u3099"}),          // composed after the end
        texts({"か", "\u3099", "a", "か", "\u3099"}),          // composed from the start
        texts({"漢", "か", "か", "か", "か", "か"}),            // a kanji ends it at once
        texts({"か", "き", "く", "け", "こ", "さ", "a", "し"}), // eight phonemes, then a letter
        texts({"ー"}, 300),                                    // read, never ended
        texts({"\u200B", "か", "\u200B", "a", "か"}),          // trimmed at the ends only
        texts({"\uFFFE", "か", "a", "\uFFFF", "か"}),          // dropped before reading
        texts({"e", "\u0301", "か"}),                          // a letter composed
        texts({"’", "か", "’", "a"}),
    };
    for (const QStringList &trimmed : cases) {
        const MIDILyricPlacer::Combination expected = joinedReadingEachWhole(trimmed);
        const MIDILyricPlacer::Combination joined = MIDILyricPlacer::combineLyricTexts(trimmed);
        // Eight texts are enough to tell the cases apart in a message, where a thousand would bury
        // it.
        const std::string label = trimmed.mid(0, 8).join(u'|').toStdString();
        EXPECT_EQ(joined.text, expected.text) << label;
        EXPECT_EQ(joined.parts, expected.parts) << label;
        EXPECT_EQ(joined.overflow, expected.overflow) << label;
    }
}

// The joining as it read each candidate before the count was kept as the
// texts came (the count of a text that ended the reading stood).
MIDILyricPlacer::Combination joinedAsTheCountStood(const QStringList &texts)
{
    MIDILyricPlacer::Combination combination;
    // A lone text that trimming would not change is returned at once, as both text and part.
    if (texts.size() == 1 && !texts.first().isEmpty() &&
        midi::trimmed(texts.first()).size() == texts.first().size()) {
        combination.text = texts.first();
        combination.parts = texts;
        return combination;
    }
    QStringList trimmedTexts;
    QString firstAsWritten;
    for (const QString &text : texts) {
        const QString trimmed = midi::trimmed(text);
        if (trimmed.isEmpty())
            continue;
        // The untrimmed form is kept for the first text that is not blank, since it is what a
        // group with a single usable text returns.
        if (trimmedTexts.isEmpty())
            firstAsWritten = text;
        trimmedTexts.append(trimmed);
    }
    if (trimmedTexts.isEmpty())
        return combination;
    if (trimmedTexts.size() == 1) {
        combination.text = firstAsWritten;
        combination.parts = trimmedTexts;
        return combination;
    }
    combination.text = trimmedTexts.first();
    combination.parts.append(trimmedTexts.first());
    bool ended = LyricAnalysis::endsKanaReading(combination.text);
    bool composed = LyricCharacterClasses::containsCombiningMarks(combination.text);
    // Empty while the reading can still grow. After it has ended, this holds the count that stands
    // for later texts: for 漢, か, か the text 漢か is counted once, and the second か takes the same
    // number.
    std::optional<int> standing;
    for (qsizetype i = 1; i < trimmedTexts.size(); ++i) {
        const QString &next = trimmedTexts.at(i);
        if (!combination.overflow.isEmpty()) {
            combination.overflow.append(next);
            continue;
        }
        // A combining mark can change how the text before it is read, so the first one to arrive
        // drops the standing count and has the candidate read again. Later marks find composed
        // already set and leave the count alone.
        const bool composes = LyricCharacterClasses::containsCombiningMarks(next);
        if (composes && !composed)
            standing.reset();
        const int count =
            standing ? *standing : LyricAnalysis::phonemeCount(combination.text + next);
        if (count > 8) {
            combination.overflow.append(next);
            continue;
        }
        combination.text += next;
        combination.parts.append(next);
        // The two flags change just for texts that were joined. A refused text needs no such step,
        // because the ones after it go straight to the overflow.
        composed = composed || composes;
        ended = ended || LyricAnalysis::endsKanaReading(next);
        if (ended)
            standing = count;
    }
    return combination;
}

// Random groups of texts at one tick, of every kind the reading meets,
// join as they did.
TEST(MIDILyricPlacerTest, RandomTextsJoinAsTheyDid)
{
    // Mixes plain and small kana, a long vowel mark, spaces, zero-width characters, combining
    // marks, Hangul jamo, a letter, a kanji and a noncharacter. The last entry lies outside the
    // 16-bit range, so characters are added through fromUcs4, which writes it as a surrogate pair.
    const char32_t alphabet[] = {U'か', U'き', U'ゃ', U'う', U'ぁ', U'は', U'ゔ', U'っ', U'ー',
                                 U'’',  0x200B, 0xFEFF, U' ',  U'\t', 0x3000, 0x3099, 0x309A,
                                 0x0301, 0x0334, U'a',  U'漢', 0x1100, 0x1161, 0xFFFE, 0x1D15E};
    // The seed is fixed, so a failure comes back on the next run. The distribution may pick
    // differently with another standard library, so the groups need not be the same on each
    // platform.
    std::mt19937 random(126);
    std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1);
    for (int round = 0; round < 2000; ++round) {
        QStringList texts;
        // From 1 to 30 texts of 0 to 3 characters. Some are empty or all spaces, which also tries
        // the dropping of blanks and the path for a single usable text.
        const int count = int(1 + random() % 30);
        for (int t = 0; t < count; ++t) {
            QString text;
            const int length = int(random() % 4); // an empty text now and then
            for (int i = 0; i < length; ++i) {
                const char32_t c = alphabet[pick(random)];
                text += QString::fromUcs4(&c, 1);
            }
            texts.append(text);
        }
        const MIDILyricPlacer::Combination expected = joinedAsTheCountStood(texts);
        const MIDILyricPlacer::Combination joined = MIDILyricPlacer::combineLyricTexts(texts);
        const std::string label = texts.join(u'|').toStdString();
        // ASSERT stops at the first group that differs, and the label holds its texts, so they can
        // be copied into a case of their own.
        ASSERT_EQ(joined.text, expected.text) << label;
        ASSERT_EQ(joined.parts, expected.parts) << label;
        ASSERT_EQ(joined.overflow, expected.overflow) << label;
    }
}

TEST(MIDILyricPlacerTest, NotesSharingOneLyricShareAPlacementNumber)
{
    // The name and the expected line stay empty, since this case goes to place alone and is never
    // described.
    const Case c{
        "", {{0, 480, 60}, {0, 480, 64}, {480, 480, 60}}, {{0, s("あ")}, {480, s("い")}}, {}};
    const MIDILyricPlacement placement = place(c);
    const QList<int64_t> &sources = placement.lyricSources;
    // lyricSources runs parallel to the notes, so the sizes are checked before it is indexed.
    ASSERT_EQ(sources.size(), placement.notes.size());
    EXPECT_GE(sources[0], 0);
    // The two chord notes were given one lyric event, so their numbers match, while the note at
    // 480 sings another and must differ. Zero or more is expected of a note that got a lyric.
    EXPECT_EQ(sources[0], sources[1]);
    EXPECT_NE(sources[0], sources[2]);
}

} // namespace
} // namespace orvel
