#pragma once

#include "base/studio_palette.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace orvel {

// A text on at most N lines that, when it needs more, is shortened in the
// middle ("/home/…/NEUTRINO"), keeping both its start and its end. Long
// words (paths) break anywhere. Its height follows its width.
class MiddleElidedLabel : public QWidget {
    Q_OBJECT

  public:
    MiddleElidedLabel(const QString &text, int maxLines, double baseSize, StudioColor color,
                      QWidget *parent = nullptr);

    void setMonospace(bool monospace);
    QString fullText() const { return m_text; }
    // The text as it is shown at the current width.
    QString shownText() const;

    // `text` fitted into `maxLines` lines of `width` in `font`: unchanged
    // when it fits, else its middle replaced by "…".
    static QString fit(const QString &text, const QFont &font, double width, int maxLines);
    static int lineCount(const QString &text, const QFont &font, double width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    QFont currentFont() const;

    QString m_text;
    int m_maxLines;
    double m_baseSize;
    StudioColor m_color;
    bool m_monospace = false;
};

} // namespace orvel
