#pragma once

#include <string_view>

#include <QPainterPath>

#include "model/result.h"

// Reads SVG path data into a path filled with the odd-even rule. It takes the commands M, L, H,
// V, C, S and Z, absolute (upper case) and relative (lower case), each letter followed by one or
// more sets of its numbers, and a set without a letter repeating the command before it (after a
// move, a line). Numbers are written as SVG writes them ("12", "-.5", "1.5e-3", "3.89.07" for 3.89
// and .07), with a full stop whatever the process's locale says; white space and commas separate
// them.
//
// Anything else fails, with the offset of the byte that could not be read: "offset 7: expected a
// number". Every step of the reading consumes input or fails, so no text makes it loop.
Result<QPainterPath> readPathData(std::string_view data);
