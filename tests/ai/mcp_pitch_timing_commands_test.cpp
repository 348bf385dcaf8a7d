/*
 * Checks the commands that edit a pitch curve and phoneme boundaries, down to exact floats, change
 * counts, refusal texts and undo labels. The fixture installs one curve as both the original and
 * the edited one, so an edit shows as a difference between them and a reset has something to
 * return to. Each test opens a song, sets a curve or phonemes on the model, sends JSON arguments
 * and then reads both the reply and the model. Refusal tables compare snapshots around each call,
 * since a refused command must leave the state as it was.
 */
#include "mcp_command_fixture.h"

#include "ai/mcp_pitch_commands.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvel;

namespace {

using Code = McpError::Code;

class McpPitchTimingTest : public test::McpCommandTest {
  protected:
    // A synthesised curve of the first track: `frames` frames of `hz` every 25 ms.
    void synthesise(QList<float> frames, double leadIn = 0.0)
    {
        PitchCurve curve;
        curve.frequencies = std::move(frames);
        curve.frameIntervalSec = 0.025;
        model().setOriginalPitchCurve(curve);
        model().setEditedPitchCurve(curve);
        // Flatten and note indices find their notes through this ID, so a song must be open before
        // this runs: it reads tracks[0].
        model().setPitchCurveTrackID(model().document().tracks[0].id);
        model().setF0DisplayOffsetSec(leadIn);
    }
    QList<float> frames() { return model().editedPitchCurve()->frequencies; }
};

// At 10 Hz a period is 0.1 s, or four frames of 25 ms, so the sine takes the values 0, 1, 0, -1
// and repeats. The comparisons have no tolerance, so the expected values must go through the same
// float rounding as the command.
TEST_F(McpPitchTimingTest, VibratoRoundsItsDepthToFloatAndLeavesUnvoicedFrames)
{
    open(test::smallSong());
    QList<float> flat(8, 440.0f);
    flat[5] = 0.0f;
    synthesise(flat);
    const McpJSON reply = result(QStringLiteral("pitch.vibrato"), R"({"rateHz":10})");
    // The request sends no depthCent, so the default of 40 cents applies: a ratio of 2^(40/1200),
    // about 1.0234.
    const float depth = float(std::pow(2.0, 40.0 / 1200.0));
    const QList<float> bent = frames();
    EXPECT_EQ(bent[0], 440.0f) << "phase 0 at the first frame";
    EXPECT_EQ(bent[1], 440.0f * depth) << "a quarter period later: exactly the depth";
    EXPECT_EQ(bent[2], 440.0f);
    // The trough mirrors the crest in ratio, not in cents: 1 - (depth - 1) is about 0.9766, where
    // 2^(-40/1200) would give about 0.9772.
    EXPECT_EQ(bent[3], 440.0f * float(1.0 - double(depth - 1.0f)));
    EXPECT_EQ(bent[5], 0.0f);
    EXPECT_EQ(field(reply, "changedFrames"), McpJSON(3)) << "frames 1, 3 and 7: the others lie at a zero of the sine or are unvoiced";
    EXPECT_EQ(bent[7], bent[3]);
    EXPECT_EQ(field(reply, "undoLabel"), McpJSON(QStringLiteral("F0 / AI：ビブラート")));
    EXPECT_EQ(model().undoHistoryLabels().first(), QStringLiteral("F0 / AI：ビブラート"));

    EXPECT_EQ(field(result(QStringLiteral("pitch.summary")), "edited"), McpJSON(true));
    EXPECT_EQ(field(result(QStringLiteral("pitch.reset")), "committed"), McpJSON(true));
    EXPECT_EQ(field(result(QStringLiteral("pitch.summary")), "edited"), McpJSON(false));
    EXPECT_EQ(field(result(QStringLiteral("pitch.reset")), "committed"), McpJSON(false)) << "nothing left to reset";
}

TEST_F(McpPitchTimingTest, DrawFlattenAndTheWindowsStart)
{
    open(test::smallSong()); // 120 bpm: a beat is 0.5 s, 20 frames
    synthesise(QList<float>(100, 0.0f));
    EXPECT_EQ(field(result(QStringLiteral("pitch.draw"), R"({"points":[{"tick":480,"pitch":60}]})"), "changedFrames"), McpJSON(1));
    EXPECT_EQ(frames()[20], McpPitchCommands::frequency(60, 0)) << "one point sets one frame, unvoiced or not";

    // Between two points the pitch runs linearly in semitones: frame 10 lies halfway from 60 to 62
    // and gets the frequency of 61, not the mean of two frequencies. Frame 21, just past the last
    // point, stays unvoiced.
    ASSERT_TRUE(call(QStringLiteral("pitch.draw"), R"({"points":[{"tick":0,"pitch":60},{"tick":480,"pitch":62.0}]})").ok);
    EXPECT_EQ(frames()[10], McpPitchCommands::frequency(61, 0));
    EXPECT_EQ(frames()[20], McpPitchCommands::frequency(62, 0));
    EXPECT_EQ(frames()[21], 0.0f);

    synthesise(QList<float>(100, 0.0f));
    const McpJSON flattened = result(QStringLiteral("pitch.flatten"), R"({"indices":[1]})");
    EXPECT_EQ(field(flattened, "changedFrames"), McpJSON(21)) << "frames 20 to 40 of the second note";
    EXPECT_EQ(frames()[30], McpPitchCommands::frequency(62, 0));
    EXPECT_EQ(frames()[19], 0.0f);

    // fromTick null starts at tick 0's time, after the lead-in; no fromTick at frame 0.
    QList<float> edited(100, 300.0f);
    synthesise(QList<float>(100, 440.0f), 0.1);
    model().setEditedPitchCurve(PitchCurve{edited, 0.025});
    // With a lead-in of 0.1 s, tick 0 falls on frame 0.1 / 0.025 = 4, so 100 - 4 = 96 frames go
    // back.
    EXPECT_EQ(field(result(QStringLiteral("pitch.reset"), R"({"fromTick":null})"), "changedFrames"), McpJSON(96));
    model().setEditedPitchCurve(PitchCurve{edited, 0.025});
    EXPECT_EQ(field(result(QStringLiteral("pitch.reset")), "changedFrames"), McpJSON(100));
    // At 120 bpm tick 100000 is about 104 s, far beyond the 2.5 s of curve. An empty window is a
    // success that changes nothing and makes no undo step.
    model().setEditedPitchCurve(PitchCurve{edited, 0.025});
    EXPECT_EQ(result(QStringLiteral("pitch.reset"), R"({"fromTick":100000})"),
              parse(R"({"changedFrames":0,"committed":false,"undoLabel":null})"));
}

TEST_F(McpPitchTimingTest, PitchRefusals)
{
    open(test::smallSong());
    EXPECT_EQ(result(QStringLiteral("pitch.summary")), parse(R"({"available":false})"));
    EXPECT_EQ(call(QStringLiteral("pitch.smooth")),
              failure(Code::notAvailable, QStringLiteral("ピッチ曲線がありません。先に曲を歌わせてください（曲線は合成の後に出来ます）")));
    synthesise(QList<float>(40, 220.0f));
    QByteArray many = "[";
    for (int i = 0; i < 2001; ++i)
        many += (i ? "," : "") + QByteArray(R"({"tick":)") + QByteArray::number(i) + R"(,"pitch":60})";
    many += "]";
    const Snapshot before = snapshot();
    // Some rows break two rules at once to fix which is reported first: depthCent before rateHz,
    // windowSize before fromTick. A toTick of null still counts as given and clashes with indices.
    // Positions count from 0, so the repeated tick is blamed on point 1.
    const struct {
        const char *command;
        QByteArray args;
        McpResponse reply;
    } cases[] = {
        {"pitch.vibrato", R"({"depthCent":201,"rateHz":0})", failure(Code::badRequest, QStringLiteral("depthCent は 1.0〜200.0 の数で渡してください"))},
        {"pitch.vibrato", R"({"rateHz":0.4})", failure(Code::badRequest, QStringLiteral("rateHz は 0.5〜15.0 の数で渡してください"))},
        {"pitch.vibrato", R"({"rateHz":1,"indices":[0],"toTick":null})", failure(Code::badRequest, QStringLiteral("indices と fromTick・toTick は一緒に渡せません"))},
        {"pitch.smooth", R"({"windowSize":9.5,"fromTick":-1})", failure(Code::badRequest, QStringLiteral("windowSize は 3〜51 の整数で渡してください"))},
        {"pitch.draw", R"({"points":[]})", failure(Code::badRequest, QStringLiteral("points に {tick, pitch} を1つ以上渡してください"))},
        {"pitch.draw", R"({"points":)" + many + "}", failure(Code::limitExceeded, QStringLiteral("1回で描けるのは 2000 点までです"))},
        {"pitch.draw", R"({"points":[{"tick":0,"pitch":60},{"tick":0,"pitch":61}]})", failure(Code::badRequest, QStringLiteral("points の tick は前の点より大きく渡してください（1 番目）"))},
        {"pitch.draw", R"({"points":[{"tick":0,"pitch":128}]})", failure(Code::badRequest, QStringLiteral("0 番目の pitch は 0〜127 の数で渡してください"))},
        {"pitch.draw", R"({"points":[{"tick":0}]})", failure(Code::badRequest, QStringLiteral("points の 0 番目は {tick, pitch} で渡してください"))},
        {"pitch.draw", R"({"points":[{"tick":-1,"pitch":60}]})", failure(Code::badRequest, QStringLiteral("0 番目の tick は 0〜268435455 の整数で渡してください"))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(call(QString::fromUtf8(c.command), c.args), c.reply) << c.args.left(100).toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    // The curve's track deleted: flatten cannot know the notes.
    model().setPitchCurveTrackID(QUuid::createUuid());
    // Flatten needs the notes even for a tick range, so both forms are refused. Smooth needs them
    // only to turn indices into a time span, and its message points to ticks instead.
    for (const char *args : {"", R"({"fromTick":0,"toTick":480})"})
        EXPECT_EQ(call(QStringLiteral("pitch.flatten"), args), failure(Code::notAvailable, QStringLiteral("曲線を作ったトラックが分かりません")));
    EXPECT_EQ(call(QStringLiteral("pitch.smooth"), R"({"indices":[0]})"),
              failure(Code::notAvailable, QStringLiteral("曲線を作ったトラックが分かりません。fromTick・toTick で渡してください")));
}

TEST_F(McpPitchTimingTest, TimingReadsPagesAndMovesSeeEarlierMovesOfTheCall)
{
    open(test::smallSong());
    EXPECT_EQ(result(QStringLiteral("timing.read")), parse(R"({"available":false})"));
    EXPECT_EQ(call(QStringLiteral("timing.read"), R"({"limit":501})"),
              failure(Code::badRequest, QStringLiteral("limit は 1〜500 の整数で渡してください")))
        << "the arguments are read before the timing";
    EXPECT_EQ(call(QStringLiteral("timing.move"), R"({"edits":[]})"),
              failure(Code::notAvailable, QStringLiteral("音素の境目がありません。先に曲を歌わせてください（境目は合成の後に出来ます）")));

    // Audio seconds: pau 0–1.25, k 1.25–1.5, a 1.5–3.25, with a 0.25 s lead-in.
    model().setF0DisplayOffsetSec(0.25);
    // Times count units of 100 ns here: 12'500'000 is 1.25 s. Each phoneme starts where the one
    // before it ends.
    model().setPhonemes(PhonemeList{{Phoneme{0, 12'500'000, QStringLiteral("pau")},
                                     Phoneme{12'500'000, 15'000'000, QStringLiteral("k")},
                                     Phoneme{15'000'000, 32'500'000, QStringLiteral("a")}}});
    const McpJSON read = result(QStringLiteral("timing.read"), R"({"limit":2})");
    EXPECT_EQ(field(read, "count"), McpJSON(3));
    EXPECT_EQ(field(read, "nextOffset"), McpJSON(2));
    const McpJSON::Array rows = *field(read, "phonemes").asArray();
    ASSERT_EQ(rows.size(), 2u);
    // Reported times are relative to tick 0, that is audio time minus the lead-in. The pau starts
    // at -0.25 s, whose tick is held at 0, and k at 1.25 - 0.25 = 1.0 s, two beats or tick 960.
    EXPECT_EQ(field(rows[0], "startSec").asDouble(), -0.25);
    EXPECT_EQ(field(rows[0], "tick"), McpJSON(0));
    EXPECT_EQ(field(rows[1], "startSec").asDouble(), 1.0);
    EXPECT_EQ(field(rows[1], "tick"), McpJSON(960));
    EXPECT_EQ(field(result(QStringLiteral("timing.read"), R"({"offset":9})"), "phonemes"), McpJSON(McpJSON::Array{}));

    const Snapshot before = snapshot();
    // A boundary must lie strictly between the previous phoneme's start and this one's end: for
    // phoneme 2 that is 1.0 to 3.25 - 0.25 = 3.0, so 3 itself is refused.
    const struct {
        QByteArray args;
        McpResponse reply;
    } cases[] = {
        {R"({"edits":[{"index":0,"startSec":0.5}]})", failure(Code::badRequest, QStringLiteral("0 番の音素の頭は動かせません（前の音素がありません）"))},
        {R"({"edits":[{"index":3,"startSec":0.5}]})", failure(Code::notFound, QStringLiteral("音素 3 はありません（音素は 3 個）"))},
        {R"({"edits":[{"index":"1","startSec":0.5}]})", failure(Code::badRequest, QStringLiteral("edits の 0 番目の index は整数で渡してください"))},
        {R"({"edits":[{"index":1,"startSec":1000000}]})", failure(Code::badRequest, QStringLiteral("edits の 0 番目の startSec は秒の数で渡してください"))},
        {R"({"edits":[{"index":1,"startSec":1e6}]})", failure(Code::badRequest, QStringLiteral("edits の 0 番目の startSec は秒の数で渡してください"))},
        {R"({"edits":[{"index":2,"startSec":3}]})", failure(Code::badRequest, QStringLiteral("edits の 0 番目：音素 2 の頭は 1.0 秒より後・3.0 秒より前で渡してください（前の音素の頭とこの音素の尻の間）"))},
        {R"({"edits":[{"index":1,"startSec":-0.25}]})", failure(Code::badRequest, QStringLiteral("edits の 0 番目：音素 1 の頭は -0.25 秒より後・1.25 秒より前で渡してください（前の音素の頭とこの音素の尻の間）"))},
        // The second edit sees the first: phoneme 1 now ends at 1.125.
        {R"({"edits":[{"index":2,"startSec":1.125},{"index":1,"startSec":1.2}]})", failure(Code::badRequest, QStringLiteral("edits の 1 番目：音素 1 の頭は -0.25 秒より後・1.125 秒より前で渡してください（前の音素の頭とこの音素の尻の間）"))},
        {R"({"edits":[{"index":1,"startSec":0.5,"x":1}]})", failure(Code::badRequest, QStringLiteral("edits の 0 番目は {index, startSec} で渡してください"))},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(call(QStringLiteral("timing.move"), c.args), c.reply) << c.args.toStdString();
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(model().phonemes()->phonemes.at(1).startNS, 12'500'000);

    EXPECT_EQ(result(QStringLiteral("timing.move"), R"({"edits":[{"index":2,"startSec":1.125},{"index":1,"startSec":1.0625}]})"),
              parse(R"({"changedBoundaries":2,"committed":true,"undoLabel":"AI：音素の境目を動かす"})"));
    // Adding the lead-in gives 1.0625 + 0.25 = 1.3125 s and 1.125 + 0.25 = 1.375 s. A boundary is
    // stored twice, as one phoneme's end and the next one's start, and both must move together.
    // These fractions are exact in binary, so no rounding blurs the check.
    const QList<Phoneme> moved = model().phonemes()->phonemes;
    EXPECT_EQ(moved[1].startNS, 13'125'000);
    EXPECT_EQ(moved[0].endNS, 13'125'000);
    EXPECT_EQ(moved[2].startNS, 13'750'000);
    EXPECT_EQ(moved[1].endNS, 13'750'000);
    // Phoneme 2 already starts at 1.125, so the net result decides the count, not the number of
    // edits.
    EXPECT_EQ(result(QStringLiteral("timing.move"), R"({"edits":[{"index":2,"startSec":1.25},{"index":2,"startSec":1.125}]})"),
              parse(R"({"changedBoundaries":0,"committed":false,"undoLabel":null})"))
        << "moved and moved back: no step";
}

} // namespace
