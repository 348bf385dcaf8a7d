#include "editor/ui/canvas/canvas_under_current_track.h"

#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/canvas_base_layers.h"
#include "editor/ui/canvas/canvas_overlay_tiles.h"
#include "editor/ui/canvas/canvas_paint_context.h"
#include "editor/voices/voice_color_store.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

#include <optional>
#include <utility>

namespace orvel {

namespace {

void drawOtherTracks(CanvasPaintContext &c)
{
    const QList<MusicTrack> &tracks = c.model.document().tracks;
    const qsizetype current = c.model.currentTrackIndex();
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (i != current && !tracks[i].isMuted)
            drawTrackNotes(c, i, false);
    }
}

} // namespace

bool CanvasUnderCurrentTrack::Key::sameAs(const Key &other) const
{
    if (bytes != other.bytes || notes.size() != other.notes.size())
        return false;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (!notes[i].isSharedWith(other.notes[i]))
            return false;
    }
    return true;
}

CanvasUnderCurrentTrack::Key CanvasUnderCurrentTrack::keyOf(CanvasPaintContext &c)
{
    // The base layers' key holds the device's mapping, pixel ratio and
    // format, the dirty rectangle, the rows and the lines; the device's
    // size, the zoom, the faces of the breath marks and the tracks drawn
    // come on top of it.
    Key key{CanvasBaseLayers::keyOf(c), {}};
    const QImage *target = paintTargetImage(c.painter);
    appendKey(key.bytes, target ? target->width() : 0);
    appendKey(key.bytes, target ? target->height() : 0);
    appendKey(key.bytes, c.pixelsPerTick);
    appendKey(key.bytes, c.batchNotes);
    appendKey(key.bytes, int(c.painter.renderHints()));
    appendKey(key.bytes, c.color(StudioColor::StudioAccentText).rgba64());
    key.bytes.append(QFont().key().toUtf8());
    const QList<MusicTrack> &tracks = c.model.document().tracks;
    const qsizetype current = c.model.currentTrackIndex();
    appendKey(key.bytes, current);
    const VoiceColorStore &colors = c.model.voiceColors();
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const MusicTrack &track = tracks[i];
        if (i == current || track.isMuted)
            continue;
        appendKey(key.bytes, i);
        key.bytes.append(colors.colorHex(track.characterName).value_or(track.colorHex).toUtf8());
        appendKey(key.bytes, '|');
        key.notes.append(track.notes);
    }
    return key;
}

bool CanvasUnderCurrentTrack::paint(CanvasPaintContext &c, CanvasBaseLayers &base, bool keepBase)
{
    const QImage *target = paintTargetImage(c.painter);
    const std::optional<QRect> pixels = target ? devicePixels(c.painter, c.dirty) : std::nullopt;
    // The picture replaces what lies below the canvas, so it is only right
    // over an opaque background and an opaque painter; under a clip of the
    // painter's own the notes' borders are drawn by other means.
    if (!pixels || c.color(StudioColor::StudioBackground).alpha() != 255 || c.painter.opacity() != 1.0
        || c.painter.hasClipping())
        return false;
    Key key = keyOf(c);
    if (!key.sameAs(m_key) || m_picture.isNull()) {
        if (!key.sameAs(m_seenKey)) {
            m_seenKey = std::move(key);
            return false;
        }
        m_key = {};
        // A picture of the same device is drawn over again in place: every
        // pixel laid down from it is drawn anew.
        if (m_picture.size() != target->size() || m_picture.format() != target->format())
            m_picture = QImage(target->size(), target->format());
        const double dpr = target->devicePixelRatio();
        m_picture.setDevicePixelRatio(dpr);
        QPainter painter(&m_picture);
        painter.setRenderHints(c.painter.renderHints());
        painter.setTransform(c.painter.deviceTransform() * QTransform::fromScale(1.0 / dpr, 1.0 / dpr));
        // Under any other mapping the notes would land on other pixels.
        if (painter.deviceTransform() != c.painter.deviceTransform()) {
            painter.end();
            m_picture = {};
            return false;
        }
        CanvasPaintContext into = c.drawingInto(painter);
        base.paint(into, keepBase);
        drawOtherTracks(into);
        painter.end();
        m_key = std::move(key);
    }
    c.painter.save();
    c.painter.setCompositionMode(QPainter::CompositionMode_Source);
    c.painter.drawImage(c.dirty, m_picture, QRectF(*pixels));
    c.painter.restore();
    return true;
}

} // namespace orvel
