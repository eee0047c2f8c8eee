#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/result.h"
#include "storage/pending.h"

class QWidget;

// Asks for a schedule title in the dialog "Save schedule": a field "Schedule title" that starts
// with `initialTitle` (empty when none) and does not take the focus by itself, and the buttons
// "Cancel" and "Save". After "Save" (or Enter), `onSave` gets the field's text as it stands: not
// trimmed, and empty when the field is empty. The result completes once the dialog has closed and
// `onSave`, when due, has run; any other way of closing it saves nothing.
Pending<Done> saveSchedule(QWidget* parent, const std::optional<std::string>& initialTitle,
                           std::function<void(std::string)> onSave);

// Offers the titles of `scheduleNames` in the dialog "Load schedule": a progress indicator while
// they are being read, "ERROR: " and the error's text if that failed, or one row per title in
// list order (none for an empty list), and the button "Cancel". Choosing a row closes the dialog
// and calls `onLoad` with its title. The result completes once the dialog has closed and
// `onLoad`, when due, has run.
Pending<Done> loadSchedule(QWidget* parent, std::function<void(std::string)> onLoad,
                           const Pending<std::vector<std::string>>& scheduleNames);

// What the user answered when asked whether to save before the window closes.
enum class SaveBeforeClosing { Save, DontSave, Cancel };

// Asks "Save changes to “<title>” before closing?" ("Save this schedule before closing?" when
// `title` is empty) with the buttons "Save", "Don't Save" and "Cancel"; Enter is "Save". The
// result completes with the answer once the dialog has closed; Escape, the window's close button
// and a dialog gone while open answer "Cancel".
Pending<SaveBeforeClosing> askToSaveBeforeClosing(QWidget* parent, const std::string& title);
