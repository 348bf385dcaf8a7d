#include "app/ui/main_window/f0_stale_banner_row.h"

#include "app/ui/main_window/f0_stale_banner.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVariantAnimation>

#include <cmath>

namespace orvel {

namespace {

// The card keeps 10 points around itself for its hover scale and shadow, so
// its widget stands that much nearer the row's edges than the card does.
constexpr int kStaleRowTop = 8 - 10;
constexpr int kStaleRowTrailing = 12 - 10;

QVariantAnimation *staleRowAnimation(QObject *parent)
{
    auto *animation = new QVariantAnimation(parent);
    animation->setDuration(F0StaleBannerRow::kDurationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    return animation;
}

} // namespace

F0StaleBannerRow::F0StaleBannerRow(QWidget *parent) : QWidget(parent)
{
    m_banner = new F0StaleBanner(this);
    m_fade = new QGraphicsOpacityEffect(m_banner);
    m_banner->setGraphicsEffect(m_fade);
    // The card sizes itself to its texts; the row keeps it at its right.
    m_banner->installEventFilter(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    placeCard(1.0);
}

QRect F0StaleBannerRow::restingGeometry() const
{
    const QSize card = m_banner->sizeHint();
    return {width() - kStaleRowTrailing - card.width(), kStaleRowTop, card.width(), card.height()};
}

QSize F0StaleBannerRow::sizeHint() const
{
    const QSize card = m_banner->sizeHint();
    return {card.width() + kStaleRowTrailing, std::max(0, card.height() + kStaleRowTop)};
}

void F0StaleBannerRow::resizeEvent(QResizeEvent *)
{
    placeCard(m_progress);
}

bool F0StaleBannerRow::event(QEvent *event)
{
    // The card asks for a new size (its texts changed language or size).
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeCard(m_progress);
    }
    return QWidget::event(event);
}

bool F0StaleBannerRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_banner && event->type() == QEvent::Resize) {
        updateGeometry();
        placeCard(m_progress);
    }
    return QWidget::eventFilter(watched, event);
}

// At 0 the card lies its own height above its resting place and is clear;
// at 1 it rests, opaque.
void F0StaleBannerRow::placeCard(double progress)
{
    m_progress = progress;
    const QRect rest = restingGeometry();
    const int lift = int(std::lround((1.0 - progress) * (rest.height() + rest.top())));
    m_banner->setGeometry(rest.translated(0, -lift));
    m_fade->setOpacity(progress);
}

void F0StaleBannerRow::setShown(bool shown)
{
    if (shown == !isHidden())
        return;
    if (m_transition)
        m_transition->stop();
    if (!shown) {
        leave();
        return;
    }
    // A card still leaving makes way for the one coming in.
    delete m_leaving;
    updateGeometry();
    show();
    placeCard(0.0);
    m_transition = staleRowAnimation(this);
    connect(m_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { placeCard(value.toDouble()); });
    m_transition->start(QAbstractAnimation::DeleteWhenStopped);
}

void F0StaleBannerRow::leave()
{
    QWidget *host = parentWidget();
    const QRect from = m_banner->geometry();
    const double opacity = m_fade->opacity();
    if (host && isVisible() && !from.isEmpty()) {
        // The row goes at once; a picture of the card moves out over the
        // column in its place.
        m_fade->setOpacity(1.0);
        const QPixmap picture = m_banner->grab();
        auto *card = new QLabel(host);
        card->setObjectName(QStringLiteral("leavingStaleCard"));
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        card->setPixmap(picture);
        const QRect rest = restingGeometry();
        const QPoint resting = mapTo(host, rest.topLeft());
        const int lift = rest.height() + rest.top();
        card->setGeometry(QRect(mapTo(host, from.topLeft()), from.size()));
        auto *fade = new QGraphicsOpacityEffect(card);
        fade->setOpacity(opacity);
        card->setGraphicsEffect(fade);
        card->show();
        card->raise();
        m_leaving = card;
        m_transition = staleRowAnimation(card);
        m_transition->setStartValue(m_progress);
        m_transition->setEndValue(0.0);
        connect(m_transition, &QVariantAnimation::valueChanged, card,
                [card, fade, resting, lift](const QVariant &value) {
                    const double progress = value.toDouble();
                    card->move(resting - QPoint(0, int(std::lround((1.0 - progress) * lift))));
                    fade->setOpacity(progress);
                });
        connect(m_transition, &QVariantAnimation::finished, card, &QObject::deleteLater);
        m_transition->start(QAbstractAnimation::DeleteWhenStopped);
    }
    hide();
    placeCard(1.0);
}

} // namespace orvel
