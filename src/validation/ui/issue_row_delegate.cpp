/*
 * Measures, paints and hit-tests the rows of the issue list, and turns clicks into calls to the
 * handlers. A row's state is first gathered into an IssueRowContent; its texts and the row width
 * then find a layout, which drawing, hit-testing and the search for changed areas share, so
 * buttons are hit where they are drawn. Heights are kept per row and carried over one revision of
 * the model's rows. Which issues have their places open is kept by issue id, and both the height
 * and the content depend on it.
 */
#include "validation/ui/issue_row_delegate.h"

#include "base/app_language.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/text_fit.h"
#include "editor/live_check/issue_list_model.h"
#include "validation/issues_window/issue_row.h"
#include "validation/ui/button_face_painter.h"
#include "validation/ui/issue_row_layout.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace orvel {

namespace {

// How far the drawing of a part of a row may reach past its rectangle: the
// smoothed edges of a button, its shadow, the ink of a glyph.
constexpr int kFixReach = 3;
constexpr int kPartReach = 4;

// Tells whether a part has to be drawn for the exposed area. The margin counts ink outside the
// rectangle; without it a neighbour's edge or shadow could be left cut off after a partial
// repaint.
bool reaches(const QRect &part, const QRect &exposed)
{
    return part.adjusted(-kPartReach, -kPartReach, kPartReach, kPartReach).intersects(exposed);
}

void drawIssueSymbol(QPainter &p, const QString &name, const QColor &color, const QRect &rect)
{
    const double points = rect.height();
    const QPixmap symbol = studioSymbol(name, color, points, p.device() ? p.device()->devicePixelRatioF() : 1.0);
    p.drawPixmap(rect.topLeft(), symbol);
}

// A symbol and a text side by side, centred in `rect`.
void drawSymbolAndText(QPainter &p, const QString &symbol, const QString &text, const QFont &font,
                       const QColor &color, const QRect &rect, int gap, bool centred,
                       const QWidget *view)
{
    const QFontMetrics metrics(font);
    const int size = fontPoints(font);
    // The pair never gets wider than the rect. A symbol of 12, a gap of 4 and a text of 50 take
    // 66, so centred in 100 they start 17 in; a longer text fills the rect and is elided below.
    const int width = std::min(rect.width(), size + gap + metrics.horizontalAdvance(text));
    const int left = centred ? rect.left() + (rect.width() - width) / 2 : rect.left();
    drawIssueSymbol(p, symbol, color, QRect(left, rect.center().y() - size / 2, size, size));
    p.setFont(font);
    p.setPen(color);
    // The text takes what is left of the rect, so rounding never elides it.
    const QRect textRect(left + size + gap, rect.top(), std::max(0, rect.right() + 1 - (left + size + gap)),
                         rect.height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               TextFit::elided(metrics, text, Qt::ElideRight, textRect.width(), view));
}

} // namespace

IssueRowDelegate::IssueRowDelegate(const IssueListModel &model, std::function<BarRuler()> ruler,
                                   Handlers handlers, QWidget *widthSource, QObject *parent)
    : RowDelegate(parent), m_model(model), m_ruler(std::move(ruler)), m_handlers(std::move(handlers)),
      m_widthSource(widthSource)
{
}

// Never below 200, so the layout keeps some room while the source is still narrow; 480 stands in
// when there is no source.
int IssueRowDelegate::width() const
{
    return m_widthSource ? std::max(200, m_widthSource->width()) : 480;
}

// Forgets every measure and layout, but not which issues are open. As width() is at least 200, a
// stored width of -1 never matches, and the next followRows() starts afresh.
void IssueRowDelegate::dropHeights()
{
    m_heights.clear();
    m_layouts.clear();
    m_rows.clear();
    m_rowsBefore.clear();
    m_rowsWidth = -1;
}

// Brings the per-row measures in line with the model and the width. It has to run before m_rows is
// indexed, since it is what gives the vector one entry per row.
void IssueRowDelegate::followRows(int width) const
{
    const size_t count = static_cast<size_t>(m_model.rowCount());
    const uint64_t revision = m_model.rowsRevision();
    // Heights depend on where the texts wrap, so a new width makes both generations useless.
    if (width != m_rowsWidth) {
        m_rowsBefore.clear();
        m_rows.assign(count, {});
    } else if (revision != m_rowsRevision) {
        // Rows keep the measures of the rows just before, never older ones.
        if (revision == m_rowsRevision + 1)
            m_rowsBefore = std::move(m_rows);
        else
            m_rowsBefore.clear();
        // After the move above this also gives m_rows a defined state again. Going from revision 7
        // to 8 keeps the old measures as m_rowsBefore; from 7 to 9 they are dropped, as the rows
        // in between were not measured here.
        m_rows.assign(count, {});
    } else if (m_rows.size() != count) {
        m_rows.assign(count, {});
    }
    m_rowsWidth = width;
    m_rowsRevision = revision;
}

