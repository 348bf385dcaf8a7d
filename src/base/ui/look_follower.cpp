/*
 * Ties widgets to the shared TextScale through its sizeChanged signal, with the widget as each
 * connection's context, so the connection ends with the widget and the captured pointer is not
 * used after that.
 */
#include "base/ui/look_follower.h"

#include "base/text_scale.h"

#include <QWidget>

#include <cmath>

namespace orvel {

void followTextScale(QWidget *view)
{
    QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, view, [view] {
        view->updateGeometry();
        view->update();
    });
}

void keepScaledMinimumWidth(QWidget *widget, double standardWidth)
{
    const auto apply = [widget, standardWidth] {
        widget->setMinimumWidth(int(std::lround(TextScale::shared().fontSize(standardWidth))));
    };
    // Run once by hand, because the signal only reports later changes.
    apply();
    QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, widget, apply);
}

void keepScaledFixedWidth(QWidget *widget, double standardWidth)
{
    const auto apply = [widget, standardWidth] {
        widget->setFixedWidth(int(std::lround(TextScale::shared().fontSize(standardWidth))));
    };
    apply();
    QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, widget, apply);
}

} // namespace orvel
