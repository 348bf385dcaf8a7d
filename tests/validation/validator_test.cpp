// The whole score check on small songs: which issues, how grave, where,
// with which texts and fixes, and in which order.
#include "validation/validation_song_fixture.h"

#include "model/import_notice_kind.h"
#include "model/song_import_notices.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;
using Action = SuggestionAction;

// Adds nothing to the fixture; it names the suite and serves as base for the parameterized
// empty-lyric tests below.
class ValidatorTest : public ValidationFixture {};

TEST_F(ValidatorTest, OnlyMutedTrackGivesTheAllMutedWarningAlone)
{
    // The note has a good lyric and would be sung if the track were not muted, so the single
    // warning comes from muting alone.
    const auto issues = check(song({track({note(0, 480, "あ")}, "", true)}));
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].category, Category::allTracksMuted);
    EXPECT_EQ(issues[0].severity, Severity::warning);
    EXPECT_TRUE(issues[0].wholeSong);
    EXPECT_FALSE(issues[0].detail.has_value());
}

TEST_F(ValidatorTest, NothingToSingExceptInANewProject)
{
    MusicDocument fresh = song({track({})});
    fresh.madeAsNewProject = true;
    EXPECT_TRUE(check(fresh).isEmpty());

    // The same empty track without the new-project mark is an error, so that flag alone silences
    // the check above.
    MusicDocument loaded = song({track({})});
    auto issues = check(loaded);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].category, Category::noSungNotes);
    EXPECT_EQ(issues[0].severity, Severity::error);
    EXPECT_EQ(issues[0].message, u8("歌う音がありません"));

    // A song with no tracks at all takes the same path as one whose track has no notes.
    issues = check(song({}));
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].category, Category::noSungNotes);
}

TEST_F(ValidatorTest, TrackWithoutAnyLyricIsReportedOnceWithDetailByNotices)
{
    // A space, a line break and an empty string all count as no lyric. Three such notes and no
    // other give one issue for the track, with the count 3 in its message, instead of three
    // issues.
    MusicDocument d = song({track({note(0, 480, " "), note(480, 480, "\n"), note(960, 480, "")})});
    auto issues = ofCategory(check(d), Category::emptyLyric);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].message, u8("1トラック：歌詞が1つも入っていません（3音）"));
    // The issue speaks for the whole track, so it names no single note.
    EXPECT_FALSE(issues[0].noteID.has_value());
    EXPECT_TRUE(issues[0].detail->startsWith(u8("読み込んだファイルに歌詞が入っていない")));

    // With this notice on the track, the detail no longer says that the file had no lyrics but
    // points to the notice. The message text of the notice plays no part in the filtered result,
    // as only the empty-lyric category is looked at.
    ImportNoticeKind placement;
    placement.key = QStringLiteral("midiLyricNotPlaced");
    placement.message = u8("歌詞を置けませんでした");
    addImportNotice(d, placement, 0, std::nullopt, 0, std::nullopt, 1, {});
    issues = ofCategory(check(d), Category::emptyLyric);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(*issues[0].detail,
              u8("ファイルの歌詞を付けられなかった所があります（知らせの行を見てください）。歌詞を入力すると歌えます。"));
}

TEST_F(ValidatorTest, ErrorsOfAnUnvoicedTrackBecomeWarningsWhenAnotherTrackHasAVoice)
{
    // Both tracks hold the same bad lyric, and they differ only in the voice name. Any difference
    // between the two issues therefore comes from which track is sung.
    const MusicDocument d = song({track({note(0, 480, "x")}), track({note(0, 480, "x")}, "NAKUMO")});
    const auto issues = check(d);
    // Issues are sorted by severity first, so the one for track 1 may come before the one for
    // track 0. Looking them up by track avoids relying on position.
    const auto first = std::find_if(issues.cbegin(), issues.cend(), [](const auto &i) {
        return i.trackIndex == 0 && i.category == Category::mixedDigits;
    });
    const auto second = std::find_if(issues.cbegin(), issues.cend(), [](const auto &i) {
        return i.trackIndex == 1 && i.category == Category::mixedDigits;
    });
    // Both iterators are dereferenced below, so a missing issue has to stop the test here.
    ASSERT_NE(first, issues.cend());
    ASSERT_NE(second, issues.cend());
    EXPECT_EQ(second->severity, Severity::error);
    EXPECT_EQ(first->severity, Severity::warning);
    // Only the severity and the detail change for the unsung track; the message and the fixes stay
    // the same.
    EXPECT_EQ(first->message, second->message);
    EXPECT_EQ(first->suggestions, second->suggestions);
    const QString lead = u8("このトラックは合成しません（合成するのは声の付いたトラックです）。合成に使う時は、次のとおり直してください。");
    // The lead sentence stands on a line of its own in front of the detail, and the closing check
    // shows that the explanation is still there, worded as a condition.
    EXPECT_TRUE(first->detail->startsWith(lead + QLatin1Char('\n')));
    EXPECT_TRUE(first->detail->endsWith(u8("合成に使う時は、NEUTRINO はこの歌詞を読めないため、曲全体が歌えなくなります。")));
}

