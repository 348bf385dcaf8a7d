// Texts made from the notes of an issue, and sentences shown as one
// paragraph in every interface language.
#include "validation/issue_texts.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(IssueTextsTest, SentencesRunOnWithASpaceOnlyWhereTheLanguageSpacesThem)
{
    struct Case {
        const char *first;
        const char *second;
        const char *joined;
    };
    const Case cases[] = {
        {"発音されます。", "隣の音符が無い。", "発音されます。隣の音符が無い。"},
        {"在 NEUTRINO 中无效。", "可以删除。", "在 NEUTRINO 中无效。可以删除。"},
        {"joins the following mora.", "There is no note.",
         "joins the following mora. There is no note."},
        {"(measured 2026-09-25).", "Move it.", "(measured 2026-09-25). Move it."},
        {"효과가 없습니다.", "삭제할 수 있습니다.", "효과가 없습니다. 삭제할 수 있습니다."},
        {"ends with a space ", "next", "ends with a space next"},
        {"", "alone", "alone"},
        {"alone.", "", "alone."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IssueTexts::runOn(QString::fromUtf8(c.first), QString::fromUtf8(c.second)),
                  QString::fromUtf8(c.joined))
            << c.first;
}

} // namespace
} // namespace orvel
