/*
 * Builds the About window and keeps one instance of it. The AboutView constructor stacks a header,
 * a thin divider and a scroll area, and fills the scroll area with sections made by the helper
 * functions, which use Box for cards and PlainButton for clickable areas. Qt's parent tree owns
 * the pieces: a widget made without a parent gets one when a layout or the scroll area takes it
 * in. The showTerms function travels from showAboutWindow through the constructor to the terms
 * button. Theme changes reach the window's backgrounds through a notifier connection.
 */
#include "app/ui/about/about_view.h"

#include "app/app_version.h"
#include "app/ui/orvel_logo.h"
#include "app/web_services/web_links.h"
#include "base/app_language.h"
#include "base/ui/bring_forward.h"
#include "base/ui/studio_credit_view.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "base/ui/window_on_screen.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvel {

namespace {

using LabelText = StudioLabel::Text;

// A rounded box of radius 6 in a palette colour, with an inner margin.
class Box : public QWidget {
  public:
    // The margin is the space between the box's edge and its contents. The alpha values scale the
    // palette colours' own alpha, and without an outline colour no border is drawn.
    Box(StudioColor fill, int margin, QWidget *parent, double fillAlpha = 1.0,
        std::optional<StudioColor> outline = std::nullopt, double outlineAlpha = 1.0)
        : QWidget(parent), m_fill(fill), m_fillAlpha(fillAlpha), m_outline(outline),
          m_outlineAlpha(outlineAlpha)
    {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(margin, margin, margin, margin);
        m_layout->setSpacing(8);
    }
    // Callers add their content to this layout; the box itself adds nothing to it.
    QVBoxLayout *column() const { return m_layout; }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The inset of half a pixel centres the 1-wide outline on a pixel row, so it is drawn
        // sharp and is not cut off at the widget's edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // The colour is looked up at each paint, so a repaint is enough to pick up a changed
        // palette.
        QColor fill = StudioLook::color(m_fill);
        // An opaque palette colour with a factor of 0.08 is filled at 8 percent; one already at
        // half opacity would end up at 4 percent.
        fill.setAlphaF(fill.alphaF() * float(m_fillAlpha));
        p.fillPath(shape, fill);
        if (m_outline) {
            QColor line = StudioLook::color(*m_outline);
            line.setAlphaF(line.alphaF() * float(m_outlineAlpha));
            p.setPen(QPen(line, 1));
            p.drawPath(shape);
        }
    }

  private:
    QVBoxLayout *m_layout;
    StudioColor m_fill;
    double m_fillAlpha;
    std::optional<StudioColor> m_outline;
    double m_outlineAlpha;
};

// A button without chrome around a row of widgets.
class PlainButton : public QAbstractButton {
  public:
    // The content may come without a parent; adding it to the layout makes it a child of the
    // button.
    explicit PlainButton(QWidget *content, QWidget *parent) : QAbstractButton(parent)
    {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(content);
        // Without this the content and its children would receive the mouse events themselves, and
        // the area they cover would not behave as part of the button.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

  protected:
    // QAbstractButton leaves this pure virtual, so it must be defined; the content is a child
    // widget and paints itself.
    void paintEvent(QPaintEvent *) override {}
};

StudioLabel *sectionTitle(const QString &key, QWidget *parent)
{
    auto *title = new StudioLabel(key, LabelText::LookedUp, 13, StudioColor::StudioAccent, parent);
    title->setWeight(QFont::Bold);
    return title;
}

// `kind` decides whether the text is a key to translate or is shown as it stands, as for a list of
// library names.
StudioLabel *paragraph(const QString &key, LabelText kind, QWidget *parent)
{
    auto *text = new StudioLabel(key, kind, 12, StudioColor::StudioTextTertiary, parent);
    text->setWordWrap(true);
    return text;
}

// One entry of a credit list. The name is always looked up, while the credit can be a proper name
// shown as written or a phrase to translate, as creditKind says.
struct CreditRow {
    QString name; // looked up
    QString credit;
    LabelText creditKind;
    QString link; // empty: no link
};

QWidget *creditRow(const CreditRow &row, QWidget *parent)
{
    auto *box = new Box(StudioColor::StudioRaised, 8, parent);
    auto *line = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new StudioLabel(row.name, LabelText::LookedUp, 13, StudioColor::StudioText, box);
    name->setWeight(QFont::Bold);
    texts->addWidget(name);
    texts->addWidget(
        new StudioLabel(row.credit, row.creditKind, 12, StudioColor::StudioTextTertiary, box));
    // The stretch gives the texts all the spare width, which pushes the link button to the right
    // edge.
    line->addLayout(texts, 1);
    // The button appears only for an address that parses strictly and names a scheme. An entry
    // without a link, or with a bare path, still gets its card, just without the button.
    const QUrl url(row.link, QUrl::StrictMode);
    if (!row.link.isEmpty() && url.isValid() && !url.scheme().isEmpty()) {
        auto *open = new PlainButton(
            new SymbolLabel(QStringLiteral("arrow.up.right.square"), 13, StudioColor::StudioAccent),
            box);
        // The button shows only a symbol, so the address serves as both its tooltip and its name
        // for screen readers.
        open->setToolTip(url.toString());
        open->setAccessibleName(url.toString());
        // The URL is captured by value because the row it came from may be gone by the time of the
        // click.
        QObject::connect(open, &QAbstractButton::clicked, open,
                         [url] { QDesktopServices::openUrl(url); });
        line->addWidget(open, 0, Qt::AlignVCenter);
    }
    box->column()->addLayout(line);
    return box;
}

// Stacks a section title and one card per row, in the order given; an empty list would leave the
// title alone.
QWidget *creditGroup(const QString &title, const QList<CreditRow> &rows, QWidget *parent)
{
    auto *group = new QWidget(parent);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionTitle(title, group));
    for (const CreditRow &row : rows)
        column->addWidget(creditRow(row, group));
    return group;
}

