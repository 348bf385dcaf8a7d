/*
 * Builds the home panel's widgets, keeps them in step with the app state, language and appearance,
 * and passes clicks on to the editor. State signals lead to rebuildRecent, reloadSummaries or
 * followRecovery; rows are made at once from cached summaries and filled in when a background load
 * ends. Sizes are set in applyScale, which runs on each resize and after each rebuild, and
 * finishes by measuring how tall the list may be. Clicks that need the editor go through
 * performHomeAction, which runs them on a later turn.
 */
#include "app/ui/home/home_view.h"

#include "app/app_state.h"
#include "app/home/home_view_rules.h"
#include "app/ui/home/home_big_button.h"
#include "app/ui/home/home_footer.h"
#include "app/ui/home/home_pictures.h"
#include "app/ui/home/home_pixel_font.h"
#include "app/ui/home/home_recovery_link.h"
#include "app/ui/home/home_recent_row_label.h"
#include "app/ui/home/home_rounded_panel.h"
#include "app/ui/home/home_site_pill.h"
#include "app/ui/home/home_text.h"
#include "app/ui/home/home_user_badge.h"
#include "app/ui/home/home_user_editor.h"
#include "app/ui/home/home_wrap_layout.h"
#include "app/web_services/web_links.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/popover_frame.h"
#include "base/ui/reveal_in_file_manager.h"
#include "base/ui/scroll_more_below.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "app/background_task.h"
#include "app/ui/main_window/song_read_banner.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

// Shared by the import button's tooltip and the empty state. The empty state hands the looked-up
// text to splitFormatLine, so the wording has to keep a form that can be taken apart into a title
// and its items.
constexpr const char *kFormatsKey =
    "「読込作成」で読み込める物：.musicxml / .svp（Synthesizer V Studio）/ .ppsf（Piapro Studio）/ "
    ".mid / .ust（UTAU）/ .ustx（OpenUtau）/ .vsqx（VOCALOID）/ .vpr（VOCALOID5・6）/ .ccs（CeVIO）"
    "/ .tssln（VoiSona）";

} // namespace

// The loader and the URL opener get their real implementations here, before the first reload at
// the end of the constructor copies the loader.
HomeView::HomeView(AppState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_defaults(state.environment().defaults),
      m_loadSummary(&RecentProjectSummary::load),
      m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("HomeView"));
    setMinimumSize(320, 240);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    buildHeader(m_column);
    // A song opened from here is read with the home panel still up.
    m_column->addWidget(new SongReadBanner(
        state, [](const SongReadStatus &read) { return read.fromHome; }, this));

    m_title = new HomeText(StudioColor::StudioText, this);
    m_title->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(m_title);
    // This height is provisional: applyScale resizes the spacers that sit directly in m_column to
    // 18 * s. Another spacer added to this column would get that same height.
    m_column->addSpacing(18);
    buildMainRow(m_column);
    m_column->addSpacing(18);
    m_footer = new HomeFooter(this);
    m_column->addWidget(m_footer);

    // On a changed list the rows are rebuilt first, using the summaries already cached, and the
    // reload then replaces those summaries when it finishes.
    connect(&state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::recentFiles) {
            rebuildRecent();
            reloadSummaries();
        } else if (p == AppState::Property::recoveryDismissed
                   || p == AppState::Property::recoverableSnapshots) {
            followRecovery();
        }
    });
    // Rows and the empty state get their texts when they are built, so a language change needs a
    // rebuild and not just refreshTexts. The file summaries stay as they are.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        refreshTexts();
        rebuildRecent();
    });
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            [this] { refreshTexts(); });
    // The observe hook may be unset; the badge then keeps the icon it read at construction until
    // refreshBadge runs again.
    if (HomePictures::shared().observe)
        HomePictures::shared().observe(this, [this] { refreshBadge(); });

    // This has to come after the header, main row and footer are built, because rebuildRecent ends
    // in applyScale, which uses them unchecked. It also creates the recovery link that
    // refreshTexts names.
    rebuildRecent();
    refreshTexts();
    refreshBadge();
    applyScale();
    reloadSummaries();
}

