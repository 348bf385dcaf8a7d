#pragma once

#include "synthesis/neutrino_folder_check_list.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace orvel {

// The settings' "フォルダ確認" card: the five checks of the NEUTRINO folder,
// one row each. The test start of the engine runs off the main thread
// whenever the folder or the refresh token changes; an answer for an
// earlier folder or token is dropped, and the row shows "checking" until
// the current one arrives. Nothing here changes the disk.
class DirectoryStatusView : public QWidget {
    Q_OBJECT

  public:
    using ExecutableCheck = NEUTRINOInstallationFinder::ExecutableCheck;
    // Blocking; runs on a pool thread.
    using Checker = std::function<ExecutableCheck(const QString &folder)>;

    explicit DirectoryStatusView(Checker checker = {}, QWidget *parent = nullptr);

    // Shows `folder`; a new folder or token starts the test start again.
    void setInput(const QString &folder, const QString &refreshToken);
    QString folder() const { return m_folder; }
    QString refreshToken() const { return m_token; }

    // The rows as last shown.
    const QList<NEUTRINOFolderCheckList::CheckItem> &items() const { return m_items; }
    const std::optional<ExecutableCheck> &testStart() const { return m_exec; }
    // Texts of each row: title, note, message, trailing label.
    QStringList rowTexts(int row) const;
    // Re-reads the disk (items 1 to 4) and redraws.
    void rebuild();

  Q_SIGNALS:
    void testStartAnswered();
    // After every rebuild: items() holds what the disk shows now.
    void rowsChanged();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void startTestStart();

    Checker m_checker;
    QString m_folder;
    QString m_token;
    std::optional<ExecutableCheck> m_exec;
    uint64_t m_generation = 0;
    QList<NEUTRINOFolderCheckList::CheckItem> m_items;
    QVBoxLayout *m_rows;
    QList<QStringList> m_rowTexts;
};

} // namespace orvel
