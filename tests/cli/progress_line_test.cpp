// SPDX-License-Identifier: MIT
// demineur-batch's progress bar on a real terminal (a pseudo-terminal of a
// given width): one line, redrawn in place, that never reaches the last
// column, so the terminal never wraps it onto a new line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

// A pseudo-terminal: the program writes to its far end, the test reads all
// of it from the near end.
class PseudoTerminal {
public:
    explicit PseudoTerminal(int columns)
    {
        near_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (near_ < 0 || grantpt(near_) != 0 || unlockpt(near_) != 0) return;
        struct winsize size {};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(columns);
        if (ioctl(near_, TIOCSWINSZ, &size) != 0) return;
        const int farFd = ::open(ptsname(near_), O_RDWR | O_NOCTTY);
        if (farFd >= 0) far_ = fdopen(farFd, "w");
    }
    ~PseudoTerminal()
    {
        CloseFar();
        if (near_ >= 0) close(near_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ready() const { return far_ != nullptr; }
    std::FILE* far() const { return far_; }
    // Once the program has it: the near end then sees the end when the
    // program closes its copy.
    void CloseFar()
    {
        if (far_ != nullptr) std::fclose(far_);
        far_ = nullptr;
    }
    // Everything written until the far end is closed everywhere, or until
    // the bound.
    std::string ReadAll(std::chrono::seconds bound) const
    {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready{near_, POLLIN, 0};
            if (poll(&ready, 1, 1000) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(near_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break; // EIO: no writer is left
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    int near_ = -1;
    std::FILE* far_ = nullptr;
};

// The lines the bar drew: the text between carriage returns, without the
// erase-to-end-of-line that follows each.
std::vector<std::string> DrawnLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\r', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (const std::size_t erase = line.find("\x1b[K"); erase != std::string::npos) line.resize(erase);
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST(ProgressLine, StaysOnOneLineAtAnyWidth)
{
    for (const int columns : {40, 80, 200}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        PseudoTerminal terminal(columns);
        ASSERT_TRUE(terminal.ready()) << "no pseudo-terminal";
        std::FILE* out = std::fopen("/dev/null", "w");
        ASSERT_NE(out, nullptr);
        ProcessOptions options;
        options.out = out; // the log elsewhere: the terminal shows the bar alone
        options.err = terminal.far();
        options.noInput = true;
        options.environment = {{"LC_ALL", "C"}};
        ChildProcess batch({DEMINEUR_BATCH_EXE, "--desktop", "sim", "--games", "400", "--seed", "3"}, options);
        std::fclose(out);
        terminal.CloseFar();
        ASSERT_TRUE(batch.started());
        const std::string text = terminal.ReadAll(std::chrono::seconds(300));
        EXPECT_EQ(batch.WaitForExit(std::chrono::seconds(60)), 0);

        // The bar's updates, then one line end when it is over; a note may
        // follow on its own line.
        const std::size_t lineEnd = text.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << text;
        const std::string bar = text.substr(0, lineEnd);
        const std::string after = text.substr(lineEnd + 1);
        EXPECT_EQ(after.find("game "), std::string::npos) << "the bar went on after its line end:\n" << after;
        const std::vector<std::string> drawn = DrawnLines(bar);
        ASSERT_GE(drawn.size(), 2u) << "the first and the last game are always drawn:\n" << bar;
        for (const std::string& line : drawn)
            EXPECT_LT(line.size(), static_cast<std::size_t>(columns)) << "wraps at " << columns << ": " << line;
        EXPECT_NE(drawn.back().find("game 400/400"), std::string::npos) << drawn.back();
        // Wide enough for all: the bar of 30 and the rate; narrow: the count.
        EXPECT_EQ(drawn.back().starts_with("[##############################] "), columns >= 100) << drawn.back();
    }
}

} // namespace
