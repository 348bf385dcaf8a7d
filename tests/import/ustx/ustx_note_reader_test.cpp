/*
 * Checks how the notes and curves of one voice part become note events and findings, the record of
 * what was dropped, repaired or could not be carried over. The tests build a part as project text,
 * run it through readPart and compare both results. Most of them are tables of cases, with the
 * input printed on failure so that the failing row can be found. Ticks are expected as part
 * position plus note position, scaled and held within 0 to 268435455.
 */
#include "import/ustx/ustx_note_reader.h"

#include "import/ustx/ustx_node_dump.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::readUSTXText;

// Defaults by expression abbreviation, against which values count as changed. The tests expect an
// abbreviation that is not listed here to have the default 0: gen at 10 is recorded, gen at 0 is
// not.
const USTXExpressionDefaults kDefaults{{"vel", 100}, {"vol", 100}, {"atk", 100}, {"voic", 100}};

// Both reading passes write into the same findings, so a test can look at notes and curves through
// one value.
struct PartReading {
    QList<NoteEvent> notes;
    ImportFindings findings;
};

// One voice part given by its notes (one inline note per line) and curves.
PartReading readPart(const QString &notes, int64_t partPosition = 0, double scale = 1.0,
                     const QString &curves = {})
{
    // The entries sit at the same column as the notes and curves keys. Text passed in must
    // therefore start each entry with a dash at the line start and indent its further fields by
    // two spaces.
    const USTXNode part =
        readUSTXText(QStringLiteral("notes:\n") + notes + QStringLiteral("\ncurves:\n") + curves);
    PartReading reading;
    USTXNoteReader::readNotes(part, partPosition, scale, kDefaults, reading.notes,
                              reading.findings);
    USTXNoteReader::readCurves(part, partPosition, scale, kDefaults, reading.findings);
    return reading;
}

QString note(const QString &fields)
{
    return QStringLiteral("- {") + fields + QStringLiteral("}\n");
}

QStringList droppedTexts(const ImportFindings &f)
{
    // Tick and text are joined into one string, so a single comparison covers the place, the
    // wording and the order of the drops.
    QStringList out;
    for (const auto &e : f.dropped)
        out.append(QString::number(e.tick) + u' ' + e.text);
    return out;
}

TEST(USTXNoteReaderTest, NotesWithoutPlaceOrLengthAreDroppedAndNamed)
{
    // A note without a usable position is reported at the part position, one with a bad length at
    // its own place: position 240 in a part at 960 gives 1200. A value that cannot be shown
    // appears as a question mark, and a long one is cut to eleven characters and an ellipsis.
    // Notes with an empty lyric or a breath lyric (br, 息) vanish without a finding, since nothing
    // sung is lost with them.
    const struct {
        const char *fields;
        int64_t partPosition;
        QStringList dropped;
    } cases[] = {
        {"duration: 480, tone: 60, lyric: あ", 480, {"480 あ（position ?）"}},
        {"duration: 480, lyric: ''", 480, {}},
        {"duration: 480, lyric: br", 0, {}},
        {"position: 0, duration: 0, lyric: 息", 0, {}},
        {"position: 0, duration: 0, lyric: あ", 0, {"0 あ（duration: 0）"}},
        {"position: 10, duration: abc, lyric: ' あ '", 0, {"10 あ（duration: abc）"}},
        {"position: 0, duration: 12345678901234567890x, lyric: あ",
         0,
         {"0 あ（duration: 12345678901…）"}},
        {"position: x, duration: 5, lyric: い", 960, {"960 い（position: x）"}},
        {"position: 240, lyric: う", 960, {"1200 う（duration ?）"}},
        {"position: [1], duration: 1, lyric: え", 0, {"0 え（position ?）"}},
    };
    for (const auto &c : cases) {
        const PartReading r = readPart(note(QString::fromUtf8(c.fields)), c.partPosition);
        EXPECT_TRUE(r.notes.isEmpty()) << c.fields;
        EXPECT_EQ(droppedTexts(r.findings), c.dropped) << c.fields;
    }
}

