/*
 * Checks the search for texts that a window cuts, shortens, leaves outside a frame or paints in
 * the wrong colour. A test puts widgets into the fixture's window, and inspect() or
 * inspectColors() shows that window and returns the findings. HandDrawn stands in for views that
 * paint their own text, with the painting supplied by the test. TextFit records while a test runs,
 * so a test with several shortening views clears the record between them.
 */
#include "base/ui/text_fit_check.h"

#include "base/ui/studio_label.h"
#include "base/ui/text_fit.h"

#include "look_fixture.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

using namespace orvel;

namespace {

const QString kLong = QStringLiteral("A text far longer than the little frame it is given");

// A view that paints what a test asks of it.
class HandDrawn : public QWidget {
  public:
    // The function is given the view as well as the painter, so it can read the width of that
    // moment and name the view to TextFit.
    explicit HandDrawn(std::function<void(HandDrawn &, QPainter &)> paint,
                       QWidget *parent = nullptr)
        : QWidget(parent), m_paint(std::move(paint))
    {
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        // The painter lives for this call alone, so the function must not keep it.
        QPainter painter(this);
        m_paint(*this, painter);
    }

  private:
    std::function<void(HandDrawn &, QPainter &)> m_paint;
};

class TextFitCheckTest : public orvel::testing::LookFixture {
  protected:
    void SetUp() override
    {
        // The base fixture is set up first and taken down last; recording is on before any widget
        // of the test can paint.
        LookFixture::SetUp();
        TextFit::setRecording(true);
        // The frames in the tests are chosen against this size: x = 400 is the right edge, and y =
        // 320 lies below the bottom.
        window.resize(400, 300);
        window.move(0, 0);
    }
    void TearDown() override
    {
        TextFit::setRecording(false);
        LookFixture::TearDown();
    }

    // The cuts of the window once it is shown and laid out.
    QList<TextCut> inspect()
    {
        // Showing comes first because a hidden window has neither painted nor settled its layout.
        // A second call on a visible window is harmless, so tests may inspect again after a
        // change.
        window.show();
        return TextFitCheck::inspect(&window);
    }

    // The texts of the window painted in another colour than they asked for.
    QList<TextColorSlip> inspectColors()
    {
        window.show();
        return TextFitCheck::inspectColors(&window);
    }

    // Places `child` in the window at `frame`.
    template <typename T> T *place(T *child, const QRect &frame)
    {
        // The window takes ownership here. setParent() also hides the widget, so show() has to
        // come after it, or a child added to a window already on screen would stay unseen.
        child->setParent(&window);
        child->setGeometry(frame);
        child->show();
        return child;
    }

    // Lets a test choose a frame relative to a text, so that it holds whichever default font is
    // installed.
    static int width(const QString &text) { return QFontMetrics(QFont()).horizontalAdvance(text); }

    QWidget window;
};

TEST_F(TextFitCheckTest, FindsALabelCutByItsFrameAndPassesOneThatFits)
{
    auto *narrow = place(new QLabel(kLong), QRect(10, 10, 60, 30));
    narrow->setObjectName(QStringLiteral("narrow"));
    place(new QLabel(QStringLiteral("Fits")), QRect(10, 50, 200, 30));

    const QList<TextCut> cuts = inspect();
    // An ASSERT, since the lines below index the list and must not run when it is empty.
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].text, kLong);
    EXPECT_EQ(cuts[0].how, QStringLiteral("cut"));
    EXPECT_FALSE(cuts[0].vertical);
    EXPECT_TRUE(cuts[0].view.endsWith(QStringLiteral("QLabel#narrow")))
        << cuts[0].view.toStdString();
    // The needed width depends on the font, so it gets a lower bound, while the given width is
    // known from the frame.
    EXPECT_GT(cuts[0].needed, 100);
    EXPECT_NEAR(cuts[0].given, 60, 1);
}

