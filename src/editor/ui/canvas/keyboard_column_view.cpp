/*
 * Draws a column of piano keys and turns left-button presses and drags on it into calls of
 * onKeyPressed. The setters store what they are given and ask for a repaint only when it differs.
 * Painting and hit testing both go through m_layout, so the key that lights up is found with the
 * same note height, scroll offset and rows as the keys on screen. The pressed key is kept apart
 * from the held pitches, and the two are joined only while painting.
 */
#include "editor/ui/canvas/keyboard_column_view.h"

#include "base/ui/look_follower.h"
#include "base/ui/studio_look.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvel {

namespace {

// Moves each colour channel the given fraction of the way and keeps the alpha of the first colour.
// A red of 0.8 blended 0.35 towards black gives 0.52.
QColor blend(const QColor &from, const QColor &to, double fraction)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * fraction,
                            from.greenF() + (to.greenF() - from.greenF()) * fraction,
                            from.blueF() + (to.blueF() - from.blueF()) * fraction, from.alphaF());
}

} // namespace

KeyboardColumnView::KeyboardColumnView(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(kWidth);
    // Qt does not clear the background of such a widget, so paintEvent has to cover its whole
    // area; it does so with its first fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, [this] { update(); });
    followTextScale(this);
}

// The pane hands every setter the model's values again after each song
// edit; keys repaint only when what they show moves or changes.
void KeyboardColumnView::setNoteHeight(double noteHeight)
{
    if (m_layout.noteHeight == noteHeight)
        return;
    m_layout.noteHeight = noteHeight;
    update();
}

void KeyboardColumnView::setScrollOffsetY(double offset)
{
    if (m_layout.scrollOffsetY == offset)
        return;
    m_layout.scrollOffsetY = offset;
    update();
}

void KeyboardColumnView::setScaleAssist(const ScaleAssist &scaleAssist)
{
    if (m_layout.scaleAssist == scaleAssist)
        return;
    m_layout.scaleAssist = scaleAssist;
    update();
}

void KeyboardColumnView::setCollapsedRows(std::optional<QList<int>> rows)
{
    if (m_layout.collapsedRows == rows)
        return;
    m_layout.collapsedRows = std::move(rows);
    update();
}

void KeyboardColumnView::setHeldPitches(QSet<int> pitches)
{
    if (m_heldPitches == pitches)
        return;
    m_heldPitches = std::move(pitches);
    update();
}

void KeyboardColumnView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    // The base class still gets every change event, whether or not it led to a repaint.
    QWidget::changeEvent(event);
}

void KeyboardColumnView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double w = width();
    painter.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));

    const QColor white = StudioLook::color(StudioColor::PianoKeyWhite);
    const QColor black = StudioLook::color(StudioColor::PianoKeyBlack);
    const QColor whiteOut = StudioLook::color(StudioColor::PianoKeyWhiteOutOfScale);
    const QColor blackOut = StudioLook::color(StudioColor::PianoKeyBlackOutOfScale);
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    const QColor outline = QColor::fromRgbF(0, 0, 0, 0.3);
    // The desktop's dark grey, a third of white, in both looks.
    const QColor cLabel = QColor::fromRgbF(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0);

    // Works on a copy: the mouse's key must not end up in m_heldPitches, where it would stay lit
    // after the release.
    QSet<int> highlighted = m_heldPitches;
    if (m_pressedPitch)
        highlighted.insert(*m_pressedPitch);

    QFont font;
    const std::optional<double> labelSize = m_layout.labelPointSize();
    // The size is cut to whole pixels, so 9.8 becomes 9. The bold font is copied afterwards in
    // order to share it.
    if (labelSize)
        font.setPixelSize(int(*labelSize));
    QFont bold = font;
    bold.setBold(true);

    for (const KeyboardColumnLayout::Row &row : m_layout.visibleRows(height(), highlighted)) {
        QColor fill;
        switch (row.kind) {
        case KeyboardColumnLayout::Kind::Held:
            // A held black key gets a darker accent, so it still stands out from lit white keys
            // beside it.
            fill = row.black ? blend(accent, Qt::black, 0.35) : accent;
            break;
        case KeyboardColumnLayout::Kind::OutOfScale:
            fill = row.black ? blackOut : whiteOut;
            break;
        case KeyboardColumnLayout::Kind::Root:
            // A root keeps its black or white base with a fifth of the accent mixed in.
            fill = blend(row.black ? black : white, accent, 0.2);
            break;
        case KeyboardColumnLayout::Kind::Plain:
            fill = row.black ? black : white;
            break;
        }
        const QRectF key = KeyboardColumnLayout::keyRect(row, w, m_layout.noteHeight);
        // Fill, outline and label go in this order, as each would be covered by the one before it.
        painter.fillRect(key, fill);
        painter.setPen(QPen(outline, 0.4));
        painter.drawRect(key);
        if (!row.label.isEmpty()) {
            painter.setFont(row.boldLabel ? bold : font);
            painter.setPen(row.boldLabel ? accent : cLabel);
            painter.drawText(QPointF(3, row.y + 1 + QFontMetricsF(painter.font()).ascent()), row.label);
        }
    }
    painter.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1.0));
    // A line one point wide centred at w - 0.5 fills the last point of the column: 63 to 64 at a
    // width of 64. It is drawn last so that no key covers it.
    painter.drawLine(QPointF(w - 0.5, 0), QPointF(w - 0.5, height()));
}

void KeyboardColumnView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Forgetting the last pitch lets a new press on the same key play it again.
    m_lastPlayedPitch = -1;
    handlePointer(event->position().y());
}

void KeyboardColumnView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event names no button of its own, so the held buttons are asked instead.
    if (event->buttons() & Qt::LeftButton)
        handlePointer(event->position().y());
}

void KeyboardColumnView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_lastPlayedPitch = -1;
    if (m_pressedPitch) {
        m_pressedPitch.reset();
        update();
    }
}

// Shared by presses and moves. Moves within one key stop at the comparison with the last pitch, so
// a drag over 60, 60, 61, 60 plays 60, 61, 60.
void KeyboardColumnView::handlePointer(double y)
{
    const int pitch = m_layout.pitchAt(y);
    if (pitch == m_lastPlayedPitch)
        return;
    m_lastPlayedPitch = pitch;
    // An empty m_pressedPitch differs from any pitch, so the first key of a press lights up as
    // well.
    if (m_pressedPitch != pitch) {
        m_pressedPitch = pitch;
        update();
    }
    // The callback comes last, once the state is settled, so pressedPitch() already gives the new
    // key inside it.
    if (onKeyPressed)
        onKeyPressed(pitch);
}

} // namespace orvel
