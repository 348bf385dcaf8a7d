#pragma once

#include <QWidget>

class QVBoxLayout;

namespace orvel {

// A rounded, raised card around grouped content. It adds no padding: the
// caller pads its content.
class CardView : public QWidget {
    Q_OBJECT

  public:
    explicit CardView(QWidget *content = nullptr, QWidget *parent = nullptr);

    void addContent(QWidget *content);

    static constexpr double kCornerRadius = 6;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QVBoxLayout *m_layout;
};

} // namespace orvel
