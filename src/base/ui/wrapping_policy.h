#pragma once

#include <QSizePolicy>

class QWidget;

namespace orvel {

// Lays a wrapping label out at the height its text needs at the width it is
// given. (A size policy set after word wrap drops the label's height-for-
// width: the layout then sizes a long text by its size hint, a height
// guessed for a narrower width, and the band or page around it stands
// taller than its text until the text changes.)
void setWrappingPolicy(QWidget *label, QSizePolicy::Policy horizontal = QSizePolicy::Preferred);

} // namespace orvel