TEST_F(ValidatorTest, WithoutVoicesTheCurrentTrackIsTheSungOneUnlessIgnored)
{
    const MusicDocument d = song({track({note(0, 480, "x")}), track({note(0, 480, "x")})});
    // Info doubles as the answer for no such issue. That cannot hide a missing one, because the
    // expectations below ask for error or warning.
    const auto severityOf = [](const QList<ValidationIssue> &issues, int track) {
        for (const auto &i : issues) {
            if (i.trackIndex == track && i.category == Category::mixedDigits)
                return i.severity;
        }
        return Severity::info;
    };
    // No track has a voice, so the current track, index 1, counts as the sung one and track 0
    // drops to a warning.
    auto issues = check(d, 1, false);
    EXPECT_EQ(severityOf(issues, 1), Severity::error);
    EXPECT_EQ(severityOf(issues, 0), Severity::warning);
    for (const auto &i : issues) {
        // The lead differs from the one used when another track has a voice: here it says that the
        // track is not synthesized at the moment.
        if (i.trackIndex == 0 && i.category == Category::mixedDigits)
            EXPECT_TRUE(i.detail->startsWith(u8("このトラックは今は合成しません")));
    }
    // With the last argument true the choice of current track no longer matters, and both tracks
    // keep their errors.
    issues = check(d, 1, true);
    EXPECT_EQ(severityOf(issues, 0), Severity::error);
    EXPECT_EQ(severityOf(issues, 1), Severity::error);
}

TEST_F(ValidatorTest, IssuesComeErrorsFirstThenByTickKeepingTrackOrder)
{
    // The bad lyric at tick 960 sits in the first track, while the later changes add a zero tempo
    // at tick 0 and silent notes at tick 1440 in both tracks. Sorting thus has to mix issues from
    // different tracks and from the tempo map.
    MusicDocument d = song({track({note(960, 480, "x"), note(1440, 480, "あ")}),
                            track({note(0, 480, "あ"), note(1440, 480, "あ")})});
    d.tracks[0].notes[1].velocity = 0;
    d.tracks[1].notes[1].velocity = 0;
    d.tempoMap.append(TempoEvent{0, 0.0});
    // Passing true judges both tracks alike, so the two velocity issues share severity as well as
    // tick and form a real tie.
    const auto issues = check(d, 0, true);
    ASSERT_GE(issues.size(), 4);
    for (qsizetype i = 1; i < issues.size(); ++i) {
        const auto &a = issues[i - 1];
        const auto &b = issues[i];
        EXPECT_TRUE(a.severity < b.severity || (a.severity == b.severity && a.tick <= b.tick));
    }
    QList<int> tracksAt1440;
    for (const auto &i : issues) {
        if (i.category == Category::ghostVelocity)
            tracksAt1440.append(i.trackIndex);
    }
    // With equal severity and tick, the order in which the tracks were checked remains: track 0,
    // then track 1.
    EXPECT_EQ(tracksAt1440, (QList<int>{0, 1}));
}