// NEUTRINO's author, named in its credit; empty until confirmed, and the
// credit then names the studio alone.
const QString kNeutrinoAuthor;

QString neutrinoCredit()
{
    if (kNeutrinoAuthor.isEmpty())
        return QStringLiteral("Studio NEUTRINO");
    return localizedFormat(QStringLiteral("%@（%@ 氏）"), QStringLiteral("Studio NEUTRINO"),
                           kNeutrinoAuthor);
}

QWidget *header(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    auto *logo = new OrvelLogo(84, box);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    // The gap of 10 is reduced by the logo's shadow extent, so the shadow counts as part of the
    // distance to the name. With a radius of 4 and an offset of 2, for example, 4 would be left.
    column->addSpacing(10 - int(logo->shadowRadius() + logo->shadowOffset()));

    auto *name = new StudioLabel(QStringLiteral("Orvel"), LabelText::AsWritten, 32,
                                 StudioColor::StudioText, box);
    name->setWeight(QFont::Black);
    name->setItalic(true);
    name->setFamilyHint(QFont::Serif);
    auto *version = new StudioLabel(AboutView::versionLine(), LabelText::AsWritten, 13,
                                    StudioColor::StudioTextTertiary, box);
    auto *description =
        new StudioLabel(QStringLiteral("AI歌声合成 NEUTRINO のためのピアノロールエディタ"),
                        LabelText::LookedUp, 13, StudioColor::StudioTextTertiary, box);
    auto *credit = new StudioLabel(QStringLiteral("Studio Corvane — Corvane Inc."),
                                   LabelText::AsWritten, 12, StudioColor::StudioTextTertiary, box);
    // Space above each line, indexed in step with the loop below: none for the name, then 2, 4 and
    // 6. The column's own spacing is 0, so these are the full extra gaps. Adding a line to the
    // loop needs an entry here too, or the index runs past the end.
    const int extraAbove[] = {0, 2, 2 + 2, 2 + 4};
    int i = 0;
    // The tagline is long in some languages and at larger text sizes; it
    // wraps onto a second centred line rather than running past the window.
    description->setWordWrap(true);
    for (StudioLabel *line : {name, version, description, credit}) {
        line->setAlignment(Qt::AlignHCenter);
        if (i > 0)
            column->addSpacing(extraAbove[i]);
        column->addWidget(line);
        ++i;
    }
    return box;
}

QWidget *termsSection(const std::function<void()> &showTerms, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionTitle(QStringLiteral("NEUTRINO の利用について"), section));

    // Made without a parent because the PlainButton below adopts it. The whole card is the
    // button's content, so a click anywhere on it counts.
    auto *label = new Box(StudioColor::StudioRaised, 10, nullptr);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new SymbolLabel(QStringLiteral("doc.text"), 13, StudioColor::StudioText));
    auto *text = new StudioLabel(QStringLiteral("NEUTRINO の利用について（当社による要約）を表示"),
                                 LabelText::LookedUp, 13, StudioColor::StudioText);
    // Wraps in the narrow window instead of widening the whole list.
    text->setWordWrap(true);
    row->addWidget(text, 1);
    row->addWidget(new SymbolLabel(QStringLiteral("chevron.right"), 13, StudioColor::StudioText));
    label->column()->addLayout(row);
    auto *button = new PlainButton(label, section);
    button->setObjectName(QStringLiteral("termsButton"));
    // The function is copied into the connection, since the reference passed in need not outlive
    // this call. The test also matters because calling an empty std::function throws.
    if (showTerms)
        QObject::connect(button, &QAbstractButton::clicked, button, [showTerms] { showTerms(); });
    else
        button->setEnabled(false);
    column->addWidget(button);
    return section;
}

