/*
 * Draws one track's row of the arrangement and the button for adding a track. The row lays three
 * child widgets side by side; the card and the lane keep the track's id and look the track up in
 * the view model at each paint, so they hold no copy of it that could go stale. Presses and drags
 * are handed to the PianoRollView. setTrackIndex() has to run before songChanged(), which compares
 * the row's index with the current track's.
 */
#include "app/ui/piano_roll_track_placeholder.h"

#include "app/app_state.h"
#include "audio/track_voice_label.h"
#include "base/app_language.h"
#include "base/studio_palette.h"
#include "base/ui/hex_color.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/text_fit.h"
#include "editor/editor_panel_texts.h"
#include "editor/piano_roll_view_model.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Returns a copy, or nullopt once the track is no longer in the song; a paint may still come then,
// so callers check.
std::optional<MusicTrack> trackOf(const PianoRollViewModel &model, const QUuid &id)
{
    for (const MusicTrack &track : model.document().tracks) {
        if (track.id == id)
            return track;
    }
    return std::nullopt;
}

// Presses anywhere open the roll on the row's track.
class OpeningArea : public QWidget {
  public:
    OpeningArea(std::function<void()> open, QWidget *parent)
        : QWidget(parent), m_open(std::move(open))
    {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_open)
            m_open();
    }

  private:
    std::function<void()> m_open;
};

class Card : public OpeningArea {
  public:
    Card(PianoRollView &view, QUuid id, std::function<void()> open, QWidget *parent)
        : OpeningArea(std::move(open), parent), m_view(view), m_id(id)
    {
    }
    // Set by songChanged(), which then repaints; setting it alone changes nothing on screen.
    bool current = false;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        const std::optional<MusicTrack> track = trackOf(m_view.viewModel(), m_id);
        if (!track)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath face;
        // The half-pixel inset puts the 1-wide outline on pixel centres and keeps it inside the
        // widget.
        face.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(face, StudioLook::color(StudioColor::StudioRaised));
        painter.setPen(QPen(StudioLook::color(current ? StudioColor::StudioAccent
                                                      : StudioColor::StudioBorder),
                            current ? 1.5 : 1.0));
        painter.drawPath(face);
        const QColor colour = colorFromHex(
            EditorPanelTexts::trackColorHex(*track, m_view.viewModel().voiceColors()));
        painter.fillRect(QRectF(6, 10, 4, height() - 20), colour);

        // The colour bar ends at x = 10, so the text starts 8 further right.
        const QRect text = rect().adjusted(18, 10, -10, -10);
        QFont name = scaledFont(14);
        name.setBold(true);
        painter.setFont(name);
        painter.setPen(StudioLook::color(StudioColor::StudioText));
        const QFontMetrics nameMetrics(name);
        painter.drawText(
            QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            TextFit::shortened(nameMetrics, track->name, Qt::ElideRight, text.width()));
        QFont small = scaledFont(12);
        painter.setFont(small);
        painter.setPen(StudioLook::color(StudioColor::StudioTextSecondary));
        const QString voice = trackVoiceLabel(
            track->characterName, m_view.appState().config().selectedCharacterName);
        painter.drawText(QRect(text.left(), text.top() + nameMetrics.height() + 4, text.width(),
                               text.height() - nameMetrics.height() - 4),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, voice);
    }

  private:
    PianoRollView &m_view;
    QUuid m_id;
};

class Lane : public OpeningArea {
  public:
    Lane(PianoRollView &view, QUuid id, std::function<void()> open, QWidget *parent)
        : OpeningArea(std::move(open), parent), m_view(view), m_id(id)
    {
    }

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
        const std::optional<MusicTrack> track = trackOf(m_view.viewModel(), m_id);
        if (!track || track->notes.isEmpty())
            return;
        const ArrangeXMapping mapping = m_view.viewModel().arrangeXMapping();
        // The start values are reversed so that the first note replaces both: a single note of
        // pitch 60 gives low = high = 60.
        int low = 127;
        int high = 0;
        for (const NoteEvent &note : track->notes) {
            low = std::min<int>(low, static_cast<int>(note.pitch));
            high = std::max<int>(high, static_cast<int>(note.pitch));
        }
        // At least 12 rows share the lane, so a narrow melody isn't stretched into thick bars.
        // With pitches 60 to 64 in a lane 72 high, a row is 60 / 12 = 5 high; pitch 64 lies at y =
        // 6 and pitch 60 at y = 26.
        const double rows = std::max(12, high - low + 1);
        const double rowHeight = (height() - 12) / rows;
        QColor colour = colorFromHex(
            EditorPanelTexts::trackColorHex(*track, m_view.viewModel().voiceColors()));
        const double left = event->rect().left();
        const double right = event->rect().right() + 1;
        for (const NoteEvent &note : track->notes) {
            // Ticks become lane x with the arrangement's zoom and scroll: at 0.1 pixels per tick
            // and scrollX 20, tick 480 lies at x = 28.
            const double x = note.tick * mapping.pixelsPerTick - mapping.scrollX;
            const double w = std::max(1.0, note.duration * mapping.pixelsPerTick);
            // Notes wholly outside the area to repaint are skipped; one that starts to its left
            // but reaches in is still drawn.
            if (x + w < left || x > right)
                continue;
            const double y = 6 + (high - note.pitch) * rowHeight;
            painter.fillRect(QRectF(x, y, w, std::max(2.0, rowHeight)), colour);
        }
    }

  private:
    PianoRollView &m_view;
    QUuid m_id;
};