TEST_F(ValidatorTest, ExactIssuesOfASmallSongInTheirOrder)
{
    // The lengths are chosen to set off known checks. The first note lasts 29 ticks, and 29/480
    // gives the 0.06 beats in its message. The second note ends at 480 + 480 = 960 and the third
    // starts at 1000, which leaves the rest of 40 ticks, or 0.08 beats.
    MusicDocument d = song({track({note(0, 29, "ゃ"), note(480, 480, ""), note(1000, 480, "か")})});
    d.tracks[0].notes[0].velocity = 0;
    const auto issues = check(d);
    struct Expected {
        Severity severity;
        Category category;
        int64_t tick;
        const char *message;
        QStringList labels;
    };
    const QList<Expected> expected{
        {Severity::error,
         Category::emptyLyric,
         480,
         "1トラック 1小節目：歌詞が空です",
         {u8("休符にする"), u8("このまま（歌詞を入れる）")}},
        // One note's warnings at one tick keep the order the checks run in.
        {Severity::warning, Category::standaloneSpecial, 0, "単独「ゃ」音符", {u8("「や」にする")}},
        {Severity::warning,
         Category::zeroLength,
         0,
         "ごく短い音符（0.06拍・29tk）",
         {u8("長さを 32分音符に広げる（後ろの休符を使う）")}},
        {Severity::warning,
         Category::invalidYouon,
         0,
         "不正な拗音「ゃ」",
         {u8("「や」にする（拗音→大書き）")}},
        {Severity::warning,
         Category::ghostVelocity,
         0,
         "velocity 0 の音符（合成では歌われます）",
         {u8("このまま歌わせる（velocity を 100 にする）"), u8("休符にする")}},
        {Severity::info,
         Category::shortRestBefore,
         1000,
         "直前に短い休符（0.08拍・40tk）",
         {u8("前の音を伸ばして隙間を詰める（40tk）"), u8("このまま")}},
    };
    // The loop below indexes both lists with one counter, so differing sizes have to end the test
    // first.
    ASSERT_EQ(issues.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(issues[i].severity, expected[i].severity) << i;
        EXPECT_EQ(issues[i].category, expected[i].category) << i;
        EXPECT_EQ(issues[i].tick, expected[i].tick) << i;
        EXPECT_EQ(issues[i].trackIndex, 0) << i;
        EXPECT_EQ(issues[i].message, u8(expected[i].message)) << i;
        EXPECT_EQ(labels(issues[i]), expected[i].labels) << i;
        EXPECT_FALSE(issues[i].wholeSong) << i;
        EXPECT_FALSE(issues[i].noticeID) << i;
    }
    // The error at tick 480 belongs to the second note yet comes first, because severity outranks
    // the tick. The warnings of the first note follow, and the info on the third note is last.
    EXPECT_EQ(issues[0].noteID, d.tracks[0].notes[1].id);
    EXPECT_EQ(issues[1].noteID, d.tracks[0].notes[0].id);
    EXPECT_EQ(issues[5].noteID, d.tracks[0].notes[2].id);
}

TEST_F(ValidatorTest, EveryRunGivesFreshIdentifiers)
{
    const MusicDocument d = song({track({note(0, 480, "x")})});
    const auto a = check(d);
    const auto b = check(d);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a[0].id, b[0].id);
    // The identifier takes part in comparing issues, so equal findings from two runs do not
    // compare equal. Code that matches issues across runs has to compare other fields.
    EXPECT_NE(a[0], b[0]);
}

// --- Tempo and time signatures -------------------------------------------

TEST_F(ValidatorTest, TempoAndSignatureEventsAsStored)
{
    // The map holds two events at tick 0, one of 0 BPM, one of exactly 1000 and one of 1000.5.
    // Three issues result: the duplicate, the zero and the 1000.5. A tempo of 1000 is still
    // accepted, so the upper limit is inclusive.
    MusicDocument d = song({track({note(0, 480, "あ")})});
    d.tempoMap = {TempoEvent{0, 120}, TempoEvent{0, 90}, TempoEvent{960, 0}, TempoEvent{1920, 1000},
                  TempoEvent{3840, 1000.5}};
    // Only 3/6 and 0/4 are reported: the first for its lower number, the second for its upper one.
    // 7/8 and 5/1 pass, so a lower number of 1 is valid.
    d.timeSignatures = {TimeSignatureEvent{0, 4, 4}, TimeSignatureEvent{1920, 3, 6}, TimeSignatureEvent{3840, 7, 8},
                        TimeSignatureEvent{5760, 5, 1}, TimeSignatureEvent{7680, 0, 4}};
    const auto tempos = ofCategory(check(d), Category::tempoIssue);
    ASSERT_EQ(tempos.size(), 3);
    EXPECT_EQ(tempos[0].message, u8("同じ位置にテンポが重複"));
    EXPECT_TRUE(tempos[0].detail->contains(u8("（♩=120・♩=90）")));
    // Of several tempos on one tick, the last in the list takes effect, so the detail names 90 and
    // not 120.
    EXPECT_TRUE(tempos[0].detail->contains(u8("今は最後の ♩=90 で鳴っています")));
    EXPECT_EQ(tempos[1].message, u8("異常なテンポ (0.0 BPM)"));
    EXPECT_EQ(tempos[1].tick, 960);
    EXPECT_EQ(tempos[2].tick, 3840);
    EXPECT_TRUE(tempos[0].wholeSong);

    const auto signatures = ofCategory(check(d), Category::timeSigIssue);
    ASSERT_EQ(signatures.size(), 2);
    EXPECT_EQ(signatures[0].message, u8("不正な拍子 (3/6)"));
    EXPECT_EQ(signatures[1].message, u8("不正な拍子 (0/4)"));
}

