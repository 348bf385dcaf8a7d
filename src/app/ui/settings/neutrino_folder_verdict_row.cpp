/*
 * Shows the outcome of a folder check as a coloured mark, a heading and an optional hint, with a
 * button for a suggested folder. The row decides nothing itself: setVerdict() copies the texts and
 * the suggestion out of the verdict, and a press on the button emits the suggested path for the
 * owner to act on. The line about the kept folder is set apart from this by setKeptFolder(), so an
 * owner has to update both when the choice changes.
 */
#include "app/ui/settings/neutrino_folder_verdict_row.h"

#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

NEUTRINOFolderVerdictRow::NEUTRINOFolderVerdictRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("folderVerdict"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_mark = new SymbolLabel(QStringLiteral("checkmark.seal.fill"), 14, SettingsPalette::kSuccess);
    m_mark->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(m_mark, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_heading =
        new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13, SettingsPalette::kSuccess);
    m_heading->setWeight(QFont::Bold);
    m_heading->setWordWrap(true);
    texts->addWidget(m_heading);
    m_hint =
        new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13, SettingsPalette::kTextPrimary);
    m_hint->setWordWrap(true);
    // The hint can be marked with the mouse, so that its text can be copied.
    m_hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_hint->hide();
    texts->addWidget(m_hint);
    m_take = new StudioButton(QString());
    m_take->setObjectName(QStringLiteral("takeSuggestedFolder"));
    m_take->hide();
    // The path is read at the time of the click, so one connection serves whatever verdict was set
    // last.
    connect(m_take, &QAbstractButton::clicked, this, [this] {
        if (!m_suggested.isEmpty())
            Q_EMIT suggestedFolderTaken(m_suggested);
    });
    auto *takeRow = new QHBoxLayout;
    takeRow->setContentsMargins(0, 3, 0, 0);
    takeRow->addWidget(m_take);
    takeRow->addStretch(1);
    texts->addLayout(takeRow);
    m_kept = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12,
                             SettingsPalette::kTextSecondary);
    m_kept->setWordWrap(true);
    m_kept->hide();
    texts->addWidget(m_kept);
    row->addLayout(texts, 1);
}

void NEUTRINOFolderVerdictRow::setVerdict(const NEUTRINOFolderVerdict &verdict)
{
    // One tone colours both the mark and the heading, so the two cannot disagree.
    const StudioColor tone = verdict.found() ? SettingsPalette::kSuccess : SettingsPalette::kError;
    m_mark->setSymbol(verdict.found() ? QStringLiteral("checkmark.seal.fill")
                                      : QStringLiteral("xmark.octagon.fill"),
                      tone);
    m_heading->setColorRole(tone);
    m_heading->setSource(verdict.heading());
    const QString hint = verdict.hint();
    m_hint->setSource(hint);
    m_hint->setVisible(!hint.isEmpty());
    // No suggestion and an empty one are treated alike: both leave m_suggested empty and hide the
    // button.
    m_suggested = verdict.suggestedFolder().value_or(QString());
    // The button names just the last part of the path, while the signal carries the full one:
    // "/opt/a/NEUTRINO" reads as "NEUTRINO". Without a suggestion the old text stays, on a hidden
    // button.
    if (!m_suggested.isEmpty())
        m_take->setText(localizedFormat(QStringLiteral("「%@」を使う"),
                                        QFileInfo(m_suggested).fileName()));
    m_take->setVisible(!m_suggested.isEmpty());
    // The width depends on the folder's name, so the layout is told to measure the button again.
    m_take->updateGeometry();
}

void NEUTRINOFolderVerdictRow::setKeptFolder(const QString &folder)
{
    // cleanPath() drops a trailing slash first; otherwise the file name of "/opt/NEUTRINO/" would
    // be empty.
    if (!folder.isEmpty())
        m_kept->setSource(localizedFormat(QStringLiteral("使う NEUTRINO フォルダは「%@」のままです"),
                                          QFileInfo(QDir::cleanPath(folder)).fileName()));
    m_kept->setVisible(!folder.isEmpty());
}

} // namespace orvel
