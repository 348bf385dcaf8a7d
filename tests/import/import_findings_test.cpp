/*
 * Fills ImportFindings with the kinds of trouble an import can meet and checks the notices that
 * appendNotices makes of them. Entries come in through the add calls, which merge and clamp, or
 * are appended straight to the lists to set up an exact case. appendNotices takes the track index
 * and the notes that survived the import: notices of the same kind and track are merged, and
 * places link to, or offer to edit, only notes in that list. Because notices add up in the
 * document, tests that append for a fresh comparison clear them first.
 */
#include "import/import_findings.h"
#include "import/shared_import_notice_kinds.h"

#include "base/app_language.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using Kinds = SharedImportNoticeKinds;
using Fixes = QList<QList<SuggestionAction>>;

// Tests tell these notes apart by their ids, since several share tick, pitch and lyric.
NoteEvent importFindingNote(int64_t tick, const char *lyric = "ら")
{
    return NoteEvent(tick, 480, 60, 100, QString::fromUtf8(lyric));
}

class ImportFindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        document.importNotices.clear();
    }

    // Finds the notice for one track; a song-wide notice has no track index and never matches. The
    // pointer goes into document.importNotices, so it must not be used after that list is cleared
    // or extended.
    const ImportNotice *notice(const ImportNoticeKind &kind, qsizetype track = 0) const
    {
        for (const ImportNotice &n : document.importNotices) {
            if (n.kind.key == kind.key && n.trackIndex == track)
                return &n;
        }
        return nullptr;
    }

    MusicDocument document;
};

TEST_F(ImportFindingsTest, AddersKeepOneEntryPerNoteAndCurve)
{
    ImportFindings f;
    const NoteEvent a = importFindingNote(0);
    // Parameters are gathered per note: the repeated name is dropped, and the new one joins the
    // same entry in the order added. noteParamIndex maps the note's id to the position of its
    // entry.
    f.addNoteParam(QStringLiteral("ビブラート"), a);
    f.addNoteParam(QStringLiteral("ビブラート"), a);
    f.addNoteParam(QStringLiteral("音量"), a);
    ASSERT_EQ(f.noteParams.size(), 1);
    EXPECT_EQ(f.noteParams[0].names, (QStringList{QStringLiteral("ビブラート"), QStringLiteral("音量")}));
    EXPECT_EQ(f.noteParamIndex.value(a.id), 0);

    // Curves are gathered by name. The first call sets the tick, moved from -5 up to 0, and the
    // second adds nothing.
    f.addCurve(QStringLiteral("声質"), -5);
    f.addCurve(QStringLiteral("声質"), -100);
    ASSERT_EQ(f.curves.size(), 1);
    EXPECT_EQ(f.curves[0].tick, 0);

    // Phoneme entries are not merged, even for the same note. Without kana the text has no arrow
    // and keeps only the lyric and the phoneme.
    f.addPhoneme(a, QStringLiteral("4 a"), QStringLiteral("ら"));
    f.addPhoneme(a, QStringLiteral("4 a"), std::nullopt);
    EXPECT_EQ(f.phoneme[0].text, QStringLiteral("ら→ら（4 a）"));
    EXPECT_EQ(f.phoneme[1].text, QStringLiteral("ら（4 a）"));
    EXPECT_FALSE(f.phoneme[1].kana);

    f.addForeignNote(a, QStringLiteral("English"));
    EXPECT_EQ(f.foreignNotes[0].text, QStringLiteral("ら（English）"));
}

