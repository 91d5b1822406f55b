#pragma once
// Several runs' reports side by side: the table a change is judged by.

#include <string>
#include <vector>

namespace zelmor::bench {

// Reads the printed reports of whole runs of zelmor-bench (one file each) and prints one
// Markdown table: a row per figure, a column per file of the corpus, each cell the runs'
// medians in order ("a/b/c", "!" after a goal not met), and the goal. A row under another
// (indented in the report) is named "row: sub-row". Returns false, having said why, when a
// file cannot be read or holds no figure.
bool printRunsTable(const std::vector<std::string>& reports);

}  // namespace zelmor::bench
