/*
 * Builds summary reports from a schedule and checks them as tab-separated text, as HTML and as
 * single fields. The fixture appends planned segments and spends clock time on them one after
 * another, and summaryReport then turns plans and readings into a row per segment and a total. The
 * cases cover rounding, an empty schedule, names with special characters and figures at the edge
 * of 64 bits.
 */
#include "model/summary_report.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "manual_clock.h"
#include "schedule.h"

using namespace std::chrono_literals;

namespace {

class SummaryReportTest : public testing::Test {
protected:
    void add(const std::string& name, std::int64_t minutes, std::int64_t seconds) {
        schedule.append(std::make_shared<Timer>(name, minutes, seconds, clock));
    }
    // Runs the current segment for `spent`, then moves on.
    void spend(Duration spent) {
        // The clock must move before the advance, or the time would be counted on the next
        // segment.
        clock.advance(spent);
        schedule.advance();
    }

    ManualClock clock;
    Schedule schedule{clock};
};

// Figures are worked out exactly and cut to whole seconds only for display. Roadmap differs by
// -2:59.1 and shows -02:59, though its shown columns suggest -03:00. The spent total is 2:40 +
// 12:00.9 + 10:30.4 = 25:11.3, shown as 25:11, one second more than the shown rows add up to.
TEST_F(SummaryReportTest, PlannedAgainstSpentWithTheDifferenceAndTotals) {
    add("Welcome", 2, 0);
    add("Roadmap", 15, 0);
    add("Q&A", 10, 30);
    add("Wrap-up", 3, 0);
    schedule.start();
    spend(2min + 40s);          // 40 s over
    spend(12min + 900ms);       // under by 2:59.1, shown as whole seconds
    spend(10min + 30s + 400ms); // on time, within a second
    schedule.pause();

    EXPECT_EQ(reportText(summaryReport(schedule)), "Segment\tPlanned\tSpent\tDifference\n"
                                                   "Welcome\t02:00\t02:40\t+00:40\n"
                                                   "Roadmap\t15:00\t12:00\t-02:59\n"
                                                   "Q&A\t10:30\t10:30\t00:00\n"
                                                   "Wrap-up\t03:00\t00:00\t-03:00\n"
                                                   "Total\t30:30\t25:11\t-05:18\n");
}

TEST_F(SummaryReportTest, AnEmptyScheduleHasTheHeaderAndZeroTotals) {
    EXPECT_EQ(reportText(summaryReport(schedule)),
              "Segment\tPlanned\tSpent\tDifference\nTotal\t00:00\t00:00\t00:00\n");
}

TEST_F(SummaryReportTest, NamesAreCellsInTheTextAndEscapedInTheTable) {
    add("Tab\there, \"quoted\"", 1, 0);
    add("<b>Q&A</b> 'live'", 0, 30);
    const SummaryReport report = summaryReport(schedule);

    // A tab inside a name would split its row into too many cells, so that name is put in quotes
    // and its own quotes are doubled. The second name has neither a tab nor a double quote and is
    // written as it is, markup characters included.
    EXPECT_EQ(reportText(report), "Segment\tPlanned\tSpent\tDifference\n"
                                  "\"Tab\there, \"\"quoted\"\"\"\t01:00\t00:00\t-01:00\n"
                                  "<b>Q&A</b> 'live'\t00:30\t00:00\t-00:30\n"
                                  "Total\t01:30\t00:00\t-01:30\n");
    const std::string html = reportHtml(report);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<thead>\n<tr><th>Segment</th><th align=\"right\">Planned</th>"
                        "<th align=\"right\">Spent</th><th align=\"right\">Difference</th></tr>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<tr><td>&lt;b&gt;Q&amp;A&lt;/b&gt; &#39;live&#39;</td>"
                        "<td align=\"right\">00:30</td><td align=\"right\">00:00</td>"
                        "<td align=\"right\">-00:30</td></tr>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td>Tab\there, &quot;quoted&quot;</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tfoot>\n<tr><th>Total</th><th align=\"right\">01:30</th>"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("<b>"), std::string::npos) << "a name is never markup";
}

TEST_F(SummaryReportTest, PlansBelowNothingAndBeyondSixtyFourBitsAreSafe) {
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    add("Negative", -3, 0);
    add("Huge", highest, highest);
    add("Huge again", highest, 0);
    schedule.start();
    spend(1min + 30s);
    const SummaryReport report = summaryReport(schedule);
    // The rows are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(report.segments.size(), 3u);
    EXPECT_EQ(report.segments[0].planned, "-03:00");
    // 1:30 spent against a plan of -3:00 is 1:30 + 3:00 = 4:30 over.
    EXPECT_EQ(report.segments[0].difference, "+04:30");
    // The longest length there is, in microseconds; whatever the figures, no sum or difference
    // leaves the 64-bit range.
    EXPECT_EQ(report.segments[1].planned, "153722867280:54");
    EXPECT_EQ(report.total.planned, "153722867280:54");
    EXPECT_EQ(report.total.spent, "01:30");
    // Taken from the clamped total: 90 s less the longest length, which is 153722867280:54 as
    // shown, gives -153722867279:24.
    EXPECT_EQ(report.total.difference, "-153722867279:24");
}

} // namespace
