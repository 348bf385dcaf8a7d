/*
 * Checks the whole import, from bytes or text to a finished song or an error. The tests put
 * together small projects, import them and compare the tempo map, time signatures, tracks and
 * notes, along with the notices that tell the user what was changed. Helpers turn these lists into
 * short strings, so that a table row can state a full expected result. The later tests cover
 * refused projects, the limits on notes and tracks, and the translation of the shown texts.
 */
#include "import/ustx/ustx_parser.h"

#include "base/translation_table.h"
#include "import/import_limit.h"
#include "import/shared_import_notice_kinds.h"
#include "import/ustx/ustx_node_dump.h"
#include "import/ustx/ustx_note_reader.h"
#include "import/ustx/ustx_project_settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

// A project with the given settings, one part per track_no text (empty for
// a part without one), each part holding one note あ at the given position.
QString project(const QString &settings, const QStringList &trackNumbers = {QString()},
                const QString &notePosition = QStringLiteral("0"))
{
    QString text = settings + QStringLiteral("\nvoice_parts:\n");
    for (const QString &number : trackNumbers) {
        text += QStringLiteral("- name: part\n");
        // A null string leaves the track_no line out, whereas an empty or blank one would still
        // write the key. The cases rely on this difference between an absent number and a blank
        // one.
        if (!number.isNull())
            text += QStringLiteral("  track_no: ") + number + u'\n';
        text += QStringLiteral("  position: 0\n  notes:\n  - position: ") + notePosition +
                QStringLiteral("\n    duration: 480\n    tone: 60\n    lyric: あ\n");
    }
    return text;
}

MusicDocument imported(const QString &text)
{
    const USTXImportResult result = USTXParser::parseText(text, QStringLiteral("fallback"));
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. After
    // a failure the test goes on with an empty document.
    EXPECT_TRUE(result.ok()) << (result.error ? result.error->localizedText().toStdString() : "");
    return result.document.value_or(MusicDocument{});
}

// "key: text | text" per notice, in order.
QStringList notices(const MusicDocument &song)
{
    QStringList out;
    for (const ImportNotice &notice : song.importNotices) {
        QStringList texts;
        // A place without a text shows as a hyphen, so it still counts in the comparison.
        for (const ImportNotice::Place &place : notice.places)
            texts.append(place.text.value_or(QStringLiteral("-")));
        out.append(notice.kind.key + QStringLiteral(": ") + texts.join(QStringLiteral(" | ")));
    }
    return out;
}

QStringList tempoTexts(const MusicDocument &song)
{
    QStringList out;
    // The number format drops trailing zeros, so a tempo of 90 reads "0=90" and 97.5 reads
    // "0=97.5".
    for (const TempoEvent &t : song.tempoMap)
        out.append(QString::number(t.tick) + u'=' + QString::number(t.bpm));
    return out;
}

QStringList signatureTexts(const MusicDocument &song)
{
    QStringList out;
    for (const TimeSignatureEvent &s : song.timeSignatures)
        out.append(QString::number(s.tick) + u'=' + QString::number(s.numerator) + u'/' +
                   QString::number(s.denominator));
    return out;
}

