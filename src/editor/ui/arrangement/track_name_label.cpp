/*
 * Draws one line of text, cut to the current width at each paint while m_text keeps the whole
 * name. The size hint and the drawing both use nameFont(), so the fixed height fits the line
 * drawn.
 */
#include "editor/ui/arrangement/track_name_label.h"

#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/text_fit.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvel {

TrackNameLabel::TrackNameLabel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void TrackNameLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QSize TrackNameLabel::sizeHint() const
{
    // The width does not depend on the text, so a long name cannot ask for a wider card.
    return {40, QFontMetrics(nameFont()).height()};
}

QFont TrackNameLabel::nameFont()
{
    QFont font = scaledFont(14);
    font.setBold(true);
    return font;
}

void TrackNameLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = nameFont();
    painter.setFont(font);
    painter.setPen(StudioLook::color(StudioColor::StudioText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     TextFit::shortened(QFontMetrics(font), m_text, Qt::ElideRight, width()));
}

void TrackNameLabel::mousePressEvent(QMouseEvent *event)
{
    // An ignored press goes on to the parent widget.
    event->ignore();
}

void TrackNameLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
}

} // namespace orvel
