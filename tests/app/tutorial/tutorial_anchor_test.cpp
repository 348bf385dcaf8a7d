/*
 * Checks the data behind the tutorial: the conversion between anchors and their texts, the merging
 * of anchor rectangles, and the list of coach steps. The first two tests work on plain values,
 * while the step test switches the application-wide language and relies on its fixture to put it
 * back. Steps are compared with a table by position, so their order is part of what is tested.
 */
#include "app/tutorial/coach_step.h"
#include "app/tutorial/tutorial_anchor.h"
#include "base/app_language.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(TutorialAnchorTest, RawValuesRoundTripAndOnlyExactTextsConvert)
{
    // The optional that comes back is compared with the anchor itself, so an empty result fails as
    // well as a wrong one. Two anchors sharing one text would also fail, since that text can give
    // back only one of them.
    for (TutorialAnchor anchor : TutorialAnchors::allCases())
        EXPECT_EQ(TutorialAnchors::fromRawValue(TutorialAnchors::rawValue(anchor)), anchor);
    EXPECT_EQ(TutorialAnchors::allCases().first(), TutorialAnchor::openFolder);
    EXPECT_EQ(TutorialAnchors::allCases().last(), TutorialAnchor::mixerButton);

    // Near misses in letter case and in leading or trailing space, then a null string and a bare
    // "synth". A conversion that trimmed its input or ignored case would return a value for some
    // of these.
    const QStringList near{QStringLiteral("TrackCard"), QStringLiteral("trackcard"),
                           QStringLiteral("trackCard "), QStringLiteral(" openFolder"),
                           QString(), QStringLiteral("synth")};
    for (const QString &text : near)
        EXPECT_FALSE(TutorialAnchors::fromRawValue(text).has_value()) << text.toStdString();
}

TEST(TutorialAnchorTest, MergeKeepsTheNewerRectangleAndEveryOtherKey)
{
    TutorialAnchorMap into{{TutorialAnchor::trackCard, QRectF(0, 0, 10, 10)},
                           {TutorialAnchor::openFolder, QRectF(1, 2, 3, 4)}};
    // trackCard is in both maps and has to be replaced, not united: the union of the two
    // rectangles would be (0, 0, 25, 25), not the (5, 5, 20, 20) expected. The other two anchors
    // are each in one map only.
    mergeTutorialAnchors(into, {{TutorialAnchor::trackCard, QRectF(5, 5, 20, 20)},
                                {TutorialAnchor::mixerButton, QRectF(7, 7, 7, 7)}});
    const TutorialAnchorMap expected{{TutorialAnchor::trackCard, QRectF(5, 5, 20, 20)},
                                     {TutorialAnchor::openFolder, QRectF(1, 2, 3, 4)},
                                     {TutorialAnchor::mixerButton, QRectF(7, 7, 7, 7)}};
    EXPECT_EQ(into, expected);

    // An empty value removes nothing.
    mergeTutorialAnchors(into, {});
    EXPECT_EQ(into, expected);
}

class CoachStepTest : public ::testing::Test {
  protected:
    void TearDown() override { AppLanguage::shared().setLanguage(m_before); }
    // Read when the fixture object is constructed, before the test body changes the language.
    AppLanguage::Lang m_before = AppLanguage::shared().language();
};

TEST_F(CoachStepTest, FiveStepsInOrderInTheLanguageInEffect)
{
    using Side = CoachStep::BubbleSide;
    struct Expected {
        TutorialAnchor anchor;
        Side side;
        const char *japanese;
        const char *english;
    };
    const Expected table[] = {
        {TutorialAnchor::openFolder, Side::below, "1. 曲を読み込む", "1. Load a song"},
        {TutorialAnchor::trackCard, Side::trailing, "2. ダブルクリックでピアノロール",
         "2. Double-click for the piano roll"},
        {TutorialAnchor::trackVoice, Side::trailing, "3. 声を選ぶ", "3. Choose a voice"},
        {TutorialAnchor::synthButton, Side::below, "4. ミックスダウン", "4. Mix Down"},
        {TutorialAnchor::mixerButton, Side::below, "5. ミキサー（F8）", "5. Mixer (F8)"},
    };

    // Both lists are taken before anything is compared. The Japanese titles are then checked with
    // English in effect, so a step has to keep the text it was made with.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QList<CoachStep> japanese = CoachStep::tutorialSteps();
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    const QList<CoachStep> english = CoachStep::tutorialSteps();
    // The sizes are asserted because the loop below indexes both lists up to 4.
    ASSERT_EQ(japanese.size(), 5);
    ASSERT_EQ(english.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(english[i].anchor, table[i].anchor);
        EXPECT_EQ(english[i].preferredBubbleSide, table[i].side);
        EXPECT_EQ(japanese[i].title, QString::fromUtf8(table[i].japanese));
        EXPECT_EQ(english[i].title, QString::fromUtf8(table[i].english));
        // Every body has its English row.
        EXPECT_NE(english[i].body, japanese[i].body);
    }
    // The platform's own shortcut texts, the play sign kept as text style,
    // and the two-line bodies.
    EXPECT_TRUE(english[0].body.contains(QStringLiteral("(Ctrl+O)")));
    EXPECT_TRUE(japanese[0].body.contains(QStringLiteral("（Ctrl+O）")));
    EXPECT_EQ(english[0].body.count(QLatin1Char('\n')), 1);
    // U+FE0E after the triangle is the variation selector that asks for the plain text glyph
    // instead of an emoji.
    EXPECT_TRUE(english[2].body.contains(QStringLiteral("\u25B6\uFE0E")));
    EXPECT_TRUE(japanese[2].body.contains(QStringLiteral("\u25B6\uFE0E")));
    EXPECT_TRUE(english[3].body.contains(QStringLiteral("Ctrl+R")));
    EXPECT_TRUE(japanese[4].body.contains(
        QStringLiteral("F8（F8 が音楽の再生などの特殊キーのキーボードでは fn+F8）")));
    EXPECT_EQ(english[4].body.count(QLatin1Char('\n')), 1);
}

} // namespace
} // namespace orvel
