#include "app/ui/main_window/main_window_column.h"

#include "app/app_state.h"
#include "app/ui/main_window/quick_synth_overlay_binding.h"
#include "app/ui/synthesis_log/synthesis_log_window_controller.h"
#include "app/ui/main_window/take_history_button.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "synthesis/ui/quick_synth_overlay.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orvel {

namespace {

// The column is drawn under the home panel but is not there for a screen
// reader meanwhile.
class ColumnAccessible : public QAccessibleWidget {
  public:
    explicit ColumnAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Client) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (widget()->testAttribute(Qt::WA_TransparentForMouseEvents))
            s.invisible = true;
        return s;
    }
};

QAccessibleInterface *columnAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("orvel::MainWindowColumn") && object && object->isWidgetType())
        return new ColumnAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

double toggleSymbolPoints()
{
    // The title text style: 22 points at the standard size.
    return fontPoints(scaledFont(22));
}

} // namespace

// --- The toggle -----------------------------------------------------------------

MiniPlayerToggle::MiniPlayerToggle(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("miniPlayerToggle"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    attachStudioTooltip(this, [this] { return helpText(); });
    setAccessibleName(helpText());
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            [this] { setAccessibleName(helpText()); });
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { updateGeometry(); });
}

QString MiniPlayerToggle::helpText() const
{
    return AppLanguage::shared().localized(
        m_open ? QStringLiteral("ミニプレイヤーを閉じる")
               : QStringLiteral("合成結果を再生 / ミニプレイヤーを開く"));
}

void MiniPlayerToggle::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    setAccessibleName(helpText());
    update();
}

QSize MiniPlayerToggle::sizeHint() const
{
    // Room for the shadow below the circle.
    const int side = int(std::ceil(toggleSymbolPoints())) + 2;
    return {side + 4, side + 6};
}

void MiniPlayerToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = toggleSymbolPoints();
    const QRectF circle((width() - side) / 2.0, 1, side, side);
    p.setPen(Qt::NoPen);
    for (int i = 4; i >= 1; --i) { // a soft shadow, 2 down
        p.setBrush(QColor(0, 0, 0, int(255 * 0.4 / 4)));
        p.drawEllipse(circle.translated(0, 2).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5));
    }
    p.setBrush(StudioLook::color(StudioColor::StudioBackground));
    p.drawEllipse(circle);
    QColor tint = StudioLook::color(m_open ? StudioColor::StudioTextSecondary
                                           : StudioColor::StudioAccent);
    if (isDown())
        tint = tint.darker(120);
    p.drawPixmap(circle.topLeft(),
                 studioSymbol(m_open ? QStringLiteral("chevron.down.circle.fill")
                                     : QStringLiteral("waveform.circle.fill"),
                              tint, side, devicePixelRatioF()));
}

// --- The cluster -------------------------------------------------------------------

MiniPlayerCluster::MiniPlayerCluster(AppState &state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("miniPlayerCluster"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->setSizeConstraint(QLayout::SetFixedSize);

    m_stack = new QWidget(this);
    auto *stack = new QVBoxLayout(m_stack);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    m_takes = new TakeHistoryButton(state, m_stack);
    stack->addWidget(m_takes, 0, Qt::AlignRight);
    m_overlay = new QuickSynthOverlay(state.wavPlayer(), m_stack);
    stack->addWidget(m_overlay, 0, Qt::AlignRight);
    // The panel can take a new size after the state's change was placed (a
    // language's texts arrive later in the same turn): it is placed again.
    m_overlay->installEventFilter(this);
    new QuickSynthOverlayBinding(state, *m_overlay,
                                 [&state] { SynthesisLogWindowController::shared().show(state); });
    row->addWidget(m_stack, 0, Qt::AlignBottom);

    m_toggle = new MiniPlayerToggle(this);
    connect(m_toggle, &QAbstractButton::clicked, this,
            [this] { m_state.setShowMiniPlayer(!m_state.showMiniPlayer()); });
    row->addWidget(m_toggle, 0, Qt::AlignBottom);

    auto *fade = new QGraphicsOpacityEffect(m_stack);
    fade->setOpacity(1.0);
    m_stack->setGraphicsEffect(fade);
    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [fade](const QVariant &v) {
        fade->setOpacity(v.toDouble());
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        m_stack->setVisible(m_shownOpen);
        Q_EMIT sizeChanged();
    });
    m_shownOpen = state.showMiniPlayer();
    m_stack->setVisible(m_shownOpen);
    m_toggle->setOpen(m_shownOpen);
    refresh();
}

