/*
 * Moves segments between the clipboard and the live schedule. Pasting parses the text first and
 * tells of a failure or an empty result in a dialog; otherwise it asks, and only the confirmed
 * callback changes the schedule. Copying needs no question and ends in an announcement. The
 * schedule is fetched through _live whenever it is needed, so no reference to it is kept between
 * calls.
 */
#include "ui/clipboard_commands.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include "model/agenda_text.h"
#include "model/summary_report.h"
#include "schedule.h"
#include "ui/confirm_action.h"
#include "ui/widgets/announcer.h"

ClipboardCommands::ClipboardCommands(ScheduleSource live, const Clock& clock, Announcer& announcer,
                                     QWidget* page)
    : QObject(page)
    , _live(std::move(live))
    , _clock(clock)
    , _announcer(announcer)
    , _page(page) {}

void ClipboardCommands::pasteSegments(std::function<void(int first)> added) {
    const Result<std::vector<PlannedSegment>> read =
        parseAgenda(QGuiApplication::clipboard()->text().toStdString());
    if (!read.ok()) {
        showFailure(_page, tr("Not pasted"), read.error().message);
        return;
    }
    const std::vector<PlannedSegment>& segments = read.value();
    // Parsing can succeed and still find nothing, which gets its own message.
    if (segments.empty()) {
        showFailure(_page, tr("Not pasted"),
                    "The clipboard holds no segments. Copy one segment a line: a name and a "
                    "length, such as \"Opening remarks 5:00\" or two cells of a spreadsheet.");
        return;
    }
    const std::size_t count = segments.size();
    const std::string question =
        count == 1 ? std::string("Add 1 segment from the clipboard?")
                   : "Add " + std::to_string(count) + " segments from the clipboard?";
    // The confirmed action does the work; its completion is of use only to tests.
    ignoreResult(performIfConfirmed(_page, question, [this, segments, added = std::move(added)] {
        // Runs after pasteSegments has returned, so it holds its own copy of the parsed segments
        // and asks for the live schedule anew; a clipboard changed meanwhile makes no difference.
        Schedule& live = _live();
        // The size before appending is the row of the first new segment: with 3 present, first is
        // 3. The cap at INT_MAX keeps the cast in range.
        const auto first = static_cast<int>(std::min<std::size_t>(live.timers().size(), INT_MAX));
        for (const PlannedSegment& plan : segments) {
            live.append(std::make_shared<Timer>(plan.name, plan.minutes, plan.seconds, _clock));
        }
        added(first);
        _announcer.announce(segments.size() == 1 ? tr("1 segment added")
                                                 : tr("%1 segments added").arg(segments.size()));
    }));
}

void ClipboardCommands::copySchedule() {
    const Schedule& live = _live();
    // Returning here leaves on the clipboard what it already holds.
    if (live.timers().empty()) {
        _announcer.announce(tr("The schedule has no segments to copy"));
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(agendaText(live)));
    _announcer.announce(tr("Schedule copied"));
}

void ClipboardCommands::copySummary() {
    // Text for a spreadsheet, and a table for a program that pastes rich text, such as a mail.
    const SummaryReport report = summaryReport(_live());
    // setMimeData takes ownership of this object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(reportText(report)));
    data->setHtml(QString::fromStdString(reportHtml(report)));
    QGuiApplication::clipboard()->setMimeData(data);
    _announcer.announce(tr("Summary copied"));
}
