#pragma once

#include "app/home/home_wrap_lines.h"

#include <QLayout>
#include <QList>

namespace orvel {

// A layout that flows its items like words of a centred paragraph: left to
// right, wrapping onto further lines, each line centred, every item at its
// own size hint (never split or shrunk). Its height follows its width.
class HomeWrapLayout : public QLayout {
    Q_OBJECT

  public:
    HomeWrapLayout(double spacing, double lineSpacing, QWidget *parent = nullptr);
    ~HomeWrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    const HomeWrapLines &lines() const { return m_lines; }

  private:
    QList<QSizeF> itemSizes() const;

    HomeWrapLines m_lines;
    QList<QLayoutItem *> m_items;
};

} // namespace orvel
