/*
 * Paints a rounded panel with a soft shadow and shows one form of a synthesis run in it: progress,
 * a finished take with playback controls, an unreadable take or a stopped note. The constructor
 * builds the rows once; setState stores a new state, and refresh picks the form, shows its rows,
 * fills their labels and resizes the widget. Buttons read callbacks and the take's path from the
 * stored state when clicked, so a new state needs no reconnecting. Playback takes its own path,
 * from the player's signal to refreshPlayer.
 */
#include "synthesis/ui/quick_synth_overlay.h"

#include "audio/wav_player.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/text_scale.h"
#include "base/ui/reveal_in_file_manager.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"
#include "base/ui/text_fit.h"
#include "base/ui/tool_button.h"
#include "synthesis/synthesis_progress_text.h"
#include "synthesis/ui/export_wav.h"
#include "synthesis/ui/synthesis_progress_bar.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Room around the panel for its shadow (blur 10, 4 points down).
constexpr QMargins kShadowRoom{10, 8, 10, 14};
constexpr double kOverlayCornerRadius = 10;
// The take row's margin, its tick's size and the space after it: the notice
// under the take starts where "合成完了" does.
constexpr int kTakeRowMargin = 10;
constexpr int kTakeTickSize = 17;
constexpr int kTakeRowSpacing = 10;
// The reason of a take that does not read: one line up to the panel's width
// beside its mark and close button, wrapped past it.
constexpr int kProblemMinimumWidth = 280;
constexpr int kProblemMaximumWidth = 520;

// A looked-up label's text follows the language; a text button is relabelled
// the same way.
void followLanguage(StudioButton *button, const char *key)
{
    // The key is kept as a bare pointer and read again at each language change, so it must outlive
    // the button; a string literal does. Naming the button as context ends the connection when the
    // button is destroyed.
    button->setText(text(key));
    QObject::connect(&AppLanguage::shared(), &AppLanguage::languageChanged, button,
                     [button, key] { button->setText(text(key)); });
}

// The file name shortened in the middle when the column is too narrow.
class MiddleElidedLabel : public StudioLabel {
  public:
    using StudioLabel::StudioLabel;
    void setFullText(const QString &full)
    {
        // The full name is kept apart from the shown text, so a wider column can bring back
        // letters that an earlier, narrower one cut out.
        m_full = full;
        elide();
    }
    // A minimum width of 0 lets the layout make the label narrower than its current text, which is
    // what gives the elision something to do.
    QSize minimumSizeHint() const override { return {0, StudioLabel::minimumSizeHint().height()}; }

  protected:
    void resizeEvent(QResizeEvent *event) override
    {
        StudioLabel::resizeEvent(event);
        elide();
    }

  private:
    void elide()
    {
        const QString shown = TextFit::shortened(fontMetrics(), m_full, Qt::ElideMiddle, width());
        // Setting only a changed text stops a loop: new text can alter the layout and cause
        // another resize, which comes back here.
        if (shown != text())
            setSource(shown);
    }
    QString m_full;
};

// The line under the take, wrapped at the width it is given and exactly as
// large as it then needs: a fixed size every layout keeps, so the panel's
// size hint is the size it is drawn at, and its owner places it whole. A
// new font (the text size) fits it again.
class TakeNoticeLabel : public StudioLabel {
  public:
    TakeNoticeLabel()
        : StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, StudioColor::StudioWarning)
    {
        setWordWrap(true);
        // Right under the row, whatever room the wrap leaves below.
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    void wrapAt(int width)
    {
        // The width is remembered so that a later font change can fit the label again without the
        // owner's help.
        m_wrap = width;
        fit();
    }

  protected:
    void changeEvent(QEvent *event) override
    {
        StudioLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fit();
    }

  private:
    void fit()
    {
        // A label without text has no height for a width (Qt answers -1),
        // which no size can take; the empty line is hidden anyway.
        if (m_wrap > 0 && !text().isEmpty())
            setFixedSize(m_wrap, heightForWidth(m_wrap));
    }

    // 0 means that no width has been given yet; fit then leaves the size alone.
    int m_wrap = 0;
};

} // namespace