TEST_F(TextFitCheckTest, FindsAWrappedLabelShorterThanItsLines)
{
    // Two copies of the text at 120 pixels need several lines, but a height of 20 has room for
    // about one. With wrapping on, the height is what fails, not the width.
    auto *label = place(new QLabel(kLong + QLatin1Char(' ') + kLong), QRect(10, 10, 120, 20));
    label->setWordWrap(true);

    // Reported once, as the label's lines against its height.
    const QList<TextCut> cuts = inspect();
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].text, label->text());
    EXPECT_TRUE(cuts[0].vertical);
    EXPECT_GT(cuts[0].needed, cuts[0].given);
}

// A hand-drawn view's text is seen where the painter draws it: cut by the
// rectangle it was drawn in, by a shortening the view did not mean, and not
// when the view says it shortens or cuts that text on purpose.
TEST_F(TextFitCheckTest, SeesWhatHandDrawnViewsCutAndWhatTheyMeanToCut)
{
    // Each case draws into the same 100 by 20 view. What is expected turns on how the text was
    // handled: elided() is told the view and is listed, shortened() to the same 80 pixels is not,
    // and a plain clip is listed unless the view is marked.
    const struct {
        const char *name;
        std::function<void(HandDrawn &, QPainter &)> paint;
        bool onPurpose;
        const char *how; // nullptr: nothing found
    } cases[] = {
        {"clipped by its rectangle",
         [](HandDrawn &, QPainter &p) { p.drawText(QRect(0, 0, 50, 20), Qt::AlignLeft, kLong); },
         false, "cut"},
        {"drawn past its widget",
         [](HandDrawn &, QPainter &p) { p.drawText(QPointF(4, 14), kLong); }, false, "cut"},
        {"drawn whole",
         [](HandDrawn &, QPainter &p) { p.drawText(QPointF(4, 14), QStringLiteral("Short")); },
         false, nullptr},
        {"shortened where it should fit",
         [](HandDrawn &view, QPainter &p) {
             p.drawText(QPointF(4, 14),
                        TextFit::elided(p.fontMetrics(), kLong, Qt::ElideRight, 80, &view));
         },
         false, "shortened"},
        {"shortened by design",
         [](HandDrawn &, QPainter &p) {
             p.drawText(QPointF(4, 14),
                        TextFit::shortened(p.fontMetrics(), kLong, Qt::ElideMiddle, 80));
         },
         false, nullptr},
        {"clipped on purpose",
         [](HandDrawn &, QPainter &p) { p.drawText(QRect(0, 0, 50, 20), Qt::AlignLeft, kLong); },
         true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *view = place(new HandDrawn(c.paint), QRect(10, 10, 100, 20));
        // Marked before inspect() shows the window, so the mark already holds at the first paint.
        if (c.onPurpose)
            TextFit::markCutOnPurpose(view);
        const QList<TextCut> cuts = inspect();
        if (c.how) {
            ASSERT_EQ(cuts.size(), 1);
            EXPECT_EQ(cuts[0].how, QString::fromLatin1(c.how));
            // The whole text is reported even where the painter was handed a shortened one.
            EXPECT_EQ(cuts[0].text, kLong);
        } else {
            EXPECT_TRUE(cuts.isEmpty()) << cuts.value(0).describe().toStdString();
        }
        // The view goes before the record is cleared, so it cannot paint again and leave an entry
        // for the next case.
        delete view;
        TextFit::clearRecord();
    }
}

TEST_F(TextFitCheckTest, AShorteningMendedAtALaterWidthIsNotListed)
{
    // Reads the width at each paint, so the same view shortens its text at 20 pixels and draws it
    // whole at 300.
    auto *view = place(new HandDrawn([](HandDrawn &self, QPainter &p) {
                           p.drawText(QPointF(0, 14),
                                      TextFit::elided(p.fontMetrics(), QStringLiteral("Fits later"),
                                                      Qt::ElideRight, self.width(), &self));
                       }),
                       QRect(10, 10, 20, 20));
    window.show();
    // Paints at once instead of queuing, so the shortening at 20 pixels has happened before the
    // view is widened.
    view->repaint();
    view->resize(300, 20);
    EXPECT_TRUE(inspect().isEmpty());
}

// A text a fraction of a pixel wider than its room is shortened although
// its advance rounded to whole pixels fits: the shortening is what counts.
TEST_F(TextFitCheckTest, AShorteningByAFractionOfAPixelIsListed)
{
    const QFontMetricsF precise{QFont()};
    QString text;
    for (const QString &candidate :
         {QStringLiteral("Voice"), QStringLiteral("Preview"), QStringLiteral("Choose"),
          QStringLiteral("Mixdown"), QStringLiteral("Settings"), QStringLiteral("Glossary"),
          QStringLiteral("Shortcuts"), QStringLiteral("Parameters"), QStringLiteral("Issues")}) {
        const double advance = precise.horizontalAdvance(candidate);
        const double fraction = advance - std::floor(advance);
        // The fraction must be under a half for the whole-pixel advance to round down, and clear
        // of zero so the text is really wider than its room. An advance of 37.3 qualifies; 37.6
        // would round up to 38.
        if (fraction > 0.05 && fraction < 0.45) {
            text = candidate;
            break;
        }
    }
    // A font whose advances are whole numbers has no such word, so the test is skipped instead of
    // passing without having checked anything.
    if (text.isEmpty())
        GTEST_SKIP() << "no word of a fractional width under half a pixel in this font";
    const int room = int(std::floor(precise.horizontalAdvance(text)));
    // For an advance of 37.3 both sides are 37: measured in whole pixels the text seems to fit,
    // which is the situation the test needs.
    ASSERT_EQ(QFontMetrics(QFont()).horizontalAdvance(text), room) << "rounds down to its room";
    // Captures copies, as the function runs at paint time. It measures with QFontMetricsF, and the
    // view is 200 pixels wide, so the frame itself cuts nothing and the shortening alone can be
    // found.
    place(new HandDrawn([text, room](HandDrawn &self, QPainter &p) {
              p.drawText(QPointF(0, 14), TextFit::elided(QFontMetricsF(p.font()), text,
                                                         Qt::ElideRight, room, &self));
          }),
          QRect(10, 10, 200, 20));
    const QList<TextCut> cuts = inspect();
    ASSERT_EQ(cuts.size(), 1) << text.toStdString();
    EXPECT_EQ(cuts[0].how, QStringLiteral("shortened"));
    EXPECT_EQ(cuts[0].text, text);
}

// What lies past the edge of a scrolled area is scrolled away, not cut: the
// content of a scroll area, and a canvas whose texts move under its edges.
// A child the window cannot hold whole is cut by the window.
TEST_F(TextFitCheckTest, TellsScrolledTextFromCutText)
{
    auto *area = place(new QScrollArea, QRect(0, 0, 150, 80));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    for (int i = 0; i < 12; ++i)
        column->addWidget(new QLabel(QStringLiteral("Row %1 of a scrolled list, wide").arg(i)));
    // The rows are added before this call because setWidget() sizes the content from its layout.
    // Twelve rows then run past the 80 pixel high area.
    area->setWidget(content);
    auto *canvas =
        place(new HandDrawn([](HandDrawn &, QPainter &p) { p.drawText(QPointF(-20, 14), kLong); }),
              QRect(0, 100, 100, 20));
    // The text starts 20 pixels left of the canvas and runs out at its right, so the mark has to
    // excuse both edges.
    TextFit::markScrolling(canvas);
    EXPECT_TRUE(inspect().isEmpty()) << inspect().value(0).describe().toStdString();

    // Starts the width of "Half" before the window's right edge at 400, so that word is inside and
    // the rest is not. The scrolled texts are still there and must stay unlisted.
    auto *outside = place(new QLabel(QStringLiteral("Half outside the window")),
                          QRect(400 - width(QStringLiteral("Half")), 200, 300, 30));
    const QList<TextCut> cuts = inspect();
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].text, outside->text());
}

