/*
 * Draws one recent-file card and keeps it in step with what it depends on. Changes of summary,
 * scale, voice colours, characters and pictures all end in rebuildPicture(), which chooses between
 * picture area and plain band and requests a new layout and a repaint. leftWidth() turns that
 * choice into a width, and the name rectangle, the size hints and paintCard() all start from it,
 * so they stay aligned. Painting goes through the button style, which is given paintCard() as a
 * callback.
 */
#include "app/ui/home/home_recent_row_label.h"

#include "app/app_state.h"
#include "app/home/recent_row_card.h"
#include "app/ui/home/home_big_button_style.h"
#include "app/ui/home/home_pictures.h"
#include "base/ui/hex_color.h"
#include "base/ui/studio_look.h"
#include "base/ui/text_fit.h"
#include "editor/voices/voice_color_store.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel {

HomeRecentRowLabel::HomeRecentRowLabel(AppState &state, RecentFile file,
                                       RecentProjectSummary summary, double scale,
                                       QWidget *parent)
    : QAbstractButton(parent), m_state(state), m_file(std::move(file)),
      m_summary(std::move(summary)), m_scale(scale), m_style(new HomeBigButtonStyle(this))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QFileInfo(m_file.path).fileName());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::lround(RecentRowCard::height(m_scale))));
    // Settles m_hasPicture before a layout asks for the size hint, which depends on it.
    rebuildPicture();
    // The avatar carries the voice colour as its tint.
    VoiceColorStore &colors = VoiceColorStore::shared();
    for (auto signal : {&VoiceColorStore::characterNamesChanged, &VoiceColorStore::overridesChanged,
                        &VoiceColorStore::assignedChanged})
        connect(&colors, signal, this, [this] { rebuildPicture(); });
    // Of the state's properties only the characters matter here: both voice picture hooks take
    // that list.
    connect(&state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::characters)
            rebuildPicture();
    });
    if (HomePictures::shared().observe)
        HomePictures::shared().observe(this, [this] { rebuildPicture(); });
}

void HomeRecentRowLabel::setSummary(const RecentProjectSummary &summary)
{
    // An equal summary stops here, so refreshing an unchanged list costs neither a layout nor a
    // repaint.
    if (summary == m_summary)
        return;
    m_summary = summary;
    rebuildPicture();
}

void HomeRecentRowLabel::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    setFixedHeight(int(std::lround(RecentRowCard::height(m_scale))));
    rebuildPicture();
}

void HomeRecentRowLabel::rebuildPicture()
{
    const HomePictures &pictures = HomePictures::shared();
    const QString &voice = m_summary.voice;
    // The paint hook is tested here although it is not called, because paintCard() relies on
    // m_hasPicture alone before calling it. An empty voice goes straight to the band without
    // asking the store.
    m_hasPicture = !voice.isEmpty() && pictures.hasVoicePicture && pictures.paintVoiceAvatar
                   && pictures.hasVoicePicture(voice, m_state.characters());
    // Band and picture area have their own widths, so the size hint can change along with the
    // look. A mere colour change also comes through here and needs just the repaint.
    updateGeometry();
    update();
}

double HomeRecentRowLabel::leftWidth() const
{
    return showsPicture() ? RecentRowCard::pictureWidth(m_scale)
                          : RecentRowCard::bandWidth(m_scale);
}

QFont HomeRecentRowLabel::nameFont() const
{
    QFont font;
    font.setPixelSize(int(std::lround(RecentRowCard::nameFontSize(m_scale))));
    font.setWeight(QFont::DemiBold);
    return font;
}

QRectF HomeRecentRowLabel::nameRect() const
{
    // The same padding stands on both sides of the name. At scale 0.5 it is 13, so with a left
    // area of 60 on a card 400 wide the name starts at 73 and gets 314. On a very narrow card the
    // width stops at 0 instead of going negative.
    const double pad = 26 * m_scale;
    const double left = leftWidth() + pad;
    return QRectF(left, 16 * m_scale, std::max(0.0, width() - left - pad),
                  QFontMetricsF(nameFont()).height());
}

QString HomeRecentRowLabel::shownName() const
{
    const QString name = QFileInfo(m_file.path).fileName();
    // Cutting in the middle keeps the start of the name and its extension readable. The font
    // measured here must be the one paintCard() draws with, or the shortened name would no longer
    // fit.
    return TextFit::shortened(QFontMetrics(nameFont()), name, Qt::ElideMiddle,
                              int(nameRect().width()));
}

QString HomeRecentRowLabel::countText() const
{
    return RecentRowCard::countFor(m_file, m_summary);
}

QString HomeRecentRowLabel::dateText() const
{
    return RecentRowCard::dateFor(m_file, m_summary);
}

