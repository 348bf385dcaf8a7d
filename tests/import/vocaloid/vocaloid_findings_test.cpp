/*
 * Checks how VocaloidFindings turns what a VOCALOID import noticed into import notices with fixes
 * the user can choose. The order matters: findings are collected first, applyBreaths then takes
 * the breath notes out of the track and marks the notes before them, and appendNotices finally
 * writes the notices, using the kept notes to decide which fixes still make sense. Expected fixes
 * are compared as lists of SuggestionAction. A last test looks up the shown texts in the
 * translation table.
 */
#include "import/vocaloid/vocaloid_findings.h"

#include "base/app_language.h"
#include "base/translation_table.h"
#include "import/import_findings.h"
#include "import/vocaloid/vocaloid_notice_kinds.h"
#include "model/music_document.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Kinds = VocaloidNoticeKinds;
using Actions = QList<SuggestionAction>;

// All test notes are 240 ticks long at pitch 62; only position, lyric and the breath mark vary.
NoteEvent findingNote(int64_t tick, const char *lyric, bool breathAfter = false)
{
    NoteEvent n(tick, 240, 62, 100, QString::fromUtf8(lyric));
    n.hasBreathAfter = breathAfter;
    return n;
}

class VocaloidFindingsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Places and messages are compared with Japanese text, so the shared language is set
        // before each test instead of relying on what an earlier one left.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        document.importNotices.clear();
    }

    // Finds the first notice with this kind and track. A track of nullopt matches only notices
    // that belong to the whole song. The pointer refers into document.importNotices, so it must be
    // fetched after the last appendNotices call.
    const ImportNotice *notice(const ImportNoticeKind &kind, std::optional<qsizetype> track) const
    {
        for (const ImportNotice &n : document.importNotices) {
            if (n.kind.key == kind.key && n.trackIndex == track)
                return &n;
        }
        return nullptr;
    }

    MusicDocument document;
};

// The expected fix for a removed note. It rebuilds the note on track 0 from tick, duration, pitch
// and lyric, so the restored note is a new one that does not carry the old id.
SuggestionAction addBack(const NoteEvent &n)
{
    return SuggestionAction::addNotes(0, {NoteSpec{n.tick, n.duration, n.pitch, n.lyric}});
}

TEST_F(VocaloidFindingsTest, BreathNotesBecomeMarksOnTheNoteBefore)
{
    const NoteEvent first = findingNote(0, "br1");
    const NoteEvent sung = findingNote(480, "あ");
    const NoteEvent b1 = findingNote(960, "br2");
    const NoteEvent b2 = findingNote(1200, "br3");
    VocaloidFindings findings;
    // The ids decide what counts as a breath here; applyBreaths is not told through the lyrics.
    findings.breathIDs = {first.id, b1.id, b2.id};

    const QList<NoteEvent> kept = findings.applyBreaths({first, sung, b1, b2});
    // Only the sung note at 480 survives. The breaths at 960 and 1200 both attach to it, the
    // second without changing anything.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].id, sung.id);
    EXPECT_TRUE(kept[0].hasBreathAfter);
    findings.appendNotices(document, 0, kept);

    // A breath note first in the track has nothing to attach to: restoring
    // it only puts the note back.
    const ImportNotice *noPrev = notice(Kinds::vocaloidBreathNoPrev(), 0);
    ASSERT_NE(noPrev, nullptr);
    ASSERT_EQ(noPrev->places.size(), 1);
    EXPECT_EQ(noPrev->places[0].fixes,
              (QList<Actions>{{SuggestionAction::keepAsIs()}, {addBack(first)}}));

    // The first breath after a note set its mark, so it also takes it away;
    // the second found the mark already set.
    const ImportNotice *breath = notice(Kinds::vocaloidBreath(), 0);
    ASSERT_NE(breath, nullptr);
    ASSERT_EQ(breath->places.size(), 2);
    EXPECT_EQ(breath->count, 2);
    // Restoring b1 has to undo both effects of its removal, so the fix is a sequence: put the note
    // back, then clear the mark on the sung note.
    EXPECT_EQ(breath->places[0].fixes[1],
              Actions{SuggestionAction::sequence(
                  {addBack(b1), SuggestionAction::setBreath({sung.id}, false)})});
    EXPECT_EQ(breath->places[1].fixes[1], Actions{addBack(b2)});
    // The place keeps the tick of the breath note that was removed, not that of the marked note.
    EXPECT_EQ(breath->places[1].tick, 1200);
}