TEST(USTXNoteReaderTest, TonesBecomePitchesAndRepairsAreNamed)
{
    // A tone that is no whole number is rounded, one outside 0 to 127 is moved to the nearer end,
    // and one that is unreadable or absent becomes 60. A finding is expected whenever the written
    // tone differs from the pitch, so even 60.4, which lands on 60, is named, while 0 and 127 pass
    // unnoted.
    const struct {
        const char *tone;
        int64_t pitch;
        const char *repair;
    } cases[] = {
        {"tone: 60, ", 60, nullptr},
        {"tone: 0, ", 0, nullptr},
        {"tone: 127, ", 127, nullptr},
        {"tone: 60.4, ", 60, "あ（tone: 60.4 ⇒ 60）"},
        {"tone: 60.5, ", 61, "あ（tone: 60.5 ⇒ 61）"},
        {"tone: 130, ", 127, "あ（tone: 130 ⇒ 127）"},
        {"tone: -3, ", 0, "あ（tone: -3 ⇒ 0）"},
        {"tone: abc, ", 60, "あ（tone: abc ⇒ 60）"},
        {"", 60, "あ（tone ? ⇒ 60）"},
    };
    for (const auto &c : cases) {
        const PartReading r =
            readPart(note(QStringLiteral("position: 0, duration: 480, ") +
                          QString::fromUtf8(c.tone) + QStringLiteral("lyric: あ")));
        ASSERT_EQ(r.notes.size(), 1) << c.tone;
        EXPECT_EQ(r.notes[0].pitch, c.pitch) << c.tone;
        if (c.repair) {
            ASSERT_EQ(r.findings.pitchFix.size(), 1) << c.tone;
            EXPECT_EQ(r.findings.pitchFix[0].text, QString::fromUtf8(c.repair));
            // The finding carries the id of the repaired note, which lets a later step lead back
            // to it.
            EXPECT_EQ(r.findings.pitchFix[0].id, r.notes[0].id);
        } else {
            EXPECT_TRUE(r.findings.pitchFix.isEmpty()) << c.tone;
        }
    }
}

TEST(USTXNoteReaderTest, LyricsLoseUtauMarksAndPhoneticHints)
{
    // A lone hyphen becomes the long vowel mark, and a prefix before a space, as in "a か", is
    // dropped without a finding. For a bracketed hint the text before the bracket is sung, and the
    // list depends on whether that text is kana: あ goes to hint, read to hintNoKana. Trailing
    // pitch marks such as A4 or ↑ count as suffixes.
    const struct {
        const char *lyric;
        const char *sung;
        const char *list; // which finding records the change
        const char *text;
    } cases[] = {
        {"'-'", "ー", "hyphen", ""},
        {"a か", "か", "", ""},
        {"- さ", "さ", "", ""},
        {"'あ[a]'", "あ", "hint", "あ[a]"},
        {"'read[r iy d]'", "read", "hintNoKana", "read[r iy d]"},
        {"かA4", "か", "suffix", "かA4"},
        {"さ↑", "さ", "suffix", "さ↑"},
        {"か", "か", "", ""},
    };
    for (const auto &c : cases) {
        const PartReading r =
            readPart(note(QStringLiteral("position: 0, duration: 480, tone: 60, lyric: ") +
                          QString::fromUtf8(c.lyric)));
        ASSERT_EQ(r.notes.size(), 1) << c.lyric;
        EXPECT_EQ(r.notes[0].lyric, QString::fromUtf8(c.sung)) << c.lyric;
        const ImportFindings &f = r.findings;
        const QString list = QString::fromLatin1(c.list);
        // The three text lists are compared with an empty string when another list is expected, so
        // a change recorded in the wrong list also fails.
        EXPECT_EQ(f.hyphen.size(), list == u"hyphen" ? 1 : 0) << c.lyric;
        const auto textOf = [](const QList<ImportFindings::NoteText> &l) {
            return l.isEmpty() ? QString() : l.first().text;
        };
        EXPECT_EQ(textOf(f.hint), list == u"hint" ? QString::fromUtf8(c.text) : QString());
        EXPECT_EQ(textOf(f.hintNoKana),
                  list == u"hintNoKana" ? QString::fromUtf8(c.text) : QString());
        EXPECT_EQ(textOf(f.suffix), list == u"suffix" ? QString::fromUtf8(c.text) : QString());
    }
}

