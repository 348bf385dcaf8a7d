#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QToolButton;

namespace orvel {

class EditorController;
class StudioSymbolButton;

// The editor's top row: logo, document symbol, song title, version, the
// unsaved-changes dot and the file name; after a flexible space home, the
// re-synthesis button (while the pitch curve or the timing is edited), the
// mixdown menu button, mixer, snapshot, history and settings. The whole row
// is disabled while the home panel shows.
class EditorToolbar : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kTitleMaxWidth = 260;
    static constexpr double kFileNameMaxWidth = 140;

    explicit EditorToolbar(EditorController &controller, QWidget *parent = nullptr);

    // The title shown: "無題" for the default title "Untitled".
    static QString displayTitle(const QString &title);

    QLabel *titleLabel() const { return m_title; }
    QLabel *versionLabel() const { return m_version; }
    QWidget *dirtyDot() const { return m_dirtyDot; }
    QLabel *fileNameLabel() const { return m_fileName; }
    StudioSymbolButton *homeButton() const { return m_home; }
    QWidget *resynthButton() const { return m_resynth; }
    QToolButton *mixdownButton() const { return m_mixdown; }
    QMenu *mixdownMenu() const { return m_menu; }
    StudioSymbolButton *mixerButton() const { return m_mixer; }
    StudioSymbolButton *snapshotButton() const { return m_snapshot; }
    StudioSymbolButton *historyButton() const { return m_history; }
    StudioSymbolButton *settingsButton() const { return m_settings; }
    // Fills the mixdown menu from the state as it is now.
    void rebuildMixdownMenu();
    void refresh();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    void retranslate();
    void updateMixdownButton();

    EditorController &m_controller;
    QLabel *m_title = nullptr;
    QLabel *m_version = nullptr;
    QWidget *m_dirtyDot = nullptr;
    QLabel *m_fileName = nullptr;
    StudioSymbolButton *m_home = nullptr;
    QWidget *m_resynth = nullptr;
    QToolButton *m_mixdown = nullptr;
    QMenu *m_menu = nullptr;
    StudioSymbolButton *m_mixer = nullptr;
    StudioSymbolButton *m_snapshot = nullptr;
    StudioSymbolButton *m_history = nullptr;
    StudioSymbolButton *m_settings = nullptr;
    QString m_fullTitle;
    QString m_fullFileName;
    // What a label's shortened text was fitted from: every edit refreshes
    // the toolbar, and shortening measures the whole text again.
    struct FittedText {
        QString full;
        QFont font;
        bool operator==(const FittedText &) const = default;
    };
    std::optional<FittedText> m_titleFitted;
    std::optional<FittedText> m_fileNameFitted;
    void fit(QLabel *label, const QString &full, double maxWidth, std::optional<FittedText> &fitted);
    // What the mixdown button was last given: a new style sheet restyles
    // the whole button, so it is set again only when its face changes.
    struct MixdownFace {
        bool busy = false;
        QString text;
        QString symbol;
        QString accessibleName;
        QColor tint;
        QFont font;
        double devicePixelRatio = 1.0;
        friend bool operator==(const MixdownFace &, const MixdownFace &) = default;
    };
    std::optional<MixdownFace> m_mixdownFace;
};

} // namespace orvel
