/*
 * Puts a symbol and a title side by side at their own widths; the stretch after them takes up the
 * rest, which keeps both at the leading edge.
 */
#include "base/ui/section_header.h"

#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"

#include <QHBoxLayout>

namespace orvel {

SectionHeader::SectionHeader(const QString &title, const QString &icon, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_symbol = new SymbolLabel(icon, 13, StudioColor::StudioTextTertiary, this);
    m_label = new StudioLabel(title, StudioLabel::Text::AsWritten, 12,
                              StudioColor::StudioTextTertiary, this);
    m_label->setWeight(QFont::Bold);
    m_label->setLetterSpacing(0.8);
    // Changes what the label shows; its stored text keeps the case it was given.
    m_label->setUpperCase(true);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

} // namespace orvel
