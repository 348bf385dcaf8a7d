/*
 * Builds one heading row, symbol first and title after it, both drawn at the same point size.
 */
#include "editor/ui/toolbar/popover_section_label.h"

#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"

#include <QHBoxLayout>
#include <QWidget>

namespace orvel {

QWidget *popoverSectionLabel(const QString &symbol, const QString &titleKey, int points,
                             QFont::Weight weight)
{
    // The row has no parent yet; the layout the caller adds it to gives it one, and with it an
    // owner.
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(new SymbolLabel(symbol, points, StudioColor::StudioAccent));
    auto *text = new StudioLabel(titleKey, StudioLabel::Text::LookedUp, points, StudioColor::StudioAccent);
    text->setWeight(weight);
    line->addWidget(text);
    line->addStretch(1);
    return row;
}

} // namespace orvel
