#include "base/ui/text_fit_check.h"

#include "base/studio_palette.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/text_fit.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <optional>

namespace orvel {

namespace {

// A text's width is its advance, the room the layout measures for it; a
// frame is that width rounded to a whole pixel and placed at a fraction of
// one, so up to a pixel of it may lie past the frame's edge. Its height is
// that of its ink (a line's spacing above and below the letters is no part
// of the text), whose bounds are whole pixels rounded outwards from the
// hinted outlines: a pixel and a half of soft edge there cuts no letter.
constexpr double kWidthSlack = 1.0;
constexpr double kHeightSlack = 1.5;

QString shortClassName(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    name.remove(QStringLiteral("orvel::"));
    return name;
}

// The window's class, the nearest named ancestors and the widget itself.
QString describeView(const QWidget *widget)
{
    QStringList names;
    QString self = shortClassName(widget);
    if (!widget->objectName().isEmpty())
        self += QLatin1Char('#') + widget->objectName();
    names.append(self);
    int ancestors = 0;
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (up->isWindow()) {
            names.prepend(shortClassName(up));
            break;
        }
        const QString name = up->objectName();
        if (ancestors < 2 && !name.isEmpty() && !name.startsWith(QStringLiteral("qt_"))) {
            names.prepend(name);
            ++ancestors;
        }
    }
    return names.join(QStringLiteral(" › "));
}

// The scroll area whose viewport `widget` is, if any.
const QAbstractScrollArea *scrollAreaOfViewport(const QWidget *widget)
{
    const auto *area =
        widget ? qobject_cast<const QAbstractScrollArea *>(widget->parentWidget()) : nullptr;
    return area && area->viewport() == widget ? area : nullptr;
}

bool scrolls(const QScrollBar *bar)
{
    return bar && bar->maximum() > bar->minimum();
}

// One edge of the frame a text is drawn in, and whether text may cross it
// because content scrolls past it there.
struct FitEdge {
    double at = 0;
    bool crossable = false;
};

// The rectangle a text was given, side by side: the widget's own rectangle
// (crossable where its content scrolls), the painter's clip, and the bounds
// of its ancestors up to the inspected root or a scrolled viewport.
struct FitFrame {
    FitEdge left, top, right, bottom;

    static FitFrame around(const QWidget *widget, const QWidget *root,
                           const std::optional<QRectF> &clip)
    {
        const QRectF own = widget->rect();
        bool acrossX = TextFit::isScrolling(widget);
        bool acrossY = acrossX;
        if (const QAbstractScrollArea *area = scrollAreaOfViewport(widget)) {
            acrossX = acrossX || scrolls(area->horizontalScrollBar());
            acrossY = acrossY || scrolls(area->verticalScrollBar());
        }
        FitFrame f{{own.left(), acrossX},
                   {own.top(), acrossY},
                   {own.right(), acrossX},
                   {own.bottom(), acrossY}};
        if (clip) {
            // A clip at the widget's own edge is the widget's edge.
            f.tighten(*clip);
        }
        QPointF offset;
        for (const QWidget *child = widget; child != root && !child->isWindow();) {
            const QWidget *parent = child->parentWidget();
            if (!parent)
                break;
            offset += child->pos();
            if (scrollAreaOfViewport(parent) || TextFit::isScrolling(parent))
                break;
            f.tighten(QRectF(parent->rect()).translated(-offset));
            child = parent;
        }
        return f;
    }

