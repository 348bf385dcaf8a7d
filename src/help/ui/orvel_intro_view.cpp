/*
 * Builds the introduction page at a fixed size: a header, a scrolling grid of feature cards and a
 * footer, with hairlines between them. The grid alone has a stretch factor, so it takes the height
 * the other two leave. Fixed texts are handed to their labels as source text to be looked up,
 * while texts put together here are passed as written and, where they depend on the language,
 * rebuilt when it changes. The start button, Return and Enter all run m_onFinished; the page does
 * not hide or disable itself afterwards.
 */
#include "help/ui/orvel_intro_view.h"

#include "app/app_version.h"
#include "app/ui/orvel_logo.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scroll_more_below.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "help/intro_version_text.h"
#include "help/ui/row_button.h"
#include "help/ui/rounded_box.h"
#include "help/ui/spaced_text_label.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvel {

namespace {

// One card's content. The icon name is read as Latin-1, the title and text as UTF-8, and none of
// the three pointers may be null.
struct Feature {
    const char *icon;
    StudioColor tint;
    // Fades the icon and, in proportion, the card's outline; the title and text keep their full
    // colour.
    double tintOpacity;
    const char *title;
    const char *text; // empty: the synthesis card, whose text names a shortcut
};

// The synthesis card names the mixdown menu's shortcut as the desktop writes it.
QString synthesisCardText()
{
    // NativeText writes the shortcut in the platform's own manner: Ctrl+R on Windows, the Command
    // sign and R on macOS, where Qt maps CTRL to Command. So the sentence has to be put together
    // at run time.
    return localizedFormat(
        QStringLiteral("%@ でそのまま NEUTRINO が起動。合成後はピッチカーブ（f0）・音素・波形が重ね"
                       "表示され、ミニプレイヤーですぐ試聴できます。"),
        QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText));
}

QWidget *featureCard(const Feature &feature, QWidget *parent)
{
    // The outline has a quarter of the icon's strength: a tint opacity of 1.0 gives 0.25, and 0.85
    // gives 0.2125.
    auto *card = new RoundedBox(10, StudioColor::StudioRaised, 1.0,
                                RoundedBox::Outline{feature.tint, 0.25 * feature.tintOpacity, 1},
                                parent);
    card->setObjectName(QStringLiteral("featureCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *icon = new SymbolLabel(QString::fromLatin1(feature.icon), 17, feature.tint, card);
    // The icon keeps its 28-point column; the row is as tall as the title,
    // so the four cards fit the page at the standard size.
    icon->setFixedWidth(28);
    icon->setAlignment(Qt::AlignCenter);
    // A graphics effect makes Qt draw the widget through an extra buffer, so a fully opaque icon
    // goes without one. The icon takes ownership of the effect.
    if (feature.tintOpacity < 1) {
        auto *effect = new QGraphicsOpacityEffect(icon);
        effect->setOpacity(feature.tintOpacity);
        icon->setGraphicsEffect(effect);
    }
    titleRow->addWidget(icon);
    auto *title = new StudioLabel(QString::fromUtf8(feature.title), StudioLabel::Text::LookedUp, 14,
                                  StudioColor::StudioText, card);
    title->setObjectName(QStringLiteral("featureTitle"));
    title->setWeight(QFont::Bold);
    title->setWordWrap(true);
    // The stretch gives the title all the width beside the icon, and a long translation wraps
    // within it.
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    SpacedTextLabel *text = nullptr;
    // This reads the first character, so a card without a fixed text needs an empty string, not a
    // null pointer.
    if (*feature.text) {
        text = new SpacedTextLabel(QString::fromUtf8(feature.text), StudioLabel::Text::LookedUp, 13,
                                   StudioColor::StudioTextTertiary, 2, card);
    } else {
        // The sentence is already translated and holds the shortcut, so the label must not look it
        // up again.
        text = new SpacedTextLabel(synthesisCardText(), StudioLabel::Text::AsWritten, 13,
                                   StudioColor::StudioTextTertiary, 2, card);
        // As the label was given finished text, the whole sentence is built again for the new
        // language. The connection goes away with the label.
        QObject::connect(&AppLanguage::shared(), &AppLanguage::languageChanged, text,
                         [text] { text->setSource(synthesisCardText()); });
    }
    text->setObjectName(QStringLiteral("featureText"));
    // Its height follows the width the grid gives it; a minimum taken from
    // the width it had before would hold the card taller than its text.
    text->setMinimumHeight(text->fontMetrics().height());
    // Another text size means another line height, so the one-line minimum is taken again.
    QObject::connect(&TextScale::shared(), &TextScale::sizeChanged, text,
                     [text] { text->setMinimumHeight(text->fontMetrics().height()); });
    layout->addWidget(text);
    return card;
}

} // namespace

OrvelIntroView::OrvelIntroView(std::function<void()> onFinished, QWidget *parent)
    : QWidget(parent), m_onFinished(std::move(onFinished))
{
    setFixedSize(kWidth, kHeight);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(makeHeader());
    root->addWidget(makeHairline(this));
    // The stretch hands the grid the height left between header and footer. Since the page's size
    // is fixed, taller cards scroll instead of pushing the footer out.
    root->addWidget(makeFeatureGrid(), 1);
    root->addWidget(makeHairline(this));
    root->addWidget(makeFooter());

    // Qt tells the main Return key and the keypad's Enter apart, so each needs a shortcut of its
    // own.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
            // Without a callback the key does nothing; calling an empty std::function would throw.
            if (m_onFinished)
                m_onFinished();
        });
}

