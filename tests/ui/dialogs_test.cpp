/*
 * Opens the save, load, confirm and save-before-closing dialogs on a shown page and checks what
 * they display and what they answer. A test starts one through its free function, finds it by
 * object name with openDialog() and ends it with end(), by a click, a key or a close. The answer
 * is not acted on inside that click but at a later turn of the event loop, so tests first check
 * that nothing has happened and then wait. The dialogs are children of `_page`, which init() makes
 * and cleanup() destroys, so they go when it goes.
 */
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "posted_events.h"
#include "ui/confirm_action.h"
#include "ui/schedule_management.h"

// The data tables hand their values over as QVariant; these declarations make the two types known
// to Qt's meta-type system for that.
Q_DECLARE_METATYPE(std::optional<std::string>)
Q_DECLARE_METATYPE(SaveBeforeClosing)

namespace {

// How a test ends a dialog.
enum class Ending { Accept, Reject, Enter, Escape, CloseWindow };

// Looks below `parent` by object name and, when the dialog is there, waits until its window is
// exposed so that clicks and focus reach it. It does not wait for a dialog to appear: null means
// there is none at this moment.
QDialog* openDialog(QWidget* parent, const char* name) {
    auto* dialog = parent->findChild<QDialog*>(QLatin1String(name));
    if (dialog != nullptr) {
        [&] {
            // QVERIFY leaves its function by a plain return, which a function with a result cannot
            // do, so the check sits in a lambda. When it fails, the failure is recorded and the
            // dialog is still returned.
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
        }();
    }
    return dialog;
}

// Gives null when the dialog has no button of that name. The name is the object name, not the text
// on the button.
QPushButton* button(QDialog* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// A button name is looked up only in the case that clicks it, so callers pass an empty string for
// a button their ending does not use. Nothing is waited for here: when it returns, the answer may
// be given but is not yet acted on.
void end(QDialog* dialog, Ending ending, const char* acceptButton, const char* rejectButton) {
    switch (ending) {
    case Ending::Accept:
        QTest::mouseClick(button(dialog, acceptButton), Qt::LeftButton);
        break;
    case Ending::Reject:
        QTest::mouseClick(button(dialog, rejectButton), Qt::LeftButton);
        break;
    case Ending::Enter:
        // Enter goes to whatever has the keyboard, not to the dialog, so it tests where the focus
        // really is: in the save dialog that is the title field once the test has clicked it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case Ending::Escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Ending::CloseWindow:
        // Takes the way of the window's own close button, which is a different path through the
        // dialog than Escape or a click on Cancel.
        dialog->close();
        break;
    }
}

// Buttons stand in one row at the foot, in the given order.
void checkButtonRow(QDialog* dialog, const std::vector<const char*>& names,
                    const QStringList& texts) {
    // Starts left of any real position, so that a first button at x = 0 still passes the strict
    // comparison below.
    int x = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        QPushButton* b = button(dialog, names[i]);
        QVERIFY(b != nullptr);
        // `texts` runs parallel to `names` and must be at least as long. A failed check returns
        // from this helper alone; the test that called it goes on with the failure recorded.
        QCOMPARE(b->text(), texts[static_cast<qsizetype>(i)]);
        const QPoint at = b->mapTo(dialog, QPoint(0, 0));
        QVERIFY(at.x() > x);
        // The row has to start in the lower half, except in a dialog too low for that rule. With
        // buttons 30 high the exception covers dialogs below 2 * 30 + 48 = 108 in height.
        QVERIFY(at.y() > dialog->height() / 2 || dialog->height() < 2 * b->height() + 48);
        // Measured against the first button rather than a fixed number, so the row may stand
        // anywhere as long as its tops line up.
        QCOMPARE(at.y(), button(dialog, names.front())->mapTo(dialog, QPoint(0, 0)).y());
        x = at.x();
    }
}

} // namespace

// Qt Test runs the private slots as tests, except that init() and cleanup() run around them and a
// slot ending in _data supplies the rows for the test of the same name.
class DialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every row of a data table too, so no row sees a dialog left by the one before.
    void init();
    void cleanup();

    void saveReturnsTheTextAsTyped_data();
    void saveReturnsTheTextAsTyped();
    void saveDialogLayout();
    void loadShowsProgressThenTitles();
    void loadShowsTheError();
    void loadOfNoTitlesShowsOnlyCancel();
    void loadWithDuplicateTitles();
    void loadListStartsOnTheFirstTitle();
    void loadCancelledLoadsNothing();
    void confirm_data();
    void confirm();
    void saveBeforeClosing_data();
    void saveBeforeClosing();
    void longTextsWrapInsideTheWindow();
    void dialogGoneWithItsPageCompletesWithoutAnswer();
    void answerGivenJustBeforeThePageGoesIsNotActedOn();

