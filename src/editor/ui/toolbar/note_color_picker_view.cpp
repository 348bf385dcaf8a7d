/*
 * Builds a fixed-width panel in its constructor: a header, an optional line about the voice, a
 * grid of colour swatches and an optional reset button. Each swatch reports the pointer entering
 * or leaving to setHoveredHex, which rewrites the name in the header from the hovered and the
 * selected colour. Clicks go straight to the caller's functions. The view changes no selection
 * itself: the marked swatch and the selected colour stay as they were at construction, so another
 * choice shows only in a newly built view.
 */
#include "editor/ui/toolbar/note_color_picker_view.h"

#include "base/app_language.h"
#include "base/ui/hex_color.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/symbol_label.h"
#include "base/ui/wrap_row_layout.h"
#include "editor/notes/note_color_picker_texts.h"
#include "model/note_color_catalog.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvel {

namespace {

// A colour button that paints itself and passes hovering on through a function. That function is
// called unchecked, so it must not be empty. The button is 30 wide and the painted shape 26, which
// leaves a margin for the shadow and for the heavier outline of a marked colour.
class Swatch : public QAbstractButton {
  public:
    Swatch(const QString &hex, bool marked, std::function<void(bool)> hovered)
        : m_color(colorFromHex(hex)), m_marked(marked), m_hovered(std::move(hovered))
    {
        setFixedSize(30, 30);
        setAccessibleName(hex);
    }

  protected:
    void enterEvent(QEnterEvent *event) override
    {
        m_hovered(true);
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        m_hovered(false);
        QAbstractButton::leaveEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(0.6);
        // Centres the shape: (30 - 26) / 2 = 2, so it runs from 2 to 28 both ways.
        const QRectF shape((width() - 26) / 2.0, (height() - 26) / 2.0, 26, 26);
        QPainterPath path;
        path.addRoundedRect(shape, 6, 6);
        p.fillPath(path.translated(0, 1), QColor(0, 0, 0, 77));
        p.fillPath(path, m_color);
        if (m_marked)
            p.setPen(QPen(StudioLook::color(StudioColor::StudioText), 2.5));
        else
            p.setPen(QPen(StudioLook::color(StudioColor::StudioBorder), 1));
        p.drawPath(path);
        if (m_marked) {
            // The badge sticks out by 3 past the shape's top right corner. Taking 2 off each side
            // of its 14 leaves 10, the size of the checkmark drawn in it.
            const QRectF badge(shape.right() - 14 + 3, shape.top() - 3, 14, 14);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 140));
            p.drawEllipse(badge);
            p.drawPixmap(badge.adjusted(2, 2, -2, -2).topLeft(),
                         studioSymbol(QStringLiteral("checkmark"), Qt::white, 10, devicePixelRatioF()));
        }
    }

  private:
    QColor m_color;
    bool m_marked;
    std::function<void(bool)> m_hovered;
};

} // namespace

NoteColorPickerView::NoteColorPickerView(const QString &selectedHex, const std::optional<QString> &voiceName,
                                         std::function<void()> onReset, std::function<void(const QString &)> onSelect,
                                         QWidget *parent)
    : QWidget(parent), m_selectedHex(selectedHex)
{
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    // The colour's name goes under the title when the two do not fit.
    auto *header = new WrapRowLayout(6, 2);
    header->addWidget(new SymbolLabel(QStringLiteral("paintpalette.fill"), 13, StudioColor::StudioAccent));
    auto *title = new StudioLabel(QStringLiteral("ノーツカラー"), StudioLabel::Text::LookedUp, 13, StudioColor::StudioText);
    title->setWeight(QFont::Bold);
    header->addWidget(title);
    m_name = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, StudioColor::StudioAccentText);
    header->addTrailingWidget(m_name);
    column->addLayout(header);

    // Without a voice name no explanation is built, and explanation() returns null.
    if (voiceName) {
        auto *explanation = new StudioLabel(
            localizedFormat("声「%@」の色です。同じ声のトラックがすべてこの色になります", *voiceName),
            StudioLabel::Text::AsWritten, 12, StudioColor::StudioTextSecondary);
        explanation->setWordWrap(true);
        m_explanation = explanation;
        column->addWidget(explanation);
    }

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const QList<NoteColorCatalog> &palette = NoteColorCatalog::all();
    for (qsizetype i = 0; i < palette.size(); ++i) {
        const QString hex = palette[i].hex;
        auto *swatch = new Swatch(hex, NoteColorPickerTexts::isMarked(hex, selectedHex), [this, hex](bool inside) {
            setHoveredHex(inside ? std::optional<QString>(hex) : std::nullopt);
        });
        // The function and the hex are copied into the connection, because the constructor's own
        // variables are gone by the time of a click.
        connect(swatch, &QAbstractButton::clicked, this, [onSelect, hex] { onSelect(hex); });
        // Fills row by row: with 7 columns, index 9 lands in row 1, column 2.
        grid->addWidget(swatch, static_cast<int>(i / kColumns), static_cast<int>(i % kColumns));
        m_swatches.append(swatch);
    }
    auto *gridRow = new QHBoxLayout;
    gridRow->addStretch(1);
    gridRow->addLayout(grid);
    gridRow->addStretch(1);
    column->addLayout(gridRow);

    // An empty onReset means there is nothing to go back to: no button is built and resetButton()
    // returns null.
    if (onReset) {
        auto *reset = new StudioButton(AppLanguage::shared().localized(QStringLiteral("声の元の色に戻す")));
        connect(reset, &QAbstractButton::clicked, this, [onReset] { onReset(); });
        m_reset = reset;
        column->addWidget(reset, 0, Qt::AlignLeft);
    }
    // The name label was created empty; this gives it the text for no hovered colour.
    setHoveredHex(std::nullopt);
}

QString NoteColorPickerView::headerName() const
{
    return NoteColorPickerTexts::headerName(m_hovered, m_selectedHex);
}

void NoteColorPickerView::setHoveredHex(const std::optional<QString> &hex)
{
    m_hovered = hex;
    m_name->setSource(headerName());
}

void NoteColorPickerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
}

} // namespace orvel