// Finds the height in three steps, cheapest first: the row's own measure, the measure of the row
// it was before the last change, and only then the height cache. Each measure carries the open
// state it was taken for and counts only if that still holds.
QSize IssueRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int row = index.row();
    const ValidationIssue &issue = m_model.issueAt(row);
    const int w = width();
    followRows(w);
    // An issue may stay in the open set after losing its places section, so both are asked.
    const bool open = IssueRowLayout::hasPlacesSection(issue) && m_open.contains(issue.id);
    Measured &measured = m_rows[static_cast<size_t>(row)];
    // A negative height marks a row not measured yet.
    if (measured.height >= 0 && measured.open == open)
        return {w, measured.height};
    const int before = m_model.rowBefore(row);
    // A row now at 5 that was at 3 takes over entry 3. The bounds check matters because
    // m_rowsBefore is empty after a new width or a skipped revision.
    if (before >= 0 && static_cast<size_t>(before) < m_rowsBefore.size() &&
        m_rowsBefore[static_cast<size_t>(before)].height >= 0 && m_rowsBefore[static_cast<size_t>(before)].open == open)
        measured = m_rowsBefore[static_cast<size_t>(before)];
    else
        measured = {m_heights.of(issue, w, open), open};
    return {w, measured.height};
}

// Collects the row's state as it is now. The pressed part is filled in only if the pointer's
// pressed target belongs to this row; in other rows it stays at its default, so they compare as
// unchanged.
IssueRowContent IssueRowDelegate::contentOf(const QModelIndex &index, const BarRuler &ruler) const
{
    const ValidationIssue &issue = m_model.issueAt(index.row());
    RowTarget pressed;
    if (const RowPointer *pointer = this->pointer(); pointer && isPressed(index, pointer->pressedTarget))
        pressed = pointer->pressedTarget;
    return IssueRowContent::of(issue, ruler, m_placeLabels.of(issue, ruler), m_open.contains(issue.id), fixesEnabled(),
                               isHovered(index), pressed);
}

QVariant IssueRowDelegate::drawnContent(const QModelIndex &index) const
{
    // An empty QVariant cannot be converted to a content, which paintRow() answers by building one
    // and changedArea() by naming the whole row.
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return {};
    return QVariant::fromValue(contentOf(index, m_ruler()));
}

void IssueRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A plain paint counts the whole row as exposed, given in the row's own coordinates.
    drawRow(*painter, option.rect, m_model.issueAt(index.row()), contentOf(index, m_ruler()), option.widget,
            QRect(QPoint(0, 0), option.rect.size()));
}

void IssueRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                const QVariant &drawn, const QRect &exposed) const
{
    // Prefers the content handed in, so what is drawn is what the caller keeps for later
    // comparison.
    const IssueRowContent content =
        drawn.canConvert<IssueRowContent>() ? qvariant_cast<IssueRowContent>(drawn) : contentOf(index, m_ruler());
    // The exposed area arrives in the coordinates of option.rect, while the layout's rectangles
    // start at the row's corner.
    drawRow(*painter, option.rect, m_model.issueAt(index.row()), content, option.widget,
            exposed.translated(-option.rect.topLeft()));
}

// Narrows a repaint to the fix buttons when nothing but their enabled state can have changed.
// Contents that cannot be read, or that differ in another way, give the whole row.
QRegion IssueRowDelegate::changedArea(const QModelIndex &index, const QVariant &before, const QVariant &now,
                                      const QRect &rect) const
{
    if (!index.isValid() || index.row() >= m_model.rowCount() || !before.canConvert<IssueRowContent>() ||
        !now.canConvert<IssueRowContent>())
        return rect;
    IssueRowContent was = qvariant_cast<IssueRowContent>(before);
    const IssueRowContent is = qvariant_cast<IssueRowContent>(now);
    // Levels the one field allowed to differ, so the comparison covers all the others.
    was.fixesEnabled = is.fixesEnabled;
    if (!(was == is))
        return rect;
    // The fix buttons fade while the issues wait for the song's check, and
    // come back when it lands: the rest of the row stays as it is.
    QRegion area;
    // A button at (50, 60) of 80 by 24, in a row whose corner is (0, 200), gives (47, 257) and 86
    // by 30. The cut with the row keeps the area off its neighbours.
    for (const QRect &fix : m_layouts.of(m_model.issueAt(index.row()), is.texts, rect.width()).fixes)
        area += fix.adjusted(-kFixReach, -kFixReach, kFixReach, kFixReach).translated(rect.topLeft()) & rect;
    return area;
}

