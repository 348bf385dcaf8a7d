#include "app/ui/main_window/settings_file_banner.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvel {

SettingsFileBanner::SettingsFileBanner(std::optional<UserDefaultsNotice> notice, QWidget *parent)
    : QWidget(parent), m_notice(std::move(notice))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(10);
    m_icon = new QLabel(this);
    row->addWidget(m_icon);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    m_headline = new QLabel(this);
    m_headline->setWordWrap(true);
    m_headline->setTextFormat(Qt::PlainText);
    m_detail = new QLabel(this);
    m_detail->setWordWrap(true);
    m_detail->setTextFormat(Qt::PlainText);
    // The names are there to be found in a file manager or a terminal.
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(m_headline);
    lines->addWidget(m_detail);
    row->addLayout(lines, 1);

    m_close = new StudioSymbolButton(QStringLiteral("xmark"), StudioButton::Kind::Standard, this);
    m_close->setLabelFrame(QSize(18, 18));
    attachStudioTooltip(m_close, [] { return text("閉じる"); });
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        m_notice.reset();
        refresh();
    });

    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { refresh(); });
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            [this] { refresh(); });
    // The lines' fonts are set, not drawn: a new text size sets them again.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { refresh(); });
    followTextScale(this);
    refresh();
}

void SettingsFileBanner::refresh()
{
    setVisible(m_notice.has_value());
    if (!m_notice)
        return;
    const QColor warning = StudioLook::color(StudioColor::StudioWarning);
    m_icon->setPixmap(studioSymbol(QStringLiteral("exclamationmark.triangle.fill"), warning,
                                   TextScale::shared().fontSize(17), devicePixelRatioF()));
    QFont headline = scaledFont(13);
    headline.setBold(true);
    m_headline->setFont(headline);
    m_headline->setStyleSheet(
        QStringLiteral("color: %1;").arg(StudioLook::color(StudioColor::StudioText).name()));
    m_detail->setFont(scaledFont(12));
    m_detail->setStyleSheet(QStringLiteral("color: %1;")
                                .arg(StudioLook::color(StudioColor::StudioTextSecondary).name()));
    m_headline->setText(m_notice->headline());
    m_detail->setText(m_notice->detail());
    m_close->setAccessibleName(text("設定ファイルの通知を閉じる"));
}

void SettingsFileBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor fill = StudioLook::color(StudioColor::StudioWarning);
    fill.setAlphaF(0.1f);
    p.fillRect(rect(), fill);
}

} // namespace orvel
