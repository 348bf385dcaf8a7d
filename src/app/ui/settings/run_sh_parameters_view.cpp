/*
 * Lays out the synthesis parameters as one scrolling page whose controls hold no settings of their
 * own. A user's change goes through a setter to AppState::editConfig(). When AppState reports a
 * changed config, refresh() reads the values back into the controls and rebuildSupportMenu()
 * refills the voice list. The m_refreshing flag keeps that reading back from being taken for a
 * user's edit. A language change goes to relabel(), which renews the texts set here as plain
 * strings.
 */
#include "app/ui/settings/run_sh_parameters_view.h"

#include "app/app_state.h"
#include "app/ui/settings/help_button.h"
#include "app/ui/settings/int_slider_with_help.h"
#include "app/ui/settings/page_frame.h"
#include "app/ui/settings/parameter_section.h"
#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/section_header.h"
#include "base/ui/studio_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvel {
namespace {

const char *const kTransposeHelp =
    "`neutrino` に `-f` で渡す移調の量（半音単位）です。\n"
    "プラスで調が上がり（+1 で半音、+12 で 1 オクターブ）、マイナスで下がります。\n"
    "0 は移調なし（既定）です。楽譜は書き換えずに、歌う高さだけを動かします。";
const char *const kSupportHelp =
    "別の音源のモデルを混ぜて、歌い方を変えます（NEUTRINO のサポートモデルと同じ仕組みです）。\n"
    "メインの音源は声色をそのままに、サポート音源の歌い回しを受け継ぎます。\n"
    "**未指定**なら通常の単独合成です。指定すると両方の音源が必要になり、"
    "結果は組み合わせによって変わります。";
// Passed to ParameterSection as its help text key: the Japanese text is itself the key, so
// rewording it here changes the key too.
const char *const kPerformanceHelp =
    "ここの設定は速さだけに関わり、品質は変わりません。\n"
    "**CPU スレッド数** (`-n`)：多いほど速くなります。目安は PC のコア数です。\n"
    "**GPU** (`-g` / `-m`)：`-m` で最適な GPU を自動で選ぶか、`-g` で番号を指定します"
    "（通常は 0）。\n"
    "対応 GPU が無い場合はスイッチを切ったままにすると、CPU で合成します。";
const char *const kSkipHelp =
    "NEUTRINO は タイミング → f0 → メルスペクトログラム → WAV の 4 工程で合成します。\n"
    "チェックした工程はスキップされ、前回の中間ファイルが再利用されます。\n"
    "`--skip-timing`：既存の timing.lab を使います。`--skip-f0`：編集された output.f0 "
    "を使います。\n"
    "`--skip-melspec`：既存のメルスペクトログラムを使います。`--skip-wav`：WAV "
    "を作らず、特徴量だけを取ります。\n"
    "例：ピッチカーブを直した後に WAV だけ作り直すなら、`--skip-timing` と `--skip-f0` "
    "にチェックします。\n"
    "通常の合成では 4 つともオフのままにします。";
const char *const kPhraseHelp =
    "NEUTRINO は休符やブレスで曲をフレーズに区切ります。\n"
    "`-p N` は N 番目（1 から数えます）のフレーズだけを合成し、ほかのフレーズには触れません。\n"
    "曲の一部だけを直した時に、時間を大きく節約できます。\n"
    "曲全体を合成する時はオフのままにします。";

} // namespace