// Draws the parts of a row that reach the exposed area, in row coordinates. The order matters for
// opacity: a pressed row dims everything after it, disabled fixes dim the buttons drawn last, and
// the divider comes after a reset.
void IssueRowDelegate::drawRow(QPainter &p, const QRect &rect, const ValidationIssue &issue,
                               const IssueRowContent &content, const QWidget *view, const QRect &exposed) const
{
    const bool open = content.texts.placesOpen;
    const IssueRowLayout::Fonts fonts = IssueRowLayout::Fonts::current();
    const QString &place = content.texts.place;
    const IssueRowLayout &l = m_layouts.of(issue, content.texts, rect.width());
    p.save();
    p.translate(rect.topLeft());
    p.setClipRect(QRect(0, 0, rect.width(), rect.height()));

    // Leaves the last pixel line to the divider, so the hover tint does not run under it.
    const QRect body(0, 0, rect.width(), rect.height() - 1);
    if (content.pressed.kind == RowTarget::Kind::row)
        p.setOpacity(0.6);
    if (content.hovered) {
        QColor tint = StudioLook::color(StudioColor::StudioAccent);
        tint.setAlphaF(0.1f);
        p.fillRect(body, tint);
    }

    if (reaches(l.mark, exposed))
        drawIssueSymbol(p, IssueRow::severitySymbol(issue.severity),
                        StudioLook::color(IssueRow::severityColor(issue.severity)), l.mark);
    if (reaches(l.arrow, exposed))
        drawIssueSymbol(p, QStringLiteral("arrow.right.circle"), StudioLook::color(StudioColor::StudioTextFaint),
                        l.arrow);

    const int wrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    if (reaches(l.message, exposed)) {
        p.setFont(fonts.message);
        p.setPen(StudioLook::color(StudioColor::StudioText));
        p.drawText(l.message, wrap, issue.message);
    }
    if (issue.detail && reaches(l.detail, exposed)) {
        p.setFont(fonts.small);
        p.setPen(StudioLook::color(StudioColor::StudioTextTertiary));
        p.drawText(l.detail, wrap, *issue.detail);
    }

    if (reaches(l.badge, exposed)) {
        // A save of its own keeps the smoothing from reaching the texts and symbols drawn later.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath badge;
        badge.addRoundedRect(QRectF(l.badge).adjusted(0, 0.5, 0, -0.5), 3, 3);
        p.fillPath(badge, StudioLook::color(StudioColor::StudioRaised));
        p.restore();
        p.setFont(fonts.small);
        p.setPen(StudioLook::color(StudioColor::StudioTextTertiary));
        p.drawText(l.badge, Qt::AlignCenter,
                   AppLanguage::shared().localized(ValidationIssue::title(issue.category)));
    }
    if (reaches(l.place, exposed)) {
        p.setFont(fonts.small);
        p.setPen(StudioLook::color(StudioColor::StudioTextFaint));
        p.drawText(l.place, Qt::AlignLeft | Qt::AlignVCenter, l.placeText);
    }
    // Passes on the width of the full place text, not of the layout's placeText that is drawn, and
    // does so even when the place lies outside the exposed area.
    TextFit::noteFit(view, place, QFontMetrics(fonts.small).horizontalAdvance(place),
                     l.place.width());

    if (!l.toggle.isEmpty() && reaches(l.toggle, exposed)) {
        const QColor accent = StudioLook::color(StudioColor::StudioAccent);
        p.save();
        // Multiplies the current opacity instead of replacing it; the restore below ends the
        // dimming before the place buttons.
        if (content.pressed.kind == RowTarget::Kind::toggle)
            p.setOpacity(p.opacity() * 0.6);
        drawSymbolAndText(p,
                          open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                          IssueRowLayout::toggleText(issue, open), fonts.small, accent, l.toggle, 3,
                          false, view);
        p.restore();
    }
    if (!l.toggle.isEmpty()) {
        // The same index reads the layout's rectangle, the label and the pressed target, so the
        // content must hold a label for each place the layout gives.
        for (qsizetype i = 0; i < l.places.size(); ++i) {
            if (!reaches(l.places[i], exposed))
                continue;
            const bool down = content.pressed == RowTarget{RowTarget::Kind::place, static_cast<int>(i)};
            const QColor text = paintButtonFace(p, l.places[i], StudioButton::Kind::Standard, down);
            drawSymbolAndText(p, QStringLiteral("arrow.right.circle"), content.placeLabels[i], fonts.small, text,
                              l.places[i].adjusted(6, 0, -6, 0), 3, true, view);
        }
    }

    // Set after the places because it stays on for whatever follows. In a pressed row it makes 0.6
    // * 0.4 = 0.24, and paintButtonFace() multiplies its own face opacity on top.
    if (!content.fixesEnabled)
        p.setOpacity(p.opacity() * 0.4);
    for (qsizetype i = 0; i < l.fixes.size(); ++i) {
        if (!reaches(l.fixes[i], exposed))
            continue;
        const bool down = content.pressed == RowTarget{RowTarget::Kind::fix, static_cast<int>(i)};
        const QColor text = paintButtonFace(p, l.fixes[i], StudioButton::Kind::Primary, down);
        // Symbols and labels were both built from the issue's suggestions in order, so one index
        // serves them and the button.
        drawSymbolAndText(p, content.fixSymbols[i], content.texts.fixLabels[i], fonts.fix, text,
                          l.fixes[i].adjusted(12, 0, -12, 0), 4, true, view);
    }

    // Lifts the row's and the fixes' dimming, so the divider keeps its full strength.
    p.setOpacity(1.0);
    p.fillRect(QRect(IssueRowLayout::kDividerIndent, rect.height() - 1,
                     rect.width() - IssueRowLayout::kDividerIndent, 1),
               StudioLook::color(StudioColor::StudioSubtleFill));
    p.restore();
}