    // Moves each edge in to `r` where `r` lies inside it by more than half
    // a pixel; an edge moved so is never crossable.
    void tighten(const QRectF &r)
    {
        constexpr double rounding = 0.5;
        if (r.left() > left.at + rounding)
            left = {r.left(), false};
        if (r.top() > top.at + rounding)
            top = {r.top(), false};
        if (r.right() < right.at - rounding)
            right = {r.right(), false};
        if (r.bottom() < bottom.at - rounding)
            bottom = {r.bottom(), false};
    }
};

struct DrawnText {
    QPointer<QWidget> widget;
    QString text;
    QRectF box; // the advance across, the ink up and down, in the widget's coordinates
    double baseline = 0;
    FitFrame frame;
    // The colour the glyphs are filled with; none for a pattern or gradient.
    std::optional<QColor> ink;
};

// What a painter fills a text's glyphs with: its pen's colour, faded by its
// opacity.
std::optional<QColor> inkOf(const QPainter &painter)
{
    const QPen &pen = painter.pen();
    if (pen.brush().style() != Qt::SolidPattern)
        return std::nullopt;
    QColor ink = pen.color();
    ink.setAlphaF(float(ink.alphaF() * painter.opacity()));
    return ink;
}

// A paint engine that draws nothing and keeps every text item with the
// widget it was drawn for and the frame it was drawn in.
class TextFitEngine : public QPaintEngine {
  public:
    TextFitEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    const QWidget *root = nullptr;
    QList<DrawnText> texts;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        QPainter *p = painter();
        QPaintDevice *device = p ? p->device() : nullptr;
        if (!device || device->devType() != QInternal::Widget)
            return;
        auto *widget = static_cast<QWidget *>(device);
        const QString text = item.text();
        if (text.trimmed().isEmpty())
            return;
        const QRectF glyphs = QFontMetricsF(item.font()).tightBoundingRect(text);
        if (glyphs.isEmpty())
            return;
        const QTransform toWidget = p->worldTransform();
        const QRectF box = toWidget.mapRect(
            QRectF(origin.x(), origin.y() + glyphs.top(), item.width(), glyphs.height()));
        std::optional<QRectF> clip;
        if (p->hasClipping())
            clip = toWidget.mapRect(p->clipBoundingRect());
        texts.append(DrawnText{widget, text, box, toWidget.map(origin).y(),
                               FitFrame::around(widget, root, clip), inkOf(*p)});
    }
};

class TextFitDevice : public QPaintDevice {
  public:
    explicit TextFitDevice(const QWidget *root) : m_root(root) { m_engine.root = root; }
    ~TextFitDevice() override = default;

    QPaintEngine *paintEngine() const override { return &m_engine; }
    TextFitEngine &engine() { return m_engine; }

  protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_root->width();
        case PdmHeight:
            return m_root->height();
        case PdmWidthMM:
            return m_root->widthMM();
        case PdmHeightMM:
            return m_root->heightMM();
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
            return m_root->logicalDpiX();
        case PdmDpiY:
            return m_root->logicalDpiY();
        case PdmPhysicalDpiX:
            return m_root->physicalDpiX();
        case PdmPhysicalDpiY:
            return m_root->physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

  private:
    const QWidget *m_root;
    mutable TextFitEngine m_engine;
};

bool crosses(const FitEdge &edge, double at, bool beyondIsGreater, double slack)
{
    if (edge.crossable)
        return false;
    return beyondIsGreater ? at > edge.at + slack : at < edge.at - slack;
}

// The runs of one line of text (a font change splits a line) as one text.
QList<DrawnText> joinRuns(const QList<DrawnText> &runs)
{
    QList<DrawnText> lines;
    for (const DrawnText &run : runs) {
        if (!lines.isEmpty()) {
            DrawnText &last = lines.last();
            if (last.widget == run.widget && qAbs(last.baseline - run.baseline) < 0.5 &&
                run.box.left() >= last.box.left() && last.frame.left.at == run.frame.left.at &&
                last.frame.right.at == run.frame.right.at) {
                last.text += run.text;
                last.box = last.box.united(run.box);
                continue;
            }
        }
        lines.append(run);
    }
    return lines;
}

