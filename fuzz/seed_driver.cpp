// Feeds every seed and regression file once to one harness, so the ordinary
// build keeps the harnesses compiling and the seeds clean without clang.
//
//   orvel_fuzz_seeds <harness> [--named] [--extensions a,b] [--largest BYTES]
//                    [--seeds DIR...] [--raw DIR...]
//
// Seed folders give the files with one of the extensions (all files without
// --extensions) up to --largest bytes, each as "name NUL bytes" with
// --named; raw folders give
// every file as it is (regression inputs saved from the fuzzer). A folder
// that does not exist is skipped.
#include "fuzz_target.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvel::fuzz {

namespace {

std::map<std::string, FuzzBody> &targets()
{
    static std::map<std::string, FuzzBody> registered;
    return registered;
}

std::string lowerExtension(const std::filesystem::path &path)
{
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

std::vector<std::filesystem::path> filesUnder(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string contents(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> splitList(const std::string &list)
{
    std::set<std::string> items;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start)
            items.insert(list.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

} // namespace

bool registerTarget(const char *name, FuzzBody body)
{
    targets()[name] = body;
    return true;
}

} // namespace orvel::fuzz

int main(int argc, char **argv)
{
    using namespace orvel::fuzz;
    if (argc < 2 || !targets().count(argv[1])) {
        std::fprintf(stderr, "usage: %s <harness> [options]; harnesses:", argv[0]);
        for (const auto &[name, body] : targets())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const FuzzBody body = targets()[argv[1]];
    prepareProcess();

    bool named = false;
    std::uintmax_t largest = UINTMAX_MAX;
    std::set<std::string> extensions;
    enum class Folder { seeds, raw } folderKind = Folder::seeds;
    int fed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--named") {
            named = true;
        } else if (argument == "--extensions" && i + 1 < argc) {
            extensions = splitList(argv[++i]);
        } else if (argument == "--largest" && i + 1 < argc) {
            largest = std::stoull(argv[++i]);
        } else if (argument == "--seeds") {
            folderKind = Folder::seeds;
        } else if (argument == "--raw") {
            folderKind = Folder::raw;
        } else {
            for (const auto &file : filesUnder(argument)) {
                std::string bytes;
                if (folderKind == Folder::seeds) {
                    if (!extensions.empty() && !extensions.count(lowerExtension(file)))
                        continue;
                    std::error_code error;
                    if (std::filesystem::file_size(file, error) > largest)
                        continue;
                    if (named)
                        bytes = file.filename().string() + '\0';
                }
                bytes += contents(file);
                std::fprintf(stderr, "%s\n", file.string().c_str());
                body(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
                ++fed;
            }
        }
    }
    std::printf("%s: %d inputs fed, none broke the reader\n", argv[1], fed);
    return 0;
}
