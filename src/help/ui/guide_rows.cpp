/*
 * Assembles the guide's text and symbol rows from labels, boxes and Qt layouts. Each row function
 * builds its root widget without passing a parent and returns it, so the caller must place it in a
 * layout or otherwise own it. Nearly all texts come from wrappingLabel, and onFirstLine sets the
 * mark of a callout, step or tool level with the first line of its text. That helper reads the
 * label's font at once, so the label has to exist before its mark is placed. toolEntry wraps the
 * widget toolLabel returns and finds the name label inside it by object name.
 */
#include "help/ui/guide_rows.h"

#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "base/ui/wrapping_policy.h"
#include "help/ui/rounded_box.h"
#include "help/ui/spaced_text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel::GuideRows {

namespace {

// The 20-point badge of a numbered step: a digit on an accent circle.
class StepBadge : public QWidget {
  public:
    StepBadge(int number, QWidget *parent) : QWidget(parent), m_number(number)
    {
        setObjectName(QStringLiteral("stepBadge"));
        setFixedSize(20, 20);
        // Runs once now and again on each text size change. The font is stored on the widget, so
        // paintEvent draws with whatever was last set here.
        const auto applyFont = [this] {
            QFont font = scaledFont(13);
            font.setBold(true);
            setFont(font);
            update();
        };
        applyFont();
        connect(&TextScale::shared(), &TextScale::sizeChanged, this, applyFont);
    }
    int number() const { return m_number; }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(StudioLook::color(StudioColor::StudioAccent));
        p.drawEllipse(QRectF(rect()));
        p.setFont(font());
        p.setPen(Qt::white);
        // The digit grows with the text size and the circle does not: the
        // digit's own ink is centred, not its line, whose room for ascenders
        // and descenders would push a large digit past the circle's edge.
        const QString digits = QString::number(m_number);
        // The rectangle is relative to the start of the baseline, and drawText takes that same
        // point, so subtracting the two centres gives the origin to draw from. If the ink ran from
        // (1, -9) with size 6 by 9, its centre would be (4, -4.5). With the circle's centre at
        // (10, 10) the digit is drawn from (6, 14.5), and its ink covers 7 to 13 across and 5.5 to
        // 14.5 down.
        const QRectF ink = QFontMetricsF(font()).tightBoundingRect(digits);
        p.drawText(QRectF(rect()).center() - ink.center(), digits);
    }

  private:
    int m_number;
};

// A column holding a row's mark (icon or badge) lowered so it sits on the
// middle of the first line of the text beside it: the rows align to the top,
// and a text's line is taller than its mark.
QVBoxLayout *onFirstLine(QWidget *mark, QLabel *text)
{
    // Created without a parent: the caller has to pass the column to addLayout, which takes it
    // over.
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(mark, 0, Qt::AlignTop);
    // Takes up the spare height below the mark, so a text of many lines does not pull the mark
    // down.
    column->addStretch(1);
    const auto apply = [column, mark, text] {
        // StepBadge has no layout and no size hint of its own, so its hint is invalid and the
        // height comes from the minimum that setFixedSize set. A mark with a real hint uses the
        // larger of the two.
        const int markHeight = mark->sizeHint().expandedTo(mark->minimumSize()).height();
        // Half the difference goes above the mark: a 26-pixel line beside the 20-pixel badge gives
        // a margin of 3. A line shorter than its mark would give a negative margin, which is held
        // at 0.
        const int top = std::max(0, (text->fontMetrics().height() - markHeight) / 2);
        column->setContentsMargins(0, top, 0, 0);
    };
    apply();
    // The mark is the context object, so the connection ends with it; the column and the text are
    // captured as plain pointers and must live as long as the mark does. Qt runs slots in the
    // order they were connected, so a label that connected in its own constructor already has its
    // new font when it is measured here.
    QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, mark, apply);
    return column;
}

} // namespace

// Returns the StudioLabel itself rather than a QWidget, so that callers can go on to set weight,
// opacity or wrapping. The name is read as Latin-1 and becomes the object name, by which toolEntry
// finds one of these labels.
StudioLabel *wrappingLabel(const QString &key, double size, StudioColor color, QWidget *parent,
                           const char *name)
{
    auto *label = new StudioLabel(key, StudioLabel::Text::LookedUp, size, color, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    setWrappingPolicy(label);
    return label;
}

QWidget *sectionHeader(const QString &icon, StudioColor tint, const QString &title)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("guideSectionHeader"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 6, 0, 2);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(9);
    auto *symbol = new SymbolLabel(icon, 20, tint, header);
    symbol->setObjectName(QStringLiteral("headerIcon"));
    symbol->setAlignment(Qt::AlignCenter);
    keepScaledMinimumWidth(symbol, 26);
    row->addWidget(symbol);
    auto *text = wrappingLabel(title, 21, StudioColor::StudioText, header, "headerTitle");
    text->setWeight(QFont::Bold);
    // The stretch gives the title all the width the symbol leaves, which is the width it wraps
    // within.
    row->addWidget(text, 1);
    column->addLayout(row);
    auto *rule = new RoundedBox(0, StudioColor::StudioSubtleFill, 1.0, {}, header);
    rule->setObjectName(QStringLiteral("headerRule"));
    // Fixed in pixels, so the line stays thin when the text grows.
    rule->setFixedHeight(1);
    column->addWidget(rule);
    return header;
}

