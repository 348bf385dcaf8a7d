/*
 * Builds the row of tools, popover buttons, recording control and preview instrument above the
 * edit row, and keeps their faces in step with the model and the audio objects. Clicks change the
 * model or the app, whose signals lead back to refresh, which reads the whole state again instead
 * of tracking single changes. Popover buttons share one path: togglePopover fills and shows a
 * frame kept per kind, and the frame's hidden signal ends in popoverClosed. The private button
 * classes compare new state with old, so a refresh that changes nothing costs them no repaint.
 */
#include "app/ui/piano_roll_window/piano_roll_toolbar.h"

#include "app/app_state.h"
#include "app/ui/piano_roll_window/issues_toolbar_button.h"
#include "app/ui/piano_roll_window/piano_roll_edit_row.h"
#include "audio/metronome.h"
#include "audio/midi_input_manager.h"
#include "audio/midi_preview_player.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/text_scale.h"
#include "base/ui/hex_color.h"
#include "base/ui/look_follower.h"
#include "base/ui/popover_frame.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"
#include "base/ui/text_fit.h"
#include "base/ui/tool_button.h"
#include "editor/transport/midi_input_texts.h"
#include "editor/piano_roll_view_model.h"
#include "editor/notes/scale_assist_texts.h"
#include "editor/ui/toolbar/editor_popover_tracker.h"
#include "editor/ui/toolbar/midi_input_settings_view.h"
#include "editor/ui/toolbar/note_color_picker_view.h"
#include "editor/ui/toolbar/scale_assist_view.h"
#include "editor/ui/toolbar/shortcuts_guide_view.h"
#include "editor/ui/toolbar/song_settings_view.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "editor/ui/toolbar/tool_picker.h"
#include "editor/ui/toolbar/toolbar_background.h"
#include "editor/ui/toolbar/transport_readout.h"
#include "editor/voices/voice_color_store.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvel {

namespace {

using Popover = PianoRollToolbar::Popover;

// The cast drops the fraction, so a scaled size of 14.95 becomes 14 pixels.
int toolbarScaled(double points)
{
    return static_cast<int>(TextScale::shared().fontSize(points));
}

using StudioLook::withOpacity;

// The name is looked up on each call, so the language handler can call this again to rename the
// combo box items. With no default case, a compiler can warn when an enumerator is added; a value
// outside the enum gives an empty string.
QString instrumentName(PreviewInstrument instrument)
{
    switch (instrument) {
    case PreviewInstrument::piano:
        return text("ピアノ");
    case PreviewInstrument::choir:
        return text("コーラス");
    case PreviewInstrument::flute:
        return text("フルート");
    case PreviewInstrument::organ:
        return text("オルガン");
    case PreviewInstrument::synth:
        return text("シンセ");
    }
    return {};
}

// The current track's note colour as a small rounded swatch.
class ColorSwatchButton : public QAbstractButton {
  public:
    ColorSwatchButton() { setFixedSize(22, 22); }
    void setColor(const QColor &color)
    {
        // refresh passes the colour on for changes that have nothing to do with it, so an equal
        // one returns before a repaint is asked for.
        if (color == m_color)
            return;
        m_color = color;
        update();
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(0.6);
        QPainterPath path;
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the outline inside
        // the widget: at 22 pixels the path runs from 0.5 to 21.5 and the stroke covers 0 to 22.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.fillPath(path, m_color);
        // Alpha 102 of 255 is 40 percent white, drawn over the fill so that its edge is tinted by
        // the swatch colour.
        p.setPen(QPen(QColor(255, 255, 255, 102), 1));
        p.drawPath(path);
    }

