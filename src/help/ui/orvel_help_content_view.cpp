#include "help/ui/orvel_help_content_view.h"

#include "help/ui/guide_figure_views.h"
#include "help/ui/guide_issues_preview.h"
#include "help/ui/guide_menu_row.h"
#include "help/ui/guide_rows.h"

#include <QVBoxLayout>

namespace orvel {

OrvelHelpContentView::OrvelHelpContentView(ContentSource source, GuideDemoClock *clock,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("orvelHelpContentView"));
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
        rows->setSpacing(int(GuideSections::blockSpacing(section)));
        rows->addWidget(GuideRows::sectionHeader(GuideSections::headerIcon(section),
                                                 GuideSections::headerTint(section),
                                                 GuideSections::headerTitle(section)));
        const GuideSectionContent content = source(section);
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
    m_footerRows->setContentsMargins(0, 16, 0, 0);
    m_footerRows->setSpacing(12);
    m_footerRows->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_footer);
    column->addStretch(1);
}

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
    case Kind::IssuesPreview:
        return new GuideIssuesPreview(block.issueSamples);
    case Kind::MenuRow:
        return new GuideMenuRow(block.menuItems);
    }
    return nullptr;
}

} // namespace orvel
