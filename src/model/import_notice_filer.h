#pragma once
// Files the places of an import into the song's notices as addImportNotice
// does (places of one kind key and one track collect in the first such
// notice, in the order they come), each notice found through an index by
// kind key and track: a reader that files a place per note under hundreds
// of notices costs in step with its places. While a filer lives, the
// song's notices change only through it.

#include "model/import_notice.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

class ImportNoticeFiler {
  public:
    explicit ImportNoticeFiler(MusicDocument &song);

    ImportNotice &add(const ImportNoticeKind &kind, std::optional<qsizetype> trackIndex,
                      std::optional<QUuid> noteID, int64_t tick, std::optional<QString> text,
                      int64_t count, QList<QList<SuggestionAction>> fixes);

    // The notices one kind key and one track (or none) collect in.
    struct Group {
        QString key;
        std::optional<qsizetype> trackIndex;

        friend bool operator==(const Group &, const Group &) = default;
        friend size_t qHash(const Group &group, size_t seed = 0)
        {
            return qHashMulti(seed, group.key, group.trackIndex.value_or(-1),
                              group.trackIndex.has_value());
        }
    };

  private:
    MusicDocument &m_song;
    QHash<Group, qsizetype> m_positions; // in the song's notices
};

} // namespace orvel