  private:
    QColor m_color;
};

// The scale assist's mode symbol and text, outlined by its state.
class ScaleAssistButton : public QAbstractButton {
  public:
    ScaleAssistButton()
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        followTextScale(this);
    }
    void present(const ScaleAssist &assist, bool popoverShown)
    {
        const bool on = assist.mode != ScaleAssistMode::Off;
        const QString symbol = ScaleAssistTexts::modeSymbol(assist.mode);
        const QString label = ScaleAssistTexts::buttonText(assist);
        // The label is compared with the button's own text, where the last call stored it. Any
        // state added to the painting has to join this test, or its change would not be drawn.
        if (on == m_on && symbol == m_symbol && label == text() && popoverShown == m_popoverShown)
            return;
        m_on = on;
        m_symbol = symbol;
        setText(label);
        m_popoverShown = popoverShown;
        update();
    }
    QSize sizeHint() const override
    {
        // The line is as tall as the larger of symbol and text. The label's width is a scaled
        // constant, not a measurement, so the button keeps its width when the label changes: with
        // 58 unscaled the sum is 6 + 16 + 4 + 58 + 6 = 90.
        const int line = std::max(toolbarScaled(13), QFontMetrics(font()).height());
        return {6 + 16 + 4 + toolbarScaled(58) + 6, 4 + line + 4};
    }

  protected:
    // Hides QWidget::font, which is not virtual. Calls inside this class get the scaled medium
    // font, worked out afresh each time, while a call through a base pointer gets the widget's own
    // font.
    QFont font() const
    {
        QFont f = scaledFont(12);
        f.setWeight(QFont::Medium);
        return f;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(0.6);
        const QColor accent = StudioLook::color(StudioColor::StudioAccent);
        // An open popover wins over the mode, so the strong outline shows even while the assist is
        // off. The content colour below depends on the mode alone.
        const QColor outline = m_popoverShown ? withOpacity(accent, 0.6)
                               : m_on         ? withOpacity(accent, 0.3)
                                              : StudioLook::color(StudioColor::StudioBorder);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.setPen(QPen(outline, 1));
        p.drawPath(path);
        const QColor content = m_on ? accent : StudioLook::color(StudioColor::StudioTextTertiary);
        const double symbol = TextScale::shared().fontSize(13);
        // Centres the symbol in a slot 16 wide that starts at 6: a size of 13 lands at 6 + 1.5 =
        // 7.5. A symbol larger than the slot spreads evenly to both sides, so 18 starts at 5.
        p.drawPixmap(QPointF(6 + (16 - symbol) / 2, (height() - symbol) / 2),
                     studioSymbol(m_symbol, content, symbol, devicePixelRatioF()));
        p.setFont(font());
        p.setPen(content);
        // The same left offset and scaled width as in sizeHint; changing one without the other
        // would cut the label or leave a gap. A longer label is elided to this width.
        const QRect area(6 + 16 + 4, 0, toolbarScaled(58), height());
        p.drawText(
            area, Qt::AlignLeft | Qt::AlignVCenter,
            TextFit::elided(QFontMetrics(font()), text(), Qt::ElideRight, area.width(), this));
    }

  private:
    bool m_on = false;
    bool m_popoverShown = false;
    QString m_symbol;
};

// The position readout as the face of the song-settings button.
class ReadoutButton : public QAbstractButton {
  public:
    explicit ReadoutButton(PianoRollViewModel &model)
    {
        auto *layout = new QHBoxLayout(this);
        // The one-pixel margin leaves room for the outline painted around the readout, and
        // sizeHint adds the same margin back as 2 in each direction.
        layout->setContentsMargins(1, 1, 1, 1);
        m_readout = new TransportReadout(model);
        layout->addWidget(m_readout);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setPopoverShown(bool shown)
    {
        // Its face holds the read-out, which a repaint would draw again too.
        if (shown == m_popoverShown)
            return;
        m_popoverShown = shown;
        update();
    }
    QSize sizeHint() const override { return m_readout->sizeHint() + QSize(2, 2); }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.setPen(QPen(m_popoverShown ? withOpacity(StudioLook::color(StudioColor::StudioAccent), 0.6)
                                     : StudioLook::color(StudioColor::StudioBorder),
                      1));
        p.drawPath(path);
    }

