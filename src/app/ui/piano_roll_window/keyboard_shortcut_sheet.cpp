/*
 * Lays out a fixed-size dialog that lists the editor's keyboard shortcuts in titled groups, with a
 * header and a scrolling list. The rows come from a table built once and shared by all sheets, in
 * which each entry pairs a localized label with the text of its key badge. The sheet never closes
 * itself through its button: the button, and Escape by way of it, call the host's callback, and
 * the host must take the sheet down.
 */
#include "app/ui/piano_roll_window/keyboard_shortcut_sheet.h"

#include "base/app_language.h"
#include "base/studio_palette.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvel {

namespace {

// Looks a Japanese source string up in the current language; the literal itself is the key, so
// changing its wording here also changes which translation is found.
QString shortcutText(const char *key)
{
    return AppLanguage::shared().localized(QString::fromUtf8(key));
}

// A key chord in the desktop's own words ("Ctrl+Shift+Z").
QString chord(QKeyCombination combination)
{
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

// The desktop's words for held modifiers, ready to go before a key glyph
// ("Shift+" before "↑").
QString modifierPrefix(Qt::KeyboardModifiers modifiers)
{
    QString text = chord(QKeyCombination(modifiers, Qt::Key_A));
    text.chop(1);
    return text;
}

// A painted fill with rounded corners behind its contents.
class RoundedFill : public QWidget {
  public:
    RoundedFill(StudioColor fill, double radius, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_radius(radius)
    {
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, StudioLook::color(m_fill));
    }

  private:
    StudioColor m_fill;
    double m_radius;
};

// A plain fill that follows the theme.
class Fill : public QWidget {
  public:
    Fill(StudioColor fill, QWidget *parent) : QWidget(parent), m_fill(fill) {}

  protected:
    void paintEvent(QPaintEvent *) override
    {
        // The temporary painter ends with this statement, so it is finished before the event
        // returns.
        QPainter(this).fillRect(rect(), StudioLook::color(m_fill));
    }

  private:
    StudioColor m_fill;
};

} // namespace

// Builds the groups in the order in which they appear on the sheet. The table is only for display
// and binds no keys, so a changed shortcut has to be edited here as well.
QList<KeyboardShortcutSheet::Group> KeyboardShortcutSheet::makeGroups()
{
    using Item = KeyboardShortcutSheet::Item;
    // Used for rows that pair a modifier with key glyphs: the octave row joins it twice to make
    // "Shift+↑ / Shift+↓".
    const QString shift = modifierPrefix(Qt::ShiftModifier);
    // The three helpers all localize the label and differ in the key. This one takes a finished
    // string, such as a chord in the desktop's notation.
    auto item = [](const char *label, const QString &key) { return Item{shortcutText(label), key}; };
    // For keys described in words, such as a double click, which need translating too.
    auto worded = [](const char *label, const char *key) {
        return Item{shortcutText(label), shortcutText(key)};
    };
    // For key names and glyphs that read the same in each language and are shown as written.
    auto plain = [](const char *label, const char *key) {
        return Item{shortcutText(label), QString::fromUtf8(key)};
    };
    const QList<KeyboardShortcutSheet::Group> groups{
        {shortcutText("編集"),
         {item("元に戻す", chord(Qt::CTRL | Qt::Key_Z)),
          item("やり直す", chord(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)),
          item("切り取り", chord(Qt::CTRL | Qt::Key_X)), item("コピー", chord(Qt::CTRL | Qt::Key_C)),
          item("貼り付け", chord(Qt::CTRL | Qt::Key_V)),
          item("音符をつなぐ / スラー", chord(Qt::CTRL | Qt::Key_M)), plain("削除", "Delete"),
          item("全選択", chord(Qt::CTRL | Qt::Key_A))}},
        {shortcutText("ツール（左手ホームポジション）"),
         {plain("矢印ツール", "A"), plain("鉛筆ツール", "S"), plain("消しゴム", "D"),
          plain("カット（はさみ）", "F")}},
        {shortcutText("再生 / 移動"),
         {plain("再生 / 停止", "Space"), plain("1 小節移動", "← / →"), plain("先頭へ移動", "Home"),
          item("すべてのトラックをミックスダウン", chord(Qt::CTRL | Qt::Key_R)),
          item("選択中のトラックだけをミックスダウン", chord(Qt::CTRL | Qt::ALT | Qt::Key_R))}},
        {shortcutText("選択音符の操作"),
         {plain("半音上 / 下", "↑ / ↓"),
          item("オクターブ上 / 下", shift + QStringLiteral("↑ / ") + shift + QStringLiteral("↓")),
          plain("ベロシティ ±1（ベロシティ欄を選んだ時）", "↑ / ↓")}},
        {shortcutText("歌詞"),
         {worded("歌詞編集ポップアップ", "ダブルクリック"), plain("次の音符へ確定", "Return / Tab"),
          item("前の音符へ確定",
               shift + QStringLiteral("Return / ") + shift + QStringLiteral("Tab")),
          worded("一括入力シート", "（歌詞バーボタン）")}},
        {shortcutText("ルーラー（時間軸）"),
         {worded("再生位置に移動", "クリック"), worded("ループ範囲設定", "Shift + ドラッグ")}},
        {shortcutText("F0 編集モード"),
         {worded("F0 ブラシ描画", "ドラッグ"), worded("選択範囲", "矢印ツールで音符を選ぶ"),
          worded("ビブラート / 直線化", "（ツールバーボタン）")}},
        {shortcutText("ウィンドウ / その他"),
         {item("ショートカット一覧（このシート）", chord(Qt::CTRL | Qt::Key_Slash)),
          plain("ミキサー", "F8 / fn+F8"), worded("歌詞と音符を自動で直す", "（歌詞バーボタン）"),
          worded("問題一覧ウィンドウ", "（ツールバーボタン）"),
          worded("音符インスペクター開閉", "（ツールバーボタン）")}},
    };
    return groups;
}

// Builds the table on the first call and returns the same list afterwards, so the reference stays
// valid while the program runs.
const QList<KeyboardShortcutSheet::Group> &KeyboardShortcutSheet::groups()
{
    static const QList<Group> table = makeGroups();
    return table;
}

// Stacks header, divider and list in one column; only the list has a stretch factor, so it takes
// the height the others leave. The background widget covers the whole dialog and paints the themed
// fill in place of the dialog's own.
KeyboardShortcutSheet::KeyboardShortcutSheet(std::function<void()> onClose, QWidget *parent)
    : QDialog(parent), m_onClose(std::move(onClose))
{
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(false);
    auto *background = new Fill(StudioColor::StudioWindowBackground, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto *column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(new StudioDivider(background));
    column->addWidget(makeList(), 1);
}

// Creates m_close, which keyPressEvent uses without a check, so the header must be built in the
// constructor.
QWidget *KeyboardShortcutSheet::makeHeader()
{
    auto *header = new Fill(StudioColor::StudioRaised, this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    m_symbol = new SymbolLabel(QStringLiteral("keyboard"), 20, StudioColor::StudioAccent, header);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_title = new StudioLabel(QStringLiteral("キーボードショートカット"), StudioLabel::Text::LookedUp,
                              15, StudioColor::StudioText, header);
    m_title->setWeight(QFont::DemiBold);
    texts->addWidget(m_title);
    auto *subtitle = new StudioLabel(
        QStringLiteral("ピアノロールの窓で Ctrl+/ を押すと、いつでもこの一覧を開けます"),
        StudioLabel::Text::LookedUp, 12, StudioColor::StudioTextSecondary, header);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    m_close = new StudioSymbolButton(QStringLiteral("xmark"), StudioButton::Kind::FullHit, header);
    m_close->setSymbolColor(StudioColor::StudioTextSecondary);
    // Makes Escape press this button as a shortcut; keyPressEvent covers an Escape that reaches
    // the dialog as an ordinary key press.
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    m_close->setAccessibleName(AppLanguage::shared().localized(QStringLiteral("閉じる")));
    // With no callback given, a press does nothing and the sheet stays open.
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    return header;
}

// Makes one row per table entry and records its label and key text in m_rowLabels and m_badges.
// Both lists grow together, so one index names the same row in each, counted across groups: the
// first group has eight rows, so the second starts at index 8.
QWidget *KeyboardShortcutSheet::makeList()
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content take the viewport's width, which the rows need to push their badges to the
    // right edge and which makes a horizontal scroll bar unnecessary.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new Fill(StudioColor::StudioWindowBackground, scroll);
    auto *groupsColumn = new QVBoxLayout(content);
    groupsColumn->setContentsMargins(16, 16, 16, 16);
    groupsColumn->setSpacing(14);
    for (const Group &group : groups()) {
        auto *block = new QVBoxLayout;
        block->setSpacing(4);
        auto *title = new StudioLabel(group.title, StudioLabel::Text::AsWritten, 13,
                                      StudioColor::StudioAccent, content);
        title->setWeight(QFont::Bold);
        title->setUpperCase(true);
        title->setLetterSpacing(0.4);
        block->addWidget(title);
        for (const Item &item : group.items) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(0, 2, 0, 2);
            auto *label = new StudioLabel(AppLanguage::shared().localized(item.label),
                                          StudioLabel::Text::AsWritten, 14,
                                          StudioColor::StudioText, content);
            m_rowLabels.append(label);
            row->addWidget(label, 0, Qt::AlignVCenter);
            // Takes up the spare width, so labels line up on the left and badges on the right.
            row->addStretch(1);
            auto *badge = new RoundedFill(StudioColor::StudioRaised, 4, content);
            auto *badgeLayout = new QHBoxLayout(badge);
            badgeLayout->setContentsMargins(8, 3, 8, 3);
            auto *key = new StudioLabel(item.key, StudioLabel::Text::AsWritten, 13,
                                        StudioColor::StudioAccentText, badge);
            key->setWeight(QFont::Bold);
            badgeLayout->addWidget(key);
            m_badges.append(key);
            row->addWidget(badge, 0, Qt::AlignVCenter);
            block->addLayout(row);
        }
        groupsColumn->addLayout(block);
    }
    // Keeps the groups together at the top if they are shorter than the viewport.
    groupsColumn->addStretch(1);
    // The layout has to be on the content before this call, or the scroll area may not show it.
    // The scroll area takes ownership of the content.
    scroll->setWidget(content);
    return scroll;
}

void KeyboardShortcutSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape is the close button's; the dialog's own reject would bypass it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through the button, so both ways of closing end in the host's callback. Escape with
        // a modifier held falls through to QDialog.
        m_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvel
