#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/result.h"

class Schedule;

// One segment's plan as an agenda gives it.
struct PlannedSegment {
    std::string name;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;

    bool operator==(const PlannedSegment&) const = default;
};

// Reads an agenda pasted as text (UTF-8): one segment a line, as a spreadsheet copies its rows
// (cells separated by tabs) or as typed lines.
//   - A row of cells: the name, then the length as "m:ss" (or "mm:ss") or as whole minutes; or
//     the name, the minutes and the seconds in three cells. The name is the cell as it stands; a
//     cell that begins with a double quote is quoted as spreadsheets quote it (a doubled quote
//     inside is one quote, and tabs and line breaks inside belong to the cell). Empty cells at
//     the end of a row do not count.
//   - A typed line, without tabs: the name, white space, and the length as its last word
//     ("Opening remarks 5:00", "Break 10"); white space around the name does not count.
// Minutes and seconds are whole numbers as the segment editor reads them (parseInteger): signed,
// no bounds, nothing normalised ("1:75" is 1 minute 75 seconds). Blank lines are passed over, and
// line ends may be "\n", "\r\n" or "\r". The first line that cannot be read fails the whole text,
// with an error that names the line and why: "Line 4: no length found".
Result<std::vector<PlannedSegment>> parseAgenda(std::string_view text);

// The schedule's segments in the form parseAgenda reads back to the same plans: one a line, the
// name as a table cell, a tab, and the planned length as the schedule list shows it ("5:07",
// "90:00", "1:75"), each line ended by "\n".
std::string agendaText(const Schedule& schedule);

// `text` as a cell of tab-separated text: as it stands, or in double quotes with every quote
// inside doubled when it holds a tab, a line break or a double quote, as spreadsheets write and
// read such a cell.
std::string tableCell(std::string_view text);