RunShParametersView::RunShParametersView(AppState &state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    auto *items = new QVBoxLayout(column);
    items->setContentsMargins(24, 24, 24, 24);
    items->setSpacing(24);
    outer->addWidget(pageFrame(column, kPageWidth));

    auto *header = new SectionHeader(AppLanguage::shared().localized(QStringLiteral("合成パラメータ")),
                                     QStringLiteral("slider.horizontal.3"), column);
    // The header received a finished translation, not a key, so it needs the new text on each
    // language change. Using the header as context ends the connection with it.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, header, [header] {
        header->titleLabel()->setSource(
            AppLanguage::shared().localized(QStringLiteral("合成パラメータ")));
    });
    items->addWidget(header);

    // The one route by which the controls below write to the config. It is copied into their
    // setters, so each of them changes a single field and leaves the rest alone.
    auto edit = [this](std::function<void(NEUTRINOConfig &)> change) {
        m_state.editConfig(change);
    };

    // Transposition.
    auto *transpose = new ParameterSection(QStringLiteral("移調"), {}, {}, column);
    // The pair of functions binds the slider to its field: the first reads the config, the second
    // writes through edit(). The other sliders are bound in the same way.
    m_transpose = new IntSliderWithHelp(
        QStringLiteral("Transpose (Key)"),
        {[this] { return m_state.config().transposeKey; },
         [edit](int64_t v) { edit([v](NEUTRINOConfig &c) { c.transposeKey = v; }); }},
        -12, 12, QStringLiteral("半音"), 0, QStringLiteral("移調 (-f)"),
        QString::fromUtf8(kTransposeHelp));
    transpose->content()->addWidget(m_transpose);
    items->addWidget(transpose);

    // Support model.
    auto *support = new ParameterSection(QStringLiteral("サポートモデル"), {}, {}, column);
    auto *supportRow = new QHBoxLayout;
    supportRow->setSpacing(8);
    // Left empty here; rebuildSupportMenu() fills it at the end of the constructor and whenever
    // the config or the voices change.
    m_support = new QComboBox;
    m_support->setMaximumWidth(240);
    m_support->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    supportRow->addWidget(m_support);
    supportRow->addWidget(
        new HelpButton(QStringLiteral("サポートモデル (-S)"), QString::fromUtf8(kSupportHelp)));
    supportRow->addStretch(1);
    support->content()->addLayout(supportRow);
    // activated comes from the user's choice and not from code setting the index, so refilling the
    // menu writes nothing to the config. The item's data is stored rather than its text, since the
    // first entry's text is translated.
    connect(m_support, &QComboBox::activated, this, [this, edit](int index) {
        const QString value = m_support->itemData(index).toString();
        edit([value](NEUTRINOConfig &c) { c.supportModel = value; });
    });
    items->addWidget(support);

    // Performance.
    auto *performance = new ParameterSection(QStringLiteral("パフォーマンス"),
                                             QStringLiteral("パフォーマンス (-n / -g / -m)"),
                                             QString::fromUtf8(kPerformanceHelp), column);
    // The title is translated before it is handed over, so relabel() must list this slider to
    // renew it; the GPU and phrase sliders are treated alike.
    m_threads = new IntSliderWithHelp(
        AppLanguage::shared().localized(QStringLiteral("CPU スレッド数 (-n)")),
        {[this] { return m_state.config().numThreads; },
         [edit](int64_t v) { edit([v](NEUTRINOConfig &c) { c.numThreads = v; }); }},
        1, 16, QStringLiteral("スレッド"), std::nullopt, QStringLiteral("CPU スレッド数"),
        QStringLiteral("並列処理に使う CPU スレッド数。\n推奨: PC のコア数と同じか 1〜2 "
                       "少ない値。\n品質には影響しません。"));
    performance->content()->addWidget(m_threads);
    m_useGpu = addSwitch(
        performance->content(), QStringLiteral("GPU を使う"),
        QStringLiteral("対応 GPU があれば合成が高速化します"),
        [this] { return m_state.config().useGpu; },
        [edit](bool on) { edit([on](NEUTRINOConfig &c) { c.useGpu = on; }); });
    m_bestGpu = addSwitch(
        performance->content(), QStringLiteral("ベスト GPU を自動選択 (-m)"),
        QStringLiteral("複数 GPU 環境で最適な GPU を自動で選びます"),
        [this] { return m_state.config().useBestGpu; },
        [edit](bool on) { edit([on](NEUTRINOConfig &c) { c.useBestGpu = on; }); });
    m_gpuId = new IntSliderWithHelp(
        AppLanguage::shared().localized(QStringLiteral("GPU 番号 (-g)")),
        {[this] { return m_state.config().gpuId; },
         [edit](int64_t v) { edit([v](NEUTRINOConfig &c) { c.gpuId = v; }); }},
        0, 3, QString(), std::nullopt, QStringLiteral("GPU 番号"),
        QStringLiteral("使う GPU のインデックス（マルチ GPU 環境用、通常は 0）"));
    performance->content()->addWidget(m_gpuId);
    items->addWidget(performance);

    // Partial re-synthesis.
    auto *skips = new ParameterSection(QStringLiteral("部分再合成"),
                                       QStringLiteral("部分再合成 (--skip-*)"),
                                       QString::fromUtf8(kSkipHelp), column);
    using Field = bool NEUTRINOConfig::*;
    // Pairs each label with the config flag it controls, so one loop makes the switches and a
    // further stage needs only another row.
    const std::pair<const char *, Field> stages[] = {
        {"--skip-timing（既存 timing.lab を使う）", &NEUTRINOConfig::skipTiming},
        {"--skip-f0（編集された output.f0 を使う）", &NEUTRINOConfig::skipF0},
        {"--skip-melspec（既存の melspec を使う）", &NEUTRINOConfig::skipMelspec},
        {"--skip-wav（WAV を生成しない・特徴量だけ取得）", &NEUTRINOConfig::skipWav},
    };
    // For the second row the getter reads config().skipF0 and the setter assigns c.skipF0, both
    // through the member pointer. It is captured as `field = field` because C++17 does not let a
    // lambda capture a structured binding by its plain name.
    for (const auto &[key, field] : stages) {
        m_skips.append(addSwitch(
            skips->content(), QString::fromUtf8(key), {},
            [this, field = field] { return m_state.config().*field; },
            [edit, field = field](bool on) { edit([on, field](NEUTRINOConfig &c) { c.*field = on; }); }));
    }
    auto *skipNote = new StudioLabel(
        QStringLiteral("チェックした工程はスキップされ、既存の中間ファイルが再利用されます。f0 "
                       "やタイミング編集後に WAV だけ再生成したい時に使用してください。"),
        StudioLabel::Text::LookedUp, 12, SettingsPalette::kTextSecondary);
    skipNote->setWordWrap(true);
    skips->content()->addWidget(skipNote);
    items->addWidget(skips);

    // Single phrase.
    auto *phrase = new ParameterSection(QStringLiteral("単一フレーズ予測"),
                                        QStringLiteral("単一フレーズ予測 (-p)"),
                                        QString::fromUtf8(kPhraseHelp), column);
    m_singlePhrase = addSwitch(
        phrase->content(), QStringLiteral("単一フレーズのみ合成 (-p)"),
        QStringLiteral("特定のフレーズだけ合成して時短する"),
        [this] { return m_state.config().singlePhraseMode; },
        [edit](bool on) { edit([on](NEUTRINOConfig &c) { c.singlePhraseMode = on; }); });
    m_phrase = new IntSliderWithHelp(
        AppLanguage::shared().localized(QStringLiteral("フレーズ番号")),
        {[this] { return m_state.config().singlePhraseNumber; },
         [edit](int64_t v) { edit([v](NEUTRINOConfig &c) { c.singlePhraseNumber = v; }); }},
        1, 200, QStringLiteral("番目"), std::nullopt, QStringLiteral("対象フレーズ番号"),
        QStringLiteral("NEUTRINO は休符・ブレスでフレーズを区切ります（1-based）。\n"
                       "編集したい箇所のフレーズ番号を指定すると、そのフレーズだけが\n"
                       "再合成されるため大幅に時短できます。"));
    phrase->content()->addWidget(m_phrase);
    items->addWidget(phrase);
    items->addSpacing(20);

    // A config change needs both updates, because the menu depends on the selected voice and the
    // support model, which are config fields. A change of the voices alone touches only the menu.
    connect(&m_state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::config)
            refresh();
        if (p == AppState::Property::config || p == AppState::Property::characters)
            rebuildSupportMenu();
    });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &RunShParametersView::relabel);
    // The signals report later changes only, so the first fill is done by hand.
    rebuildSupportMenu();
    refresh();
}