// The counter is shared with the loads, so raising it here reaches a load that outlives the view:
// it stops before its next file.
HomeView::~HomeView()
{
    // A load still running has no view left to fill.
    ++*m_reloadGeneration;
    // The popover is created without a parent, so no widget tree deletes it. If it was never
    // opened the pointer is null and the delete does nothing.
    delete m_popover;
}

// The pill layout must stay the first item of the row, since applyScale finds it by index 0 to set
// its top margin.
void HomeView::buildHeader(QVBoxLayout *column)
{
    m_header = new QWidget(this);
    auto *row = new QHBoxLayout(m_header);
    row->setSpacing(0);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(8);
    for (SiteLink link : {SiteLink::Orvel, SiteLink::Neutrino}) {
        auto *pill = new HomeSitePill(link == SiteLink::Orvel ? "Orvel 公式サイト" : "NEUTRINO 公式サイト",
                                  m_header);
        connect(pill, &QAbstractButton::clicked, this, [this, link] { openSite(link); });
        // The text is passed as a function, so it is looked up when asked for and not fixed to the
        // language in use while the header is built.
        attachStudioTooltip(pill, [link] { return siteAccessibleText(link); });
        pills->addWidget(pill, 0, Qt::AlignVCenter);
        m_pills.append(pill);
    }
    row->addLayout(pills);
    row->setAlignment(pills, Qt::AlignTop);
    row->addStretch(1);
    m_badge = new HomeUserBadge(m_header);
    attachStudioTooltip(m_badge, [] { return text("名前とアイコンを設定する"); });
    connect(m_badge, &QAbstractButton::clicked, this, &HomeView::showUserEditor);
    row->addWidget(m_badge, 0, Qt::AlignTop);
    column->addWidget(m_header);
}

// Creates the two big buttons on the left and the recent-songs panel on the right. Spacings here
// are starting values that applyScale replaces; the list itself is filled later by rebuildRecent.
void HomeView::buildMainRow(QVBoxLayout *column)
{
    m_mainRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_mainRow);
    row->setSpacing(44);

    m_leftColumn = new QWidget(m_mainRow);
    auto *buttons = new QVBoxLayout(m_leftColumn);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    m_newSong = new HomeBigButton(QStringLiteral("doc.badge.plus"), QStringLiteral("新規作成"),
                                  QStringLiteral("New Song"), m_leftColumn);
    m_import = new HomeBigButton(QStringLiteral("square.and.arrow.down.on.square"),
                                 QStringLiteral("読込作成"), QStringLiteral("New Song from Score"),
                                 m_leftColumn);
    attachStudioTooltip(m_import, [] { return orvel::text(kFormatsKey); });
    buttons->addWidget(m_newSong);
    buttons->addWidget(m_import);
    buttons->addStretch(1);
    connect(m_newSong, &QAbstractButton::clicked, this, [this] {
        // The action captures nothing of the view, so it can still run after the view has gone.
        // Each member of the bundle is checked because it may be unset.
        performHomeAction([](const HomeActions &home) {
            if (home.newProject)
                home.newProject();
        });
    });
    connect(m_import, &QAbstractButton::clicked, this, [this] {
        performHomeAction([](const HomeActions &home) {
            if (home.importScore)
                home.importScore();
        });
    });
    row->addWidget(m_leftColumn, 0, Qt::AlignTop);

    auto *panel = new HomeRoundedPanel(StudioColor::StudioBackground, m_mainRow);
    m_recentPanel = panel;
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    m_recentContent = new QWidget;
    m_recentContent->setAutoFillBackground(false);
    m_recentColumn = new QVBoxLayout(m_recentContent);
    m_scroll = new ScrollMoreBelow(m_recentContent, std::nullopt, StudioColor::StudioBackground, panel);
    // The panel's rounded surface shows through the scroll area (which
    // would otherwise paint its content's background).
    m_scroll->scrollView()->viewport()->setAutoFillBackground(false);
    m_recentContent->setAutoFillBackground(false);
    panelColumn->addWidget(m_scroll, 1);
    // Both are watched because the height limit depends on both: the panel gives the available
    // height, and the content gives the row positions.
    panel->installEventFilter(this);
    m_recentContent->installEventFilter(this);
    // The panel takes the row's height up to its own maximum and keeps to
    // the top of the row.
    auto *panelSlot = new QVBoxLayout;
    panelSlot->setSpacing(0);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panelSlot->addWidget(panel, 1);
    panelSlot->addStretch(0);
    row->addLayout(panelSlot, 1);
    column->addWidget(m_mainRow, 1);
}

