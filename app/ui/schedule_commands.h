#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "actions.h"

class QWidget;
class Schedule;
class ScheduleRepo;

// The menu's schedule commands on the live schedule: New, Load and Save, with the question before
// a save gives another stored schedule other segments, and the question before the window closes
// over segments that are not saved. It remembers which stored schedule the live one belongs to and
// its segments as last loaded, saved or made new, which decide both questions.
//
// Its dialogs open over `page`, whose child it is; nothing it started runs on once the page is
// gone.
class ScheduleCommands final : public QObject {
    Q_OBJECT
public:
    ScheduleCommands(ScheduleRepo& repo, ScheduleSource live, QWidget* page);
    Q_DISABLE_COPY_MOVE(ScheduleCommands)

    // The live schedule is the default one the repository opened: it is the one stored under its
    // title, unless it is new and empty (no title, no segments), which stands for nothing stored.
    void opened();
    // After "Yes", empties the live schedule: a new one, stored under no title.
    void newSchedule();
    // Offers the stored titles and copies the chosen schedule's segments into the live one.
    void loadSchedule();
    // Asks for a title and saves the live schedule under it.
    void saveSchedule();

    // Whether the window may close now: yes when the live schedule's segments are the ones last
    // loaded, saved or made new. Otherwise asks whether to save them first and answers no;
    // `close` then runs once the answer lets the window close ("Don't Save", or "Save" and a save
    // that is done), and never after "Cancel", a cancelled Save dialog or a failed save.
    bool mayClose(std::function<void()> close);
    // Whether the live schedule's segments (names, lengths, order) differ from those last loaded,
    // saved or made new. A run, which moves only the stopwatches, changes nothing; neither does
    // the title alone.
    bool hasUnsavedChanges() const;

Q_SIGNALS:
    // New or Load replaced the live schedule's segments.
    void replaced();

private:
    // A segment as it is saved: what a change of the schedule is measured by.
    struct SavedSegment {
        std::string name;
        std::int64_t minutes;
        std::int64_t seconds;
        bool operator==(const SavedSegment&) const = default;
    };
    static std::vector<SavedSegment> _segmentsOf(const Schedule& schedule);

    // Asks for a title and saves the live schedule under it; `finished` (if any) runs with
    // whether it was saved, also when the dialog was cancelled.
    void _saveUnderTitle(std::function<void(bool saved)> finished);
    void _askToSaveBeforeClosing(std::function<void()> close);
    // Ends the question before closing without closing the window.
    void _stopAskingToClose();
    // Saves under `title`, asking first when that would give another stored schedule other
    // segments; `finished` (if any) runs with whether it was saved.
    void _saveAs(const std::string& title, const std::function<void(bool saved)>& finished);
    // Whether a save would give `stored` (the stored schedule a save under the title chosen
    // replaces, or null) other segments without the user having said so: see _storedAs.
    bool _replacesAnother(const Schedule* stored) const;
    // Sets the live schedule's title and saves it under that title; `finished` as for _saveAs.
    void _store(const std::string& title, const std::function<void(bool saved)>& finished);

    ScheduleRepo& _repo;
    ScheduleSource _live;
    QWidget* _page;
    // The live schedule's segments as last loaded, saved or made new; none before the first.
    std::vector<SavedSegment> _savedSegments;
    // The stored schedule the live one belongs to: the title it was opened or loaded as, or last
    // saved under, in this run; none after New. A save under this title (regardless of case)
    // replaces the stored segments without asking; a save under the title of another stored
    // schedule with other segments asks first.
    std::optional<std::string> _storedAs;
    // The question before closing, or the save it led to, is under way.
    bool _askingToClose = false;
    // A request to close that came while the answer was on its way.
    std::function<void()> _closeAgain;
};