TEST(USTXNoteReaderTest, TicksAndLengthsScaleAndStayInRange)
{
    // Resolution 960: halves round away from zero, so nothing becomes 0.
    PartReading half =
        readPart(note(QStringLiteral("position: 1, duration: 1, tone: 60, lyric: あ")) +
                     note(QStringLiteral("position: 960, duration: 3, tone: 60, lyric: い")),
                 0, 0.5);
    ASSERT_EQ(half.notes.size(), 2);
    // Position 1 times 0.5 is 0.5 and gives tick 1; length 3 times 0.5 is 1.5 and gives 2.
    EXPECT_EQ(half.notes[0].tick, 1);
    EXPECT_EQ(half.notes[0].duration, 1);
    EXPECT_EQ(half.notes[1].tick, 480);
    EXPECT_EQ(half.notes[1].duration, 2);

    PartReading lengths =
        readPart(note(QStringLiteral("position: 0, duration: 4000000, tone: 60, lyric: あ")) +
                 note(QStringLiteral("position: 0, duration: 3840000, tone: 60, lyric: い")));
    ASSERT_EQ(lengths.notes.size(), 2);
    // A length over 3840000 is not cut to that limit but replaced by 1920 and reported. Exactly
    // 3840000 is still kept.
    EXPECT_EQ(lengths.notes[0].duration, 1920);
    EXPECT_EQ(lengths.notes[1].duration, 3'840'000);
    ASSERT_EQ(lengths.findings.tooLong.size(), 1);
    EXPECT_EQ(lengths.findings.tooLong[0].text, QStringLiteral("あ（duration: 4000000）"));

    // Positions that overflow with the part position saturate.
    PartReading far =
        readPart(note(QStringLiteral("position: 9223372036854775000, duration: 1, lyric: あ")) +
                     note(QStringLiteral("position: -9223372036854775000, duration: 1, lyric: い")),
                 9'223'372'036'854'775'000LL);
    ASSERT_EQ(far.notes.size(), 2);
    // The first sum is beyond 64 bits and must end at the highest tick instead of wrapping to a
    // negative one. In the second the two positions cancel out to 0.
    EXPECT_EQ(far.notes[0].tick, 268'435'455);
    EXPECT_EQ(far.notes[1].tick, 0);
}

QString expressionNote(const QString &expressions)
{
    return note(QStringLiteral("position: 0, duration: 480, tone: 60, lyric: あ, "
                               "phoneme_expressions: [") +
                expressions + u']');
}

QStringList parameterNames(const ImportFindings &f)
{
    // The first entry is enough, as the parts built for these checks hold one note. No entry at
    // all gives an empty list.
    return f.noteParams.isEmpty() ? QStringList{} : f.noteParams.first().names;
}