// Replaces the rows or the empty state with ones made from the current recent files. The recovery
// link is created on the first call and then reused, so applyScale can rely on it once this has
// run.
void HomeView::rebuildRecent()
{
    // Drop what was there: the recovery link stays, the rest is rebuilt.
    for (HomeRecentRowLabel *row : std::as_const(m_rows)) {
        // Deletion is deferred because a rebuild may be set off while a row is still handling its
        // own event, such as a choice in the menu parented to it. Hiding removes it from sight at
        // once.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    if (m_empty) {
        m_empty->hide();
        m_empty->deleteLater();
        m_empty = nullptr;
    }
    // Deleting a layout item does not delete the widget it holds, so the recovery link survives
    // this loop and is added again below.
    while (QLayoutItem *item = m_recentColumn->takeAt(0))
        delete item;

    if (!m_recovery) {
        auto *link = new HomeRecoveryLink(m_recentContent);
        // The click opens no snapshot itself; it just turns showHome off.
        connect(link, &QAbstractButton::clicked, this, [this] { m_state.setShowHome(false); });
        m_recovery = link;
    }
    m_recentColumn->addWidget(m_recovery);

    const QList<RecentFile> &files = m_state.recentFiles();
    if (files.isEmpty()) {
        m_empty = makeEmptyState(m_recentContent);
        m_recentColumn->addWidget(m_empty);
    } else {
        for (const RecentFile &file : files) {
            // A path with no summary yet gets a default-constructed one from value(), and the row
            // is updated when the reload delivers.
            auto *row = new HomeRecentRowLabel(m_state, file,
                                               m_summaries.value(file.path), m_scale,
                                               m_recentContent);
            // The handlers below run long after this loop, so they hold their own copy of the path
            // and not a reference into the recent list.
            const QString path = file.path;
            connect(row, &QAbstractButton::clicked, this, [this, path] {
                performHomeAction([url = QUrl::fromLocalFile(path)](const HomeActions &home) {
                    if (home.open)
                        home.open(url);
                });
            });
            row->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(row, &QWidget::customContextMenuRequested, this,
                    [this, row, path](const QPoint &at) {
                        QMenu *menu = makeRowMenu(path, row);
                        // The menu is shown without blocking, so it has to delete itself when it
                        // closes; otherwise each right click would leave one more menu under the
                        // row.
                        menu->setAttribute(Qt::WA_DeleteOnClose);
                        menu->popup(row->mapToGlobal(at));
                    });
            m_recentColumn->addWidget(row);
            m_rows.append(row);
        }
    }
    m_recentColumn->addStretch(1);
    followRecovery();
    // New rows and a new layout content need the current margins and scale, and the height limit
    // has to be measured again for them.
    applyScale();
}

