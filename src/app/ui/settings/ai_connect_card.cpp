/*
 * Drives a settings card that turns the AI command channel on and off and offers a registration
 * command for each AI client. The card reaches the channel through the callbacks in its
 * Environment, so it also works with other callbacks or with no stored defaults. The constructor
 * reads the saved switch and builds one row per command; the rows stay fixed afterwards. A click
 * on the switch goes to setSwitch(), which saves and shows the outcome of the start, not the wish.
 * A click on a copy button goes to copy(), and relabel() then refreshes the button texts, as it
 * does on a language change.
 */
#include "app/ui/settings/ai_connect_card.h"

#include "ai/mcp_channel.h"
#include "ai/mcp_client_setup.h"
#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/support_folder.h"
#include "base/user_defaults.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "base/ui/wrapping_policy.h"
#include "editor/ui/toolbar/filled_panel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QSettings>
#include <QVBoxLayout>

namespace orvel {
namespace {

const char *const kExplanation =
    "Claude Code・Codex・Gemini CLI などの AI から、開いている曲を読んだり、直したり、"
    "歌わせたりできるようになります。Orvel を起動していない時に AI から操作すると、"
    "Orvel がひとりでに起動します。";

} // namespace

// The lambdas capture nothing and look the shared channel up when called, so making or copying an
// Environment does not start the channel.
AIConnectCard::Environment AIConnectCard::Environment::standard()
{
    Environment env;
    env.defaults = openUserDefaults();
    env.switchOn = [] {
        McpChannel &channel = McpChannel::shared();
        // The start-up registers the host factory; without one nothing could
        // answer, so it counts as a failed start.
        if (!channel.hostProvider())
            return false;
        // Passes true outright instead of the saved default, because setSwitch() writes that
        // default only after this call has returned.
        return channel.startIfEnabled(true, SupportFolder::file(QStringLiteral("mcp.sock")),
                                      channel.hostProvider(), 0.0);
    };
    env.switchOff = [] { McpChannel::shared().stop(); };
    env.bridgePath = McpClientSetup::bridgePath();
    return env;
}

AIConnectCard::AIConnectCard(Environment environment, QWidget *parent)
    : QWidget(parent), m_env(std::move(environment))
{
    // Only the saved setting is read here: the constructor neither starts the channel nor asks
    // whether it runs. Without defaults the switch begins off.
    if (m_env.defaults)
        m_enabled = m_env.defaults->value(QLatin1String(McpChannel::kEnabledKey), false).toBool();
    for (const McpClientSetup::Command &command : McpClientSetup::commands(m_env.bridgePath))
        m_rows.append({command.client, command.line});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SymbolLabel(QStringLiteral("sparkles"), 14, SettingsPalette::kAccent));
    auto *title = new StudioLabel(QStringLiteral("AI と繋ぐ"), StudioLabel::Text::LookedUp, 14,
                                  SettingsPalette::kTextPrimary);
    title->setWeight(QFont::Bold);
    header->addWidget(title);
    header->addStretch(1);
    m_switch = new QCheckBox;
    m_switch->setChecked(m_enabled);
    // clicked fires for the user's clicks but not for setChecked(), so setSwitch() can correct the
    // box without being called again. With toggled it would re-enter.
    connect(m_switch, &QCheckBox::clicked, this, &AIConnectCard::setSwitch);
    header->addWidget(m_switch);
    column->addLayout(header);

    auto *explanation = new StudioLabel(QString::fromUtf8(kExplanation),
                                        StudioLabel::Text::LookedUp, 13,
                                        SettingsPalette::kTextSecondary);
    explanation->setWordWrap(true);
    column->addWidget(explanation);

