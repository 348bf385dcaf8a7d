/*
 * Checks the texts and sizes behind the transport bar and the undo history: loop lengths,
 * tooltips, step counts, and the list's height, labels and symbols. The functions under test are
 * called with plain values, without a model. What the tests share is the interface language, so
 * those that depend on it set it through a LanguageGuard, which puts the old one back at the end
 * of its scope.
 */
#include "editor/transport/transport_bar_texts.h"
#include "editor/undo_history_texts.h"
#include "editor/toolbar_language_guard.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(TransportBarTextsTest, LoopLengthIsWholeBarsOnlyWithinAHundredthOfABar)
{
    test::LanguageGuard ja(AppLanguage::Lang::Ja);
    struct Case
    {
        double bars;
        double seconds;
        const char *text;
    };
    // A bar count close to a whole number loses its decimal: 3.97 is 0.03 from 4 and reads 4,
    // while 2.94 is 0.06 from 3 and reads 2.9. The seconds keep one decimal throughout, so 7.94
    // reads 7.9.
    const Case cases[] = {
        {2.0, 4.0, "2小節 / 4.0秒"},
        {1.5, 3.0, "1.5小節 / 3.0秒"},
        {3.97, 7.94, "4小節 / 7.9秒"},  // within 0.05 of 4
        {2.94, 5.88, "2.9小節 / 5.9秒"},
        {2.06, 4.12, "2.1小節 / 4.1秒"}, // 0.06 from 2 is not close enough
    };
    for (const Case &c : cases)
        EXPECT_EQ(TransportBarTexts::loopLengthText(c.bars, c.seconds), QString::fromUtf8(c.text)) << c.bars;
}

TEST(TransportBarTextsTest, OneBarHasItsOwnWordsInEveryLanguage)
{
    struct Case
    {
        AppLanguage::Lang lang;
        double bars;
        const char *text;
    };
    // Singular or plural follows the number as shown, not the raw value: 0.97 reads 1 and takes
    // "bar", while 1.5 takes "bars".
    const Case cases[] = {
        {AppLanguage::Lang::Ja, 1.0, "1小節 / 2.0秒"},
        {AppLanguage::Lang::En, 1.0, "1 bar / 2.0 s"},
        {AppLanguage::Lang::En, 0.97, "1 bar / 2.0 s"}, // shown as whole
        {AppLanguage::Lang::En, 2.0, "2 bars / 2.0 s"},
        {AppLanguage::Lang::En, 1.5, "1.5 bars / 2.0 s"},
        {AppLanguage::Lang::Zh, 1.0, "1 小节 / 2.0秒"},
        {AppLanguage::Lang::Ko, 1.0, "1마디 / 2.0초"},
    };
    for (const Case &c : cases) {
        // Lives for one pass of the loop, so each row starts from the language that was set before
        // the test.
        test::LanguageGuard language(c.lang);
        EXPECT_EQ(TransportBarTexts::loopLengthText(c.bars, 2.0), QString::fromUtf8(c.text)) << c.bars;
    }
}

TEST(TransportBarTextsTest, TooltipsFollowTheStacksAndStepsAreAtLeastOne)
{
    test::LanguageGuard ja(AppLanguage::Lang::Ja);
    EXPECT_EQ(TransportBarTexts::undoTooltip(false), QStringLiteral("元に戻す (Ctrl+Z)：まだ戻せる操作がありません"));
    EXPECT_EQ(TransportBarTexts::undoTooltip(true), QStringLiteral("元に戻す (Ctrl+Z)　長押し/右クリックで履歴"));
    EXPECT_EQ(TransportBarTexts::redoTooltip(false), QStringLiteral("やり直す (Ctrl+Shift+Z)：元に戻した後に使えます"));
    EXPECT_EQ(TransportBarTexts::redoTooltip(true), QStringLiteral("やり直す (Ctrl+Shift+Z)　長押し/右クリックで履歴"));
    {
        // Nested in the Japanese guard: English holds inside these braces, and Japanese is back
        // after them.
        test::LanguageGuard en(AppLanguage::Lang::En);
        EXPECT_FALSE(TransportBarTexts::undoTooltip(true).contains(QStringLiteral("元に戻す")));
    }
    // Zero and negative counts become one step.
    EXPECT_EQ(TransportBarTexts::stepCount(0), 1);
    EXPECT_EQ(TransportBarTexts::stepCount(-3), 1);
    EXPECT_EQ(TransportBarTexts::stepCount(3), 3);
}

TEST(UndoHistoryTextsTest, ListGrowsWithItsEntriesUpToTheScrollingHeight)
{
    // The height is 60 plus 32 per entry, at most 360: 9 entries give 288 + 60 = 348, and 10 would
    // give 380 and are cut. For the last row 32 * 1,000,000,000 does not fit a 32-bit int, so the
    // count must be limited or widened before it is multiplied.
    const std::pair<qsizetype, int> cases[] = {{0, 60}, {1, 92}, {9, 348}, {10, 360}, {20, 360}, {1'000'000'000, 360}};
    for (const auto &[count, height] : cases)
        EXPECT_EQ(UndoHistoryTexts::listHeight(count), height) << count;
}

TEST(UndoHistoryTextsTest, MenuKeepsLabelsAsStoredWhileTheListLooksThemUp)
{
    test::LanguageGuard en(AppLanguage::Lang::En);
    const QString note = QStringLiteral("音符を追加");
    // Only the part after "F0 / " is looked up; the prefix stays as it is.
    const QString vibrato = QStringLiteral("F0 / ビブラート");
    // The menu shows the stored key whatever the language.
    EXPECT_TRUE(UndoHistoryTexts::menuItemText(3, note).startsWith(QStringLiteral("3 ")));
    EXPECT_TRUE(UndoHistoryTexts::menuItemText(3, note).endsWith(note));
    // The label stays as stored, but the words around it are translated, so the Japanese phrase
    // must not appear in English.
    EXPECT_FALSE(UndoHistoryTexts::menuItemText(3, note).contains(QStringLiteral("個前まで戻す")));

    EXPECT_EQ(UndoHistoryTexts::entryText(vibrato), QStringLiteral("F0 / ")
                                                       + AppLanguage::shared().localized(QStringLiteral("ビブラート")));
    // The check above calls the same lookup on both sides and would also hold if it returned its
    // key unchanged; this one shows that a translation exists.
    EXPECT_NE(UndoHistoryTexts::entryText(vibrato), vibrato);
    EXPECT_EQ(UndoHistoryTexts::entrySymbol(vibrato), QStringLiteral("waveform.path.ecg"));
    EXPECT_EQ(UndoHistoryTexts::entrySymbolColor(vibrato), StudioColor::StudioWarning);
    // "F0" without the slash still counts as a pitch-curve entry but is
    // looked up whole.
    EXPECT_EQ(UndoHistoryTexts::entrySymbol(QStringLiteral("F0編集")), QStringLiteral("waveform.path.ecg"));
    EXPECT_EQ(UndoHistoryTexts::entryText(QStringLiteral("F0編集")), AppLanguage::shared().localized(QStringLiteral("F0編集")));
    EXPECT_EQ(UndoHistoryTexts::entrySymbol(note), QStringLiteral("pencil.tip"));
    EXPECT_EQ(UndoHistoryTexts::entrySymbolColor(note), StudioColor::StudioAccent);
}

} // namespace
} // namespace orvel
