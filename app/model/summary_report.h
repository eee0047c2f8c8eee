#pragma once

#include <string>
#include <vector>

class Schedule;

// Where the time went, as a table to paste into a spreadsheet or a mail: a header, one line per
// segment with its name, planned length, time spent and the difference (over the plan with "+",
// under it with "-"), and a line of totals. The durations are in the views' "mm:ss".
struct SummaryReport {
    struct Line {
        std::string name;
        std::string planned;
        std::string spent;
        std::string difference;
    };

    Line header;
    std::vector<Line> segments;
    Line total;
};

// The report of `schedule` as its stopwatches read now.
SummaryReport summaryReport(const Schedule& schedule);

// Tab-separated text, a line each, every line ended by "\n"; names are table cells (tableCell).
std::string reportText(const SummaryReport& report);

// The same table in HTML, the names escaped: a document with one table whose header and totals
// are its head and foot.
std::string reportHtml(const SummaryReport& report);
