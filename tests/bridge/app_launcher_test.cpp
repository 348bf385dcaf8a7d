/*
 * Checks how the bridge finds, recognises and starts the desktop application, working on real
 * files, links, pipes and processes. The tests go from the paths derived from the environment,
 * through the switch in the settings file and the search for the program, to the start itself.
 * Scratch folders and changed environment variables are held by two scope-bound helpers, so the
 * process is back in its earlier state when a test ends, even after a failed assertion has left it
 * early.
 */
#include "app_launcher.h"
#include "settings_file.h"
#include "support_paths.h"

#include "test_listener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel_mcp {
namespace {

// Owns a fresh folder for one scope. The destructor removes the whole tree, so paths taken from it
// are good only while the object lives.
class ScratchFolder {
public:
    ScratchFolder() : m_path(test::makeScratchFolder()) {}
    ~ScratchFolder() { test::removeTree(m_path); }
    const std::string &path() const { return m_path; }

    // Returns the full path of the file. The unnamed stream is closed at the end of its statement,
    // so the content is on disk before the mode changes and before a caller runs the file.
    std::string write(const std::string &name, const std::string &content, mode_t mode = 0644) const
    {
        const std::string file = m_path + "/" + name;
        std::ofstream(file) << content;
        ::chmod(file.c_str(), mode);
        return file;
    }

private:
    std::string m_path;
};

// Sets environment variables for one test and restores them afterwards.
class EnvironmentGuard {
public:
    void set(const char *name, const char *value)
    {
        const char *old = std::getenv(name);
        // Copied before the change, because the pointer from getenv may not survive setenv. An
        // empty optional records that the variable did not exist, which is different from an empty
        // value.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentGuard()
    {
        // Undone newest first. A variable set twice, like XDG_DATA_HOME below, has two records,
        // and only the older one holds the value from before the test, so that one has to be
        // applied last.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(AppLauncherTest, PathsFollowTheApplicationsOwnLocations)
{
    EnvironmentGuard env;
    env.set("HOME", "/home/singer");
    env.set("XDG_DATA_HOME", nullptr);
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("ORVEL_MCP_SOCKET", "");
    EXPECT_EQ(defaultSocketPath(), "/home/singer/.local/share/Orvel/mcp.sock");
    EXPECT_EQ(settingsFilePath(), "/home/singer/.config/Orvel/Orvel.conf");
    EXPECT_EQ(socketPathFromEnvironment(), defaultSocketPath()) << "an empty override is no override";
    EXPECT_FALSE(socketPathOverridden());

    // XDG_DATA_HOME replaces the whole "~/.local/share" part and XDG_CONFIG_HOME the whole
    // "~/.config" part; HOME no longer shows in either path.
    env.set("XDG_DATA_HOME", "/data");
    env.set("XDG_CONFIG_HOME", "/config");
    env.set("ORVEL_MCP_SOCKET", "/run/x.sock");
    EXPECT_EQ(defaultSocketPath(), "/data/Orvel/mcp.sock");
    EXPECT_EQ(settingsFilePath(), "/config/Orvel/Orvel.conf");
    EXPECT_EQ(socketPathFromEnvironment(), "/run/x.sock");
    EXPECT_TRUE(socketPathOverridden());
    EXPECT_FALSE(makeLauncher()) << "an overridden socket never starts the application";
}

TEST(AppLauncherTest, ReadsTheAiSwitchFromTheSettingsFile)
{
    // Keys ahead of the first group header count as part of [General], and a group opened again
    // adds to what came before. Values other than a form of true or 1 leave the switch off.
    struct Case {
        const char *what;
        std::string content;
        bool on;
    } cases[] = {
        {"written by the application", "[General]\norvelMcpEnabled=true\n", true},
        {"off", "[General]\norvelMcpEnabled=false\n", false},
        {"missing key", "[General]\nlanguage=ja\n", false},
        {"in another group", "[Other]\norvelMcpEnabled=true\n", false},
        {"before any group", "orvelMcpEnabled=true\n[Other]\nx=1\n", true},
        {"spaces, CR LF, comment", "; settings\r\n[General]\r\n orvelMcpEnabled = true \r\n", true},
        {"the last one wins", "[General]\norvelMcpEnabled=true\norvelMcpEnabled=false\n", false},
        {"group opened twice", "[General]\na=1\n[X]\n[General]\norvelMcpEnabled=1\n", true},
        {"quoted", "[General]\norvelMcpEnabled=\"true\"\n", true},
        {"zero", "[General]\norvelMcpEnabled=0\n", false},
        {"another word", "[General]\norvelMcpEnabled=maybe\n", false},
        {"key differs in case", "[General]\nOrvelMcpEnabled=true\n", false},
    };
    ScratchFolder folder;
    for (const Case &c : cases) {
        // Rewrites the same file for each row; opening the stream truncates it, so nothing of the
        // previous row remains.
        const std::string file = folder.write("Orvel.conf", c.content);
        EXPECT_EQ(settingIsOn(readGeneralSetting(file, "orvelMcpEnabled")), c.on) << c.what;
    }
    EXPECT_FALSE(settingIsOn(readGeneralSetting(folder.path() + "/missing.conf", "orvelMcpEnabled")));
}

TEST(AppLauncherTest, FindsTheApplicationBesideTheBridgeThenOnPath)
{
    ScratchFolder beside, onPath, elsewhere;
    const std::string pathApp = onPath.write("orvel", "#!/bin/sh\n", 0755);
    elsewhere.write("orvel", "not executable", 0644);
    // The first entry is not absolute and the second holds an "orvel" without an execute bit. Both
    // have to be passed over for the third to be found.
    const std::string searchPath = "relative:" + elsewhere.path() + ":" + onPath.path();
    EXPECT_EQ(findApplicationExecutable(beside.path(), searchPath), pathApp);
    // The search path is unchanged, so this shows that the folder beside the bridge is looked at
    // first.
    const std::string besideApp = beside.write("orvel", "#!/bin/sh\n", 0755);
    EXPECT_EQ(findApplicationExecutable(beside.path(), searchPath), besideApp);
    EXPECT_FALSE(findApplicationExecutable(elsewhere.path(), elsewhere.path()));
    ::mkdir((elsewhere.path() + "/sub").c_str(), 0755);
    ::mkdir((elsewhere.path() + "/sub/orvel").c_str(), 0755); // a folder is not a program
    EXPECT_FALSE(findApplicationExecutable(elsewhere.path() + "/sub", ""));
}

TEST(AppLauncherTest, SeesARunningApplicationOfThisUserOnly)
{
    // A stand-in for /proc: numbered folders whose "exe" links name the program.
    ScratchFolder proc;
    // The links may dangle: symlink does not check its target, so invented program paths will do.
    // The assertion ends only this lambda, not the test.
    const auto process = [&](const char *pid, const std::string &exe) {
        const std::string folder = proc.path() + "/" + pid;
        ::mkdir(folder.c_str(), 0755);
        ASSERT_EQ(::symlink(exe.c_str(), (folder + "/exe").c_str()), 0);
    };
    // Three near misses: two programs whose names merely begin with "orvel", and the right name
    // under a folder that is not a process number.
    process("12", "/usr/bin/orvel-mcp");
    process("13", "/opt/orvelx");
    process("self", "/opt/orvel");
    EXPECT_FALSE(isApplicationRunning(proc.path(), ::getuid()));
    // Linux adds " (deleted)" to the link once the running program's file has been removed or
    // replaced, as a rebuild does. Such a process still counts as running.
    process("14", "/home/singer/build/bin/orvel (deleted)");
    EXPECT_TRUE(isApplicationRunning(proc.path(), ::getuid()));
    // The scratch folders belong to the user running the test, so asking for the next user number
    // matches none of them.
    EXPECT_FALSE(isApplicationRunning(proc.path(), ::getuid() + 1)) << "another user's Orvel does not count";
    EXPECT_FALSE(isApplicationRunning(proc.path() + "/missing", ::getuid()));
}

TEST(AppLauncherTest, StartsTheApplicationDetachedWithQuietStreams)
{
    ScratchFolder folder;
    const std::string report = folder.path() + "/report";
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    // The stand-in application tells through a FIFO where its streams go,
    // which session it leads and whether SIGPIPE is back to its default.
    const std::string app = folder.write(
        "orvel",
        "#!/bin/sh\n"
        "exec 3> '" + report + "'\n"
        "for fd in 0 1 2; do where=$(readlink /proc/$$/fd/$fd); echo \"$where\" >&3; done\n"
        "echo \"$$ $(cut -d' ' -f6 /proc/$$/stat)\" >&3\n"
        "grep SigIgn /proc/$$/status >&3\n",
        0755);
    EXPECT_EQ(startDetached(app), std::nullopt);

    std::ifstream fifo(report); // blocks until the application writes
    std::stringstream text;
    // Reads until the last writer has closed the FIFO, which is when the script has ended, so its
    // whole report is in.
    text << fifo.rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // Three stream targets, one line with process and session number, and the SigIgn line.
    ASSERT_EQ(lines.size(), 5u) << text.str();
    EXPECT_EQ(lines[0], "/dev/null");
    EXPECT_EQ(lines[1], "/dev/null");
    EXPECT_EQ(lines[2], "/dev/null");
    // Field 6 of /proc/PID/stat is the session number. The process number is read only to get past
    // it.
    std::istringstream ids(lines[3]);
    long pid = 0, session = 0;
    ids >> pid >> session;
    EXPECT_NE(session, static_cast<long>(::getsid(0))) << "not in the client's session";
    // The line holds a hexadecimal mask after the colon, in which signal n is bit n - 1. SIGPIPE
    // is 13 on Linux, so the bit tested is 0x1000.
    const unsigned long ignored = std::stoul(lines[4].substr(lines[4].find(':') + 1), nullptr, 16);
    EXPECT_EQ(ignored & (1UL << (SIGPIPE - 1)), 0UL) << "SIGPIPE is not left ignored";
}

TEST(AppLauncherTest, ReportsTheSystemsReasonWhenTheStartFails)
{
    ScratchFolder folder;
    const std::string notExecutable = folder.write("orvel", "#!/bin/sh\n", 0644);
    // The expected texts are the C library's messages for EACCES and ENOENT. An empty optional
    // would mean the start succeeded.
    EXPECT_EQ(startDetached(notExecutable), std::optional<std::string>("Permission denied"));
    EXPECT_EQ(startDetached(folder.path() + "/missing"), std::optional<std::string>("No such file or directory"));
}

} // namespace
} // namespace orvel_mcp
