// SPDX-License-Identifier: MIT
// Starting programs the Windows way on Unix: the search (own folder, then
// PATH, never the current folder), the child's folder, descriptors, and
// children collected without zombies.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/x11/unix_processes.h"
#include "support/scoped_env.h"
#include "support/wait.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTool = "demineur-probe-tool";

class ProcessStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/demineur-process-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        for (const char* dir : {"cwd", "path", "own", "work"}) fs::create_directory(base_ / dir);
        previousCwd_ = fs::current_path();
        fs::current_path(base_ / "cwd");
    }
    void TearDown() override
    {
        fs::current_path(previousCwd_);
        fs::remove_all(base_);
    }

    // A tool that writes its tag, its folder, its argument count and its
    // open descriptors into the file named by its first argument.
    void WriteTool(const char* dir, const char* tag)
    {
        const fs::path file = base_ / dir / kTool;
        std::ofstream(file) << "#!/bin/sh\n"
                            << "PATH=/usr/bin:/bin\n" // the tests narrow PATH down for the search
                            << "out=\"$1\"\n"
                            << "{ echo " << tag << "; pwd; echo $#; ls /proc/$$/fd; } > \"$out.tmp\"\n"
                            << "mv \"$out.tmp\" \"$out\"\n";
        fs::permissions(file, fs::perms::owner_all);
    }

    std::string Output() const { return (base_ / "out").string(); }

    // The tool's report, once it has written it.
    std::vector<std::string> WaitForReport() const
    {
        WaitUntil(kPatience, [&] { return fs::exists(Output()); });
        std::ifstream in(Output());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    WinBool Start(const std::string& commandLine, const char* directory = nullptr, WinBool inherit = 0)
    {
        ProcessInformation info{};
        const WinBool started = processes_.CreateProcessA(nullptr, commandLine.c_str(), inherit, directory, &info);
        if (started) {
            EXPECT_NE(info.hProcess, 0u);
            EXPECT_EQ(info.dwProcessId, static_cast<std::uint32_t>(info.hProcess));
            processes_.CloseHandle(info.hProcess);
            processes_.CloseHandle(info.hThread);
        }
        return started;
    }

    fs::path base_;
    fs::path previousCwd_;
    UnixProcesses processes_;
};

TEST_F(ProcessStart, NeverRunsAProgramFromTheCurrentFolder)
{
    WriteTool("cwd", "cwd");
    // Neither implicitly, nor through an empty or relative PATH entry.
    const ScopedEnv path("PATH", (":.:cwd::" + (base_ / "path").string()).c_str());
    EXPECT_FALSE(Start(std::string(kTool) + " " + Output()));
    EXPECT_EQ(FindProgram(kTool, "", std::getenv("PATH")), "");
}

TEST_F(ProcessStart, FindsTheProgramOnPathBeforeTheCurrentFolder)
{
    WriteTool("cwd", "cwd");
    WriteTool("path", "path");
    const ScopedEnv path("PATH", ("/nonexistent:" + (base_ / "path").string()).c_str());
    ASSERT_TRUE(Start(std::string(kTool) + " " + Output()));
    const std::vector<std::string> report = WaitForReport();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], "path");
}

TEST_F(ProcessStart, SearchesTheOwnFolderBeforePath)
{
    WriteTool("own", "own");
    WriteTool("path", "path");
    const std::string pathVariable = (base_ / "path").string();
    EXPECT_EQ(FindProgram(kTool, (base_ / "own").string(), pathVariable.c_str()), (base_ / "own" / kTool).string());
    EXPECT_EQ(FindProgram(kTool, (base_ / "work").string(), pathVariable.c_str()), (base_ / "path" / kTool).string());
    // A file that may not be run is passed over.
    fs::permissions(base_ / "own" / kTool, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FindProgram(kTool, (base_ / "own").string(), pathVariable.c_str()), (base_ / "path" / kTool).string());
}