TEST(USTXNoteReaderTest, ExpressionsAwayFromTheirDefaultsAreRecorded)
{
    // Volume 0 marks the note as silent instead of naming a parameter, but a second volume entry
    // of 50 undoes that. Changes to vel and dec share one name, which is listed once. Entries that
    // name nothing here are mod, clr without a value, and atk with the text 1,5, which does not
    // count as a changed number.
    const struct {
        const char *expressions;
        QStringList names;
        bool silent;
    } cases[] = {
        {"{abbr: vol, value: 0}", {}, true},
        {"{abbr: vol, value: 0}, {abbr: vol, value: 50}", {"音量"}, false},
        {"{abbr: vol, value: 100}", {}, false},
        {"{abbr: vel, value: 100}", {}, false},
        {"{abbr: vel, value: 120}, {abbr: dec, value: 5}", {"子音・立ち上がり"}, false},
        {"{abbr: mod, value: 20}", {}, false},
        {"{abbr: gen, value: 10}", {"声質"}, false},
        {"{abbr: gen, value: 0}, {abbr: clr}", {}, false},
        {"{abbr: atk, value: '1,5'}", {}, false},
        {"{abbr: voic, value: 40}, {abbr: vol, value: 120}", {"声質", "音量"}, false},
    };
    for (const auto &c : cases) {
        const PartReading r = readPart(expressionNote(QString::fromUtf8(c.expressions)));
        ASSERT_EQ(r.notes.size(), 1) << c.expressions;
        EXPECT_EQ(parameterNames(r.findings), c.names) << c.expressions;
        EXPECT_EQ(r.findings.silent.size(), c.silent ? 1 : 0) << c.expressions;
    }
}

TEST(USTXNoteReaderTest, TuningBecomesAPitchOffsetOrAFineTuningNote)
{
    // Tuning is in cents, a hundred to a semitone. Up to 50 either way it stays a fine tuning,
    // beyond that it becomes a rounded semitone offset: 150 gives +2 and -250 gives -3. The cents
    // are added only when they are clearly off a whole step, so -200.2 reads as plain -2.
    const struct {
        const char *tuning;
        const char *offset;
        QStringList names;
    } cases[] = {
        {"100", "あ +1", {}},
        {"-200.2", "あ -2", {}},
        {"30", nullptr, {"音の高さの微調整"}},
        {"-50", nullptr, {"音の高さの微調整"}},
        {"150", "あ +2（+150¢）", {}},
        {"-250", "あ -3（-250¢）", {}},
        {"0", nullptr, {}},
        {"abc", nullptr, {}},
    };
    for (const auto &c : cases) {
        const PartReading r = readPart(
            note(QStringLiteral("position: 0, duration: 480, tone: 60, lyric: あ, tuning: ") +
                 QString::fromLatin1(c.tuning)));
        if (c.offset) {
            ASSERT_EQ(r.findings.pitchWhole.size(), 1) << c.tuning;
            EXPECT_EQ(r.findings.pitchWhole[0].text, QString::fromUtf8(c.offset));
        } else {
            EXPECT_TRUE(r.findings.pitchWhole.isEmpty()) << c.tuning;
        }
        EXPECT_EQ(parameterNames(r.findings), c.names) << c.tuning;
    }
}

