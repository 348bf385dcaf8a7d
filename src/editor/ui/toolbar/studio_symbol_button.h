#pragma once

#include "base/studio_palette.h"
#include "base/ui/studio_button.h"

#include <QSize>

#include <optional>

namespace orvel {

// A StudioButton whose label is one of the application's symbols, with an
// optional text after it (the transport's buttons, the tap button).
class StudioSymbolButton : public StudioButton {
    Q_OBJECT

  public:
    StudioSymbolButton(const QString &symbol, Kind kind = Kind::Standard, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    // The symbol's size at the standard text size; it follows the user's.
    void setSymbolPoints(double standardPoints);
    void setSymbolColor(std::optional<StudioColor> color);
    // A fixed label frame (22 × 22 for the bars' symbols); empty: natural size.
    void setLabelFrame(const QSize &frame);
    // Text after the symbol, already in the interface language.
    void setLabelText(const QString &text);
    QString labelText() const { return m_text; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QSize labelSize() const;

    QString m_symbol;
    double m_symbolPoints = 13;
    std::optional<StudioColor> m_symbolColor;
    QSize m_frame;
    QString m_text;
};

} // namespace orvel
