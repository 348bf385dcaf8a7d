/*
 * Checks the notices an import leaves in the song, from the finding in the score to the text the
 * user reads. The first two tests import small scores and compare the notices with the fixes
 * attached to them, or with the encoding that was guessed. The last one imports nothing: it
 * gathers the message keys of the notice kinds and errors and looks each of them up in the shared
 * translation table.
 */
#include "../musicxml_fixture.h"
#include "base/translation_table.h"
#include "import/musicxml/musicxml_error.h"
#include "import/musicxml/musicxml_notice_kinds.h"
#include "musicxml_test_support.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Fixes = QList<QList<SuggestionAction>>;

// The findings of the pass arrive as notices with the fixes their kinds offer.
TEST(MusicXMLImportNoticesTest, FindingsBecomeNoticesWithFixes)
{
    // One quarter note carries two syllables joined by an elision. The import keeps it as a single
    // note, and the notice offers to split it.
    const MusicDocument elided =
        importedSong(scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("さ_く")))));
    // Fixes name notes by their id, so the expected fix has to be built with the id this import
    // gave the note.
    const QUuid noteID = elided.tracks[0].notes[0].id;
    const QList<ImportNotice> elisions = noticesOf(elided, "elision");
    ASSERT_EQ(elisions.size(), 1);
    const ImportNotice::Place &elision = elisions[0].places[0];
    EXPECT_EQ(elision.text, QStringLiteral("さ‿く"));
    EXPECT_EQ(elision.noteID, noteID);
    // The first choice holds no action. The second halves the 480 ticks of the note: it is
    // shortened to 240 and keeps さ, then a new note of the same pitch (60, C4) starts at 240 with
    // く. The three edits are one sequence and come in this order, so the old note has made room
    // before the new one is added.
    EXPECT_EQ(
        elision.fixes,
        (Fixes{{},
               {SuggestionAction::sequence(
                   {SuggestionAction::setTiming({NoteTimingEdit{noteID, 0, 240}}),
                    SuggestionAction::setLyrics({NoteLyricEdit{noteID, QStringLiteral("さ")}}),
                    SuggestionAction::addNotes(
                        0, {NoteSpec{240, 240, 60, QStringLiteral("く")}})})}}));

    // This block brings its own divisions, as it stands in for divisions(1). The 65 beats are one
    // more than the importer keeps.
    const QString wide =
        QStringLiteral("<attributes><divisions>1</divisions><time><beats>65</beats>"
                       "<beat-type>4</beat-type></time></attributes>");
    const MusicDocument clamped =
        importedSong(scoreWith(measure(wide + note("C", 4, 4, lyric("あ")))));
    const QList<ImportNotice> meters = noticesOf(clamped, "meterClamped");
    ASSERT_EQ(meters.size(), 1);
    const ImportNotice &meter = meters[0];
    // A meter belongs to the whole song, so the notice names no track.
    EXPECT_FALSE(meter.trackIndex.has_value());
    EXPECT_EQ(meter.places[0].text, QStringLiteral("65/4 ⇒ 64/4"));
    EXPECT_EQ(meter.places[0].fixes, (Fixes{{SuggestionAction::setTimeSignature(0, 4, 4)},
                                            {SuggestionAction::keepAsIs()}}));

    // The tie starts on the first C and stops on the second, but a rest lies between them. They
    // stay two notes, and the second, which has no lyric, can either take over あ or be removed.
    const QString tie = QStringLiteral("<tie type=\"start\"/>");
    const MusicDocument gap =
        importedSong(scoreWith(measure(divisions(1) + note("C", 4, 1, lyric("あ") + tie) + rest(1) +
                                       note("C", 4, 1, "<tie type=\"stop\"/>") + rest(1))));
    const QUuid second = gap.tracks[0].notes[1].id;
    // This check has to stop the test when it fails, because the next line reads the first notice.
    ASSERT_EQ(noticesOf(gap, "mxTieAcrossGap").size(), 1);
    EXPECT_EQ(noticesOf(gap, "mxTieAcrossGap")[0].places[0].fixes,
              (Fixes{{SuggestionAction::setLyrics({NoteLyricEdit{second, QStringLiteral("あ")}})},
                     {SuggestionAction::removeNotes({second})}}));
}