  private:
    TransportReadout *m_readout = nullptr;
    bool m_popoverShown = false;
};

// Starts a recording, or shows the count-in's remaining beats on a circle.
class RecordButton : public StudioSymbolButton {
  public:
    RecordButton() : StudioSymbolButton(QStringLiteral("record.circle.fill"))
    {
        setLabelFrame({22, 22});
        setSymbolColor(StudioColor::StudioDanger);
    }
    void setCountIn(std::optional<int> remaining)
    {
        // An empty optional differs from a count of 0: with 0 the hollow circle and the digit are
        // still shown, and only the empty value brings back the filled record symbol.
        if (remaining == m_remaining)
            return;
        m_remaining = remaining;
        setSymbol(remaining ? QStringLiteral("circle") : QStringLiteral("record.circle.fill"));
        update();
    }

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class draws the circle first, so the number lands on top of it.
        StudioSymbolButton::paintEvent(event);
        if (!m_remaining)
            return;
        QPainter p(this);
        QFont font = scaledFont(13);
        font.setWeight(QFont::Black);
        p.setFont(font);
        p.setPen(StudioLook::color(StudioColor::StudioDanger));
        // Taking 2 pixels off the bottom moves the centre of the text up by one pixel.
        p.drawText(rect().adjusted(0, 0, 0, -2), Qt::AlignCenter, QString::number(*m_remaining));
    }

  private:
    std::optional<int> m_remaining;
};

} // namespace

