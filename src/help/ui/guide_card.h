#pragma once

#include "help/ui/rounded_box.h"

namespace orvel {

// The card the guide puts its figures and examples on: the panel colour,
// corners of 8 and a hairline outline.
class GuideCard : public RoundedBox {
    Q_OBJECT

  public:
    explicit GuideCard(QWidget *parent = nullptr);
};

} // namespace orvel
