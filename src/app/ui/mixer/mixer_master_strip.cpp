/*
 * Shows the output level, the sounding source, the chosen voice and the synthesis progress in one
 * painted card. The constructor builds the child widgets, connects change signals to the refresh
 * methods and then calls each refresh once. A refresh reads the app state, the players or the
 * meter model afresh and pushes the result into its widgets, which repaint only when a value
 * differs or as their own setters decide. The chips are rearranged separately, on a resize or a
 * change of language or text size. The decibel labels are painted by the strip itself, over room
 * that a blank child widget reserves.
 */
#include "app/ui/mixer/mixer_master_strip.h"

#include "app/app_state.h"
#include "audio/midi_preview_player.h"
#include "audio/mixer_meter.h"
#include "audio/mixer_meter_model.h"
#include "audio/mixer_texts.h"
#include "audio/wav_player.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/level_meter_bar.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/symbol_label.h"
#include "base/ui/text_fit.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// A meter bar with its peak-hold mark painted over it.
class HoldMeterBar : public LevelMeterBar {
  public:
    // The width is fixed and the height expands, so the bar takes whatever height its column has
    // left, as the scale area beside it does.
    explicit HoldMeterBar(QWidget *parent) : LevelMeterBar(Qt::Vertical, parent)
    {
        setTicks(mixerScaleMarks());
        setFixedWidth(12);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

    void setHold(double hold)
    {
        // refreshMeters passes the hold on for each meter change, so an unchanged value must not
        // cost a repaint.
        if (hold == m_hold)
            return;
        m_hold = hold;
        update();
    }

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base paints first: the mark has to lie over the level, not under it.
        LevelMeterBar::paintEvent(event);
        // There may be no mark to draw for a given hold, and then the plain bar is the whole
        // picture.
        const auto mark = MixerMeter::holdMarkRect(QSizeF(size()), m_hold);
        if (!mark)
            return;
        QPainter painter(this);
        painter.fillRect(*mark, StudioLook::color(MixerMeter::holdIsClipping(m_hold) ? StudioColor::StudioDanger
                                                                                       : StudioColor::StudioText));
    }

  private:
    double m_hold = 0.0;
};

// Has the size and weight that meterColumn gives the letters under the bars, so the scale and the
// letters match.
QFont meterLabelFont()
{
    QFont font = scaledFont(10);
    font.setWeight(QFont::Medium);
    return font;
}