PianoRollToolbar::PianoRollToolbar(PianoRollViewModel &model, AppState &app, QWidget *parent)
    : QWidget(parent), m_model(model), m_app(app), m_popovers(new EditorPopoverTracker(model, this))
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 1);
    rows->setSpacing(1);
    auto *first = new QHBoxLayout;
    first->setContentsMargins(8, 3, 8, 3);
    first->setSpacing(6);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    // m_tools is filled in the order of allPianoRollTools, and both toolButton and refresh pair
    // the two lists by index, so no other button may be added to it.
    for (PianoRollTool tool : allPianoRollTools()) {
        auto *button = new ToolButton(ToolPicker::symbolName(tool));
        button->setLabelFrame({22, 22});
        // The text is asked for through a callable that reads f0EditActive when it runs, so it
        // follows the mode without being attached again.
        attachStudioTooltip(button, [this, tool] { return helpText(tool, m_model.f0EditActive()); });
        connect(button, &QAbstractButton::clicked, this, [this, tool] {
            if (m_model.currentTool() != tool)
                m_model.setCurrentTool(tool);
        });
        tools->addWidget(button);
        m_tools.append(button);
    }
    first->addLayout(tools);

    auto *shortcuts = new ToolButton(QStringLiteral("questionmark.circle"));
    shortcuts->setLabelFont(16);
    shortcuts->setLabelFrame({22, 22});
    attachStudioTooltip(shortcuts, [] { return text("キーボードショートカット一覧"); });
    // Entering a button under its kind is all it needs to open a popover, since one loop further
    // down connects each entry. refresh casts the entry back to its concrete class by that key, so
    // kind and class must stay paired.
    m_popoverButtons[Popover::shortcuts] = shortcuts;
    first->addWidget(shortcuts);
    first->addWidget(new StudioVerticalDivider);

    auto *swatch = new ColorSwatchButton;
    attachStudioTooltip(swatch, [] { return text("ノーツカラーを変更"); });
    m_popoverButtons[Popover::noteColor] = swatch;
    first->addWidget(swatch);
    first->addWidget(new StudioVerticalDivider);

    // Made without a symbol: the refresh at the end of the constructor sets symbol, tint and
    // selection from the input mode.
    auto *midi = new ToolButton;
    midi->setLabelFrame({22, 22});
    attachStudioTooltip(midi, [] { return text("MIDIキーボード入力（プレビュー / ステップ入力 / リアルタイム録音）"); });
    m_popoverButtons[Popover::midiInput] = midi;
    first->addWidget(midi);
    m_record = new RecordButton;
    attachStudioTooltip(m_record, [this] {
        return m_app.metronome().isCountingIn() ? text("キャンセル") : text("録音開始（カウントイン後）");
    });
    connect(m_record, &QAbstractButton::clicked, this, [this] {
        // One button serves both directions: during a count-in or while the player runs, a click
        // stops everything, otherwise it begins a recording.
        if (m_app.metronome().isCountingIn() || m_app.midiPlayer().isPlaying())
            m_app.stopPreviewAndRecording();
        else
            m_app.beginRealtimeRecording();
    });
    first->addWidget(m_record);
    first->addWidget(new StudioVerticalDivider);

    auto *scale = new ScaleAssistButton;
    attachStudioTooltip(scale, [] { return text("スケールアシスト（鍵盤・グリッドのガイド表示／ロック）"); });
    m_popoverButtons[Popover::scaleAssist] = scale;
    first->addWidget(scale);
    first->addWidget(new StudioVerticalDivider);

    auto *readout = new ReadoutButton(model);
    attachStudioTooltip(readout, [] {
        return text("再生位置（小節.拍 / 分:秒）とテンポ。クリックで楽曲設定（テンポ・拍子）を開く");
    });
    m_popoverButtons[Popover::songSettings] = readout;
    first->addWidget(readout);
    first->addWidget(new StudioVerticalDivider);

    auto *instrument = new QWidget;
    auto *instrumentRow = new QHBoxLayout(instrument);
    instrumentRow->setContentsMargins(0, 0, 0, 0);
    instrumentRow->setSpacing(4);
    instrumentRow->addWidget(new SymbolLabel(QStringLiteral("music.quarternote.3"), 11, StudioColor::StudioTextTertiary));
    m_instrument = new QComboBox;
    // Each item carries its enum value as data, so the order of the list need not match the order
    // of the enum.
    for (PreviewInstrument choice : kPreviewInstruments)
        m_instrument->addItem(instrumentName(choice), static_cast<int>(choice));
    keepScaledFixedWidth(m_instrument, 96);
    // activated comes from a choice by the user, not from setCurrentIndex, so the selection made
    // in refresh does not come back here and set the instrument again.
    connect(m_instrument, &QComboBox::activated, this, [this](int index) {
        m_app.midiPlayer().setInstrument(static_cast<PreviewInstrument>(m_instrument->itemData(index).toInt()));
    });
    instrumentRow->addWidget(m_instrument);
    attachStudioTooltip(instrument, [] { return text("試聴の音色（再生・鍵盤クリック・鉛筆で鳴る音）を選べます"); });
    first->addWidget(instrument);
    first->addStretch(1);

    // This must come after the last entry into m_popoverButtons, since a button entered later
    // would stay unconnected. The kind is copied because the iterator is gone by the time of a
    // click.
    for (auto it = m_popoverButtons.cbegin(); it != m_popoverButtons.cend(); ++it) {
        const Popover kind = it.key();
        connect(it.value(), &QAbstractButton::clicked, this, [this, kind] { togglePopover(kind); });
    }

    rows->addLayout(first);
    rows->addWidget(new StudioDivider);
    m_editRow = new PianoRollEditRow(model, app);
    rows->addWidget(m_editRow);

    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property property) {
        using P = PianoRollViewModel::Property;
        // Limited to the properties that can change what refresh shows. The document is among them
        // because the swatch takes its voice name and fallback colour from the current track.
        switch (property) {
        case P::currentTool:
        case P::f0EditMode:
        case P::scaleAssist:
        case P::currentTrackIndex:
        case P::document:
            refresh();
            break;
        default:
            break;
        }
    });
    connect(&app.midiInput(), &MIDIInputManager::propertyChanged, this, [this](MIDIInputManager::Property property) {
        if (property == MIDIInputManager::Property::mode)
            refresh();
    });
    // Taken without a filter, since both the start or end of a count-in and its remaining beats
    // change the record button.
    connect(&app.metronome(), &Metronome::propertyChanged, this, [this] { refresh(); });
    connect(&app.midiPlayer(), &MIDIPreviewPlayer::propertyChanged, this, [this](MIDIPreviewPlayer::Property property) {
        if (property == MIDIPreviewPlayer::Property::instrument)
            refresh();
    });
    connect(&model.voiceColors(), &VoiceColorStore::overridesChanged, this, [this] { refresh(); });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        // Items are renamed in place rather than rebuilt, which keeps their data and the current
        // selection.
        for (int i = 0; i < m_instrument->count(); ++i)
            m_instrument->setItemText(i, instrumentName(static_cast<PreviewInstrument>(m_instrument->itemData(i).toInt())));
        refresh();
    });
    connect(&model.voiceColors(), &VoiceColorStore::assignedChanged, this, [this] { refresh(); });
    // The first refresh uses the record button, the combo box and the popover buttons without null
    // checks, so it has to follow their creation.
    refresh();
}

