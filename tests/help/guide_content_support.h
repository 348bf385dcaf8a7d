#pragma once
// What the guide's content tests share: a content file's text parsed, a
// section's content as its file gives it, and the kinds of its blocks.
#include "help/guide_content.h"

#include <gtest/gtest.h>

namespace orvel::testing {

// The section's content; a file that does not load fails the test and
// gives an empty section.
inline GuideSectionContent loadedSection(GuideSection section)
{
    GuideContent::Result result = GuideContent::load(section);
    if (const auto *error = std::get_if<GuideContentError>(&result)) {
        ADD_FAILURE() << qPrintable(error->message());
        return {};
    }
    return std::get<GuideSectionContent>(std::move(result));
}

// A content file's text read as the file "test.json".
inline GuideContent::Result parsedContent(const QByteArray &json)
{
    return GuideContent::parse(json, QStringLiteral("test.json"));
}

inline QList<GuideBlock::Kind> blockKinds(const GuideSectionContent &content)
{
    QList<GuideBlock::Kind> kinds;
    for (const GuideBlock &block : content.blocks)
        kinds << block.kind;
    return kinds;
}

} // namespace orvel::testing
