/*
 * Builds display text for note names and joined sentences.
 */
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

QString IssueTexts::runOn(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    const QChar last = first.back();
    // The last character alone decides: any ASCII one except whitespace, letters and digits
    // included, brings a space, so a text already ending in a space does not get two.
    const bool spacedLanguage = last.unicode() < 0x80 && !last.isSpace();
    return spacedLanguage ? first + QLatin1Char(' ') + second : first + second;
}

} // namespace orvel
