#pragma once

#include "base/text_scale.h"
#include "base/ui/studio_look.h"

#include <QImage>
#include <QLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace orvel::testing {

// Widget tests draw under a chosen appearance and text size and put both
// back afterwards, so no test leaks its look into the next.
class LookFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_appearance = StudioLook::appearance();
        m_size = TextScale::shared().size();
    }
    void TearDown() override
    {
        StudioLook::setAppearance(m_appearance);
        TextScale::shared().setSize(m_size);
    }

    static QImage render(QWidget &widget)
    {
        widget.ensurePolished();
        if (widget.layout())
            widget.layout()->activate();
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget.render(&image);
        return image;
    }

    // Colours equal within `tolerance` per channel (anti-aliasing, rounding).
    static bool near(const QColor &a, const QColor &b, int tolerance = 6)
    {
        return std::abs(a.red() - b.red()) <= tolerance &&
               std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }

  private:
    Appearance m_appearance = Appearance::Dark;
    TextScale::Size m_size = TextScale::Size::Standard;
};

inline std::string describe(const QColor &c)
{
    return c.name(QColor::HexArgb).toStdString();
}

} // namespace orvel::testing
