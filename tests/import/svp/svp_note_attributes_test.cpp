/*
 * Checks what the parser records about a single note's JSON attributes that a song note cannot
 * hold: detune, expression settings, language, rap and phonemes. Each test passes an object
 * through record(), which calls the parser's attribute step directly and copies the findings into
 * plain lists to compare. No project or track is built.
 */
#include "import/svp/svp_parser.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace orvel {
namespace {

struct Recorded {
    QStringList params;  // the note's parameter names
    QStringList phoneme; // phoneme finding texts
    QList<int64_t> pitchSemis;
    QStringList rap;
    QStringList foreign;
};

// The note is fixed at tick 960, length 480 and pitch 60; only its lyric varies, because findings
// quote the lyric in their texts. The japanese flag tells the parser whether the voice is
// Japanese.
Recorded record(const QJsonObject &object, bool japanese = true, const char *lyric = "か")
{
    const NoteEvent note(960, 480, 60, 100, QString::fromUtf8(lyric));
    ImportFindings findings;
    SVPParser::recordNoteAttributes(object, note, japanese, findings);
    Recorded r;
    // Parameter names are grouped per note, and only one note is recorded here, so the first entry
    // holds them all. With nothing recorded the list is empty and must not be indexed.
    if (!findings.noteParams.isEmpty())
        r.params = findings.noteParams[0].names;
    for (const auto &p : findings.phoneme)
        r.phoneme.append(p.text);
    for (const auto &p : findings.pitchWhole)
        r.pitchSemis.append(p.semis);
    for (const auto &e : findings.rap)
        r.rap.append(e.text);
    for (const auto &e : findings.foreignNotes)
        r.foreign.append(e.text);
    return r;
}

TEST(SVPNoteAttributesTest, DetuneIsAWholeShiftOrFineTuning)
{
    // Detune is in hundredths of a semitone. 200 is a shift of 2 and -100.3 is near enough to -1,
    // while 30 and 150 are no whole number of semitones and count as fine tuning. 0.3 is close
    // enough to zero to record nothing.
    struct Case {
        double detune;
        QList<int64_t> semis;
        bool fine;
    } cases[] = {
        {200, {2}, false}, {-100.3, {-1}, false}, {0.3, {}, false},
        {30, {}, true},    {0, {}, false},        {150, {}, true},
    };
    for (const Case &c : cases) {
        const Recorded r = record(QJsonObject{{"detune", c.detune}});
        EXPECT_EQ(r.pitchSemis, c.semis) << c.detune;
        EXPECT_EQ(r.params.contains(QStringLiteral("音の高さの微調整")), c.fine) << c.detune;
    }
}

TEST(SVPNoteAttributesTest, AttributesAtTheirDefaultsRecordNothing)
{
    // The defaults are passed as systemAttributes and replace the built-in ones: tF0Offset 0 is
    // silent alone but recorded against a default of 5. A difference of 1e-12 counts as equal.
    // Names are compared in order, and attributes of one kind share a name.
    struct Case {
        QJsonObject attributes;
        QJsonObject defaults;
        QStringList params;
    } cases[] = {
        {{{"tF0Offset", 0}}, {}, {}},
        {{{"tF0Offset", 0}}, {{"tF0Offset", 5}}, {QStringLiteral("音の移り（ピッチ）")}},
        {{{"tF0Left", 0}}, {}, {QStringLiteral("音の移り（ピッチ）")}},
        {{{"tF0Left", 0.07}}, {{"tF0Left", 0.07 + 1e-12}}, {}},
        {{{"dF0Vbr", 1}, {"paramTension", 0.2}, {"dur", QJsonArray{1}}},
         {},
         {QStringLiteral("ビブラート"), QStringLiteral("音素の長さ・位置"),
          QStringLiteral("声質")}},
        {{{"evenSyllableDuration", true}, {"muted", false}, {"unknown", 3}}, {}, {}},
        {{{"evenSyllableDuration", false}}, {}, {QStringLiteral("音素の長さ・位置")}},
        {{{"evenSyllableDuration", false}}, {{"evenSyllableDuration", false}}, {}},
        {{{"consonantStrength", 2}, {"improviseAttackRelease", 1}},
         {},
         {QStringLiteral("子音・立ち上がり")}},
    };
    for (const Case &c : cases) {
        const Recorded r =
            record(QJsonObject{{"attributes", c.attributes}, {"systemAttributes", c.defaults}});
        EXPECT_EQ(r.params, c.params) << QJsonDocument(c.attributes).toJson().toStdString();
    }
}

TEST(SVPNoteAttributesTest, LanguagePhonemesAndRapAreNoted)
{
    EXPECT_TRUE(record(QJsonObject{{"attributes", QJsonObject{{"languageOverride", "Japanese"}}}})
                    .foreign.isEmpty());
    // The language is compared without regard to case and quoted in lower case.
    EXPECT_EQ(
        record(QJsonObject{{"attributes", QJsonObject{{"languageOverride", "English"}}}}).foreign,
        QStringList{QStringLiteral("か（english）")});

    EXPECT_EQ(record(QJsonObject{{"musicalType", "rap"}}).rap, QStringList{QStringLiteral("か")});
    EXPECT_TRUE(record(QJsonObject{{"musicalType", "singing"}}).rap.isEmpty());

    // Phonemes that spell the lyric say nothing; others are offered as kana
    // when they can be, and noted without kana when not; only for Japanese voices.
    EXPECT_TRUE(record(QJsonObject{{"phonemes", " k a "}}).phoneme.isEmpty());
    EXPECT_EQ(record(QJsonObject{{"phonemes", "s a"}}).phoneme,
              QStringList{QStringLiteral("か→さ（s a）")});
    EXPECT_EQ(record(QJsonObject{{"phonemes", "hh ax"}}).phoneme,
              QStringList{QStringLiteral("か（hh ax）")});
    EXPECT_TRUE(record(QJsonObject{{"phonemes", "s a"}}, false).phoneme.isEmpty());
    EXPECT_TRUE(record(QJsonObject{{"phonemes", "  "}}).phoneme.isEmpty());
}

} // namespace
} // namespace orvel
