#include "base/ui/studio_style.h"

#include "base/text_scale.h"
#include "base/ui/scaled_font.h"

#include <QApplication>
#include <QStyleFactory>

namespace orvel {

namespace {
// The body text size of the look the views are drawn in, in pixels.
constexpr double kStudioBodyPoints = 13;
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
    QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, owner,
                     [] { QApplication::setFont(studioApplicationFont(QApplication::font())); });
}

} // namespace orvel
