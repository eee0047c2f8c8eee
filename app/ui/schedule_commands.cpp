#include "ui/schedule_commands.h"

#include <memory>
#include <utility>

#include <QApplication>
#include <QWidget>

#include "schedule.h"
#include "schedule_repo.h"
#include "ui/confirm_action.h"
#include "ui/schedule_management.h"

ScheduleCommands::ScheduleCommands(ScheduleRepo& repo, ScheduleSource live, QWidget* page)
    : QObject(page)
    , _repo(repo)
    , _live(std::move(live))
    , _page(page) {}

void ScheduleCommands::opened() {
    const Schedule& schedule = _live();
    _savedSegments = _segmentsOf(schedule);
    // A schedule opened from the file is the one stored under its title; a new empty one (no
    // title, no segments) stands for nothing stored that a save could lose.
    if (!schedule.title().empty() || !schedule.timers().empty()) {
        _storedAs = schedule.title();
    }
}

void ScheduleCommands::newSchedule() {
    // The confirmed action does the work; its completion is of use only to tests.
    ignoreResult(performIfConfirmed(_page, "Create new schedule?", [this] {
        _live().clear();
        _savedSegments.clear();
        _storedAs.reset();
        Q_EMIT replaced();
    }));
}

void ScheduleCommands::loadSchedule() {
    Pending<std::vector<std::string>> names = _repo.getScheduleNames();
    // The dialog hands its choice to the callback; its completion is of use only to tests.
    ignoreResult(::loadSchedule(
        _page,
        [this](const std::string& title) {
            _repo.loadSchedule(title).then(
                this, [this, title](const Result<std::shared_ptr<Schedule>>& loaded) {
                    if (!loaded.ok()) {
                        showFailure(_page, tr("Not loaded"), loaded.error().message);
                        return;
                    }
                    if (!loaded.value()) {
                        return;
                    }
                    Schedule& live = _live();
                    live.clear();
                    live.replaceAll(loaded.value()->timers());
                    _savedSegments = _segmentsOf(live);
                    _storedAs = title;
                    Q_EMIT replaced();
                });
        },
        names));
}

void ScheduleCommands::saveSchedule() {
    _saveUnderTitle(nullptr);
}

void ScheduleCommands::_saveUnderTitle(std::function<void(bool saved)> finished) {
    std::optional<std::string> proposed;
    if (!_live().title().empty()) {
        proposed = _live().title();
    }
    auto titled = std::make_shared<bool>(false);
    const Pending<Done> asked =
        ::saveSchedule(_page, proposed, [this, titled, finished](const std::string& title) {
            *titled = true;
            _saveAs(title, finished);
        });
    // A dialog closed without a title saves nothing.
    asked.then(this, [titled, finished = std::move(finished)](const Result<Done>&) {
        if (!*titled && finished) {
            finished(false);
        }
    });
}

void ScheduleCommands::_saveAs(const std::string& title,
                               const std::function<void(bool saved)>& finished) {
    _repo.scheduleSavedAs(title).then(
        this, [this, title, finished](const Result<std::shared_ptr<Schedule>>& stored) {
            if (!stored.ok()) {
                showFailure(_page, tr("Not saved"), stored.error().message);
                if (finished) {
                    finished(false);
                }
                return;
            }
            if (!_replacesAnother(stored.value().get())) {
                _store(title, finished);
                return;
            }
            // No writes nothing and leaves the title as it was.
            auto confirmed = std::make_shared<bool>(false);
            performIfConfirmed(
                _page, "Replace the saved schedule \u201c" + stored.value()->title() + "\u201d?",
                [this, title, finished, confirmed] {
                    *confirmed = true;
                    _store(title, finished);
                })
                .then(this, [confirmed, finished](const Result<Done>&) {
                    if (!*confirmed && finished) {
                        finished(false);
                    }
                });
        });
}

std::vector<ScheduleCommands::SavedSegment>
ScheduleCommands::_segmentsOf(const Schedule& schedule) {
    std::vector<SavedSegment> segments;
    segments.reserve(schedule.timers().size());
    for (const TimerPtr& timer : schedule.timers()) {
        segments.push_back({timer->name(), timer->minutes(), timer->seconds()});
    }
    return segments;
}

bool ScheduleCommands::hasUnsavedChanges() const {
    return _segmentsOf(_live()) != _savedSegments;
}

bool ScheduleCommands::mayClose(std::function<void()> close) {
    if (!hasUnsavedChanges()) {
        return true;
    }
    if (!_askingToClose) {
        _askingToClose = true;
        _askToSaveBeforeClosing(std::move(close));
    } else if (QApplication::activeModalWidget() == nullptr) {
        // The question (or the Save dialog it led to) has just gone and its answer is on its
        // way: unless that answer closes the window, this request is asked about then.
        _closeAgain = std::move(close);
    }
    // Otherwise a dialog of the question is open and asks already.
    return false;
}

void ScheduleCommands::_askToSaveBeforeClosing(std::function<void()> close) {
    askToSaveBeforeClosing(_page, _live().title())
        .then(this, [this, close = std::move(close)](const Result<SaveBeforeClosing>& answer) {
            switch (answer.value()) {
            case SaveBeforeClosing::Save:
                // The window stays open when the save was cancelled or failed.
                _saveUnderTitle([this, close](bool saved) {
                    if (saved) {
                        close();
                    } else {
                        _stopAskingToClose();
                    }
                });
                break;
            case SaveBeforeClosing::DontSave:
                close();
                break;
            case SaveBeforeClosing::Cancel:
                _stopAskingToClose();
                break;
            }
        });
}

void ScheduleCommands::_stopAskingToClose() {
    _askingToClose = false;
    if (std::function<void()> close = std::exchange(_closeAgain, nullptr)) {
        if (mayClose(close)) {
            close();
        }
    }
}

bool ScheduleCommands::_replacesAnother(const Schedule* stored) const {
    // Saving over the schedule the live one was opened, loaded or last saved as is saving it,
    // edited or not; saving the same plan over another schedule loses nothing.
    return stored != nullptr && !(_storedAs && sameTitle(*_storedAs, stored->title())) &&
           _segmentsOf(*stored) != _segmentsOf(_live());
}

void ScheduleCommands::_store(const std::string& title,
                              const std::function<void(bool saved)>& finished) {
    Schedule& live = _live();
    live.setTitle(title);
    // What is written is taken now; what changes while it is being written is still to be saved.
    _repo.saveSchedule(live).then(
        this, [this, title, segments = _segmentsOf(live), finished](const Result<bool>& saved) {
            if (saved.ok()) {
                _savedSegments = segments;
                _storedAs = title;
            } else {
                showFailure(_page, tr("Not saved"), saved.error().message);
            }
            if (finished) {
                finished(saved.ok());
            }
        });
}
