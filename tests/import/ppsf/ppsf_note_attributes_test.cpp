/*
 * Checks which settings of a PPSF note are reported as lost or changed on import. Literal JSON
 * goes through one of the static recorders of PPSFParser, which adds Japanese labels, phoneme
 * texts or curves to an ImportFindings that the test then reads back. The recorders add to what is
 * already there, so each case starts with fresh findings; one test passes the same findings
 * through two recorders to see their labels merge.
 */
#include "import/ppsf/ppsf_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// Malformed JSON gives an empty object, not a failure. A typo in a fixture would therefore look
// like an event without settings, and a case that expects no labels would still pass.
QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A count of zero gives an envelope with an empty list, which differs from an event without the
// envelope.
QJsonObject withPoints(int count)
{
    QJsonArray points;
    for (int i = 0; i < count; ++i)
        points.append(QJsonObject{{"pos", i * 10}, {"value", 1}});
    return QJsonObject{{"points", points}};
}

// The parameter names recorded for the one note.
QStringList paramsOf(const ImportFindings &findings)
{
    // Reads the first entry only, which is enough because the tests record settings for a single
    // note.
    return findings.noteParams.isEmpty() ? QStringList() : findings.noteParams[0].names;
}

// Static, so that each call hands out the same note object. The test that joins event and editor
// settings needs both recorders to see one and the same note.
const NoteEvent &sampleNote()
{
    static const NoteEvent note(960, 480, 60, 100, QStringLiteral("か"));
    return note;
}

TEST(PPSFNoteAttributesTest, EventSettingsAwayFromNeutralAreRecordedOnce)
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    // Neutral means 1000000 for the rates, 5 for portamento_type and 0 for vib_setting_id.
    // Settings of one group share a label, so consonant_rate and attack_speed_rate together give
    // it once. The labels come in a fixed order, consonants first and vibrato last, whatever the
    // order of the keys.
    struct Case {
        const char *event;
        QStringList params;
    } cases[] = {
        {R"({"consonant_rate": 1000000, "consonant_speed_rate": 1000000,
             "attack_speed_rate": 1000000, "release_speed_rate": 1000000,
             "portamento_type": 5, "vib_setting_id": 0})",
         {}},
        {R"({"consonant_rate": 500000, "attack_speed_rate": 2000000})", {s("子音・立ち上がり")}},
        {R"({"adjust_speed": true})", {s("子音・立ち上がり")}},
        {R"({"vcl_like_note_off": 1})", {s("子音・立ち上がり")}},
        {R"({"adjust_speed": false, "vcl_like_note_off": 0})", {}},
        {R"({"consonant_rate": "500000"})", {}}, // a string is no number
        {R"({"portamento_type": 3})", {s("ポルタメント")}},
        {R"({"vib_setting_id": 2})", {s("ビブラート")}},
        {R"({"portamento_type": 3, "vib_setting_id": 1, "consonant_rate": 1})",
         {s("子音・立ち上がり"), s("ポルタメント"), s("ビブラート")}},
    };
    for (const Case &c : cases) {
        ImportFindings findings;
        PPSFParser::recordEventNoteAttributes(parsed(c.event), sampleNote(), findings);
        EXPECT_EQ(paramsOf(findings), c.params) << c.event;
    }
}

TEST(PPSFNoteAttributesTest, EnvelopesCountOnlyWithPoints)
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    struct Case {
        const char *key;
        int points;
        QStringList params;
    } cases[] = {
        {"portamento_envelope", 1, {s("ポルタメント")}},
        {"note_on_pit_envelope", 0, {}},
        {"note_on_pit_envelope", 1, {s("ピッチ曲線")}},
        {"note_off_pit_envelope", 2, {s("ピッチ曲線")}},
        {"vib_depth", 1, {s("ビブラート")}},
        {"vib_rate", 0, {}},
    };
    for (const Case &c : cases) {
        // Portamento is set to its neutral type, so a portamento label can only come from the
        // envelope under test.
        QJsonObject event{{"portamento_type", 5}};
        event.insert(QString::fromLatin1(c.key), withPoints(c.points));
        ImportFindings findings;
        PPSFParser::recordEventNoteAttributes(event, sampleNote(), findings);
        EXPECT_EQ(paramsOf(findings), c.params) << c.key << " with " << c.points << " points";
    }
    // An envelope that is not an object, or whose points are not a list.
    EXPECT_FALSE(PPSFParser::hasEnvelopePoints(QStringLiteral("e"), parsed(R"({"e": [1]})")));
    EXPECT_FALSE(
        PPSFParser::hasEnvelopePoints(QStringLiteral("e"), parsed(R"({"e": {"points": 3}})")));
}

TEST(PPSFNoteAttributesTest, ProtectedPhonemesAreRecordedWhenTheyDoNotSpellTheLyric)
{
    // Symbols are trimmed before they are compared: "k a" spells か, so nothing is told for the
    // lyric か, while for さ the text shows the lyric, the kana found and the phonemes. "x y z"
    // spells no kana, so the arrow is left out. Unprotected, blank or non-text symbols record
    // nothing.
    struct Case {
        const char *event;
        const char *lyric;
        const char *text; // nullptr: nothing recorded
        bool hasKana;
    } cases[] = {
        {R"({"protected": true, "symbols": "  k a  "})", "か", nullptr, false},
        {R"({"protected": true, "symbols": " k a "})", "さ", "さ→か（k a）", true},
        {R"({"protected": true, "symbols": "x y z"})", "さ", "さ（x y z）", false},
        {R"({"protected": false, "symbols": "k a"})", "さ", nullptr, false},
        {R"({"protected": true, "symbols": "   "})", "さ", nullptr, false},
        {R"({"protected": true, "symbols": 5})", "さ", nullptr, false},
    };
    for (const Case &c : cases) {
        const NoteEvent note(0, 480, 60, 100, QString::fromUtf8(c.lyric));
        ImportFindings findings;
        PPSFParser::recordEventNoteAttributes(parsed(c.event), note, findings);
        if (!c.text) {
            EXPECT_TRUE(findings.phoneme.isEmpty()) << c.event;
            continue;
        }
        // Guards the indexing below. A failure here leaves the whole test, so later cases are not
        // run.
        ASSERT_EQ(findings.phoneme.size(), 1) << c.event;
        EXPECT_EQ(findings.phoneme[0].text, QString::fromUtf8(c.text)) << c.event;
        EXPECT_EQ(findings.phoneme[0].kana.has_value(), c.hasKana) << c.event;
    }
}

