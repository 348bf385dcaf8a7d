/*
 * Checks the stale-pitch banner at three levels. The title and detail are plain functions of a
 * change count and a gap in seconds. SynthesisChangeCounter has to give the same counts as the
 * sizes of what the change functions return. The model itself runs on the editor fixture's
 * document: an edit is only noticed there, and the state is recomputed when the event loop runs,
 * so a test must call settle() between a write and the check of its effect.
 */
#include "editor/synthesis_results/f0_stale_banner_model.h"

#include "editor/synthesis_results/synthesis_changes.h"
#include "editor/editor_fixture.h"

#include <QCoreApplication>

namespace orvel::test {
namespace {

TEST(F0StaleBannerTexts, TitleAndDetailFollowCountAndGap)
{
    const AppLanguage::Lang previous = AppLanguage::shared().language();
    // The expected texts are Japanese and the language object is shared, so the earlier language
    // is put back at the end. A failed EXPECT does not leave the function, so that line is still
    // reached.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    struct Case {
        int64_t count;
        double gap;
        const char *title;
        const char *detail;
    };
    // A gap of 0.5 s is not reported while one of 1.0 s is, and seconds are shown with one
    // decimal, so 2.34 becomes 2.3. With no changed note and no such gap the detail falls back to
    // the pitch curve text.
    const Case cases[] = {
        {3, 0.0, "f0 が古くなっています", "音符 3 個を変更 — 再合成を推奨"},
        {0, 2.34, "f0 が WAV より短い（後半が未生成）", "末尾 2.3 秒分の f0 が無し — 再合成を推奨"},
        {2, 1.0, "f0 が音符編集と合っていません＋後半が未生成",
         "音符 2 個を変更 ／ 末尾 1.0 秒分の f0 が無し — 再合成を推奨"},
        {1, 0.5, "f0 が古くなっています", "音符 1 個を変更 — 再合成を推奨"},
        {0, 0.5, "f0 が古くなっています", "ピッチカーブはまだ追従していません"},
        {0, 0.0, "f0 が古くなっています", "ピッチカーブはまだ追従していません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " / " << c.gap);
        EXPECT_EQ(F0StaleBannerModel::title(c.count, c.gap), QString::fromUtf8(c.title));
        EXPECT_EQ(F0StaleBannerModel::detail(c.count, c.gap), QString::fromUtf8(c.detail));
    }
    AppLanguage::shared().setLanguage(previous);
}

// The indexed count agrees with the plain change functions over edits of
// every kind, including a reused snapshot after several edits, whether the
// take names the tracks it sang or the unmuted tracks stand in for them.
TEST(SynthesisChangeCounter, AgreesWithTheChangeFunctions)
{
    MusicDocument base = song({track({note(0, 480), note(480, 480), note(960, 480)}),
                               track({note(0, 240, 64)}, /*muted*/ true),
                               track({note(0, 960, 52)})});
    // A song file may repeat an identifier.
    NoteEvent twin = base.tracks[0].notes[1];
    // Same identifier as notes[1] but another tick, so a snapshot of this track holds two
    // different fingerprints under one identifier.
    twin.tick = 2000;
    base.tracks[0].notes.append(twin);
    for (const QList<QUuid> &sung :
         {QList<QUuid>{}, QList<QUuid>{base.tracks[0].id},
          QList<QUuid>{base.tracks[1].id, base.tracks[2].id}}) {
        SCOPED_TRACE(sung.size());
        const QList<NoteFingerprint> snapshot = synthesisSnapshot(base, sung);

        // One counter serves every check of a pass, so nothing it keeps from one edited document
        // may leak into the next count. Each edited document starts from base, not from the edit
        // before.
        SynthesisChangeCounter counter;
        auto check = [&](const MusicDocument &edited) {
            const SynthesisChangeCounter::Counts counts = counter.count(snapshot, edited, sung);
            EXPECT_EQ(counts.changed, notesChangedSince(snapshot, edited, sung).size());
            EXPECT_EQ(counts.removed, notesRemovedSince(snapshot, edited, sung).size());
        };

        check(base);
        MusicDocument moved = base;
        moved.tracks[0].notes[0].tick += 10;
        check(moved);
        MusicDocument removed = base;
        removed.tracks[0].notes.removeAt(2);
        check(removed);
        MusicDocument added = base;
        added.tracks[0].notes.append(note(3000, 480));
        // The copy keeps the identifier and notesChangedSince returns a set, so the pair counts
        // once where this track is compared.
        added.tracks[0].notes.append(added.tracks[0].notes.last()); // a new note twice
        check(added);
        MusicDocument toMuted = base;
        // The note keeps its identifier while it leaves a track that the first two passes compare
        // and enters one that only the third compares.
        toMuted.tracks[1].notes.append(toMuted.tracks[0].notes.takeFirst());
        toMuted.tracks[1].notes.last().pitch += 1;
        check(toMuted);
        MusicDocument lyric = base;
        lyric.tracks[0].notes[1].lyric = QStringLiteral("る");
        check(lyric);
        MusicDocument third = base;
        third.tracks[2].notes[0].pitch += 1;
        third.tracks[2].notes.append(note(3000, 240));
        check(third);
        // An empty snapshot counts nothing, although base has notes and the counter has just
        // worked with a filled one.
        EXPECT_EQ(counter.count({}, base, sung), SynthesisChangeCounter::Counts{});
    }
}

class F0StaleBannerModelTest : public EditorFixture {
  protected:
    // The song as the last synthesis sang it, with its pitch curve.
    void synthesised()
    {
        model().setDocument(song({track({note(0, 480), note(480, 480), note(960, 480)})}));
        PitchCurve curve;
        curve.frequencies = QList<float>(400, 440.0f);
        model().setOriginalPitchCurve(curve);
        // Taken last, so that it holds the notes set above and later edits are measured against
        // them.
        model().storeSynthesisSnapshot();
    }
    // Runs the pending events, among them the recomputation that an edit puts off; a check made
    // before this still sees the old state.
    void settle() { QCoreApplication::processEvents(); }
};

TEST_F(F0StaleBannerModelTest, ShowsAfterANoteEditAndFollowsSynthesisAndDismissal)
{
    synthesised();
    F0StaleBannerModel banner(model());
    int changes = 0;
    QObject::connect(&banner, &F0StaleBannerModel::changed, [&] { ++changes; });
    EXPECT_FALSE(banner.state().visible);

    MusicDocument edited = model().document();
    edited.tracks[0].notes[0].pitch += 2;
    edited.tracks[0].notes.removeAt(2);
    model().setDocument(edited);
    model().setDocument(edited); // two writes in one turn: one recomputation
    EXPECT_FALSE(banner.state().visible) << "worked out on the next turn, not at once";
    settle();
    EXPECT_EQ(changes, 1);
    // One note with a new pitch plus one removed note gives the count of 2.
    EXPECT_EQ(banner.state(), (F0StaleBannerModel::State{true, 2, 0.0}));

    banner.setSynthesizing(true);
    settle();
    EXPECT_FALSE(banner.state().visible);
    // The snapshot was not replaced in between, so the same differences bring the banner back.
    banner.setSynthesizing(false);
    settle();
    EXPECT_TRUE(banner.state().visible);

    // The edited notes become the reference, so nothing differs from it any more.
    model().storeSynthesisSnapshot(); // the banner's dismissal
    settle();
    EXPECT_FALSE(banner.state().visible);
}

TEST_F(F0StaleBannerModelTest, NoPitchCurveNoBanner)
{
    model().setDocument(song({track({note(0, 480)})}));
    model().storeSynthesisSnapshot();
    F0StaleBannerModel banner(model());
    MusicDocument edited = model().document();
    edited.tracks[0].notes[0].pitch += 2;
    // A pitch edit like this helps raise the banner in the test above; here there is no curve that
    // could be out of date.
    model().setDocument(edited);
    settle();
    EXPECT_FALSE(banner.state().visible);
}

} // namespace
} // namespace orvel::test
