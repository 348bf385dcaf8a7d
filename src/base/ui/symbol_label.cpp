/*
 * Keeps a label's pixmap in step with its symbol, size and colour. Both setters and the signals of
 * the shared text scale and appearance notifier end in refresh(), which rebuilds the pixmap from
 * the stored symbol, base size and colour role.
 */
#include "base/ui/symbol_label.h"

#include "base/text_scale.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

namespace orvel {

SymbolLabel::SymbolLabel(const QString &symbol, double baseSize, StudioColor color, QWidget *parent)
    : QLabel(parent), m_symbol(symbol), m_baseSize(baseSize), m_color(color)
{
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &SymbolLabel::refresh);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            &SymbolLabel::refresh);
    // The signals report only later changes, so the first pixmap is made here.
    refresh();
}

void SymbolLabel::setColorRole(StudioColor color)
{
    // A check hands the header its colour again at every edit.
    if (color == m_color)
        return;
    m_color = color;
    refresh();
}

void SymbolLabel::setSymbol(const QString &symbol, StudioColor color)
{
    m_symbol = symbol;
    m_color = color;
    refresh();
}

void SymbolLabel::refresh()
{
    setPixmap(studioSymbol(m_symbol, StudioLook::color(m_color),
                           TextScale::shared().fontSize(m_baseSize), devicePixelRatioF()));
}

} // namespace orvel
