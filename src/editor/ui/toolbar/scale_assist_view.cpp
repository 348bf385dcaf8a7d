/*
 * Shows the model's scale-assist settings in a column of controls and writes the user's choices
 * back. The constructor builds the widgets once and fills them through refresh(). The mode, root
 * and scale type handlers copy the model's current ScaleAssist, change one field and set the whole
 * value again. The model's change signal then leads back to refresh(), which sets the controls
 * from the model, so the view keeps no settings of its own.
 */
#include "editor/ui/toolbar/scale_assist_view.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "editor/piano_roll_view_model.h"
#include "editor/notes/scale_assist_texts.h"
#include "editor/ui/toolbar/popover_section_label.h"
#include "model/scale_type.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

// One mode: its symbol over its name; the current one tinted in accent.
class ModeButton : public QAbstractButton {
  public:
    explicit ModeButton(ScaleAssistMode mode) : m_mode(mode)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The name is painted by hand and never set as the button's text, so assistive tools get
        // it from here.
        setAccessibleName(displayName(mode));
        followTextScale(this);
    }
    void setCurrent(bool current)
    {
        // The current state changes colours only, not the size, so a repaint is enough and no new
        // layout is asked for.
        m_current = current;
        update();
    }
    QSize sizeHint() const override
    {
        // Height for a one-line name: 6 above, the symbol, a gap of 2, the name, 6 below. A symbol
        // of 15 and a line of 16 give 45.
        const int symbol = static_cast<int>(TextScale::shared().fontSize(15));
        return {60, 6 + symbol + 2 + QFontMetrics(scaledFont(12)).height() + 6};
    }
    // A name wider than its button ("Display only" at the largest size)
    // takes a second line rather than being cut.
    bool hasHeightForWidth() const override { return true; }
    // Uses the same 6, 2 and 6 as sizeHint() and paintEvent(); a change in one must be made in all
    // three, or a wrapped name no longer fits its space.
    int heightForWidth(int width) const override
    {
        const int symbol = static_cast<int>(TextScale::shared().fontSize(15));
        return 6 + symbol + 2 + nameHeight(width) + 6;
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            p.setOpacity(0.6);
        // The half-pixel inset puts the one-wide outline on pixel centres and keeps it inside the
        // widget.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(shape, 5, 5);
        const QColor accent = StudioLook::color(StudioColor::StudioAccent);
        if (m_current) {
            QColor fill = accent;
            // Scales the accent's own alpha rather than replacing it: an opaque accent gives 0.2,
            // one at 0.5 gives 0.1.
            fill.setAlphaF(accent.alphaF() * 0.2f);
            p.fillPath(path, fill);
        }
        p.setPen(QPen(m_current ? accent : StudioLook::color(StudioColor::StudioBorder), 1));
        p.drawPath(path);
        const QColor content = m_current ? accent : StudioLook::color(StudioColor::StudioTextSecondary);
        const double symbol = TextScale::shared().fontSize(15);
        // Centred across the button: a symbol of 15 in a width of 80 starts at 32.5.
        p.drawPixmap(QPointF((width() - symbol) / 2, 6),
                     studioSymbol(ScaleAssistTexts::modeSymbol(m_mode), content, symbol, devicePixelRatioF()));
        p.setFont(scaledFont(12));
        p.setPen(content);
        // The name gets what is left below the symbol: a height of 45 with a symbol of 15 leaves
        // 16, one line of that height.
        p.drawText(QRectF(0, 6 + symbol + 2, width(), height() - 6 - symbol - 2 - 6),
                   Qt::AlignCenter | Qt::TextWordWrap, displayName(m_mode));
    }

  private:
    // Measures the name wrapped to `width`. The height of 10000 is only room to wrap into, and a
    // width of zero or less is raised to 1 so that the rectangle stays valid.
    int nameHeight(int width) const
    {
        return QFontMetrics(scaledFont(12))
            .boundingRect(QRect(0, 0, std::max(1, width), 10000),
                          Qt::AlignHCenter | Qt::TextWordWrap, displayName(m_mode))
            .height();
    }

    ScaleAssistMode m_mode;
    bool m_current = false;
};

// Starts empty; refresh() fills it through setSource() whenever the settings it describes change.
StudioLabel *helpLine()
{
    auto *label = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, StudioColor::StudioTextSecondary);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The model is kept by reference and used by every handler, so it must outlive the view.
