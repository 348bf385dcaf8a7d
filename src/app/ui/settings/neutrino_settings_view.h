#pragma once

#include "app/app_relaunch.h"
#include "app/ui/settings/ai_connect_card.h"
#include "app/ui/settings/directory_status_view.h"
#include "app/ui/settings/neutrino_setup_fixup_card.h"

#include <QButtonGroup>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace orvel {

class AppState;
class CleanupPolicyCard;
class CleanupPolicyStore;
class NEUTRINOFolderVerdictRow;
class PathRowView;
class StudioLabel;

// The settings window's content: the NEUTRINO folder with its check list
// and repair card, the automatic-fix rules, text size, theme and language
// (with a restart so Qt's own texts follow), and the AI connection. Every
// control acts at once through its owner; there is no Apply button.
class NEUTRINOSettingsView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kPageWidth = 860;

    // What the pane asks of its surroundings; standard() is the application's.
    struct Services {
        // The folder the user chose, or none when they cancelled.
        std::function<std::optional<QString>(QWidget *parent)> chooseFolder;
        AppRelaunch::Launcher launcher;
        // Ends the application normally (queued after a successful restart).
        std::function<void()> quit;
        DirectoryStatusView::Checker checker;
        NEUTRINOSetupFixupCard::Services fixup = NEUTRINOSetupFixupCard::Services::standard();
        AIConnectCard::Environment ai = AIConnectCard::Environment::standard();
        CleanupPolicyStore *cleanupPolicy = nullptr; // none: the shared store
        static Services standard();
    };

    explicit NEUTRINOSettingsView(AppState &state, Services services = Services::standard(),
                                  QWidget *parent = nullptr);

    // The browse action of the folder row. A folder that passes the check
    // list's parts is taken at once; any other is only shown, with its
    // verdict, while the folder in use stays in config.json.
    void chooseFolder();
    // The chosen folder not taken (yet); none while the pane shows the
    // folder in use.
    const std::optional<QString> &chosenFolder() const { return m_chosen; }
    // The restart button's action: false (with the reason shown) when the
    // new instance could not be started; the application then stays.
    bool relaunchApplication();

    // "<re-check count>-<repair revision>".
    QString refreshToken() const;
    DirectoryStatusView *checkList() const { return m_checkList; }
    NEUTRINOSetupFixupCard *fixupCard() const { return m_fixup; }
    CleanupPolicyCard *cleanupCard() const { return m_cleanup; }
    AIConnectCard *aiCard() const { return m_ai; }
    PathRowView *folderRow() const { return m_folderRow; }
    // Whether the chosen folder is NEUTRINO; shown while a folder is set.
    NEUTRINOFolderVerdictRow *folderVerdict() const { return m_verdict; }
    QButtonGroup *textSizePicker() const { return m_textSize; }
    QButtonGroup *themePicker() const { return m_theme; }
    QButtonGroup *languagePicker() const { return m_language; }
    StudioLabel *relaunchMessage() const { return m_relaunchMessage; }

  private:
    QWidget *folderCard();
    QWidget *optionCard(const QString &symbol, const QString &titleKey, const QString &captionKey,
                        QButtonGroup *group, const QList<std::pair<int, QString>> &segments,
                        bool stretched, QVBoxLayout **contentOut = nullptr);
    // The chosen folder, else the one in use.
    QString shownFolder() const;
    // Takes `folder` when it passes, else shows it as chosen.
    void offerFolder(const QString &folder);
    void takeFolder(const QString &folder);
    void refreshFolder();
    void refreshVerdict();
    void refreshPickers();

    AppState &m_state;
    Services m_services;
    int64_t m_folderCheckToken = 0;
    std::optional<QString> m_chosen;
    // The folder in use as last seen: a change from elsewhere drops the
    // chosen one.
    QString m_folderInUse;
    QVBoxLayout *m_items = nullptr;
    PathRowView *m_folderRow = nullptr;
    QWidget *m_folderCard = nullptr;
    NEUTRINOFolderVerdictRow *m_verdict = nullptr;
    DirectoryStatusView *m_checkList = nullptr;
    NEUTRINOSetupFixupCard *m_fixup = nullptr;
    CleanupPolicyCard *m_cleanup = nullptr;
    AIConnectCard *m_ai = nullptr;
    QButtonGroup *m_textSize = nullptr;
    QButtonGroup *m_theme = nullptr;
    QButtonGroup *m_language = nullptr;
    StudioLabel *m_relaunchMessage = nullptr;
    QList<std::pair<QAbstractButton *, QString>> m_lookedUpButtons;
};

} // namespace orvel