QWidget *paragraph(const QString &text)
{
    auto *label = new SpacedTextLabel(text, StudioLabel::Text::LookedUp, 14, StudioColor::StudioText, 3);
    label->setObjectName(QStringLiteral("guideParagraph"));
    label->setColorOpacity(0.9);
    setWrappingPolicy(label);
    return label;
}

QWidget *callout(const QString &icon, StudioColor tint, const QString &text)
{
    // One tint serves three parts: the faint fill, the stronger outline and, below, the symbol at
    // full strength.
    auto *box = new RoundedBox(6, tint, 0.08, RoundedBox::Outline{tint, 0.25, 1});
    box->setObjectName(QStringLiteral("guideCallout"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto *symbol = new SymbolLabel(icon, 14, tint, box);
    symbol->setObjectName(QStringLiteral("calloutIcon"));
    auto *label = wrappingLabel(text, 13, StudioColor::StudioText, box, "calloutText");
    label->setColorOpacity(0.85);
    // Only the symbol goes into this column; the label is handed over just to be measured and is
    // added to the row next.
    row->addLayout(onFirstLine(symbol, label));
    row->addWidget(label, 1);
    return box;
}

QWidget *termRow(const QString &term, const QString &description)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("guideTermRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *termLabel = wrappingLabel(term, 13, StudioColor::StudioAccent, row, "termText");
    termLabel->setWeight(QFont::Bold);
    // The same width for the term in each row makes the descriptions of rows stacked above one
    // another start at the same place. A longer term wraps inside its column.
    keepScaledFixedWidth(termLabel, 136);
    // Both labels are aligned to the top, so term and description start level when one wraps to
    // more lines than the other.
    layout->addWidget(termLabel, 0, Qt::AlignTop);
    auto *descriptionLabel =
        wrappingLabel(description, 13, StudioColor::StudioText, row, "termDescription");
    descriptionLabel->setColorOpacity(0.85);
    layout->addWidget(descriptionLabel, 1, Qt::AlignTop);
    return row;
}

QWidget *numberedStep(int number, const QString &title, const QString &detail)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("guideNumberedStep"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *titleLabel = wrappingLabel(title, 14, StudioColor::StudioText, row, "stepTitle");
    titleLabel->setWeight(QFont::Bold);
    // The title is created before the badge because onFirstLine measures it. The badge's column is
    // added first and so stands on the left; title and detail then share the second column, which
    // starts 32 pixels in, 20 for the badge and 12 for the spacing.
    layout->addLayout(onFirstLine(new StepBadge(number, row), titleLabel));
    column->addWidget(titleLabel);
    column->addWidget(
        wrappingLabel(detail, 13, StudioColor::StudioTextTertiary, row, "stepDetail"));
    layout->addLayout(column, 1);
    return row;
}

QWidget *toolEntry(const QString &icon, const QString &name, const QString &key,
                   const QString &detail)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("guideToolEntry"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *symbol = new SymbolLabel(icon, 16, StudioColor::StudioAccent, row);
    symbol->setObjectName(QStringLiteral("toolIcon"));
    // Symbols of different widths are centred in the same 28 pixels, so the names of entries below
    // one another line up.
    symbol->setFixedWidth(28);
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QWidget *text = toolLabel(name, key, detail);
    // The object name ties this line to toolLabel: if it changes there it must change here too,
    // since onFirstLine uses the label straight away and needs it to be found.
    layout->addLayout(onFirstLine(symbol, text->findChild<QLabel *>(QStringLiteral("toolName"))));
    layout->addWidget(text, 1);
    return row;
}

QWidget *toolLabel(const QString &name, const QString &key, const QString &detail)
{
    auto *label = new QWidget;
    label->setObjectName(QStringLiteral("guideToolLabel"));
    auto *column = new QVBoxLayout(label);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto *nameLabel = wrappingLabel(name, 14, StudioColor::StudioText, label, "toolName");
    nameLabel->setWeight(QFont::Bold);
    // Undoes the wrapping that wrappingLabel turned on. The name stays on one line and the key cap
    // follows directly after it.
    nameLabel->setWordWrap(false);
    nameRow->addWidget(nameLabel);
    auto *cap = new RoundedBox(3, StudioColor::StudioLaneStripe, 1.0, {}, label);
    cap->setObjectName(QStringLiteral("keyCap"));
    auto *capLayout = new QHBoxLayout(cap);
    capLayout->setContentsMargins(5, 1, 5, 1);
    // The key is shown as written, unlike the name and the detail, which are looked up as keys for
    // translation.
    auto *keyLabel = new StudioLabel(key, StudioLabel::Text::AsWritten, 13,
                                     StudioColor::StudioText, cap);
    keyLabel->setObjectName(QStringLiteral("keyCapText"));
    keyLabel->setFamilyHint(QFont::Monospace);
    // An empty key still shows its cap, one space wide.
    keyLabel->setMinimumWidth(keyLabel->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    // Keeps the cap one text line high when there is no key to give the label a height.
    keyLabel->setMinimumHeight(keyLabel->fontMetrics().height());
    capLayout->addWidget(keyLabel);
    nameRow->addWidget(cap);
    // Collects the spare width on the right, so that name and cap stay together at the left
    // instead of spreading apart.
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    column->addWidget(
        wrappingLabel(detail, 13, StudioColor::StudioTextTertiary, label, "toolDetail"));
    return label;
}

} // namespace orvel::GuideRows