TEST_F(VocaloidFindingsTest, BreathAfterANoteThatAlreadyHadOneOnlyRestoresTheNote)
{
    // The mark was there before the import handled the breath, so restoring the breath note must
    // not clear it.
    const NoteEvent sung = findingNote(0, "あ", true);
    const NoteEvent breathNote = findingNote(480, "br4");
    VocaloidFindings findings;
    findings.breathIDs = {breathNote.id};
    const QList<NoteEvent> kept = findings.applyBreaths({sung, breathNote});
    findings.appendNotices(document, 0, kept);
    const ImportNotice *breath = notice(Kinds::vocaloidBreath(), 0);
    ASSERT_NE(breath, nullptr);
    EXPECT_EQ(breath->places[0].fixes[1], Actions{addBack(breathNote)});
}

TEST_F(VocaloidFindingsTest, LockedPhonemesAreSortedIntoBreathKanaAndUnmapped)
{
    ImportFindings shared;
    VocaloidFindings findings;
    // Four outcomes by phoneme: br3 is a breath, "k a" spells the lyric か and is not reported, "k'
    // i" spells き and differs from it, and "N a" has no kana spelling.
    const NoteEvent breathByPhoneme = findingNote(0, "か");
    const NoteEvent same = findingNote(480, "か");
    const NoteEvent other = findingNote(960, "か");
    const NoteEvent nasal = findingNote(1440, "が");
    findings.addPhoneme(breathByPhoneme, QStringLiteral("br3"), shared);
    findings.addPhoneme(same, QStringLiteral("k a"), shared);
    findings.addPhoneme(other, QStringLiteral("k' i"), shared);
    findings.addPhoneme(nasal, QStringLiteral("N a"), shared);

    EXPECT_TRUE(findings.breathIDs.contains(breathByPhoneme.id));
    // The text joins lyric and phonemes, since the lyric か alone would not show why the note was
    // taken for a breath.
    EXPECT_EQ(findings.breathText.value(breathByPhoneme.id), QStringLiteral("か（br3）"));
    // Notes whose phonemes spell another kana go to the shared findings, while those without any
    // spelling stay in the VOCALOID ones.
    ASSERT_EQ(shared.phoneme.size(), 1);
    EXPECT_EQ(shared.phoneme[0].id, other.id);
    EXPECT_EQ(shared.phoneme[0].kana, QStringLiteral("き"));
    ASSERT_EQ(findings.unmapped.size(), 1);
    EXPECT_EQ(findings.unmapped[0].text, QStringLiteral("が（N a）"));

    // The breath place shows the lyric and the phonemes.
    const QList<NoteEvent> kept = findings.applyBreaths({breathByPhoneme, same});
    findings.appendNotices(document, 0, kept);
    const ImportNotice *breath = notice(Kinds::vocaloidBreathNoPrev(), 0);
    ASSERT_NE(breath, nullptr);
    EXPECT_EQ(breath->places[0].text, QStringLiteral("か（br3）"));
}

TEST_F(VocaloidFindingsTest, TracksWithoutNotesShareOneNoticeWithNoFixToPlaceNotes)
{
    // Each round stands for one track without usable notes. Both write to the same document with
    // no track index, and their places have to merge into one notice with count 2.
    for (int track = 0; track < 2; ++track) {
        VocaloidFindings findings;
        findings.droppedNotes.append({960, 64, QStringLiteral("ら"), QStringLiteral("ら：長さ 0")});
        findings.appendNotices(document, std::nullopt, {});
    }
    VocaloidFindings withTrack;
    withTrack.droppedNotes.append({0, 60, QStringLiteral("あ"), QStringLiteral("あ：長さ なし")});
    withTrack.appendNotices(document, 1, {});

    const ImportNotice *songWide = notice(Kinds::vocaloidNotesDropped(), std::nullopt);
    ASSERT_NE(songWide, nullptr);
    EXPECT_EQ(songWide->count, 2);
    // Without a track in the document there is nowhere to add the note, so the first fix holds no
    // actions.
    EXPECT_TRUE(songWide->places[0].fixes[0].isEmpty());
    const ImportNotice *onTrack = notice(Kinds::vocaloidNotesDropped(), 1);
    ASSERT_NE(onTrack, nullptr);
    // The length could not be read, so the offered note gets 480 ticks; tick, pitch and lyric come
    // from the dropped note.
    EXPECT_EQ(onTrack->places[0].fixes[0],
              Actions{SuggestionAction::addNotes(1, {NoteSpec{0, 480, 60, QStringLiteral("あ")}})});
}