// The gap between the card and the lane; dragging it resizes the column.
class SplitterGap : public QWidget {
  public:
    explicit SplitterGap(PianoRollView &view, QWidget *parent) : QWidget(parent), m_view(view)
    {
        setFixedWidth(PianoRollView::kSplitterGap);
        setCursor(Qt::SplitHCursor);
    }

  protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Global x, because the gap itself moves as the column is resized and a local x would
        // shift with it.
        m_pressX = event->globalPosition().x();
        m_view.beginSplitterDrag();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The distance is measured from the press, not from the last move: press at 300, move to
        // 340 and then 350, and the view gets 40, then 50.
        if (event->buttons() & Qt::LeftButton)
            m_view.dragSplitter(event->globalPosition().x() - m_pressX);
    }

  private:
    PianoRollView &m_view;
    double m_pressX = 0;
};

} // namespace

PianoRollTrackPlaceholder::PianoRollTrackPlaceholder(PianoRollView &view, const QUuid &trackID,
                                                     QWidget *parent)
    : PianoRollTrackRow(parent), m_view(view), m_trackID(trackID)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // m_index is read when the press comes, so a row that has moved opens its present place.
    auto open = [this] { m_view.openRoll(m_index); };
    m_card = new Card(view, trackID, open, this);
    row->addSpacing(6);
    row->addWidget(m_card);
    row->addSpacing(6);
    m_gap = new SplitterGap(view, this);
    row->addWidget(m_gap);
    m_lane = new Lane(view, trackID, open, this);
    row->addWidget(m_lane, 1);
    setFixedHeight(PianoRollView::kLaneHeight);
}

void PianoRollTrackPlaceholder::setTrackIndex(int index)
{
    m_index = index;
    // The first card is where the tutorial points at the tracks.
    m_card->setProperty("orvelTutorialAnchor",
                        index == 0 ? QVariant(QStringLiteral("trackCard")) : QVariant());
}

void PianoRollTrackPlaceholder::setColumnWidth(double width)
{
    // The width covers the card and the 6 on each side of it: 200 gives a card of 188. Widths
    // under 12 give 0 rather than a negative size.
    m_card->setFixedWidth(std::max(0, static_cast<int>(std::lround(width)) - 12));
}

void PianoRollTrackPlaceholder::songChanged()
{
    // The cast holds because the constructor makes m_card a Card.
    auto *card = static_cast<Card *>(m_card);
    card->current = m_view.viewModel().currentTrackIndex() == m_index;
    m_card->update();
    m_lane->update();
}

AddTrackButton::AddTrackButton(QWidget *parent) : QAbstractButton(parent)
{
    setText(AppLanguage::shared().localized(QStringLiteral("トラック追加")));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    // Bound to this, so the connection ends with the button. The accessible name is copied from
    // text() and has to be set after it.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        setText(AppLanguage::shared().localized(QStringLiteral("トラック追加")));
        setAccessibleName(text());
    });
}

QSize AddTrackButton::sizeHint() const
{
    // Same font as in paintEvent(); if one changes alone, the width no longer fits the text.
    QFont font = scaledFont(13);
    font.setBold(true);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    return {textWidth + 40, 26};
}

void AddTrackButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(face, StudioLook::color(StudioColor::StudioRaised));
    if (isDown())
        painter.fillPath(face, StudioLook::color(StudioColor::StudioSubtleFill));
    QFont font = scaledFont(13);
    font.setBold(true);
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    const double symbol = QFontMetricsF(font).height() * 0.9;
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const double total = symbol + 6 + textWidth;
    // Symbol, gap and text are centred as one: with a symbol of 18 and a text of 90 the total is
    // 114, and in a width of 160 they start at x = 23.
    const double x = (width() - total) / 2;
    const QPixmap picture =
        studioSymbol(QStringLiteral("plus.circle.fill"), accent, symbol, devicePixelRatioF());
    painter.drawPixmap(QPointF(x, (height() - symbol) / 2), picture);
    painter.setFont(font);
    painter.setPen(accent);
    painter.drawText(QRectF(x + symbol + 6, 0, textWidth + 2, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace orvel