private:
    // Parent of the dialogs under test. A test may reset it early; cleanup() then resets an empty
    // pointer, which does nothing.
    std::unique_ptr<QWidget> _page;
};

void DialogsTest::init() {
    // The width matters to longTextsWrapInsideTheWindow(), which measures its dialogs against it.
    _page = std::make_unique<QWidget>();
    _page->resize(400, 720);
    _page->show();
    QVERIFY(QTest::qWaitForWindowExposed(_page.get()));
}

void DialogsTest::cleanup() {
    _page.reset();
}

// In the `saved` column an empty optional means that the callback must not run, while an optional
// holding "" means that it runs with an empty title. The two must not be mixed up when a row is
// added.
void DialogsTest::saveReturnsTheTextAsTyped_data() {
    QTest::addColumn<std::optional<std::string>>("initialTitle");
    // An empty optional and an empty string differ here as well: the first leaves the field
    // untouched, the second clears it.
    QTest::addColumn<std::optional<QString>>("typed"); // none: the field is left as it opened
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<std::optional<std::string>>("saved");

    using Title = std::optional<std::string>;
    using Typed = std::optional<QString>;
    QTest::addRow("proposed title kept")
        << Title("Week") << Typed() << Ending::Accept << Title("Week");
    // No title is proposed and none typed, yet Save still answers, with "" and not with nothing.
    QTest::addRow("no proposal, saved empty") << Title() << Typed() << Ending::Accept << Title("");
    QTest::addRow("field cleared") << Title("Week") << Typed("") << Ending::Accept << Title("");
    QTest::addRow("spaces kept") << Title() << Typed("  Day  ") << Ending::Accept
                                 << Title("  Day  ");
    QTest::addRow("Enter in the field saves")
        << Title("Week") << Typed("Day") << Ending::Enter << Title("Day");
    // From here on the dialog is left without saving, so the typed "Day" and the proposed "Week"
    // must both be lost.
    QTest::addRow("escape") << Title("Week") << Typed("Day") << Ending::Escape << Title();
    QTest::addRow("cancel") << Title("Week") << Typed("Day") << Ending::Reject << Title();
    QTest::addRow("window closed") << Title("Week") << Typed() << Ending::CloseWindow << Title();
    // A title whose bytes are not UTF-8 (an unpaired surrogate read from the file) comes back
    // as it went in when the user leaves it alone.
    QTest::addRow("odd bytes kept")
        << Title("A\xED\xA0\x80") << Typed() << Ending::Accept << Title("A\xED\xA0\x80");
}

void DialogsTest::saveReturnsTheTextAsTyped() {
    QFETCH(std::optional<std::string>, initialTitle);
    QFETCH(std::optional<QString>, typed);
    QFETCH(Ending, ending);
    QFETCH(std::optional<std::string>, saved);

    // Collects each call instead of just the last title, so that a callback run twice shows as a
    // size of 2.
    std::vector<std::string> calls;
    bool completedAfterCallback = false;
    Pending<Done> done = saveSchedule(
        _page.get(), initialTitle, [&](std::string title) { calls.push_back(std::move(title)); });
    // Takes its reading at the moment of completion: the callback must have run once by then if a
    // save is expected, and not at all otherwise. It writes to locals of this test, which is why
    // the test waits for it before it ends.
    done.then(nullptr, [&](const Result<Done>&) {
        completedAfterCallback = calls.size() == (saved ? 1U : 0U);
    });

    QDialog* dialog = openDialog(_page.get(), "saveScheduleDialog");
    QVERIFY(dialog != nullptr);
    auto* field = dialog->findChild<QLineEdit*>("titleField");
    // The dialog opens without the keyboard in the field; the click below is what puts it there,
    // and the Enter row depends on that click.
    QVERIFY(!field->hasFocus());
    if (typed) {
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->hasFocus());
        field->setText(*typed);
    }
    end(dialog, ending, "saveButton", "cancelButton");
    // The answer is acted on once the dialog has gone, never inside the click.
    QVERIFY(calls.empty());
    // Turns the event loop until the dialog has gone and its answer has been handled, or fails
    // when the time runs out.
    QTRY_VERIFY(done.isFinished());
    QCOMPARE(calls.size(), saved ? 1U : 0U);
    if (saved) {
        QCOMPARE(calls.front(), *saved);
    }
    // Waited for on its own, since isFinished() may be true before the function given to then()
    // has run.
    QTRY_VERIFY(completedAfterCallback);
}

void DialogsTest::saveDialogLayout() {
    // Only the dialog's layout is looked at.
    ignoreResult(saveSchedule(_page.get(), std::nullopt, [](const std::string&) {}));
    QDialog* dialog = openDialog(_page.get(), "saveScheduleDialog");
    // Modal to the window it belongs to, not to the whole application, which the next check pins
    // down.
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->findChild<QLabel*>("dialogTitle")->text(), QStringLiteral("Save schedule"));
    QCOMPARE(dialog->findChild<QLabel*>("titleLabel")->text(), QStringLiteral("Schedule title"));
    QCOMPARE(dialog->findChild<QLineEdit*>("titleField")->text(), QString());
    // Save can be pressed with the field still empty, which goes with an empty title being a valid
    // answer.
    QVERIFY(button(dialog, "saveButton")->isEnabled());
    checkButtonRow(dialog, {"cancelButton", "saveButton"}, {"Cancel", "Save"});
    dialog->reject();
}

void DialogsTest::loadShowsProgressThenTitles() {
    // Left unfinished, so the dialog opens in its waiting state. Completing it further down
    // through this same variable is what reaches the dialog.
    Pending<std::vector<std::string>> names;
    std::vector<std::string> loaded;
    Pending<Done> done = loadSchedule(
        _page.get(), [&](std::string title) { loaded.push_back(std::move(title)); }, names);
    QDialog* dialog = openDialog(_page.get(), "loadScheduleDialog");
    QCOMPARE(dialog->findChild<QLabel*>("dialogTitle")->text(), QStringLiteral("Load schedule"));
    checkButtonRow(dialog, {"cancelButton"}, {"Cancel"});

    // Both widgets exist from the start; the dialog switches between them by visibility, so the
    // checks ask for that and not for null.
    auto* spinner = dialog->findChild<QWidget*>("loadProgress");
    auto* list = dialog->findChild<QListWidget*>("scheduleList");
    QVERIFY(spinner->isVisible());
    QVERIFY(!list->isVisible());

    // Titles are shown as typed, markup and all.
    const QStringList titles = {"Week", "Day", "<b>Bold</b>", "<img src=x>", "&amp;", "<br>"};
    std::vector<std::string> titleList;
    for (const QString& title : titles) {
        titleList.push_back(title.toStdString());
    }
    // Stands for the file having been read. The dialog reacts at a later turn, hence the wait on
    // the next line.
    names.complete(titleList);
    QTRY_VERIFY(list->isVisible());
    QVERIFY(!spinner->isVisible());
    QCOMPARE(list->count(), titles.size());
    for (int row = 0; row < list->count(); ++row) {
        QCOMPARE(list->item(row)->text(), titles[row]);
        // The text given to a screen reader has to be the raw title too, with "<b>Bold</b>" not
        // turned into bold or stripped.
        QCOMPARE(list->item(row)->data(Qt::AccessibleTextRole).toString(), titles[row]);
    }

    // An item view takes its mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates, so the click must be sent there. Row 1 is "Day"; a single click chooses it and
    // closes the dialog.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QTRY_VERIFY(done.isFinished());
    QCOMPARE(loaded, std::vector<std::string>{"Day"});
}

void DialogsTest::loadShowsTheError() {
    std::vector<std::string> loaded;
    // The result is an error from the beginning, yet the label is waited for, as the dialog shows
    // even a finished result only later.
    Pending<Done> done = loadSchedule(
        _page.get(), [&](std::string title) { loaded.push_back(std::move(title)); },
        Pending<std::vector<std::string>>::ready(
            Error{"Schedules.json, line 3, column 14: expected ','"}));
    QDialog* dialog = openDialog(_page.get(), "loadScheduleDialog");
    auto* error = dialog->findChild<QLabel*>("loadError");
    QTRY_VERIFY(error->isVisible());
    // The dialog puts "ERROR: " before the message and leaves the message itself unchanged.
    QCOMPARE(error->text(),
             QStringLiteral("ERROR: Schedules.json, line 3, column 14: expected ','"));
    QVERIFY(!dialog->findChild<QWidget*>("loadProgress")->isVisible());
    end(dialog, Ending::Reject, "", "cancelButton");
    QTRY_VERIFY(done.isFinished());
    QVERIFY(loaded.empty());
}

