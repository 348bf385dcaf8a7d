/*
 * Checks how a file operation's description takes format names in place of its %@ placeholder.
 * With names, shown() passes the whole text to the lookup and fills the placeholder in what comes
 * back; without names, it looks up only the sentences before the one with the placeholder. Each
 * test passes its own lookup function, so the result reveals which key was asked for.
 */
#include "help/guide_file_operation_text.h"

#include "model/first_tempo_only_formats.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using GuideFileOperationText::shown;

const QString kImport = QStringLiteral(
    "UTAU（.ust）のプロジェクトを直接読み込めます。取り込むのは音符・歌詞・テンポ・拍子。"
    "ただし Orvel は、%@ から曲の途中のテンポ変化を読み取れません（最初のテンポだけを使います）。");
// Must equal the first two sentences of kImport to the character, since this shorter text is
// itself a lookup key.
const QString kImportShort =
    QStringLiteral("UTAU（.ust）のプロジェクトを直接読み込めます。取り込むのは音符・歌詞・テンポ・拍子。");

// A lookup that marks what it was asked for, so the tests see which key
// was looked up and that the names go in after the lookup.
QString marked(const QString &key)
{
    return QStringLiteral("<") + key + QStringLiteral(">");
}

TEST(GuideFileOperationTextTest, SubstitutionRule)
{
    struct Case {
        const char *name;
        QString written;
        QStringList formats;
        QString expected;
    };
    const QString tempoSentence = QStringLiteral("から曲の途中のテンポ変化を読み取れません");
    // With the placeholder in the first sentence nothing stands before it, and the result is empty
    // rather than "<>", which a lookup of an empty key would give. In the last case a single name
    // fills both placeholders.
    const Case cases[] = {
        {"no names: the sentences before the placeholder only", kImport, {},
         marked(kImportShort)},
        {"two names joined after the lookup", kImport,
         {QStringLiteral("A"), QStringLiteral("B")},
         marked(kImport).replace(QStringLiteral("%@"), QStringLiteral("A / B"))},
        {"one name", kImport, {QStringLiteral("VoiSona")},
         marked(kImport).replace(QStringLiteral("%@"), QStringLiteral("VoiSona"))},
        {"no placeholder, no names", QStringLiteral("空の曲を作ります。"), {},
         marked(QStringLiteral("空の曲を作ります。"))},
        {"no placeholder, with names", QStringLiteral("空の曲を作ります。"),
         {QStringLiteral("A")}, marked(QStringLiteral("空の曲を作ります。"))},
        {"placeholder in the first sentence, no names", QStringLiteral("%@ は読めません。"), {},
         QString()},
        {"every placeholder replaced", QStringLiteral("%@ と %@。"), {QStringLiteral("X")},
         QStringLiteral("<X と X。>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = shown(c.written, c.formats, marked);
        EXPECT_EQ(text, c.expected);
        // Holds whatever the expected text says, so a wrong expectation cannot let a bare
        // placeholder or the tempo sentence through.
        if (c.formats.isEmpty()) {
            EXPECT_FALSE(text.contains(QStringLiteral("%@")));
            EXPECT_FALSE(text.contains(tempoSentence));
        }
    }
}

TEST(GuideFileOperationTextTest, ATranslationKeepsItsPlaceholderForTheNames)
{
    // Knows only the full key with %@ still in it. Were the names put in before the lookup, the
    // key would not match and the Japanese would come back.
    const auto english = [](const QString &key) {
        return key == kImport ? QStringLiteral("Read directly. Orvel cannot read tempo changes from %@.")
                              : key;
    };
    EXPECT_EQ(shown(kImport, {QStringLiteral("A"), QStringLiteral("B")}, english),
              QStringLiteral("Read directly. Orvel cannot read tempo changes from A / B."));
}

TEST(GuideFileOperationTextTest, EveryReaderKeepsItsTempoChanges)
{
    // Adding a format to that list fails this test, as the sentence about tempo changes would then
    // be shown with its name.
    EXPECT_TRUE(firstTempoOnlyFormats().isEmpty());
    EXPECT_EQ(shown(kImport, firstTempoOnlyFormats(), marked), marked(kImportShort));
}

} // namespace
} // namespace orvel
