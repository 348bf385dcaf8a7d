/*
 * Builds the help guide's figures as widgets, which named() picks by a string key. The diagram,
 * flow, table and cleanup builders turn GuideFigures data into labels and nested layouts, while
 * the F0 sketch paints its curve from GuideDemoFrames. The builders defined here return a widget
 * without a parent, so the caller has to place it in a layout or otherwise own it. Where a lambda
 * derives a size from the text size, it runs once at build time and again on
 * TextScale::sizeChanged, with the resized widget as the connection's context, so the connection
 * ends with that widget.
 */
#include "help/ui/guide_figure_views.h"

#include "app/ui/orvel_logo.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "help/guide_demo_frames.h"
#include "help/guide_figures.h"
#include "help/ui/guide_card.h"
#include "help/ui/guide_demo_tile.h"
#include "help/ui/guide_rows.h"
#include "help/ui/guide_tool_demos.h"
#include "help/ui/guide_workflow_figure.h"
#include "help/ui/rounded_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel::GuideFigureViews {

namespace {

// The kind decides whether the text is a key to look up in the interface language or is shown as
// written. Wrapping is on by default, so a readout that must stay on one line has to pass false.
StudioLabel *label(const QString &text, StudioLabel::Text kind, double size, StudioColor color,
                   QWidget *parent, const char *name, bool wrap = true)
{
    auto *l = new StudioLabel(text, kind, size, color, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(wrap);
    return l;
}

// The card has no parent yet. Labels created with it as their parent are freed with it, so the
// builder has one object to hand over.
RoundedBox *figureCard(const char *name)
{
    auto *box = new GuideCard;
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A column whose corners are cut round and outlined over its rows: the rows
// fill to the edges, the frame paints the page's colour outside the corner
// arcs and a one-point outline inside the edge.
class FramedColumn : public QWidget {
  public:
    explicit FramedColumn(double radius) : m_radius(radius)
    {
        m_frame = new Frame(this);
    }

  protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The frame is not in the column's layout, so nothing else gives it a size; it has to
        // follow each resize by hand.
        m_frame->setGeometry(rect());
        // Rows are added after the constructor made the frame, so they stack above it. Raising it
        // on the resize that precedes the first show puts the outline back on top. A row added
        // after that would cover the frame until the next resize.
        m_frame->raise();
    }

  private:
    class Frame : public QWidget {
      public:
        explicit Frame(FramedColumn *column) : QWidget(column), m_column(column)
        {
            // The frame covers the whole column, so without this it would take the mouse events
            // meant for the rows beneath.
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

      protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF area(rect());
            const double r = m_column->m_radius;
            QPainterPath outside;
            outside.addRect(area);
            QPainterPath inside;
            inside.addRoundedRect(area, r, r);
            // Subtracting the rounded rectangle from the full one leaves just the four corner
            // pieces. With radius 8, each is an 8 by 8 square less a quarter circle. They hide the
            // rows' square corners by painting over them, so the column must stand on this same
            // background colour.
            p.fillPath(outside.subtracted(inside), StudioLook::color(StudioColor::StudioBackground));
            p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1));
            p.setBrush(Qt::NoBrush);
            // A pen 1 wide is centred on its path, so moving the path in by 0.5 keeps the stroke
            // between 0 and 1 from the edge instead of half outside. The radius shrinks by the
            // same 0.5, for example 8 to 7.5, to keep the arc concentric with the cut corner.
            p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
        }

      private:
        FramedColumn *m_column;
    };

    double m_radius;
    Frame *m_frame;
};

// The text of a fixed-width chip: centred, wrapping at word boundaries and,
// where one word is wider than the chip, inside the word, so nothing is cut.
class ChipText : public StudioLabel {
  public:
    using StudioLabel::StudioLabel;

