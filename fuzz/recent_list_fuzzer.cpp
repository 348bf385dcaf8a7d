// The recent-songs list as the user defaults keep it (a JSON array of
// records): what the program writes back from a list it read, it reads
// again as the same list, so the list never drifts from start to start.
#include "fuzz_target.h"

#include "app/recent/recent_file.h"

ORVEL_FUZZ_TARGET(recent_list)
{
    using orvel::RecentFile;
    const auto files =
        RecentFile::decodeList(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ORVEL_FUZZ_OUTCOME(!files
                           ? std::string("unreadable")
                           : "recent files: " + std::to_string(files->size()) +
                                 (files->isEmpty()
                                      ? std::string()
                                      : ", first " + files->first().title.toStdString() + " (" +
                                            std::to_string(files->first().totalNotes) + " notes)"));
    if (!files)
        return;
    const auto reread = RecentFile::decodeList(RecentFile::encodeList(*files));
    ORVEL_FUZZ_CHECK(reread && *reread == *files);
}