// Zero and non-finite offsets leave no trace. Whole semitones up to 24 either way become a pitch
// entry with a sign; 24.5 is recorded as a note parameter instead. Cents are rounded and limited:
// 195.4 shows as +195, -0.4 as 0 without a sign, and 1e30 as +268435455.
TEST_F(ImportFindingsTest, PitchOffsetsAreRecordedAsPitchOrAsCurve)
{
    struct Case {
        double semitones;
        std::optional<double> cents;
        const char *text; // nullptr: no pitch entry
        bool curve;
    } cases[] = {
        {0, std::nullopt, nullptr, false},
        {NAN, std::nullopt, nullptr, false},
        {INFINITY, std::nullopt, nullptr, false},
        {2, 195.4, "ら +2（+195¢）", false},
        {-1, std::nullopt, "ら -1", false},
        {24, std::nullopt, "ら +24", false},
        {-24, -2400, "ら -24（-2400¢）", false},
        {1, -0.4, "ら +1（0¢）", false},
        {1, 1e30, "ら +1（+268435455¢）", false},
        {24.5, std::nullopt, nullptr, true},
    };
    for (const Case &c : cases) {
        // Fresh findings for each case, so the sizes below count only this offset.
        ImportFindings f;
        f.addPitchOffset(c.semitones, importFindingNote(0), c.cents);
        if (c.text) {
            ASSERT_EQ(f.pitchWhole.size(), 1) << c.semitones;
            EXPECT_EQ(f.pitchWhole[0].text, QString::fromUtf8(c.text));
        } else {
            EXPECT_TRUE(f.pitchWhole.isEmpty()) << c.semitones;
        }
        EXPECT_EQ(f.noteParams.size(), c.curve ? 1 : 0) << c.semitones;
    }
}

TEST_F(ImportFindingsTest, NoticesMergeByKindAndTrack)
{
    ImportFindings empty;
    // Findings without entries must not leave empty notices behind.
    empty.appendNotices(document, 0, {});
    EXPECT_TRUE(document.importNotices.isEmpty());

    const NoteEvent a = importFindingNote(0);
    ImportFindings f;
    f.rap.append({a.id, 0, QStringLiteral("ら")});
    // Puts a notice of the same kind and track there first. The two later calls for track 0 add
    // one place each, so its count is 1 + 1 + 1 = 3 and "own" stays in front, while track 1 keeps
    // a separate notice with a count of 1.
    addImportNotice(document, ImportNoticeKind::rapNotes(), 0, std::nullopt, 10,
                    QStringLiteral("own"), 1, {});
    f.appendNotices(document, 0, {a});
    f.appendNotices(document, 1, {a});
    f.appendNotices(document, 0, {a});
    ASSERT_EQ(document.importNotices.size(), 2);
    EXPECT_EQ(notice(ImportNoticeKind::rapNotes(), 0)->count, 3);
    EXPECT_EQ(notice(ImportNoticeKind::rapNotes(), 0)->places.first().text, QStringLiteral("own"));
    EXPECT_EQ(notice(ImportNoticeKind::rapNotes(), 1)->count, 1);
}

// Note parameters are ordered by tick, and notes on the same tick keep the order in which they
// were added: b at 0, then a and c at 960. Curves come after all notes whatever their tick, so the
// one at tick 30 is last.
TEST_F(ImportFindingsTest, ParametersAreSortedByTickThenCurvesFollow)
{
    const NoteEvent a = importFindingNote(960), b = importFindingNote(0), c = importFindingNote(960);
    ImportFindings f;
    f.addNoteParam(QStringLiteral("ビブラート"), a);
    f.addNoteParam(QStringLiteral("音量"), a);
    f.addNoteParam(QStringLiteral("声質"), b);
    f.addNoteParam(QStringLiteral("表情"), c);
    f.addCurve(QStringLiteral("ピッチ曲線"), 30);
    f.appendNotices(document, 0, {a, b, c});
    const ImportNotice *n = notice(ImportNoticeKind::synthParameters());
    ASSERT_TRUE(n);
    ASSERT_EQ(n->places.size(), 4);
    EXPECT_EQ(n->places[0].noteID, b.id);
    EXPECT_EQ(n->places[1].noteID, a.id);
    // Both names recorded for the note share one place, joined by a middle dot.
    EXPECT_EQ(n->places[1].text, QStringLiteral("ビブラート・音量"));
    EXPECT_EQ(n->places[2].noteID, c.id);
    EXPECT_EQ(n->places[3].noteID, std::nullopt);
    EXPECT_EQ(n->places[3].tick, 30);
}

