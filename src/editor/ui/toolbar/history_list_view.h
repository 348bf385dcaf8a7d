#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

namespace orvel {

// The undo or redo history in the button's popover: a header with the
// count, then one row per label (newest first); choosing row N asks for N
// steps.
class HistoryListView : public QWidget {
    Q_OBJECT

  public:
    HistoryListView(const QStringList &labels, std::function<void(int)> onSelect, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // The row buttons, in list order.
    QList<QWidget *> rows() const { return m_rows; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QStringList m_labels;
    QList<QWidget *> m_rows;
};

} // namespace orvel
