/*
 * Edits the song's opening tempo and time signature directly in the model. Typed text passes
 * through m_tempo, taps through m_taps, and the arrows through step(); all three end in
 * setSongTempo() followed by syncTempo(), which shows the tempo the song now has. The pickers
 * write the time signature, and the model's document signal refreshes both parts. An open tap
 * series holds a gesture open in the model, so the other edits here close it first with
 * endTapSeries().
 */
#include "editor/ui/toolbar/song_settings_view.h"

#include "base/app_language.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/popover_section_label.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// The pickers offer only these values; a signature outside them, such as 17/4, shows an empty
// numerator.
constexpr int kNumerators = 16;
constexpr int kDenominators[] = {2, 4, 8, 16};

StudioLabel *hint(const QString &key)
{
    auto *label = new StudioLabel(key, StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextSecondary);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The model is kept by reference and the destructor may still call it, so it must outlive this
// view. The clock is moved into m_taps, which lets a caller supply its own time source.
SongSettingsView::SongSettingsView(PianoRollViewModel &model, TapTempo::Clock clock, QWidget *parent)
    : QWidget(parent), m_model(model), m_taps(std::move(clock))
{
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto *title = new StudioLabel(QStringLiteral("楽曲設定"), StudioLabel::Text::LookedUp, 15, StudioColor::StudioText);
    title->setWeight(QFont::DemiBold);
    column->addWidget(title);

    auto *tempo = new QVBoxLayout;
    tempo->setSpacing(6);
    tempo->addWidget(popoverSectionLabel(QStringLiteral("metronome"), QStringLiteral("初期テンポ")));
    auto *tempoRow = new QHBoxLayout;
    tempoRow->setSpacing(8);
    m_field = new QLineEdit;
    m_field->setFixedWidth(70);
    m_field->setPlaceholderText(QStringLiteral("120"));
    m_field->setFont(scaledFont(13));
    // textEdited comes from the user's typing only, so the setText() in syncTempo() is not taken
    // for an edit.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) { m_tempo.setText(text); });
    connect(m_field, &QLineEdit::returnPressed, this, &SongSettingsView::commitTempoText);
    tempoRow->addWidget(m_field);
    tempoRow->addWidget(new StudioLabel(QStringLiteral("BPM"), StudioLabel::Text::AsWritten, 13,
                                        StudioColor::StudioTextSecondary));
    auto *stepper = new QVBoxLayout;
    stepper->setSpacing(0);
    m_up = new StudioSymbolButton(QStringLiteral("chevron.up"));
    m_down = new StudioSymbolButton(QStringLiteral("chevron.down"));
    for (auto [button, delta] : {std::pair{m_up, 1}, std::pair{m_down, -1}}) {
        button->setSymbolPoints(8);
        button->setLabelFrame({10, 7});
        button->setAutoRepeat(true);
        // A held arrow is one gesture: one undo step however far it runs.
        connect(button, &QAbstractButton::pressed, this, [this] {
            endTapSeries();
            m_model.beginSongSettingsGesture();
        });
        connect(button, &QAbstractButton::released, this, [this] { m_model.endSongSettingsGesture(); });
        connect(button, &QAbstractButton::clicked, this, [this, delta = delta] { step(delta); });
        stepper->addWidget(button);
    }
    tempoRow->addLayout(stepper);
    m_tapButton = new StudioSymbolButton(QStringLiteral("hand.tap"));
    m_tapButton->setLabelText(AppLanguage::shared().localized(QStringLiteral("タップ")));
    attachStudioTooltip(m_tapButton, [] {
        return AppLanguage::shared().localized(
            QStringLiteral("曲のテンポに合わせてこのボタンを連打すると、その速さから BPM を自動設定します"));
    });
    // Bound to the press and not the click, so the time of a tap is when the button goes down,
    // however long it is held.
    connect(m_tapButton, &QAbstractButton::pressed, this, &SongSettingsView::tap);
    tempoRow->addWidget(m_tapButton);
    tempoRow->addStretch(1);
    tempo->addLayout(tempoRow);
    tempo->addWidget(hint(QStringLiteral(
        "「タップ」を曲に合わせて連打 → BPM 自動設定／途中のテンポ変更はルーラー（小節番号欄）を右クリック")));
    column->addLayout(tempo);

    column->addWidget(new StudioDivider);

    auto *signature = new QVBoxLayout;
    signature->setSpacing(6);
    signature->addWidget(popoverSectionLabel(QStringLiteral("square.grid.3x3"), QStringLiteral("初期拍子")));
    auto *signatureRow = new QHBoxLayout;
    signatureRow->setSpacing(8);
    m_numerator = new QComboBox;
    m_numerator->setAccessibleName(AppLanguage::shared().localized(QStringLiteral("分子")));
    for (int n = 1; n <= kNumerators; ++n)
        m_numerator->addItem(QString::number(n), n);
    m_denominator = new QComboBox;
    m_denominator->setAccessibleName(AppLanguage::shared().localized(QStringLiteral("分母")));
    for (int d : kDenominators)
        m_denominator->addItem(QString::number(d), d);
    for (QComboBox *picker : {m_numerator, m_denominator}) {
        picker->setFixedWidth(60);
        picker->setFont(scaledFont(13));
    }
    // Only the chosen half changes; the other is read from the song. Picking 3 while 4/4 is shown
    // sends 3 and 4.
    connect(m_numerator, &QComboBox::activated, this, [this](int index) {
        endTapSeries();
        m_model.setTimeSignature(0, m_numerator->itemData(index).toLongLong(),
                                 TempoField::displayedTimeSignature(m_model.document()).second);
    });
    connect(m_denominator, &QComboBox::activated, this, [this](int index) {
        endTapSeries();
        m_model.setTimeSignature(0, TempoField::displayedTimeSignature(m_model.document()).first,
                                 m_denominator->itemData(index).toLongLong());
    });
    signatureRow->addWidget(m_numerator);
    signatureRow->addWidget(
        new StudioLabel(QStringLiteral("/"), StudioLabel::Text::AsWritten, 13, StudioColor::StudioTextSecondary));
    signatureRow->addWidget(m_denominator);
    signatureRow->addStretch(1);
    signature->addLayout(signatureRow);
    signature->addWidget(hint(QStringLiteral("途中からの拍子変更はルーラー右クリック")));
    column->addLayout(signature);

    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property property) {
        if (property == PianoRollViewModel::Property::document)
            songChanged();
    });
    syncTempo();
    syncSignature();
}

