/*
 * Builds the row of editor controls above the piano-roll toolbar and keeps it in step with the
 * editing model and the metronome. User input goes one way: a click or a pick calls the model, the
 * metronome or one of the host's callbacks, and the handler leaves the bar's own look alone.
 * Changes come back the other way, as property announcements that lead to one of the refresh
 * methods, which read the current value and set it on the widgets. The playing flag is the
 * exception, since the host pushes it in through setPlaying. The constructor creates every widget
 * before its closing refresh, because the refresh methods use the widget pointers unchecked.
 */
#include "app/ui/piano_roll_window/editor_transport_bar.h"

#include "app/app_state.h"
#include "audio/metronome.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"
#include "base/ui/tool_button.h"
#include "editor/piano_roll_view_model.h"
#include "editor/transport/transport_bar_texts.h"
#include "editor/ui/toolbar/editor_popover_tracker.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "editor/ui/toolbar/toolbar_background.h"
#include "editor/ui/toolbar/undo_redo_button.h"
#include "model/quantize_value.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

int transportScaled(double points)
{
    return static_cast<int>(TextScale::shared().fontSize(points));
}

// Takes the help as a function rather than a string, so the wording can depend on the language and
// the state at the time it is called.
void setHelp(QWidget *widget, std::function<QString()> help)
{
    attachStudioTooltip(widget, std::move(help));
}

// Play while stopped, stop while playing: a white symbol on a green or red
// plate whose width follows the text size and whose height does not.
class PlayStopButton : public QAbstractButton {
  public:
    explicit PlayStopButton(QWidget *parent = nullptr) : QAbstractButton(parent)
    {
        // With a fixed policy in both directions the layout gives the button exactly its sizeHint,
        // so the width changes only when the scaled hint does.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        followTextScale(this);
    }
    void setPlaying(bool playing)
    {
        // Repaints only on a real change. The plate's colour and the symbol both come from this
        // flag in paintEvent, so nothing else has to be updated.
        if (playing == m_playing)
            return;
        m_playing = playing;
        update();
    }
    QSize sizeHint() const override { return {transportScaled(30), 22}; }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(0.6);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(plate, StudioLook::color(m_playing ? StudioColor::StudioDanger : StudioColor::StudioSuccess));
        const double points = TextScale::shared().fontSize(12);
        const QPixmap symbol = studioSymbol(m_playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"),
                                            Qt::white, points, devicePixelRatioF());
        // Centres the symbol by its size in points. If the scaled width is 30 and the scaled
        // symbol 12, it starts at x = (30 - 12) / 2 = 9 and y = (22 - 12) / 2 = 5.
        p.drawPixmap(QPointF((width() - points) / 2, (height() - points) / 2), symbol);
    }

  private:
    bool m_playing = false;
};

// The loop range's length with its clear button, on a tinted capsule.
class LoopCapsule : public QWidget {
  public:
    // The clear button's handler keeps a reference to the model, so the model must outlive the
    // capsule. The labels start empty and in the tertiary colour; present() supplies the length
    // and the real colours.
    LoopCapsule(PianoRollViewModel &model, QWidget *parent = nullptr) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(7, 3, 7, 3);
        row->setSpacing(4);
        m_symbol = new SymbolLabel(QStringLiteral("repeat"), 11, StudioColor::StudioTextTertiary);
        m_text = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, StudioColor::StudioTextTertiary);
        m_clear = new StudioSymbolButton(QStringLiteral("xmark.circle.fill"), StudioButton::Kind::FullHit);
        m_clear->setSymbolPoints(12);
        m_clear->setAccessibleName(text("ループ範囲をクリア"));
        setHelp(m_clear, [] { return text("ループ範囲をクリア"); });
        QObject::connect(m_clear, &QAbstractButton::clicked, this, [&model] { model.clearLoop(); });
        row->addWidget(m_symbol);
        row->addWidget(m_text);
        row->addWidget(m_clear);
        setHelp(this, [] {
            return text("選択中のループ再生区間。▶ ボタンで ON/OFF、✕ でクリア。Shift+ドラッグで作り直し。");
        });
    }

    // Sets the length text and one colour role for the symbol, text, clear button and painted
    // capsule alike: accent while the loop is switched on, tertiary while it is off. It does not
    // show or hide the capsule, which is refreshLoop's task.
    void present(const QString &length, bool enabled)
    {
        const StudioColor role = enabled ? StudioColor::StudioAccent : StudioColor::StudioTextTertiary;
        // Its labels take a new font and palette at every setting, and a
        // song edit presents the capsule again.
        if (m_presented && role == m_role && length == m_text->source())
            return;
        // Lets the first call through even if its values equal the initial ones. The clear button
        // gets its colour nowhere else, so skipping that call would leave it without the role.
        m_presented = true;
        m_role = role;
        m_symbol->setColorRole(m_role);
        m_text->setColorRole(m_role);
        m_clear->setSymbolColor(m_role);
        m_text->setSource(length);
        update();
    }
    QString text_() const { return m_text->text(); }
    QWidget *clearButton() const { return m_clear; }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = StudioLook::color(m_role);
        // The one-pixel outline is centred on its path, so the shape is drawn in by half a pixel
        // to keep the whole line inside the widget. A capsule 22 high gives a shape 21 high with a
        // corner radius of 10.5, a full half circle at each end.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        QColor fill = c;
        // Multiplies the colour's own alpha instead of replacing it, so a role that is already
        // translucent stays proportionally fainter. An opaque colour gives a fill of 12% and an
        // outline of 30%.
        fill.setAlphaF(c.alphaF() * 0.12f);
        p.fillPath(capsule, fill);
        QColor stroke = c;
        stroke.setAlphaF(c.alphaF() * 0.30f);
        p.setPen(QPen(stroke, 1));
        p.drawPath(capsule);
    }

  private:
    SymbolLabel *m_symbol = nullptr;
    StudioLabel *m_text = nullptr;
    StudioSymbolButton *m_clear = nullptr;
    StudioColor m_role = StudioColor::StudioTextTertiary;
    bool m_presented = false;
};

