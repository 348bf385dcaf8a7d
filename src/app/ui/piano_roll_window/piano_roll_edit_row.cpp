/*
 * Lays out a row of switches and pitch tools that holds almost no state of its own. A click writes
 * a flag to the model or the app, or calls one of the model's pitch operations; it does not
 * restyle the button. The propertyChanged signals lead to refresh(), which works out symbols,
 * colours, selection, enabling and visibility afresh. Results of a synthesis count as present just
 * when the model says the shown track is the take's, and m_takeShown remembers that answer between
 * refreshes.
 */
#include "app/ui/piano_roll_window/piano_roll_edit_row.h"

#include "app/app_state.h"
#include "app/ui/piano_roll_window/issues_toolbar_button.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/tool_button.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

// The pitch-curve tools' range: the selected notes, else the playhead ±0.5 s.
class RangeIndicator : public QWidget {
  public:
    RangeIndicator()
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        followTextScale(this);
        attachStudioTooltip(this, [] {
            return text("矢印ツール（A）で音符をクリック / Shift+クリック / Ctrl+ドラッグで範囲選択するとここに反映されます。"
                        "何も選んでなければ再生位置の前後 0.5 秒が対象。");
        });
    }
    // A count of 0 stands for no selection and shows the playhead range instead. The text is
    // compared as well as the count, because a language change alters the text while the count
    // stays the same.
    void present(qsizetype selected)
    {
        QString shown = selected > 0 ? localizedFormat("範囲: 音符 %d 個", static_cast<long long>(selected))
                                     : text("範囲: 再生位置±0.5s");
        if (selected == m_selected && shown == m_text)
            return;
        m_selected = selected;
        m_text = std::move(shown);
        // The width comes from the text, so the layout must ask for the size again; a repaint
        // alone could leave a longer text cut off.
        updateGeometry();
        update();
    }
    QString rangeText() const { return m_text; }
    QSize sizeHint() const override
    {
        // From left to right: 6 margin, the symbol, 4 gap, the text, 6 margin. With a symbol of 12
        // and a text 100 wide that makes 128. paintEvent() uses the same 6 and 4, so change them
        // together.
        const QFontMetrics metrics(scaledFont(12));
        const int symbol = static_cast<int>(TextScale::shared().fontSize(12));
        return {6 + symbol + 4 + metrics.horizontalAdvance(m_text) + 6, 2 + metrics.height() + 2};
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool withSelection = m_selected > 0;
        const QColor ground = StudioLook::color(withSelection ? StudioColor::StudioAccent : StudioColor::StudioWarning);
        QColor fill = ground;
        fill.setAlphaF(ground.alphaF() * 0.2f);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(path, fill);
        const QColor content =
            StudioLook::color(withSelection ? StudioColor::StudioAccentText : StudioColor::StudioWarning);
        const double symbol = TextScale::shared().fontSize(12);
        p.drawPixmap(QPointF(6, (height() - symbol) / 2),
                     studioSymbol(withSelection ? QStringLiteral("cursorarrow.rays")
                                                : QStringLiteral("cursorarrow.click.badge.clock"),
                                  content, symbol, devicePixelRatioF()));
        p.setFont(scaledFont(12));
        p.setPen(content);
        p.drawText(QRect(6 + static_cast<int>(symbol) + 4, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m_text);
    }

  private:
    qsizetype m_selected = 0;
    QString m_text;
};

// The label frame of 22 × 22 is the same as in toolAction(), so switches and actions match in
// size. The tooltip is left to the caller, because several switches word theirs by the model's
// state.
ToolButton *toolSwitch(const QString &symbol)
{
    auto *button = new ToolButton(symbol);
    button->setLabelFrame({22, 22});
    return button;
}

// The lambda keeps the bare pointer and looks the text up when it is called, so help must point to
// a string that lives as long as the button; the callers pass literals.
StudioSymbolButton *toolAction(const QString &symbol, const char *help)
{
    auto *button = new StudioSymbolButton(symbol);
    button->setLabelFrame({22, 22});
    attachStudioTooltip(button, [help] { return text(help); });
    return button;
}

} // namespace

