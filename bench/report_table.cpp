/*
 * Parses each report line by line into one map of cells per run, keyed by row and column, while
 * shared lists keep rows and columns in the order first seen. Printing starts only after every
 * report has been read, so a failure leaves no partial table on stdout. Each cell is then looked
 * up run by run, which keeps its values in the order of the paths given.
 */
#include "report_table.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>

namespace zelmor::bench {

namespace {

struct Cell {
    std::string value;
    bool missed = false;  // the report says NOT MET
};

// "  label   value unit [lo .. hi]  goal <goal>   met|NOT MET", as main.cpp's row() prints it.
const std::regex kRow(
    R"(^(\s+)(.+?)\s+(-?[0-9.]+)\s*(fps|ms|x|%|MiB)?\s+\[\s*-?[0-9.]+ \.\.\s+-?[0-9.]+\])"
    R"((?:\s+goal (.+?)\s+(met|NOT MET))?\s*$)");

template <class T>
void addOnce(std::vector<T>& order, const T& value) {
    if (std::find(order.begin(), order.end(), value) == order.end()) order.push_back(value);
}

}  // namespace

bool printRunsTable(const std::vector<std::string>& reports) {
    std::vector<std::string> rows, columns;
    std::map<std::string, std::string> goals;
    std::vector<std::map<std::pair<std::string, std::string>, Cell>> runs;
    for (const std::string& path : reports) {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return false;
        }
        auto& cells = runs.emplace_back();
        std::string line, column, parent;
        while (std::getline(in, line)) {
            if (line.rfind("== ", 0) == 0) {  // a file's report begins
                // Without " (" the count is still huge, so substr takes the rest of the line.
                column = line.substr(3, line.find(" (") - 3);
                parent.clear();
                addOnce(columns, column);
                continue;
            }
            if (line.empty() || line[0] != ' ') {  // between the files' reports
                // Other unindented text ends the report: indented lines are then skipped until the
                // next "== ", while a blank line changes nothing.
                if (!line.empty()) column.clear();
                continue;
            }
            std::smatch m;
            if (column.empty() || !std::regex_match(line, m, kRow)) continue;
            std::string name = m[2];
            // Up to two spaces of indent make a top-level row; a deeper "p95" after "seek" becomes
            // "seek: p95".
            if (m[1].length() <= 2)
                parent = name;
            else
                name = parent + ": " + name;
            addOnce(rows, name);
            // A later goal for the same row replaces the earlier one, whichever column or run it
            // came from.
            if (m[5].matched) goals[name] = m[5];
            cells[{name, column}] = {m[3], m[6] == "NOT MET"};
        }
        if (cells.empty()) {
            std::fprintf(stderr, "no figures in %s\n", path.c_str());
            return false;
        }
    }
    std::printf("| row |");
    for (const auto& c : columns) std::printf(" %s |", c.c_str());
    std::printf(" goal |\n|---|");
    for (std::size_t i = 0; i < columns.size(); ++i) std::printf("---|");
    std::printf("---|\n");
    for (const auto& r : rows) {
        std::printf("| %s |", r.c_str());
        for (const auto& c : columns) {
            std::string text;
            // A run lacking this cell still holds its place, as in "12/–/14!"; if all lack it, one
            // dash is printed.
            bool any = false;
            for (const auto& cells : runs) {
                if (!text.empty()) text += '/';
                const auto it = cells.find({r, c});
                if (it == cells.end()) {
                    text += "–";
                    continue;
                }
                any = true;
                text += it->second.value + (it->second.missed ? "!" : "");
            }
            std::printf(" %s |", any ? text.c_str() : "–");
        }
        const auto goal = goals.find(r);
        std::printf(" %s |\n", goal == goals.end() ? "" : goal->second.c_str());
    }
    return true;
}

}  // namespace zelmor::bench