QWidget *distributionNotes(QWidget *parent)
{
    // The same warning colour serves twice: faintly at 0.08 for the fill and at 0.3 for the
    // outline.
    auto *box =
        new Box(StudioColor::StudioWarning, 10, parent, 0.08, StudioColor::StudioWarning, 0.3);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.shield.fill"), 13,
                                     StudioColor::StudioWarning));
    // Labels made here without a parent become children of the box once the title layout is added
    // to its column.
    auto *heading = new StudioLabel(QStringLiteral("配布についての重要事項"), LabelText::LookedUp,
                                    13, StudioColor::StudioWarning);
    heading->setWeight(QFont::Bold);
    title->addWidget(heading);
    title->addStretch(1);
    box->column()->addLayout(title);
    // The adjacent literals join into just two keys, one per paragraph. The spaces at the breaks
    // belong to the keys and must match the translations exactly. They are plain char strings,
    // hence the conversion from UTF-8 in the loop.
    for (const char *key : {"NEUTRINO 本体・歌声ライブラリは Studio NEUTRINO の制作で、Orvel "
                            "とは別個の組織です。Orvel は "
                            "NEUTRINO "
                            "本体・歌声ライブラリを同梱・再配布しません。歌声ライブラリは各製作者の"
                            "利用許諾契約書に従ってご使用ください。",
                            "NEUTRINO "
                            "本体・歌声ライブラリは利用者ご自身で公式サイトから入手し、利用許諾契約"
                            "書（EULA）の条件に従って使用してください。"})
        box->column()->addWidget(paragraph(QString::fromUtf8(key), LabelText::LookedUp, box));
    return box;
}

// Used for sections that are only a title and running text. The title is always looked up; `kind`
// applies to the text alone.
QWidget *titledParagraph(const QString &title, const QString &text, LabelText kind, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionTitle(title, section));
    column->addWidget(paragraph(text, kind, section));
    return section;
}

} // namespace

