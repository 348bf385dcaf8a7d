/*
 * Shows plain text in a palette colour. The colour is copied into the widget's palette, so
 * recolour() must run again after the appearance changes.
 */
#include "app/ui/home/home_text.h"

#include "base/ui/studio_look.h"

namespace orvel {

HomeText::HomeText(StudioColor color, QWidget *parent) : QLabel(parent), m_color(color)
{
    setTextFormat(Qt::PlainText);
    recolour();
}

void HomeText::recolour()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, StudioLook::color(m_color));
    setPalette(p);
}

} // namespace orvel
