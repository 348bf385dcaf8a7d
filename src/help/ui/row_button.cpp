/*
 * Paints a clickable panel behind a row of widgets that callers add through row(), and describes
 * the button to assistive tools by the labels in that row. The size also comes from the row, not
 * from the button's own text. The first button made registers the accessibility factory, through
 * which Qt then obtains the interface for such buttons.
 */
#include "help/ui/row_button.h"

#include "base/ui/studio_look.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

// A row button reads out what it shows: its first visible text is its name,
// the texts after it its description, in the language they are shown in.
class RowButtonAccessible : public QAccessibleWidget {
  public:
    explicit RowButtonAccessible(RowButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        const QWidget *w = widget();
        // A name set explicitly on the button wins over its labels, as does a description below.
        if (t == QAccessible::Name && !w->accessibleName().isEmpty())
            return w->accessibleName();
        if (t == QAccessible::Description && !w->accessibleDescription().isEmpty())
            return w->accessibleDescription();
        if (t != QAccessible::Name && t != QAccessible::Description)
            return QAccessibleWidget::text(t);
        QStringList texts;
        // Labels come in the order of the widget tree, including nested ones, not by their place
        // on screen, so the label that names the button should be created first.
        for (const QLabel *label : w->findChildren<QLabel *>()) {
            // isVisibleTo() leaves out labels hidden within the button, yet still counts them
            // while the button itself is not on screen.
            if (label->isVisibleTo(w) && !label->text().isEmpty())
                texts << label->text();
        }
        // value(0) gives an empty string when there is no label. For texts A, B and C the name is
        // A and the description is B and C on two lines.
        if (t == QAccessible::Name)
            return texts.value(0);
        return texts.mid(1).join(QLatin1Char('\n'));
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // click() takes the same path as a mouse press, signals included, and does nothing on a
        // disabled button.
        if (action == pressAction())
            static_cast<RowButton *>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *rowButtonAccessible(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<RowButton *>(object))
        return new RowButtonAccessible(button);
    // Null tells Qt that this factory does not handle the object, so others are asked.
    return nullptr;
}

} // namespace

RowButton::RowButton(std::optional<StudioColor> fill, std::optional<StudioColor> outline,
                     QWidget *parent)
    : QAbstractButton(parent), m_fill(fill), m_outline(outline), m_row(new QHBoxLayout(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The factory serves the whole process, so a static local installs it once, with the first
    // button.
    static const bool readOut = [] {
        QAccessible::installFactory(rowButtonAccessible);
        return true;
    }();
    Q_UNUSED(readOut);
    // The shade in paintEvent() follows isDown(). update() is overloaded, and qOverload<> picks
    // the form without arguments.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

QSize RowButton::sizeHint() const
{
    return m_row->sizeHint();
}

QSize RowButton::minimumSizeHint() const
{
    return m_row->minimumSize();
}

void RowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset centres the one-wide outline on whole pixels: a width of 100 gives
    // edges at 0.5 and 99.5.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, 8, 8);
    if (m_fill)
        p.fillPath(shape, StudioLook::color(*m_fill));
    if (m_outline) {
        p.setPen(QPen(StudioLook::color(*m_outline), 1));
        p.drawPath(shape);
    }
    // The shade goes over panel and outline, but the row's widgets are painted later and keep
    // their colours. The focus ring comes last so that it covers the outline.
    if (isDown())
        p.fillPath(shape, QColor(0, 0, 0, 40));
    if (hasFocus()) {
        p.setPen(QPen(StudioLook::color(StudioColor::StudioAccent), 2));
        p.drawPath(shape);
    }
}

} // namespace orvel