TEST_F(ImportFindingsTest, PlacesPointOnlyAtNotesThatSurvived)
{
    // Only "kept" is passed to appendNotices; "folded" plays a note that was merged away after its
    // finding was recorded.
    const NoteEvent kept = importFindingNote(0), folded = importFindingNote(480);
    ImportFindings f;
    f.silent.append({kept.id, 0, QStringLiteral("ら")});
    f.silent.append({folded.id, 480, QStringLiteral("ら")});
    f.vcShort.append({kept, 960, QStringLiteral("a k")});
    f.appendNotices(document, 0, {kept});

    const ImportNotice *silent = notice(ImportNoticeKind::silentInSource());
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->places[0].noteID, kept.id);
    // Each inner list holds the actions of one fix, so this place offers two: remove the note, or
    // keep it.
    EXPECT_EQ(silent->places[0].fixes,
              (Fixes{{SuggestionAction::removeNotes({kept.id})}, {SuggestionAction::keepAsIs()}}));
    // The folded note is gone: the place stays, but no fix pretends to remove it.
    EXPECT_EQ(silent->places[1].noteID, std::nullopt);
    EXPECT_TRUE(silent->places[1].fixes.isEmpty());

    const ImportNotice *vc = notice(Kinds::utauVCLinkedShort());
    ASSERT_TRUE(vc);
    // The place has no note id although the note survived, and its only fix leaves everything as
    // it is.
    EXPECT_EQ(vc->places[0].noteID, std::nullopt);
    EXPECT_EQ(vc->places[0].fixes, (Fixes{{SuggestionAction::keepAsIs()}}));
}

TEST_F(ImportFindingsTest, LyricFindingsCarryTheirTextsAndFixes)
{
    const NoteEvent a = importFindingNote(0), b = importFindingNote(480), prev = importFindingNote(960, "か");
    ImportFindings f;
    // The first entry has kana and the next two have none. They split into two kinds, and the kind
    // with kana is appended first; only its place gets a fix that sets the lyric.
    f.phoneme.append({a.id, 0, QStringLiteral("ら"), QStringLiteral("x→ら（4 a）")});
    f.phoneme.append({b.id, 480, std::nullopt, QStringLiteral("x（q）")});
    f.phoneme.append({a.id, 0, std::nullopt, QStringLiteral("y（q）")});
    f.hyphen.append({a.id, 0});
    f.glottal.append({b.id, 480, true});
    f.glottal.append({std::nullopt, 600, true});
    f.glottal.append({std::nullopt, 700, false});
    f.vowelLink.append({prev, 1200, 240, QStringLiteral("あ"), QStringLiteral("a a")});
    f.appendNotices(document, 2, {a, b, prev});

    ASSERT_GE(document.importNotices.size(), 2);
    EXPECT_EQ(document.importNotices[0].kind.key, ImportNoticeKind::phonemeOverride().key);
    EXPECT_EQ(document.importNotices[1].kind.key, Kinds::phonemeOverrideNoKana().key);
    // The empty second list is a fix without actions.
    EXPECT_EQ(notice(ImportNoticeKind::phonemeOverride(), 2)->places[0].fixes,
              (Fixes{{SuggestionAction::setLyrics({NoteLyricEdit{a.id, QStringLiteral("ら")}})}, {}}));
    EXPECT_EQ(notice(Kinds::phonemeOverrideNoKana(), 2)->places.size(), 2);

    const ImportNotice *hyphen = notice(Kinds::openUtauHyphen(), 2);
    // The entry holds only a note id and a tick; the hyphen shown is supplied by appendNotices.
    EXPECT_EQ(hyphen->places[0].text, QStringLiteral("-"));
    EXPECT_EQ(hyphen->places[0].fixes, (Fixes{{SuggestionAction::removeNotes({a.id})}, {}}));

    const ImportNotice *glottal = notice(Kinds::glottalOnlyLyric(), 2);
    ASSERT_EQ(glottal->places.size(), 3);
    EXPECT_EQ(glottal->places[0].text, QStringLiteral("'"));
    EXPECT_EQ(glottal->places[0].noteID, b.id);
    EXPECT_EQ(glottal->places[0].fixes, (Fixes{{SuggestionAction::removeNotes({b.id})}, {}}));
    // Removing no note at all is not offered as a fix.
    EXPECT_TRUE(glottal->places[1].fixes.isEmpty());
    EXPECT_TRUE(glottal->places[2].fixes.isEmpty());

    const ImportNotice *link = notice(Kinds::cvvcVowelLink(), 2);
    EXPECT_EQ(link->places[0].noteID, prev.id);
    // Both steps form one sequence, so they are applied as a single fix. The added note takes tick
    // 1200, length 240 and its lyric from the entry, has the same pitch 60 as prev, and goes to
    // track 2, the track given to appendNotices.
    const SuggestionAction expected = SuggestionAction::sequence(
        {SuggestionAction::setTiming({NoteTimingEdit{prev.id, 960, 480}}),
         SuggestionAction::addNotes(2, {NoteSpec{1200, 240, 60, QStringLiteral("あ")}})});
    EXPECT_EQ(link->places[0].fixes, (Fixes{{expected}, {}}));
}

