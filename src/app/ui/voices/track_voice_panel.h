#pragma once

#include "editor/ui/pictures/user_image_adjust_sheet.h"
#include "app/ui/voices/voice_picker_list.h"

#include <QUuid>
#include <QWidget>

#include <functional>

namespace orvel {

class AppState;
class PianoRollViewModel;
class StudioLabel;
class ToolButton;

struct TrackVoicePanelServices {
    VoicePickerServices list;
    // The picture chooser; none: the file dialog and crop sheet.
    std::function<void(UserImageShape, const QString &title, UserImageAdjustSheet::SaveAction)>
        chooseImage;
};

// The voice panel under an open track card of the arrangement: a small
// header ("声") with buttons to choose the voice's picture, scan the
// NEUTRINO folder again and close the panel, over the voice list. Picking a
// voice makes the track current, gives it the voice (one undo step, the
// track taking the voice's colour) and closes the panel through `onPicked`.
// The panel follows its track by id wherever the track moves; a track not in
// the song shows nothing, and when the panel's track goes (deleted, or the
// song replaced) the panel closes through `onPicked` as well.
class TrackVoicePanel : public QWidget {
    Q_OBJECT

  public:
    using Services = TrackVoicePanelServices;

    TrackVoicePanel(AppState &state, PianoRollViewModel &viewModel, const QUuid &trackID,
                    std::function<void()> onPicked, Services services = {},
                    QWidget *parent = nullptr);

    const QUuid &trackID() const { return m_trackID; }
    // The track's place in the song now; -1 when it is not in the song.
    qsizetype index() const;
    // The list's pick: select, set the voice, close.
    void pick(const QString &voice);
    // The picture button: choose and crop a picture for the track's voice.
    void choosePicture();

    // The voice colour of the border, as text.
    QString borderHex() const;
    VoicePickerList *list() const { return m_list; }
    StudioLabel *header() const { return m_header; }
    ToolButton *pictureButton() const { return m_picture; }
    ToolButton *rescanButton() const { return m_rescan; }
    ToolButton *closeButton() const { return m_close; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString trackVoice() const;
    bool hasTrack() const;
    void refresh();

    AppState &m_state;
    PianoRollViewModel &m_viewModel;
    QUuid m_trackID;
    // The track was in the song at some point: its going closes the panel.
    bool m_trackSeen = false;
    std::function<void()> m_onPicked;
    Services m_services;
    StudioLabel *m_header = nullptr;
    ToolButton *m_picture = nullptr;
    ToolButton *m_rescan = nullptr;
    ToolButton *m_close = nullptr;
    VoicePickerList *m_list = nullptr;
};

} // namespace orvel
