#pragma once

#include "app/home/home_actions.h"
#include "app/recent/recent_project_summary.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSettings>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QVBoxLayout;

namespace orvel {

class AppState;
class HomeBigButton;
class HomeFooter;
class HomeRecentRowLabel;
class HomeRecoveryLink;
class HomeRoundedPanel;
class HomeSitePill;
class HomeText;
class HomeUserBadge;
class HomeUserEditor;
class PopoverFrame;
class ScrollMoreBelow;

// The home panel's content: the welcome title, the two site links, the
// user's badge, the two big buttons, the recent songs with the autosave
// link, and the footer with the version. Everything that needs the editor
// goes through the editor's home actions; the view never opens or creates
// a song itself. Every size follows the scale s of the view's size.
class HomeView : public QWidget {
    Q_OBJECT

  public:
    enum class SiteLink { Orvel, Neutrino };

    explicit HomeView(AppState &state, QWidget *parent = nullptr);
    ~HomeView() override;

    double scale() const { return m_scale; }

    // Runs `action` with the editor's home actions: asks for the editor
    // window first when there is neither a window nor a bundle, then waits
    // for the bundle on the next turn (the state checks 40 times).
    void performHomeAction(std::function<void(const HomeActions &)> action);

    static QUrl siteURL(SiteLink link);
    static QString siteAccessibleText(SiteLink link);
    void openSite(SiteLink link);

    // What loads one summary (tests slow it down) and what opens a web
    // address (tests keep the browser closed).
    void setSummaryLoader(std::function<RecentProjectSummary(const QString &path)> load);
    void setURLOpener(std::function<void(const QUrl &)> open);

    // Starts a reload of every recent file's summary; only the newest
    // reload's result is applied.
    void reloadSummaries();
    const QHash<QString, RecentProjectSummary> &summaries() const { return m_summaries; }

    // The context menu of a recent row.
    QMenu *makeRowMenu(const QString &path, QWidget *parent);

    // The name-and-icon popover.
    void showUserEditor();
    bool userEditorShown() const;
    void chooseUserIcon();

    // Parts, for tests and screenshots.
    QList<HomeRecentRowLabel *> rows() const;
    QWidget *recoveryLink() const;
    QWidget *emptyState() const { return m_empty; }
    HomeBigButton *newSongButton() const { return m_newSong; }
    HomeBigButton *importButton() const { return m_import; }
    HomeUserBadge *userBadge() const { return m_badge; }
    HomeUserEditor *userEditor() const;
    PopoverFrame *userPopover() const;
    ScrollMoreBelow *recentScroll() const { return m_scroll; }
    std::optional<double> recentMaxHeight() const { return m_recentMaxHeight; }
    // Each row's bottom edge as the list's rule takes it: below the list's
    // top padding.
    QList<double> recentRowBottoms() const;

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildHeader(QVBoxLayout *column);
    void buildMainRow(QVBoxLayout *column);
    void rebuildRecent();
    QWidget *makeEmptyState(QWidget *parent);
    void followRecovery();
    void applyScale();
    void refreshTexts();
    void refreshBadge();
    void measureRecent();

    AppState &m_state;
    std::shared_ptr<QSettings> m_defaults;
    double m_scale = 1;
    QHash<QString, RecentProjectSummary> m_summaries;
    // The newest reload's number, shared with the loads in flight: a stale
    // one stops before its next file.
    std::shared_ptr<std::atomic<uint64_t>> m_reloadGeneration =
        std::make_shared<std::atomic<uint64_t>>(0);
    std::function<RecentProjectSummary(const QString &)> m_loadSummary;
    std::function<void(const QUrl &)> m_openURL;
    std::optional<double> m_recentMaxHeight;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_header = nullptr;
    QList<HomeSitePill *> m_pills;
    HomeUserBadge *m_badge = nullptr;
    HomeText *m_title = nullptr;
    QWidget *m_mainRow = nullptr;
    QWidget *m_leftColumn = nullptr;
    HomeBigButton *m_newSong = nullptr;
    HomeBigButton *m_import = nullptr;
    HomeRoundedPanel *m_recentPanel = nullptr;
    ScrollMoreBelow *m_scroll = nullptr;
    QWidget *m_recentContent = nullptr;
    QVBoxLayout *m_recentColumn = nullptr;
    HomeRecoveryLink *m_recovery = nullptr;
    QWidget *m_empty = nullptr;
    QList<HomeRecentRowLabel *> m_rows;
    HomeFooter *m_footer = nullptr;
    QPointer<PopoverFrame> m_popover;
    bool m_measurePending = false;
};

} // namespace orvel