TEST(USTXParserTest, ByteOrderMarkTitleAndEncoding)
{
    const QString text = project(QStringLiteral("name: '  My Song '\nresolution: 480"));
    const MusicDocument plain = imported(text);
    // The byte order mark must not become part of the first key. If it did, the name would not be
    // found and the title would be the fallback.
    const MusicDocument marked = imported(QChar(0xFEFF) + text);
    EXPECT_EQ(plain.title, QStringLiteral("My Song"));
    EXPECT_EQ(marked.title, plain.title);
    EXPECT_EQ(marked.tracks.size(), 1);
    EXPECT_TRUE(marked.importNotices.isEmpty());
    EXPECT_EQ(marked.ppq, 480);
    // A blank name counts as none, and the title given by the caller takes its place.
    EXPECT_EQ(imported(project(QStringLiteral("name: ' '"))).title, QStringLiteral("fallback"));

    // あ in Shift_JIS: read, and said so at the end of the report.
    const QByteArray shiftJIS = QByteArray("name: x\nbpm: 0\nvoice_parts:\n- notes:\n"
                                           "  - {position: 0, duration: 480, tone: 60, lyric: ") +
                                QByteArray("\x82\xa0", 2) + QByteArray("}\n");
    const USTXImportResult sjis = USTXParser::parse(shiftJIS, QStringLiteral("f"));
    ASSERT_TRUE(sjis.ok());
    EXPECT_EQ(sjis.document->tracks[0].notes[0].lyric, QStringLiteral("あ"));
    EXPECT_EQ(notices(*sjis.document).last(), QStringLiteral("ustxReadAsShiftJIS: Shift-JIS"));
    EXPECT_EQ(notices(*sjis.document).first(), QStringLiteral("utauTempoReplaced: bpm: 0 ⇒ 120"));

    // The byte 0xFF is valid in neither UTF-8 nor Shift_JIS, so the import must fail with an error
    // instead of giving garbled text.
    const USTXImportResult broken = USTXParser::parse(QByteArray("\xff\xfe\xff\x80", 4), {});
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->kind, USTXParseError::Kind::DecodingFailed);
    EXPECT_FALSE(broken.error->localizedText().isEmpty());
}

TEST(USTXParserTest, ResolutionScalesEveryPosition)
{
    const MusicDocument fine =
        imported(project(QStringLiteral("resolution: 960\ntempos:\n- {position: 1920, bpm: 90}"),
                         {QString()}, QStringLiteral("960")));
    // Ticks are brought from 960 to 480 per quarter, so positions, lengths and tempo positions are
    // halved: 960 gives 480, 480 gives 240 and 1920 gives 960. The tempo also appears at 0,
    // because the map must start there.
    EXPECT_EQ(fine.tracks[0].notes[0].tick, 480);
    EXPECT_EQ(fine.tracks[0].notes[0].duration, 240);
    EXPECT_EQ(tempoTexts(fine), (QStringList{"0=90", "960=90"}));

    for (const char *bad : {"abc", "0", "-480"}) {
        const MusicDocument song =
            imported(project(QStringLiteral("resolution: ") + QString::fromLatin1(bad), {QString()},
                             QStringLiteral("480")));
        // With an unusable resolution the positions are taken as they stand, which is the same as
        // a resolution of 480, and one notice names the value.
        EXPECT_EQ(song.tracks[0].notes[0].tick, 480) << bad;
        EXPECT_EQ(notices(song), QStringList{QStringLiteral("ustxResolutionInvalid: resolution: ") +
                                             QString::fromLatin1(bad)});
    }
    // No resolution, an empty one and one that holds a map all count as absent, which is no reason
    // for a notice.
    for (const char *missing : {"", "resolution: ", "resolution:\n  a: 1"})
        EXPECT_TRUE(imported(project(QString::fromLatin1(missing))).importNotices.isEmpty())
            << missing;
}

TEST(USTXParserTest, TemposAreClampedReplacedAndStartAtZero)
{
    // A tempo is held within 1 to 1000, and one that is 0 or unreadable is replaced by 120. Blank
    // or absent settings give 120 without a notice. Of two entries at one position the later wins,
    // and entries out of order are sorted. An entry without a bpm is reported with the tempo in
    // force, 97.50, and adds no event. An empty tempos list falls back to the bpm key.
    const struct {
        const char *settings;
        QStringList tempos;
        QStringList notices;
    } cases[] = {
        {"", {"0=120"}, {}},
        {"bpm: 140", {"0=140"}, {}},
        {"bpm: ' '", {"0=120"}, {}},
        {"bpm: 0", {"0=120"}, {"utauTempoReplaced: bpm: 0 ⇒ 120"}},
        {"bpm: fast", {"0=120"}, {"utauTempoReplaced: bpm: fast ⇒ 120"}},
        {"bpm: 1500.5", {"0=1000"}, {"utauTempoReplaced: bpm: 1500.5 ⇒ 1000"}},
        {"bpm: 0.5", {"0=1"}, {"utauTempoReplaced: bpm: 0.5 ⇒ 1"}},
        {"tempos:\n- {position: 0, bpm: 100}\n- {position: 0, bpm: 130}", {"0=130"}, {}},
        {"tempos:\n- {position: 0, bpm: abc}", {"0=120"}, {"utauTempoReplaced: bpm: abc ⇒ 120"}},
        {"tempos:\n- {position: 0, bpm: 97.5}\n- {position: 960}",
         {"0=97.5"},
         {"utauTempoReplaced: bpm:  ⇒ 97.50"}},
        {"tempos:\n- {position: 960, bpm: 2000}\n- {position: 0, bpm: 100}",
         {"0=100", "960=1000"},
         {"utauTempoReplaced: bpm: 2000 ⇒ 1000"}},
        {"tempos:\n- {position: 480, bpm: 90}", {"0=90", "480=90"}, {}},
        {"bpm: 80\ntempos: []", {"0=80"}, {}},
    };
    for (const auto &c : cases) {
        const MusicDocument song = imported(project(QString::fromUtf8(c.settings)));
        EXPECT_EQ(tempoTexts(song), c.tempos) << c.settings;
        EXPECT_EQ(notices(song), c.notices) << c.settings;
    }
}