    // Makes a layout ask heightForWidth() for the height, so a chip grows when its text wraps.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QMargins m = contentsMargins();
        QTextLayout text(this->text(), font());
        // Uses the same layOut() as paintEvent(), so the reserved height matches the painted
        // lines. The margins come off the width before the layout and go back onto the height
        // after it; rounding up keeps a fractional last line from being cut.
        return int(std::ceil(layOut(text, width - m.left() - m.right()))) + m.top() + m.bottom();
    }
    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        // At QWIDGETSIZE_MAX nothing needs to wrap, so the preferred size is that of the text on a
        // single line.
        return {QFontMetrics(font()).horizontalAdvance(text()) + m.left() + m.right(),
                heightForWidth(QWIDGETSIZE_MAX)};
    }
    // A minimum width of 0 lets the chip's fixed width win over a long word, which then breaks
    // instead of pushing the chip wider.
    QSize minimumSizeHint() const override { return {0, QFontMetrics(font()).height()}; }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRect box = contentsRect();
        QTextLayout text(this->text(), font());
        const double height = layOut(text, box.width());
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        // Centres the block of lines vertically: in a box 30 high, lines totalling 18 start 6
        // below the top. The horizontal centring is already in the text option.
        text.draw(&p, QPointF(box.left(), box.top() + (box.height() - height) / 2));
    }

  private:
    // Lines of the given width, each centred; gives their total height.
    static double layOut(QTextLayout &text, int width)
    {
        // The alignment and wrap mode must be set before the lines are created, since each line is
        // broken according to them.
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text.setTextOption(option);
        text.beginLayout();
        double y = 0;
        for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
            // Margins can leave a width of zero or less, so it is held to at least 1. The width
            // has to be set before height() is read, because it decides which characters fall on
            // the line.
            line.setLineWidth(std::max(width, 1));
            line.setPosition(QPointF(0, y));
            // Each line starts where the previous one ended, so after the loop y is the total
            // height that both callers use.
            y += line.height();
        }
        text.endLayout();
        return y;
    }
};

// The sketch's drawing area: the dashed centre line and the pitch line.
class SketchArea : public QWidget {
  public:
    SketchArea()
    {
        setObjectName(QStringLiteral("f0SketchArea"));
        // The height is fixed at 76 while the width follows the card, so the centre line lies at y
        // = 38 and the curve stretches sideways only.
        setFixedHeight(76);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width(), h = height(), mid = h / 2;
        QPen dashed(StudioLook::color(StudioColor::StudioSubtleFill), 1, Qt::CustomDashLine,
                    Qt::FlatCap);
        // Qt measures dash lengths in pen widths. The pen is 1 wide, so this gives 4 on and 4 off;
        // a thicker pen would scale both. The flat cap keeps the dashes from growing into the
        // gaps.
        dashed.setDashPattern({4, 4});
        p.setPen(dashed);
        p.drawLine(QLineF(0, mid, w, mid));
        // The points are computed from the current size on each paint, so a resize needs no stored
        // curve to be updated.
        const QList<QPointF> points = GuideDemoFrames::sketchPoints(w, h);
        QPen line(StudioLook::color(StudioColor::StudioAccent), 2, Qt::SolidLine, Qt::FlatCap,
                  Qt::MiterJoin);
        // Qt's default miter limit is 2, which would flatten sharper peaks of the pitch line; 10
        // lets them keep their points.
        line.setMiterLimit(10);
        p.setPen(line);
        p.drawPolyline(points.constData(), int(points.size()));
    }
};

QWidget *tileFrame(QWidget *content, const char *name)
{
    auto *frame = new QWidget;
    frame->setObjectName(QString::fromLatin1(name));
    // The same 26 by 20 as the icon tile and the smallest glyph tile, so the labels of mixed rows
    // start at the same indent.
    frame->setFixedSize(26, 20);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, Qt::AlignCenter);
    return frame;
}

// Shared by the icon, logo and glyph rows. The tile arrives without a parent and becomes a child
// of the row when it is added to the layout; the label takes the remaining width and wraps there.
QWidget *diagramRow(QWidget *tile, const QString &text)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("guideDiagramRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(tile, 0, Qt::AlignVCenter);
    layout->addWidget(label(text, StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextTertiary,
                            row, "diagramLabel"),
                      1);
    return row;
}

} // namespace

QWidget *iconRow(const QString &symbol, const QString &text)
{
    auto *tile = new RoundedBox(4, StudioColor::StudioRaised, 1.0,
                                RoundedBox::Outline{StudioColor::StudioHairline, 1.0, 0.75});
    tile->setObjectName(QStringLiteral("diagramIconTile"));
    tile->setFixedSize(26, 20);
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *image = new SymbolLabel(symbol, 12, StudioColor::StudioText, tile);
    image->setObjectName(QStringLiteral("diagramSymbol"));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    return diagramRow(tile, text);
}

QWidget *logoRow(const QString &text)
{
    auto *logo = new OrvelLogo(16);
    logo->setShowsAccent(false);
    return diagramRow(tileFrame(logo, "diagramLogoTile"), text);
}