// Makes a check box bound to `get` and `set` and enters it in two lists: relabel() reads the keys
// from one, refresh() the getters from the other. The box shows its config value only after the
// next refresh(). An empty accessibleKey sets no accessible name.
QCheckBox *RunShParametersView::addSwitch(QLayout *layout, const QString &key,
                                          const QString &accessibleKey, std::function<bool()> get,
                                          std::function<void(bool)> set)
{
    auto *box = new QCheckBox;
    box->setFont(scaledFont(13));
    // toggled fires for setChecked() as well as for a click, so the flag is needed to tell
    // refresh() from the user.
    connect(box, &QCheckBox::toggled, this, [this, set = std::move(set)](bool on) {
        if (!m_refreshing)
            set(on);
    });
    layout->addWidget(box);
    m_switchKeys.append({box, {key, accessibleKey}});
    m_switchValues.append({box, std::move(get)});
    // Goes over all boxes entered so far, which gives the new one its text.
    relabel();
    return box;
}

void RunShParametersView::relabel()
{
    const AppLanguage &language = AppLanguage::shared();
    for (const auto &[box, keys] : std::as_const(m_switchKeys)) {
        box->setText(language.localized(keys.first));
        if (!keys.second.isEmpty())
            box->setAccessibleName(language.localized(keys.second));
    }
    // The slider titles are shown as given, so they are given again.
    const std::pair<IntSliderWithHelp *, const char *> titles[] = {
        {m_threads, "CPU スレッド数 (-n)"}, {m_gpuId, "GPU 番号 (-g)"}, {m_phrase, "フレーズ番号"}};
    // addSwitch() calls this while the page is still being built, when later sliders do not exist
    // yet: the first GPU switch is added before the GPU number and phrase sliders are made.
    for (const auto &[slider, key] : titles) {
        if (slider)
            slider->setTitle(language.localized(QString::fromUtf8(key)));
    }
    // Only the first entry is translated; the others are voice names. The count is tested because
    // the menu is still empty while the page is being built.
    if (m_support && m_support->count() > 0)
        m_support->setItemText(0, language.localized(QStringLiteral("（未指定）")));
}