TEST(USTXParserTest, TimeSignaturesArePlacedBarByBar)
{
    // Positions count bars, so a tick follows from the signatures before it: two bars of 3/4 are 2
    // × 3 × 480 = 2880, and one bar of 6/8 is 6 × 240 = 1440. The resolution of 960 has no part in
    // this. A denominator of 5 becomes 4, and 100 beats become 64. A bar number below 0 counts as
    // 0, and a huge one ends at the highest tick. If the first signature comes later than bar 0,
    // 4/4 is put before it.
    const struct {
        const char *settings;
        QStringList signatures;
        int noticeCount;
    } cases[] = {
        {"", {"0=4/4"}, 0},
        {"beat_per_bar: 3\nbeat_unit: 8", {"0=3/8"}, 0},
        {"beat_per_bar: 3\nbeat_unit: 5", {"0=3/4"}, 1},
        {"beat_per_bar: x", {"0=4/4"}, 1},
        {"time_signatures:\n- {bar_position: 0, beat_per_bar: 3, beat_unit: 4}\n"
         "- {bar_position: 2, beat_per_bar: 4, beat_unit: 4}",
         {"0=3/4", "2880=4/4"},
         0},
        {"time_signatures:\n- {bar_position: 1, beat_per_bar: 4, beat_unit: 4}",
         {"0=4/4", "1920=4/4"},
         0},
        {"resolution: 960\ntime_signatures:\n- {bar_position: 0, beat_per_bar: 6, beat_unit: 8}\n"
         "- {bar_position: 1, beat_per_bar: 2, beat_unit: 4}",
         {"0=6/8", "1440=2/4"},
         0},
        {"time_signatures:\n- {bar_position: -3, beat_per_bar: 100, beat_unit: 4}", {"0=64/4"}, 1},
        {"time_signatures:\n- {bar_position: 99999999999999, beat_per_bar: 4, beat_unit: 4}",
         {"0=4/4", "268435455=4/4"},
         0},
    };
    for (const auto &c : cases) {
        const MusicDocument song = imported(project(QString::fromUtf8(c.settings)));
        EXPECT_EQ(signatureTexts(song), c.signatures) << c.settings;
        // Only the number of notices is compared here, not their wording. The case with bar -3 and
        // 100 beats is expected to give one notice, not two.
        EXPECT_EQ(song.importNotices.size(), c.noticeCount) << c.settings;
    }
}

QStringList trackNames(const MusicDocument &song)
{
    QStringList out;
    // The note count in brackets shows how many parts went to a track, as project gives one note
    // to each part.
    for (const MusicTrack &track : song.tracks)
        out.append(track.name + u'(' + QString::number(track.notes.size()) + u')');
    return out;
}