QuickSynthOverlay::QuickSynthOverlay(WAVPlayer &player, QWidget *parent,
                                     WAVScrubBar::Loader waveformLoader)
    : QWidget(parent), m_player(player)
{
    // The widget is a rectangle larger than the panel it paints. What lies behind must show
    // through around the rounded corners and under the shadow.
    setAttribute(Qt::WA_TranslucentBackground);
    // The limit is meant for the panel alone, so the shadow room of 10 points on each side is
    // added to it.
    setMaximumWidth(kMaximumPanelWidth + kShadowRoom.left() + kShadowRoom.right());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kShadowRoom);
    column->setSpacing(0);
    m_progressBlock = makeProgressBlock();
    column->addWidget(m_progressBlock);
    m_stall = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, StudioColor::StudioWarning);
    m_stall->setWordWrap(true);
    m_stall->setContentsMargins(12, 0, 12, 8);
    column->addWidget(m_stall);
    m_takeRow = makeTakeRow(std::move(waveformLoader));
    column->addWidget(m_takeRow);
    m_problemRow = makeProblemRow();
    column->addWidget(m_problemRow);
    m_stoppedRow = makeStoppedRow();
    column->addWidget(m_stoppedRow);
    // Under "合成完了", across the panel: the line names tracks and says
    // what to do, too long for the column of the file name.
    m_takeNotice = new TakeNoticeLabel;
    column->addWidget(m_takeNotice);

    // window() is called when the action runs, not here, so the dialog gets the window the overlay
    // is in at that time.
    m_export = [this](const QString &path) { exportWAV(path, window()); };
    connect(&player, &WAVPlayer::propertyChanged, this, [this](WAVPlayer::Property p) {
        if (p == WAVPlayer::Property::isPlaying || p == WAVPlayer::Property::currentTime ||
            p == WAVPlayer::Property::duration)
            refreshPlayer();
    });
    // The labels set by refresh hold finished text, such as the remaining time, which does not
    // change language until it is built again.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &QuickSynthOverlay::refresh);
    // Once the labels have their new fonts: the row's width follows them.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &QuickSynthOverlay::refresh,
            Qt::QueuedConnection);
    // This must come after all rows and the notice exist: refresh sets the visibility of each of
    // them, whatever the form.
    refresh();
    refreshPlayer();
}

// The stage, remaining time and percentage start empty; refresh fills them while the form is
// Progress. The stretch on the text column pushes the percentage and the buttons to the right
// edge.
QWidget *QuickSynthOverlay::makeProgressBlock()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(
        new SymbolLabel(QStringLiteral("waveform.path.ecg"), 17, StudioColor::StudioAccent));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_stage = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 14, StudioColor::StudioText);
    m_stage->setWeight(QFont::Bold);
    m_eta = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                            StudioColor::StudioTextTertiary);
    lines->addWidget(m_stage);
    lines->addWidget(m_eta);
    row->addLayout(lines, 1);
    m_percent =
        new StudioLabel(QString(), StudioLabel::Text::AsWritten, 17, StudioColor::StudioAccent);
    m_percent->setWeight(QFont::Bold);
    row->addWidget(m_percent);
    m_progressLog = new StudioButton(QString());
    followLanguage(m_progressLog, "記録");
    attachStudioTooltip(m_progressLog, [] { return text("合成の記録（ログ）を表示"); });
    connect(m_progressLog, &QAbstractButton::clicked, this, [this] {
        if (m_state.onShowLog)
            m_state.onShowLog();
    });
    row->addWidget(m_progressLog);
    m_cancel = new StudioButton(QString());
    followLanguage(m_cancel, "キャンセル");
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_state.onCancel)
            m_state.onCancel();
    });
    row->addWidget(m_cancel);
    column->addLayout(row);
    m_bar = new SynthesisProgressBar(6, StudioColor::StudioBackground, StudioColor::StudioAccent);
    column->addWidget(m_bar);
    return block;
}

// The button is added to the row as well as returned, so the order of calls in the row builders is
// the order on screen. The tooltip is a function that looks up the key, not a text fixed at
// construction; without a key, as for play and stop, there is none.
ToolButton *QuickSynthOverlay::symbolButton(const QString &symbol, QHBoxLayout *row,
                                            const QString &tooltipKey)
{
    auto *button = new ToolButton(symbol);
    button->setLabelFrame({22, 22});
    if (!tooltipKey.isEmpty()) {
        attachStudioTooltip(button,
                            [tooltipKey] { return AppLanguage::shared().localized(tooltipKey); });
    }
    row->addWidget(button);
    return button;
}

