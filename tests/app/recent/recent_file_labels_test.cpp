#include "app/recent/recent_file_labels.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(RecentFileLabelsTest, RepeatedNamesAreToldApartByFolderThenByPath)
{
    const QString home = QStringLiteral("/home/u");
    const struct {
        QStringList paths;
        QStringList labels;
    } cases[] = {
        {{}, {}},
        {{"/a/x/song.rkproj", "/a/x/other.rkproj"}, {"song.rkproj", "other.rkproj"}},
        {{"/a/x/song.rkproj", "/b/y/song.rkproj"}, {"song.rkproj — x", "song.rkproj — y"}},
        {{"/home/u/a/x/song.rkproj", "/home/u/b/x/song.rkproj"},
         {"song.rkproj — ~/a/x", "song.rkproj — ~/b/x"}},
        // Only the repeated pair gets the whole path; the third keeps its folder name.
        {{"/p/x/s.rkproj", "/q/x/s.rkproj", "/r/z/s.rkproj"},
         {"s.rkproj — /p/x", "s.rkproj — /q/x", "s.rkproj — z"}},
        // A folder named like the home folder's prefix is not abbreviated.
        {{"/home/uv/x/s.rkproj", "/home/u/x/s.rkproj"},
         {"s.rkproj — /home/uv/x", "s.rkproj — ~/x"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recentFileLabels(c.paths, home), c.labels) << c.paths.join(u',').toStdString();
}

} // namespace
