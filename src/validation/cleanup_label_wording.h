#pragma once
// The clean-up names its passes and the changes it records with short
// internal titles ("記号除去") and marks a change made without asking with
// "（自動修正）". Wherever such a title is shown (the clean-up sheet, the
// issues window's log), it is replaced by a plain sentence about what the
// fix does, in the interface language.
#include <QHash>
#include <QString>

namespace orvel {

// Internal title to the Japanese wording shown for it (29 titles; several
// share a wording). Built once.
const QHash<QString, QString> &cleanupLabelWordings();

// The text to show for a clean-up title: its wording (or the title itself
// when it has none) in the interface language, with each trailing
// "（自動修正）" looked up and appended after it.
QString localizedCleanupLabel(const QString &title);

} // namespace orvel
