/*
 * Lays out the clean-up's switches and the policy pickers, and keeps them in step with the sheet's
 * state. A toggled box writes straight to the state, and a picked policy goes through the state
 * too; a policy changed elsewhere comes back through the store's signal. Boxes, labels and options
 * are stored in parallel lists in the order of the switch table, and the pickers follow the order
 * of allAmbiguousPatterns(), so an index in one list is valid in its companions. The state is held
 * by reference and must outlive the view.
 */
#include "editor/ui/cleanup/cleanup_options_view.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_label.h"
#include "editor/cleanup/cleanup_sheet_state.h"
#include "validation/cleanup_policy_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The label is a UTF-8 lookup key, used for the visible text and again for the box's accessible
// name.
struct SwitchRow {
    const char *label;
    CleanupSwitch option;
};

// Display order; the run applies them in its own order.
constexpr SwitchRow kSwitchRows[] = {
    {"UTAU の印（R・強・弱・%）を歌詞から消す（R だけの音符は休符にする）", CleanupSwitch::utauResidue},
    {"古い仮名 → 今の仮名（ゐ→い・ゑ→え。発音は同じ）", CleanupSwitch::unreadableKana},
    {"記号（! ? 。 、 鉤括弧 …）を歌詞から消す", CleanupSwitch::symbols},
    {"歌詞の空白と改行を消す", CleanupSwitch::whitespace},
    {"歌詞の絵文字と目に見えない字を消す", CleanupSwitch::emojiControl},
    {"「か」＋「゛」のように分かれた濁点・半濁点を、「が」の1字にする", CleanupSwitch::nfcNormalize},
    {"半角カナ → 全角", CleanupSwitch::halfWidthKana},
    {"漢字 → ひらがな", CleanupSwitch::kanjiToHiragana},
    {"カタカナ → ひらがな", CleanupSwitch::foreignKana},
    {"助詞「を」→「お」", CleanupSwitch::particleHa},
    {"「ー」だけの音符を、前の音の母音にする", CleanupSwitch::standaloneChouon},
    {"「っ」だけの音符を消し、字と長さを次の音符へ移す（初めは外してある）", CleanupSwitch::standaloneSokuon},
    {"「ゃゅょ」だけの音符を消し、字と長さを前の音符へ移す（同じ高さの時）", CleanupSwitch::standaloneYouon},
    {"1つの音符に入った何音かを、1音ずつの音符に分ける（長さは等分）", CleanupSwitch::multiSyllable},
    {"同時に鳴る音を1つにする（歌詞のある音を残す）", CleanupSwitch::chordToMonophonic},
    {"前の音符が次の音符に食い込む所を、次の音符の頭で切る", CleanupSwitch::overlap},
    {"長さ 0 やごく短い音符を消す。歌詞のある短い音符は残し、続いている所は1つにまとめて歌詞をつなげる",
     CleanupSwitch::zeroLength},
    {"同じ高さの音へのスラーを外す（タイと二重に付いている時）", CleanupSwitch::tieSlurConflict},
    {"同じ所に2つあるテンポを、効いている方の1つにする", CleanupSwitch::tempoDedup},
    {"同じ所に2つある拍子を、効いている方の1つにする", CleanupSwitch::timeSigDedup},
    {"曲の頭の空いた小節を詰める", CleanupSwitch::emptyHeadBars},
};

// The position in this array is the item data that a picker casts to CleanupDecision, so the
// wordings must stand in the order of that enum's values.
const char *const kDecisionWordings[] = {"毎回確認", "自動修正", "スキップ"};

// There is no default case, so a compiler can warn when a pattern is added; until it has a case of
// its own, a new pattern would get the last wording.
QString autoFixWording(AmbiguousPattern pattern)
{
    switch (pattern) {
    case AmbiguousPattern::invalidYouon:
        return QStringLiteral("自動修正：大きい「や・ゆ・よ」などに直す");
    case AmbiguousPattern::tieLyricDup:
        return QStringLiteral("自動修正：後ろの音符の歌詞を前の母音にする");
    case AmbiguousPattern::ghostVelocity:
        break;
    }
    return QStringLiteral("自動修正：強さを 100 にして歌わせる");
}

StudioLabel *optionsLabel(const QString &key, double size, StudioColor color, QWidget *parent)
{
    // Wrapping lets long wordings use several lines instead of forcing the view wider.
    auto *label = new StudioLabel(key, StudioLabel::Text::LookedUp, size, color, parent);
    label->setWordWrap(true);
    return label;
}

StudioLabel *heading(const char *key, QWidget *parent)
{
    auto *label = optionsLabel(QString::fromUtf8(key), 13, StudioColor::StudioAccent, parent);
    label->setWeight(QFont::Bold);
    label->setContentsMargins(0, 4, 0, 0);
    return label;
}

} // namespace

