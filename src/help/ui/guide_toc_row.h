#pragma once

#include "help/guide_section.h"

#include <QAbstractButton>

namespace orvel {

class StudioLabel;

// One entry of the guide's table of contents: the section's symbol and its
// title on one line (shortened with an ellipsis when too long). The whole
// row is the hit area; a tinted rounded highlight shows while the pointer
// is over it.
class GuideTOCRow : public QAbstractButton {
    Q_OBJECT

  public:
    GuideTOCRow(GuideSection section, QWidget *parent = nullptr);

    GuideSection section() const { return m_section; }
    bool isHovered() const { return m_hover; }
    // The title as shown at the current width.
    QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    QRectF titleRect() const;
    QFont titleFont() const;

    GuideSection m_section;
    bool m_hover = false;
};

} // namespace orvel