// Builds the block shown when there are no recent files, with its sizes fixed for the current
// m_scale. It is not resized later: applyScale builds a new one when the scale differs.
QWidget *HomeView::makeEmptyState(QWidget *parent)
{
    auto *empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("HomeEmptyState"));
    // Records the scale used here, which applyScale compares with the current one to decide
    // whether this widget is out of date.
    empty->setProperty("scale", m_scale);
    auto *column = new QVBoxLayout(empty);
    column->setSpacing(10);
    const double s = m_scale;
    column->setContentsMargins(0, homePixels(60 * s), 0, homePixels(60 * s));
    const QColor ink = StudioLook::color(StudioColor::StudioTextTertiary);

    auto *symbol = new QLabel(empty);
    symbol->setPixmap(studioSymbol(QStringLiteral("music.note.list"), ink, std::max(1.0, 40 * s),
                                   devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignHCenter);
    column->addWidget(symbol);

    auto *heading = new HomeText(StudioColor::StudioTextTertiary, empty);
    heading->setText(text("最近開いた曲はまだありません"));
    // Lower bounds keep small windows readable. At s = 0.5 the heading would be 9 and becomes 12,
    // and the hint would be 7 and becomes 10.
    heading->setFont(homePixelFont(std::max(18 * s, 12.0), QFont::DemiBold));
    heading->setAlignment(Qt::AlignHCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);

    auto *hint = new HomeText(StudioColor::StudioTextTertiary, empty);
    hint->setText(text("「新規作成」か「読込作成」から始めてください"));
    hint->setFont(homePixelFont(std::max(14 * s, 10.0)));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);

    const HomeViewRules::FormatLine line = HomeViewRules::splitFormatLine(orvel::text(kFormatsKey));
    const QFont small = homePixelFont(std::max(12 * s, 10.0));
    auto *formats = new QWidget(empty);
    formats->setObjectName(QStringLiteral("HomeFormats"));
    auto *block = new QVBoxLayout(formats);
    block->setContentsMargins(homePixels(24 * s), 0, homePixels(24 * s), 0);
    block->setSpacing(2);
    auto *title = new HomeText(StudioColor::StudioTextTertiary, formats);
    title->setText(line.title);
    title->setFont(small);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    block->addWidget(title);
    auto *items = new QWidget(formats);
    auto *wrap = new HomeWrapLayout(4, 2, items);
    for (int i = 0; i < line.items.size(); ++i) {
        auto *item = new HomeText(StudioColor::StudioTextTertiary, items);
        // The separator belongs to the item before it, so a line break never starts a line with a
        // slash. Items a, b, c become "a /", "b /" and "c".
        item->setText(i + 1 < line.items.size() ? line.items.at(i) + QStringLiteral(" /")
                                                : line.items.at(i));
        item->setFont(small);
        wrap->addWidget(item);
    }
    block->addWidget(items);
    column->addWidget(formats);
    return empty;
}

// The link shows only while there are snapshots and the user has not dismissed recovery. It is
// called for changes to either and after each rebuild.
void HomeView::followRecovery()
{
    if (m_recovery)
        m_recovery->setVisible(!m_state.recoveryDismissed()
                               && !m_state.recoverableSnapshots().isEmpty());
}

QList<HomeRecentRowLabel *> HomeView::rows() const
{
    return m_rows;
}

QWidget *HomeView::recoveryLink() const
{
    return m_recovery;
}

void HomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyScale();
}