QWidget *glyphRow(const QString &glyph, const QString &text)
{
    auto *tile = new RoundedBox(4, StudioColor::StudioDeepBackground, 1.0,
                                RoundedBox::Outline{StudioColor::StudioHairline, 1.0, 0.75});
    tile->setObjectName(QStringLiteral("diagramGlyphTile"));
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(2, 0, 2, 0);
    auto *readout = label(glyph, StudioLabel::Text::LookedUp, 9, StudioColor::StudioOrangeFixed,
                          tile, "diagramGlyph", false);
    readout->setFamilyHint(QFont::Monospace);
    readout->setAlignment(Qt::AlignCenter);
    layout->addWidget(readout);
    // The tile is 26 × 20; a glyph wider than that at a large text size
    // widens it rather than being cut.
    const auto fit = [tile, readout] {
        // The 4 is the layout's left and right margins of 2 each. A readout 30 wide gives a tile
        // of 34, while one 20 wide would need 24 and so stays at 26.
        tile->setFixedSize(std::max(26, readout->sizeHint().width() + 4), 20);
    };
    // Must come after the family hint, since the monospaced font changes the readout's width. The
    // signal reports later changes only, so the first size is set here.
    fit();
    QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, tile, fit);
    return diagramRow(tile, text);
}

QWidget *buttonRolesDiagram()
{
    RoundedBox *box = figureCard("guideButtonRolesDiagram");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(18);
    using Kind = GuideFigures::DiagramRow::Kind;
    for (const GuideFigures::DiagramColumn &column : GuideFigures::diagramColumns()) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(6);
        auto *header = label(QString::fromUtf8(column.header), StudioLabel::Text::LookedUp, 12,
                             StudioColor::StudioAccent, box, "diagramHeader");
        header->setWeight(QFont::Bold);
        stack->addWidget(header);
        for (const GuideFigures::DiagramRow &row : column.rows) {
            const QString text = QString::fromUtf8(row.label);
            // Logo rows ignore symbolOrGlyph. Glyphs are decoded as UTF-8 and symbol names as
            // Latin-1, so a symbol name has to stay within Latin-1. A kind other than Logo or
            // Glyph is drawn as an icon.
            if (row.kind == Kind::Logo)
                stack->addWidget(logoRow(text));
            else if (row.kind == Kind::Glyph)
                stack->addWidget(glyphRow(QString::fromUtf8(row.symbolOrGlyph), text));
            else
                stack->addWidget(iconRow(QString::fromLatin1(row.symbolOrGlyph), text));
        }
        // The stretch takes up the spare height below, so columns with different numbers of rows
        // still start level. The equal stretch factors on the columns share the card's width.
        stack->addStretch(1);
        columns->addLayout(stack, 1);
    }
    // The row widgets were added to layouts that had no widget yet; attaching the columns here
    // makes them children of the card.
    layout->addLayout(columns);
    layout->addWidget(label(QString::fromUtf8(GuideFigures::diagramNote()),
                            StudioLabel::Text::LookedUp, 12, StudioColor::StudioTextTertiary, box,
                            "diagramNote"));
    return box;
}

QWidget *neutrinoFlow()
{
    RoundedBox *box = figureCard("guideNeutrinoFlow");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    const auto &stages = GuideFigures::flowStages();
    for (qsizetype i = 0; i < stages.size(); ++i) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        auto *stage = new RoundedBox(7, StudioColor::StudioRaised, 1.0,
                                     RoundedBox::Outline{StudioColor::StudioHairline, 1.0, 1.0});
        stage->setObjectName(QStringLiteral("flowStage"));
        // A minimum and not a fixed height, so a stage name that wraps onto more lines can still
        // make its box taller. The pointer is captured by value because the lambda outlives this
        // function.
        const auto keepHeight = [stage] {
            stage->setMinimumHeight(int(TextScale::shared().fontSize(44)));
        };
        keepHeight();
        QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, stage, keepHeight);
        auto *stageLayout = new QVBoxLayout(stage);
        stageLayout->setContentsMargins(2, 2, 2, 2);
        auto *name = label(QString::fromUtf8(stages[i].label), StudioLabel::Text::LookedUp, 12,
                           StudioColor::StudioText, stage, "flowStageName");
        name->setWeight(QFont::Bold);
        name->setAlignment(Qt::AlignCenter);
        stageLayout->addWidget(name);
        keepScaledFixedWidth(stage, 64);
        column->addWidget(stage, 0, Qt::AlignHCenter);
        // A stage without a switch keeps a blank line, so the boxes stay level.
        const QString option = *stages[i].option ? QString::fromLatin1(stages[i].option)
                                                 : QStringLiteral(" ");
        auto *caption = label(option, StudioLabel::Text::AsWritten, 8, StudioColor::StudioAccent,
                              box, "flowOption", false);
        caption->setFamilyHint(QFont::Monospace);
        caption->setAlignment(Qt::AlignHCenter);
        column->addWidget(caption, 0, Qt::AlignHCenter);
        column->addStretch(1);
        row->addLayout(column);
        // Arrows go between neighbours, so four stages would get three arrows and the last stage
        // has none after it.
        if (i + 1 < stages.size()) {
            auto *arrow = new SymbolLabel(QStringLiteral("arrow.right"), 11,
                                          StudioColor::StudioTextFaint, box);
            arrow->setObjectName(QStringLiteral("flowArrow"));
            arrow->setAlignment(Qt::AlignCenter);
            // The arrow's own width is ignored and may shrink to zero, so arrows never force the
            // row wider. With stretch 1 against the stages' 0, they share whatever the fixed-width
            // boxes leave.
            arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            arrow->setMinimumWidth(0);
            row->addWidget(arrow, 1, Qt::AlignTop);
        }
    }
    layout->addLayout(row);
    layout->addWidget(label(QString::fromUtf8(GuideFigures::flowNote()),
                            StudioLabel::Text::LookedUp, 12, StudioColor::StudioTextTertiary, box,
                            "flowNote"));
    return box;
}