CleanupOptionsView::CleanupOptionsView(CleanupSheetState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(optionsLabel(QStringLiteral("全 21 項目（歌詞 14・音符の形 4・テンポ・拍子 3）。ほかに、迷いやすい所の扱い 3つ。"),
                               12, StudioColor::StudioTextSecondary, this));
    column->addWidget(heading("歌詞を直す（14項目）", this));
    // The three ranges are half-open positions in kSwitchRows: 0 to 13, 14 to 17 and 18 to 20.
    // They must be added in this order without gaps, because retranslate() takes box i to be table
    // row i. A row added to the table moves these bounds and changes the counts written in the
    // headings.
    addSwitches(column, 0, 14);
    column->addWidget(heading("音符の形（4項目）", this));
    addSwitches(column, 14, 18);
    column->addWidget(heading("テンポ・拍子（3項目）", this));
    addSwitches(column, 18, 21);

    column->addWidget(heading("迷いやすい所の扱い（3つ）", this));
    column->addWidget(optionsLabel(QStringLiteral("ミスか、わざとか決めにくい所の扱いを選べます。「自動修正」は確かめずに直し、"
                                              "「スキップ」は直しません。「毎回確認」は直さずに残し、適用の後の一覧で、"
                                              "1か所ずつ直すか選べます。"),
                               12, StudioColor::StudioTextTertiary, this));
    // showPolicy() finds a picker by its pattern's position in this same list, so the pickers have
    // to be appended in this order.
    for (AmbiguousPattern pattern : allAmbiguousPatterns()) {
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(optionsLabel(descriptionText(pattern), 13, StudioColor::StudioText, this));
        texts->addWidget(optionsLabel(autoFixWording(pattern), 12, StudioColor::StudioTextSecondary, this));
        row->addLayout(texts, 1);
        auto *picker = new QComboBox(this);
        picker->setMaximumWidth(kPickerMaxWidth);
        for (int i = 0; i < 3; ++i)
            picker->addItem(QString(), i);
        // QComboBox sends activated when the user picks an item and not when code sets the index,
        // so showing a stored policy does not write it again.
        connect(picker, &QComboBox::activated, this, [this, pattern, picker](int index) {
            m_state.setPolicy(pattern, static_cast<CleanupDecision>(picker->itemData(index).toInt()));
        });
        row->addWidget(picker, 0, Qt::AlignVCenter);
        m_pickers.append(picker);
        column->addLayout(row);
    }

    connect(&state.policies(), &CleanupPolicyStore::decisionChanged, this, &CleanupOptionsView::showPolicy);
    connect(&state, &CleanupSheetState::progressChanged, this, &CleanupOptionsView::followPhase);
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &CleanupOptionsView::retranslate);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &CleanupOptionsView::restyle);
    // The items were added without text, so this gives them their first wording; the loop below
    // then selects the stored decision in each picker.
    retranslate();
    restyle();
    for (AmbiguousPattern pattern : allAmbiguousPatterns())
        showPolicy(pattern);
}

void CleanupOptionsView::addSwitches(QVBoxLayout *column, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const CleanupSwitch option = kSwitchRows[i].option;
        // A check box cannot wrap its text, and these run long: the box
        // goes beside a wrapping label that toggles it too.
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *box = new QCheckBox(this);
        // Set before the signal is connected, so the initial value is not written back to the
        // state as if the user had changed it.
        box->setChecked(m_state.options().isOn(option));
        connect(box, &QCheckBox::toggled, this, [this, option](bool on) { m_state.setSwitch(option, on); });
        row->addWidget(box, 0, Qt::AlignTop);
        auto *label = optionsLabel(QString::fromUtf8(kSwitchRows[i].label), 13, StudioColor::StudioText, this);
        // A label has no click signal, so eventFilter() watches for the mouse release on it.
        label->installEventFilter(this);
        row->addWidget(label, 1);
        column->addLayout(row);
        m_switches.append(box);
        m_switchLabels.append(label);
        m_switchOptions.append(option);
    }
}

// The boxes carry no text of their own, so their wording is set as the accessible name. Changing
// an item's text leaves its data and the current selection as they are.
void CleanupOptionsView::retranslate()
{
    const AppLanguage &language = AppLanguage::shared();
    for (int i = 0; i < m_switches.size(); ++i)
        m_switches[i]->setAccessibleName(language.localized(QString::fromUtf8(kSwitchRows[i].label)));
    for (QComboBox *picker : std::as_const(m_pickers)) {
        for (int i = 0; i < 3; ++i)
            picker->setItemText(i, language.localized(QString::fromUtf8(kDecisionWordings[i])));
    }
}

bool CleanupOptionsView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The cast pointer is merely compared with the stored labels; an object that is not among
        // them gives -1 and goes on to the base class.
        const qsizetype index = m_switchLabels.indexOf(static_cast<StudioLabel *>(watched));
        // The filter sees the event before the label handles it, so the box's own state is
        // checked: a click on the text must not change a switch that followPhase() has disabled.
        // toggle() sends toggled, so the state is updated as with a click on the box.
        if (index >= 0 && m_switches[index]->isEnabled()) {
            m_switches[index]->toggle();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs once at the end of construction and again whenever the text size changes.
void CleanupOptionsView::restyle()
{
    for (QComboBox *picker : std::as_const(m_pickers))
        picker->setFont(scaledFont(12));
}

void CleanupOptionsView::showPolicy(AmbiguousPattern pattern)
{
    const qsizetype index = allAmbiguousPatterns().indexOf(pattern);
    if (index < 0 || index >= m_pickers.size())
        return;
    QComboBox *picker = m_pickers[index];
    // Keeps the picker silent while it is being set from the store, so that a followed change does
    // not look like a new choice.
    const QSignalBlocker quiet(picker);
    // The item is found by its data, not its position: a decision with the value 1 selects the
    // item added with data 1, "自動修正". Without a match findData() gives -1, which clears the
    // selection.
    picker->setCurrentIndex(picker->findData(static_cast<int>(m_state.policies().decision(pattern))));
}

// The switches can be changed just while the phase is "choosing". The labels are disabled with
// them, whereas the pickers stay usable because this does not touch them.
void CleanupOptionsView::followPhase()
{
    const bool choosing = m_state.phase() == CleanupSheetState::Phase::choosing;
    for (QCheckBox *box : std::as_const(m_switches))
        box->setEnabled(choosing);
    for (StudioLabel *label : std::as_const(m_switchLabels))
        label->setEnabled(choosing);
}

} // namespace orvel