QSize HomeRecentRowLabel::sizeHint() const
{
    return QSize(int(leftWidth() + 300 * m_scale), int(std::lround(RecentRowCard::height(m_scale))));
}

QSize HomeRecentRowLabel::minimumSizeHint() const
{
    // The 80 pixels beside the left area do not scale, unlike the 300 in sizeHint(). At scale 1
    // the two paddings take 52 of them and leave 28 for the name.
    return QSize(int(leftWidth() + 80), int(std::lround(RecentRowCard::height(m_scale))));
}

void HomeRecentRowLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_style->paint(painter, [this](QPainter &p) { paintCard(p); });
}

void HomeRecentRowLabel::paintCard(QPainter &painter) const
{
    const double s = m_scale;
    const QRectF card(rect());
    QPainterPath clip;
    clip.addRoundedRect(card, 18 * s, 18 * s);
    // Pairs with the restore at the end, so the rounded clip does not reach what is painted after
    // the card.
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(card, StudioLook::color(StudioColor::StudioRaised));

    // Looked up at each paint, so a changed voice colour needs no copy kept in the card, just an
    // update().
    const QColor voiceColor =
        colorFromHex(RecentRowCard::colorFor(m_summary, VoiceColorStore::shared()));
    const double left = leftWidth();
    painter.fillRect(QRectF(0, 0, left, card.height()), voiceColor);
    if (m_hasPicture) {
        const double w = RecentRowCard::avatarWidth(s);
        // The avatar ends where the left area ends; what remains of that area before it shows the
        // voice colour behind "VOCAL".
        HomePictures::shared().paintVoiceAvatar(painter, QRectF(left - w, 0, w, card.height()),
                                                m_summary.voice, voiceColor, m_state.characters());
        // "VOCAL" runs down the leading edge, turned a quarter clockwise.
        QFont vocal;
        vocal.setPixelSize(std::max(1, int(std::lround(RecentRowCard::vocalFontSize(s)))));
        vocal.setWeight(QFont::DemiBold);
        painter.save();
        painter.setFont(vocal);
        painter.setPen(Qt::white);
        // Moves the origin to the middle of the word's line before turning, so a text box centred
        // on (0, 0) ends up centred there. Turning first would send the translation along the
        // rotated axes.
        painter.translate(22 * s, card.height() / 2);
        painter.rotate(90);
        const QString word = QStringLiteral("VOCAL");
        const QFontMetricsF metrics(vocal);
        const QSizeF size(metrics.horizontalAdvance(word), metrics.height());
        painter.drawText(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()),
                         Qt::AlignCenter, word);
        painter.restore();
    }

    const double pad = 26 * s;
    const double textLeft = left + pad;
    // Repeats the arithmetic of nameRect(), so rule, count and date line up with the name; change
    // the padding in both places.
    const double textWidth = std::max(0.0, card.width() - textLeft - pad);
    const QRectF name = nameRect();
    painter.setFont(nameFont());
    painter.setPen(StudioLook::color(StudioColor::StudioText));
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, shownName());

    double y = name.bottom() + 8 * s;
    const bool dark = StudioLook::appearance() == Appearance::Dark;
    // Keeps the rule between 1 and 3 pixels thick: scale 0.2 gives 0.6 and is raised to 1, scale
    // 0.5 gives 1.5, and scale 2 gives 6 and is cut to 3.
    const double ruleHeight = std::min(3.0, std::max(1.0, 3 * s));
    painter.fillRect(QRectF(textLeft, y, std::min(380 * s, textWidth), ruleHeight),
                     QColor(0, 0, 0, dark ? 128 : 41));
    y += ruleHeight + 8 * s;

    QFont count;
    count.setPixelSize(int(std::lround(RecentRowCard::countFontSize(s))));
    count.setWeight(QFont::Bold);
    painter.setFont(count);
    painter.setPen(StudioLook::color(StudioColor::StudioTextSecondary));
    painter.drawText(QRectF(textLeft, y, textWidth, QFontMetricsF(count).height()),
                     Qt::AlignLeft | Qt::AlignVCenter, countText());

    QFont date;
    date.setPixelSize(int(std::lround(RecentRowCard::dateFontSize(s))));
    date.setWeight(QFont::Medium);
    painter.setFont(date);
    const double dateHeight = QFontMetricsF(date).height();
    // Placed up from the card's bottom edge, while name, rule and count run down from the top. The
    // pen is still the secondary text colour set for the count.
    painter.drawText(QRectF(textLeft, card.height() - 16 * s - dateHeight, textWidth, dateHeight),
                     Qt::AlignRight | Qt::AlignVCenter, dateText());
    painter.restore();
}

} // namespace orvel
