#pragma once

#include "base/ui/kept_drawing.h"
#include "synthesis/character_model.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

class QPainter;

namespace orvel {

class UserImageStore;
class VoiceColorStore;

// What an avatar is drawn from; none means the shared store.
struct VoiceAvatarSources {
    UserImageStore *images = nullptr;
    const VoiceColorStore *colors = nullptr;
};

// The small picture that stands for a NEUTRINO voice: its picture (the
// user's own, else the voice folder's "icon.png"), else its initials on a
// disc of the voice's colour, else, for a track without a voice, a person
// with a question mark. Everything is sized from the rectangle given, which
// is always filled; the shape clips it further (a circle, a rounded square).
class VoiceAvatarView : public QWidget {
    Q_OBJECT

  public:
    enum class Shape { Rectangle, Circle, RoundedSquare };

    using Sources = VoiceAvatarSources;

    struct Look {
        QString voice; // empty: a track without a voice
        QColor tint;   // the backdrop, as a rule the track's or voice's colour
        Shape shape = Shape::Rectangle;
        double cornerRadius = 0; // RoundedSquare only
    };

    explicit VoiceAvatarView(QWidget *parent = nullptr);
    VoiceAvatarView(const QString &voice, const QColor &tint, QWidget *parent = nullptr);

    // Painted views (list rows) draw the same avatar through this. `voices`
    // is the application's current voice list.
    static void paint(QPainter &painter, const QRectF &rect, const Look &look,
                      const QList<CharacterModel> &voices, const Sources &sources = {});

    // What the front layer shows.
    enum class Content { Picture, Initials, Placeholder };
    static Content content(const QString &voice, const QList<CharacterModel> &voices,
                           const Sources &sources = {});
    // The initials shown for a voice: its badge's label in this voice list,
    // else its first character in upper case.
    static QString initials(const QString &voice, const QList<CharacterModel> &voices,
                            const Sources &sources = {});

    const Look &look() const { return m_look; }
    void setVoice(const QString &voice);
    void setTint(const QColor &tint);
    void setShape(Shape shape, double cornerRadius = 0);
    // The voice list pictures and badges come from; app/ui's
    // VoiceAvatarBinding keeps it equal to the application's.
    void setCharacters(const QList<CharacterModel> &voices);
    const QList<CharacterModel> &characters() const { return m_voices; }
    // Before the first paint; tests give their own stores.
    void setSources(const Sources &sources);

    QSize sizeHint() const override { return {40, 40}; }
    // How opaque it is laid over what lies beneath: below 1 it is drawn into
    // a transparent picture of its own and laid down faded, as a dimming
    // opacity effect would, without the effect's drawing of the whole widget
    // into a new picture at every paint; at 1 it draws itself straight over
    // what lies beneath, and keeps what it drew with that backdrop.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    // Whether it keeps a picture of itself to draw while dimmed.
    bool hasDimmedPicture() const { return !m_dimmedPicture.isNull(); }

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

  private:
    void follow();
    // Repaints, and lets go of the picture kept for a dimmed avatar.
    void changed();
    // Whether this paint draws into the transparent picture a dimming
    // opacity effect composes, on whole device pixels.
    bool paintsForDimming(const QPainter &painter) const;
    // The avatar drawn into a transparent picture at `ratio`.
    QImage drawnAlone(qreal ratio) const;

    Look m_look;
    QList<CharacterModel> m_voices;
    Sources m_sources;
    QList<QMetaObject::Connection> m_connections;
    double m_opacity = 1.0;
    // The avatar as it is drawn for dimming, kept while it stays: a mute or
    // a solo dims and lights avatars without changing them.
    QImage m_dimmedPicture;
    // The avatar drawn at full opacity over its backdrop, likewise.
    KeptDrawing m_drawnOver;
};

} // namespace orvel
