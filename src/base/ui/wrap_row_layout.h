#pragma once

#include "base/wrap_row.h"

#include <QLayout>
#include <QList>

namespace orvel {

// A row of widgets that wraps instead of squeezing them (see WrapRow):
// on one line while they fit, leading widgets at the left and trailing
// ones at the right; on more lines, each at its own size hint, when the
// text size or the language makes them wider than the row. Its height
// follows its width.
class WrapRowLayout : public QLayout {
    Q_OBJECT

  public:
    WrapRowLayout(int spacing, int lineSpacing, QWidget *parent = nullptr);
    ~WrapRowLayout() override;

    // addWidget adds a leading widget; this one a trailing one.
    void addTrailingWidget(QWidget *widget);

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

  private:
    // The shown items' sizes, and where the trailing ones begin among them.
    QList<QLayoutItem *> shownItems(qsizetype &firstTrailing) const;
    static QList<QSize> sizesOf(const QList<QLayoutItem *> &items);

    WrapRow m_row;
    QList<QLayoutItem *> m_leading;
    QList<QLayoutItem *> m_trailing;
};

} // namespace orvel