TEST_F(ValidatorTest, ThreeTemposOnOneTickGiveTwoDuplicateWarnings)
{
    MusicDocument d = song({track({note(0, 480, "あ")})});
    // One warning comes for each event beyond the first, so three events give two. Both carry the
    // same detail, as it describes the tick and not a single event.
    d.tempoMap = {TempoEvent{0, 120}, TempoEvent{0, 90}, TempoEvent{0, 60}};
    const auto tempos = ofCategory(check(d), Category::tempoIssue);
    ASSERT_EQ(tempos.size(), 2);
    EXPECT_EQ(tempos[0].detail, tempos[1].detail);
}

// --- Import notices ---------------------------------------------------------

TEST_F(ValidatorTest, OwnBarLimitErrorSupersedesNoticesOfThatTrackAndWholeSongNotices)
{
    // The second track has a note at 2000 * 1920 = 3,840,000 ticks. At 1920 ticks to a 4/4 bar
    // that is the start of bar 2001, far enough for the check to raise its own limit error on this
    // track.
    MusicDocument d = song({track({note(0, 480, "あ")}, "NAKUMO"),
                            track({note(0, 480, "あ"), note(2000 * 1920, 480, "あ")}, "NAKUMO")});
    ImportNoticeKind limit;
    limit.key = QStringLiteral("tooManyBars");
    limit.severity = Severity::warning;
    limit.category = Category::beyondExportLimit;
    limit.message = u8("小節が多すぎます");
    // Three copies of one notice differ in their target: track 1, track 0 and the whole song. The
    // error found on track 1 replaces the notices for that track and for the whole song, while the
    // one for track 0 stays.
    addImportNotice(d, limit, 1, std::nullopt, 0, std::nullopt, 1, {});
    addImportNotice(d, limit, 0, std::nullopt, 0, std::nullopt, 1, {});
    addImportNotice(d, limit, std::nullopt, std::nullopt, 0, std::nullopt, 1, {});
    const auto limits = ofCategory(check(d), Category::beyondExportLimit);
    ASSERT_EQ(limits.size(), 2);
    EXPECT_EQ(limits[0].severity, Severity::error);
    // An issue without a notice ID was found by the check itself; one that has it comes from a
    // stored import notice.
    EXPECT_FALSE(limits[0].noticeID.has_value());
    EXPECT_EQ(limits[0].trackIndex, 1);
    EXPECT_EQ(limits[1].trackIndex, 0);
    EXPECT_TRUE(limits[1].noticeID.has_value());
}

TEST_F(ValidatorTest, UnsungLyricLineNoticeGoesForSungTracksAndLosesTrackChoiceElsewhere)
{
    // The second track has a voice and so is the sung one, which leaves track 0 unsung.
    MusicDocument d = song({track({note(0, 480, "あ")}), track({note(0, 480, "あ")}, "NAKUMO")});
    ImportNoticeKind kind;
    kind.key = QStringLiteral("mxUnsungLyricLine");
    kind.message = u8("歌われない歌詞の行があります");
    kind.buttons = {u8("このトラックを選ぶ"), u8("このまま")};
    // The fix lists run parallel to the buttons above: the first list belongs to the first button,
    // the second to the second.
    const QList<QList<Action>> fixes{{Action::selectTrack(d.tracks[0].id)}, {Action::keepAsIs()}};
    addImportNotice(d, kind, 1, std::nullopt, 0, std::nullopt, 1, fixes);
    EXPECT_TRUE(ofCategory(check(d), Category::importNotice).isEmpty());

    // Notices add up in the document, so the earlier one has to go before the same kind is placed
    // on track 0.
    d.importNotices.clear();
    addImportNotice(d, kind, 0, std::nullopt, 0, std::nullopt, 1, fixes);
    const auto notices = ofCategory(check(d), Category::importNotice);
    ASSERT_EQ(notices.size(), 1);
    // The button for choosing a track is dropped together with its action, and keeping things as
    // they are is the one choice left.
    EXPECT_EQ(labels(notices[0]), QStringList{u8("このまま")});
}

