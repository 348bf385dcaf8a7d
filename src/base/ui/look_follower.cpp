#include "base/ui/look_follower.h"

#include "base/text_scale.h"

#include <QWidget>

namespace orvel {

void followTextScale(QWidget *view)
{
    QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, view, [view] {
        view->updateGeometry();
        view->update();
    });
}

} // namespace orvel