void RunShParametersView::refresh()
{
    // Without the flag, a value changed elsewhere would make setChecked() emit toggled, and the
    // handler would edit the config again from inside the notification of that change. Only the
    // switches read it, so the sliders refresh after it is cleared.
    m_refreshing = true;
    for (const auto &[box, get] : std::as_const(m_switchValues))
        box->setChecked(get());
    m_refreshing = false;
    for (IntSliderWithHelp *slider : {m_transpose, m_threads, m_gpuId, m_phrase})
        slider->refresh();
    const NEUTRINOConfig &c = m_state.config();
    // Hiding a control leaves its field as it is.
    m_bestGpu->setVisible(c.useGpu);
    // With the GPU on and automatic choice on, the automatic switch shows and the number is
    // hidden; turning the automatic choice off brings the number back with its stored value.
    m_gpuId->setVisible(c.useGpu && !c.useBestGpu);
    m_phrase->setVisible(c.singlePhraseMode);
}

// Lists the unset entry first, then the voices as pairs of shown text and stored value, leaving
// out the main voice. With voices A, B and C and B selected, the result is the unset entry, A and
// C.
QList<std::pair<QString, QString>> RunShParametersView::supportModelItems(const AppState &state)
{
    QList<std::pair<QString, QString>> items{
        {AppLanguage::shared().localized(QStringLiteral("（未指定）")), QString()}};
    for (const CharacterModel &voice : state.characters()) {
        if (voice.name != state.config().selectedCharacterName)
            items.append({voice.name, voice.name});
    }
    return items;
}

void RunShParametersView::rebuildSupportMenu()
{
    const QList<std::pair<QString, QString>> items = supportModelItems(m_state);
    m_support->clear();
    for (const auto &[text, value] : items)
        m_support->addItem(text, value);
    // Searches by stored value, so the selection survives a change of order or language. When the
    // support model is not in the list, for instance because it has become the main voice,
    // findData() gives -1 and the box shows no selection, while the config keeps its value.
    const int current = m_support->findData(m_state.config().supportModel);
    m_support->setCurrentIndex(current);
}

} // namespace orvel