// The room beside the bars for the decibel labels. The strip paints the
// labels itself, so the end labels can stand centred on the bars' ends, half
// over the area's top and bottom edges.
class ScaleArea : public QWidget {
  public:
    explicit ScaleArea(QWidget *parent) : QWidget(parent)
    {
        // paintScale also uses this width as its vertical margin when it decides whether the
        // labels need repainting, so changing it changes that test too.
        setFixedWidth(24);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
};

// A capsule naming one sound source, lit while that source sounds.
class SourceChip : public QWidget {
  public:
    // Keeps the key, not the translated text: label() looks it up at each use, so a language
    // switch needs only a new accessible name, a new width and a repaint.
    SourceChip(const QString &symbol, const QString &key, QWidget *parent)
        : QWidget(parent), m_symbol(symbol), m_key(key)
    {
        // Narrower than its label only when the card is: then the label is
        // shortened rather than the chip running out of the card.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
            setAccessibleName(label());
            updateGeometry();
            update();
        });
        // Text size changes the width hint and the drawing but not the wording, so the accessible
        // name stays.
        connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] {
            updateGeometry();
            update();
        });
        setAccessibleName(label());
    }

    bool isActive() const { return m_active; }
    void setActive(bool active)
    {
        // refreshSource sets both chips on each source signal; without this check, listeners would
        // be told of changes that did not happen.
        if (active == m_active)
            return;
        m_active = active;
        if (QAccessible::isActive()) {
            QAccessible::State changed;
            // The event names which states changed, not their new values, so selected is set here
            // when the chip goes dark as well.
            changed.selected = true;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        }
        update();
    }
    QString label() const { return AppLanguage::shared().localized(m_key); }

    QSize sizeHint() const override
    {
        // The label's advance rounded up: rounded down, the label would be
        // shortened for the want of a fraction of a pixel.
        const QFontMetricsF metrics(scaledFont(12));
        const int symbol = int(std::ceil(TextScale::shared().fontSize(9)));
        // Left margin 6, symbol, gap 3, label, right margin 6. With a symbol of 9 and a label
        // advance of 20.4 the width is 6 + 9 + 3 + 21 + 6 = 45. paintEvent uses the same numbers,
        // so change them together.
        return {6 + symbol + 3 + int(std::ceil(metrics.horizontalAdvance(label()))) + 6, 20};
    }
    // Leaves the label out, so a layout may squeeze the chip down to its symbol and margins, 21
    // wide for a symbol of 9; paintEvent then shortens the text.
    QSize minimumSizeHint() const override
    {
        const int symbol = int(std::ceil(TextScale::shared().fontSize(9)));
        return {6 + symbol + 6, 20};
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is 1 wide and centred on the path, so the path is inset by half of that to
        // keep the stroke inside the widget. A height of 20 gives a capsule 19 high with a radius
        // of 9.5.
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.fillPath(path, StudioLook::color(m_active ? StudioColor::StudioAccentFill : StudioColor::StudioLaneStripe));
        if (m_active) {
            painter.setPen(QPen(StudioLook::color(StudioColor::StudioAccent), 1.0));
            painter.drawPath(path);
        }
        const QColor ink = StudioLook::color(m_active ? StudioColor::StudioText : StudioColor::StudioTextFaint);
        const double symbolPoints = TextScale::shared().fontSize(9);
        const QPixmap symbol = studioSymbol(m_symbol, ink, symbolPoints, devicePixelRatioF());
        const QFont font = scaledFont(12);
        const QFontMetricsF metrics(font);
        const double content = symbolPoints + 3 + metrics.horizontalAdvance(label());
        // Centres symbol and label as one block, but never starts left of the margin. At width 45
        // with 32.4 of content x is 6.3; at width 30 centring would give -1.2, so x becomes 6.
        double x = std::max(6.0, (width() - content) / 2.0);
        painter.drawPixmap(QPointF(x, (height() - symbolPoints) / 2.0), symbol);
        x += symbolPoints + 3;
        painter.setFont(font);
        painter.setPen(ink);
        // After the symbol and gap, the text has what is left up to the right margin. At width 30
        // with x at 18 that is 6, and the label is elided to it.
        painter.drawText(
            QRectF(x, 0, width() - x - 6, height()), Qt::AlignVCenter | Qt::AlignLeft,
            TextFit::elided(metrics, label(), Qt::ElideRight, width() - x - 6, this));
    }

  private:
    QString m_symbol;
    QString m_key;
    bool m_active = false;
};

// A synthesis's progress as a thin accent bar.
class ProgressLine : public QWidget {
  public:
    explicit ProgressLine(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Expects 0 to 1 and does not clamp: paintEvent multiplies the track width by it.
    // progressFraction supplies values in that range.
    void setFraction(double fraction)
    {
        if (fraction == m_fraction)
            return;
        m_fraction = fraction;
        update();
    }
    double fraction() const { return m_fraction; }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect());
        QPainterPath groove;
        groove.addRoundedRect(track, 2, 2);
        painter.fillPath(groove, StudioLook::color(StudioColor::StudioLaneStripe));
        QPainterPath fill;
        // The filled part starts at the left edge: a track 120 wide at 0.25 is filled for 30.
        fill.addRoundedRect(QRectF(0, 0, track.width() * m_fraction, track.height()), 2, 2);
        painter.fillPath(fill, StudioLook::color(StudioColor::StudioAccent));
    }

  private:
    double m_fraction = 0.0;
};

