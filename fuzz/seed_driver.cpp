// Feeds every seed and regression file once to one harness, so the ordinary
// build keeps the harnesses compiling and the seeds clean without clang.
//
//   orvel_fuzz_seeds <harness> [--named] [--extensions a,b] [--largest BYTES]
//                    [--members NAMES] [--outcomes FILE]
//                    [--seeds DIR...] [--raw DIR...]
//
// Seed folders give the files with one of the extensions (all files without
// --extensions) up to --largest bytes, each as "name NUL bytes" with
// --named; raw folders give
// every file as it is (regression inputs saved from the fuzzer). A folder
// that does not exist is skipped. With --members (names, or "*" and a name's
// end, separated by commas), a seed that is a zip archive is also fed as
// each of its members so named, as "file#member": the input a zip harness
// packs into an archive itself. --outcomes names a table of seeds (path
// from the repository's root, with "#member" for a member) and what the
// harness must say its reader made of each (ORVEL_FUZZ_OUTCOME); a seed of
// the table that differs, or is not fed at all, fails the run.
#include "fuzz_target.h"

#include "import/zip_reader.h"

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

struct ExpectedOutcome {
    std::string seed;
    std::string outcome;
    bool fed = false;
};

std::string &lastOutcome()
{
    static std::string outcome;
    return outcome;
}

// The rows of the outcome table that name `harness`.
std::vector<ExpectedOutcome> expectedOutcomes(const std::string &table, const std::string &harness)
{
    std::vector<ExpectedOutcome> rows;
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || line.compare(0, first, harness) != 0 ||
            first != harness.size())
            continue;
        rows.push_back({line.substr(first + 1, second - first - 1), line.substr(second + 1)});
    }
    return rows;
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool namesMember(const std::set<std::string> &patterns, const std::string &name)
{
    if (name.empty() || name.back() == '/' || name.rfind("META-INF/", 0) == 0)
        return false;
    for (const std::string &pattern : patterns) {
        if (pattern == name || (pattern[0] == '*' && endsWith(name, pattern.substr(1))))
            return true;
    }
    return false;
}

// The members of a zip seed that the harness packs itself, by name.
std::vector<std::pair<std::string, std::string>> membersOf(const std::string &bytes,
                                                           const std::set<std::string> &patterns)
{
    std::vector<std::pair<std::string, std::string>> members;
    const QByteArrayView archive(bytes.data(), qsizetype(bytes.size()));
    if (patterns.empty() || !archive.startsWith(QByteArrayView("PK\x03\x04", 4)))
        return members;
    const auto entries = ZipReader::entries(archive);
    for (const ZipReader::Entry &entry : entries.value_or(QList<ZipReader::Entry>())) {
        const std::string name = entry.name.toStdString();
        if (!namesMember(patterns, name))
            continue;
        if (const auto member = ZipReader::data(entry, archive))
            members.emplace_back(name, member->toStdString());
    }
    return members;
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

void noteOutcome(std::string outcome)
{
    lastOutcome() = std::move(outcome);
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
    std::set<std::string> members;
    std::vector<ExpectedOutcome> expected;
    enum class Folder { seeds, raw } folderKind = Folder::seeds;
    int fed = 0;
    int wrong = 0;
    const auto feed = [&](const std::string &name, const std::string &bytes) {
        std::fprintf(stderr, "%s\n", name.c_str());
        lastOutcome().clear();
        body(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        ++fed;
        for (ExpectedOutcome &row : expected) {
            if (name != row.seed && !endsWith(name, '/' + row.seed))
                continue;
            row.fed = true;
            if (lastOutcome() != row.outcome) {
                std::fprintf(stderr, "%s: the reader gave \"%s\", not \"%s\"\n", name.c_str(),
                             lastOutcome().c_str(), row.outcome.c_str());
                ++wrong;
            }
        }
    };
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--named") {
            named = true;
        } else if (argument == "--extensions" && i + 1 < argc) {
            extensions = splitList(argv[++i]);
        } else if (argument == "--largest" && i + 1 < argc) {
            largest = std::stoull(argv[++i]);
        } else if (argument == "--members" && i + 1 < argc) {
            members = splitList(argv[++i]);
        } else if (argument == "--outcomes" && i + 1 < argc) {
            expected = expectedOutcomes(argv[++i], argv[1]);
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
                feed(file.string(), bytes);
                if (folderKind == Folder::seeds) {
                    for (const auto &[member, memberBytes] : membersOf(bytes, members))
                        feed(file.string() + '#' + member, memberBytes);
                }
            }
        }
    }
    for (const ExpectedOutcome &row : expected) {
        if (!row.fed) {
            std::fprintf(stderr, "%s of the outcome table was not fed\n", row.seed.c_str());
            ++wrong;
        }
    }
    if (wrong) {
        std::printf("%s: %d inputs fed, %d seeds not read as the outcome table says\n", argv[1],
                    fed, wrong);
        return 1;
    }
    std::printf("%s: %d inputs fed, none broke the reader\n", argv[1], fed);
    return 0;
}
