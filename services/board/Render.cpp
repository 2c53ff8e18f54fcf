/*
 * Turns rows into text and keeps no state. The rows are taken in the order given, so the caller
 * must pass them best first. Dates go through isoDate in each form, so the microseconds that break
 * ties do not show. Only the page escapes for HTML; pipe lines carry the fields as they are.
 */
#include "services/board/Render.h"

#include <ctime>

#include <nlohmann/json.hpp>

std::string isoDate(int64_t microseconds) {
    // Whole seconds only: 1500000 gives "1970-01-01T00:00:01Z".
    std::time_t seconds = std::time_t(microseconds / 1000000);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, where gmtime would share one between threads.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string pipeLine(const Entry& e) {
    return e.name + "|" + std::to_string(e.score) + "|" + std::to_string(e.seconds) + "|" + e.text + "|" + isoDate(e.date) + "\n";
}

std::string pipeLines(const std::vector<Entry>& rows, size_t count) {
    std::string out;
    // A count above the number of rows gives them all; no rows give an empty string.
    for (size_t i = 0; i < rows.size() && i < count; ++i) out += pipeLine(rows[i]);
    return out;
}

std::string jsonRows(const std::vector<Entry>& rows) {
    nlohmann::json out = nlohmann::json::array();
    for (const Entry& e : rows)
        out.push_back({{"name", e.name}, {"score", e.score}, {"seconds", e.seconds}, {"text", e.text}, {"date", isoDate(e.date)}});
    // dump() does the quoting, and throws if a name or text is not valid UTF-8.
    return out.dump();
}

std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the "&" of an entity just written is not escaped again: "<b"
    // becomes "&lt;b".
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string htmlPage(const std::string& boardName, const std::vector<Entry>& rows) {
    // Escaped once here, then used in both the title and the heading.
    const std::string title = escapeHtml(boardName) + " · Kestravel leaderboard";
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" + title + "</title>\n"
        "<style>\n"
        "body{font-family:system-ui,sans-serif;margin:0;padding:1rem;background:#12201a;color:#f2f2e6}\n"
        "h1{font-size:1.4rem;color:#ffd84a}\n"
        "table{border-collapse:collapse;width:100%;max-width:40rem}\n"
        "th,td{padding:.5rem .4rem;text-align:left;border-bottom:1px solid #2c4a3a;white-space:nowrap}\n"
        "td.name{white-space:normal;overflow-wrap:anywhere;width:100%}\n"
        "td.n{text-align:right;font-variant-numeric:tabular-nums}\n"
        "td.d{font-size:.8rem;color:#b8c4b8}\n"
        "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    if (rows.empty()) {
        html += "<p>No scores yet.</p>\n";
    } else {
        html += "<table>\n<thead><tr><th>Rank</th><th>Name</th><th>Score</th><th>Date</th></tr></thead>\n<tbody>\n";
        for (size_t i = 0; i < rows.size(); ++i) {
            const Entry& e = rows[i];
            // The rank is the position, so equal scores still get different ranks.
            html += "<tr><td class=\"n\">" + std::to_string(i + 1) + "</td><td class=\"name\">" + escapeHtml(e.name) + "</td><td class=\"n\">" +
                    std::to_string(e.score) + "</td><td class=\"d\">" + escapeHtml(isoDate(e.date)) + "</td></tr>\n";
        }
        html += "</tbody>\n</table>\n";
    }
    return html + "</body>\n</html>\n";
}