// A picker of the eight grid values, shown by their raw values.
QComboBox *quantizePicker()
{
    auto *picker = new QComboBox;
    // Each entry carries its enum value as item data. The pick handlers cast that number back and
    // refreshPickers searches for it, so neither depends on the order of the entries.
    for (QuantizeValue value : allQuantizeValues())
        picker->addItem(rawValue(value), static_cast<int>(value));
    keepScaledFixedWidth(picker, 70);
    return picker;
}

// Puts a symbol, a caption and the picker into one widget, so that a single tooltip can cover all
// three. The layout makes the group the parent of the picker, which then lives as long as the
// group. The caption must be UTF-8.
QWidget *pickerGroup(const QString &symbol, const char *caption, QComboBox *picker)
{
    auto *group = new QWidget;
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolLabel(symbol, 12, StudioColor::StudioTextTertiary));
    row->addWidget(new StudioLabel(QString::fromUtf8(caption), StudioLabel::Text::LookedUp, 12,
                                   StudioColor::StudioTextTertiary));
    row->addWidget(picker);
    return group;
}

} // namespace

// Keeps references to the model and the app, so both must outlive the bar. The host may assign its
// callbacks after construction, because they are looked up at the moment of a click.
EditorTransportBar::EditorTransportBar(PianoRollViewModel &model, AppState &app, QWidget *parent)
    : QWidget(parent), m_model(model), m_app(app), m_popovers(new EditorPopoverTracker(model, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 5);
    row->setSpacing(6);

    m_undo = new UndoRedoButton(QStringLiteral("arrow.uturn.backward"));
    m_redo = new UndoRedoButton(QStringLiteral("arrow.uturn.forward"));
    m_undo->onSingle = [this] { m_model.undo(); };
    // Carries out a multi-step undo as single undo calls, so the model announces its changes for
    // each step. The number of steps is worked out from n alone and does not shift as the stack
    // shrinks.
    m_undo->onMulti = [this](int n) {
        for (int i = 0; i < TransportBarTexts::stepCount(n); ++i)
            m_model.undo();
    };
    m_redo->onSingle = [this] { m_model.redo(); };
    m_redo->onMulti = [this](int n) {
        for (int i = 0; i < TransportBarTexts::stepCount(n); ++i)
            m_model.redo();
    };
    setHelp(m_undo, [this] { return TransportBarTexts::undoTooltip(!m_model.undoStack().isEmpty()); });
    setHelp(m_redo, [this] { return TransportBarTexts::redoTooltip(!m_model.redoStack().isEmpty()); });
    for (UndoRedoButton *button : {m_undo, m_redo}) {
        button->setPopoverTracker(m_popovers);
        row->addWidget(button);
    }
    row->addWidget(new StudioVerticalDivider);

    m_grid = quantizePicker();
    QWidget *grid = pickerGroup(QStringLiteral("square.grid.3x3"), "グリッド", m_grid);
    setHelp(grid, [] { return text("クォンタイズ（音符の配置グリッド）"); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. That
    // lets refreshPickers move the selection without writing the value back to the model.
    connect(m_grid, &QComboBox::activated, this, [this](int index) {
        m_model.setQuantizeValue(static_cast<QuantizeValue>(m_grid->itemData(index).toInt()));
    });
    row->addWidget(grid);
    row->addWidget(new StudioVerticalDivider);

    m_length = quantizePicker();
    QWidget *length = pickerGroup(QStringLiteral("music.note"), "長さ", m_length);
    setHelp(length, [] { return text("鉛筆ツールで置く音符のデフォルト長さ"); });
    connect(m_length, &QComboBox::activated, this, [this](int index) {
        m_model.setDefaultNoteLength(static_cast<QuantizeValue>(m_length->itemData(index).toInt()));
    });
    row->addWidget(length);
    row->addWidget(new StudioVerticalDivider);

    auto *transport = new QHBoxLayout;
    transport->setSpacing(3);
    // Takes a pointer to the callback member, not the callback itself, since the members are still
    // empty while the constructor runs. Each click reads the member afresh and does nothing if it
    // is empty. The help pointer is kept for later calls, so it must point to a string literal.
    auto addTransport = [&](const char *symbol, const char *help, std::function<void()> EditorTransportBar::*action) {
        auto *button = new StudioSymbolButton(QString::fromUtf8(symbol));
        button->setSymbolPoints(13);
        button->setLabelFrame({22, 22});
        setHelp(button, [help] { return text(help); });
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            if (this->*action)
                (this->*action)();
        });
        transport->addWidget(button);
        // The order of these appends fixes the indexes that goToStartButton, prevBarButton and
        // nextBarButton use: 0, 1 and 2. The play button is added to the row separately and never
        // enters this list, so a new button placed between them would shift the later indexes.
        m_transport.append(button);
    };
    addTransport("backward.end.fill", "先頭に戻る", &EditorTransportBar::onGoToStart);
    addTransport("chevron.backward", "1小節戻る (←)", &EditorTransportBar::onPrevBar);
    auto *play = new PlayStopButton;
    m_play = play;
    setHelp(play, [this] { return m_playing ? text("停止 (Space)") : text("再生 (Space)"); });
    // Chooses the callback from the flag last handed in and does not flip it. The button changes
    // its symbol only when the host reports the new state through setPlaying, so a start that does
    // not happen leaves it showing play.
    connect(play, &QAbstractButton::clicked, this, [this] {
        if (m_playing) {
            if (onStop)
                onStop();
        } else if (onPlay) {
            onPlay();
        }
    });
    transport->addWidget(play);
    addTransport("chevron.forward", "1小節進む (→)", &EditorTransportBar::onNextBar);
    row->addLayout(transport);
    row->addWidget(new StudioVerticalDivider);

    m_metronome = new ToolButton(QStringLiteral("metronome"));
    m_metronome->setLabelFrame({22, 22});
    setHelp(m_metronome, [] { return text("メトロノーム ON/OFF（再生中に拍に合わせてクリック音）"); });
    // Only switches the metronome. The button's look follows from the metronome's own
    // announcement, so it also stays right when something else does the switching.
    connect(m_metronome, &QAbstractButton::clicked, this,
            [this] { m_app.metronome().setEnabled(!m_app.metronome().isEnabled()); });
    row->addWidget(m_metronome);

    m_loop = new ToolButton(QStringLiteral("repeat"));
    m_loop->setLabelFrame({22, 22});
    setHelp(m_loop, [] { return text("ループ再生 ON/OFF（ルーラーを Shift+ドラッグで範囲指定）"); });
    connect(m_loop, &QAbstractButton::clicked, this, [this] { m_model.setLoopEnabled(!m_model.loopEnabled()); });
    row->addWidget(m_loop);

    m_capsule = new LoopCapsule(model);
    row->addWidget(m_capsule);
    row->addStretch(1);

    // Sends each property to the one refresh that depends on it and ignores the rest. A new
    // control that shows a model value needs its case here as well as a place in refresh().
    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property property) {
        using P = PianoRollViewModel::Property;
        switch (property) {
        case P::undoStack:
            refreshUndo();
            break;
        case P::redoStack:
            refreshRedo();
            break;
        case P::quantizeValue:
        case P::defaultNoteLength:
            refreshPickers();
            break;
        case P::loopEnabled:
        case P::loopStartTick:
        case P::loopEndTick:
        case P::document:
            // The range's length in seconds follows the song's tempo.
            refreshLoop();
            break;
        default:
            break;
        }
    });
    connect(&app.metronome(), &Metronome::propertyChanged, this, [this](Metronome::Property property) {
        if (property == Metronome::Property::isEnabled)
            refreshMetronome();
    });
    // A language change runs the full refresh, so the history labels and the loop length, which
    // are handed over as finished strings, are fetched again.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { refresh(); });
    refresh();
}

