/*
 * Keeps the chosen text size in memory and in the user defaults, and turns standard-level sizes
 * into enlarged ones. The stored text is read once, at construction; after that the member answers
 * every question and the defaults are only written.
 */
#include "base/text_scale.h"

#include "base/user_defaults.h"

#include <QSettings>

#include <cmath>

namespace orvel {

TextScale &TextScale::shared()
{
    static TextScale *const instance = new TextScale(openUserDefaults());
    return *instance;
}

TextScale::TextScale(std::shared_ptr<QSettings> defaults, QObject *parent)
    : QObject(parent), m_defaults(std::move(defaults))
{
    // Only the exact raw values count; anything else is the standard size.
    const QString stored = m_defaults->value(QLatin1String(kSettingsKey)).toString();
    m_size = fromRawValue(stored).value_or(Size::Standard);
}

TextScale::~TextScale() = default;

void TextScale::setSize(Size size)
{
    const bool changed = size != m_size;
    m_size = size;
    // Written even when the size is unchanged. The member and the store are both up to date before
    // the signal, so a slot that reads either sees the new size.
    m_defaults->setValue(QLatin1String(kSettingsKey), rawValue(size));
    syncUserDefaults(*m_defaults);
    if (changed)
        Q_EMIT sizeChanged(size);
}

double TextScale::scaled(double standardSize) const
{
    return standardSize * factor(m_size);
}

double TextScale::fontSize(double standardSize) const
{
    // At Large, 13 becomes 14.95 and rounds to 15; at XLarge it becomes 16.9 and rounds to 17.
    return std::round(scaled(standardSize));
}

double TextScale::factor(Size size)
{
    switch (size) {
    case Size::Standard:
        break;
    case Size::Large:
        return 1.15;
    case Size::XLarge:
        return 1.3;
    }
    return 1.0;
}

QString TextScale::rawValue(Size size)
{
    switch (size) {
    case Size::Standard:
        break;
    case Size::Large:
        return QStringLiteral("large");
    case Size::XLarge:
        return QStringLiteral("xLarge");
    }
    return QStringLiteral("standard");
}

std::optional<TextScale::Size> TextScale::fromRawValue(const QString &raw)
{
    // The match is case-sensitive, and a size left out of allCases() could be stored but not
    // restored.
    for (Size size : allCases()) {
        if (rawValue(size) == raw)
            return size;
    }
    return std::nullopt;
}

QList<TextScale::Size> TextScale::allCases()
{
    return {Size::Standard, Size::Large, Size::XLarge};
}

} // namespace orvel