// --- Empty lyrics -------------------------------------------------------------

struct EmptyLyricCase
{
    const char *name;
    QList<NoteEvent> notes;
    qsizetype issueIndex; // which empty-lyric issue to look at
    QStringList labels;
    // Whether the detail must contain the hint that entering a vowel here joins the note to the
    // previous one. It is separate from the labels because the hint can appear without the join
    // button.
    bool tieDetail;
};

// Combines the usual fixture with the parameter interface, so the language and voice range setup
// also runs around each case.
class ValidatorEmptyLyricTest : public ValidatorTest, public ::testing::WithParamInterface<EmptyLyricCase> {};

TEST_P(ValidatorEmptyLyricTest, FixesAndDetail)
{
    const EmptyLyricCase &c = GetParam();
    const auto issues = ofCategory(check(song({track(c.notes)})), Category::emptyLyric);
    // Guards the indexing below: a case that looks at index 1 needs at least two issues.
    ASSERT_GT(issues.size(), c.issueIndex);
    const ValidationIssue &issue = issues[c.issueIndex];
    EXPECT_EQ(issue.severity, Severity::error);
    EXPECT_EQ(labels(issue), c.labels);
    EXPECT_EQ(issue.detail->contains(u8("ここに母音を入れると正しく繋がります")), c.tieDetail);
}

// The join is offered when the note touches the previous one or leaves a gap of 480 - 450 = 30
// ticks, but not at 480 - 380 = 100. The second of two empty notes offers to join both at once.
// After a small tsu the join button is missing although the vowel hint stays, and a first note has
// nothing before it to extend.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidatorEmptyLyricTest,
    ::testing::Values(
        EmptyLyricCase{"Touching", {note(0, 480, "か"), note(480, 480, "")}, 0, {u8("前の音を伸ばす「ー」でつなぐ")}, true},
        EmptyLyricCase{"Gap30", {note(0, 450, "か"), note(480, 480, "")}, 0,
                       {u8("前の音を伸ばす「ー」でつなぐ（隙間 30tk を詰める）")}, true},
        EmptyLyricCase{"SecondOfTwo", {note(0, 480, "か"), note(480, 480, ""), note(960, 480, "")}, 1,
                       {u8("前の音を伸ばす「ー」でつなぐ（歌詞の無い 2 音）")}, true},
        EmptyLyricCase{"Gap100", {note(0, 380, "か"), note(480, 480, "")}, 0,
                       {u8("休符にする"), u8("このまま（歌詞を入れる）")}, false},
        EmptyLyricCase{"AfterSokuon", {note(0, 480, "っ"), note(480, 480, "")}, 0,
                       {u8("休符にする"), u8("このまま（歌詞を入れる）")}, true},
        EmptyLyricCase{"FirstNote", {note(0, 480, ""), note(480, 480, "か")}, 0,
                       {u8("休符にする"), u8("このまま（歌詞を入れる）")}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ValidatorTest, EmptyLyricJoinActionsAndMessage)
{
    const MusicDocument d = song({track({note(0, 450, "か"), note(480, 480, "")})});
    const auto issues = ofCategory(check(d), Category::emptyLyric);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].message, u8("1トラック 1小節目：歌詞が空です"));
    const NoteEvent &ka = d.tracks[0].notes[0];
    const NoteEvent &empty = d.tracks[0].notes[1];
    // The fix is one sequence of two steps: the previous note keeps its start at 0 and grows from
    // 450 to 480 ticks, closing the gap of 30, and then the empty note receives the long-vowel
    // mark.
    EXPECT_EQ(issues[0].suggestions[0].action,
              Action::sequence({Action::setTiming({NoteTimingEdit{ka.id, 0, 480}}),
                                Action::setLyrics({NoteLyricEdit{empty.id, u8("ー")}})}));
}

TEST_F(ValidatorTest, EmptyNoteThatIsNotSungGetsNoEmptyLyricIssue)
{
    // Both notes start at tick 0 and last equally long, and the one with a lyric is sung. The
    // empty one is left out of singing, so its missing lyric raises no issue.
    const auto issues = ofCategory(check(song({track({note(0, 480, "あ"), note(0, 480, "")})})),
                                   Category::emptyLyric);
    EXPECT_TRUE(issues.isEmpty());
}

} // namespace
} // namespace orvel::test