PianoRollEditRow::PianoRollEditRow(PianoRollViewModel &model, AppState &app, QWidget *parent)
    : QWidget(parent), m_model(model), m_app(app)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(6);

    m_waveform = toolSwitch(QStringLiteral("waveform"));
    attachStudioTooltip(m_waveform, [this] {
        return m_model.waveform() && m_model.showsTake() ? text("波形表示 ON/OFF")
                                                         : text("合成WAVなし（合成すると波形が表示されます）");
    });
    connect(m_waveform, &QAbstractButton::clicked, this, [this] { m_model.setShowWaveform(!m_model.showWaveform()); });
    row->addWidget(m_waveform);

    m_pitchCurve = toolSwitch(QStringLiteral("waveform.path"));
    attachStudioTooltip(m_pitchCurve, [this] {
        if (!m_model.editedPitchCurve() || !m_model.showsTake())
            return text("f0なし（合成するとピッチカーブが表示されます）");
        return m_model.isF0Edited() ? text("ピッチカーブ表示中（編集済み・赤線）") : text("ピッチカーブ表示 ON/OFF（オレンジ線）");
    });
    connect(m_pitchCurve, &QAbstractButton::clicked, this,
            [this] { m_model.setShowPitchCurve(!m_model.showPitchCurve()); });
    row->addWidget(m_pitchCurve);

    m_issues = new IssuesToolbarButton(model);
    row->addWidget(m_issues);
    row->addWidget(new StudioVerticalDivider);

    m_f0Mode = toolSwitch(QStringLiteral("pencil.tip.crop.circle"));
    attachStudioTooltip(m_f0Mode, [] {
        return text("f0編集モード：ドラッグでピッチカーブを直接描画（再合成で WAV に反映）。範囲は選んだ音符で決まる。"
                    "モード中でも Ctrl+クリックで音符を選び、Shiftクリックで選び足せる");
    });
    connect(m_f0Mode, &QAbstractButton::clicked, this, [this] {
        // Read before the model is changed, so on is the new state. Leaving the mode keeps the
        // curve visible, even if entering it switched the curve on.
        const bool on = !m_model.f0EditMode();
        m_model.setF0EditMode(on);
        // The curve being edited must be visible.
        if (on && !m_model.showPitchCurve())
            m_model.setShowPitchCurve(true);
    });
    row->addWidget(m_f0Mode);

    m_f0Tools = new QWidget;
    auto *tools = new QHBoxLayout(m_f0Tools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(6);
    m_range = new RangeIndicator;
    tools->addWidget(m_range);
    // The help text states the depth and rate in its own words; it has to change along with
    // kVibratoDepthCents and kVibratoRateHz.
    m_vibrato = toolAction(QStringLiteral("waveform.path.ecg"), "選択範囲にビブラートを追加（±40 cent / 5.5 Hz）");
    connect(m_vibrato, &QAbstractButton::clicked, this,
            [this] { m_model.applyVibrato(kVibratoDepthCents, kVibratoRateHz); });
    m_smooth = toolAction(QStringLiteral("scribble.variable"), "選択範囲のピッチを滑らかにする（移動平均）");
    connect(m_smooth, &QAbstractButton::clicked, this, [this] { m_model.smoothF0(kSmoothingWindow); });
    m_straighten = toolAction(QStringLiteral("minus"), "選択範囲のピッチを直線化（ケロケロ加工）");
    connect(m_straighten, &QAbstractButton::clicked, this, [this] { m_model.straightenF0(); });
    for (QWidget *tool : {static_cast<QWidget *>(m_vibrato), static_cast<QWidget *>(m_smooth),
                          static_cast<QWidget *>(m_straighten)})
        tools->addWidget(tool);
    row->addWidget(m_f0Tools);

    m_timingMode = toolSwitch(QStringLiteral("timer"));
    attachStudioTooltip(m_timingMode,
                        [] { return text("タイミング編集モード：音素境界をドラッグで調整（--skip-timing で再合成）"); });
    connect(m_timingMode, &QAbstractButton::clicked, this, [this] {
        const bool on = !m_model.timingEditMode();
        m_model.setTimingEditMode(on);
        // Phoneme boundaries are what is dragged in this mode, so the phonemes are made visible on
        // entry; they too stay on afterwards.
        if (on && !m_model.showPhonemes())
            m_model.setShowPhonemes(true);
    });
    row->addWidget(m_timingMode);

    m_resetAll = toolAction(QStringLiteral("arrow.uturn.backward.circle"), "f0編集をすべてリセット（オリジナルに戻す）");
    connect(m_resetAll, &QAbstractButton::clicked, this, [this] { m_model.resetF0(); });
    row->addWidget(m_resetAll);

    m_phonemes = toolSwitch(QStringLiteral("character.book.closed.fill"));
    attachStudioTooltip(m_phonemes, [this] {
        return m_model.phonemes() && m_model.showsTake() ? text("音素表示 ON/OFF")
                                                         : text("音素なし（合成するとtiming.labから音素が表示されます）");
    });
    connect(m_phonemes, &QAbstractButton::clicked, this, [this] { m_model.setShowPhonemes(!m_model.showPhonemes()); });
    row->addWidget(m_phonemes);
    row->addWidget(new StudioVerticalDivider);

    m_inspector = toolSwitch(QStringLiteral("sidebar.trailing"));
    attachStudioTooltip(m_inspector, [] { return text("音符インスペクター表示切替"); });
    connect(m_inspector, &QAbstractButton::clicked, this,
            [this] { m_app.setShowNoteInspector(!m_app.showNoteInspector()); });
    row->addWidget(m_inspector);
    row->addStretch(1);

    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property property) {
        using P = PianoRollViewModel::Property;
        // A model property that refresh() reads needs its case here, otherwise the row would keep
        // showing the old state.
        switch (property) {
        case P::waveform:
        case P::showWaveform:
        case P::editedPitchCurve:
        case P::originalPitchCurve:
        case P::showPitchCurve:
        case P::phonemes:
        case P::showPhonemes:
        case P::f0EditMode:
        case P::timingEditMode:
        case P::selectedNoteIDs:
        case P::pitchCurveTrackID:
        case P::currentTrackIndex:
            refresh();
            break;
        // m_takeShown is the answer the row was last drawn with; comparing it spares a full
        // refresh on edits that leave it alone.
        case P::document:
            // A track deleted, put back or moved can change whether the
            // shown track is the take's.
            if (m_model.showsTake() != m_takeShown)
                refresh();
            break;
        default:
            break;
        }
    });
    // The range indicator stores its text ready-made, so it has to be built again in the new
    // language.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { refresh(); });
    connect(&app, &AppState::propertyChanged, this, [this](AppState::Property property) {
        if (property == AppState::Property::showNoteInspector)
            refresh();
    });
    refresh();
}