// An empty list is a success and not an error: the list shows with no rows, and Cancel or Escape
// is the way out.
void DialogsTest::loadOfNoTitlesShowsOnlyCancel() {
    Pending<Done> done = loadSchedule(
        _page.get(), [](const std::string&) { QFAIL("nothing to load"); },
        Pending<std::vector<std::string>>::ready(std::vector<std::string>{}));
    QDialog* dialog = openDialog(_page.get(), "loadScheduleDialog");
    auto* list = dialog->findChild<QListWidget*>("scheduleList");
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->count(), 0);
    QVERIFY(!dialog->findChild<QWidget*>("loadProgress")->isVisible());
    QVERIFY(!dialog->findChild<QWidget*>("loadError")->isVisible());
    // Counts the push buttons below the dialog, so a second one fails the test whatever its name.
    QCOMPARE(dialog->findChildren<QPushButton*>().size(), 1);
    end(dialog, Ending::Escape, "", "");
    QTRY_VERIFY(done.isFinished());
}

// Two schedules may share a title. Both get a row, and choosing either hands over the title once.
void DialogsTest::loadWithDuplicateTitles() {
    std::vector<std::string> loaded;
    // What was chosen shows in `loaded`.
    ignoreResult(loadSchedule(
        _page.get(), [&](std::string title) { loaded.push_back(std::move(title)); },
        Pending<std::vector<std::string>>::ready(std::vector<std::string>{"Same", "Same"})));
    QDialog* dialog = openDialog(_page.get(), "loadScheduleDialog");
    auto* list = dialog->findChild<QListWidget*>("scheduleList");
    QTRY_COMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Same"));
    // The keyboard reaches the rows too: Enter on the current row chooses it.
    list->setFocus();
    // The second row, to show that a row whose title repeats an earlier one can be chosen as well.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(loaded, std::vector<std::string>{"Same"});
}

// Follows a user who works by keyboard alone: Tab into the list, one Down from "Week" to "Day",
// then Enter.
void DialogsTest::loadListStartsOnTheFirstTitle() {
    std::vector<std::string> loaded;
    // What was chosen shows in `loaded`.
    ignoreResult(loadSchedule(
        _page.get(), [&](std::string title) { loaded.push_back(std::move(title)); },
        Pending<std::vector<std::string>>::ready(std::vector<std::string>{"Week", "Day", "Year"})));
    QDialog* dialog = openDialog(_page.get(), "loadScheduleDialog");
    auto* list = dialog->findChild<QListWidget*>("scheduleList");
    QTRY_COMPARE(list->count(), 3);
    // The list is given the keyboard as the Tab key would give it, since a widget may treat that
    // reason differently from a click.
    list->setFocus(Qt::TabFocusReason);
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->item(0)->isSelected());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(loaded, std::vector<std::string>{"Day"});
}

