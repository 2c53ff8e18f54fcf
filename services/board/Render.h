// The board's rows in each form the service answers with: pipe lines (what the game draws),
// JSON, and an HTML page for a browser.
#pragma once
#include <string>
#include <vector>

#include "services/board/Entry.h"

std::string isoDate(int64_t microseconds);  // "2026-12-23T13:22:45Z"
std::string pipeLine(const Entry& e);        // "name|score|seconds|text|date\n"
std::string pipeLines(const std::vector<Entry>& rows, size_t count);
std::string jsonRows(const std::vector<Entry>& rows);
std::string htmlPage(const std::string& boardName, const std::vector<Entry>& rows);
std::string escapeHtml(const std::string& text);