TEST_F(VocaloidFindingsTest, PlacesOfNotesThatAreGoneOfferNoRemoval)
{
    const NoteEvent kept = findingNote(0, "あ");
    const NoteEvent breathNote = findingNote(480, "br1");
    VocaloidFindings findings;
    // The value belongs to a part and not to a note, so there is no id and nothing to remove.
    findings.addReplacedValue(std::nullopt, 0, QStringLiteral("パートの位置 abc ⇒ 0"));
    findings.addReplacedValue(kept.id, 0, QStringLiteral("あ：高さ なし ⇒ C4"));
    findings.addBefore(breathNote); // also a breath note, so it is taken out
    findings.breathIDs.insert(breathNote.id);
    // Takes breathNote out after addBefore recorded it, which leaves a finding whose note no
    // longer exists.
    const QList<NoteEvent> notes = findings.applyBreaths({kept, breathNote});
    findings.appendNotices(document, 0, notes);

    const ImportNotice *replaced = notice(Kinds::vocaloidNoteValueReplaced(), 0);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->count, 2);
    // Places keep the order in which the values were added, even though both have tick 0.
    EXPECT_EQ(replaced->places[0].noteID, std::nullopt);
    EXPECT_TRUE(replaced->places[0].fixes[0].isEmpty());
    EXPECT_EQ(replaced->places[1].noteID, kept.id);
    EXPECT_EQ(replaced->places[1].fixes[0], Actions{SuggestionAction::removeNotes({kept.id})});

    // Removing a note that is no longer there would be a fix that does nothing.
    const ImportNotice *before = notice(Kinds::vocaloidNotesBeforeStart(), 0);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->places[0].noteID, std::nullopt);
    EXPECT_TRUE(before->places[0].fixes[0].isEmpty());
    // Keeping things as they are remains the second choice even when the first has no actions.
    EXPECT_EQ(before->places[0].fixes[1], Actions{SuggestionAction::keepAsIs()});
}

TEST(VocaloidNoticeKindsTest, EveryShownTextIsTranslated)
{
    QStringList keys;
    for (const ImportNoticeKind &kind : VocaloidNoticeKinds::all()) {
        keys.append(kind.message);
        if (kind.detail)
            keys.append(*kind.detail);
        keys += kind.buttons;
    }
    // Place texts and curve names that are not part of a notice kind and so have to be listed by
    // hand. A new text of this sort needs a line here to be checked.
    keys += {QStringLiteral("分解能 %@ ⇒ %@"),
             QStringLiteral("前置きの小節 %@ ⇒ %@"),
             QStringLiteral("パートの位置 %@ ⇒ %@"),
             QStringLiteral("位置 %@ ⇒ %@"),
             QStringLiteral("高さ %@ ⇒ %@"),
             QStringLiteral("%@：長さ %@"),
             QStringLiteral("%@：曲の頭より約 %@ 小節前"),
             QStringLiteral("（位置が読めません）"),
             QStringLiteral("なし"),
             QStringLiteral("子音・立ち上がり"),
             QStringLiteral("音の表情"),
             QStringLiteral("ビブラート"),
             QStringLiteral("AI の表情"),
             QStringLiteral("ピッチ曲線"),
             QStringLiteral("MIDI エフェクト"),
             QStringLiteral("音量の曲線"),
             QStringLiteral("ポルタメント"),
             QStringLiteral("声質")};
    const TranslationTable &table = TranslationTable::shared();
    // Gathers every untranslated key first, so that one failure shows them all. The keys are the
    // Japanese texts themselves, which is why only the other three languages are looked up.
    QStringList missing;
    for (const QString &key : keys) {
        if (!table.text(key, AppLanguage::Lang::En) || !table.text(key, AppLanguage::Lang::Zh) ||
            !table.text(key, AppLanguage::Lang::Ko))
            missing.append(key);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace orvel