void DialogsTest::loadCancelledLoadsNothing() {
    // All three ways out run in one test against the same page, so each round has to clear away
    // its dialog before the next begins.
    for (Ending ending : {Ending::Reject, Ending::Escape, Ending::CloseWindow}) {
        bool loaded = false;
        Pending<std::vector<std::string>> names;
        Pending<Done> done = loadSchedule(
            _page.get(), [&](const std::string&) { loaded = true; }, names);
        QDialog* dialog = openDialog(_page.get(), "loadScheduleDialog");
        end(dialog, ending, "", "cancelButton");
        QTRY_VERIFY(done.isFinished());
        // The titles arriving after the dialog closed change nothing.
        names.complete(std::vector<std::string>{"Week"});
        QVERIFY(waitForPostedEvents());
        QVERIFY(!loaded);
        // A dialog waiting for its deferred deletion would still be a child of the page, and the
        // next round's openDialog() could find it in place of the new one. This deletes it now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void DialogsTest::confirm_data() {
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("acted");
    QTest::addRow("yes") << Ending::Accept << true;
    QTest::addRow("no") << Ending::Reject << false;
    QTest::addRow("escape") << Ending::Escape << false;
    QTest::addRow("window closed") << Ending::CloseWindow << false;
}

// The order to keep is: dialog gone, action run if confirmed, then the Pending complete.
void DialogsTest::confirm() {
    QFETCH(Ending, ending);
    QFETCH(bool, acted);

    int actions = 0;
    // -1 means that completion has not been seen yet, as 0 and 1 are both real counts.
    int actionsWhenDone = -1;
    Pending<Done> done =
        performIfConfirmed(_page.get(), "Reset current schedule?", [&] { ++actions; });
    done.then(nullptr, [&](const Result<Done>&) { actionsWhenDone = actions; });
    QDialog* dialog = openDialog(_page.get(), "confirmDialog");
    QCOMPARE(dialog->findChild<QLabel*>("dialogTitle")->text(), QStringLiteral("Confirm"));
    QCOMPARE(dialog->findChild<QLabel*>("questionLabel")->text(),
             QStringLiteral("Reset current schedule?"));
    checkButtonRow(dialog, {"noButton", "yesButton"}, {"No", "Yes"});

    end(dialog, ending, "yesButton", "noButton");
    QCOMPARE(actions, 0); // the answer is acted on once the dialog has gone
    QTRY_VERIFY(done.isFinished());
    QCOMPARE(actions, acted ? 1 : 0);
    // Completion has to see the final count. With Yes that is 1; a 0 here would mean that the
    // Pending finished before the action ran.
    QTRY_COMPARE(actionsWhenDone, actions);
}

// An empty title selects the question without a name. The `button` column stays empty in rows that
// end by a key, by closing or by Cancel, because end() does not read it there.
void DialogsTest::saveBeforeClosing_data() {
    QTest::addColumn<std::string>("title");
    QTest::addColumn<QString>("question");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QString>("button"); // the one pressed for Ending::Accept
    QTest::addColumn<SaveBeforeClosing>("answer");

    const QString named = QStringLiteral("Save changes to “Weekly review” before closing?");
    const QString unnamed = QStringLiteral("Save this schedule before closing?");
    QTest::addRow("save") << std::string("Weekly review") << named << Ending::Accept << "saveButton"
                          << SaveBeforeClosing::Save;
    QTest::addRow("Enter saves") << std::string("Weekly review") << named << Ending::Enter << ""
                                 << SaveBeforeClosing::Save;
    QTest::addRow("don't save") << std::string("Weekly review") << named << Ending::Accept
                                << "dontSaveButton" << SaveBeforeClosing::DontSave;
    QTest::addRow("cancel") << std::string("Weekly review") << named << Ending::Reject << ""
                            << SaveBeforeClosing::Cancel;
    QTest::addRow("escape") << std::string() << unnamed << Ending::Escape << ""
                            << SaveBeforeClosing::Cancel;
    QTest::addRow("window closed")
        << std::string() << unnamed << Ending::CloseWindow << "" << SaveBeforeClosing::Cancel;
    // A title is shown as typed, never as markup.
    QTest::addRow("markup in the title")
        << std::string("<b>Week</b>")
        << QStringLiteral("Save changes to “<b>Week</b>” before closing?") << Ending::Accept
        << "dontSaveButton" << SaveBeforeClosing::DontSave;
}

void DialogsTest::saveBeforeClosing() {
    QFETCH(std::string, title);
    QFETCH(QString, question);
    QFETCH(Ending, ending);
    // This local hides the helper function button() for the rest of the test, so buttons are
    // reached through findChildren() and end() here.
    QFETCH(QString, button);
    QFETCH(SaveBeforeClosing, answer);

    // Empty until the answer arrives, which tells "not answered yet" from an answer of Cancel.
    std::optional<SaveBeforeClosing> answered;
    askToSaveBeforeClosing(_page.get(), title)
        .then(nullptr, [&](const Result<SaveBeforeClosing>& r) { answered = r.value(); });
    QDialog* dialog = openDialog(_page.get(), "saveBeforeClosingDialog");
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isModal());
    auto* headline = dialog->findChild<QLabel*>("dialogTitle");
    QCOMPARE(headline->text(), question);
    // With plain text set, the row with "<b>Week</b>" shows its angle brackets. Automatic
    // detection could take them for markup.
    QCOMPARE(headline->textFormat(), Qt::PlainText);
    QCOMPARE(dialog->accessibleName(), question);
    checkButtonRow(dialog, {"saveButton", "dontSaveButton", "cancelButton"},
                   {"Save", "Don't Save", "Cancel"});
    for (QPushButton* each : dialog->findChildren<QPushButton*>()) {
        QCOMPARE(each->accessibleName(), each->text());
        // With no button focused, the row "Enter saves" shows that the dialog itself takes Enter
        // as Save.
        QVERIFY2(!each->hasFocus(), "no ring shows before a key is pressed");
    }

    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid for the whole call.
    end(dialog, ending, button.toLatin1().constData(), "cancelButton");
    QVERIFY(!answered); // given once the dialog has gone
    QTRY_VERIFY(answered.has_value());
    QCOMPARE(*answered, answer);
}