ScaleAssistView::ScaleAssistView(PianoRollViewModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setFixedWidth(kWidth);
    const AppLanguage &language = AppLanguage::shared();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto *title = new StudioLabel(QStringLiteral("スケールアシスト"), StudioLabel::Text::LookedUp, 15, StudioColor::StudioText);
    title->setWeight(QFont::DemiBold);
    column->addWidget(title);

    auto *modes = new QVBoxLayout;
    modes->setSpacing(6);
    modes->addWidget(popoverSectionLabel(QStringLiteral("wand.and.stars"), QStringLiteral("モード")));
    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(4);
    // The buttons are appended in the order of allScaleAssistModes(); refresh() pairs the two
    // lists by index and relies on that.
    for (ScaleAssistMode mode : allScaleAssistModes()) {
        auto *button = new ModeButton(mode);
        connect(button, &QAbstractButton::clicked, this, [this, mode] {
            // A copy is edited and set as a whole, so the root and scale type keep their present
            // values.
            ScaleAssist assist = m_model.scaleAssist();
            assist.mode = mode;
            m_model.setScaleAssist(assist);
        });
        modeRow->addWidget(button, 1);
        m_modeButtons.append(button);
    }
    modes->addLayout(modeRow);
    m_modeHelp = helpLine();
    modes->addWidget(m_modeHelp);
    // Widgets put into a nested layout get this view as parent only now, when that layout joins
    // the column.
    column->addLayout(modes);
    column->addWidget(new StudioDivider);

    auto *root = new QVBoxLayout;
    root->setSpacing(6);
    root->addWidget(popoverSectionLabel(QStringLiteral("music.note"), QStringLiteral("ルート音")));
    m_root = new QComboBox;
    m_root->setFixedWidth(80);
    // Items are added in pitch order from 0 to 11, so an item's index is its pitch and the handler
    // below can use the index directly.
    for (int pitch = 0; pitch < 12; ++pitch)
        m_root->addItem(ScaleAssistTexts::rootName(pitch), pitch);
    // QComboBox emits activated for a user's choice, not for setCurrentIndex(), so refresh() can
    // set the picker without writing to the model again.
    connect(m_root, &QComboBox::activated, this, [this](int index) {
        ScaleAssist assist = m_model.scaleAssist();
        assist.rootPitch = index;
        m_model.setScaleAssist(assist);
    });
    root->addWidget(m_root);
    column->addLayout(root);

    auto *type = new QVBoxLayout;
    type->setSpacing(6);
    type->addWidget(popoverSectionLabel(QStringLiteral("list.bullet"), QStringLiteral("スケール種別")));
    m_scaleType = new QComboBox;
    m_scaleType->setFixedWidth(300);
    // The enum value travels as item data, so the handler and refresh() do not depend on the order
    // of the list.
    for (ScaleType scale : allScaleTypes())
        m_scaleType->addItem(displayName(scale), static_cast<int>(scale));
    connect(m_scaleType, &QComboBox::activated, this, [this](int index) {
        ScaleAssist assist = m_model.scaleAssist();
        assist.scaleType = static_cast<ScaleType>(m_scaleType->itemData(index).toInt());
        m_model.setScaleAssist(assist);
    });
    type->addWidget(m_scaleType);
    column->addLayout(type);
    column->addWidget(new StudioDivider);

    auto *keyboard = new QVBoxLayout;
    keyboard->setSpacing(6);
    keyboard->addWidget(popoverSectionLabel(QStringLiteral("pianokeys.inverse"), QStringLiteral("鍵盤表示")));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_allKeys = new QPushButton(language.localized(QStringLiteral("全鍵")));
    m_scaleOnly = new QPushButton(language.localized(QStringLiteral("スケールのみ")));
    // Two buttons stand for one flag: all keys sets it to false, scale only to true.
    for (auto [button, value] : {std::pair{m_allKeys, false}, std::pair{m_scaleOnly, true}}) {
        button->setCheckable(true);
        button->setAutoExclusive(false);
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding by its plain name.
        connect(button, &QAbstractButton::clicked, this, [this, value = value] {
            m_model.setScaleOnlyDisplay(value);
            // A click toggles a checkable button before this runs, so clicking the segment already
            // on would leave it unchecked. The model's value is then unchanged and may bring no
            // signal, so the checks are set again here.
            refresh();
        });
        segments->addWidget(button);
    }
    segments->addStretch(1);
    keyboard->addLayout(segments);
    m_keyboardHelp = helpLine();
    keyboard->addWidget(m_keyboardHelp);
    column->addLayout(keyboard);
    column->addWidget(new StudioDivider);

    auto *key = new QVBoxLayout;
    key->setSpacing(6);
    key->addWidget(popoverSectionLabel(QStringLiteral("pianokeys"), QStringLiteral("調から選ぶ（五度圏）")));
    m_keyButton = new QPushButton(language.localized(QStringLiteral("調を選択…")));
    m_keyButton->setFlat(true);
    m_keyButton->setFixedWidth(150);
    m_keyButton->setFont(scaledFont(13));
    // The menu button draws its own down arrow after the face text.
    m_keyButton->setStyleSheet(QStringLiteral("text-align: left; padding-left: 0px;"));
    // setMenu() does not take ownership; the button owns the menu because it is its parent.
    auto *menu = new QMenu(m_keyButton);
    for (const KeySignatureInfo &info : ScaleAssistTexts::keyTable()) {
        // Copied so that the action holds the number itself and not a reference into the table.
        const int64_t fifths = info.fifths;
        menu->addAction(language.localized(info.label), this, [this, fifths] { chooseKey(fifths); });
    }
    m_keyButton->setMenu(menu);
    key->addWidget(m_keyButton);
    auto *keyHelp = new StudioLabel(
        QStringLiteral("選んだ調のルート＋長調をスケールに設定します（短調にしたいときは上の「スケール種別」で変更）"),
        StudioLabel::Text::LookedUp, 12, StudioColor::StudioTextSecondary);
    keyHelp->setWordWrap(true);
    key->addWidget(keyHelp);
    column->addLayout(key);

    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property property) {
        using P = PianoRollViewModel::Property;
        // The edited pitch curve counts too, because whether one exists goes into the enabled
        // state and help text of the keyboard segments.
        if (property == P::scaleAssist || property == P::scaleOnlyDisplay || property == P::editedPitchCurve)
            refresh();
    });
    refresh();
}

