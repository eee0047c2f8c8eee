/*
 * Builds a table of planned and spent time from a schedule and renders it as tab-separated text or
 * HTML. The report is made first, with its durations already formatted as strings, and both
 * renderers only lay out those strings. They therefore show the same figures, even if the
 * stopwatches have moved on between the two.
 */
#include "model/summary_report.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "model/agenda_text.h"
#include "model/duration_text.h"
#include "model/saturating.h"
#include "schedule.h"

namespace {

using namespace std::chrono_literals;

// Time spent beyond the plan, with "+" when it is a whole second or more over and "-" when it is
// a whole second or more under.
std::string differenceText(Duration over) {
    // An excess of 999,999 microseconds fails this test and gets no plus sign here.
    if (over >= 1s) {
        return '+' + minutesSeconds(over);
    }
    return signedMinutesSeconds(over);
}

SummaryReport::Line line(std::string name, Duration planned, Duration spent) {
    // Subtracts in 128 bits, since a planned length near the lowest 64-bit value would overflow. A
    // plan of 60 s with 75 s spent gives 15,000,000 microseconds over.
    const Duration over{saturating::clamp(saturating::Wide{spent.count()} - planned.count())};
    return {std::move(name), signedMinutesSeconds(planned), minutesSeconds(spent),
            differenceText(over)};
}

// Works in one pass over the input, so the ampersands it writes are not escaped again: "a<b"
// becomes "a&lt;b". Bytes of multi-byte UTF-8 characters match no case and pass through unchanged.
void appendEscaped(std::string& html, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += c;
            break;
        }
    }
}

// The tag name in `cell` is written unescaped, so pass only a literal such as "td".
void appendRow(std::string& html, const SummaryReport::Line& line, std::string_view cell) {
    html += "<tr>";
    // Iterates over addresses so that the name column is recognised by its place, not its text: a
    // segment named "05:00" still aligns left.
    for (const std::string* text : {&line.name, &line.planned, &line.spent, &line.difference}) {
        html += '<';
        html += cell;
        // The name to the left, the durations to the right, as figures line up.
        html += text == &line.name ? ">" : " align=\"right\">";
        appendEscaped(html, *text);
        html += "</";
        html += cell;
        html += '>';
    }
    html += "</tr>\n";
}

} // namespace

SummaryReport summaryReport(const Schedule& schedule) {
    SummaryReport report;
    report.header = {"Segment", "Planned", "Spent", "Difference"};
    // Each length is clamped to 64 bits, so even billions of them sum exactly in 128.
    saturating::Wide planned = 0;
    saturating::Wide spent = 0;
    report.segments.reserve(schedule.timers().size());
    for (const TimerPtr& timer : schedule.timers()) {
        report.segments.push_back(line(timer->name(), timer->toDuration(), timer->elapsed()));
        // Sums microseconds rather than the displayed texts, so what the rows round away still
        // counts in the total.
        planned += timer->toDuration().count();
        spent += timer->elapsed().count();
    }
    report.total =
        line("Total", Duration{saturating::clamp(planned)}, Duration{saturating::clamp(spent)});
    return report;
}

std::string reportText(const SummaryReport& report) {
    std::string text;
    const auto append = [&text](const SummaryReport::Line& line) {
        // Names are free text and go through tableCell; the other cells are header words or
        // formatted durations.
        text += tableCell(line.name);
        for (const std::string* cell : {&line.planned, &line.spent, &line.difference}) {
            text += '\t';
            text += *cell;
        }
        text += '\n';
    };
    append(report.header);
    for (const SummaryReport::Line& line : report.segments) {
        append(line);
    }
    append(report.total);
    return text;
}

std::string reportHtml(const SummaryReport& report) {
    std::string html = "<html><head><meta charset=\"utf-8\"></head><body>\n"
                       "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n<thead>\n";
    appendRow(html, report.header, "th");
    html += "</thead>\n<tbody>\n";
    // With no segments the body stays empty, between the header and a total of zero.
    for (const SummaryReport::Line& line : report.segments) {
        appendRow(html, line, "td");
    }
    html += "</tbody>\n<tfoot>\n";
    appendRow(html, report.total, "th");
    html += "</tfoot>\n</table>\n</body></html>\n";
    return html;
}