void DialogsTest::longTextsWrapInsideTheWindow() {
    // A long message wraps at its spaces; a title with no space to wrap at is shortened in its
    // middle, and a screen reader still hears it whole.
    showFailure(_page.get(), QStringLiteral("Not saved"),
                "The file /home/somebody/.local/share/Brellix/vantrel/Schedules.json cannot be "
                "written: there is no space left on the device that holds it, so the schedule "
                "stays as it was in the file until the next save.");
    // 317 characters without a space: 10 before the run of 300 and 7 after it, far wider than the
    // dialog may become.
    const std::string title = "Quarterly_" + std::string(300, 'W') + "_review";
    ignoreResult(askToSaveBeforeClosing(_page.get(), title));
    for (const char* name : {"failureDialog", "saveBeforeClosingDialog"}) {
        QDialog* dialog = openDialog(_page.get(), name);
        QVERIFY2(dialog != nullptr, name);
        // The page is 400 wide, so each dialog may take at most 352.
        QVERIFY2(dialog->width() <= _page->width() - 48, name);
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // A label narrower than its minimum or lower than its wrapped text needs would be cut
            // off, so both measures are checked for all labels.
            QVERIFY2(label->width() >= label->minimumSizeHint().width(), name);
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), name);
        }
    }
    QDialog* question = openDialog(_page.get(), "saveBeforeClosingDialog");
    const QString shown = question->findChild<QLabel*>("dialogTitle")->text();
    QVERIFY2(shown.startsWith(QStringLiteral("Save changes to “Quarterly_WWW")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("WWW_review” before closing?")), qPrintable(shown));
    // U+2026 is the ellipsis that replaces the middle of the title. Both ends stay readable, so
    // "Quarterly_WWW" and "WWW_review" must survive around it.
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    QCOMPARE(
        question->accessibleName(),
        QStringLiteral("Save changes to “%1” before closing?").arg(QString::fromStdString(title)));
}

// Destroying the page destroys the dialog with it. The Pending must still finish, or whoever waits
// on it would wait for ever, but the action must not run.
void DialogsTest::dialogGoneWithItsPageCompletesWithoutAnswer() {
    bool acted = false;
    Pending<Done> done =
        performIfConfirmed(_page.get(), "Create new schedule?", [&] { acted = true; });
    QVERIFY(openDialog(_page.get(), "confirmDialog") != nullptr);
    _page.reset();
    QTRY_VERIFY(done.isFinished());
    QVERIFY(!acted);
}

// Covers the gap between the click on Yes and the turn of the event loop that acts on it.
void DialogsTest::answerGivenJustBeforeThePageGoesIsNotActedOn() {
    bool acted = false;
    // Whether it acted shows in `acted`.
    ignoreResult(performIfConfirmed(_page.get(), "Reset current schedule?", [&] { acted = true; }));
    // Becomes null when the dialog is destroyed, so the test can look at it after the page has
    // gone.
    QPointer<QDialog> dialog = openDialog(_page.get(), "confirmDialog");
    QVERIFY(dialog != nullptr);
    QTest::mouseClick(dialog->findChild<QPushButton*>("yesButton"), Qt::LeftButton);
    // The answer is acted on at the next turn of the event loop, by then on a page that is gone.
    _page.reset();
    QVERIFY(dialog.isNull());
    // Gives an answer still in the queue its chance to run; without this turn the last check would
    // pass without proving anything.
    QVERIFY(waitForPostedEvents());
    QVERIFY(!acted);
}

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