ToolButton *PianoRollToolbar::toolButton(PianoRollTool tool) const
{
    // A tool missing from the list gives index -1, for which value returns a null pointer instead
    // of failing.
    return m_tools.value(allPianoRollTools().indexOf(tool));
}

QAbstractButton *PianoRollToolbar::popoverButton(Popover popover) const
{
    return m_popoverButtons.value(popover);
}

void PianoRollToolbar::setOnOpenIssues(std::function<void()> open)
{
    // The edit row owns the issue button, so the callback is handed on to it and replaces the one
    // set before.
    m_editRow->issuesButton()->onOpenIssues = std::move(open);
}

PopoverFrame *PianoRollToolbar::shownPopover(Popover popover) const
{
    // Frames are kept after they close, so having one does not mean it is open; its visibility
    // decides. A kind that was not opened yet has no frame and gives null.
    PopoverFrame *frame = m_frames.value(popover);
    return frame && frame->isVisible() ? frame : nullptr;
}

void PianoRollToolbar::togglePopover(Popover popover)
{
    // A second click only hides the frame. The rest of the closing work runs in popoverClosed
    // through the hidden signal, so it is the same however the frame came to be hidden.
    if (PopoverFrame *shown = shownPopover(popover)) {
        shown->hide();
        return;
    }
    QPointer<PopoverFrame> &frame = m_frames[popover];
    // The frame is made on first use and then kept, with its signal connected once. The QPointer
    // turns null if the frame is destroyed, and the next click makes a new one.
    if (!frame) {
        frame = new PopoverFrame(this);
        m_popovers->track(frame);
        connect(frame, &PopoverFrame::hidden, this, [this, popover] { popoverClosed(popover); });
    }
    // The content is built anew at each opening, so it starts from the present track, mode and
    // song rather than from what the last opening showed.
    frame->setContent(makePopoverContent(popover));
    m_popovers->opened();
    frame->showAt(m_popoverButtons.value(popover), PopoverFrame::Edge::Below);
    // Comes after showAt because refresh finds open popovers by their visibility; earlier, the
    // button would still be drawn as closed.
    refresh();
}

QWidget *PianoRollToolbar::makePopoverContent(Popover popover)
{
    switch (popover) {
    case Popover::shortcuts:
        return new ShortcutsGuideView;
    case Popover::noteColor: {
        const MusicTrack track = m_model.currentTrack();
        const QString voice = track.characterName;
        // The voice's colour comes before the track's own, the same rule refresh uses for the
        // swatch, so picker and swatch start from one colour.
        const QString hex = m_model.voiceColors().colorHex(voice).value_or(track.colorHex);
        std::function<void()> reset;
        // A reset is passed only for a named voice that has an override. A named voice without one
        // gets an empty function, and a track without a voice name gets nullopt for the name as
        // well.
        if (!voice.isEmpty() && m_model.voiceColors().overrides().contains(voice)) {
            reset = [this] {
                // The index is read when the reset runs, so it applies to the track that is
                // current then, not to the one current when the picker was built.
                m_model.applyVoiceColorOfTrack(m_model.currentTrackIndex());
                if (PopoverFrame *shown = shownPopover(Popover::noteColor))
                    shown->hide();
            };
        }
        return new NoteColorPickerView(hex, voice.isEmpty() ? std::nullopt : std::optional<QString>(voice), reset,
                                       [this](const QString &chosen) {
                                           m_model.setCurrentTrackColor(chosen);
                                           if (PopoverFrame *shown = shownPopover(Popover::noteColor))
                                               shown->hide();
                                       });
    }
    case Popover::midiInput:
        return new MIDIInputSettingsView(m_app.midiInput());
    case Popover::scaleAssist:
        return new ScaleAssistView(m_model);
    case Popover::songSettings:
        return new SongSettingsView(m_model);
    }
    // Reached only by a value outside the enum; a plain widget still gives the frame some content.
    return new QWidget;
}

