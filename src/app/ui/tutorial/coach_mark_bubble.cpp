/*
 * Draws and runs the tutorial's speech bubble: a step counter and close mark on top, title and
 * body in the middle, and the navigation buttons below. showStep() fills in one step, picks the
 * buttons that fit its place in the tour and then sets the height anew. The bubble does not move
 * between steps or close by itself; clicks go out through the onNext, onBack and onClose
 * callbacks, and the owner answers them. The counter, close mark and pill buttons are small
 * painted widgets that measure themselves from the current text scale.
 */
#include "app/ui/tutorial/coach_mark_bubble.h"

#include "app/tutorial/coach_step.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvel {

namespace {

// "n / 5" on a faint accent chip.
class StepCounter : public QWidget {
  public:
    explicit StepCounter(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("coachCounter"));
        followTextScale(this);
        setFont(scaledFont(12));
        // A font set on a widget does not change with the text scale, so it is set again here;
        // sizeHint() and the painting both read font().
        connect(&TextScale::shared(), &TextScale::sizeChanged, this,
                [this] { setFont(scaledFont(12)); });
    }

    void setText(const QString &text)
    {
        m_text = text;
        setAccessibleName(text);
        // The hint depends on the text, so the layout must ask for it again: "10 / 12" needs a
        // wider chip than "1 / 5".
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Leaves 6 on the left and right and 2 above and below the centred text: a text 30 wide
        // and 15 high gives a chip of 42 by 19.
        return {metrics.horizontalAdvance(m_text) + 12, metrics.height() + 4};
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath chip;
        chip.addRoundedRect(QRectF(rect()), 3, 3);
        p.fillPath(chip, StudioLook::withOpacity(StudioLook::color(StudioColor::StudioAccent), 0.2));
        p.setFont(font());
        p.setPen(StudioLook::color(StudioColor::StudioAccentText));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

  private:
    QString m_text;
};

// The header's plain close mark.
class CloseMark : public QAbstractButton {
  public:
    explicit CloseMark(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("coachClose"));
        setCursor(Qt::ArrowCursor);
        // The Tab key reaches the mark, but a click on it does not take the keyboard focus.
        setFocusPolicy(Qt::TabFocus);
        followTextScale(this);
    }

    // Asked afresh by both sizeHint() and the painting, so no stored size can fall behind the text
    // scale.
    double markPoints() const { return TextScale::shared().fontSize(13); }

    QSize sizeHint() const override
    {
        // Rounded up so that a fractional mark still fits: 14.3 points give 15 + 4 = 19 a side.
        const int side = static_cast<int>(std::ceil(markPoints())) + 4;
        return {side, side};
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(isDown() ? 0.6 : 1.0);
        const double points = markPoints();
        const QPixmap mark = studioSymbol(QStringLiteral("xmark"),
                                          StudioLook::color(StudioColor::StudioTextTertiary), points,
                                          devicePixelRatioF());
        // The box is in logical units while the pixmap is made for the screen's pixel ratio, so
        // the whole pixmap is drawn into the box and stays sharp on dense screens.
        const QRectF box((width() - points) / 2, (height() - points) / 2, points, points);
        p.drawPixmap(box, mark, QRectF(mark.rect()));
    }
};

// Next and Get Started: bold white label on a coloured pill.
class PillButton : public QAbstractButton {
  public:
    // Keeps the lookup key, not the translated label, so that relabel() can look the text up again
    // when the language changes.
    PillButton(QString key, QString symbol, bool symbolFirst, StudioColor fill, QWidget *parent)
        : QAbstractButton(parent), m_key(std::move(key)), m_symbol(std::move(symbol)),
          m_symbolFirst(symbolFirst), m_fill(fill)
    {
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::TabFocus);
        followTextScale(this);
        setFont(labelFont());
        connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { setFont(labelFont()); });
        relabel();
        connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { relabel(); });
    }

    QFont labelFont() const
    {
        QFont font = scaledFont(13);
        font.setWeight(QFont::Bold);
        return font;
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const double symbol = TextScale::shared().fontSize(13);
        // Label, a gap of 4 and the symbol, then 12 of padding at each end. A label 40 wide with a
        // 13-point symbol gives 57 + 24 = 81. The painting adds up the same parts, so a change
        // here must be made there too.
        const int width = metrics.horizontalAdvance(text()) + 4 + static_cast<int>(std::ceil(symbol));
        return {width + 24, std::max(metrics.height(), static_cast<int>(std::ceil(symbol))) + 10};
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isDown() ? 0.8 : 1.0);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(pill, StudioLook::color(m_fill));

        const QFont font = this->font();
        const QFontMetrics metrics(font);
        const double symbolSize = TextScale::shared().fontSize(13);
        const double textWidth = metrics.horizontalAdvance(text());
        const double total = textWidth + 4 + symbolSize;
        // Centres label and symbol as one group: at a width of 81 with a total of 57, x starts at
        // 12. Each of the two lambdas below draws at x and moves it past its own part and the gap,
        // so the order of the calls decides which comes first.
        double x = (width() - total) / 2;
        const QPixmap mark =
            studioSymbol(m_symbol, Qt::white, symbolSize, devicePixelRatioF());
        const auto drawMark = [&] {
            p.drawPixmap(QRectF(x, (height() - symbolSize) / 2, symbolSize, symbolSize), mark,
                         QRectF(mark.rect()));
            x += symbolSize + 4;
        };
        const auto drawLabel = [&] {
            p.setFont(font);
            p.setPen(Qt::white);
            // The extra 1 keeps a rounded text width from cutting off the last glyph.
            p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                       text());
            x += textWidth + 4;
        };
        if (m_symbolFirst) {
            drawMark();
            drawLabel();
        } else {
            drawLabel();
            drawMark();
        }
    }

  private:
    void relabel()
    {
        // The text must be set first, since the accessible name and the size hint are both read
        // from it.
        setText(AppLanguage::shared().localized(m_key));
        setAccessibleName(text());
        updateGeometry();
    }

    QString m_key;
    QString m_symbol;
    bool m_symbolFirst;
    StudioColor m_fill;
};

} // namespace

