/*
 * Checks the home view's layout arithmetic and the texts and colour of its recent rows, without
 * building a view. Most tests feed sizes or strings to functions that keep nothing between calls,
 * and compare the results with figures worked out by hand. The scale drives the row card's sizes,
 * and the row height of 148 at scale 1 is also the one used for the recent list's height. Only the
 * card tests touch shared state, the application language, which their fixture sets and puts back.
 */
#include "app/home/home_panel_frame.h"
#include "app/home/home_view_rules.h"
#include "app/home/home_wrap_lines.h"
#include "app/home/recent_row_card.h"
#include "base/app_language.h"
#include "editor/voices/voice_color_store.h"
#include "model/music_track.h"
#include "model/note_color_catalog.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// The smaller of width / 1600 and height / 1000 wins, held between 0.35 and 1. So 1000 × 640 gives
// 0.625 from its width, not 0.64, and 1600 × 100 stops at 0.35 instead of 0.1.
TEST(HomeViewRulesTest, ScaleFollowsTheViewSizeWithinItsRange)
{
    using namespace HomeViewRules;
    struct Case {
        double width, height, scale;
    };
    const QList<Case> cases = {
        {1600, 1000, 1.0}, {2400, 1800, 1.0}, {720, 450, 0.45}, {640, 420, 0.4},
        {1000, 640, 0.625}, {300, 200, 0.35}, {1600, 100, 0.35},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(scale(c.width, c.height), c.scale) << c.width << "×" << c.height;
}

// The figures fit a share of 0.32 rather than an exact third: 624 gives 199.68, just under the
// floor of 200, and 1750 lands exactly on the ceiling of 560.
TEST(HomeViewRulesTest, LeftColumnIsAThirdOfTheWidthWithinLimits)
{
    using namespace HomeViewRules;
    EXPECT_DOUBLE_EQ(leftColumnWidth(400), 200);
    EXPECT_DOUBLE_EQ(leftColumnWidth(624), 200);
    EXPECT_DOUBLE_EQ(leftColumnWidth(1000), 320);
    EXPECT_DOUBLE_EQ(leftColumnWidth(1750), 560);
    EXPECT_DOUBLE_EQ(leftColumnWidth(3000), 560);
}

TEST(HomeViewRulesTest, RecentMaxHeightEndsBetweenRowsOnlyWhenTheyOverflow)
{
    using namespace HomeViewRules;
    // s = 1: pad 44, half gap 11. Rows 148 high, 22 apart.
    const QList<double> rows = {148, 318, 488};
    struct Case {
        const char *name;
        QList<double> bottoms;
        double available;
        // No value means the list gets no height limit.
        std::optional<double> expected;
    };
    // All three rows need 44 + 488 + 44 = 576, and 575 still counts as fitting, so a difference of
    // one does not cut the list. At 500 the cut after the third row would be at 543, so it falls
    // in the gap after the second, at 373. A single row of 400 in 300 leaves no gap to cut at,
    // hence no limit.
    const QList<Case> cases = {
        {"nothing measured", {}, 600, std::nullopt},
        {"no height yet", rows, 0, std::nullopt},
        {"everything fits", rows, 44 + 488 + 44 - 1, std::nullopt},
        {"one row too many", rows, 500, 44 + 318 + 11},
        {"nothing selected", {400}, 300, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recentMaxHeight(c.bottoms, c.available, 1.0), c.expected) << c.name;
}

// Both the full-width and the ASCII colon end the title and stay in it. Slashes separate the items
// whether or not a space comes before them, as after a full-width bracket.
TEST(HomeViewRulesTest, SplitsTheFormatsSentence)
{
    using namespace HomeViewRules;
    const FormatLine ja = splitFormatLine(QStringLiteral(
        "「読込作成」で読み込める物：.musicxml / .svp（Synthesizer V Studio）/ .ppsf（Piapro "
        "Studio）/ .mid / .ust（UTAU）/ .ustx（OpenUtau）/ .vsqx（VOCALOID）/ "
        ".vpr（VOCALOID5・6）/ .ccs（CeVIO）/ .tssln（VoiSona）"));
    EXPECT_EQ(ja.title, QStringLiteral("「読込作成」で読み込める物："));
    // Stops the test on a wrong count, since the element reads below need a filled list.
    ASSERT_EQ(ja.items.size(), 10);
    EXPECT_EQ(ja.items.first(), QStringLiteral(".musicxml"));
    EXPECT_EQ(ja.items.at(1), QStringLiteral(".svp（Synthesizer V Studio）"));
    EXPECT_EQ(ja.items.last(), QStringLiteral(".tssln（VoiSona）"));

    const FormatLine en = splitFormatLine(
        QStringLiteral("Files New Song from Score can import: .musicxml / .svp (Synthesizer V "
                       "Studio) / .mid"));
    EXPECT_EQ(en, (FormatLine{QStringLiteral("Files New Song from Score can import:"),
                              {QStringLiteral(".musicxml"),
                               QStringLiteral(".svp (Synthesizer V Studio)"),
                               QStringLiteral(".mid")}}));

    // Without a colon the text is not split at its slashes; it stays one item under an empty
    // title.
    EXPECT_EQ(splitFormatLine(QStringLiteral("a / b")),
              (FormatLine{QString(), {QStringLiteral("a / b")}}));
    EXPECT_EQ(splitFormatLine(QStringLiteral(" Formats：\t")),
              (FormatLine{QStringLiteral("Formats："), {}}));
    // Empty pieces, between doubled slashes or after the last one, are dropped.
    EXPECT_EQ(splitFormatLine(QStringLiteral("x: a // b /")),
              (FormatLine{QStringLiteral("x:"), {QStringLiteral("a"), QStringLiteral("b")}}));
}

TEST(HomeWrapLinesTest, BreaksPlacesAndSizesLines)
{
    using namespace HomeViewRules;
    const HomeWrapLines wrap{4, 2};
    const QList<QSizeF> sizes = {{50, 10}, {60, 10}, {70, 10}};
    // Reduces each line to its items' indices, so the checks below compare only where lines break.
    auto widths = [&](std::optional<double> maxWidth) {
        QList<QList<int>> result;
        for (const auto &line : wrap.lines(sizes, maxWidth)) {
            QList<int> indices;
            for (const auto &item : line)
                indices.append(item.index);
            result.append(indices);
        }
        return result;
    };
    EXPECT_EQ(widths(120), (QList<QList<int>>{{0, 1}, {2}}));
    // The first two items need 50 + 4 + 60 = 114, so an exact fit stays on one line and 113 breaks
    // it.
    EXPECT_EQ(widths(114), (QList<QList<int>>{{0, 1}, {2}}));
    EXPECT_EQ(widths(113), (QList<QList<int>>{{0}, {1}, {2}}));
    EXPECT_EQ(widths(std::nullopt), (QList<QList<int>>{{0, 1, 2}}));
    EXPECT_EQ(widths(0), (QList<QList<int>>{{0}, {1}, {2}}));

    // The width is that of the widest line, capped at the width offered; the height adds a gap of
    // 2 between lines. Three lines at width 0 give 3 × 10 + 2 × 2 = 34.
    EXPECT_EQ(wrap.sizeThatFits(sizes, 120), QSizeF(114, 22));
    EXPECT_EQ(wrap.sizeThatFits(sizes, std::nullopt), QSizeF(188, 10));
    EXPECT_EQ(wrap.sizeThatFits(sizes, 0), QSizeF(0, 34));
    EXPECT_EQ(wrap.sizeThatFits({}, 100), QSizeF(0, 0));
    EXPECT_TRUE(wrap.place({}, QRectF(0, 0, 100, 100)).isEmpty());

    // Each line is centred by itself: the first starts at 10 + (120 - 114) / 2 = 13, the second at
    // 10 + (120 - 70) / 2 = 35, and lies 10 + 2 lower.
    EXPECT_EQ(wrap.place(sizes, QRectF(10, 5, 120, 50)),
              (QList<QPointF>{{13, 5}, {67, 5}, {35, 17}}));
    // Zero width: each line centred on the bounds' centre, sticking out.
    EXPECT_EQ(wrap.place(sizes, QRectF(0, 0, 0, 0)).at(2), QPointF(-35, 24));
}

// An item wider than the bounds is neither shrunk nor dropped: 200 in 80 starts at (80 - 200) / 2
// = -60, while the reported width stays 80. A line is as tall as its tallest item, so the third
// mixed item starts at 20 + 2 = 22.
TEST(HomeWrapLinesTest, KeepsWideItemsWholeAndTopAlignsMixedHeights)
{
    using namespace HomeViewRules;
    const HomeWrapLines wrap{4, 2};
    EXPECT_EQ(wrap.sizeThatFits({{200, 10}}, 80), QSizeF(80, 10));
    EXPECT_EQ(wrap.place({{200, 10}}, QRectF(0, 0, 80, 10)), (QList<QPointF>{{-60, 0}}));

    const QList<QSizeF> mixed = {{20, 10}, {20, 20}, {20, 5}};
    EXPECT_EQ(wrap.sizeThatFits(mixed, 44), QSizeF(44, 27));
    EXPECT_EQ(wrap.place(mixed, QRectF(0, 0, 44, 27)),
              (QList<QPointF>{{0, 0}, {24, 0}, {12, 22}}));
}

TEST(HomePanelFrameTest, PlacesHalfTheWindowInsideTheScreen)
{
    using namespace HomeViewRules;
    const QRectF screen(0, 0, 2560, 1440);
    struct Case {
        const char *name;
        std::optional<QRectF> window;
        QRectF visible;
        QRect expected;
    };
    // Half the window is held between 640 × 420 and 1000 × 640, then to the screen, centred on the
    // window and pushed inside the screen. For 1440 × 900 at (100, 50) the centre is (820, 500),
    // so the panel starts at (460, 275). Off screen, the left edge stops at 2560 - 720 = 1840.
    // With no window, the visible area takes its place.
    const QList<Case> cases = {
        {"1440×900", QRectF(100, 50, 1440, 900), screen, QRect(460, 275, 720, 450)},
        {"clamped down", QRectF(0, 0, 2400, 1400), screen, QRect(700, 380, 1000, 640)},
        {"raised", QRectF(0, 0, 1000, 700), screen, QRect(180, 140, 640, 420)},
        {"small screen", QRectF(0, 0, 1440, 900), QRectF(10, 20, 600, 400),
         QRect(10, 20, 600, 400)},
        {"window partly off screen", QRectF(2200, 1200, 1440, 900), screen,
         QRect(1840, 990, 720, 450)},
        {"odd size", QRectF(0, 0, 1441, 901), screen, QRect(360, 225, 721, 451)},
        {"no window", std::nullopt, QRectF(0, 0, 1440, 900), QRect(360, 225, 720, 450)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(homePanelFrame(c.window, c.visible), c.expected) << c.name;
}

class RecentRowCardTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The language is shared by the whole process, so it is read before the change and
        // restored in TearDown; otherwise later tests would run in Japanese.
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }
    void TearDown() override { AppLanguage::shared().setLanguage(m_language); }

    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

// At 0.35 the plain products would be 51.8 for the height and 10.5 for the name, so the expected
// 64 and 13 are lower limits that keep small cards readable.
TEST_F(RecentRowCardTest, SizesFollowTheScale)
{
    using namespace HomeViewRules;
    EXPECT_DOUBLE_EQ(RecentRowCard::height(1), 148);
    EXPECT_DOUBLE_EQ(RecentRowCard::bandWidth(1), 46);
    EXPECT_DOUBLE_EQ(RecentRowCard::pictureWidth(1), 273.8);
    EXPECT_DOUBLE_EQ(RecentRowCard::avatarWidth(1), 192.4);
    EXPECT_DOUBLE_EQ(RecentRowCard::height(0.35), 64);
    EXPECT_DOUBLE_EQ(RecentRowCard::nameFontSize(0.35), 13);
    EXPECT_DOUBLE_EQ(RecentRowCard::countFontSize(0.35), 10);
    EXPECT_DOUBLE_EQ(RecentRowCard::dateFontSize(0.35), 10);
    EXPECT_DOUBLE_EQ(RecentRowCard::nameFontSize(1), 30);
}

TEST_F(RecentRowCardTest, TextsAndColourComeFromTheSummaryThenTheEntry)
{
    using namespace HomeViewRules;
    VoiceColorStore colors(nullptr);
    colors.setOverride(QStringLiteral("#123456"), QStringLiteral("Voice A"));
    RecentFile file;
    file.path = QStringLiteral("/songs/とても長い曲の名前.rkproj");
    file.totalNotes = 321;
    file.lastOpened = QDateTime(QDate(2026, 3, 7), QTime(18, 5));

    // An empty summary makes the card fall back to the entry's note count and last opened time,
    // and to the default track colour.
    RecentProjectSummary summary;
    RecentRowCard card = RecentRowCard::make(file, summary, colors);
    EXPECT_EQ(card.name, QStringLiteral("とても長い曲の名前.rkproj"));
    EXPECT_EQ(card.countText, QStringLiteral("321 音符"));
    EXPECT_EQ(card.dateText, QStringLiteral("2026. 03. 07. 18:05"));
    EXPECT_EQ(card.colorHex, MusicTrack::defaultColorHex());

    summary.trackCount = 1;
    summary.modified = QDateTime(QDate(2025, 12, 31), QTime(9, 0));
    summary.colorHex = NoteColorCatalog::table().at(3).hex;
    card = RecentRowCard::make(file, summary, colors);
    EXPECT_EQ(card.countText, QStringLiteral("1つのトラック"));
    EXPECT_EQ(card.dateText, QStringLiteral("2025. 12. 31. 09:00"));
    EXPECT_EQ(card.colorHex, NoteColorCatalog::all().at(3).hex);

    // The summary still holds its colour from the step before, so this shows that the voice's
    // override wins over it.
    summary.trackCount = 3;
    summary.voice = QStringLiteral("Voice A");
    card = RecentRowCard::make(file, summary, colors);
    EXPECT_EQ(card.countText, QStringLiteral("3つのトラック"));
    EXPECT_EQ(card.colorHex, QStringLiteral("#123456"));

    // A track count of zero is still a known count, so it must not fall back to the entry's 321
    // notes.
    summary.trackCount = 0;
    EXPECT_EQ(RecentRowCard::countFor(file, summary), QStringLiteral("0つのトラック"));
}

} // namespace
} // namespace orvel
