/*
 * Shows the progress of a song being read, for those reads that the owner's predicate accepts. Two
 * paths keep it current: refresh() follows the read itself and decides on visibility, while
 * restyle() follows language, appearance and text size and ends in refresh(). A resize also
 * refreshes, because the headline is cut to the width the label has at that moment. Cancel calls
 * the state's own callback, and the strip hides once the state holds no read.
 */
#include "app/ui/main_window/song_read_banner.h"

#include "app/app_state.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/text_fit.h"
#include "synthesis/ui/synthesis_progress_bar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvel {

// `shows` must hold a callable: refresh() calls it without a check as soon as there is a read.
SongReadBanner::SongReadBanner(AppState &state, Shows shows, QWidget *parent)
    : QWidget(parent), m_state(state), m_shows(std::move(shows))
{
    setObjectName(QStringLiteral("SongReadBanner"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(10);
    m_icon = new QLabel(this);
    row->addWidget(m_icon);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(5);
    m_headline = new QLabel(this);
    m_headline->setTextFormat(Qt::PlainText);
    // A long file name is shortened to the strip, never widening the window.
    m_headline->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(m_headline);
    m_progress = new SynthesisProgressBar(6, StudioColor::StudioControlFillStrong,
                                          StudioColor::StudioAccent, this);
    lines->addWidget(m_progress);
    row->addLayout(lines, 1);

    m_cancel = new StudioButton(QString(), StudioButton::Kind::Standard, this);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        // Needs both a read in progress and a callback; with either one absent the click does
        // nothing.
        if (m_state.songRead() && m_state.cancelSongRead)
            m_state.cancelSongRead();
    });

    connect(&m_state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::songRead)
            refresh();
    });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { restyle(); });
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            [this] { restyle(); });
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { restyle(); });
    followTextScale(this);
    // Gives the icon, the texts and the colours their first values and, through refresh(), sets
    // the first visibility.
    restyle();
}

QString SongReadBanner::headline(const QString &name)
{
    return AppLanguage::shared().localizedFormat(QStringLiteral("「%@」を読み込んでいます…"),
                                                 {FormatArg(name)});
}

void SongReadBanner::restyle()
{
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    m_icon->setPixmap(studioSymbol(QStringLiteral("hourglass"), accent,
                                   TextScale::shared().fontSize(17), devicePixelRatioF()));
    // The font has to be set before the refresh() at the end, which measures the headline with the
    // label's font.
    QFont font = scaledFont(13);
    font.setBold(true);
    m_headline->setFont(font);
    m_headline->setStyleSheet(
        QStringLiteral("color: %1;").arg(StudioLook::color(StudioColor::StudioText).name()));
    m_cancel->setText(text("キャンセル"));
    m_cancel->setAccessibleName(text("読み込みをキャンセル"));
    refresh();
}

void SongReadBanner::refresh()
{
    const std::optional<SongReadStatus> &read = m_state.songRead();
    // The predicate is asked again at each refresh, so its answer may change during a read.
    const bool shown = read && m_shows(*read);
    if (shown) {
        m_fullHeadline = headline(read->name);
        // Cut in the middle, which keeps the start of the sentence and its end in view; the
        // tooltip has the whole text.
        m_headline->setText(TextFit::shortened(QFontMetrics(m_headline->font()), m_fullHeadline,
                                               Qt::ElideMiddle, m_headline->width()));
        m_headline->setToolTip(m_fullHeadline);
        // The bar is given a percentage: a progress of 0.25 becomes 25.0.
        m_progress->setProgress(read->progress * 100.0);
    } else {
        // Emptied while hidden, so the value of the last read is not left in the bar.
        m_progress->setProgress(0.0);
    }
    setVisible(shown);
}

void SongReadBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void SongReadBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor fill = StudioLook::color(StudioColor::StudioAccent);
    // A tint of 8 percent, so what lies behind the strip shows through.
    fill.setAlphaF(0.08f);
    p.fillRect(rect(), fill);
}

} // namespace orvel
