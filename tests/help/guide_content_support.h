#pragma once
// What the guide's content tests share: a content file's text parsed or
// refused, a section's content as its file gives it, the kinds of its blocks, and
// every text its rows look up.
#include "help/guide_content.h"
#include "help/guide_file_operation_text.h"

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

// Checks that a content text is refused, naming the file, the block (-1
// for the file as a whole) and what is wrong.
inline void expectRefused(const QByteArray &json, int block, GuideContentError::What what)
{
    const GuideContent::Result result = parsedContent(json);
    const auto *error = std::get_if<GuideContentError>(&result);
    ASSERT_NE(error, nullptr) << "read, not refused";
    EXPECT_EQ(error->file, QStringLiteral("test.json"));
    EXPECT_EQ(error->block, block);
    EXPECT_EQ(error->what, what);
    EXPECT_FALSE(error->message().isEmpty());
}

inline QList<GuideBlock::Kind> blockKinds(const GuideSectionContent &content)
{
    QList<GuideBlock::Kind> kinds;
    for (const GuideBlock &block : content.blocks)
        kinds << block.kind;
    return kinds;
}

// Every text the section's rows hand to the translation lookup, in block
// order, as the rows pass them (a file operation's description in both of
// its forms). Figures, pictures, the shortcut table and the credits look up
// their own texts.
inline QStringList lookedUpTexts(const GuideSectionContent &content)
{
    using K = GuideBlock::Kind;
    QStringList texts;
    const auto record = [&texts](const QString &key) {
        texts << key;
        return key;
    };
    for (const GuideBlock &block : content.blocks) {
        switch (block.kind) {
        case K::Paragraph:
        case K::Callout:
        case K::SyllableExample:
            texts << block.text;
            break;
        case K::Step:
        case K::ToolEntry:
        case K::ToolRow:
            texts << block.title << block.text;
            break;
        case K::Terms:
            for (const GuideBlock::Term &term : block.terms)
                texts << term.term << term.description;
            break;
        case K::FAQ:
            for (const GuideBlock::Question &item : block.questions)
                texts << item.question << item.answer;
            break;
        case K::Pipeline:
            for (const GuideBlock::PipelineEntry &entry : block.pipeline)
                if (entry.icon != QLatin1String("arrow.right"))
                    texts << entry.label;
            break;
        case K::FileOperation:
            texts << block.title;
            // Both forms, for when the list of formats is filled.
            GuideFileOperationText::shown(block.text, {}, record);
            GuideFileOperationText::shown(block.text, {QStringLiteral("A")}, record);
            break;
        case K::ItemGroups:
            for (const GuideBlock::ItemGroup &group : block.itemGroups) {
                texts << group.term << group.items;
                if (group.items.isEmpty())
                    texts << group.description;
            }
            break;
        case K::Folders:
            for (const GuideBlock::FolderRow &row : block.folderRows)
                texts << row.name << row.note;
            break;
        case K::IssuesPreview:
            for (const GuideBlock::IssueSample &sample : block.issueSamples)
                texts << sample.place << sample.message;
            break;
        case K::MenuRow:
            texts << block.menuItems.menu << block.menuItems.items << block.menuItems.description;
            break;
        case K::Figure:
        case K::Picture:
        case K::ShortcutTable:
        case K::CreditCard:
            break;
        }
    }
    return texts;
}

} // namespace orvel::testing