std::optional<TextCut> cutOf(const DrawnText &line)
{
    const FitFrame &f = line.frame;
    const QRectF &box = line.box;
    // Wholly outside its frame, a text is not shown at all: past an edge
    // its content scrolls across, it is scrolled away; past any other edge
    // (a page taller than its window, a row squeezed to nothing) it is lost,
    // which is the worst of cuts.
    const bool beyondLeft = box.right() <= f.left.at;
    const bool beyondRight = box.left() >= f.right.at;
    const bool beyondTop = box.bottom() <= f.top.at;
    const bool beyondBottom = box.top() >= f.bottom.at;
    if (beyondLeft || beyondRight || beyondTop || beyondBottom) {
        if ((beyondLeft && f.left.crossable) || (beyondRight && f.right.crossable) ||
            (beyondTop && f.top.crossable) || (beyondBottom && f.bottom.crossable))
            return std::nullopt;
        const bool across = beyondLeft || beyondRight;
        return TextCut{describeView(line.widget),
                       line.text,
                       QStringLiteral("outside its frame"),
                       across ? box.width() : box.height(),
                       across ? std::max(0.0, f.right.at - f.left.at)
                              : std::max(0.0, f.bottom.at - f.top.at),
                       !across};
    }
    if (crosses(f.left, box.left(), false, kWidthSlack) ||
        crosses(f.right, box.right(), true, kWidthSlack))
        return TextCut{describeView(line.widget),
                       line.text,
                       QStringLiteral("cut"),
                       box.width(),
                       std::max(0.0, f.right.at - f.left.at),
                       false};
    if (crosses(f.top, box.top(), false, kHeightSlack) ||
        crosses(f.bottom, box.bottom(), true, kHeightSlack))
        return TextCut{describeView(line.widget),
                       line.text,
                       QStringLiteral("cut"),
                       box.height(),
                       std::max(0.0, f.bottom.at - f.top.at),
                       true};
    return std::nullopt;
}

bool inside(const QWidget *widget, const QWidget *root)
{
    return widget && widget->isVisible() && (widget == root || root->isAncestorOf(widget));
}

// A word-wrapped label whose lines need more height than it has loses its
// last lines whole, which no clip of a drawn line shows; it is reported once
// for its whole text, and `shortLabels` says which labels were.
void checkLabels(const QWidget *root, QList<TextCut> &cuts, QSet<const QWidget *> &shortLabels)
{
    QList<const QLabel *> labels = root->findChildren<const QLabel *>();
    if (const auto *self = qobject_cast<const QLabel *>(root))
        labels.append(self);
    for (const QLabel *label : std::as_const(labels)) {
        if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty() ||
            TextFit::isCutOnPurpose(label))
            continue;
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + kHeightSlack) {
            cuts.append(TextCut{describeView(label), label->text(), QStringLiteral("cut"),
                                double(needed), double(label->height()), true});
            shortLabels.insert(label);
        }
    }
}

// A line edit shortens its own placeholder with an ellipsis.
void checkPlaceholders(const QWidget *root, QList<TextCut> &cuts)
{
    for (const QLineEdit *edit : root->findChildren<const QLineEdit *>()) {
        if (!edit->isVisible() || !edit->text().isEmpty() || edit->placeholderText().isEmpty())
            continue;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                : 0;
        const QRect contents = edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins());
        // The line edit keeps two pixels free on each side of its text.
        const double given = contents.width() - 2 * 2;
        const double needed =
            QFontMetricsF(edit->font()).horizontalAdvance(edit->placeholderText());
        if (needed > given + kWidthSlack)
            cuts.append(TextCut{describeView(edit), edit->placeholderText(),
                                QStringLiteral("shortened"), needed, given, false});
    }
}

// Whether `widget` lies wholly outside the rectangle of one of its ancestors
// up to `root` that does not scroll: a page taller than its window, a row a
// layout had no room for. Such a widget is never painted, so its texts are
// lost; past the edge of a scrolled area it is only scrolled away.
bool liesOutside(const QWidget *widget, const QWidget *root)
{
    QRect frame = widget->rect();
    for (const QWidget *child = widget; child != root && !child->isWindow();) {
        const QWidget *parent = child->parentWidget();
        if (!parent || scrollAreaOfViewport(parent) || TextFit::isScrolling(parent))
            return false;
        frame.translate(child->pos());
        if (!frame.intersects(parent->rect()))
            return true;
        child = parent;
    }
    return false;
}

// The texts of the widgets that lie wholly outside their frame, each drawn
// on its own since the window's drawing passes them by.
void checkWidgetsOutside(QWidget *root, QList<TextCut> &cuts)
{
    QSet<const QWidget *> outside;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow() || TextFit::isCutOnPurpose(widget))
            continue;
        if (outside.contains(widget->parentWidget())) {
            outside.insert(widget);
            continue;
        }
        if (!liesOutside(widget, root))
            continue;
        outside.insert(widget);
        TextFitDevice device(widget);
        widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
        for (const DrawnText &line : joinRuns(device.engine().texts))
            if (line.widget)
                cuts.append(TextCut{describeView(line.widget), line.text,
                                    QStringLiteral("outside its frame"), line.box.width(), 0,
                                    false});
    }
}

