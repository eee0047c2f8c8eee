#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "pending.h"
#include "result.h"

class QPushButton;
class QVBoxLayout;

// The frame every dialog of the application shares: a window-modal QDialog with a headline title
// (also its window title), a content area, and text buttons in one row at its foot, in the order
// they are added. It deletes itself once closed.
class MaterialDialog final : public QDialog {
    Q_OBJECT
public:
    MaterialDialog(QWidget* parent, const QString& objectName, const QString& title);
    Q_DISABLE_COPY_MOVE(MaterialDialog)

    QVBoxLayout* contentLayout() const { return _content; }
    QPushButton* addButton(const QString& objectName, const QString& text);

    // Opens the dialog window-modally and returns at once. Once it has closed and the event loop
    // has turned, `whenClosed` runs with whether the dialog was accepted; closing it with Escape
    // or the window's close button is a rejection, and so is a dialog destroyed while open. It
    // never runs once the dialog's parent is gone.
    void openThen(std::function<void(bool accepted)> whenClosed);

private:
    QVBoxLayout* _content;
    QWidget* _buttons;
};

// Asks `question` in a dialog titled "Confirm" with the buttons "No" and "Yes", and calls `action`
// only after "Yes". The result completes once the dialog has closed and, after "Yes", `action` has
// run; closing the dialog in any other way counts as "No".
Pending<Done> performIfConfirmed(QWidget* parent, std::string question,
                                 std::function<void()> action);

// Tells in a dialog titled `title`, with one button "OK", that something the user asked for
// failed: `message` is the error's own text, shown as plain text. Returns at once.
void showFailure(QWidget* parent, const QString& title, const std::string& message);
