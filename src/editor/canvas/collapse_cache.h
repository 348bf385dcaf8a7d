#pragma once

#include "model/scale_assist.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

// The pitch rows of the scale-only display: the pitches of the scale-assist
// scale, highest first. Rebuilt only when the scale or its root changes, since
// the canvas asks for rows on every frame and mouse move.
class CollapseCache
{
public:
    // Brings the rows up to date with the scale; cheap when nothing changed.
    void refresh(const ScaleAssist &scaleAssist);

    const QString &signature() const { return m_signature; }
    const QList<int> &rows() const { return m_rows; }
    const QHash<int, qsizetype> &rowOf() const { return m_rowOf; }

    // The row of a pitch; a pitch outside the scale sits on the row of the
    // nearest scale pitch below it, else above it, else row 0.
    qsizetype collapsedRow(int64_t pitch) const;

private:
    QString m_signature;
    QList<int> m_rows;
    QHash<int, qsizetype> m_rowOf;
};

} // namespace orvel