// m_range is declared as a plain QWidget because RangeIndicator is local to this source; the
// constructor stores nothing else there, so the cast holds.
QString PianoRollEditRow::rangeText() const
{
    return static_cast<RangeIndicator *>(m_range)->rangeText();
}

// m_takeShown is stored first, since the four result flags depend on it. With a waveform loaded
// but another track shown, hasWaveform is false and the switch is disabled, while the model's
// showWaveform flag is left as it is.
void PianoRollEditRow::refresh()
{
    // On a track the take was not sung for, the row is as before any synthesis.
    m_takeShown = m_model.showsTake();
    const bool hasWaveform = m_takeShown && m_model.waveform() != nullptr;
    const bool hasCurve = m_takeShown && m_model.editedPitchCurve().has_value();
    const bool hasPhonemes = m_takeShown && m_model.phonemes().has_value();
    const bool edited = m_takeShown && m_model.isF0Edited();
    const bool f0Mode = m_model.f0EditMode();

    // The symbol follows the model's flag alone; being selected needs the data too. With the flag
    // on and no waveform, the plain symbol shows unselected and disabled.
    m_waveform->setSymbol(m_model.showWaveform() ? QStringLiteral("waveform") : QStringLiteral("waveform.slash"));
    m_waveform->setSelected(m_model.showWaveform() && hasWaveform);
    m_waveform->setEnabled(hasWaveform);

    m_pitchCurve->setSymbol(edited ? QStringLiteral("scribble.variable") : QStringLiteral("waveform.path"));
    // Edited comes first: an edited curve gets the danger colour even while hidden, an unedited
    // one the accent colour when shown and the tertiary text colour otherwise.
    m_pitchCurve->setLabelColor(edited                     ? StudioColor::StudioDanger
                                : m_model.showPitchCurve() ? StudioColor::StudioAccent
                                                           : StudioColor::StudioTextTertiary);
    m_pitchCurve->setSelected(m_model.showPitchCurve() && hasCurve);
    m_pitchCurve->setEnabled(hasCurve);

    m_f0Mode->setSymbol(f0Mode ? QStringLiteral("pencil.and.scribble") : QStringLiteral("pencil.tip.crop.circle"));
    m_f0Mode->setLabelColor(f0Mode ? StudioColor::StudioDanger : StudioColor::StudioTextTertiary);
    m_f0Mode->setSelected(f0Mode);
    m_f0Mode->setEnabled(hasCurve);

    // Both are needed, as the mode flag can still be on when a track without the take's curve is
    // shown.
    m_f0Tools->setVisible(f0Mode && hasCurve);
    // Updated even while hidden, so the range is right the moment the tools appear.
    static_cast<RangeIndicator *>(m_range)->present(m_model.selectedNoteIDs().size());

    const bool timing = m_model.timingEditMode();
    m_timingMode->setSymbol(timing ? QStringLiteral("timer.circle.fill") : QStringLiteral("timer"));
    m_timingMode->setLabelColor(timing ? StudioColor::StudioAccentText : StudioColor::StudioTextTertiary);
    m_timingMode->setSelected(timing);
    m_timingMode->setEnabled(hasPhonemes);

    // Outside the mode, or with nothing edited, the button leaves the row entirely instead of
    // being greyed out.
    m_resetAll->setVisible(f0Mode && edited);

    m_phonemes->setSelected(m_model.showPhonemes() && hasPhonemes);
    m_phonemes->setEnabled(hasPhonemes);

    m_inspector->setSelected(m_app.showNoteInspector());
}

} // namespace orvel