// 0 for a negative or missing progress, else min(progress, 100) / 100.
double progressFraction(double percent)
{
    // Written as a negation so that NaN, which fails every comparison, also gives 0; a plain test
    // for less than zero would let it reach std::min and come out as NaN. Otherwise 42 gives 0.42
    // and 150 gives 1.
    if (!(percent >= 0.0))
        return 0.0;
    return std::min(percent, 100.0) / 100.0;
}

// Stacks a bar over its caption. Both bars and the scale area go through here, so that their tops
// and bottoms line up, which paintScale relies on.
QWidget *meterColumn(QWidget *bar, const QString &label, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    // Stretch 1 gives the bar all the height the caption leaves. Adding it also makes the column
    // its parent, so its position is no longer relative to the strip.
    layout->addWidget(bar, 1, Qt::AlignHCenter);
    auto *text = new StudioLabel(label, StudioLabel::Text::AsWritten, 10, StudioColor::StudioTextQuaternary, column);
    text->setWeight(QFont::Medium);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    return column;
}

} // namespace

MixerMasterStrip::MixerMasterStrip(AppState &app, MixerMeterModel &meter, QWidget *parent)
    : QWidget(parent), m_app(app), m_meter(meter)
{
    setObjectName(QStringLiteral("mixerMasterStrip"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(8);

    auto *title = new StudioLabel(QStringLiteral("MASTER"), StudioLabel::Text::AsWritten, 10,
                                  StudioColor::StudioTextTertiary, this);
    title->setWeight(QFont::Bold);
    title->setLetterSpacing(0.8);
    title->setAlignment(Qt::AlignHCenter);
    title->setContentsMargins(0, 4, 0, 0);
    column->addWidget(title);

    auto *meters = new QHBoxLayout;
    meters->setSpacing(6);
    meters->addStretch(1);
    m_left = new HoldMeterBar(this);
    m_right = new HoldMeterBar(this);
    meters->addWidget(meterColumn(m_left, QStringLiteral("L"), this));
    meters->addWidget(meterColumn(m_right, QStringLiteral("R"), this));
    m_scale = new ScaleArea(this);
    // A space in place of a letter keeps a caption row under the scale too, so the area ends level
    // with the bars and the lowest label meets their bottom edge.
    meters->addWidget(meterColumn(m_scale, QStringLiteral(" "), this));
    meters->addStretch(1);
    // The only stretch in the card's column: the meters grow with the panel while the rows below
    // keep their own height.
    column->addLayout(meters, 1);

    m_voiceChip = new SourceChip(QStringLiteral("waveform"), QStringLiteral("声"), this);
    m_previewChip = new SourceChip(QStringLiteral("pianokeys"), QStringLiteral("試聴"), this);
    // The pair is centred as one block, each chip at its own width: centring
    // each chip in half the row would push a wider chip past the card's edge.
    auto *chipBox = new QWidget(this);
    // Side by side is just the starting direction; arrangeChips turns the layout when the pair is
    // too wide.
    m_chips = new QBoxLayout(QBoxLayout::LeftToRight, chipBox);
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(4);
    m_chips->addWidget(m_voiceChip, 0, Qt::AlignHCenter);
    m_chips->addWidget(m_previewChip, 0, Qt::AlignHCenter);
    column->addWidget(chipBox, 0, Qt::AlignHCenter);

    auto *voiceRow = new QHBoxLayout;
    voiceRow->setSpacing(4);
    voiceRow->addStretch(1);
    m_voiceSymbol = new SymbolLabel(QStringLiteral("music.mic"), 10, StudioColor::StudioTextSecondary, this);
    voiceRow->addWidget(m_voiceSymbol);
    m_voiceName = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, StudioColor::StudioTextSecondary, this);
    // Its own width while it fits; a longer name gives up the room at its end.
    m_voiceName->setMinimumWidth(0);
    voiceRow->addWidget(m_voiceName);
    voiceRow->addStretch(1);
    column->addLayout(voiceRow);

    // Bar and text share one container, so refreshProgress can hide both at once and give their
    // room back to the meters.
    m_progress = new QWidget(this);
    auto *progress = new QVBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(3);
    m_progressBar = new ProgressLine(m_progress);
    progress->addWidget(m_progressBar);
    m_progressLabel = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, StudioColor::StudioTextTertiary,
                                      m_progress);
    m_progressLabel->setAlignment(Qt::AlignHCenter);
    m_progressLabel->setWordWrap(true);
    progress->addWidget(m_progressLabel);
    column->addWidget(m_progress);

    // previewSounding is an input of source(), not a level, so it goes to the chips; the other
    // properties are taken as meter changes.
    connect(&m_meter, &MixerMeterModel::propertyChanged, this, [this](MixerMeterModel::Property p) {
        if (p == MixerMeterModel::Property::previewSounding)
            refreshSource();
        else
            refreshMeters();
    });
    // source() is worked out from both players and the meter model, so a change in any of the
    // three has to lead to refreshSource.
    connect(&m_app.wavPlayer(), &WAVPlayer::propertyChanged, this, [this](WAVPlayer::Property p) {
        if (p == WAVPlayer::Property::isPlaying)
            refreshSource();
    });
    connect(&m_app.midiPlayer(), &MIDIPreviewPlayer::propertyChanged, this, [this](MIDIPreviewPlayer::Property p) {
        if (p == MIDIPreviewPlayer::Property::isPlaying)
            refreshSource();
    });
    connect(&m_app, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::selectedCharacter)
            refreshVoice();
        else if (p == AppState::Property::isSynthesizing || p == AppState::Property::synthesisProgress)
            refreshProgress();
    });
    // The voice placeholder and the progress text are stored already translated and must be set
    // again. The chips translate themselves, but their new widths may call for the other
    // arrangement.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        refreshVoice();
        refreshProgress();
        arrangeChips();
    });
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &MixerMasterStrip::arrangeChips);

    // The signals report only later changes, so the starting values are read here, after the
    // widgets that the refreshes write to have been made. The chips are arranged by resizeEvent,
    // once the strip has a width.
    refreshMeters();
    refreshSource();
    refreshVoice();
    refreshProgress();
}