// Closes a tap gesture still open, so that the model is not left inside one. Typed text is not
// committed here.
SongSettingsView::~SongSettingsView()
{
    endTapSeries();
}

// The tempo field is rewritten only when the song's tempo differs from the one last shown.
// Otherwise any other edit to the song would wipe out text being typed: with 120 shown and "13"
// half typed, a new time signature leaves the "13" alone.
void SongSettingsView::songChanged()
{
    if (TempoField::displayedTempo(m_model.document()) != m_shownTempo)
        syncTempo();
    syncSignature();
}

void SongSettingsView::syncTempo()
{
    // m_shownTempo is what songChanged() compares with, so it must be updated together with the
    // field.
    m_shownTempo = TempoField::displayedTempo(m_model.document());
    m_tempo.sync(m_shownTempo);
    m_field->setText(m_tempo.text());
}

void SongSettingsView::syncSignature()
{
    const auto [numerator, denominator] = TempoField::displayedTimeSignature(m_model.document());
    // The clamp comes before the narrowing cast: 4294967300 would wrap to 4 as an int and select
    // the wrong item. As 1000 it matches no item, findData() gives -1 and the picker shows
    // nothing.
    m_numerator->setCurrentIndex(m_numerator->findData(static_cast<int>(std::clamp<int64_t>(numerator, -1, 1000))));
    m_denominator->setCurrentIndex(
        m_denominator->findData(static_cast<int>(std::clamp<int64_t>(denominator, -1, 1000))));
}

void SongSettingsView::commitTempoText()
{
    endTapSeries();
    // Takes the field's text again because text set by code does not emit textEdited and would be
    // missed.
    m_tempo.setText(m_field->text());
    if (const std::optional<double> bpm = m_tempo.commit())
        m_model.setSongTempo(*bpm);
    // Runs with or without a new tempo, so text that gave none is replaced by the song's tempo.
    syncTempo();
}

void SongSettingsView::tap()
{
    // The tap is recorded before the count is looked at: a count of 1 afterwards means that this
    // tap began a series.
    const std::optional<double> bpm = m_taps.tap();
    // Each series of taps is one undo step: a new series closes the last.
    if (m_taps.taps().size() == 1) {
        endTapSeries();
        m_model.beginSongSettingsGesture();
        m_tapGestureOpen = true;
    }
    // No tempo can be told from this tap yet; a gesture opened above stays open for the taps that
    // follow.
    if (!bpm)
        return;
    m_model.setSongTempo(*bpm);
    syncTempo();
}

// Drops the fraction before stepping, so 120.5 goes up to 121 and down to 119. The clamp holds the
// result within TempoField's limits.
void SongSettingsView::step(int delta)
{
    endTapSeries();
    const double current = std::trunc(TempoField::displayedTempo(m_model.document()));
    const double next = std::clamp(current + delta, TempoField::kMinBpm, TempoField::kMaxBpm);
    m_model.setSongTempo(next);
    // Called directly because a step at a limit may leave the tempo as it was, and songChanged()
    // would then leave typed text in the field.
    syncTempo();
}

// Does nothing when no tap gesture is open, so any edit can call it first without ending a gesture
// it did not start.
void SongSettingsView::endTapSeries()
{
    if (!m_tapGestureOpen)
        return;
    // Cleared before the model is called, so a call that comes back here during it finds nothing
    // left to close.
    m_tapGestureOpen = false;
    m_model.endSongSettingsGesture();
}

void SongSettingsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
}

} // namespace orvel
