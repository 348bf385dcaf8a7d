#pragma once

#include "editor/voices/character_card.h"
#include "editor/ui/voices/voice_audition_button.h"
#include "synthesis/character_model.h"
#include "synthesis/neutrino_config.h"

#include <QAbstractButton>
#include <QImage>

#include <functional>
#include <optional>

namespace orvel {

class AuditionStore;
class CharacterPreviewPlayer;

// One voice in a voice picker: its picture ("icon.png" of the voice folder,
// else its badge), its name, whether it is the chosen one, and in the
// picture's corner the audition: a progress ring while it is prepared, a
// mark with the message when it failed, else a play button that plays the
// cached audition (making it first when needed) and stops it again.
// Pressing anywhere else selects the voice.
class CharacterCardView : public QAbstractButton {
    Q_OBJECT

  public:
    // What an audition is made and played with, as for the list's button.
    using Services = VoiceAuditionButton::Services;

    static constexpr int kPicture = 64;
    static constexpr int kInset = 14;
    static constexpr int kSpacing = 10;
    static constexpr int kNameHeight = 32;

    CharacterCardView(CharacterModel character, std::optional<CharacterCard::Badge> badge,
                      bool isSelected, Services services, QWidget *parent = nullptr);

    const CharacterModel &character() const { return m_character; }
    void setSelected(bool selected);
    void setBadge(std::optional<CharacterCard::Badge> badge);
    bool isPlayingPreview() const { return m_playing; }
    QAbstractButton *auditionButton() const;
    // The status element: "preparing", "failed" or "button".
    QString statusKind() const;
    // The arc a progress draws, as a fraction of the circle.
    static double arcFraction(double progress);

    // The voice folder's "icon.png" through the user image store's reader
    // (capped in size, decoded on the side, kept until the file changes or
    // goes); a null image when there is none or until it is decoded.
    static QString voicePicturePath(const QString &voiceFolder);
    static QImage voicePicture(const QString &voiceFolder);

    // The audition button's action.
    void pressAudition();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    AuditionStore &auditions() const;
    CharacterPreviewPlayer &player() const;
    void play(const QString &path);
    void placeStatus();
    void updateStatusName();
    QRect pictureRect() const;

    CharacterModel m_character;
    std::optional<CharacterCard::Badge> m_badge;
    bool m_selected;
    Services m_services;
    bool m_playing = false;
    class StatusElement *m_status;
};

} // namespace orvel
