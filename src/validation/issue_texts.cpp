#include "validation/issue_texts.h"

#include <QStringList>

namespace orvel {

QString IssueTexts::nameList(const QList<NoteEvent> &notes)
{
    QStringList names;
    for (const NoteEvent &note : notes) {
        const QString name = note.pitchName();
        if (!names.contains(name))
            names.append(name);
    }
    QString text = names.mid(0, 6).join(QStringLiteral("・"));
    if (names.size() >= 7)
        text += QStringLiteral("…");
    return text;
}

} // namespace orvel
