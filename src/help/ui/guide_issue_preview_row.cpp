/*
 * Lays out a picture of one issue from left to right: mark, place, message, flexible space and
 * pill. The place and the pill hold fixed widths, so a narrow row takes its room from the message,
 * which is an eliding label. The row owns its labels and the pill, and the accessors hand out
 * plain pointers to them.
 */
#include "help/ui/guide_issue_preview_row.h"

#include "base/text_scale.h"
#include "base/ui/symbol_label.h"
#include "help/ui/guide_elided_label.h"
#include "help/ui/rounded_box.h"

#include <QHBoxLayout>

namespace orvel {

GuideIssuePreviewRow::GuideIssuePreviewRow(const QString &symbol, StudioColor tint,
                                           const QString &place, const QString &message,
                                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideIssuePreviewRow"));
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_mark = new SymbolLabel(symbol, 13, tint, this);
    m_mark->setObjectName(QStringLiteral("issueMark"));
    row->addWidget(m_mark, 0, Qt::AlignVCenter);

    m_place = new GuideElidedLabel(place, StudioLabel::Text::LookedUp, 12,
                                   StudioColor::StudioAccent, this);
    m_place->setObjectName(QStringLiteral("issuePlace"));
    m_place->setFamilyHint(QFont::Monospace);
    // The text scale is applied to a column width here, so the column grows in step with its text.
    // The result is cut to whole pixels: 137.5 becomes 137.
    const auto applyPlaceWidth = [this] {
        m_place->setFixedWidth(int(TextScale::shared().fontSize(kPlacePoints)));
    };
    applyPlaceWidth();
    // With m_place as the context object, the connection ends when the label is destroyed.
    connect(&TextScale::shared(), &TextScale::sizeChanged, m_place, applyPlaceWidth);
    row->addWidget(m_place, 0, Qt::AlignVCenter);

    m_message = new GuideElidedLabel(message, StudioLabel::Text::LookedUp, 13,
                                     StudioColor::StudioText, this);
    m_message->setObjectName(QStringLiteral("issueMessage"));
    row->addWidget(m_message, 0, Qt::AlignVCenter);

    // The flexible space: it takes what the message leaves and never less
    // than the gap, so a long message is shortened rather than pushing the
    // pill.
    row->addSpacerItem(new QSpacerItem(kPillGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // A drawing of the fix button, not a button.
    m_pill = new RoundedBox(4, StudioColor::StudioAccent, 1.0, {}, this);
    m_pill->setObjectName(QStringLiteral("issueFixPill"));
    // Fixed both ways, the pill is neither stretched nor squeezed by the row. A longer translation
    // makes it wider at the expense of the message.
    m_pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *pillLayout = new QHBoxLayout(m_pill);
    // The padding sets the pill's size around its text: a text of 24 by 15 makes the layout ask
    // for 42 by 21.
    pillLayout->setContentsMargins(9, 3, 9, 3);
    m_pillText = new StudioLabel(QStringLiteral("修正"), StudioLabel::Text::LookedUp, 12,
                                 StudioColor::StudioFixedWhite, m_pill);
    m_pillText->setObjectName(QStringLiteral("issueFixText"));
    m_pillText->setWeight(QFont::Bold);
    pillLayout->addWidget(m_pillText);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);
}

} // namespace orvel
