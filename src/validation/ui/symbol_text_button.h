#pragma once

#include "base/ui/studio_button.h"

#include <QAbstractButton>

namespace orvel {

// A StudioButton face with a symbol before its text.
class SymbolTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    SymbolTextButton(const QString &symbol, StudioButton::Kind kind, double textSize, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    StudioButton::Kind m_kind;
    double m_textSize;
};

} // namespace orvel