// A header section narrower than its title: the header shortens the title
// with an ellipsis of its own, which no drawn text shows. (What the cells
// under it show is the view's to shorten.)
void checkHeaders(const QWidget *root, QList<TextCut> &cuts)
{
    QList<const QHeaderView *> headers = root->findChildren<const QHeaderView *>();
    for (const QHeaderView *header : std::as_const(headers)) {
        const QAbstractItemModel *model = header->model();
        if (!header->isVisible() || !model)
            continue;
        for (int logical = 0; logical < header->count(); ++logical) {
            const int given = header->sectionSize(logical);
            if (header->isSectionHidden(logical) || given <= 0)
                continue;
            QStyleOptionHeader option;
            option.initFrom(header);
            option.section = logical;
            option.orientation = header->orientation();
            option.text =
                model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
            if (option.text.isEmpty())
                continue;
            const QVariant font = model->headerData(logical, header->orientation(), Qt::FontRole);
            option.fontMetrics = font.isValid() ? QFontMetrics(qvariant_cast<QFont>(font))
                                                : header->fontMetrics();
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
                option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                                           ? QStyleOptionHeader::SortDown
                                           : QStyleOptionHeader::SortUp;
            const QSize needed =
                header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
            const int neededAlong = header->orientation() == Qt::Horizontal ? needed.width()
                                                                             : needed.height();
            if (neededAlong > given + kWidthSlack)
                // Named as the header's drawn titles are, so a title drawn
                // cut (a style that clips rather than shortens) counts once.
                cuts.append(TextCut{describeView(header->viewport()), option.text,
                                    QStringLiteral("shortened"),
                                    double(neededAlong), double(given),
                                    header->orientation() == Qt::Vertical});
        }
    }
}

// A window of fixed size whose title the window manager has no room to
// write whole (its width cannot be changed to show the rest).
void checkTitle(const QWidget *root, QList<TextCut> &cuts)
{
    if (!root->isWindow() || root->windowTitle().isEmpty() ||
        root->minimumWidth() != root->maximumWidth())
        return;
    const int needed = TextFit::titleBarWidth(root->windowTitle());
    if (needed > root->width())
        cuts.append(TextCut{describeView(root) + QStringLiteral(" (title bar)"), root->windowTitle(),
                            QStringLiteral("shortened"), double(needed), double(root->width()), false});
}

// The graphics effects of a window switched off while it lives. An effect
// other than a plain fade draws its widget through a picture, which would
// hide the widget's texts: the check draws them without it.
class EffectsOff {
  public:
    explicit EffectsOff(QWidget *root)
    {
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.append(root);
        for (QWidget *widget : std::as_const(widgets)) {
            QGraphicsEffect *effect = widget->graphicsEffect();
            if (effect && effect->isEnabled()) {
                effect->setEnabled(false);
                m_switchedOff.append(effect);
            }
        }
    }
    ~EffectsOff()
    {
        for (const QPointer<QGraphicsEffect> &effect : std::as_const(m_switchedOff))
            if (effect)
                effect->setEnabled(true);
    }
    EffectsOff(const EffectsOff &) = delete;
    EffectsOff &operator=(const EffectsOff &) = delete;

  private:
    QList<QPointer<QGraphicsEffect>> m_switchedOff;
};

struct AskedColor {
    QString name;
    QColor color;
};