void OrvelIntroView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
}

QWidget *OrvelIntroView::makeHeader()
{
    auto *header = new QWidget(this);
    auto *layout = new QVBoxLayout(header);
    // The logo's shadow lies in the padding above it and in the space below
    // it, so the picture itself stands 32 points down and 12 above the name.
    auto *logo = new OrvelLogo(80, header);
    // The logo's content margins are the room its shadow takes. With 10 above, the top margin
    // becomes 22 and the picture still starts 32 down; with 8 below, 4 of spacing make up the 12.
    const QMargins shadow = logo->contentsMargins();
    // 16 below rather than 24: with this platform's taller lines the four
    // cards fit under the header only so.
    layout->setContentsMargins(32, 32 - shadow.top(), 32, 16);
    layout->setSpacing(0);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    // A shadow deeper than 12 leaves no spacing at all, and the name then stands as far below the
    // picture as the shadow reaches.
    layout->addSpacing(std::max(0, 12 - shadow.bottom()));

    auto *lines = new QVBoxLayout;
    lines->setSpacing(6);
    auto *name = new StudioLabel(QStringLiteral("Orvel"), StudioLabel::Text::AsWritten, 36,
                                 StudioColor::StudioText, header);
    name->setObjectName(QStringLiteral("productName"));
    name->setWeight(QFont::Bold);
    lines->addWidget(name, 0, Qt::AlignHCenter);
    auto *subtitle = new StudioLabel(
        QStringLiteral("AI歌声合成 NEUTRINO のための\n上品なピアノロールエディタ"),
        StudioLabel::Text::LookedUp, 14, StudioColor::StudioTextTertiary, header);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setWordWrap(true);
    // Added without an alignment, unlike the name, so the label gets the full width to wrap in;
    // its text is centred inside the label instead.
    lines->addWidget(subtitle);

    auto *badge = new RoundedBox(4, StudioColor::StudioAccent, 0.15, {}, header);
    auto *badgeLayout = new QHBoxLayout(badge);
    // RoundedBox adds no padding, so these margins are what makes the badge larger than its text.
    badgeLayout->setContentsMargins(8, 3, 8, 3);
    auto *version = new StudioLabel(introVersionText(AppVersion::shortVersion()),
                                    StudioLabel::Text::AsWritten, 12, StudioColor::StudioAccentText,
                                    badge);
    version->setObjectName(QStringLiteral("versionBadge"));
    badgeLayout->addWidget(version);
    lines->addWidget(badge, 0, Qt::AlignHCenter);
    layout->addLayout(lines);
    return header;
}