// Called by the host whenever playback starts or stops. The flag decides the play button's tooltip
// and which callback a click runs, and the button keeps its own copy for painting, so both are set
// together. The cast holds because m_play is only ever given a PlayStopButton; it is stored as a
// QWidget because that class is local to this source.
void EditorTransportBar::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    static_cast<PlayStopButton *>(m_play)->setPlaying(playing);
}

// QList::value returns a null pointer for an index outside the list instead of failing.
QWidget *EditorTransportBar::goToStartButton() const { return m_transport.value(0); }
QWidget *EditorTransportBar::prevBarButton() const { return m_transport.value(1); }
QWidget *EditorTransportBar::playButton() const { return m_play; }
QWidget *EditorTransportBar::nextBarButton() const { return m_transport.value(2); }

// Returns the text last presented. Hiding the capsule does not clear it, so check that the capsule
// is visible before taking this as the current loop.
QString EditorTransportBar::loopCapsuleText() const
{
    return static_cast<LoopCapsule *>(m_capsule)->text_();
}

QWidget *EditorTransportBar::loopClearButton() const
{
    return static_cast<LoopCapsule *>(m_capsule)->clearButton();
}

void EditorTransportBar::refresh()
{
    refreshUndo();
    refreshRedo();
    refreshPickers();
    refreshMetronome();
    refreshLoop();
}