QWidget *QuickSynthOverlay::makeTakeRow(WAVScrubBar::Loader loader)
{
    auto *rowWidget = new QWidget;
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(kTakeRowMargin, kTakeRowMargin, kTakeRowMargin, kTakeRowMargin);
    row->setSpacing(kTakeRowSpacing);
    m_takeTick = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), kTakeTickSize,
                                 StudioColor::StudioSuccess);
    row->addWidget(m_takeTick);

    auto *names = new QWidget;
    // The elided label below reports a minimum width of 0, so this lower bound keeps the name
    // column from collapsing, while the upper one leaves spare width to the scrub bar.
    names->setMinimumWidth(130);
    names->setMaximumWidth(180);
    auto *lines = new QVBoxLayout(names);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto *done = new StudioLabel(QStringLiteral("合成完了"), StudioLabel::Text::LookedUp, 13,
                                 StudioColor::StudioSuccess);
    done->setWeight(QFont::Bold);
    lines->addWidget(done);
    m_fileName = new MiddleElidedLabel(QString(), StudioLabel::Text::AsWritten, 12,
                                       StudioColor::StudioTextTertiary);
    lines->addWidget(m_fileName);
    row->addWidget(names);

    m_play = symbolButton(QStringLiteral("play.fill"), row);
    // The click only commands the player. The symbol and its colour change when the player reports
    // isPlaying, so they also follow playback started or ended elsewhere.
    connect(m_play, &QAbstractButton::clicked, this, [this] {
        if (m_player.isPlaying())
            m_player.pause();
        else
            m_player.play();
    });
    m_stop = symbolButton(QStringLiteral("stop.fill"), row);
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_player.stop(); });
    m_time = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12,
                             StudioColor::StudioTextTertiary);
    row->addWidget(m_time);
    // The loader is moved into the scrub bar and must not be used after this line.
    m_scrub = new WAVScrubBar(m_player, nullptr, std::move(loader));
    row->addWidget(m_scrub, 1);
    m_saveAs = symbolButton(QStringLiteral("square.and.arrow.down"), row,
                            QStringLiteral("別名で保存 / 形式変換（WAV / M4A / AIFF）"));
    connect(m_saveAs, &QAbstractButton::clicked, this, [this] {
        // The path and the action are both checked at the click, as either may be absent; then
        // nothing happens.
        if (m_state.wavPath && m_export)
            m_export(*m_state.wavPath);
    });
    m_reveal = symbolButton(QStringLiteral("folder"), row,
                            QStringLiteral("ファイルマネージャーで表示"));
    connect(m_reveal, &QAbstractButton::clicked, this, [this] {
        if (m_state.wavPath)
            revealInFileManager(*m_state.wavPath);
    });
    m_takeLog = symbolButton(QStringLiteral("list.bullet.rectangle"), row,
                             QStringLiteral("合成の記録（ログ）を表示"));
    connect(m_takeLog, &QAbstractButton::clicked, this, [this] {
        if (m_state.onShowLog)
            m_state.onShowLog();
    });
    m_close = symbolButton(QStringLiteral("xmark"), row, QStringLiteral("閉じる"));
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_state.onDismiss)
            m_state.onDismiss();
    });
    return rowWidget;
}

QWidget *QuickSynthOverlay::makeProblemRow()
{
    auto *rowWidget = new QWidget;
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(kTakeRowMargin, kTakeRowMargin, kTakeRowMargin, kTakeRowMargin);
    row->setSpacing(kTakeRowSpacing);
    // The mark and the close button are aligned to the top, so they stay beside the first line
    // when the reason wraps.
    row->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), kTakeTickSize,
                                   StudioColor::StudioDanger),
                   0, Qt::AlignTop);
    m_problemText =
        new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13, StudioColor::StudioText);
    m_problemText->setWordWrap(true);
    m_problemText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_problemText, 1);
    m_problemClose = symbolButton(QStringLiteral("xmark"), row, QStringLiteral("閉じる"));
    row->setAlignment(m_problemClose, Qt::AlignTop);
    connect(m_problemClose, &QAbstractButton::clicked, this, [this] {
        if (m_state.onDismiss)
            m_state.onDismiss();
    });
    return rowWidget;
}

