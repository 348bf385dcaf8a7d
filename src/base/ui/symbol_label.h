#pragma once

#include "base/studio_palette.h"

#include <QLabel>

namespace orvel {

// One of the application's symbols at a base size (scaled like text) in a
// palette colour, redrawn when the theme or the text size changes.
class SymbolLabel : public QLabel {
    Q_OBJECT

  public:
    SymbolLabel(const QString &symbol, double baseSize, StudioColor color,
                QWidget *parent = nullptr);

    void setColorRole(StudioColor color);
    void setSymbol(const QString &symbol, StudioColor color);
    QString symbol() const { return m_symbol; }
    StudioColor colorRole() const { return m_color; }

  private:
    void refresh();

    QString m_symbol;
    double m_baseSize;
    StudioColor m_color;
};

} // namespace orvel
