/*
 * Binds an integer setting to a slider and a value text through a getter and a setter. A user's
 * move goes from the slider to the setter, and the text is then read back from the getter;
 * refresh() goes the other way, from the getter to the slider, with m_refreshing keeping that move
 * from being written back. The slider itself paints an optional upright mark over its normal look,
 * placed by the mark's share of the range.
 */
#include "app/ui/settings/int_slider_with_help.h"

#include "app/ui/settings/help_button.h"
#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

ZeroMarkSlider::ZeroMarkSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setSingleStep(1);
    // A page step of 1 in place of Qt's 10 makes the page keys move by one value too.
    setPageStep(1);
}

void ZeroMarkSlider::setZeroMark(std::optional<int> value)
{
    m_zeroMark = value;
    update();
}

std::optional<double> ZeroMarkSlider::zeroMarkFraction() const
{
    // A range of one value would divide by zero below, so it has no mark.
    if (!m_zeroMark || maximum() <= minimum())
        return std::nullopt;
    // Over -12 to 12 a mark at 0 gives 12 / 24 = 0.5. A mark outside the range gives a fraction
    // below 0 or above 1.
    return double(*m_zeroMark - minimum()) / double(maximum() - minimum());
}

void ZeroMarkSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    const std::optional<double> fraction = zeroMarkFraction();
    if (!fraction)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bar is 2 wide around x: a fraction of 0.5 on a width of 200 fills 99 to 101. It is
    // painted after the base slider and so lies on top of it.
    const double x = *fraction * width();
    p.fillRect(QRectF(x - 1, 0, 2, height()), StudioLook::color(SettingsPalette::kTextSecondary));
}

IntSliderWithHelp::IntSliderWithHelp(const QString &title, Binding binding, int lower, int upper,
                                     const QString &unitKey, std::optional<int> zeroMark,
                                     const QString &helpTitleKey, const QString &helpTextKey,
                                     QWidget *parent)
    : QWidget(parent), m_binding(std::move(binding)), m_unitKey(unitKey)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_title = new StudioLabel(title, StudioLabel::Text::AsWritten, 13,
                              SettingsPalette::kTextPrimary, this);
    row->addWidget(m_title);
    row->addStretch(1);
    m_value = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                              SettingsPalette::kTextSecondary, this);
    m_value->setFamilyHint(QFont::Monospace);
    row->addWidget(m_value);
    m_help = new HelpButton(helpTitleKey, helpTextKey, this);
    row->addWidget(m_help);
    column->addLayout(row);

    m_slider = new ZeroMarkSlider(this);
    m_slider->setRange(lower, upper);
    m_slider->setZeroMark(zeroMark);
    column->addWidget(m_slider);
    // Connected after setRange(), which can itself move the value: a range from 1 lifts the
    // initial 0 to 1, and that must not reach the setter.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_refreshing)
            return;
        if (m_binding.set)
            m_binding.set(value);
        // The text is read through the getter again, so it shows what was stored even if the
        // setter changed the value.
        showValue();
    });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &IntSliderWithHelp::showValue);
    refresh();
}

QString IntSliderWithHelp::valueText(int64_t value, const QString &unit)
{
    // No unit means no trailing space: 0 with an empty unit is "0".
    const QString number = QString::number(value);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

void IntSliderWithHelp::setTitle(const QString &title)
{
    m_title->setSource(title);
}

void IntSliderWithHelp::refresh()
{
    const int64_t value = m_binding.get ? m_binding.get() : 0;
    // setValue() emits valueChanged before it returns. Without the flag, a stored 40 over a range
    // ending at 24 would be overwritten with 24 merely by being shown.
    m_refreshing = true;
    // The slider shows the nearest value it can; the stored one is kept.
    m_slider->setValue(int(std::clamp<int64_t>(value, m_slider->minimum(), m_slider->maximum())));
    m_refreshing = false;
    // Needed here because the handler returns early during a refresh, and an unchanged slider
    // position emits nothing at all.
    showValue();
}

void IntSliderWithHelp::showValue()
{
    // The getter comes first, so a stored value outside the range is shown as it is; the slider's
    // position stands in when there is no getter.
    const int64_t value = m_binding.get ? m_binding.get() : m_slider->value();
    const QString unit =
        m_unitKey.isEmpty() ? QString() : AppLanguage::shared().localized(m_unitKey);
    m_value->setSource(valueText(value, unit));
}

} // namespace orvel