TEST(PPSFNoteAttributesTest, EditorNoteSettingsAwayFromNeutralAreRecorded)
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    // Here the neutral values are 180 for portamento_length, -120 for portamento_offset and 1 for
    // note_env_preset_id, and 0 for the other numbers in the first case. An auto_ai_ switch counts
    // when it is true or a number other than zero, so 2 counts and 0 does not. ai_other lacks that
    // prefix and is ignored, and several switches give one label.
    struct Case {
        const char *editorNote;
        QStringList params;
    } cases[] = {
        {R"({"portamento_length": 180, "portamento_offset": -120, "note_env_preset_id": 1,
             "vibrato_preset_id": 0, "vibrato_depth": 0, "vibrato_rate": 0,
             "voice_color_id": 0, "voice_release_id": 0, "note_gain_value": 0})",
         {}},
        {R"({"portamento_length": 200})", {s("ポルタメント")}},
        {R"({"portamento_offset": -100})", {s("ポルタメント")}},
        {R"({"note_env_preset_id": 3})", {s("音の表情")}},
        {R"({"vibrato_rate": 4})", {s("ビブラート")}},
        {R"({"voice_release_id": 2})", {s("声質")}},
        {R"({"note_gain_value": -3})", {s("音量")}},
        {R"({"auto_ai_pitch": false, "auto_ai_dynamics": 0, "ai_other": true})", {}},
        {R"({"auto_ai_pitch": false, "auto_ai_vibrato": true, "auto_ai_timing": 2})",
         {s("AI の表情")}},
    };
    for (const Case &c : cases) {
        ImportFindings findings;
        PPSFParser::recordEditorNoteAttributes(parsed(c.editorNote), sampleNote(), findings);
        EXPECT_EQ(paramsOf(findings), c.params) << c.editorNote;
    }
}

TEST(PPSFNoteAttributesTest, ALabelFromTheEventAndItsEditorNoteIsRecordedOnce)
{
    // Type 1 differs from the neutral 5 and length 90 from the neutral 180, so each recorder alone
    // would add the portamento label. Together they must leave one entry with one name.
    ImportFindings findings;
    PPSFParser::recordEventNoteAttributes(parsed(R"({"portamento_type": 1})"), sampleNote(),
                                          findings);
    PPSFParser::recordEditorNoteAttributes(parsed(R"({"portamento_length": 90})"), sampleNote(),
                                           findings);
    ASSERT_EQ(findings.noteParams.size(), 1);
    EXPECT_EQ(findings.noteParams[0].names, QStringList{QStringLiteral("ポルタメント")});
}

TEST(PPSFNoteAttributesTest, ParameterCurvesNeedASequenceInUseOrLayers)
{
    // A sequence counts when it is switched on and has points; its curve starts at the first
    // point, 960 in the first case, and a position before the song such as -40 becomes 0. Layers
    // count even with the sequence off, at tick 0, and their entries need not be objects. Without
    // a name the label falls back to 声質.
    struct Case {
        const char *parameters;
        const char *label; // nullptr: no curve
        int64_t tick;
    } cases[] = {
        {R"([{"base-sequence": {"name": "dynamics", "use_sequence": true,
                                "sequence": [{"pos": 960}, {"pos": 1200}]}}])",
         "音量の曲線", 960},
        {R"([{"base-sequence": {"name": "dynamics", "use_sequence": false,
                                "sequence": [{"pos": 960}]}}])",
         nullptr, 0},
        {R"([{"base-sequence": {"name": "pitch_bend", "use_sequence": true, "sequence": []}}])",
         nullptr, 0},
        {R"([{"layers": [{}]}])", "声質", 0},
        {R"([{"base-sequence": {"name": "pitch_bend", "use_sequence": false},
              "layers": [1]}])",
         "ピッチ曲線", 0},
        {R"([{"base-sequence": {"name": "breathiness", "use_sequence": true,
                                "sequence": [{"pos": -40}]}}])",
         "声質", 0},
    };
    for (const Case &c : cases) {
        ImportFindings findings;
        // JSON that is not an array turns into an empty one here, so a broken fixture would read
        // as "no curve".
        PPSFParser::recordParameterCurves(QJsonDocument::fromJson(QByteArray(c.parameters)).array(),
                                          findings);
        if (!c.label) {
            EXPECT_TRUE(findings.curves.isEmpty()) << c.parameters;
            continue;
        }
        ASSERT_EQ(findings.curves.size(), 1) << c.parameters;
        EXPECT_EQ(findings.curves[0].name, QString::fromUtf8(c.label)) << c.parameters;
        EXPECT_EQ(findings.curves[0].tick, c.tick) << c.parameters;
    }
}

} // namespace
} // namespace orvel
