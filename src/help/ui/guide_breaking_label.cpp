/*
 * Sets the wrapping policy and derives the size hint from the text's width on one line.
 */
#include "help/ui/guide_breaking_label.h"

#include "base/ui/wrapping_policy.h"

#include <algorithm>

namespace orvel {

GuideBreakingLabel::GuideBreakingLabel(const QString &text, Text kind, double baseSize,
                                       StudioColor color, QWidget *parent)
    : SpacedTextLabel(text, kind, baseSize, color, 0, parent)
{
    setWrappingPolicy(this);
}

QSize GuideBreakingLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int natural = fontMetrics().horizontalAdvance(text()) + m.left() + m.right();
    // QWIDGETSIZE_MAX means that no maximum was set. With a maximum of 90, a text 150 wide asks
    // for 90 and the height that goes with it.
    const int w = maximumWidth() < QWIDGETSIZE_MAX ? std::min(natural, maximumWidth()) : natural;
    return {w, heightForWidth(w)};
}

} // namespace orvel
