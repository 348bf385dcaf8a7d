#pragma once

#include "editor/voices/voice_audition_look.h"
#include "synthesis/neutrino_config.h"

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace orvel {

class AuditionStore;
class CharacterPreviewPlayer;

// The small button beside a voice in the voice picker list that lets the
// user hear the voice: a ring while its audition is being made, a warning
// (with the store's message as its tooltip) once that failed, else a play
// button, which shows stop while its sample sounds.
class VoiceAuditionButton : public QAbstractButton {
    Q_OBJECT

  public:
    struct Services {
        AuditionStore *auditions = nullptr;       // none: the shared store
        CharacterPreviewPlayer *player = nullptr; // none: the shared player
        // The user's NEUTRINO settings an audition is made with.
        std::function<NEUTRINOConfig()> config;
    };

    static constexpr int kWidth = 26;
    static constexpr int kHeight = 22;
    static constexpr int kRing = 16;

    VoiceAuditionButton(QString voice, Services services, QWidget *parent = nullptr);
    ~VoiceAuditionButton() override;

    const QString &voice() const { return m_voice; }
    bool isPlaying() const { return m_playing; }
    VoiceAuditionLook look() const;

    // The click: stops its sample while it sounds; otherwise plays the
    // voice's audition, making it first when there is none yet.
    void press();

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    AuditionStore &auditions() const;
    CharacterPreviewPlayer &player() const;
    void stateChanged(const QString &voice);
    void refresh();

    QString m_voice;
    Services m_services;
    bool m_playing = false;
    bool m_hovered = false;
};

} // namespace orvel
