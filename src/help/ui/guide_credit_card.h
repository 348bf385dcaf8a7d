#pragma once

#include "help/ui/rounded_box.h"

namespace orvel {

class StudioCreditView;

// The studio's credit at the end of the rights section: the credit with a
// 34-point logo, aligned leading, padded 10 points on a raised rounded card.
class GuideCreditCard : public RoundedBox {
    Q_OBJECT

  public:
    static constexpr double kLogoSize = 34;
    static constexpr int kPadding = 10;

    explicit GuideCreditCard(QWidget *parent = nullptr);

    StudioCreditView *credit() const { return m_credit; }

  private:
    StudioCreditView *m_credit;
};

} // namespace orvel