TEST(USTXNoteReaderTest, PitchCurveVibratoAndPhonemeOverrides)
{
    // Builds the note in block form, because the fields under test are nested. The extra text must
    // be indented by two spaces to belong to the note.
    const auto names = [](const QString &extra, const QString &lyric = QStringLiteral("あ")) {
        return readPart(QStringLiteral("- position: 0\n  duration: 480\n  tone: 60\n  lyric: ") +
                        lyric + u'\n' + extra);
    };
    EXPECT_EQ(parameterNames(names(QStringLiteral("  pitch:\n    data:\n    - {x: -40, y: 0}\n"
                                                  "    - {x: 40, y: -20}\n"))
                                 .findings),
              QStringList{"ピッチ曲線"});
    // A single point at height 0 bends nothing, and neither does a vibrato of length 0, so neither
    // is recorded.
    EXPECT_TRUE(names(QStringLiteral("  pitch:\n    data:\n    - {x: -40, y: 0}\n"))
                    .findings.noteParams.isEmpty());
    EXPECT_TRUE(names(QStringLiteral("  vibrato: {length: 0, period: 175}\n"))
                    .findings.noteParams.isEmpty());
    EXPECT_EQ(parameterNames(names(QStringLiteral("  vibrato: {length: 65}\n")).findings),
              QStringList{"ビブラート"});
    EXPECT_EQ(
        parameterNames(
            names(QStringLiteral("  phoneme_overrides:\n  - {index: 0, offset: 10}\n")).findings),
        QStringList{"音素の長さ・位置"});

    const PartReading two = names(QStringLiteral(
        "  phoneme_overrides:\n  - {index: 1, phoneme: a}\n  - {index: 0, phoneme: k}\n"));
    ASSERT_EQ(two.findings.phoneme.size(), 1);
    // The overrides are joined by their index, not by their order in the text: k at index 0 and a
    // at index 1 spell か.
    EXPECT_EQ(two.findings.phoneme[0].kana, QStringLiteral("か"));
    EXPECT_EQ(two.findings.phoneme[0].text, QStringLiteral("あ→か（k a）"));

    // In "a か" the part before the space only links to the previous sound. What remains is
    // compared with the lyric, so nothing is recorded for か but a finding is for さ.
    const QString linked = QStringLiteral("  phoneme_overrides:\n  - {index: 0, phoneme: a か}\n");
    EXPECT_TRUE(names(linked, QStringLiteral("か")).findings.phoneme.isEmpty());
    const PartReading other = names(linked, QStringLiteral("さ"));
    ASSERT_EQ(other.findings.phoneme.size(), 1);
    EXPECT_EQ(other.findings.phoneme[0].kana, QStringLiteral("か"));

    const PartReading unspellable =
        names(QStringLiteral("  phoneme_overrides:\n  - {index: 0, phoneme: zz}\n"));
    ASSERT_EQ(unspellable.findings.phoneme.size(), 1);
    // Phonemes that spell no kana are still reported, with an empty optional in place of the kana
    // and no arrow in the text.
    EXPECT_EQ(unspellable.findings.phoneme[0].kana, std::nullopt);
    EXPECT_EQ(unspellable.findings.phoneme[0].text, QStringLiteral("あ（zz）"));
}

TEST(USTXNoteReaderTest, CurvesAwayFromTheirDefaultsAreRecordedOnce)
{
    // The tick is that of the first point off the default, plus the part position: 240 in a part
    // at 480 gives 720. In the pitd case the value 7 has no x beside it, and the curve is placed
    // at the part position. Since tenc and brec share a name, the first one is kept, with its tick
    // of -100 raised to 0. The last case is held at the highest tick.
    const struct {
        const char *curves;
        int64_t partPosition;
        QStringList found; // "name@tick"
    } cases[] = {
        {"- {abbr: dyn, xs: [0, 240], ys: [0, 0]}", 480, {}},
        {"- {abbr: dyn, xs: [0, 240], ys: [0, 5]}", 480, {"音量の曲線@720"}},
        {"- {abbr: voic, xs: [0], ys: [100]}", 0, {}},
        {"- {abbr: voic, xs: [0, 10], ys: [100, 50]}", 0, {"声質@10"}},
        {"- {abbr: pitd, xs: [x, 30], ys: [y, 0, 7]}", 0, {"ピッチ曲線@0"}},
        {"- {abbr: tenc, xs: [-100], ys: [3]}\n- {abbr: brec, xs: [50], ys: [3]}", 0, {"声質@0"}},
        {"- abbr: dyn\n  xs: [1e12]\n  ys: [1]", 10, {"音量の曲線@268435455"}},
    };
    for (const auto &c : cases) {
        const PartReading r = readPart({}, c.partPosition, 1.0, QString::fromUtf8(c.curves));
        QStringList found;
        for (const auto &curve : r.findings.curves)
            found.append(curve.name + u'@' + QString::number(curve.tick));
        EXPECT_EQ(found, c.found) << c.curves;
    }
}

} // namespace
} // namespace orvel