void PianoRollToolbar::popoverClosed(Popover popover)
{
    // Text typed into the tempo field without Return still counts.
    if (popover == Popover::songSettings) {
        // The closed frame still holds its view here, as content is replaced at the next opening,
        // so the typed text can be read. The commit comes before refresh, which then works from
        // the updated state.
        if (auto *settings = qobject_cast<SongSettingsView *>(m_frames.value(popover)->content()))
            settings->commitTempoText();
    }
    refresh();
}

// Reads all state again on each call and keeps nothing between calls, so it may run at any time
// once the constructor has made the widgets.
void PianoRollToolbar::refresh()
{
    for (qsizetype i = 0; i < m_tools.size(); ++i)
        m_tools[i]->setSelected(allPianoRollTools()[i] == m_model.currentTool());

    static_cast<ToolButton *>(m_popoverButtons[Popover::shortcuts])->setSelected(shownPopover(Popover::shortcuts));

    const MusicTrack track = m_model.currentTrack();
    static_cast<ColorSwatchButton *>(m_popoverButtons[Popover::noteColor])
        ->setColor(colorFromHex(m_model.voiceColors().colorHex(track.characterName).value_or(track.colorHex)));

    const MIDIInputManager::Mode mode = m_app.midiInput().mode();
    auto *midi = static_cast<ToolButton *>(m_popoverButtons[Popover::midiInput]);
    midi->setSymbol(MIDIInputTexts::buttonSymbol(mode));
    midi->setLabelColor(MIDIInputTexts::buttonTint(mode));
    midi->setSelected(mode != MIDIInputManager::Mode::off);
    // Recording has its own mode, so the button is visible in that one only and hidden in the
    // others, even when MIDI input is on.
    m_record->setVisible(mode == MIDIInputManager::Mode::realtimeRecord);
    // The remaining beats are passed only while a count-in runs; otherwise the empty value
    // restores the record symbol.
    static_cast<RecordButton *>(m_record)->setCountIn(
        m_app.metronome().isCountingIn() ? std::optional<int>(m_app.metronome().countInRemaining()) : std::nullopt);

    static_cast<ScaleAssistButton *>(m_popoverButtons[Popover::scaleAssist])
        ->present(m_model.scaleAssist(), shownPopover(Popover::scaleAssist) != nullptr);
    static_cast<ReadoutButton *>(m_popoverButtons[Popover::songSettings])
        ->setPopoverShown(shownPopover(Popover::songSettings) != nullptr);

    // findData looks the instrument up by its enum value. If no item carries it the result is -1,
    // which leaves the combo box without a selection.
    m_instrument->setCurrentIndex(m_instrument->findData(static_cast<int>(m_app.midiPlayer().instrument())));
}

void PianoRollToolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintToolbarBackground(p, rect());
}

void PianoRollToolbar::hideEvent(QHideEvent *event)
{
    // A hide event also arrives when the window around the toolbar is hidden or minimised, so the
    // popover tracker hears of those cases too.
    m_popovers->barHidden();
    QWidget::hideEvent(event);
}

} // namespace orvel