MixerMasterStrip::Source MixerMasterStrip::source() const
{
    // Tested first, so when a take and a preview sound together the result is Voice and only that
    // chip lights.
    if (m_app.wavPlayer().isPlaying())
        return Source::Voice;
    if (m_app.midiPlayer().isPlaying() || m_meter.previewSounding())
        return Source::Preview;
    return Source::None;
}

// The layout's direction is the only record of the arrangement; there is no separate flag to keep
// in step.
bool MixerMasterStrip::chipsStacked() const
{
    return m_chips->direction() == QBoxLayout::TopToBottom;
}

QString MixerMasterStrip::voiceText() const
{
    return m_voiceName->text();
}

bool MixerMasterStrip::progressShown() const
{
    // isHidden tells whether the row itself was hidden. isVisible would also be false while the
    // panel is off screen, even with a synthesis running.
    return !m_progress->isHidden();
}

QString MixerMasterStrip::progressText() const
{
    return m_progressLabel->text();
}

// Converts each level to a whole number, so -48.0 reads "-48". The order is that of scaleDecibels,
// which lets paintScale pair labels and levels by index.
QStringList MixerMasterStrip::scaleLabels()
{
    QStringList labels;
    for (double dB : MixerMeter::scaleDecibels())
        labels.append(QString::number(qint64(dB)));
    return labels;
}

void MixerMasterStrip::refreshMeters()
{
    m_left->setLevel(m_meter.left());
    m_right->setLevel(m_meter.right());
    // The members are declared with types the header knows, as the concrete classes are local to
    // this file. The casts hold because the constructor stores exactly these classes.
    static_cast<HoldMeterBar *>(m_left)->setHold(m_meter.holdLeft());
    static_cast<HoldMeterBar *>(m_right)->setHold(m_meter.holdRight());
}

void MixerMasterStrip::refreshSource()
{
    // One value is compared for both chips, so they can never be lit together.
    const Source now = source();
    static_cast<SourceChip *>(m_voiceChip)->setActive(now == Source::Voice);
    static_cast<SourceChip *>(m_previewChip)->setActive(now == Source::Preview);
}