TEST(USTXParserTest, PartsGoToTheTrackTheirNumberNames)
{
    const QString threeTracks =
        QStringLiteral("tracks:\n- track_name: Lead\n- track_name: ' '\n- track_name: Harmony");
    // Tracks come in the order of their numbers, not of the parts, and those without notes are
    // left out. An absent or blank number means the first track. An unreadable one goes to a track
    // that no numbered part uses, so both x parts of the fifth case share Track 2 and cause one
    // notice. A track without a name is called by its number plus one, but -1 is kept as written.
    // The last number is held at 268435455, which gives Track 268435456.
    const struct {
        QString settings;
        QStringList numbers;
        QStringList tracks;
        QStringList notices;
    } cases[] = {
        {{}, {QString(), QString()}, {"Track 1(2)"}, {}},
        {threeTracks, {"2", "0"}, {"Lead(1)", "Harmony(1)"}, {}},
        {threeTracks, {"2", "' '", "1"}, {"Lead(1)", "Track 2(1)", "Harmony(1)"}, {}},
        {QStringLiteral("tracks:\n- track_name: A\n- track_name: B"),
         {"0", "x"},
         {"A(1)", "B(1)"},
         {"ustxTrackNoGuessed: track_no: x ⇒ B"}},
        {QStringLiteral("tracks:\n- track_name: A\n- {}"),
         {"x", "0", "-1", "x"},
         {"A(1)", "Track 2(2)", "Track -1(1)"},
         {"ustxTrackNoGuessed: track_no: x ⇒ Track 2", "ustxTrackNoInvalid: track_no: -1"}},
        {{}, {"99999999999"}, {"Track 268435456(1)"}, {}},
    };
    for (const auto &c : cases) {
        const MusicDocument song = imported(project(c.settings, c.numbers));
        EXPECT_EQ(trackNames(song), c.tracks) << c.numbers.join(u',').toStdString();
        EXPECT_EQ(notices(song), c.notices) << c.numbers.join(u',').toStdString();
    }

    // The guessed track's notice points at its first note.
    const MusicDocument guessed =
        imported(project(QStringLiteral("tracks:\n- track_name: A\n- track_name: B"), {"0", "x"}));
    // The index refers to the tracks of the finished song, and the note id lets the notice lead to
    // the place it speaks of.
    const ImportNotice &notice = guessed.importNotices.first();
    EXPECT_EQ(notice.trackIndex, 1);
    EXPECT_EQ(notice.places.first().noteID, guessed.tracks[1].notes.first().id);
}

TEST(USTXParserTest, MuteAndSoloFollowTheTrackEntries)
{
    const QString tracks =
        QStringLiteral("tracks:\n- {track_name: A, mute: True}\n- {track_name: B, solo: false}\n"
                       "- {track_name: C, solo: 'TRUE'}");
    // Sections 0 to 2 are the key line and the entries A and B, which leaves out the soloed track
    // C. The solo: false of B must not count as a solo.
    const MusicDocument muted = imported(project(tracks.section(u'\n', 0, 2), {"0", "1"}));
    EXPECT_TRUE(muted.tracks[0].isMuted);
    EXPECT_FALSE(muted.tracks[1].isMuted);

    const MusicDocument solo = imported(project(tracks, {"0", "1", "2"}));
    // A solo is carried over as mutes on the other tracks, so A and B are silent and C itself
    // bears no solo flag. The quoted TRUE shows that neither case nor quotes matter.
    EXPECT_EQ((QList<bool>{solo.tracks[0].isMuted, solo.tracks[1].isMuted, solo.tracks[2].isMuted}),
              (QList<bool>{true, true, false}));
    EXPECT_FALSE(solo.tracks[2].isSolo);

    // Never every track silent.
    const MusicDocument all = imported(project(tracks.section(u'\n', 0, 1), {"0"}));
    // The one track that is left is marked as muted in the text, but muting it would leave nothing
    // to hear, so the mute is dropped.
    EXPECT_FALSE(all.tracks[0].isMuted);
}

