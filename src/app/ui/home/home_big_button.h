#pragma once

#include <QAbstractButton>

namespace orvel {

class HomeBigButtonStyle;

// One of the home panel's two large buttons: a symbol, the title in the
// interface language and, below it, the English caption when it differs
// from the title, white on the accent colour.
class HomeBigButton : public QAbstractButton {
    Q_OBJECT

  public:
    // `titleKey` is looked up; `caption` is shown as written.
    HomeBigButton(const QString &symbol, const QString &titleKey, const QString &caption,
                  QWidget *parent = nullptr);

    void setScale(double scale);
    double scale() const { return m_scale; }

    QString title() const;
    // In English the caption repeats the title and is left out.
    bool captionShown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void paintLabel(QPainter &painter) const;

    QString m_symbol;
    QString m_titleKey;
    QString m_caption;
    double m_scale = 1;
    HomeBigButtonStyle *m_style;
};

} // namespace orvel