void MixerMasterStrip::refreshVoice()
{
    const auto &voice = m_app.selectedCharacter();
    if (voice) {
        m_voiceName->setSource(voice->name);
        // Both branches set the colours: otherwise the faint look of an unset voice would stay
        // after one is chosen.
        m_voiceName->setColorRole(StudioColor::StudioTextSecondary);
        m_voiceSymbol->setColorRole(StudioColor::StudioTextSecondary);
    } else {
        m_voiceName->setSource(AppLanguage::shared().localized(QStringLiteral("未設定")));
        m_voiceName->setColorRole(StudioColor::StudioTextFaint);
        m_voiceSymbol->setColorRole(StudioColor::StudioTextFaint);
    }
}

void MixerMasterStrip::refreshProgress()
{
    const bool running = m_app.isSynthesizing();
    m_progress->setHidden(!running);
    // The hidden widgets keep the last run's values. That does not show, because the next run
    // overwrites them in the same call that unhides them.
    if (!running)
        return;
    const double percent = m_app.synthesisProgress();
    static_cast<ProgressLine *>(m_progressBar)->setFraction(progressFraction(percent));
    m_progressLabel->setSource(AppLanguage::shared().localized(QStringLiteral("合成中 "))
                               + MixerTexts::progressPercentText(percent));
}

void MixerMasterStrip::arrangeChips()
{
    // 12 is the column's left and right margin, and the 4 below is the spacing between chips. At a
    // width of 132 there is room for 120: chips of 45 and 60 need 109 and stay side by side, chips
    // of 50 and 70 need 124 and are stacked.
    const int available = width() - 12;
    const int side = m_voiceChip->sizeHint().width() + 4 + m_previewChip->sizeHint().width();
    const auto direction = side <= available ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_chips->direction() != direction)
        m_chips->setDirection(direction);
    m_voiceChip->updateGeometry();
    m_previewChip->updateGeometry();
}

void MixerMasterStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeChips();
}

void MixerMasterStrip::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 0.75 outline, so the stroke is not cut off at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.375, 0.375, -0.375, -0.375);
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    painter.fillPath(path, StudioLook::color(StudioColor::StudioPanel));
    painter.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 0.75));
    painter.drawPath(path);
    // Comes after the card's fill, which would otherwise cover the labels.
    paintScale(painter, event->rect());
}

// The scale area sits inside a column widget, so its origin is mapped to the strip's coordinates
// at each paint. The area is then widened above and below, because the end labels reach past its
// edges and must be redrawn when only that overhang is exposed.
void MixerMasterStrip::paintScale(QPainter &painter, const QRect &exposed)
{
    // Each label centred on its level: 0 dB on the bars' top edge, -48 dB on
    // their bottom edge.
    const QRectF area(QPointF(m_scale->mapTo(this, QPoint())), QSizeF(m_scale->size()));
    // A meter tick repaints only the bars: nothing to do here then.
    if (!QRectF(exposed).intersects(area.adjusted(0, -area.width(), 0, area.width())))
        return;
    QFont font = meterLabelFont();
    font.setStyleHint(QFont::Monospace);
    painter.setFont(font);
    painter.setPen(StudioLook::color(StudioColor::StudioTextQuaternary));
    // Read after setFont, so it is the height of the label font.
    const double lineHeight = painter.fontMetrics().height();
    const QStringList labels = scaleLabels();
    const QList<double> &values = MixerMeter::scaleDecibels();
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The box is centred on the level's y: with a line height of 14 and y at 100 it runs from
        // 93 to 107.
        const double y = area.top() + MixerMeter::scaleLabelY(values[i], area.height());
        const QRectF box(area.left(), y - lineHeight / 2, area.width(), lineHeight);
        if (box.intersects(QRectF(exposed)))
            painter.drawText(box, Qt::AlignCenter, labels[i]);
    }
}

} // namespace orvel