bool showsPlainText(const QLabel *label)
{
    return label->textFormat() == Qt::PlainText ||
           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

// The colour a text of `widget` asked for: a StudioLabel's role at its
// opacity, or the window-text colour a plain label was given in a palette
// of its own. Other texts ask for nothing the check can know; a rich text
// draws its links in a colour of their own.
std::optional<AskedColor> askedColorOf(const QWidget *widget)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    if (!label || !showsPlainText(label))
        return std::nullopt;
    if (const auto *studio = qobject_cast<const StudioLabel *>(label)) {
        QColor color = StudioLook::color(studio->colorRole());
        color.setAlphaF(float(color.alphaF() * studio->colorOpacity()));
        return AskedColor{StudioPalette::name(studio->colorRole()), color};
    }
    if (!label->testAttribute(Qt::WA_SetPalette))
        return std::nullopt;
    const QPalette::ColorGroup group = !label->isEnabled()       ? QPalette::Disabled
                                       : label->isActiveWindow() ? QPalette::Active
                                                                 : QPalette::Inactive;
    return AskedColor{QStringLiteral("its own text colour"),
                      label->palette().color(group, QPalette::WindowText)};
}

// Equal but for a unit of rounding in a channel (an opacity multiplied in).
bool sameColor(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1 && std::abs(a.alpha() - b.alpha()) <= 1;
}

// The palette role whose colour in the look of the moment is `color`.
QString roleOf(const QColor &color)
{
    for (StudioColor role : StudioPalette::allColors())
        if (sameColor(StudioLook::color(role), color))
            return StudioPalette::name(role);
    return {};
}

QString hexOf(const QColor &color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toUpper();
}

} // namespace

QString TextColorSlip::describe() const
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    QString ink = hexOf(painted);
    if (!paintedRole.isEmpty())
        ink += QStringLiteral(" (%1)").arg(paintedRole);
    return QStringLiteral("%1: «%2» painted %3, asked for %4 %5")
        .arg(view, shown, ink, asked, hexOf(askedColor));
}

QList<TextColorSlip> TextFitCheck::inspectColors(QWidget *root)
{
    TextFitDevice device(root);
    {
        const EffectsOff effectsOff(root);
        root->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QList<TextColorSlip> slips;
    // A label's lines and runs are one text.
    QSet<QPair<const QWidget *, QRgb>> seen;
    for (const DrawnText &run : std::as_const(device.engine().texts)) {
        if (!run.widget || !run.ink)
            continue;
        const std::optional<AskedColor> asked = askedColorOf(run.widget);
        if (!asked || sameColor(*run.ink, asked->color))
            continue;
        const QPair<const QWidget *, QRgb> key{run.widget.data(), run.ink->rgba()};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        slips.append(TextColorSlip{describeView(run.widget),
                                   qobject_cast<const QLabel *>(run.widget.data())->text(),
                                   asked->name, asked->color, *run.ink, roleOf(*run.ink)});
    }
    return slips;
}

QString TextCut::describe() const
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
    return QStringLiteral("%1: «%2» %3, needs %4 px %5, has %6")
        .arg(view, shown, how, QString::number(qRound(needed)),
             vertical ? QStringLiteral("high") : QStringLiteral("wide"),
             QString::number(qRound(given)));
}

QList<TextCut> TextFitCheck::inspect(QWidget *root)
{
    TextFitDevice device(root);
    QList<TextCut> lost;
    {
        const EffectsOff effectsOff(root);
        root->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
        checkWidgetsOutside(root, lost);
    }

    QList<TextCut> cuts;
    QSet<QPair<QString, QString>> seen;
    auto add = [&](const TextCut &cut) {
        if (seen.contains({cut.view, cut.text}))
            return;
        seen.insert({cut.view, cut.text});
        cuts.append(cut);
    };
    QList<TextCut> found;
    QSet<const QWidget *> shortLabels;
    checkLabels(root, found, shortLabels);
    checkPlaceholders(root, found);
    checkTitle(root, found);
    checkHeaders(root, found);
    found += lost;
    for (const TextCut &cut : std::as_const(found))
        add(cut);
    for (const DrawnText &line : joinRuns(device.engine().texts)) {
        if (!line.widget || TextFit::isCutOnPurpose(line.widget))
            continue;
        const std::optional<TextCut> cut = cutOf(line);
        if (cut && !(cut->vertical && shortLabels.contains(line.widget)))
            add(*cut);
    }
    for (const TextFit::Cut &cut : TextFit::recordedCuts())
        if (inside(cut.view, root))
            add(TextCut{describeView(cut.view), cut.text, QStringLiteral("shortened"), cut.needed,
                        cut.given, false});
    return cuts;
}

} // namespace orvel
