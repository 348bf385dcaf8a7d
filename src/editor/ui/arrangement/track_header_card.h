#pragma once

#include <QColor>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;

namespace orvel {

class PianoRollViewModel;
class PopoverFrame;
class TrackCardFrame;
class TrackNameLabel;
class TrackVoiceButton;

// The card at the left of a track's row: the voice's picture, the track's
// name, the voice that sings it, mute and solo switches, a pan slider and a
// volume fader. A click makes the track current, a double click opens it in
// the piano roll, and the menu renames, recolours, duplicates and deletes
// it and manages the voice's picture. It keeps no copy of the track: each
// refresh reads it from the editing model by id, and every change goes
// back through the model.
class TrackHeaderCard : public QWidget {
    Q_OBJECT

  public:
    // A control of the card made elsewhere (the mixer's switches and faders,
    // the voice picture), and how the card shows the track's state on it.
    struct Switch
    {
        QWidget *widget = nullptr;
        std::function<void(bool on)> show;
    };
    struct Fader
    {
        QWidget *widget = nullptr;
        std::function<void(double value, const QColor &tint)> show;
    };
    struct Avatar
    {
        QWidget *widget = nullptr;
        std::function<void(const QString &voice, const QColor &tint)> show;
        // Dims the avatar; without it the card dims it with an opacity effect.
        std::function<void(double opacity)> fade;
    };
    enum class SwitchKind { Mute, Solo };
    enum class FaderKind { Pan, Volume };

    // What the card's pieces are; each has a plain stand-in.
    struct Parts
    {
        // `tooltipKey` is the untranslated help text for the switch's state.
        std::function<Switch(QWidget *parent, SwitchKind kind, const QColor &onColor,
                             std::function<QString()> tooltipKey, std::function<void()> toggle)>
            makeSwitch;
        std::function<Fader(QWidget *parent, FaderKind kind, std::function<void()> onBegin,
                            std::function<void(double)> onChange)>
            makeFader;
        // By default the voice's avatar.
        std::function<Avatar(QWidget *parent)> makeAvatar;
        // The voice's own picture (the user's): whether there is one, removing
        // it and choosing one; by default the shared picture store and the
        // picture chooser.
        std::function<bool(const QString &voice)> hasVoiceImage;
        std::function<void(const QString &voice)> removeVoiceImage;
        std::function<void(const QString &voice, QWidget *parent)> chooseVoiceImage;
    };
    static Parts &parts();

    static constexpr int kHeight = 84;
    static constexpr double kCornerRadius = 10.0;

    TrackHeaderCard(PianoRollViewModel &model, const QUuid &trackID, QWidget *parent = nullptr);
    ~TrackHeaderCard() override;

    // Supplied by the host.
    std::function<void()> onToggleVoice;
    std::function<void()> onOpenRoll;
    // Whether the track's voice still has to be synthesised.
    std::function<bool(const QUuid &trackID)> needsSynthesis;
    // Shows the context menu; by default QMenu::exec at the pointer.
    std::function<void(QMenu &menu, const QPoint &globalPos)> presentMenu;

    const QUuid &trackID() const { return m_trackID; }
    // The track's place in the song, -1 when it is gone.
    qsizetype index() const;
    // Reads the track again; repaints only when what the card shows changed.
    void refresh();

    bool isAudible() const { return m_shown.audible; }
    bool isSelected() const { return m_shown.selected; }
    bool isRenaming() const { return m_renaming; }
    QLineEdit *nameField() const { return m_nameField; }
    TrackNameLabel *nameLabel() const { return m_name; }
    QAbstractButton *voiceButton() const;
    QWidget *warning() const { return m_warning; }
    QWidget *avatar() const { return m_avatar.widget; }
    QWidget *muteSwitch() const { return m_mute.widget; }
    QWidget *soloSwitch() const { return m_solo.widget; }
    QWidget *panFader() const { return m_pan.widget; }
    QWidget *volumeFader() const { return m_volume.widget; }
    PopoverFrame *colorPopover() const;

    // Makes the track current and opens it in the piano roll: the double
    // click, the menu's first item and the card's accessibility action.
    void openRoll();
    void startRename();
    void commitRename();
    void cancelRename();
    void openColorPicker();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Shown
    {
        bool valid = false;
        QString name;
        QString voice;
        QString colorHex;
        bool selected = false;
        bool audible = true;
        bool muted = false;
        bool solo = false;
        double volume = 1.0;
        double pan = 0.0;
        bool expanded = false;
        bool warning = false;

        friend bool operator==(const Shown &, const Shown &) = default;
    };
    Shown read() const;
    void present(const Shown &shown);
    void select();
    void runMenuItem(int item, const QString &voice);

    QPointer<PianoRollViewModel> m_model;
    QUuid m_trackID;
    Shown m_shown;
    Avatar m_avatar;
    TrackNameLabel *m_name = nullptr;
    QLineEdit *m_nameField = nullptr;
    QWidget *m_warning = nullptr;
    TrackVoiceButton *m_voiceButton = nullptr;
    Switch m_mute;
    Switch m_solo;
    Fader m_pan;
    Fader m_volume;
    TrackCardFrame *m_frame = nullptr;
    QPointer<PopoverFrame> m_colorPopover;
    bool m_renaming = false;
    std::optional<QUuid> m_renamingID;
};

} // namespace orvel