TEST_F(ProcessStart, SearchesTheInstalledFolderBetweenTheOwnFolderAndPath)
{
    for (const char* dir : {"libexec", "bin"}) fs::create_directory(base_ / dir);
    WriteTool("own", "own");
    WriteTool("libexec", "installed");
    WriteTool("path", "path");
    const std::string pathVariable = (base_ / "path").string();
    const std::string installed = (base_ / "libexec").string();
    EXPECT_EQ(FindProgram(kTool, (base_ / "own").string(), installed, pathVariable.c_str()),
              (base_ / "own" / kTool).string());
    EXPECT_EQ(FindProgram(kTool, (base_ / "bin").string(), installed, pathVariable.c_str()),
              (base_ / "libexec" / kTool).string());
    // Written through the programs' folder, as an install computes it.
    const std::string throughBin = (base_ / "bin").string() + "/../libexec";
    EXPECT_EQ(FindProgram(kTool, (base_ / "bin").string(), throughBin, pathVariable.c_str()), throughBin + "/" + kTool);
    // A relative folder would name a place below the current folder: never searched.
    WriteTool("cwd", "cwd");
    EXPECT_EQ(FindProgram(kTool, (base_ / "bin").string(), ".", pathVariable.c_str()),
              (base_ / "path" / kTool).string());
    EXPECT_EQ(FindProgram(kTool, (base_ / "bin").string(), "", pathVariable.c_str()),
              (base_ / "path" / kTool).string());
}

TEST(InstalledHelperFolder, FollowsTheProgramsFolderByTheInstallsRelativePath)
{
    EXPECT_EQ(InstalledHelperFolder(""), "");
    ASSERT_STRNE(DEMINEUR_HELPERS_FROM_BINDIR, "");
    EXPECT_EQ(InstalledHelperFolder("/opt/x/bin"), std::string("/opt/x/bin/") + DEMINEUR_HELPERS_FROM_BINDIR);
    EXPECT_EQ(InstalledHelperFolder("/"), std::string("/") + DEMINEUR_HELPERS_FROM_BINDIR);
}

TEST_F(ProcessStart, FindsTheGameInTheProgramsOwnFolderWithoutPath)
{
    // The test program lives in the build's bin folder, beside winmine.exe.
    ASSERT_EQ(fs::path(WINMINE_EXE).parent_path(), fs::path(OwnProgramFolder()));
    const ScopedEnv path("PATH", nullptr);
    EXPECT_EQ(FindProgram("winmine.exe", OwnProgramFolder(), std::getenv("PATH")), WINMINE_EXE);
}

TEST_F(ProcessStart, RunsTheChildInTheGivenFolderWithTheWordsOfTheCommandLine)
{
    WriteTool("path", "path");
    const ScopedEnv path("PATH", (base_ / "path").string().c_str());
    const std::string work = (base_ / "work").string();
    ASSERT_TRUE(Start(std::string(kTool) + "  " + Output() + " \"two words\"\tthird", work.c_str()));
    const std::vector<std::string> report = WaitForReport();
    ASSERT_GE(report.size(), 3u);
    EXPECT_EQ(report[1], work);
    EXPECT_EQ(report[2], "3"); // the output path, "two words", "third"
}

