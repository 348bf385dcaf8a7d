/*
 * Lays out the stages of a pipeline in a row of cards and arrows, then gives the cards' contents
 * one common width. stripCard() records each symbol and label in m_cardContents as it builds a
 * card, and fitCards() sizes what is recorded there. So fitCards() has to run after the loop, and
 * it runs again when the text size changes.
 */
#include "help/ui/guide_pipeline_strip.h"

#include "base/text_scale.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "base/ui/wrapping_policy.h"
#include "help/ui/rounded_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {

namespace {

// The arrow is not recorded in m_cardContents, so its width stays at 18 while the cards grow with
// the text.
QWidget *arrow(QWidget *parent)
{
    auto *symbol = new SymbolLabel(QStringLiteral("arrow.right"), 12,
                                   StudioColor::StudioTextTertiary, parent);
    symbol->setObjectName(QStringLiteral("pipelineArrow"));
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setFixedWidth(GuidePipelineStrip::kArrowWidth);
    return symbol;
}

// Builds one card and appends its symbol and label to the caller's list. A widget left out of that
// list would not follow the text size.
QWidget *stripCard(const GuideBlock::PipelineEntry &entry, QWidget *parent, QList<QWidget *> &contents)
{
    auto *box = new RoundedBox(6, StudioColor::SystemGray, 0.08, {}, parent);
    box->setObjectName(QStringLiteral("pipelineCard"));
    auto *column = new QVBoxLayout(box);
    const int pad = GuidePipelineStrip::kCardPadding;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(3);
    auto *symbol = new SymbolLabel(entry.icon, 16, StudioColor::StudioAccent, box);
    symbol->setObjectName(QStringLiteral("pipelineSymbol"));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *label = new StudioLabel(entry.label, StudioLabel::Text::LookedUp, 12,
                                  StudioColor::StudioText, box);
    label->setObjectName(QStringLiteral("pipelineLabel"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    setWrappingPolicy(label, QSizePolicy::Fixed);
    column->addWidget(label, 0, Qt::AlignHCenter);
    contents << symbol << label;
    return box;
}

} // namespace

GuidePipelineStrip::GuidePipelineStrip(const QList<GuideBlock::PipelineEntry> &entries,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guidePipelineStrip"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const GuideBlock::PipelineEntry &entry : entries) {
        // The choice rests on the icon alone, so an arrow entry's label is not shown.
        if (isArrow(entry.icon))
            row->addWidget(arrow(this), 0, Qt::AlignVCenter);
        else
            row->addWidget(stripCard(entry, this, m_cardContents), 0, Qt::AlignVCenter);
    }
    // The stretch at the end takes the spare width; without it the entries would spread across the
    // page.
    row->addStretch(1);
    fitCards();
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &GuidePipelineStrip::fitCards);
}

void GuidePipelineStrip::fitCards()
{
    // Rounded to whole pixels: a scaled width of 83.2 gives 83, and the padding of 6 on either
    // side makes the card 95 wide. At the standard 64 it is 76.
    m_contentWidth = int(std::lround(TextScale::shared().fontSize(kCardContentWidth)));
    // std::as_const keeps the loop from detaching the shared list and copying it.
    for (QWidget *content : std::as_const(m_cardContents))
        content->setFixedWidth(m_contentWidth);
}

bool GuidePipelineStrip::isArrow(const QString &icon)
{
    // An exact match with the symbol name that arrow() draws; the two have to be changed together.
    return icon == QLatin1String("arrow.right");
}

} // namespace orvel