void EditorTransportBar::refreshUndo()
{
    m_undo->setStepDisabled(m_model.undoStack().isEmpty());
    m_undo->setLabels(m_model.undoHistoryLabels());
}

void EditorTransportBar::refreshRedo()
{
    m_redo->setStepDisabled(m_model.redoStack().isEmpty());
    m_redo->setLabels(m_model.redoHistoryLabels());
}

// Finds the entries by their stored enum number. For a value without an entry findData gives -1,
// and setCurrentIndex(-1) leaves the picker with nothing selected.
void EditorTransportBar::refreshPickers()
{
    m_grid->setCurrentIndex(m_grid->findData(static_cast<int>(m_model.quantizeValue())));
    m_length->setCurrentIndex(m_length->findData(static_cast<int>(m_model.defaultNoteLength())));
}

void EditorTransportBar::refreshMetronome()
{
    const bool metronomeOn = m_app.metronome().isEnabled();
    m_metronome->setSelected(metronomeOn);
    m_metronome->setLabelColor(metronomeOn ? StudioColor::StudioAccent : StudioColor::StudioTextTertiary);
}

// Combines three answers from the model: the switch picks the symbol, the active state picks the
// selection and colour, and the existence of a length decides whether the capsule shows. With the
// switch on but the loop not active, the button has the circled symbol yet stays unselected and in
// the tertiary colour.
void EditorTransportBar::refreshLoop()
{
    const bool loopActive = m_model.isLoopActive();
    m_loop->setSymbol(m_model.loopEnabled() ? QStringLiteral("repeat.circle.fill") : QStringLiteral("repeat"));
    m_loop->setSelected(loopActive);
    m_loop->setLabelColor(loopActive ? StudioColor::StudioAccent : StudioColor::StudioTextTertiary);

    const std::optional<PianoRollViewModel::LoopLength> loop = m_model.loopLength();
    // Fills the capsule before it is shown, so it does not appear with the previous range's text.
    // Without a range there is nothing to present and it is only hidden.
    if (loop)
        static_cast<LoopCapsule *>(m_capsule)->present(TransportBarTexts::loopLengthText(loop->bars, loop->seconds),
                                                     m_model.loopEnabled());
    m_capsule->setVisible(loop.has_value());
}

void EditorTransportBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintToolbarBackground(p, rect());
}

// Tells the popover tracker first that the bar is going away, then lets the base class handle the
// event.
void EditorTransportBar::hideEvent(QHideEvent *event)
{
    m_popovers->barHidden();
    QWidget::hideEvent(event);
}

} // namespace orvel