// At most 100 places are kept, and the last one counts for all that did not fit. With 250 entries,
// 99 places count 1 each and the last counts 151, so the notice's total is still 250. With 101 the
// last counts 2; at 100 or fewer nothing is folded.
TEST_F(ImportFindingsTest, LongListsStopAtOneHundredPlaces)
{
    struct Case {
        int entries;
        int lastCount;
    } cases[] = {{250, 151}, {100, 1}, {101, 2}, {3, 1}};
    for (const Case &c : cases) {
        // Without this, the entries would be merged into the notices of the previous case.
        document.importNotices.clear();
        ImportFindings f;
        for (int i = 0; i < c.entries; ++i) {
            // One list carries note ids and the other only ticks; the limit has to hold for both
            // shapes.
            f.beyondExport.append({QUuid::createUuid(), i, QStringLiteral("x")});
            f.beyondTick.append({i, QStringLiteral("y")});
        }
        f.appendNotices(document, 0, {});
        for (const auto *kind : {&Kinds::utauBeyondExportLimit(), &Kinds::utauBeyondTickLimit()}) {
            const ImportNotice *n = notice(*kind);
            ASSERT_TRUE(n) << c.entries;
            EXPECT_EQ(n->places.size(), std::min(c.entries, 100)) << c.entries;
            EXPECT_EQ(n->places.last().count, c.lastCount) << c.entries;
            EXPECT_EQ(n->count, c.entries) << c.entries;
        }
    }
}

TEST_F(ImportFindingsTest, ForeignVoiceIsOnePlaceForTheTrack)
{
    const NoteEvent first = importFindingNote(1920), gone = importFindingNote(0);
    ImportFindings f;
    // The entry carries the number of notes, the lyric edits and the language name. The number
    // becomes the count of the single place, and the tick comes from the track's first note, here
    // 1920.
    f.foreignVoice = ImportFindings::ForeignVoice{40, {}, QStringLiteral("English")};
    f.appendNotices(document, 0, {first});
    const ImportNotice *n = notice(Kinds::foreignVoiceTrack());
    ASSERT_TRUE(n);
    ASSERT_EQ(n->places.size(), 1);
    EXPECT_EQ(n->count, 40);
    EXPECT_EQ(n->places[0].tick, 1920);
    EXPECT_TRUE(n->places[0].fixes.isEmpty());

    // Merging would otherwise keep the earlier place, which has no fixes, in front of the new one.
    document.importNotices.clear();
    // The edit for the missing note is dropped and the other still makes up the fix, since setting
    // a lyric needs a note that exists.
    f.foreignVoice->edits = {{first.id, QStringLiteral("あ")}, {gone.id, QStringLiteral("い")}};
    f.appendNotices(document, 0, {first});
    EXPECT_EQ(notice(Kinds::foreignVoiceTrack())->places[0].fixes,
              (Fixes{{SuggestionAction::setLyrics({{first.id, QStringLiteral("あ")}})}}));
}

// Notices are looked up by key, so two kinds with the same key would be mixed up. The keys must be
// unique across the general and the shared kinds together.
TEST_F(ImportFindingsTest, KindKeysAreUniqueAndMessagesCountOnce)
{
    QSet<QString> keys;
    QList<ImportNoticeKind> every = ImportNoticeKind::generalKinds();
    every += Kinds::all();
    for (const ImportNoticeKind &kind : every) {
        EXPECT_FALSE(keys.contains(kind.key)) << kind.key.toStdString();
        keys.insert(kind.key);
        // A message has room for one number at most.
        EXPECT_LE(kind.message.count(QStringLiteral("%d")), 1) << kind.key.toStdString();
    }
    // These three messages carry no number at all.
    for (const auto *kind : {&Kinds::utauEncodingGuessed(), &Kinds::ustxResolutionInvalid(),
                             &Kinds::ustxReadAsShiftJIS()})
        EXPECT_FALSE(kind->message.contains(QStringLiteral("%d")));
    EXPECT_TRUE(Kinds::ustxUnclosedQuote().message.startsWith(
        QStringLiteral("引用の記号（' や \"）が閉じていない")));
}

} // namespace
} // namespace orvel