TEST(USTXParserTest, NotesFoldedByTheNotePassAndTheirFindings)
{
    const MusicDocument song = imported(QStringLiteral(
        "voice_parts:\n- position: 480\n  notes:\n"
        "  - {position: 480, duration: 480, tone: 60, lyric: か}\n"
        "  - {position: 0, duration: 480, tone: 62, lyric: '+'}\n"
        "  - {position: 960, duration: 240, tone: 60, lyric: br}\n"
        "  - {position: 1200, duration: 240, tone: 60.5, lyric: さ}\n"
        "- track_no: 1\n  notes:\n  - {duration: 480, lyric: い}\n  - {position: 0, lyric: ''}\n"));
    ASSERT_EQ(song.tracks.size(), 1); // the second part gave no note
    const NoteList &notes = song.tracks[0].notes;
    // Three notes remain of the four in the first part. They are sorted by tick, so the + note at
    // 0 + 480 comes first although it is written second.
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes[0].tick, 480);
    EXPECT_EQ(notes[0].lyric, QStringLiteral("ー"));
    EXPECT_EQ(notes[1].lyric, QStringLiteral("か"));
    // The br entry starts at 960, where か ends (480 + 480), and so turns into a breath mark on
    // that note instead of a note of its own.
    EXPECT_TRUE(notes[1].hasBreathAfter);
    EXPECT_EQ(notes[2].pitch, 61);
    // The note い, dropped for want of a position, is not among the notices, as its part gave no
    // track.
    EXPECT_EQ(notices(song),
              (QStringList{"utauPitchReplaced: さ（tone: 60.5 ⇒ 61）", "utauBreathNote: br"}));
}

TEST(USTXParserTest, ReaderProblemsAreReported)
{
    const MusicDocument song = imported(QStringLiteral(
        "name: 'open\nsong:\n    deep: 1\n  stray: 1\n  more: 2\nvoice_parts:\n- notes:\n"
        "  - position: 0\n    duration: 480\n    tone: 60\n    lyric: \"あ\n"));
    EXPECT_EQ(song.title, QStringLiteral("open"));
    EXPECT_EQ(song.tracks[0].notes[0].lyric, QStringLiteral("あ"));
    EXPECT_EQ(notices(song),
              (QStringList{"ustxUnreadLines: 4 行目から", "ustxUnclosedQuote: 1 行目 | 11 行目"}));
    EXPECT_EQ(song.importNotices.first().count, 2);
}

