#pragma once

#include "editor/arrangement/track_lane_layout.h"
#include "editor/arrangement/track_lane_notes.h"
#include "editor/ui/arrangement/track_lane_state.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRect>

#include <optional>
#include <utility>

class QPainter;

namespace orvel {

// How a lane is drawn: the background, the bar and beat grid, the lines
// between notes, the notes, the playhead, the veil over a track not heard
// and the current track's outline, clipped to the lane's rounded frame.
//
// It keeps a picture of the lane between its corners as it looks under the
// playhead, the veil and the outline, while the notes, the colour, the
// selection, the mapping and the size stay: a step of the playhead, a mute
// or a solo paints from it, and an edit of a few notes draws again only the
// stretch it changed. The picture is used only where the painter puts the
// lane on whole device pixels at the picture's scale, so that it paints
// exactly what drawing the lane anew would.
class TrackLanePainter
{
public:
    // What one paint draws.
    struct Scene
    {
        QRectF bounds;
        const TrackLaneState &state;
        const TrackLaneNotes &notes;
        int64_t playheadTick = 0;
    };

    // Paints the lane over `dirty` (the whole lane when empty).
    void paint(QPainter &painter, const Scene &scene, const QRectF &dirty);
    // Draws the picture again where a patch of the notes changed it and
    // returns the stretch of the lane to repaint: none when nothing shows
    // differently, all of it when the picture had to go.
    QRect redraw(const Scene &scene, const TrackLaneNotes::Change &change);
    // The next paint draws the picture anew.
    void drop()
    {
        m_picture.valid = false;
        m_picture.veiled = QImage();
    }
    bool hasPicture() const { return m_picture.valid; }
    bool hasVeiledPicture() const { return m_picture.valid && !m_picture.veiled.isNull(); }

private:
    // One paint's layout, worked out once for the stretches it paints apart.
    struct Pass
    {
        TrackLaneLayout layout;
        QPainterPath frame;
        QList<double> beatLines;
        QList<double> barLines;
        QList<TrackLaneLayout::Connector> connectors;
        QList<QRectF> bodies;
    };
    struct GridColors
    {
        QColor beat;
        QColor bar;
    };
    struct Picture
    {
        bool valid = false;
        QImage image; // the lane's size in device pixels; only the middle is drawn
        // The middle under the veil of a track not heard, made from `image`
        // when first asked for: a mute or a solo then lays it down as it is.
        QImage veiled;
        qreal ratio = 1.0;
        // The bodies the middle holds, in the order and batches drawn.
        QList<QRectF> bodies;
        // What the corners draw, painted anew each time over the frame.
        std::optional<Pass> corners;
    };

    static QRectF middle(const Scene &scene);
    static QColor baseColor(const Scene &scene);
    static Pass makePass(const Scene &scene);
    static bool canUsePicture(const QPainter &painter, const Scene &scene);
    void ensurePicture(const Scene &scene, qreal ratio);
    void keepCorners(const Scene &scene, const Pass &pass);
    const QImage &veiledPicture(const Scene &scene);
    // Lays the picture's middle down over `area`.
    void layPicture(QPainter &painter, const QImage &image, const QRectF &area, const QColor &base) const;
    // The middle of a lane not heard over `inner`, from the veiled picture
    // but where the playhead lies under the veil.
    void paintVeiledMiddle(QPainter &painter, const Scene &scene, const Pass &pass, const QRectF &inner);
    // The background, veil, grid, connecting lines and notes over `area`,
    // under the clip the caller set; of the lines and notes only those that
    // reach `touching` are drawn. `plain` is the stretch between the
    // corners, where the frame is a rectangle.
    void paintBackdrop(QPainter &painter, const Scene &scene, const Pass &pass, const QRectF &area,
                       const QColor &base, bool plain, const QRectF &touching) const;
    // The playhead, the dimming of a track not heard and the outline.
    void paintOver(QPainter &painter, const Scene &scene, const Pass &pass, const QRectF &area,
                   bool plain) const;
    void paintOutline(QPainter &painter, const Scene &scene, const QRectF &area, bool plain) const;
    void paintNotes(QPainter &painter, const Scene &scene, const Pass &pass, const QRectF &area,
                    const QColor &base, const QRectF &touching) const;
    // The beat and bar lines' colours over the veiled background.
    GridColors gridColors(const QColor &background) const;

    Picture m_picture;
    mutable std::optional<std::pair<QRgb, GridColors>> m_gridColors;
};

} // namespace orvel