// Recomputes the scale from the view's size and applies it to all parts. It needs rebuildRecent to
// have run once, because m_recovery is used without a check.
void HomeView::applyScale()
{
    const double s = HomeViewRules::scale(width(), height());
    m_scale = s;
    m_header->layout()->setContentsMargins(homePixels(24 * s), homePixels(16 * s), homePixels(28 * s), 0);
    for (HomeSitePill *pill : std::as_const(m_pills))
        pill->setScale(s);
    if (auto *row = static_cast<QHBoxLayout *>(m_header->layout()); row->count() > 0) {
        if (QLayout *pills = row->itemAt(0)->layout())
            pills->setContentsMargins(0, homePixels(8 * s), 0, 0);
    }
    m_badge->setScale(s);
    // The title never goes below 20: s = 0.5 gives 23, while s = 0.4 would give 18.4 and is raised
    // to 20.
    m_title->setFont(homePixelFont(std::max(46 * s, 20.0), QFont::DemiBold));
    m_title->setContentsMargins(0, 2, 0, 0);
    for (int i = 0; i < m_column->count(); ++i) {
        if (QSpacerItem *spacer = m_column->itemAt(i)->spacerItem())
            spacer->changeSize(0, homePixels(18 * s), QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    // Changing a spacer's size does not reach the layout by itself; without this the column would
    // keep its cached sizes.
    m_column->invalidate();

    auto *row = static_cast<QHBoxLayout *>(m_mainRow->layout());
    row->setSpacing(homePixels(44 * s));
    row->setContentsMargins(homePixels(60 * s), 0, homePixels(60 * s), 0);
    // The column's width comes from the view's width through its own rule and not from s, unlike
    // the margins around it.
    m_leftColumn->setFixedWidth(homePixels(HomeViewRules::leftColumnWidth(width())));
    m_leftColumn->layout()->setSpacing(homePixels(14 * s));
    m_newSong->setScale(s);
    m_import->setScale(s);

    m_recentPanel->setRadius(34 * s);
    // This caps the panel at 556 * s, so at s = 0.5 it stops at 278 pixels and any further height
    // of the row stays empty below it.
    m_recentPanel->setMaximumHeight(homePixels(556 * s));
    m_recentColumn->setContentsMargins(homePixels(44 * s), homePixels(44 * s), homePixels(44 * s), homePixels(44 * s));
    m_recentColumn->setSpacing(homePixels(22 * s));
    m_recovery->setScale(s);
    for (HomeRecentRowLabel *r : std::as_const(m_rows))
        r->setScale(s);
    if (m_empty) {
        // The empty state's sizes are set as it is built.
        if (m_empty->property("scale").toDouble() != s) {
            // The new block is inserted at the old one's index, which keeps it after the recovery
            // link. The old one is hidden at once so it takes no space until its deferred
            // deletion.
            QWidget *old = m_empty;
            m_empty = makeEmptyState(m_recentContent);
            const int at = m_recentColumn->indexOf(old);
            m_recentColumn->insertWidget(at, m_empty);
            old->hide();
            old->deleteLater();
        }
    }
    m_footer->setScale(s);
    // Runs last, once the margins, row scales and panel maximum that affect the limit have been
    // set.
    measureRecent();
}

void HomeView::refreshTexts()
{
    m_title->setText(text("Orvelへようこそ。"));
    m_title->recolour();
    m_newSong->setAccessibleName(m_newSong->title());
    // A pill's text can differ in length between languages, so the layout has to ask for its size
    // hint again.
    for (QWidget *pill : std::as_const(m_pills))
        pill->updateGeometry();
    if (m_recovery)
        m_recovery->setAccessibleName(m_recovery->text());
    update();
}

// Reads the stored name and the icon afresh. Without an icon provider the badge is given an empty
// optional.
void HomeView::refreshBadge()
{
    m_badge->setName(m_defaults->value(QLatin1String(HomeViewRules::kDisplayNameKey)).toString());
    const auto &icon = HomePictures::shared().userIcon;
    m_badge->setIcon(icon ? icon() : std::nullopt);
}

// Only watches: events are passed on to the base class and never swallowed here.
bool HomeView::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_recentPanel || watched == m_recentContent)
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // One layout pass can send many of these events, so they are gathered into a single
        // measurement. Waiting for the next turn lets the layout finish, so the rows' geometry is
        // up to date when it is read.
        if (!m_measurePending) {
            m_measurePending = true;
            QTimer::singleShot(0, this, [this] {
                m_measurePending = false;
                measureRecent();
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

QList<double> HomeView::recentRowBottoms() const
{
    // The rule adds the list's top padding itself: the rows lie below it
    // in the list's own layout.
    const int padding = m_recentColumn->contentsMargins().top();
    QList<double> bottoms;
    // QRect::bottom() is the last pixel inside the rectangle, hence the + 1. A row at y = 44 with
    // height 50 under a padding of 44 has bottom() 93 and yields 50.
    for (HomeRecentRowLabel *row : std::as_const(m_rows))
        bottoms.append(row->geometry().bottom() + 1 - padding);
    return bottoms;
}

void HomeView::measureRecent()
{
    const std::optional<double> limit =
        HomeViewRules::recentMaxHeight(recentRowBottoms(), m_recentPanel->height(), m_scale);
    // Setting a maximum height can cause another resize, which the event filter answers with
    // another measurement. Stopping when the limit is unchanged ends that cycle.
    if (limit == m_recentMaxHeight)
        return;
    m_recentMaxHeight = limit;
    // No limit means the scroll area may grow freely, which Qt expresses with QWIDGETSIZE_MAX.
    m_scroll->scrollView()->setMaximumHeight(limit ? homePixels(*limit) : QWIDGETSIZE_MAX);
}

void HomeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
}

void HomeView::performHomeAction(std::function<void(const HomeActions &)> action)
{
    AppState &state = m_state;
    if (!state.homeActions && state.editorWindowIsOpen && !state.editorWindowIsOpen()
        && state.openEditorWindow)
        state.openEditorWindow();
    // The action is held until a later turn, so the state is guarded against having been destroyed
    // by then. The view is not captured, which lets the panel close in the meantime.
    QPointer<AppState> guard(&state);
    state.environment().schedule(0, [guard, action = std::move(action)] {
        if (guard)
            guard->whenHomeActionsReady(action);
    });
}

QUrl HomeView::siteURL(SiteLink link)
{
    return link == SiteLink::Orvel ? productPageURL() : neutrinoSiteURL();
}

QString HomeView::siteAccessibleText(SiteLink link)
{
    if (link == SiteLink::Orvel)
        return text("Orvel の公式サイトを開く");
    // The host name is taken from the address itself, so the text and the page that opens cannot
    // disagree.
    return localizedFormat(QStringLiteral("NEUTRINO の公式サイトを開く（%@）"), neutrinoSiteURL().host());
}

void HomeView::openSite(SiteLink link)
{
    const QUrl url = siteURL(link);
    // An invalid address or an empty opener makes the click do nothing.
    if (url.isValid() && m_openURL)
        m_openURL(url);
}

// Takes effect with the next reloadSummaries; a load already running keeps the copy it was started
// with.
void HomeView::setSummaryLoader(std::function<RecentProjectSummary(const QString &)> load)
{
    m_loadSummary = std::move(load);
}

void HomeView::setURLOpener(std::function<void(const QUrl &)> open)
{
    m_openURL = std::move(open);
}

void HomeView::reloadSummaries()
{
    // Raising the number makes loads in flight stale. If load 1 is running when this call makes
    // the number 2, load 1 sees 2 != 1 and stops before its next file.
    const uint64_t generation = ++*m_reloadGeneration;
    QStringList paths;
    for (const RecentFile &file : m_state.recentFiles())
        paths.append(file.path);
    // The work gets copies of the paths and the loader plus the shared counter, and never touches
    // the view. Members and rows are changed only in the second function.
    runInBackground(
        this,
        [paths, load = m_loadSummary, latest = m_reloadGeneration, generation] {
            QHash<QString, RecentProjectSummary> loaded;
            for (const QString &path : paths) {
                if (latest->load() != generation)
                    break;
                // A load that broke off early returns a partial table, which is harmless because
                // the check below drops it for the same reason.
                loaded.insert(path, load(path));
            }
            return loaded;
        },
        [this, generation](QHash<QString, RecentProjectSummary> loaded) {
            // A reload that finished after a newer one started is stale.
            if (generation != m_reloadGeneration->load())
                return;
            m_summaries = std::move(loaded);
            // Rows may have been rebuilt since the load began, so summaries are matched by path
            // and not by position.
            for (HomeRecentRowLabel *row : std::as_const(m_rows))
                row->setSummary(m_summaries.value(row->file().path));
        });
}

// The caller owns the menu's lifetime. The actions hold a copied path and a guarded state, so
// neither depends on the view.
QMenu *HomeView::makeRowMenu(const QString &path, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->addAction(text("ファイルマネージャーで表示"), [path] { revealInFileManager(path); });
    QPointer<AppState> state(&m_state);
    menu->addAction(text("一覧から外す"), [state, path] {
        if (state)
            state->removeRecentFile(path);
    });
    return menu;
}

void HomeView::showUserEditor()
{
    // The popover is built on first use and kept for later openings. The weak pointer turns null
    // if it is destroyed elsewhere, and a new one is then made here.
    if (!m_popover) {
        m_popover = new PopoverFrame;
        m_popover->setMouseReplay(true);
        auto *editor = new HomeUserEditor(m_defaults);
        // The edited name goes straight to the badge, so it follows typing without reading the
        // settings again.
        connect(editor, &HomeUserEditor::nameEdited, m_badge, &HomeUserBadge::setName);
        connect(editor, &HomeUserEditor::chooseIconRequested, this, &HomeView::chooseUserIcon);
        m_popover->setContent(editor);
    }
    m_popover->showAt(m_badge, PopoverFrame::Edge::Below);
}

bool HomeView::userEditorShown() const
{
    return m_popover && m_popover->isVisible();
}

PopoverFrame *HomeView::userPopover() const
{
    return m_popover;
}

HomeUserEditor *HomeView::userEditor() const
{
    return m_popover ? qobject_cast<HomeUserEditor *>(m_popover->content()) : nullptr;
}

// Hides the popover before the chooser opens over the view's window. Nothing is returned here; the
// badge rereads the icon in the callback registered by the constructor.
void HomeView::chooseUserIcon()
{
    if (m_popover)
        m_popover->hide();
    if (const auto &choose = HomePictures::shared().chooseUserIcon)
        choose(window(), text("アイコンの位置と大きさ"));
}

} // namespace orvel