TEST(USTXParserTest, ProjectsWithoutNotesOrWithTooManyFail)
{
    // The last text does hold an entry, but it has neither position nor length and is dropped, so
    // it ends in the same error as a project with no entries at all.
    for (const char *text : {"", "name: x", "voice_parts: []", "voice_parts:\n- notes: []",
                             "voice_parts:\n- notes:\n  - {lyric: あ}"}) {
        const USTXImportResult result = USTXParser::parseText(QString::fromUtf8(text), {});
        ASSERT_TRUE(result.error) << text;
        EXPECT_EQ(result.error->kind, USTXParseError::Kind::NoNotes) << text;
    }

    // Entries are counted before any is read, dropped ones included.
    const auto entries = [](int count) {
        // N commas make N empty items.
        return QStringLiteral("voice_parts:\n- notes: [") + QString(count, u',') +
               QStringLiteral("]\n");
    };
    const USTXNode parts =
        *testing::readUSTXText(QStringLiteral("voice_parts:\n- notes: [,,]\n- notes:\n  - a\n- {}"))
             .child(QStringLiteral("voice_parts"));
    // The inline list counts as 2, the block list as 1 and the part without notes as 0.
    EXPECT_EQ(USTXProjectSettings::noteCount(parts.items()), 3);
    // None of these empty items could become a note. If they were counted after reading, the error
    // would be NoNotes, so the kind of error shows that the count comes first.
    const USTXImportResult tooMany = USTXParser::parseText(entries(200'001), {});
    ASSERT_TRUE(tooMany.error);
    EXPECT_EQ(tooMany.error->kind, USTXParseError::Kind::TooManyNotes);
    EXPECT_TRUE(tooMany.error->localizedText().contains(u"200000"));
}

// The track list is counted as it is read: the entry past the limit, empty
// or not, refuses the project whatever follows it, even when fewer tracks
// carry notes, and a list at the limit still reads.
TEST(USTXParserTest, ATrackListLongerThanASongHoldsIsRefusedWhereItStands)
{
    const qsizetype limit = ImportLimit::maxTracks;
    // Gives a function that repeats one entry as often as asked. The entry is captured as a
    // pointer, which is fine for string literals, as they live as long as the program.
    const auto each = [](const char *entry) {
        return [entry](qsizetype count) { return QString::fromUtf8(entry).repeated(count); };
    };
    const auto inlineList = [](const char *opening, const char *entry) {
        return [opening, entry](qsizetype count) {
            // Cuts off the separator after the last entry before the bracket closes. It is two
            // characters long in both shapes, a comma with either a space or a line feed, and a
            // new entry text must keep to that.
            return QString::fromUtf8(opening) +
                   QString::fromUtf8(entry).repeated(count).chopped(2) + QStringLiteral("]\n");
        };
    };
    // The same list in five spellings, as the limit has to hold for each form in which the reader
    // can meet it. Each shape builds a text with any number of entries.
    const struct {
        const char *shape;
        std::function<QString(qsizetype)> tracks;
    } shapes[] = {
        {"empty items", [&](qsizetype n) { return QStringLiteral("tracks:\n") + each("-\n")(n); }},
        {"inline maps",
         [&](qsizetype n) { return QStringLiteral("tracks:\n") + each("- {}\n")(n); }},
        {"indented maps",
         [&](qsizetype n) {
             return QStringLiteral("tracks:\n") + each("  - track_name: T\n    mute: false\n")(n);
         }},
        {"an inline list", inlineList("tracks: [", "{}, ")},
        // Long enough to be counted while its lines are joined.
        {"an inline list over lines", inlineList("tracks: [\n", "  {track_name: T},\n")},
    };
    // A tail no reading makes sense of: today's reader finds no notes in it.
    const QString brokenTail = QStringLiteral("voice_parts: [{'unclosed\n- :\n\t\"");
    for (const auto &s : shapes) {
        // Both texts go one entry past the limit. The first ends in the broken tail and the second
        // in a proper part with a note, so the refusal can depend neither on what follows nor on a
        // lack of notes.
        for (const QString &over :
             {s.tracks(limit + 1) + brokenTail, project(s.tracks(limit + 1))}) {
            const USTXImportResult result = USTXParser::parseText(over, {});
            EXPECT_TRUE(result.error && result.error->kind == USTXParseError::Kind::TooManyTracks)
                << s.shape << " " << (result.error ? int(result.error->kind) : -1);
        }
        const MusicDocument full = imported(project(s.tracks(limit)));
        // The list at the limit is read in full, but just the first track has a note, so one track
        // is left in the song.
        EXPECT_EQ(full.tracks.size(), 1) << s.shape;
    }
    // Only the list under the top-level key is the track list.
    const MusicDocument nested =
        imported(project(QStringLiteral("song:\n  tracks:\n") + each("  - {}\n")(limit + 1)));
    EXPECT_EQ(nested.tracks.size(), 1);

    const USTXParseError tooMany{USTXParseError::Kind::TooManyTracks};
    // The message has to tell the user the limit itself, so the figure is looked for in the
    // finished text.
    EXPECT_TRUE(tooMany.localizedText().contains(u"1000"));
}

// Every text the importer shows must have a row in the translation table.
TEST(USTXParserTest, EveryShownTextIsTranslated)
{
    // The texts serve as their own keys in the table. Those with a line number are looked up with
    // the placeholder still in them, as the number is filled in later.
    QStringList keys{QStringLiteral("%d 行目から"), QStringLiteral("%d 行目")};
    for (auto kind : {USTXParseError::Kind::NoNotes, USTXParseError::Kind::DecodingFailed,
                      USTXParseError::Kind::TooManyTracks})
        keys.append(USTXParseError{kind}.key());
    for (const char *abbreviation : {"pitd", "dyn", "gen"})
        keys.append(USTXNoteReader::curveName(QString::fromLatin1(abbreviation)));
    keys += QStringList{"ピッチ曲線",       "ビブラート", "音の高さの微調整", "音量",
                        "子音・立ち上がり", "声質",       "音素の長さ・位置"};
    const TranslationTable &table = TranslationTable::shared();
    // Keys are collected first and checked once at the end, so a single run names all the missing
    // ones. A key is listed once even if several of the three languages lack it.
    QStringList missing;
    for (const QString &key : std::as_const(keys)) {
        if (!table.text(key, AppLanguage::Lang::En) || !table.text(key, AppLanguage::Lang::Zh) ||
            !table.text(key, AppLanguage::Lang::Ko))
            missing.append(key);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

} // namespace
} // namespace orvel
