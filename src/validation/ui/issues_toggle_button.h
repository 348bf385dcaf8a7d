#pragma once

#include <QAbstractButton>

#include <optional>

namespace orvel {

// The tab buttons and the severity chips of the issues window: a text that
// shows whether it is the chosen one, the whole label a hit area that dims
// while pressed. A tab also shows a count beside its bold title.
class IssuesToggleButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style { tab, chip };

    explicit IssuesToggleButton(Style style, QWidget *parent = nullptr);

    // The text as shown (already looked up).
    void setTitle(const QString &title);
    QString title() const { return text(); }
    // None or below 1: no number.
    void setCount(std::optional<qsizetype> count);
    std::optional<qsizetype> shownCount() const;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    QFont countFont() const;
    QString countText() const;

    Style m_style;
    std::optional<qsizetype> m_count;
    bool m_selected = false;
};

} // namespace orvel