// The order matters: the second call is given no key and works from the one in the model, so the
// new key signature must be set first or the scale would follow the earlier key.
void ScaleAssistView::chooseKey(int64_t fifths)
{
    m_model.setSongKeySignature(fifths);
    m_model.setScaleAssistFromKeySignature();
}

QString ScaleAssistView::keyboardHelp() const
{
    return m_keyboardHelp->text();
}

// Sets every control from the model. It only reads the model, so it can run after any change, and
// running it twice gives the same result.
void ScaleAssistView::refresh()
{
    const ScaleAssist &assist = m_model.scaleAssist();
    const QList<ScaleAssistMode> &modes = allScaleAssistModes();
    // The cast holds because the constructor puts nothing but ModeButton objects in this list.
    for (qsizetype i = 0; i < m_modeButtons.size(); ++i)
        static_cast<ModeButton *>(m_modeButtons[i])->setCurrent(modes[i] == assist.mode);
    m_modeHelp->setSource(helpText(assist.mode));
    // Brings any root into 0 to 11. The remainder in C++ keeps the sign, so -1 stays -1, becomes
    // 11 after adding 12, and remains 11; 14 gives 2.
    m_root->setCurrentIndex(static_cast<int>(((assist.rootPitch % 12) + 12) % 12));
    // findData() returns -1 for a type that is not in the list, which leaves the picker with no
    // selection.
    m_scaleType->setCurrentIndex(m_scaleType->findData(static_cast<int>(assist.scaleType)));
    const bool edited = m_model.editedPitchCurve().has_value();
    const bool enabled = ScaleAssistTexts::keyboardDisplayEnabled(assist, edited);
    // The checks follow the flag even while the segments are disabled, so the stored choice stays
    // visible.
    m_allKeys->setChecked(!m_model.scaleOnlyDisplay());
    m_scaleOnly->setChecked(m_model.scaleOnlyDisplay());
    m_allKeys->setEnabled(enabled);
    m_scaleOnly->setEnabled(enabled);
    m_keyboardHelp->setSource(ScaleAssistTexts::keyboardDisplayHelp(assist, edited));
}

void ScaleAssistView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
}

} // namespace orvel