QWidget *fileTypeTable()
{
    auto *table = new FramedColumn(8);
    table->setObjectName(QStringLiteral("guideFileTypeTable"));
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Used for the header and the data rows alike, so their columns match. Capturing by reference
    // is fine because the lambda is called only before this function returns, unlike those
    // connected to sizeChanged.
    const auto addRow = [&](std::optional<StudioColor> fill, double opacity, int vertical,
                            StudioLabel *left, StudioLabel *right) {
        auto *row = new RoundedBox(0, fill, opacity);
        row->setObjectName(QStringLiteral("fileTypeRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, vertical, 12, vertical);
        layout->addWidget(left, 1);
        // Each row is its own layout, so nothing aligns them with one another. The same fixed
        // width on the right-hand label is what makes the second column line up from row to row.
        right->setFixedWidth(196);
        layout->addWidget(right);
        column->addWidget(row);
    };
    auto *software = label(QStringLiteral("対応ソフト"), StudioLabel::Text::LookedUp, 12,
                           StudioColor::StudioTextTertiary, table, "fileTypeHeader");
    software->setWeight(QFont::Bold);
    auto *extensions = label(QStringLiteral("読める拡張子"), StudioLabel::Text::LookedUp, 12,
                             StudioColor::StudioTextTertiary, table, "fileTypeHeader");
    extensions->setWeight(QFont::Bold);
    addRow(StudioColor::StudioRaised, 1.0, 6, software, extensions);
    int index = 0;
    for (const GuideFigures::FileType &type : GuideFigures::fileTypes()) {
        auto *name = label(QString::fromUtf8(type.software), StudioLabel::Text::LookedUp, 13,
                           StudioColor::StudioText, table, "fileTypeSoftware");
        auto *ext = label(QString::fromUtf8(type.extensions), StudioLabel::Text::AsWritten, 13,
                          StudioColor::StudioAccent, table, "fileTypeExtensions");
        ext->setFamilyHint(QFont::Monospace);
        // The index starts at the first data row, leaving out the header: rows 0, 2 and 4 have no
        // fill, while rows 1 and 3 get the background colour at 0.4 opacity.
        const bool odd = index % 2 == 1;
        addRow(odd ? std::optional(StudioColor::StudioBackground) : std::nullopt, 0.4, 5, name,
               ext);
        ++index;
    }
    return table;
}

QWidget *cleanupExamples()
{
    RoundedBox *box = figureCard("guideCleanupExamples");
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    const auto chip = [](StudioLabel *text, StudioColor fill, double opacity) {
        auto *c = new RoundedBox(5, fill, opacity);
        c->setObjectName(QStringLiteral("cleanupChip"));
        // Rows are laid out separately, so equal chip widths are what line up the arrows and the
        // fix texts down the card. The side margins of 2 leave 70 of the 74 for the text.
        c->setFixedWidth(74);
        auto *l = new QVBoxLayout(c);
        l->setContentsMargins(2, 4, 2, 4);
        text->setFamilyHint(QFont::Monospace);
        // Adding the label moves it from the card, its first parent, to the chip.
        l->addWidget(text);
        return c;
    };
    const auto chipText = [box](const char *text, StudioLabel::Text kind, StudioColor color,
                                const char *name) {
        auto *l = new ChipText(QString::fromUtf8(text), kind, 13, color, box);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        return l;
    };
    for (const GuideFigures::CleanupExample &example : GuideFigures::cleanupExamples()) {
        // Each part keeps its own height, centred on the row's middle.
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(chip(chipText(example.before, StudioLabel::Text::AsWritten,
                                     StudioColor::StudioTextTertiary, "cleanupBefore"),
                            StudioColor::StudioBackground, 1.0),
                       0, Qt::AlignVCenter);
        row->addWidget(
            new SymbolLabel(QStringLiteral("arrow.right"), 11, StudioColor::StudioAccent, box), 0,
            Qt::AlignVCenter);
        // The lyric after the fix reads the same in every language; only
        // the mark of a removed lyric is a word.
        const bool removed = qstrcmp(example.after, GuideFigures::kRemovedLyric) == 0;
        StudioLabel *after = chipText(example.after,
                                      removed ? StudioLabel::Text::LookedUp : StudioLabel::Text::AsWritten,
                                      StudioColor::StudioSuccess, "cleanupAfter");
        after->setWeight(QFont::Bold);
        // The fill is the text's own colour at 0.12 opacity, a pale tint that leaves the
        // full-strength text readable on it.
        row->addWidget(chip(after, StudioColor::StudioSuccess, 0.12), 0, Qt::AlignVCenter);
        row->addWidget(label(QString::fromUtf8(example.fix), StudioLabel::Text::LookedUp, 12,
                             StudioColor::StudioTextTertiary, box, "cleanupFix"),
                       1, Qt::AlignVCenter);
        layout->addLayout(row);
    }
    return box;
}

QWidget *f0Sketch()
{
    auto *figure = new QWidget;
    figure->setObjectName(QStringLiteral("guideF0Sketch"));
    auto *column = new QVBoxLayout(figure);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    RoundedBox *box = figureCard("f0SketchCard");
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(10, 10, 10, 10);
    boxLayout->addWidget(new SketchArea);
    column->addWidget(box);
    // The two items stand 18 apart from the leading edge; each symbol is
    // centred on its text's first line, which wraps only when the row is
    // too narrow.
    auto *legend = new QHBoxLayout;
    legend->setSpacing(18);
    // std::pair turns the string literals into const char *, so both entries have one type despite
    // their different lengths, as the braced list requires.
    for (const auto &[symbol, text] :
         {std::pair{"scribble.variable", GuideFigures::kSketchLegendLeft},
          std::pair{"minus", GuideFigures::kSketchLegendRight}}) {
        auto *item = new QHBoxLayout;
        item->setSpacing(4);
        auto *image = new SymbolLabel(QString::fromLatin1(symbol), 12,
                                      StudioColor::StudioTextTertiary, figure);
        image->setObjectName(QStringLiteral("f0SketchLegendSymbol"));
        image->setAlignment(Qt::AlignCenter);
        StudioLabel *words = label(QString::fromUtf8(text), StudioLabel::Text::LookedUp, 12,
                                   StudioColor::StudioTextTertiary, figure, "f0SketchLegend");
        const auto lineUp = [image, words] {
            // The height is that of one text line, not of the whole label. With both items aligned
            // to the top, a legend wrapped onto two lines still has its symbol beside the first.
            image->setFixedHeight(words->fontMetrics().height());
        };
        lineUp();
        QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, image, lineUp);
        item->addWidget(image, 0, Qt::AlignTop);
        item->addWidget(words, 0, Qt::AlignTop);
        legend->addLayout(item);
    }
    legend->addStretch(1);
    column->addLayout(legend);
    return figure;
}

// Keys are matched exactly, including case, and an unknown one gives nullptr, which the caller has
// to check before using the result. The clock goes to the two animated demos; the other figures
// ignore it.
QWidget *named(const QString &name, GuideDemoClock *clock)
{
    if (name == QLatin1String("buttonRoles"))
        return buttonRolesDiagram();
    if (name == QLatin1String("workflow"))
        return new GuideWorkflowFigure;
    if (name == QLatin1String("neutrinoFlow"))
        return neutrinoFlow();
    if (name == QLatin1String("fileTypes"))
        return fileTypeTable();
    if (name == QLatin1String("cleanupExamples"))
        return cleanupExamples();
    if (name == QLatin1String("f0Sketch"))
        return f0Sketch();
    if (name == QLatin1String("toolDemos"))
        return new GuideToolDemos(clock);
    if (name == QLatin1String("f0BrushDemo"))
        return makeGuideF0BrushDemo(clock);
    return nullptr;
}

} // namespace orvel::GuideFigureViews
