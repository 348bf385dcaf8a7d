/*
 * Builds the whole history list in the constructor: a header with the count, then a scroll area
 * holding a pressable row and an indented divider for each label. A click passes the row's
 * one-based number to onSelect, and the view itself changes nothing. The labels are kept for
 * working out the height and the rows for callers. No method alters the list later, so a changed
 * history needs a new view.
 */
#include "editor/ui/toolbar/history_list_view.h"

#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "editor/undo_history_texts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvel {

namespace {

// A whole history row is the hit area; it dims while pressed.
class HistoryRow : public QAbstractButton {
  public:
    using QAbstractButton::QAbstractButton;

  protected:
    // Draws just the pressed ground; the number, symbol and text are child widgets laid over the
    // button.
    void paintEvent(QPaintEvent *) override
    {
        if (isDown()) {
            QPainter p(this);
            p.fillRect(rect(), StudioLook::color(StudioColor::StudioSubtleFill));
        }
    }
};

} // namespace

// The labels are shown in the order given, and onSelect must hold a function, since a click calls
// it without a test.
HistoryListView::HistoryListView(const QStringList &labels, std::function<void(int)> onSelect, QWidget *parent)
    : QWidget(parent), m_labels(labels)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Widgets are made without a parent here; the layouts and the scroll area's setWidget() give
    // them one, which then owns them.
    auto *header = new QWidget;
    header->setAutoFillBackground(true);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioRaised));
    header->setPalette(headerPalette);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 12, 8);
    headerRow->setSpacing(6);
    headerRow->addWidget(new SymbolLabel(QStringLiteral("clock.arrow.circlepath"), 15, StudioColor::StudioAccent));
    auto *title = new StudioLabel(QStringLiteral("編集履歴"), StudioLabel::Text::LookedUp, 15, StudioColor::StudioText);
    title->setWeight(QFont::DemiBold);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    headerRow->addWidget(new StudioLabel(UndoHistoryTexts::countText(labels.size()), StudioLabel::Text::AsWritten, 13,
                                         StudioColor::StudioTextSecondary));
    column->addWidget(header);
    column->addWidget(new StudioDivider);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list takes the width of the scroll area, so its rows span the full width and only
    // vertical scrolling is left.
    scroll->setWidgetResizable(true);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString &label = labels[i];
        auto *row = new HistoryRow;
        // A row and its divider take the 32 points the list's height allows each entry.
        row->setFixedHeight(UndoHistoryTexts::kRowHeight - 1);
        // The button has no text of its own, so its name for assistive tools must be set by hand.
        row->setAccessibleName(UndoHistoryTexts::entryText(label));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 0, 12, 0);
        line->setSpacing(8);
        auto *number = new StudioLabel(QString::number(i + 1), StudioLabel::Text::AsWritten, 13,
                                       StudioColor::StudioTextTertiary);
        // A fixed width with right alignment lines up the digits and starts the symbols at the
        // same place in rows 9 and 10.
        number->setFixedWidth(22);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(number);
        line->addWidget(new SymbolLabel(UndoHistoryTexts::entrySymbol(label), 13,
                                        UndoHistoryTexts::entrySymbolColor(label)));
        line->addWidget(new StudioLabel(UndoHistoryTexts::entryText(label), StudioLabel::Text::AsWritten, 14,
                                        StudioColor::StudioText));
        line->addStretch(1);
        line->addSpacing(12);
        // The third row has i = 2 and asks for 3 steps. The lambda holds its own copies of the
        // position and of onSelect, because it runs long after the constructor has returned.
        const int position = static_cast<int>(i + 1);
        connect(row, &QAbstractButton::clicked, this, [onSelect, position] { onSelect(position); });
        rows->addWidget(row);
        m_rows.append(row);
        // The divider sits in a wrapper because its indent of 30 comes from the layout's left
        // margin.
        auto *divider = new QWidget;
        auto *indent = new QHBoxLayout(divider);
        indent->setContentsMargins(30, 0, 0, 0);
        indent->addWidget(new StudioDivider);
        rows->addWidget(divider);
    }
    // Takes up spare height, so that a short list stays at the top instead of spreading out.
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    // The size follows from the number of labels, so m_labels must be set before this; the
    // initializer list does that.
    setFixedSize(sizeHint());
}

QSize HistoryListView::sizeHint() const
{
    return {UndoHistoryTexts::kListWidth, UndoHistoryTexts::listHeight(m_labels.size())};
}

void HistoryListView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioWindowBackground));
}

} // namespace orvel
