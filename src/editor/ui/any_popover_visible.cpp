/*
 * Tests for an open popup through Qt's application-wide active popup widget.
 */
#include "editor/ui/any_popover_visible.h"

#include <QApplication>

namespace orvel {

bool anyPopoverVisible()
{
    return QApplication::activePopupWidget() != nullptr;
}

} // namespace orvel