// Builds everything once, from top to bottom; the order of the addWidget calls is the order on
// screen. Later changes of appearance only replace palettes and do not rebuild widgets.
AboutView::AboutView(std::function<void()> showTerms, QWidget *parent) : QWidget(parent)
{
    // Because the size is fixed, longer texts cannot enlarge the window: the header takes what it
    // needs, and the scroll area gets the rest through its stretch of 1.
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header(this));

    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setObjectName(QStringLiteral("aboutDivider"));
    column->addWidget(divider);

    // Has no parent yet; the scroll area takes ownership of it in setWidget below.
    auto *content = new QWidget;
    // The list always takes the window's width: long lines wrap, and with
    // the largest text size it scrolls down, never sideways.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(18);

    // Assembled by hand because its card holds a StudioCreditView, which the text rows of
    // creditGroup cannot carry.
    auto *publisher = new QWidget(content);
    auto *publisherColumn = new QVBoxLayout(publisher);
    publisherColumn->setContentsMargins(0, 0, 0, 0);
    publisherColumn->setSpacing(6);
    publisherColumn->addWidget(sectionTitle(QStringLiteral("発行元"), publisher));
    auto *card = new Box(StudioColor::StudioRaised, 8, publisher);
    card->column()->addWidget(new StudioCreditView(34, false, card));
    publisherColumn->addWidget(card);
    sections->addWidget(publisher);

    const QString neutrinoRoot = QString::fromLatin1(WebLinks::kNeutrinoSiteRoot);
    sections->addWidget(creditGroup(
        QStringLiteral("音声合成エンジン"),
        {{QStringLiteral("NEUTRINO"), neutrinoCredit(), LabelText::AsWritten, neutrinoRoot}},
        content));
    // These voices carry an empty link, so creditRow gives them no button. Their names go through
    // the lookup like any other row's, while the studio's name is shown as written.
    QList<CreditRow> bundled;
    for (const char *voice :
         {"めろう (Merrow)", "レイナ (Reina)", "ナクモ (NAKUMO)", "ソウマ (Soma)", "ルノ (Runo)"})
        bundled.append({QString::fromUtf8(voice), QStringLiteral("Studio NEUTRINO"),
                        LabelText::AsWritten, QString()});
    sections->addWidget(
        creditGroup(QStringLiteral("歌声ライブラリ（NEUTRINO 同梱）"), bundled, content));
    const QString publisherCredit = QStringLiteral("各キャラクターの公式配布元");
    // The page's path is appended directly to the site root, so that constant has to end in a
    // slash.
    sections->addWidget(
        creditGroup(QStringLiteral("歌声ライブラリ（別途配布）"),
                    {{QStringLiteral("東北きりたん"), publisherCredit, LabelText::LookedUp,
                      QString::fromLatin1(WebLinks::kVoicePublisherSiteRoot) +
                          QStringLiteral("voicebank/voicebank_tohokukiritan.html")},
                     {QStringLiteral("ずんだもん"), publisherCredit, LabelText::LookedUp,
                      QString::fromLatin1(WebLinks::kCharacterSiteRoot)}},
                    content));
    sections->addWidget(termsSection(showTerms, content));
    sections->addWidget(distributionNotes(content));
    // Library names are the same in every language, so the text is shown as written; only the
    // title is looked up.
    sections->addWidget(titledParagraph(
        QStringLiteral("使用ライブラリ"),
        QStringLiteral(
            "• Qt 6 (The Qt Company) — Qt Widgets, Qt SVG, Qt Network; RtAudio, FluidSynth, "
            "libsndfile, FFmpeg, ICU, MeCab, OpenSSL, zlib"),
        LabelText::AsWritten, content));
    sections->addWidget(titledParagraph(
        QStringLiteral("商標"),
        QStringLiteral(
            "このアプリに記載されている他社の会社名および製品名は、各社の商標または登録商標です。"
            "当社はこれらの会社と提携関係にはありません。"),
        LabelText::LookedUp, content));
    // Takes up any spare height, so short contents stay at the top instead of spreading out.
    sections->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("aboutScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area resize the content to its viewport. Together with the ignored
    // horizontal size hint, this is what makes the lines wrap at the window's width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A permanent bar keeps the viewport's width constant, so the wrapping does not shift when the
    // contents grow past the visible height.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Besides taking ownership, setWidget turns on autoFillBackground for the content, which the
    // palette set on it in `recolour` relies on.
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    // The captured pointers are all descendants of this view, and the connection below has the
    // view as its context, so the function is no longer called once the view is gone.
    const auto recolour = [this, divider, scroll, content] {
        // Starts from the current palette and replaces only the Window role, so the other roles
        // keep their values.
        QPalette p = palette();
        p.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioBackground));
        setPalette(p);
        QPalette line = divider->palette();
        line.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioHairline));
        divider->setPalette(line);
        // A plain QWidget does not paint its Window colour by itself; without this the divider
        // would be invisible.
        divider->setAutoFillBackground(true);
        scroll->viewport()->setPalette(p);
        content->setPalette(p);
    };
    // Needed once by hand, since the signal reports only later changes.
    recolour();
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, recolour);
}

QString AboutView::versionLine()
{
    return QStringLiteral("Version ") + AppVersion::appVersionString() + QStringLiteral(" (") +
           AppVersion::bundleBuildNumber() + QLatin1Char(')');
}

namespace {

// Null until showAboutWindow first runs. The window has no parent and is not deleted here, so the
// pointer stays valid once set.
QWidget *g_aboutWindow = nullptr;

} // namespace

QWidget *aboutWindow()
{
    return g_aboutWindow;
}

void showAboutWindow(std::function<void()> showTerms)
{
    // On later calls the whole block is skipped, and a showTerms passed then is ignored.
    if (!g_aboutWindow) {
        // Kept for the whole process: closing only hides it.
        g_aboutWindow = new AboutView(std::move(showTerms));
        // Offers a title and a close button but no minimise or maximise, in keeping with the fixed
        // size. Changing the flags of a visible widget hides it, so this is done before the first
        // show.
        g_aboutWindow->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        g_aboutWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        g_aboutWindow->setWindowTitle(
            AppLanguage::shared().localized(QStringLiteral("Orvel について")));
        // Centred only when made, so later calls do not undo a position the user has chosen.
        WindowOnScreen::centre(g_aboutWindow);
    }
    // Runs for new and existing windows alike; as nothing here calls show(), this call has to make
    // the window visible.
    bringForward(g_aboutWindow);
}

} // namespace orvel
