#pragma once

#include <functional>
#include <string>

#include <QString>

#include "model/result.h"
#include "storage/pending.h"

class QWidget;

// Asks `question` in a dialog titled "Confirm" with the buttons "No" and "Yes", and calls `action`
// only after "Yes". The result completes once the dialog has closed and, after "Yes", `action` has
// run; closing the dialog in any other way counts as "No".
Pending<Done> performIfConfirmed(QWidget* parent, const std::string& question,
                                 std::function<void()> action);

// Tells in a dialog titled `title`, with one button "OK", that something the user asked for
// failed: `message` is the error's own text, shown as plain text. Returns at once.
void showFailure(QWidget* parent, const QString& title, const std::string& message);
