/*
 * Builds the log's header and framed list, and passes clicks, hover changes and model changes on
 * to the delegate and the list. The hovered and the copied row are kept in the delegate, so the
 * panel's getters and setters go through it. Inserted rows and model resets both end in
 * rowsChanged(), which compares the model's row count with m_rows, the count last seen, and
 * decides whether to scroll to the end.
 */
#include "synthesis/ui/synthesis_log_panel.h"

#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "synthesis/synthesis_log_model.h"
#include "synthesis/ui/synthesis_log_delegate.h"
#include "synthesis/ui/synthesis_log_list.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The log's rounded ground and outline; the list sits inside its padding.
class LogFrame : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset keeps the 1-pixel outline on whole pixels and inside the widget: at
        // a width of 100 the path runs from 0.5 to 99.5, so the stroke covers 0 to 1 and 99 to
        // 100.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.fillPath(shape, StudioLook::color(StudioColor::StudioInset));
        p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1.0));
        p.drawPath(shape);
    }
};

} // namespace

SynthesisLogPanel::SynthesisLogPanel(SynthesisLogModel &model, QWidget *parent,
                                     Scheduler schedule)
    : QWidget(parent), m_model(model), m_schedule(std::move(schedule)),
      m_delegate(new SynthesisLogDelegate(this))
{
    // Calling an empty std::function throws, so a missing scheduler is replaced here, before
    // copyRow() can use it.
    if (!m_schedule) {
        m_schedule = [](std::chrono::milliseconds delay, std::function<void()> action) {
            QTimer::singleShot(delay, std::move(action));
        };
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    auto *title = new StudioLabel(QStringLiteral("ログ"), StudioLabel::Text::LookedUp, 13,
                                  StudioColor::StudioTextTertiary);
    title->setWeight(QFont::Bold);
    title->setUpperCase(true);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(new StudioLabel(QStringLiteral("行をクリックでコピー"),
                                      StudioLabel::Text::LookedUp, 12,
                                      StudioColor::StudioTextFaint));
    m_copyAll = new StudioButton(AppLanguage::shared().localized(QStringLiteral("全てコピー")));
    // The button is handed text that is already looked up, so the look-up has to be repeated on
    // each language change.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, m_copyAll, [this] {
        m_copyAll->setText(AppLanguage::shared().localized(QStringLiteral("全てコピー")));
    });
    connect(m_copyAll, &QAbstractButton::clicked, this, &SynthesisLogPanel::copyAll);
    header->addWidget(m_copyAll);
    column->addLayout(header);

    auto *frame = new LogFrame;
    auto *inside = new QVBoxLayout(frame);
    inside->setContentsMargins(8, 8, 8, 8);
    m_list = new SynthesisLogList(m_model, *m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    // List and viewport leave their own ground unpainted so that the fill of LogFrame shows
    // through.
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFocusPolicy(Qt::NoFocus);
    inside->addWidget(m_list);
    column->addWidget(frame, 1);

    // Lines already in the model count as seen, without a scroll. With 500 lines the list stays at
    // its first one; the next line makes 501, which differs from m_rows, and only then does the
    // list scroll.
    m_rows = m_model.rowCount();
    connect(m_list, &SynthesisLogList::rowClicked, this, &SynthesisLogPanel::copyRow);
    connect(m_list, &SynthesisLogList::hoveredRowChanged, this, &SynthesisLogPanel::setHoveredRow);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &SynthesisLogPanel::linesAdded);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &SynthesisLogPanel::linesReplaced);
}

std::optional<int> SynthesisLogPanel::hoveredRow() const
{
    return m_delegate->hoveredRow();
}

std::optional<int> SynthesisLogPanel::copiedRow() const
{
    return m_delegate->copiedRow();
}

void SynthesisLogPanel::setHoveredRow(std::optional<int> row)
{
    // Moves within one row end here and cost no repaint. A real change repaints the whole
    // viewport, since both the row left and the row entered look different.
    if (row == m_delegate->hoveredRow())
        return;
    m_delegate->setHoveredRow(row);
    m_list->viewport()->update();
}

void SynthesisLogPanel::copyRow(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_model.lines().at(row));
    // Read before the new row overwrites it: the row losing the badge needs its size hint
    // announced as well as the row gaining it.
    const std::optional<int> previous = m_delegate->copiedRow();
    m_delegate->setCopiedRow(row);
    if (previous)
        Q_EMIT m_delegate->sizeHintChanged(m_model.index(*previous));
    Q_EMIT m_delegate->sizeHintChanged(m_model.index(row));
    // The scheduler knows nothing of the panel's lifetime, so the action may run after the panel
    // is gone; the QPointer is null then.
    QPointer<SynthesisLogPanel> self(this);
    // Click row 3 and then row 5 within 1.2 s: the first action finds 5 copied and leaves it, the
    // second clears it. After a model reset no row is copied, so a pending action does nothing.
    m_schedule(kCopiedBadgeTime, [self, row] {
        // A later click owns the badge now.
        if (!self || self->m_delegate->copiedRow() != row)
            return;
        self->m_delegate->setCopiedRow(std::nullopt);
        Q_EMIT self->m_delegate->sizeHintChanged(self->m_model.index(row));
    });
}

void SynthesisLogPanel::copyAll()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Line feeds go only between lines: two lines "a" and "b" give "a\nb", with none at the end.
    clipboard->setText(m_model.lines().join(QLatin1Char('\n')));
}

void SynthesisLogPanel::linesAdded()
{
    // m_rows still holds the count from before the insertion, because only rowsChanged() brings it
    // up to date.
    rowsChanged(m_rows);
}

void SynthesisLogPanel::linesReplaced()
{
    const qsizetype before = m_rows;
    // Row numbers now stand for other texts, so heights kept for the old ones no longer apply.
    m_delegate->forgetHeights();
    // Rows of another run: nothing in them is lit or copied.
    m_delegate->setHoveredRow(std::nullopt);
    m_delegate->setCopiedRow(std::nullopt);
    rowsChanged(before);
}

void SynthesisLogPanel::rowsChanged(qsizetype before)
{
    m_rows = m_model.rowCount();
    // A reset to the same number of rows keeps the scroll position; going from 40 rows to 12
    // scrolls to the twelfth.
    if (m_rows == before)
        return;
    // A log that was empty starts at its first line, as a panel shown anew does.
    if (before == 0) {
        m_delegate->setHoveredRow(std::nullopt);
        m_delegate->setCopiedRow(std::nullopt);
        return;
    }
    scrollToLast();
}

void SynthesisLogPanel::scrollToLast()
{
    // A log that was just emptied also comes through here, with no last row to scroll to.
    if (m_rows > 0)
        m_list->scrollToLast();
}

} // namespace orvel
