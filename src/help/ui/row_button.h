#pragma once

#include "base/studio_palette.h"

#include <QAbstractButton>

#include <optional>

class QHBoxLayout;

namespace orvel {

// A button whose label is a row of ordinary widgets (symbols, stacked
// texts) over an optional rounded panel; the whole row is clickable and it
// dims while pressed. It takes focus and answers Space like any button, and
// is read out by the texts it shows.
class RowButton : public QAbstractButton {
    Q_OBJECT

  public:
    RowButton(std::optional<StudioColor> fill, std::optional<StudioColor> outline,
              QWidget *parent = nullptr);

    QHBoxLayout *row() const { return m_row; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    std::optional<StudioColor> m_fill;
    std::optional<StudioColor> m_outline;
    QHBoxLayout *m_row;
};

} // namespace orvel