// Looks for the smallest targets first and falls back to the row itself, so a point on a button is
// never taken for a click on the row.
RowTarget IssueRowDelegate::hitTest(const QModelIndex &index, const QRect &rowRect, const QPoint &point) const
{
    if (!index.isValid() || !rowRect.contains(point))
        return {};
    // Every move of the pointer asks: the row's texts find the layout its
    // drawing keeps, and nothing else of its content is built.
    const ValidationIssue &issue = m_model.issueAt(index.row());
    const IssueRowLayout &l = m_layouts.of(
        issue, IssueRowContent::textsOf(issue, m_placeLabels.of(issue, m_ruler()), m_open.contains(issue.id)),
        rowRect.width());
    const QPoint local = point - rowRect.topLeft();
    for (qsizetype i = 0; i < l.fixes.size(); ++i) {
        // A disabled fix answers with no target instead of falling through; otherwise a click on a
        // faded button would act as a click on the row.
        if (l.fixes[i].contains(local))
            return fixesEnabled() ? RowTarget{RowTarget::Kind::fix, static_cast<int>(i)} : RowTarget{};
    }
    // An issue without a toggle has an empty rectangle here, which contains no point.
    if (l.toggle.contains(local))
        return {RowTarget::Kind::toggle, -1};
    for (qsizetype i = 0; i < l.places.size(); ++i) {
        if (l.places[i].contains(local))
            return {RowTarget::Kind::place, static_cast<int>(i)};
    }
    return {RowTarget::Kind::row, -1};
}

void IssueRowDelegate::activate(const QModelIndex &index, const RowTarget &target)
{
    if (!index.isValid())
        return;
    // The handlers may rebuild the list, so they get copies.
    const ValidationIssue issue = m_model.issueAt(index.row());
    switch (target.kind) {
    case RowTarget::Kind::row:
        if (m_handlers.click)
            m_handlers.click(issue);
        break;
    case RowTarget::Kind::fix:
        // Checked again here, because the target may have been found earlier than the click is
        // carried out: fixes may be off by now, or the issue may have fewer suggestions than the
        // index needs.
        if (m_handlers.applySuggestion && fixesEnabled() && target.index >= 0 && target.index < issue.suggestions.size())
            m_handlers.applySuggestion(issue, issue.suggestions[target.index]);
        break;
    case RowTarget::Kind::toggle:
        // Kept by issue id and not by row number, so an issue stays open when the list is
        // reordered.
        if (m_open.contains(issue.id))
            m_open.remove(issue.id);
        else
            m_open.insert(issue.id);
        // Makes the view ask sizeHint() again, where the stored measure no longer matches the open
        // state and the height is found anew.
        Q_EMIT sizeHintChanged(index);
        break;
    case RowTarget::Kind::place:
        if (m_handlers.jumpPlace && target.index >= 0 && target.index < issue.jumpPlaces.size())
            m_handlers.jumpPlace(issue.jumpPlaces[target.index]);
        break;
    case RowTarget::Kind::none:
        break;
    }
}

} // namespace orvel