QWidget *OrvelIntroView::makeFeatureGrid()
{
    // The order here is the order on the page: left to right, then the next row.
    static const Feature features[] = {
        {"music.note.list", StudioColor::StudioAccent, 1.0, "ピアノロール編集",
         "MusicXML・MIDI・ほかの歌声合成ソフトのプロジェクトを開けます。歌詞・ピッチ・ベロシティをグ"
         "ラフィカルに編集。F0 カーブも直接ドラッグで書き換えられます。"},
        {"wand.and.sparkles", StudioColor::StudioWarning, 1.0, "歌詞と音符を自動で直す",
         "読み込んだ楽譜の歌詞・音符・テンポ／拍子を、既定の 20 項目でまとめて整えられます。漢字読み"
         "・半角カナ・コード・多音節分割・記号除去など。"},
        {"checkmark.seal.fill", StudioColor::StudioSuccess, 1.0, "リアルタイム検証",
         "26 種類の問題をリアルタイムに検出。問題一覧に修正提案ボタンが並び、ワンクリックで歌詞を直"
         "せます。"},
        {"waveform", StudioColor::SystemPurple, 0.85, "NEUTRINO 連携", ""},
    };
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("featureGrid"));
    // Neither the grid nor, further down, the viewport fills itself with its palette colour, so
    // what is painted beneath them can show between the cards.
    grid->setAutoFillBackground(false);
    auto *layout = new QGridLayout(grid);
    // 14 above and below the cards, as between their rows (20 would push
    // the second row out of the page at the standard size).
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setVerticalSpacing(14);
    // Equal stretch factors divide spare width evenly between the two columns.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    // Each card is as tall as its own text; room the cards leave stays
    // below them.
    int index = 0;
    for (const Feature &feature : features) {
        // Entries 0 to 3 land at (0,0), (0,1), (1,0) and (1,1). AlignTop keeps a short card from
        // being stretched to the height of its neighbour.
        layout->addWidget(featureCard(feature, grid), index / 2, index % 2, Qt::AlignTop);
        ++index;
    }
    // After four cards the index is 4, so row 2, which is empty, takes the spare height. This
    // counts on an even number of cards: with five, row 2 would hold the last one.
    layout->setRowStretch(index / 2, 1);
    m_features = new ScrollMoreBelow(grid, std::nullopt, StudioColor::StudioBackground, this);
    m_features->scrollArea()->viewport()->setAutoFillBackground(false);
    return m_features;
}

QWidget *OrvelIntroView::makeFooter()
{
    auto *footer = new RoundedBox(0, StudioColor::StudioPanel, 1.0, {}, this);
    footer->setObjectName(QStringLiteral("introFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 14, 20, 14);
    auto *hint = new StudioLabel(QStringLiteral("次のステップで NEUTRINO の場所を設定します"),
                                 StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextFaint,
                                 footer);
    hint->setObjectName(QStringLiteral("footerHint"));
    hint->setWordWrap(true);
    // The hint takes the spare width, which keeps the button at the right edge, and wraps when it
    // is too long.
    row->addWidget(hint, 1);
    auto *start = new RowButton(StudioColor::StudioAccent, {}, footer);
    start->setObjectName(QStringLiteral("startButton"));
    // RowButton expands sideways by default; fixed, it stays at the size its row asks for.
    start->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    start->row()->setContentsMargins(20, 8, 20, 8);
    start->row()->setSpacing(6);
    // This text also serves as the button's accessible name, since RowButton reads out the labels
    // it holds.
    auto *label = new StudioLabel(QStringLiteral("はじめる"), StudioLabel::Text::LookedUp, 14,
                                  StudioColor::StudioFixedWhite, start);
    label->setObjectName(QStringLiteral("startLabel"));
    label->setWeight(QFont::Bold);
    start->row()->addWidget(label);
    start->row()->addWidget(
        new SymbolLabel(QStringLiteral("arrow.right"), 14, StudioColor::StudioFixedWhite, start));
    connect(start, &QAbstractButton::clicked, this, [this] {
        if (m_onFinished)
            m_onFinished();
    });
    row->addWidget(start);
    return footer;
}

QWidget *makeIntroView(std::function<void()> onFinished)
{
    // The page has no parent yet, so it belongs to the caller until it is placed in another
    // widget.
    return new OrvelIntroView(std::move(onFinished));
}

} // namespace orvel
