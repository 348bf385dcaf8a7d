/*
 * Shows the state of the engine's folder as a list of checks, one of which needs a slow test
 * start. setInput() takes the folder and a token and decides whether that test has to run again.
 * startTestStart() runs it in the background and numbers each run, so that a late answer to an
 * earlier question can be told apart. Every path ends in rebuild(), which joins the current folder
 * checks with the test answer, if there is one, redraws the rows and emits rowsChanged().
 */
#include "app/ui/settings/directory_status_view.h"

#include "app/background_task.h"
#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/ui/card_view.h"
#include "base/ui/clear_layout.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {
namespace {

using CheckState = NEUTRINOFolderCheckList::CheckState;

} // namespace

// Builds the frame only. The rows stay empty until the first setInput(), show or direct rebuild().
DirectoryStatusView::DirectoryStatusView(Checker checker, QWidget *parent)
    : QWidget(parent), m_checker(std::move(checker))
{
    // Without a checker from the caller, the engine itself is test-started, with kTestStartSeconds
    // passed as the time.
    if (!m_checker) {
        m_checker = [](const QString &folder) {
            return NEUTRINOInstallationFinder::checkExecutable(
                folder, NEUTRINOFolderCheckList::kTestStartSeconds);
        };
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new StudioLabel(QStringLiteral("フォルダ確認"), StudioLabel::Text::LookedUp, 14,
                                  SettingsPalette::kTextPrimary);
    title->setWeight(QFont::Bold);
    title->setContentsMargins(14, 14, 14, 10);
    column->addWidget(title);
    column->addWidget(new StudioDivider);
    m_rows = new QVBoxLayout;
    m_rows->setContentsMargins(0, 0, 0, 4);
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); // the card's full width
    outer->addWidget(new CardView(body));
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &DirectoryStatusView::rebuild);
}

// An unchanged folder and token still re-read the disk but keep the last test answer, which spares
// another engine start.
void DirectoryStatusView::setInput(const QString &folder, const QString &refreshToken)
{
    // m_generation is 0 until the first test start. Without that condition, a first call with an
    // empty folder and token would equal the initial members and the test would never run.
    if (folder == m_folder && refreshToken == m_token && m_generation > 0) {
        rebuild();
        return;
    }
    m_folder = folder;
    m_token = refreshToken;
    startTestStart();
}

void DirectoryStatusView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rebuild(); // the disk may have changed while the view was hidden
}

// Discards the old answer before redrawing, so the rows never pair the new folder with the earlier
// folder's result.
void DirectoryStatusView::startTestStart()
{
    // A new key: "checking" at once, and only this key's answer counts.
    const uint64_t generation = ++m_generation;
    m_exec.reset();
    rebuild();
    // The work gets its own copies of the checker and the folder, because setInput() may change
    // the members while it runs on another thread.
    runInBackground(
        this, [checker = m_checker, folder = m_folder] { return checker(folder); },
        [this, generation](ExecutableCheck answer) {
            // For example, folder A starts run 1 and folder B run 2 before A has answered. A's
            // answer carries 1, m_generation is 2, and so it is dropped; B's answer carries 2 and
            // is kept.
            if (generation != m_generation)
                return;
            m_exec = std::move(answer);
            rebuild();
            // Sent after rebuild(), so a listener finds the rows already showing this answer.
            // Dropped answers send nothing.
            Q_EMIT testStartAnswered();
        });
}

// A row out of range gives an empty list, since value() falls back to a default.
QStringList DirectoryStatusView::rowTexts(int row) const
{
    return m_rowTexts.value(row);
}

