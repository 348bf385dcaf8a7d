#include "settings_file.h"

#include "diagnostics.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel_mcp {

namespace {

// Settings files are small; a larger one is not ours. The application keeps
// such a file aside unread at the same bound (UserDefaultsFile::kMaxBytes in
// src/base/user_defaults_file.h); the bridge shares no code with it, so the
// number stands in both places.
constexpr off_t kMaxSettingsBytes = 4 * 1024 * 1024;

std::string trimmed(const std::string &text)
{
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    const auto first = std::find_if(text.begin(), text.end(), notSpace);
    const auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string unquoted(const std::string &value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// The whole file when it is a regular file within the bound. The open never
// waits: a FIFO nobody writes to would hold a blocking open, and with it
// every tool call, for ever. A FIFO, a device or anything else that is not a
// regular file is as if absent, and so is a file over the bound; both are
// said on standard error.
std::optional<std::string> settingsFileBytes(const std::string &filePath)
{
    const int fd = ::open(filePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> refusal;
    if (::fstat(fd, &info) != 0)
        refusal = "cannot be read";
    else if (!S_ISREG(info.st_mode))
        refusal = "is not a regular file";
    else if (info.st_size > kMaxSettingsBytes)
        refusal = "is larger than 4 MiB";
    std::string bytes;
    while (!refusal) {
        char buffer[65536];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            refusal = "cannot be read";
        else if (got == 0)
            break;
        else if (bytes.append(buffer, size_t(got)).size() > size_t(kMaxSettingsBytes))
            refusal = "is larger than 4 MiB";
    }
    ::close(fd);
    if (refusal) {
        logDiagnostic("the settings file " + filePath + " " + *refusal + "; it is read as absent");
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<std::string> readGeneralSetting(const std::string &filePath, const std::string &key)
{
    const std::optional<std::string> bytes = settingsFileBytes(filePath);
    if (!bytes)
        return std::nullopt;
    std::istringstream file(*bytes);

    std::optional<std::string> found;
    bool inGeneral = true; // keys before the first section belong to no group
    std::string line;
    while (std::getline(file, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == ';' || text.front() == '#')
            continue;
        if (text.front() == '[') {
            inGeneral = text == "[General]";
            continue;
        }
        const auto equals = text.find('=');
        if (!inGeneral || equals == std::string::npos)
            continue;
        if (trimmed(text.substr(0, equals)) == key)
            found = unquoted(trimmed(text.substr(equals + 1))); // the last one wins, as in Qt
    }
    return found;
}

bool settingIsOn(const std::optional<std::string> &value)
{
    if (!value)
        return false;
    std::string lower = *value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true")
        return true;
    if (lower.empty() || lower.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return lower.find_first_not_of('0') != std::string::npos;
}

} // namespace orvel_mcp
