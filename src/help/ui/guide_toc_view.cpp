/*
 * Fills a scroll area of fixed width with a heading and one clickable row per section, and passes
 * each click on to the callback. The rows keep no selection, so whatever follows from a click is
 * up to the callback.
 */
#include "help/ui/guide_toc_view.h"

#include "base/ui/studio_label.h"
#include "help/ui/guide_toc_row.h"
#include "help/ui/rounded_box.h"

#include <QVBoxLayout>

namespace orvel {

GuideTOCView::GuideTOCView(std::function<void(GuideSection)> onSelect, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("guideTOCView"));
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the width of the viewport. With no horizontal scroll bar, long titles are
    // shortened by their rows and not scrolled to.
    setWidgetResizable(true);

    auto *content = new RoundedBox(0, StudioColor::StudioPanel);
    content->setObjectName(QStringLiteral("guideTOCContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(1);
    auto *heading = new StudioLabel(QStringLiteral("目次"), StudioLabel::Text::LookedUp, 12,
                                    StudioColor::StudioTextTertiary, content);
    heading->setObjectName(QStringLiteral("tocHeading"));
    heading->setWeight(QFont::Bold);
    heading->setUpperCase(true);
    heading->setLetterSpacing(0.6);
    heading->setContentsMargins(14, 14, 14, 6);
    column->addWidget(heading);
    for (GuideSection section : GuideSections::allCases()) {
        auto *row = new GuideTOCRow(section, content);
        // Each connection holds its own copy of the callback and the section, so neither refers
        // back to the constructor's arguments. An empty callback is allowed and makes clicks do
        // nothing.
        connect(row, &QAbstractButton::clicked, this, [onSelect, section] {
            if (onSelect)
                onSelect(section);
        });
        column->addWidget(row);
        m_rows.append(row);
    }
    column->addStretch(1);
    // The scroll area takes ownership of the content here. Its layout is already in place, as Qt
    // requires for the widget to become visible.
    setWidget(content);
    // The column's colour also lies under the rows' ends and below them.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

} // namespace orvel
