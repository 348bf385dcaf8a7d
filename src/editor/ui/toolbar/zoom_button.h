#pragma once

#include <QAbstractButton>
#include <QString>

namespace orvel {

// A small square button beside a scroll bar showing one of the application's
// symbols ("plus.magnifyingglass"), in the control colours of the current
// look. Its title is its tooltip and accessible name.
class ZoomButton : public QAbstractButton
{
    Q_OBJECT

public:
    ZoomButton(const QString &symbolName, QWidget *parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbolName;
};

} // namespace orvel
