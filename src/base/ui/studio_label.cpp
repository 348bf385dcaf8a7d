/*
 * Keeps a label's text, font and colour as settings and applies them to the QLabel in one place.
 * The setters store a value and call refresh, which works out font, palette and shown text from
 * what is stored; changes of text size, look and, for looked-up texts, language arrive there too.
 * A direct call to setFont or setText therefore lasts until the next refresh. Apart from that,
 * heightForWidth remembers recent answers for as long as its key stays the same.
 */
#include "base/ui/studio_label.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"

#include <QEvent>

namespace orvel {

StudioLabel::StudioLabel(const QString &text, Text kind, double baseSize, StudioColor color,
                         QWidget *parent)
    : QLabel(parent), m_source(text), m_kind(kind), m_baseSize(baseSize), m_color(color)
{
    setTextFormat(Qt::PlainText);
    // A label takes its text colour from where it sits: inside a button Qt
    // paints it in the button's text colour. This one keeps its own.
    setForegroundRole(QPalette::WindowText);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &StudioLabel::refresh);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            &StudioLabel::refresh);
    if (kind == Text::LookedUp)
        connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &StudioLabel::refresh);
    refresh();
}

void StudioLabel::setWeight(QFont::Weight weight)
{
    m_weight = weight;
    refresh();
}

void StudioLabel::setItalic(bool italic)
{
    m_italic = italic;
    refresh();
}

void StudioLabel::setFamilyHint(QFont::StyleHint hint)
{
    m_hint = hint;
    refresh();
}

void StudioLabel::setLetterSpacing(double points)
{
    m_letterSpacing = points;
    refresh();
}

void StudioLabel::setUpperCase(bool upper)
{
    m_upper = upper;
    refresh();
}

void StudioLabel::setColorRole(StudioColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    refresh();
}

void StudioLabel::setColorOpacity(double opacity)
{
    if (opacity == m_colorOpacity)
        return;
    m_colorOpacity = opacity;
    refresh();
}

void StudioLabel::setSource(const QString &text)
{
    // Views hand their labels the same text again on every refresh.
    if (text == m_source)
        return;
    m_source = text;
    refresh();
}

int StudioLabel::heightForWidth(int width) const
{
    if (width < 0)
        return QLabel::heightForWidth(width);
    // The key gathers what the height depends on besides the width; a difference in one of them
    // makes the stored heights worthless.
    HeightKey key{text(), font(), contentsMargins(), margin(), indent(), wordWrap(), textFormat()};
    if (!(key == m_heightKey)) {
        m_heightKey = std::move(key);
        m_knownHeights.fill({});
    }
    for (const KnownHeight &known : m_knownHeights) {
        if (known.width == width)
            return known.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_knownHeights[m_nextKnownHeight] = {width, height};
    // Moves round the array, so once it is full the oldest entry is overwritten.
    m_nextKnownHeight = (m_nextKnownHeight + 1) % m_knownHeights.size();
    return height;
}

void StudioLabel::refresh()
{
    // Starts from a new font, so a setting taken back, such as a spacing returned to 0, leaves
    // nothing behind.
    QFont font = scaledFont(m_baseSize);
    font.setWeight(m_weight);
    font.setItalic(m_italic);
    if (m_hint != QFont::AnyStyle) {
        font.setStyleHint(m_hint);
        if (m_hint == QFont::Serif)
            font.setFamilies({QStringLiteral("serif"), QStringLiteral("Noto Serif CJK JP")});
        else if (m_hint == QFont::Monospace)
            font.setFamilies(
                {QStringLiteral("monospace"), QStringLiteral("Noto Sans Mono CJK JP")});
    }
    if (m_letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_letterSpacing);
    setFont(font);
    QPalette p = palette();
    QColor color = StudioLook::color(m_color);
    // The opacity multiplies the colour's own alpha: 0.5 on a colour at 0.5 shows 0.25.
    color.setAlphaF(float(color.alphaF() * m_colorOpacity));
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    // The lookup uses the source text as given, and capitals come after it; m_source stays
    // unchanged, so a later language change starts from it again.
    QString shown = m_kind == Text::LookedUp ? AppLanguage::shared().localized(m_source) : m_source;
    setText(m_upper ? shown.toUpper() : shown);
}

} // namespace orvel