QWidget *QuickSynthOverlay::makeStoppedRow()
{
    auto *rowWidget = new QWidget;
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(kTakeRowMargin, kTakeRowMargin, kTakeRowMargin, kTakeRowMargin);
    row->setSpacing(kTakeRowSpacing);
    row->addWidget(new SymbolLabel(QStringLiteral("stop.circle.fill"), kTakeTickSize,
                                   StudioColor::StudioTextTertiary));
    m_stoppedText =
        new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13, StudioColor::StudioText);
    m_stoppedText->setWeight(QFont::Bold);
    row->addWidget(m_stoppedText, 1);
    m_stoppedLog = symbolButton(QStringLiteral("list.bullet.rectangle"), row,
                                QStringLiteral("合成の記録（ログ）を表示"));
    connect(m_stoppedLog, &QAbstractButton::clicked, this, [this] {
        if (m_state.onShowLog)
            m_state.onShowLog();
    });
    m_stoppedClose = symbolButton(QStringLiteral("xmark"), row, QStringLiteral("閉じる"));
    // This has a callback of its own, apart from the onDismiss of the take and problem rows: a
    // take may still be in the state behind the note, and form shows it again once the note is
    // cleared.
    connect(m_stoppedClose, &QAbstractButton::clicked, this, [this] {
        if (m_state.onCloseStoppedNote)
            m_state.onCloseStoppedNote();
    });
    return rowWidget;
}

void QuickSynthOverlay::setState(State state)
{
    // The state is replaced whole. A callback or text missing from the new one is gone, not
    // carried over from the old.
    m_state = std::move(state);
    refresh();
}

// The order of the tests is the order of precedence: a running synthesis hides a stopped note, and
// a note hides a take. A takeProblem without a wavPath gives Empty. refresh relies on these tests
// when it dereferences the note, the problem and the path, so a new case must keep them matched.
QuickSynthOverlay::Form QuickSynthOverlay::form() const
{
    if (m_state.isSynthesizing)
        return Form::Progress;
    if (m_state.stoppedNote)
        return Form::Stopped;
    if (m_state.wavPath)
        return m_state.takeProblem ? Form::Unreadable : Form::Take;
    return Form::Empty;
}

void QuickSynthOverlay::setExportAction(std::function<void(const QString &)> action)
{
    // An empty function is accepted and makes the save-as button do nothing.
    m_export = std::move(action);
}