CoachMarkBubble::CoachMarkBubble(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("coachBubble"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    m_counter = new StepCounter(this);
    header->addWidget(m_counter, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_close = new CloseMark(this);
    m_close->setAccessibleName(AppLanguage::shared().localized(QStringLiteral("チュートリアルを閉じる")));
    // The callbacks are looked at when the click comes, so the owner may set them after
    // construction, and a click with none set does nothing. Close, Skip and Get Started all end in
    // onClose; the owner cannot tell them apart.
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_title = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 15, StudioColor::StudioText, this);
    m_title->setObjectName(QStringLiteral("coachTitle"));
    m_title->setWeight(QFont::DemiBold);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    m_body = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 14,
                             StudioColor::StudioTextTertiary, this);
    m_body->setObjectName(QStringLiteral("coachBody"));
    m_body->setWordWrap(true);
    column->addWidget(m_body);

    auto *footer = new QHBoxLayout;
    m_skip = new StudioButton(AppLanguage::shared().localized(QStringLiteral("スキップ")),
                              StudioButton::Kind::Standard, this);
    m_skip->setObjectName(QStringLiteral("coachSkip"));
    connect(m_skip, &QAbstractButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    footer->addWidget(m_skip);
    footer->addStretch(1);
    m_back = new StudioButton(AppLanguage::shared().localized(QStringLiteral("戻る")),
                              StudioButton::Kind::Standard, this);
    m_back->setObjectName(QStringLiteral("coachBack"));
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (onBack)
            onBack();
    });
    footer->addWidget(m_back);
    m_next = new PillButton(QStringLiteral("次へ"), QStringLiteral("arrow.right"), false,
                            StudioColor::StudioAccent, this);
    m_next->setObjectName(QStringLiteral("coachNext"));
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        if (onNext)
            onNext();
    });
    footer->addWidget(m_next);
    m_start = new PillButton(QStringLiteral("はじめる"), QStringLiteral("checkmark"), true,
                             StudioColor::StudioSuccess, this);
    m_start->setObjectName(QStringLiteral("coachGetStarted"));
    connect(m_start, &QAbstractButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    footer->addWidget(m_start);
    column->addLayout(footer);

    // Half-transparent black, shifted 6 down. The effect paints outside the bubble's own
    // rectangle, so the shadow takes no room in the layout.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setBlurRadius(32);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);
    // Gives the bubble a fitting height even before the first showStep(), while title and body are
    // still empty.
    fitHeight();
}

// index counts from 0. With a count of 5, index 0 shows "1 / 5" with Next and no Back, and index 4
// shows "5 / 5" with Back and Get Started. A tour of one step has Get Started but neither Back nor
// Next.
void CoachMarkBubble::showStep(const CoachStep &step, int index, int count)
{
    // The cast holds because the constructor puts nothing but a StepCounter in m_counter; the
    // class is known only in this source file.
    static_cast<StepCounter *>(m_counter)->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(count));
    m_title->setSource(step.title);
    m_body->setSource(step.body);
    const bool last = index >= count - 1;
    m_back->setVisible(index >= 1);
    m_next->setVisible(!last);
    m_start->setVisible(last);
    // Comes last, because the texts and the visible buttons decide the height.
    fitHeight();
}

void CoachMarkBubble::fitHeight()
{
    // Applies pending layout changes first, so that the new texts and hidden buttons are counted.
    // The width is fixed and the labels wrap, so the height must be worked out for kWidth; the
    // plain size hint serves only when no item's height depends on its width.
    layout()->activate();
    setFixedHeight(layout()->hasHeightForWidth() ? layout()->heightForWidth(kWidth)
                                                 : layout()->sizeHint().height());
}

void CoachMarkBubble::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(face, StudioLook::color(StudioColor::StudioRaised));
    p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1));
    p.drawPath(face);
}

} // namespace orvel
