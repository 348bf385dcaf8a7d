#include "settings_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace orvel_mcp {

namespace {

// Settings files are small; a larger one is not ours.
constexpr std::streamoff kMaxSettingsBytes = 4 * 1024 * 1024;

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

} // namespace

std::optional<std::string> readGeneralSetting(const std::string &filePath, const std::string &key)
{
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
        return std::nullopt;
    file.seekg(0, std::ios::end);
    if (file.tellg() > kMaxSettingsBytes)
        return std::nullopt;
    file.seekg(0, std::ios::beg);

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
