#pragma once

#include <functional>

#include <QWidget>

#include "model/stopwatch.h"
#include "schedule.h"

class BottomSheet;
class QLabel;
class QLineEdit;
class QPushButton;

// The segment editor: a form of three labelled fields, "Timer name", "Minutes" and "Seconds", and
// one button, "Add" for a new segment or "Update" when a segment to edit was handed in.
//
// The fields accept any text; they are checked only when the button is pressed, all three at
// once, each failing field showing its message right under it until the next press. A name needs
// at least one character (spaces count); the numbers follow parseInteger. With valid input the
// press builds a brand-new Timer (fresh stopwatch, stopped at zero, even for an edit) and gives it
// in `submitted`, once: every press after that does nothing.
//
// Enter in "Timer name" moves to "Minutes", in "Minutes" to "Seconds"; in "Seconds" it only ends
// editing (the field gives up the focus). Enter in a field never presses the button; Space and
// Enter on the focused button do. After a press that failed, the keyboard is in the first field
// in error.
class TimerEdit final : public QWidget {
    Q_OBJECT
public:
    // `timer`, when given, fills the fields and is read only here. `clock` drives the new
    // segment's stopwatch and must outlive it.
    explicit TimerEdit(const TimerPtr& timer, const Clock& clock = steadyClock(),
                       QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TimerEdit)

    QString buttonLabel() const;
    // Puts the keyboard focus in "Timer name".
    void focusName();

Q_SIGNALS:
    // The segment made by a valid press.
    void submitted(const TimerPtr& timer);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Field {
        QLabel* label;
        QLineEdit* edit;
        QLabel* message;
    };

    Field _makeField(const QString& label, const QString& key);
    static void _showMessage(const Field& field, const QString& message);
    void _submit();

    const Clock* _clock;
    Field _name;
    Field _minutes;
    Field _seconds;
    QPushButton* _button;
    bool _submittedOnce = false;
};

// Opens a TimerEdit for `timer` (null: a new segment) in a bottom sheet over `page`'s window with
// the focus in "Timer name". A valid press dismisses the sheet, and `onSubmit` gets the new segment
// at a later turn of the event loop, as a dialog's answer, and only while `page` lives; dismissing
// the sheet in any other way runs nothing.
BottomSheet* showTimerEditSheet(QWidget* page, const TimerPtr& timer,
                                std::function<void(TimerPtr)> onSubmit,
                                const Clock& clock = steadyClock());