void QuickSynthOverlay::refresh()
{
    const Form shown = form();
    m_progressBlock->setVisible(shown == Form::Progress);
    // The stall line sits beside the progress block, not inside it, so it has to be hidden
    // separately when the form changes.
    m_stall->setVisible(shown == Form::Progress && m_state.stalledMessage.has_value());
    m_takeRow->setVisible(shown == Form::Take);
    m_problemRow->setVisible(shown == Form::Unreadable);
    m_stoppedRow->setVisible(shown == Form::Stopped);
    if (shown == Form::Stopped)
        m_stoppedText->setSource(*m_state.stoppedNote);
    if (shown == Form::Unreadable) {
        m_problemText->setSource(*m_state.takeProblem);
        // On one line while the panel's width allows, so a word is never
        // split for want of room the panel has.
        const int line = int(std::ceil(
            QFontMetricsF(m_problemText->font()).horizontalAdvance(*m_state.takeProblem)));
        // A reason measured at 350 gets 352 and stays on one line; one of 100 is raised to 280,
        // and one of 900 is held at 520 and wraps.
        m_problemText->setMinimumWidth(
            std::clamp(line + 2, kProblemMinimumWidth, kProblemMaximumWidth));
    }
    // An empty notice counts as none, since an empty label could not be fitted to a width.
    const bool hasNotice = m_state.takeNotice && !m_state.takeNotice->isEmpty();
    m_takeNotice->setVisible(shown == Form::Take && hasNotice);
    // Without a callback the log buttons would do nothing, so they are hidden in all three rows
    // that have one.
    const bool hasLog = bool(m_state.onShowLog);
    m_progressLog->setVisible(hasLog);
    m_takeLog->setVisible(hasLog);
    m_stoppedLog->setVisible(hasLog);

    // Only the visible form is filled. Labels of the others keep their old text until their form
    // is shown again, so a value added to a form must be set in its block here.
    if (shown == Form::Progress) {
        m_stage->setSource(m_state.stage.isEmpty() ? text("合成中...") : m_state.stage);
        m_eta->setSource(SynthesisProgressText::remaining(m_state.eta));
        m_percent->setSource(SynthesisProgressText::wholePercent(m_state.progress));
        m_bar->setProgress(m_state.progress);
        m_stall->setSource(m_state.stalledMessage.value_or(QString()));
    }
    if (shown == Form::Take) {
        // The member has the base type, so the cast rests on makeTakeRow creating a
        // MiddleElidedLabel; change the two together.
        static_cast<MiddleElidedLabel *>(m_fileName)
            ->setFullText(QFileInfo(*m_state.wavPath).fileName());
        m_scrub->setWavPath(*m_state.wavPath);
        // The text and margins must be set before wrapAt, because the height it fixes is measured
        // from both. With a tick 17 wide the left margin is 10 + 17 + 10 = 37.
        m_takeNotice->setSource(m_state.takeNotice.value_or(QString()));
        // The tick grows with the text size: the line starts where
        // "合成完了" does.
        m_takeNotice->setContentsMargins(
            kTakeRowMargin + m_takeTick->sizeHint().width() + kTakeRowSpacing, 0, 12, 10);
        // As wide as the row above it, within the panel's limit.
        static_cast<TakeNoticeLabel *>(m_takeNotice)
            ->wrapAt(std::min(m_takeRow->sizeHint().width(), kMaximumPanelWidth));
    }
    // The panel's size follows its form; the owner places it, by the size
    // hint it reads from its own layout.
    if (layout())
        layout()->activate();
    // This uses the size hint, so it has to follow the layout's activation, which takes in the
    // rows just shown or hidden. updateGeometry then tells a parent layout that the hint may have
    // changed.
    adjustSize();
    updateGeometry();
    update();
}

void QuickSynthOverlay::refreshPlayer()
{
    const bool playing = m_player.isPlaying();
    // The symbol shows what a click would do next, not what the player is doing.
    m_play->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    m_play->setLabelColor(playing ? StudioColor::StudioDanger : StudioColor::StudioSuccess);
    // 65.4 seconds into a take of 130 reads "1:05/2:10".
    m_time->setSource(SynthesisProgressText::readout(m_player.currentTime(), m_player.duration()));
}

void QuickSynthOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The panel is the widget less its shadow room: a widget of 400 by 80 leaves 380 by 58,
    // starting at (10, 8).
    const QRectF panel = QRectF(rect()).marginsRemoved(QMarginsF(kShadowRoom));
    // A soft shadow 4 points below the panel, built from a few widening rings.
    for (int i = 10; i >= 1; --i) {
        // The rings overlap, so their faint layers add up and darken towards the panel. The radius
        // grows with the ring, which keeps the corners evenly spaced. The widest reaches 10 + 4 =
        // 14 points below the panel, exactly the bottom room.
        QPainterPath ring;
        ring.addRoundedRect(panel.translated(0, 4).adjusted(-i, -i, i, i), kOverlayCornerRadius + i,
                            kOverlayCornerRadius + i);
        // The alpha is cut to a whole number: ring 1 gets 9, ring 9 gets 1 and ring 10 gets 0.
        // More rings or a weaker shadow would lose further outer rings to this rounding.
        p.fillPath(ring, QColor(0, 0, 0, int(0.4 * 255 / 10 * (1.0 - i / 11.0))));
    }
    QPainterPath shape;
    shape.addRoundedRect(panel, kOverlayCornerRadius, kOverlayCornerRadius);
    // The panel is filled after the rings, since they also cover its area.
    p.fillPath(shape, StudioLook::color(StudioColor::StudioRaised));
    p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1.0));
    // No brush is set, so this draws just the outline over the fill.
    p.drawPath(shape);
}

} // namespace orvel