// A text wholly outside a frame that does not scroll is not shown at all:
// a widget a layout pushed past its window, or a text a view drew beside
// itself. Past the edges of a scrolled area it is only scrolled away.
TEST_F(TextFitCheckTest, ATextWhollyOutsideAFrameThatDoesNotScrollIsLost)
{
    const struct {
        const char *name;
        // Parents the widget to the window itself and returns the outermost one it made, which the
        // loop shows and deletes.
        std::function<QWidget *(QWidget &window)> make;
        bool lost;
    } cases[] = {
        {"a label below the window",
         [](QWidget &window) {
             auto *label = new QLabel(kLong, &window);
             label->setGeometry(10, 320, 380, 30);
             return label;
         },
         true},
        {"a label beyond the box that holds it",
         [](QWidget &window) {
             auto *box = new QWidget(&window);
             box->setGeometry(10, 10, 380, 100);
             auto *label = new QLabel(QStringLiteral("Pushed out"), box);
             // Within the window, at 10 + 140 = 150 of its 300 pixels, but below the box, which is
             // 100 high: the nearest frame counts, not just the window.
             label->setGeometry(10, 140, 200, 30);
             return box;
         },
         true},
        {"a text drawn above its view",
         [](QWidget &window) {
             // A baseline 30 pixels above the top edge leaves none of the glyphs inside the view.
             auto *view = new HandDrawn(
                 [](HandDrawn &, QPainter &p) { p.drawText(QPointF(4, -30), kLong); }, &window);
             view->setGeometry(10, 100, 380, 20);
             return view;
         },
         true},
        {"a text a canvas scrolled past its edge",
         [](QWidget &window) {
             auto *view = new HandDrawn(
                 [](HandDrawn &, QPainter &p) { p.drawText(QPointF(4, -30), kLong); }, &window);
             view->setGeometry(10, 100, 380, 20);
             // The drawing is the same as in the case before; this mark is the whole difference
             // between lost and scrolled away.
             TextFit::markScrolling(view);
             return view;
         },
         false},
        {"a row scrolled out of its list",
         [](QWidget &window) {
             auto *area = new QScrollArea(&window);
             area->setGeometry(10, 10, 200, 80);
             auto *content = new QWidget;
             auto *column = new QVBoxLayout(content);
             for (int i = 0; i < 12; ++i)
                 column->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
             area->setWidget(content);
             return area;
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *made = c.make(window);
        // After the first case the window is already visible, and a child added to a visible
        // window stays hidden until it is shown.
        made->show();
        const QList<TextCut> cuts = inspect();
        if (c.lost) {
            ASSERT_EQ(cuts.size(), 1);
            EXPECT_EQ(cuts[0].how, QStringLiteral("outside its frame"));
        } else {
            EXPECT_TRUE(cuts.isEmpty()) << cuts.value(0).describe().toStdString();
        }
        // Without this the next case would find this one's text as well, and the count of one
        // would fail.
        delete made;
    }
}

// A header shortens a title its section is too narrow for with an ellipsis
// of its own; the cells under it are the view's to shorten.
TEST_F(TextFitCheckTest, AHeaderSectionNarrowerThanItsTitleIsShortened)
{
    auto *table = place(new QTableView, QRect(0, 0, 400, 200));
    // setModel() does not take ownership, so the table is made the model's parent to delete it.
    auto *model = new QStandardItemModel(2, 2, table);
    model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Date Modified")});
    model->setItem(0, 0, new QStandardItem(kLong));
    table->setModel(model);
    table->verticalHeader()->hide();
    table->horizontalHeader()->resizeSection(0, 120);
    table->horizontalHeader()->resizeSection(1, 200);
    // Both titles fit here, while the long cell under a 120 pixel section does not: the cell must
    // not be listed.
    EXPECT_TRUE(inspect().isEmpty()) << inspect().value(0).describe().toStdString();

    table->horizontalHeader()->resizeSection(1, width(QStringLiteral("Date")));
    const QList<TextCut> cuts = inspect();
    // value() returns a default entry when the index is out of range, so the message can be built
    // even if nothing was found.
    ASSERT_EQ(cuts.size(), 1) << cuts.value(1).describe().toStdString();
    EXPECT_EQ(cuts[0].text, QStringLiteral("Date Modified"));
    EXPECT_EQ(cuts[0].how, QStringLiteral("shortened"));
}

// The window manager writes a window's title beside its buttons: a window
// of fixed size too narrow for it shows it shortened for good.
TEST_F(TextFitCheckTest, AFixedWindowTooNarrowForItsTitleIsListed)
{
    const QString title = QStringLiteral("Restore this version of the song?");
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed" : "resizable");
        // A top-level window of its own, because the title belongs to the window being inspected.
        QWidget box;
        box.setWindowTitle(title);
        // Exactly the title's own width, which leaves nothing for the buttons beside it. The
        // resizable window starts equally narrow, but the user can widen it.
        if (fixed)
            box.setFixedSize(width(title), 100);
        else
            box.resize(width(title), 100);
        box.show();
        const QList<TextCut> cuts = TextFitCheck::inspect(&box);
        if (fixed) {
            ASSERT_EQ(cuts.size(), 1);
            EXPECT_EQ(cuts[0].text, title);
            // More than the text is counted as needed, or a title exactly as wide as its window
            // would pass.
            EXPECT_GT(cuts[0].needed, width(title));
        } else {
            EXPECT_TRUE(cuts.isEmpty());
        }
    }
}

TEST_F(TextFitCheckTest, FindsAPlaceholderTheFieldShortens)
{
    auto *field = place(new QLineEdit, QRect(10, 10, 80, 24));
    field->setPlaceholderText(kLong);
    // A placeholder with ample room, so the single finding must be the narrow field's.
    place(new QLineEdit, QRect(10, 40, 300, 24))->setPlaceholderText(QStringLiteral("Name"));

    const QList<TextCut> cuts = inspect();
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].text, kLong);
    EXPECT_EQ(cuts[0].how, QStringLiteral("shortened"));

    // A field with text in it no longer shows its placeholder, so the earlier finding has to go
    // although the field is as narrow as before.
    field->setText(QStringLiteral("typed"));
    EXPECT_TRUE(inspect().isEmpty()) << "a typed text scrolls in its field";
}