TEST_F(ProcessStart, FailsInsteadOfRunningElsewhereWhenTheFolderIsMissing)
{
    WriteTool("path", "path");
    const ScopedEnv path("PATH", (base_ / "path").string().c_str());
    const std::string missing = (base_ / "missing").string();
    EXPECT_FALSE(Start(std::string(kTool) + " " + Output(), missing.c_str()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // a wrongly started tool would have written by now
    EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(ProcessStart, PassesNoDescriptorsUnlessAskedTo)
{
    WriteTool("path", "path");
    const ScopedEnv path("PATH", (base_ / "path").string().c_str());
    // Inheritable (no close-on-exec), and high enough that the shell of the
    // tool does not happen to reuse its number.
    const int opened = open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 0);
    const int leaked = fcntl(opened, F_DUPFD, 100);
    close(opened);
    ASSERT_GE(leaked, 100);
    const auto hasDescriptor = [&](const std::vector<std::string>& report) {
        return std::find(report.begin() + std::min<std::size_t>(3, report.size()), report.end(),
                         std::to_string(leaked)) != report.end();
    };

    ASSERT_TRUE(Start(std::string(kTool) + " " + Output(), nullptr, 0));
    EXPECT_FALSE(hasDescriptor(WaitForReport()));
    fs::remove(Output());
    ASSERT_TRUE(Start(std::string(kTool) + " " + Output(), nullptr, 1));
    EXPECT_TRUE(hasDescriptor(WaitForReport()));
    close(leaked);
}

char ProcessState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content;
    if (!std::getline(stat, content)) return '\0'; // gone
    const std::size_t close = content.rfind(')');
    return close != std::string::npos && close + 2 < content.size() ? content[close + 2] : '?';
}

// A game killed during a batch must not stay a zombie until the next start:
// a child is collected as soon as it ends, with no further call here and
// its handles still open.
TEST(ChildProcesses, AreCollectedAsSoonAsTheyEndLeavingNoZombie)
{
    UnixProcesses processes;
    ProcessInformation info{};
    ASSERT_TRUE(processes.CreateProcessA("/bin/sleep", "sleep 60", 0, nullptr, &info));
    const auto pid = static_cast<pid_t>(info.dwProcessId);
    ASSERT_NE(ProcessState(pid), '\0');
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    WaitUntil(
        kPatience, [&] { return ProcessState(pid) == '\0'; }, std::chrono::milliseconds(5));
    EXPECT_EQ(ProcessState(pid), '\0') << "the killed child is left as " << ProcessState(pid);

    EXPECT_TRUE(processes.CloseHandle(info.hProcess));
    EXPECT_TRUE(processes.CloseHandle(info.hThread));
    EXPECT_FALSE(processes.CloseHandle(info.hThread)); // closed already
    EXPECT_FALSE(processes.CloseHandle(12345678));
}

TEST(ChildProcesses, AnApplicationNameIsRunWithoutSearch)
{
    UnixProcesses processes;
    ProcessInformation info{};
    EXPECT_FALSE(processes.CreateProcessA("true", "true", 0, nullptr, &info)); // no path: no search
    EXPECT_FALSE(processes.CreateProcessA(nullptr, "", 0, nullptr, &info));
    EXPECT_FALSE(processes.CreateProcessA(nullptr, "   ", 0, nullptr, &info));
}

TEST(CommandLineWords, SplitOnBlanksWithQuotesKeepingBlanks)
{
    EXPECT_EQ(SplitCommandLine("winmine.exe"), std::vector<std::string>{"winmine.exe"});
    EXPECT_EQ(SplitCommandLine("  a\t b  "), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitCommandLine("a \"b c\" d\"e f\""), (std::vector<std::string>{"a", "b c", "de f"}));
    EXPECT_EQ(SplitCommandLine("a \"\" b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitCommandLine("a;rm -rf $HOME"), (std::vector<std::string>{"a;rm", "-rf", "$HOME"}));
    EXPECT_TRUE(SplitCommandLine("").empty());
}

TEST(WindowsDirectory, IsWindirWhenSetElseTheProgramsOwnFolder)
{
    UnixProcesses processes;
    char buffer[256];
    {
        const ScopedEnv windir("WINDIR", "/opt/windows");
        EXPECT_EQ(processes.GetWindowsDirectoryA(buffer, sizeof buffer), 12u);
        EXPECT_STREQ(buffer, "/opt/windows");
        // Too small: the size needed, zero included, and nothing written.
        buffer[0] = 'x';
        EXPECT_EQ(processes.GetWindowsDirectoryA(buffer, 12), 13u);
        EXPECT_EQ(buffer[0], 'x');
        EXPECT_EQ(processes.GetWindowsDirectoryA(buffer, 13), 12u);
    }
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        const ScopedEnv windir("WINDIR", unset);
        const std::string own = OwnProgramFolder();
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(processes.GetWindowsDirectoryA(buffer, sizeof buffer), own.size());
        EXPECT_EQ(std::string(buffer), own);
    }
}

} // namespace

// A game started without inherited handles must not hold our standard
// streams: `demineur-batch | cat` would otherwise wait for the game to end.
TEST(ChildProcesses, GetNoStandardStreamsOfOursUnlessAskedTo)
{
    const fs::path dir = fs::temp_directory_path() / ("demineur-streams-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path report = dir / "report";
    const std::string command = "/bin/sh -c \"readlink /proc/$$/fd/0 /proc/$$/fd/2 > " + report.string() + "\"";

    // Our standard error is a pipe while the game starts.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int savedError = dup(STDERR_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    UnixProcesses processes;
    ProcessInformation info{};
    const WinBool started = processes.CreateProcessA(nullptr, command.c_str(), 0, nullptr, &info);
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    ASSERT_TRUE(started);

    WaitUntil(kPatience, [&] {
        std::error_code error;
        return fs::file_size(report, error) != 0 && !error;
    });
    std::ifstream in(report);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"/dev/null", "/dev/null"}));
    processes.CloseHandle(info.hProcess);
    processes.CloseHandle(info.hThread);
    fs::remove_all(dir);
}
