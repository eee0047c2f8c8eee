/*
 * Runs readPathData() over two tables, one of paths it must read and one of data it must refuse,
 * each under the C locale and under one with a decimal comma. Paths are compared as text made by
 * elements(), so a failure shows what was read. Refusals are compared by their whole message,
 * including the byte offset. The fixture sets the locale and proves that it has the intended
 * effect before any row runs.
 */
#include "style/path_data.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <QString>

#include <gtest/gtest.h>

#include "process_locale.h"

using namespace std::string_view_literals;

namespace {

// A path as its elements, "M 1 2; L 3 4; C 5 6, 7 8, 9 10", for messages that show what differs.
std::string elements(const QPainterPath& path) {
    std::string out;
    // QPainterPath also counts a path with a lone move as empty, so that gives an empty string
    // too.
    if (path.isEmpty()) {
        return out;
    }
    const auto point = [](const QPainterPath::Element& element) {
        // QString::number() writes a full stop in any locale, so the expected strings hold under
        // the decimal comma as well.
        return (QString::number(element.x) + ' ' + QString::number(element.y)).toStdString();
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        if (element.isMoveTo()) {
            out += (out.empty() ? "M " : "; M ") + point(element);
        } else if (element.isLineTo()) {
            out += "; L " + point(element);
        } else if (element.isCurveTo()) {
            out += "; C " + point(element);
        } else {
            // A curve is stored as three elements, of which only the first answers isCurveTo().
            // The second control point and the end point arrive here.
            out += ", " + point(element);
        }
    }
    return out;
}

struct ReadCase {
    const char* name;
    std::string_view data;
    const char* elements;
};

// Numbers left over after a move's first pair are read as lines. In the second row "m1.5.5" moves
// to 1.5 0.5, "-.25+2e1" adds -0.25 and 20 to give 1.25 20.5, and ".5-1E-1" adds 0.5 and -0.1. A
// smooth curve mirrors the last control point: 3 4 about the end 5 6 gives 7 8.
const ReadCase readCases[] = {
    {"lines, horizontal and vertical, and a close", "M19 13h-6v6H5V11z",
     "M 19 13; L 13 13; L 13 19; L 5 19; L 5 11; L 19 13"},
    {"fractions, exponents and numbers run together", "m1.5.5-.25+2e1 .5-1E-1",
     "M 1.5 0.5; L 1.25 20.5; L 1.75 20.4"},
    {"commas, tabs and line breaks between numbers", "M1,2\t3\n4\r\n5 , 6", "M 1 2; L 3 4; L 5 6"},
    {"curves, the smooth ones mirroring the control point before",
     "M0 0C1 2 3 4 5 6S9 10 11 12s1 1 2 2",
     "M 0 0; C 1 2, 3 4, 5 6; C 7 8, 9 10, 11 12; C 13 14, 12 13, 13 14"},
    {"a smooth curve after a line starts at the line's end", "M0 0L4 4S6 8 8 8",
     "M 0 0; L 4 4; C 4 4, 6 8, 8 8"},
    {"a relative move after a close goes from the contour's start", "M2 2h4v4zm1 1h1",
     "M 2 2; L 6 2; L 6 6; L 2 2; M 3 3; L 4 3"},
    {"nothing to draw", "", ""},
};

struct FailureCase {
    const char* name;
    std::string_view data;
    // Offsets count bytes from 0 and point at the start of what could not be read; for data cut
    // short they equal its length, so "M1" fails at 2.
    const char* error;
};

// Each of these made the reader this one replaced go round without end, or stop without a word.
const FailureCase failureCases[] = {
    {"numbers without a command", "12.5 3", "offset 0: expected a command"},
    {"a line before any move", "L1 2", "offset 0: expected a move to begin the path"},
    {"a move without its second number", "M1", "offset 2: expected a number"},
    {"a command cut short at the end", "M0 0L3", "offset 6: expected a number"},
    {"numbers after a close", "M0 0z5 5", "offset 5: expected a command"},
    {"a command it does not draw", "M0 0A1 1 0 0 1 2 2", "offset 4: unknown command A"},
    {"infinity and not-a-number", "M0 0Linf nan", "offset 5: expected a number"},
    {"a number beyond a double", "M1e999 0", "offset 1: the number is out of range"},
    {"a sign alone", "M- 1", "offset 1: expected a number"},
    {"a full stop alone", "M. 1", "offset 1: expected a number"},
    {"two signs", "M+-1 0", "offset 1: expected a number"},
    {"a byte that is not ASCII", "M0 0\xC2\xA0", "offset 4: expected a number"},
    {"a zero byte inside", "M0 0\0L1 1"sv, "offset 4: expected a number"},
};

// The reader in the C locale and in one whose decimal separator is a comma, where the C
// library's own number reading takes "12.5" for 12.
class PathData : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(_locale.active()) << ProcessLocale::missing(GetParam());
        // Without a decimal comma in force the second run would prove no more than the first.
        // strtod() stops at the full stop there and returns 12.
        if (std::string_view(GetParam()) != "C") {
            ASSERT_EQ(std::strtod("12.5", nullptr), 12.0) << GetParam() << " has no decimal comma";
        }
    }

private:
    // A member, so the locale is set before SetUp() checks it and the object lives until the test
    // is over.
    ProcessLocale _locale{GetParam()};
};

TEST_P(PathData, ReadsNumbersWithAFullStopInEveryLocale) {
    for (const ReadCase& row : readCases) {
        SCOPED_TRACE(row.name);
        const Result<QPainterPath> path = readPathData(row.data);
        // value() is read only once the result is known to hold a path. A failure here ends the
        // loop, and the trace names the row.
        ASSERT_TRUE(path.ok()) << path.error().message;
        EXPECT_EQ(elements(path.value()), row.elements);
        EXPECT_EQ(path.value().fillRule(), Qt::OddEvenFill);
    }
}

TEST_P(PathData, FailsAtTheFirstByteItCannotRead) {
    for (const FailureCase& row : failureCases) {
        SCOPED_TRACE(row.name);
        const Result<QPainterPath> path = readPathData(row.data);
        ASSERT_FALSE(path.ok()) << elements(path.value());
        EXPECT_EQ(path.error().message, row.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PathData, testing::Values("C", "de_DE.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names allow no full stop or hyphen, so the locale's own name
                             // cannot be used. A third locale would need a name of its own, as
                             // every index but 0 gets this one.
                             return std::string(info.index == 0 ? "C" : "DecimalComma");
                         });

} // namespace
