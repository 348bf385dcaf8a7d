#include "base/ui/studio_style.h"

#include "base/text_scale.h"
#include "base/ui/scaled_font.h"

#include <QApplication>
#include <QComboBox>
#include <QStyleFactory>

namespace orvel {

namespace {
// The body text size of the look the views are drawn in, in pixels.
constexpr double kStudioBodyPoints = 13;

void applyStudioApplicationFont()
{
    QApplication::setFont(studioApplicationFont(QApplication::font()));
    // A combo box measures its smallest size once and keeps it through a new
    // font, so a smaller text size would leave it as tall as a larger one
    // made it; a change of style is what makes it measure itself again. The
    // new font reaches the widgets by events, so the change of style follows
    // them.
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (qobject_cast<QComboBox *>(widget))
            QCoreApplication::postEvent(widget, new QEvent(QEvent::StyleChange));
    }
}
} // namespace

StudioStyle::StudioStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int StudioStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                           QStyleHintReturn *returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return kToolTipDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QFont studioApplicationFont(const QFont &base)
{
    QFont font = base;
    QStringList families = base.families();
    if (families.isEmpty())
        families.append(base.family());
    for (const char *fallback : {"Noto Sans CJK JP", "Noto Sans CJK SC", "Noto Sans CJK KR"}) {
        const QString name = QString::fromLatin1(fallback);
        if (!families.contains(name))
            families.append(name);
    }
    font.setFamilies(families);
    return scaledFont(kStudioBodyPoints, font);
}

void useStudioApplicationFont(QObject *owner)
{
    QApplication::setFont(studioApplicationFont(QApplication::font()));
    QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, owner, &applyStudioApplicationFont);
}

} // namespace orvel