bool MiniPlayerCluster::showsTake(const AppState &state)
{
    // A stopped run says so where its take would be.
    if (state.isSynthesizing() || state.stoppedRunNote())
        return true;
    const std::optional<QString> &wav = state.lastSynthesizedWAV();
    // A take chosen from the list that does not read stays, saying why, so
    // the list stays in reach to choose another.
    return wav && (QFileInfo(*wav).isFile() || state.currentTakeProblem());
}

bool MiniPlayerCluster::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_overlay && event->type() == QEvent::Resize)
        Q_EMIT sizeChanged();
    return QWidget::eventFilter(watched, event);
}

bool MiniPlayerCluster::refresh()
{
    const bool hasTakes = !m_state.takeHistory().isEmpty();
    m_takes->setVisible(hasTakes);
    // With no take loaded (another song opened, or a start) only the list
    // is offered: an empty player would show nothing to play.
    const bool take = showsTake(m_state);
    m_overlay->setVisible(take);
    const bool open = m_state.showMiniPlayer();
    // The corner shows anything at all for a run, a take file on disk, a
    // take chosen from the list that does not read, or a take list to choose
    // from (the list is the program's, not the song's: after another song is
    // opened it stays in reach with no take loaded).
    const bool shown = take || hasTakes;
    // The list goes with its pill.
    if (!hasTakes || !open || !shown)
        m_takes->setMenuShown(false);
    m_toggle->setOpen(open);
    if (open != m_shownOpen) {
        m_shownOpen = open;
        slide(open);
    }
    return shown;
}

void MiniPlayerCluster::slide(bool open)
{
    m_slide->stop();
    if (open)
        m_stack->setVisible(true);
    Q_EMIT sizeChanged();
    if (!isVisible()) {
        m_stack->setVisible(open);
        return;
    }
    m_slide->setStartValue(open ? 0.0 : 1.0);
    m_slide->setEndValue(open ? 1.0 : 0.0);
    m_slide->start();
}

// --- The column ---------------------------------------------------------------------

MainWindowColumn::MainWindowColumn(AppState &state, QWidget *editor, QWidget *parent)
    : QWidget(parent), m_state(state), m_editor(editor)
{
    static const bool installed = [] {
        QAccessible::installFactory(columnAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("mainWindowColumn"));
    setAutoFillBackground(true);
    const auto recolour = [this] {
        QPalette p = palette();
        p.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioBackground));
        setPalette(p);
    };
    recolour();
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, recolour);

    auto *fillLayout = new QVBoxLayout(this);
    fillLayout->setContentsMargins(0, 0, 0, 0);
    m_editor->setParent(this);
    fillLayout->addWidget(m_editor);

    m_cluster = new MiniPlayerCluster(state, this);
    connect(m_cluster, &MiniPlayerCluster::sizeChanged, this, &MainWindowColumn::placeCluster);
    connect(&state, &AppState::propertyChanged, this, &MainWindowColumn::refresh);
    refresh();
}

MainWindowColumn::~MainWindowColumn()
{
    // The editor may announce the end of a run as it goes: the column no
    // longer listens by then, and the mini player is still whole for the
    // rest of the program's listeners.
    disconnect(&m_state, nullptr, this, nullptr);
    delete m_editor;
}

void MainWindowColumn::refresh()
{
    const bool home = m_state.showHome();
    if (testAttribute(Qt::WA_TransparentForMouseEvents) != home) {
        setAttribute(Qt::WA_TransparentForMouseEvents, home);
        QAccessible::State changed;
        changed.invisible = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    m_cluster->setVisible(m_cluster->refresh());
    placeCluster();
}

void MainWindowColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCluster();
}

void MainWindowColumn::placeCluster()
{
    // The overlay may have changed what it shows in this same turn (a line
    // under the take): the cluster's layout reads the stack's size anew
    // rather than the one it kept, or the cluster grows past the corner.
    m_cluster->openStack()->updateGeometry();
    m_cluster->adjustSize();
    const QSize size = m_cluster->sizeHint();
    m_cluster->setGeometry(width() - kClusterPadding - size.width(),
                           height() - kClusterPadding - size.height(), size.width(), size.height());
    m_cluster->raise();
}

} // namespace orvel
