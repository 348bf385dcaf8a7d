#include "base/ui/clear_layout.h"

#include <QLayout>
#include <QWidget>

namespace orvel {

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of the layout it is out of sight at once: left shown until
            // it is deleted, it would stand where the layout last put it,
            // over or beside what takes its place.
            w->hide();
            w->deleteLater();
        }
        if (QLayout *inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

} // namespace orvel
