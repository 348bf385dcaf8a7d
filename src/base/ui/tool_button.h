#pragma once

#include "base/studio_palette.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QSize>

#include <optional>

namespace orvel {

// The icon buttons of the toolbars, the transport bar and the issue counter.
// Three looks, from `isSelected` and the pressed state:
// - selected (the current tool, a toggle that is on): a rounded accent tint
//   with a one-point accent border, the label in the accent text colour;
//   pressing changes nothing;
// - not selected, pressed: the rounded pressed fill, the label unchanged;
// - otherwise: the label alone in the primary text colour on a transparent
//   ground, so the bar behind shows through.
// The label is a symbol, a text or both (symbol first), in the medium
// system font of 14 points at the user's text size unless the caller gives
// its own; the padding (4), corner radius (4) and border (1) do not scale.
// The selection is the owner's state: it sets it whenever it changes.
class ToolButton : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kPadding = 4;
    static constexpr double kCornerRadius = 4;
    static constexpr double kBorderWidth = 1;
    static constexpr double kLabelPoints = 14;

    // The colours of one look under the current appearance; a transparent
    // fill or border is not drawn.
    struct Look {
        QColor fill;
        QColor border;
        QColor foreground;
    };
    static Look look(bool selected, bool pressed);

    explicit ToolButton(QWidget *parent = nullptr);
    explicit ToolButton(const QString &symbol, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // One of the application's symbols (resources/icons/<name>.svg); empty
    // for none.
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);

    // The label's own font, declared at the standard text size (it follows
    // the user's text size); none gives the style's 14-point medium font.
    void setLabelFont(std::optional<double> standardPoints, QFont::Weight weight = QFont::Medium);
    QFont labelFont() const;
    // The style's font at the current text size.
    static QFont defaultLabelFont();

    // The label's own colour, which the look's foreground gives way to (a
    // symbol in the error colour, say); none follows the look.
    void setLabelColor(std::optional<StudioColor> color);
    QColor labelColor() const;

    // A fixed frame for the label (22 × 22 for the toolbars' symbols); an
    // empty size lets the label take its natural size.
    void setLabelFrame(const QSize &frame);
    QSize labelFrame() const { return m_labelFrame; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent *event) override;

    // The label's natural size and how it is drawn inside `area` (the button
    // less its padding). A button with a label of its own (a badge, say)
    // overrides both; the background is drawn before.
    virtual QSize labelSize() const;
    virtual void paintLabel(QPainter &painter, const QRect &area, const QColor &foreground);

  private:
    bool m_selected = false;
    QString m_symbol;
    std::optional<double> m_fontPoints;
    QFont::Weight m_fontWeight = QFont::Medium;
    std::optional<StudioColor> m_labelColor;
    QSize m_labelFrame;
};

} // namespace orvel
