// The application's settings file as the bridge reads it, with its own
// reader: whether the user allowed the AI connection (orvelMcpEnabled in
// [General]), which decides whether the bridge may start the application.
#include "fuzz_target.h"

#include "settings_file.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// A private folder of this process under the temporary folder, removed
// when the process ends.
struct ScratchFolder {
    std::string path;
    ScratchFolder()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvel-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchFolder()
    {
        if (!path.empty())
            ::rmdir(path.c_str());
    }
};

const std::string &scratchFolder()
{
    static const ScratchFolder folder;
    return folder.path;
}

} // namespace

ORVEL_FUZZ_TARGET(bridge_settings_file)
{
    if (scratchFolder().empty())
        return;
    const std::string path = scratchFolder() + "/Orvel.conf";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data), std::streamsize(size));
        if (!file)
            return;
    }
    const std::optional<std::string> enabled =
        orvel_mcp::readGeneralSetting(path, "orvelMcpEnabled");
    // A value is the rest of one line, trimmed.
    if (enabled)
        ORVEL_FUZZ_CHECK(enabled->find('\n') == std::string::npos);
    const bool on = orvel_mcp::settingIsOn(enabled);
    ORVEL_FUZZ_CHECK(!on || enabled);
    orvel_mcp::readGeneralSetting(path, "orvelFuzz");
    ORVEL_FUZZ_OUTCOME("orvelMcpEnabled: " + enabled.value_or("(none)") + (on ? ", on" : ", off"));
    ::unlink(path.c_str());
}