// A score that names no encoding and is not UTF-8 reads as Japanese only
// when its CP932 reading shows kana; otherwise it is Western text, and the
// user hears that the encoding was a guess.
TEST(MusicXMLImportNoticesTest, AnUndeclaredEncodingIsGuessedAndAWesternGuessIsReported)
{
    // No XML declaration, so nothing names the encoding.
    const auto undeclared = [](const QString &lyricText) {
        QString xml = scoreWith(measure(divisions(1) + note("C", 4, 4, lyric(lyricText))));
        // Cuts everything before the root element, and the XML declaration with it.
        xml.remove(0, xml.indexOf(QStringLiteral("<score-partwise")));
        return xml;
    };
    // In Latin-1 the è is the byte E8, which CP932 joins with the following r into one kanji; no
    // kana appears, so the Western reading wins. The kana text is read as Japanese without a
    // notice, and valid UTF-8 is no guess at all.
    const struct {
        const char *what;
        QByteArray bytes;
        QString lyric;
        bool reported;
    } cases[] = {
        {"Latin-1 that CP932 would read as kanji", undeclared(QStringLiteral("Frère")).toLatin1(),
         QStringLiteral("Frère"), true},
        {"Shift_JIS kana", QStringEncoder("Shift_JIS").encode(undeclared(QStringLiteral("さくら"))),
         QStringLiteral("さくら"), false},
        {"UTF-8", undeclared(QStringLiteral("Frère")).toUtf8(), QStringLiteral("Frère"), false},
    };
    for (const auto &c : cases) {
        MusicXMLParser parser;
        const MusicXMLImportResult result = parser.parse(c.bytes, QStringLiteral("song.musicxml"));
        ASSERT_TRUE(result.ok()) << c.what;
        EXPECT_EQ(result.document->tracks[0].notes[0].lyric, c.lyric) << c.what;
        const QList<ImportNotice> guessed = noticesOf(*result.document, "mxEncodingGuessed");
        // The notice is expected exactly once or not at all, so a needless warning fails the case
        // too.
        ASSERT_EQ(guessed.size(), c.reported ? 1 : 0) << c.what;
        if (c.reported)
            EXPECT_EQ(guessed[0].places[0].text, QStringLiteral("Windows-1252"));
    }
}

// Every text the importer shows has a row in the translation table, or
// other interface languages would fall back to Japanese.
TEST(MusicXMLImportNoticesTest, EveryShownTextIsTranslated)
{
    // Collects the Japanese source texts, which are also the keys of the table.
    QStringList keys;
    QList<ImportNoticeKind> kinds = MusicXMLNoticeKinds::all();
    // The kind for other verses is built for a given verse, so one is made here and added to the
    // list.
    kinds.append(MusicXMLNoticeKinds::otherVerse(QStringLiteral("3")));
    for (const ImportNoticeKind &kind : kinds) {
        keys.append(kind.message);
        if (kind.detail)
            keys.append(*kind.detail);
        keys += kind.buttons;
    }
    using K = MusicXMLError::Kind;
    // The kinds are listed by hand: a new error kind is checked only once it is added here.
    for (const K kind : {K::DurationOutOfRange, K::DurationUnreadable, K::DivisionsUnreadable,
                         K::BrokenXML, K::TooManyMeasures, K::NoNotes, K::NotXML, K::MxlUnzipFailed,
                         K::MxlNoScore, K::TooManyNotes, K::UnfoldedTooLarge})
        keys.append(MusicXMLError::plain(kind).key());
    // Texts with placeholders are looked up as they stand, before anything is filled in.
    keys += {QStringLiteral("%d段目の声部%d"), QStringLiteral("声部%d"), QStringLiteral("%@番"),
             QStringLiteral("2番"), QStringLiteral("元の%@小節目（%@拍）")};

    const TranslationTable &table = TranslationTable::shared();
    QStringList missing;
    for (const QString &key : keys) {
        // One missing language is enough to list the key. Japanese needs no lookup, being the key
        // itself.
        if (!table.text(key, AppLanguage::Lang::En) || !table.text(key, AppLanguage::Lang::Zh) ||
            !table.text(key, AppLanguage::Lang::Ko))
            missing.append(key);
    }
    // Several kinds can share a text, which should be listed once.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace orvel::test
