/*
 * Builds a titled row with a path field and a browse button, and keeps the shown text fitted to
 * the field. The full path lives in m_path, while the label gets only what shownText derives from
 * it. The constructor, setPath and the event filter on the field all end in refreshField, which
 * sets colour, text and tooltip together. A click runs the caller's callback and changes nothing
 * here by itself.
 */
#include "base/ui/path_row_view.h"

#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/text_fit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

// The field's frame: a rounded rectangle in the background colour with a hairline.
class PathField : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the pen width, so the hairline falls wholly inside the widget instead of
        // being cut at its edge.
        const QRectF box = QRectF(rect()).adjusted(0.375, 0.375, -0.375, -0.375);
        QPainterPath shape;
        shape.addRoundedRect(box, 4, 4);
        p.fillPath(shape, StudioLook::color(StudioColor::StudioBackground));
        p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 0.75));
        p.drawPath(shape);
    }
};

} // namespace

PathRowView::PathRowView(const QString &label, const QString &path, const QString &placeholder,
                         std::function<void()> onBrowse, QWidget *parent)
    : QWidget(parent), m_path(path), m_placeholder(placeholder)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *title = new StudioLabel(label, StudioLabel::Text::AsWritten, 12,
                                  StudioColor::StudioTextTertiary, this);
    title->setWeight(QFont::Medium);
    title->setLetterSpacing(0.4);
    title->setUpperCase(true);
    column->addWidget(title);

    m_box = new PathField(this);
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    m_field = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13, StudioColor::StudioText,
                              m_box);
    m_field->setFamilyHint(QFont::Monospace);
    // Ignored keeps the text's own width out of the layout. A long path then cannot widen the row,
    // and shortening the text does not change the width it was shortened for.
    m_field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The field's own width and font decide how much of the path it shows;
    // they settle after the row's (the layouts inside it run later), so the
    // path is shortened again whenever they change.
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    m_browse = new StudioButton(AppLanguage::shared().localized(QStringLiteral("参照...")),
                                StudioButton::Kind::Standard, m_box);
    // Translates again from the source text, since the button's current text is already a
    // translation.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, m_browse, [this] {
        m_browse->setText(AppLanguage::shared().localized(QStringLiteral("参照...")));
        m_browse->updateGeometry();
    });
    connect(m_browse, &QAbstractButton::clicked, this, [onBrowse = std::move(onBrowse)] {
        // An empty callback is allowed; the button then does nothing.
        if (onBrowse)
            onBrowse();
    });
    row->addWidget(m_browse);
    column->addWidget(m_box);
    refreshField();
}

void PathRowView::setPath(const QString &path)
{
    m_path = path;
    refreshField();
}

QString PathRowView::shownText(int width) const
{
    // The placeholder comes back whole at any width; only a path is shortened.
    if (m_path.isEmpty())
        return m_placeholder;
    // Measured in the field's current font, which is why a font change has to trigger a new fit.
    return TextFit::shortened(QFontMetrics(m_field->font()), m_path, Qt::ElideMiddle, width);
}

bool PathRowView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        refreshField();
    // The event is only observed: the base class result lets the label go on to handle it itself.
    return QWidget::eventFilter(watched, event);
}

void PathRowView::refreshField()
{
    m_field->setColorRole(m_path.isEmpty() ? StudioColor::StudioTextFaint
                                           : StudioColor::StudioText);
    m_field->setSource(shownText(std::max(0, m_field->width())));
    // The tooltip carries the full path, since the field may show it shortened; an empty path
    // leaves no tooltip.
    m_field->setToolTip(m_path);
}

} // namespace orvel
