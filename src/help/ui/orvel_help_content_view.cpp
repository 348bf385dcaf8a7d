/*
 * Builds the whole guide page in one go as a column of section blocks with a footer below. For
 * each section the constructor asks the content source for its blocks, and makeBlock() turns each
 * of these into a row under the section's heading. The source is used only during construction and
 * isn't kept, so a later change in the content needs a new view. The section widgets are stored by
 * section for block(), and the texts to be shown as written are gathered from all sections into
 * one list.
 */
#include "help/ui/orvel_help_content_view.h"

#include "help/ui/guide_credit_card.h"
#include "help/ui/guide_faq_item.h"
#include "help/ui/guide_figure_views.h"
#include "help/ui/guide_file_operation_row.h"
#include "help/ui/guide_footer_content.h"
#include "help/ui/guide_issues_preview.h"
#include "help/ui/guide_item_group_list.h"
#include "help/ui/guide_menu_row.h"
#include "help/ui/guide_neutrino_folder_diagram.h"
#include "help/ui/guide_picture.h"
#include "help/ui/guide_pipeline_strip.h"
#include "help/ui/guide_rows.h"
#include "help/ui/guide_shortcut_table.h"
#include "help/ui/guide_syllable_example.h"
#include "help/ui/guide_tool_row.h"

#include <QVBoxLayout>

namespace orvel {

OrvelHelpContentView::OrvelHelpContentView(ContentSource source, GuideDemoClock *clock,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orvelHelpContentView"));
    // An empty std::function throws when called, so the default has to be in place before the loop
    // below.
    if (!source)
        source = [](GuideSection section) { return GuideContent::loadOrLog(section); };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBlockSpacing);
    for (GuideSection section : GuideSections::allCases()) {
        auto *block = new QWidget(this);
        block->setObjectName(GuideSections::rawValue(section));
        auto *rows = new QVBoxLayout(block);
        rows->setContentsMargins(0, 0, 0, 0);
        // Layout spacing is a whole number, so a fractional value loses its fraction here.
        rows->setSpacing(int(GuideSections::blockSpacing(section)));
        rows->addWidget(GuideRows::sectionHeader(GuideSections::headerIcon(section),
                                                 GuideSections::headerTint(section),
                                                 GuideSections::headerTitle(section)));
        const GuideSectionContent content = source(section);
        // Appended section by section, so the list follows page order and keeps a text twice if
        // two sections name it.
        m_asWritten += content.asWritten;
        for (const GuideBlock &item : content.blocks)
            if (QWidget *row = makeBlock(item, clock))
                rows->addWidget(row);
        column->addWidget(block);
        m_blocks.insert(section, block);
    }
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("guideFooter"));
    m_footerRows = new QVBoxLayout(m_footer);
    // The 16 on top adds to the column's spacing of 28, so the footer's first row stands 44 below
    // the last section.
    m_footerRows->setContentsMargins(0, 16, 0, 0);
    m_footerRows->setSpacing(12);
    m_footerRows->setAlignment(Qt::AlignHCenter);
    GuideFooterContent::addTo(m_footerRows);
    column->addWidget(m_footer);
    // Spare height goes below the footer instead of spreading the sections apart.
    column->addStretch(1);
}

// The widgets made here have no parent yet, so the caller has to take them over; the constructor
// does so by adding them to a section's layout. Only figures use `clock`, which may be null. A new
// kind needs a case here, or its blocks don't appear on the page.
QWidget *OrvelHelpContentView::makeBlock(const GuideBlock &block, GuideDemoClock *clock)
{
    using Kind = GuideBlock::Kind;
    switch (block.kind) {
    case Kind::Paragraph:
        return GuideRows::paragraph(block.text);
    case Kind::Callout:
        return GuideRows::callout(block.icon, block.tint, block.text);
    case Kind::Step:
        return GuideRows::numberedStep(block.number, block.title, block.text);
    case Kind::ToolEntry:
        return GuideRows::toolEntry(block.icon, block.title, block.key, block.text);
    case Kind::Figure:
        return GuideFigureViews::named(block.figure, clock);
    // The terms share one container, so they stand `block.spacing` apart while the run as a whole
    // keeps the section's spacing to its neighbours. An empty list still gives a container,
    // without rows.
    case Kind::Terms: {
        auto *run = new QWidget;
        run->setObjectName(QStringLiteral("guideTermRun"));
        auto *rows = new QVBoxLayout(run);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(int(block.spacing));
        for (const GuideBlock::Term &term : block.terms)
            rows->addWidget(GuideRows::termRow(term.term, term.description));
        return run;
    }
    // Grouped like the terms, so that the questions have their own spacing inside the section.
    case Kind::FAQ: {
        auto *run = new QWidget;
        run->setObjectName(QStringLiteral("guideFAQList"));
        auto *items = new QVBoxLayout(run);
        items->setContentsMargins(0, 0, 0, 0);
        items->setSpacing(int(block.spacing));
        for (const GuideBlock::Question &item : block.questions)
            items->addWidget(new GuideFAQItem(item.question, item.answer));
        return run;
    }
    case Kind::ShortcutTable:
        // Its titles and rows stand as far apart as the section's blocks.
        return new GuideShortcutTable(guideShortcuts(), guideShortcutGroupOrder(),
                                      GuideSections::blockSpacing(GuideSection::Shortcuts));
    case Kind::CreditCard:
        return new GuideCreditCard;
    case Kind::Pipeline:
        return new GuidePipelineStrip(block.pipeline);
    case Kind::FileOperation:
        return new GuideFileOperationRow(block.title, block.key, block.text);
    case Kind::ItemGroups:
        return new GuideItemGroupList(block.spacing, block.itemGroups);
    case Kind::Folders:
        return new GuideNeutrinoFolderDiagram(block.folderRows);
    case Kind::Picture:
        return new GuidePicture(block.picture.name, block.picture.cornerRadius);
    case Kind::ToolRow:
        return new GuideToolRow(block.icon, block.title, block.key, block.text);
    case Kind::SyllableExample:
        return new GuideSyllableExample(block.syllables, block.text);
    case Kind::IssuesPreview:
        return new GuideIssuesPreview(block.issueSamples);
    case Kind::MenuRow:
        return new GuideMenuRow(block.menuItems);
    }
    // Reached only for a kind without a case above; the constructor skips the null.
    return nullptr;
}

} // namespace orvel