    m_failureRow = new QWidget;
    auto *failure = new QHBoxLayout(m_failureRow);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(8);
    failure->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle"), 12,
                                       SettingsPalette::kWarning));
    auto *failureText = new StudioLabel(
        QStringLiteral("AI とつなげませんでした。Orvel を開き直してから、もう一度お試しください。"),
        StudioLabel::Text::LookedUp, 12, SettingsPalette::kTextSecondary);
    failureText->setWordWrap(true);
    failure->addWidget(failureText, 1);
    m_failureRow->setVisible(false);
    column->addWidget(m_failureRow);

    column->addWidget(new StudioDivider);
    auto *instruction = new StudioLabel(
        QStringLiteral("お使いの AI の端末に、下の1行を1度だけ貼ってください。貼った後は、その AI "
                       "を起動し直してください。"),
        StudioLabel::Text::LookedUp, 13, SettingsPalette::kTextSecondary);
    instruction->setWordWrap(true);
    column->addWidget(instruction);

    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        auto *block = new QVBoxLayout;
        block->setSpacing(4);
        auto *client = new StudioLabel(m_rows[i].first, StudioLabel::Text::AsWritten, 13,
                                       SettingsPalette::kTextPrimary);
        client->setWeight(QFont::Bold);
        block->addWidget(client);
        // The command line's box: the card fill with rounded corners.
        auto *box = new FilledPanel(SettingsPalette::kCardFill, 6);
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(8, 8, 8, 8);
        // AsWritten, because the line on screen has to match the text that copy() puts on the
        // clipboard.
        auto *command = new StudioLabel(m_rows[i].second, StudioLabel::Text::AsWritten, 11,
                                        SettingsPalette::kTextPrimary);
        command->setFamilyHint(QFont::Monospace);
        command->setWordWrap(true);
        command->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A path without spaces must still wrap rather than widen the page.
        setWrappingPolicy(command, QSizePolicy::Ignored);
        line->addWidget(command, 1, Qt::AlignTop);
        auto *copyButton = new StudioButton(QString(), StudioButton::Kind::FullHit);
        // Captures the index by value, since the loop variable is gone by the time of a click. The
        // index stays valid because m_rows does not change after the constructor.
        connect(copyButton, &QAbstractButton::clicked, this, [this, i] { copy(int(i)); });
        line->addWidget(copyButton, 0, Qt::AlignTop);
        m_copyButtons.append(copyButton);
        block->addWidget(box);
        column->addLayout(block);
    }
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &AIConnectCard::relabel);
    // The buttons were made without text, so this has to run after the loop has filled
    // m_copyButtons.
    relabel();
}

// Tries the change first and then records what came of it. If the user switches on and the start
// returns false, running is false, so false is saved, the box is unticked and the failure row
// appears. An unset switchOn counts as a failed start; an unset switchOff still saves and shows
// the switch as off.
void AIConnectCard::setSwitch(bool on)
{
    bool running = false;
    if (on)
        running = m_env.switchOn && m_env.switchOn();
    else if (m_env.switchOff)
        m_env.switchOff();
    if (m_env.defaults) {
        m_env.defaults->setValue(QLatin1String(McpChannel::kEnabledKey), running);
        // Syncs at once, because the bridge reads the same default and should not meet the old
        // value.
        syncUserDefaults(*m_env.defaults);
    }
    m_enabled = running;
    // Only a failed start sets this. Switching off gives false, which also clears the message left
    // by an earlier failure.
    m_failed = on && !running;
    // Needed after a failed start, when the click has already ticked the box.
    m_switch->setChecked(m_enabled);
    m_failureRow->setVisible(m_failed);
}

// An index outside the rows is ignored and leaves both the clipboard and the copied mark as they
// were.
void AIConnectCard::copy(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_rows[row].second);
    // Remembers the client's name, not the row. The next copy overwrites it, so the mark moves
    // from one client to the other.
    m_copied = m_rows[row].first;
    relabel();
}

void AIConnectCard::relabel()
{
    const AppLanguage &language = AppLanguage::shared();
    m_switch->setAccessibleName(language.localized(QStringLiteral("AI と繋ぐ")));
    // m_copyButtons and m_rows were filled in the same order, one button per row, so one index
    // serves both.
    for (qsizetype i = 0; i < m_copyButtons.size(); ++i) {
        const bool copied = m_copied && *m_copied == m_rows[i].first;
        m_copyButtons[i]->setText(copied ? language.localized(QStringLiteral("コピーしました"))
                                         : language.localized(QStringLiteral("コピー")));
        // The two texts differ in length, so the layout is told to ask for the button's size
        // again.
        m_copyButtons[i]->updateGeometry();
    }
}

} // namespace orvel
