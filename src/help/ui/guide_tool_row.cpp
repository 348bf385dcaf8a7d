/*
 * Lays a tool's symbol and the label from GuideRows side by side, the label taking the width that
 * is left.
 */
#include "help/ui/guide_tool_row.h"

#include "base/ui/symbol_label.h"
#include "help/ui/guide_rows.h"

#include <QHBoxLayout>

namespace orvel {

GuideToolRow::GuideToolRow(const QString &icon, const QString &name, const QString &key,
                           const QString &detail, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideToolRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    m_symbol = new SymbolLabel(icon, kSymbolSize, StudioColor::StudioAccent, this);
    m_symbol->setObjectName(QStringLiteral("toolSymbol"));
    // Fixed so that the symbol's own width never moves the label: it starts at 28 + 10 = 38 in
    // each row.
    m_symbol->setFixedWidth(kSymbolColumn);
    m_symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addWidget(GuideRows::toolLabel(name, key, detail), 1);
}

} // namespace orvel
