#include "base/ui/wrapping_policy.h"

#include <QWidget>

namespace orvel {

void setWrappingPolicy(QWidget *label, QSizePolicy::Policy horizontal)
{
    // Vertically the label may be laid out below its size hint down to its
    // height for the width given.
    QSizePolicy policy(horizontal, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
}

} // namespace orvel
