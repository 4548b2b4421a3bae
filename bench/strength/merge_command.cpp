// SPDX-License-Identifier: MIT
#include "merge_command.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "csv_merge.h"
#include "part_merge.h"

namespace {

constexpr const char* kUsage =
    "usage: demineur_strength --merge [--results FILE] PART...       demineur_strength --part files\n"
    "       demineur_strength --merge [--games G] [--csv FILE] CSV...  demineur-batch --desktop sim --csv files\n"
    "Adds the parts of one seeded run up into the whole run's figures ('-' reads standard input).\n";

int Failed(const std::string& why)
{
    std::fprintf(stderr, "demineur_strength --merge: %s\n", why.c_str());
    return 1;
}

bool ReadText(const std::string& path, std::string& text)
{
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

} // namespace

int MergeCommand(int argc, char** argv, int first)
{
    std::string results;
    std::string csv;
    long games = 0;
    std::vector<std::string> paths;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--results" || arg == "--csv" || arg == "--games") {
            if (i + 1 >= argc) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            const std::string value = argv[++i];
            if (arg == "--results") {
                results = value;
            } else if (arg == "--csv") {
                csv = value;
            } else {
                char* end = nullptr;
                games = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || games < 1) {
                    std::fprintf(stderr, "demineur_strength --merge: --games takes a whole number, not '%s'\n",
                                 value.c_str());
                    return 2;
                }
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            paths.clear();
            break;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::vector<Part> parts;
    std::vector<CsvRow> rows;
    std::string error;
    for (const std::string& path : paths) {
        std::string text;
        if (!ReadText(path, text)) return Failed("cannot read " + path);
        const std::size_t at = text.find_first_not_of(" \t\r\n");
        const std::string start = at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
        bool ok = false;
        if (start.rfind(CsvHeader(), 0) == 0)
            ok = ReadCsvRows(path, text, rows, error);
        else if (start.rfind("part ", 0) == 0)
            ok = ReadParts(path, text, parts, error);
        else
            error = path + ": neither a demineur_strength part nor a demineur-batch CSV file";
        if (!ok) return Failed(error);
    }
    if (!parts.empty() && !rows.empty())
        return Failed("demineur_strength parts and demineur-batch CSV files together: merge each alone");
    if (!parts.empty()) {
        if (games != 0 || !csv.empty()) return Failed("--games and --csv are for demineur-batch CSV files");
        return MergeParts(std::move(parts), results, stdout, error) ? 0 : Failed(error);
    }
    if (!results.empty()) return Failed("--results is for demineur_strength parts");
    return MergeCsvRows(std::move(rows), games, csv, stdout, error) ? 0 : Failed(error);
}
