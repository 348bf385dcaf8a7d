#pragma once

#include "editor/voices/voice_picker_contents.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace orvel {

class AppState;
class AuditionStore;
class CharacterPreviewPlayer;
class UserImageStore;
class VoiceAuditionButton;
class VoiceAvatarView;
class VoiceColorStore;

// What the voice list works with; none means the shared one.
struct VoicePickerServices {
    AuditionStore *auditions = nullptr;
    CharacterPreviewPlayer *player = nullptr;
    UserImageStore *images = nullptr;
    const VoiceColorStore *colors = nullptr;
    // "設定を開く"; none: the settings window.
    std::function<void()> openSettings;
};

// The list of NEUTRINO voices under a track card: the settings' voice, then
// every installed voice with its picture and audition button. It changes
// nothing itself; a click anywhere on a row hands the row's voice name (the
// empty name for the settings' voice) to `onPick`. Without a NEUTRINO
// folder, while the voices are scanned and when there are none it shows a
// message or a progress indicator instead.
class VoicePickerList : public QWidget {
    Q_OBJECT

  public:
    using Services = VoicePickerServices;

    VoicePickerList(AppState &state, QString selected, std::function<void(const QString &)> onPick,
                    Services services = {}, QWidget *parent = nullptr);

    const QString &selected() const { return m_selected; }
    // The host follows the song (an undo moves the mark back).
    void setSelected(const QString &selected);
    const VoicePickerContents &contents() const { return m_contents; }

    // Has the audition store prepare every voice's sample, the selected one
    // first, unless a synthesis runs or the voices are not loaded yet.
    void prefetchAuditions();

    // The parts of what is shown (tests).
    int rowCount() const { return int(m_rows.size()); }
    QWidget *row(int index) const { return m_rows.value(index); }
    VoiceAvatarView *avatar(int index) const;
    VoiceAuditionButton *auditionButton(int index) const;
    QAbstractButton *settingsButton() const { return m_settingsButton; }
    QWidget *progressIndicator() const { return m_progress; }

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void rebuild();
    QWidget *makeRow(const VoicePickerContents::Row &row);
    QWidget *makeMessage(const QString &text);

    AppState &m_state;
    QString m_selected;
    std::function<void(const QString &)> m_onPick;
    Services m_services;
    VoicePickerContents m_contents;
    QWidget *m_body = nullptr;
    QList<QWidget *> m_rows;
    QAbstractButton *m_settingsButton = nullptr;
    QWidget *m_progress = nullptr;
    // The audition buttons of the rows a rebuild replaces, by voice.
    QHash<QString, QPointer<VoiceAuditionButton>> m_keptAuditions;
};

} // namespace orvel