// Reads the checks again and replaces all rows. It uses m_exec as it stands and starts no test, so
// showing the view again does not launch the engine.
void DirectoryStatusView::rebuild()
{
    m_items = NEUTRINOFolderCheckList::items(m_folder, m_exec);
    clearLayout(m_rows);
    m_rowTexts.clear();
    const AppLanguage &language = AppLanguage::shared();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const NEUTRINOFolderCheckList::CheckItem &item = m_items[i];
        QStringList texts;
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 7, 14, 7);
        line->setSpacing(10);
        // Starts from the look of a passed check; the branches below override it. A missing
        // required item gets the error cross, a missing optional one only a pale minus.
        QString symbol = QStringLiteral("checkmark.circle.fill");
        StudioColor colour = SettingsPalette::kSuccess;
        if (item.state == CheckState::Checking) {
            symbol = QStringLiteral("hourglass");
            colour = SettingsPalette::kTextSecondary;
        } else if (item.state == CheckState::Missing) {
            symbol = item.isRequired ? QStringLiteral("xmark.circle.fill")
                                     : QStringLiteral("minus.circle");
            colour = item.isRequired ? SettingsPalette::kError : SettingsPalette::kTextTertiary;
        }
        auto *icon = new SymbolLabel(symbol, 13, colour);
        // A fixed width keeps the titles in one column whichever symbol is drawn.
        icon->setFixedWidth(16);
        icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        line->addWidget(icon, 0, Qt::AlignTop);

        auto *textColumn = new QVBoxLayout;
        textColumn->setSpacing(3);
        auto *title = new StudioLabel(item.name, StudioLabel::Text::LookedUp, 13,
                                      item.state == CheckState::Ok ? SettingsPalette::kTextPrimary
                                                                   : SettingsPalette::kTextSecondary);
        textColumn->addWidget(title);
        texts << language.localized(item.name);
        if (!item.note.isEmpty()) {
            auto *note = new StudioLabel(item.note, StudioLabel::Text::LookedUp, 12,
                                         SettingsPalette::kTextSecondary);
            note->setWordWrap(true);
            textColumn->addWidget(note);
        }
        // Each row adds exactly four texts, with an empty string for a part that is not shown, so
        // an index means the same thing in every row.
        texts << (item.note.isEmpty() ? QString() : language.localized(item.note));
        // The message about a broken engine belongs to the last item alone, so the order of the
        // check list matters here. While no answer has arrived, m_exec is empty and the message
        // stays away.
        const bool broken = i == m_items.size() - 1 && m_exec &&
                            m_exec->kind == ExecutableCheck::Kind::Broken;
        if (broken) {
            auto *message = new StudioLabel(NEUTRINOFolderCheckList::brokenMessage(),
                                            StudioLabel::Text::LookedUp, 12,
                                            SettingsPalette::kError);
            message->setWordWrap(true);
            textColumn->addWidget(message);
        }
        texts << (broken ? language.localized(NEUTRINOFolderCheckList::brokenMessage()) : QString());
        line->addLayout(textColumn, 1);
        line->addSpacing(8);

        QString trailing;
        StudioColor trailingColour = SettingsPalette::kTextSecondary;
        // Passed checks and missing optional items get no label, so trailing stays empty for them.
        if (item.state == CheckState::Checking) {
            trailing = QStringLiteral("確認中…");
        } else if (item.state == CheckState::Missing && item.isRequired) {
            trailing = QStringLiteral("必須");
            trailingColour = SettingsPalette::kError;
        }
        if (!trailing.isEmpty()) {
            line->addWidget(new StudioLabel(trailing, StudioLabel::Text::LookedUp, 12,
                                            trailingColour),
                            0, Qt::AlignTop);
        }
        texts << (trailing.isEmpty() ? QString() : language.localized(trailing));
        m_rows->addWidget(row);
        // Dividers go between rows only. With five items the last has i = 4, and 4 + 1 < 5 is
        // false, so none follows it.
        if (i + 1 < m_items.size()) {
            auto *divider = new QWidget;
            auto *indent = new QHBoxLayout(divider);
            // 40 is the row's left margin of 14, the icon's 16 and the spacing of 10, so the line
            // begins where the titles do.
            indent->setContentsMargins(40, 0, 0, 0);
            indent->addWidget(new StudioDivider);
            m_rows->addWidget(divider);
        }
        m_rowTexts.append(texts);
    }
    // Emitted last, once m_items and m_rowTexts are complete, because listeners may read both
    // straight away.
    Q_EMIT rowsChanged();
}

} // namespace orvel