// Each text is held to the colour it asked for, as its glyphs are filled: a
// label with a colour of its own takes a button's text colour inside one and
// is listed with both colours; a StudioLabel is held to its role at its
// opacity; a text that asks for no colour, or draws its links in their own,
// is let be.
TEST_F(TextFitCheckTest, ListsATextPaintedInAnotherColourThanItAskedFor)
{
    // Two colours far apart, a red and a green, so it is plain which of them a text was painted
    // in.
    const QColor own(0xC0, 0x20, 0x20);
    const QColor buttonText(0x20, 0x80, 0x20);
    const auto ownColour = [own](QLabel *label) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, own);
        label->setPalette(palette);
        return label;
    };
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        // Built again for each look, since the expected colours are read while the table is made
        // and differ between looks.
        const struct {
            const char *name;
            bool inButton;
            std::function<QWidget *(QWidget *parent)> make;
            const char *asked; // nullptr: nothing listed
            QColor painted;
            // Stays empty where the painted colour is the test's own green, which is no palette
            // role.
            const char *paintedRole = ""; // the palette role named for it
        } cases[] = {
            {"a label with its own colour inside a button", true,
             [&](QWidget *parent) { return ownColour(new QLabel(QStringLiteral("9.6s"), parent)); },
             "its own text colour", buttonText},
            {"the same label outside one",
             false,
             [&](QWidget *parent) { return ownColour(new QLabel(QStringLiteral("9.6s"), parent)); },
             nullptr,
             {}},
            {"a StudioLabel at half its role's opacity inside a button",
             true,
             [](QWidget *parent) {
                 auto *label =
                     new StudioLabel(QStringLiteral("ITAKO"), StudioLabel::Text::AsWritten, 12,
                                     StudioColor::StudioAccent, parent);
                 // Nothing is to be listed, so the role's colour must be compared at this opacity;
                 // against the full colour the label would look wrong.
                 label->setColorOpacity(0.5);
                 return label;
             },
             nullptr,
             {}},
            {"a StudioLabel whose palette was changed under it", false,
             [](QWidget *parent) {
                 auto *label =
                     new StudioLabel(QStringLiteral("ITAKO"), StudioLabel::Text::AsWritten, 12,
                                     StudioColor::StudioAccent, parent);
                 // Overwrites the label's colour without telling it: its role is still the accent,
                 // while the text is painted in the plain text colour.
                 QPalette palette = label->palette();
                 palette.setColor(QPalette::WindowText, StudioLook::color(StudioColor::StudioText));
                 label->setPalette(palette);
                 return label;
             },
             "studioAccent", StudioLook::color(StudioColor::StudioText), "studioText"},
            {"a rich text with a link inside a button",
             true,
             [&](QWidget *parent) {
                 return ownColour(new QLabel(
                     QStringLiteral("<a href=\"https://example.org\">page</a>"), parent));
             },
             nullptr,
             {}},
            {"a hand-drawn text",
             true,
             [](QWidget *parent) {
                 // Draws with the painter's default pen and names no colour, so there is nothing
                 // to hold it to.
                 return new HandDrawn(
                     [](HandDrawn &, QPainter &p) {
                         p.drawText(QPointF(4, 14), QStringLiteral("1"));
                     },
                     parent);
             },
             nullptr,
             {}},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (look == Appearance::Dark ? ", dark" : ", light"));
            auto *host = place(c.inButton ? new QPushButton : new QWidget, QRect(10, 10, 200, 40));
            QPalette palette = host->palette();
            // Set on the plain host too, so that case shows the label keeping its own colour when
            // it is not inside a button.
            palette.setColor(QPalette::ButtonText, buttonText);
            host->setPalette(palette);
            QWidget *text = c.make(host);
            // The reported view ends with this name, which ties the finding to the text and not to
            // its host.
            text->setObjectName(QStringLiteral("text"));
            text->setGeometry(4, 4, 190, 30);
            text->show();

            const QList<TextColorSlip> slips = inspectColors();
            if (c.asked) {
                ASSERT_EQ(slips.size(), 1);
                EXPECT_EQ(slips[0].asked, QString::fromLatin1(c.asked));
                EXPECT_EQ(slips[0].painted, c.painted)
                    << orvel::testing::describe(slips[0].painted);
                EXPECT_EQ(slips[0].paintedRole, QString::fromLatin1(c.paintedRole));
                EXPECT_TRUE(slips[0].view.endsWith(QStringLiteral("#text")))
                    << slips[0].view.toStdString();
                // The line for people must carry both colours in upper-case hex, such as #C02020
                // asked for and #208020 painted.
                const QString line = slips[0].describe();
                EXPECT_TRUE(line.contains(slips[0].askedColor.name().toUpper()) &&
                            line.contains(c.painted.name().toUpper()))
                    << line.toStdString();
            } else {
                EXPECT_TRUE(slips.isEmpty()) << slips.value(0).describe().toStdString();
            }
            // Takes the text inside along with it, so the next case starts with an empty window.
            delete host;
        }
    }
}

} // namespace
