#pragma once
// Shared set-up of the canvas widget tests: an editing model over its own
// settings, songs built from short note lists, pictures of the canvas, and
// the look put back after each test.
#include "base/ui/studio_look.h"
#include "editor/editor_fixture.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace orvel::test {

inline MusicTrack coloured(QList<NoteEvent> notes, const char *hex, bool muted = false)
{
    MusicTrack t = track(std::move(notes), muted);
    t.colorHex = QString::fromLatin1(hex);
    return t;
}

class CanvasFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        m_appearance = StudioLook::appearance();
        StudioLook::setAppearance(Appearance::Dark);
    }
    void TearDown() override
    {
        StudioLook::setAppearance(m_appearance);
        EditorFixture::TearDown();
    }

    // The canvas rectangle `area` as the canvas paints it, over a sentinel
    // fill (magenta) that shows where nothing was painted.
    static QImage picture(PianoRollCanvasView &canvas, const QRect &area)
    {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(sentinel());
        QPainter painter(&image);
        painter.translate(-area.topLeft());
        canvas.paintCanvas(painter, QRectF(area));
        return image;
    }

    static QColor sentinel() { return QColor(255, 0, 255); }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    static bool near(const QColor &a, const QColor &b, int tolerance = 8)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
               && std::abs(a.blue() - b.blue()) <= tolerance;
    }

private:
    Appearance m_appearance = Appearance::Dark;
};

inline std::string describe(const QColor &c)
{
    return c.name(QColor::HexArgb).toStdString();
}

} // namespace orvel::test
