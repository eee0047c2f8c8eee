/*
 * Drives the segment editor through its real widgets: texts go into the fields, the submit button
 * is pressed, and the checks read the messages, the focus and the timers handed to the callback.
 * The tests share a `Fixture` that opens the sheet over a page, except the last one, which needs a
 * page it can delete. A valid press closes the sheet at once, but the callback runs at a later
 * turn of the event loop, so a test has to let posted events through before it counts answers.
 * Manual clocks make the stopwatch readings exact.
 */
#include "ui/timer_edit.h"

#include <memory>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include "manual_clock.h"
#include "posted_events.h"
#include "test_theme.h"
#include "theme.h"
#include "ui/widgets/bottom_sheet.h"

using namespace std::chrono_literals;

namespace {

// Compared with the labels' texts character for character, so a change of wording in the editor
// has to be made here too.
const QString noName = QStringLiteral("Timer must have a name");
const QString invalid = QStringLiteral("Invalid value");

// A page in a window with the home page's three shortcuts, and the editor opened over it.
class Fixture {
public:
    // A null `timer` opens the editor for a new segment; with a timer it opens to edit that
    // segment.
    explicit Fixture(const TimerPtr& timer = nullptr, QSize size = {400, 720}) {
        page.resize(size);
        // The editor has its own use for these keys: select all, moving on, and a space in a name.
        for (const auto& keys : {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::Key_Return),
                                 QKeySequence(Qt::Key_Space)}) {
            auto* shortcut = new QShortcut(keys, &page);
            // With this context a shortcut works while the focus is in the page or in a child of
            // it, so a key that the editor lets through shows up in the count.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(shortcut, &QShortcut::activated, &page, [this] { ++shortcuts; });
        }
        page.show();
        page.activateWindow();
        // `hasFocus()` is true only in the active window, so without this wait the focus checks
        // would depend on the window system's timing.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // The callback keeps a pointer to this fixture and moves each answer into `submitted`.
        sheet = showTimerEditSheet(
            &page, timer, [this](TimerPtr t) { submitted.push_back(std::move(t)); }, clock);
        edit = qobject_cast<TimerEdit*>(sheet->content());
        QVERIFY(edit != nullptr);
    }

    // The key and a suffix make the object name: "minutes" finds `minutesField`. An unknown key
    // gives a null pointer.
    QLineEdit* field(const char* key) const {
        return edit->findChild<QLineEdit*>(QLatin1String(key) + QLatin1String("Field"));
    }
    // The message under a field, or an empty text when none shows.
    QString message(const char* key) const {
        auto* label = edit->findChild<QLabel*>(QLatin1String(key) + QLatin1String("Message"));
        // `isVisibleTo` asks whether the label would show if the editor did. The answer therefore
        // stays right after a valid press, when the sheet is closing.
        return label->isVisibleTo(edit) ? label->text() : QString();
    }
    QPushButton* button() const { return edit->findChild<QPushButton*>("submitButton"); }
    // `setText` replaces the text without key events, so neither the Enter handling nor the focus
    // is involved.
    void fill(const QString& name, const QString& minutes, const QString& seconds) const {
        field("name")->setText(name);
        field("minutes")->setText(minutes);
        field("seconds")->setText(seconds);
    }
    // Presses the button and lets the answer, which comes at a later turn of the event loop,
    // arrive.
    void press() const {
        QTest::mouseClick(button(), Qt::LeftButton);
        QVERIFY(waitForPostedEvents());
    }

    // Declared before `page` and so destroyed after it, because the editor opened over the page
    // was given this clock.
    ManualClock clock;
    QWidget page;
    // The fixture never deletes the sheet or the editor; tests go on using both after the sheet
    // has closed, while it slides away.
    BottomSheet* sheet = nullptr;
    TimerEdit* edit = nullptr;
    std::vector<TimerPtr> submitted;
    // Counts the page's three shortcuts together, so zero means that none of them was activated.
    int shortcuts = 0;
};

} // namespace

// QTest runs a slot once for each row of the slot with the same name and `_data` at the end. A
// slot without such a partner runs once.
class TimerEditTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensEmptyForANewSegment();
    void validatesOnPress_data();
    void validatesOnPress();
    void messagesStayUntilTheNextPress();
    void editStartsFromTheSegment_data();
    void editStartsFromTheSegment();
    void submitsOnceWithAFreshStopwatch();
    void enterMovesOnAndNeverSubmits();
    void enterOnTheFocusedButtonPresses();
    void theFocusedControlStaysInViewInACompactWindow();
    void keysInTheEditorDoNotReachThePage();
    void dismissingCallsNothing();
    void answersLaterAndOnlyWhileThePageLives();
};

// QTest calls this once before the first test, so the fixtures are built with the theme already
// applied.
void TimerEditTest::initTestCase() {
    // The controls at the sizes the application's style gives them.
    applyTheme(testMaterial().light());
}

// With no segment to start from the button reads "Add"; `editStartsFromTheSegment` checks the
// "Update" case.
void TimerEditTest::opensEmptyForANewSegment() {
    Fixture f;
    QCOMPARE(f.button()->text(), QStringLiteral("Add"));
    QCOMPARE(f.edit->findChild<QLabel*>("nameLabel")->text(), QStringLiteral("Timer name"));
    QCOMPARE(f.edit->findChild<QLabel*>("minutesLabel")->text(), QStringLiteral("Minutes"));
    QCOMPARE(f.edit->findChild<QLabel*>("secondsLabel")->text(), QStringLiteral("Seconds"));
    for (const char* key : {"name", "minutes", "seconds"}) {
        QCOMPARE(f.field(key)->text(), QString());
        QCOMPARE(f.message(key), QString()); // nothing is checked before a press
    }
    QVERIFY(f.field("name")->hasFocus());
}

// Three typed texts, the message expected under each field, and the two parsed numbers. The
// numbers are compared only where no message is expected; in the refused rows they are zeros that
// nothing reads.
void TimerEditTest::validatesOnPress_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("nameMessage");
    QTest::addColumn<QString>("minutesMessage");
    QTest::addColumn<QString>("secondsMessage");
    QTest::addColumn<qint64>("minutesValue");
    QTest::addColumn<qint64>("secondsValue");

    const QString ok;
    QTest::addRow("all empty: three messages at once")
        << ""
        << ""
        << "" << noName << invalid << invalid << 0LL << 0LL;
    QTest::addRow("plain") << "Intro"
                           << "5"
                           << "7" << ok << ok << ok << 5LL << 7LL;
    // Spaces count as a name and reach the timer untrimmed.
    QTest::addRow("name of two spaces kept") << "  "
                                             << "1"
                                             << "0" << ok << ok << ok << 1LL << 0LL;
    // Nothing is carried over: 75 seconds do not become one minute and 15 seconds, and the minus
    // sign stays with the minutes.
    QTest::addRow("negative minutes, 75 seconds stay") << "a"
                                                       << "-3"
                                                       << "75" << ok << ok << ok << -3LL << 75LL;
    QTest::addRow("spaces around a number") << "a"
                                            << " 7 "
                                            << "0" << ok << ok << ok << 7LL << 0LL;
    QTest::addRow("plus sign") << "a"
                               << "+7"
                               << "0" << ok << ok << ok << 7LL << 0LL;
    // Digits in either case are taken, and a sign may stand before the prefix: 0x1f is 1 * 16 + 15
    // = 31.
    QTest::addRow("hexadecimal") << "a"
                                 << "0x1f"
                                 << "-0x1F" << ok << ok << ok << 31LL << -31LL;
    // This is 2^63 - 1, the largest signed 64-bit number. One more, in a row further down, is
    // refused.
    QTest::addRow("highest") << "a"
                             << "9223372036854775807"
                             << "0" << ok << ok << ok << 9223372036854775807LL << 0LL;
    QTest::addRow("fraction") << "a"
                              << "7.5"
                              << "0" << ok << invalid << ok << 0LL << 0LL;
    QTest::addRow("unit") << "a"
                          << "0"
                          << "7m" << ok << ok << invalid << 0LL << 0LL;
    QTest::addRow("blank") << "a"
                           << "   "
                           << "" << ok << invalid << invalid << 0LL << 0LL;
    QTest::addRow("above the 64-bit range") << "a"
                                            << "9223372036854775808"
                                            << "0" << ok << invalid << ok << 0LL << 0LL;
    // One below the smallest signed 64-bit number, -9223372036854775808: it has to be refused and
    // not wrap round to a positive value.
    QTest::addRow("below the 64-bit range")
        << "a"
        << "0"
        << "-9223372036854775809" << ok << ok << invalid << 0LL << 0LL;
    // One bad field is enough to hold back the whole answer, even with both numbers good.
    QTest::addRow("no name, good numbers") << ""
                                           << "1"
                                           << "2" << noName << ok << ok << 0LL << 0LL;
}

void TimerEditTest::validatesOnPress() {
    QFETCH(QString, name);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(QString, nameMessage);
    QFETCH(QString, minutesMessage);
    QFETCH(QString, secondsMessage);
    QFETCH(qint64, minutesValue);
    QFETCH(qint64, secondsValue);

    Fixture f;
    f.fill(name, minutes, seconds);
    f.press();
    QCOMPARE(f.message("name"), nameMessage);
    QCOMPARE(f.message("minutes"), minutesMessage);
    QCOMPARE(f.message("seconds"), secondsMessage);

    // The expected messages choose the branch, not the ones on show, so each row fixes beforehand
    // whether its press must be accepted.
    const bool valid =
        nameMessage.isEmpty() && minutesMessage.isEmpty() && secondsMessage.isEmpty();
    QCOMPARE(f.sheet->isOpen(), !valid);
    QCOMPARE(f.submitted.size(), valid ? 1U : 0U);
    if (valid) {
        const Timer& t = *f.submitted.front();
        // The name is compared as typed, which is what catches trimming in the row of two spaces.
        QCOMPARE(QString::fromStdString(t.name()), name);
        QCOMPARE(t.minutes(), minutesValue);
        QCOMPARE(t.seconds(), secondsValue);
    } else {
        // A rejected press leaves the typed texts in place.
        QCOMPARE(f.field("minutes")->text(), minutes);
        // A message under one number field does not move the other one.
        f.edit->layout()->activate();
        // Newly shown messages only ask for a layout pass, so it is forced above before measuring.
        // Mapping to the editor makes the two heights comparable whatever containers the fields
        // sit in.
        const auto top = [&](const char* key) {
            return f.field(key)->mapTo(f.edit, QPoint()).y();
        };
        QCOMPARE(top("minutes"), top("seconds"));
        // The keyboard is in the first field to mend.
        const char* first = !nameMessage.isEmpty()      ? "name"
                            : !minutesMessage.isEmpty() ? "minutes"
                                                        : "seconds";
        // The fields are tried in the order name, minutes, seconds: with the name "a" and "7.5"
        // minutes the keyboard goes to the minutes.
        QVERIFY(f.field(first)->hasFocus());
    }
}

void TimerEditTest::messagesStayUntilTheNextPress() {
    Fixture f;
    // All fields are empty here, so this press brings up the three messages at once.
    f.press();
    QCOMPARE(f.message("name"), noName);

    // Correcting the texts does not clear the messages...
    f.fill(QStringLiteral("Intro"), QStringLiteral("x"), QStringLiteral("0"));
    QCOMPARE(f.message("name"), noName);
    QCOMPARE(f.message("seconds"), invalid);

    // ...the next press checks again: only the still-failing field keeps its message.
    f.press();
    QCOMPARE(f.message("name"), QString());
    QCOMPARE(f.message("minutes"), invalid);
    QCOMPARE(f.message("seconds"), QString());
    QVERIFY(f.submitted.empty());
}

// The last two columns are the texts the number fields must show for the stored values.
void TimerEditTest::editStartsFromTheSegment_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("minutesText");
    QTest::addColumn<QString>("secondsText");
    QTest::addRow("five minutes") << "Intro" << 5LL << 0LL << "5"
                                  << "0";
    // Stored values appear as they are: the spaces around the name stay, and 75 seconds are not
    // turned into minutes.
    QTest::addRow("negative and above 59") << " spaced " << -3LL << 75LL << "-3"
                                           << "75";
    // A segment may already exist without a name, but the editor does not accept it back until it
    // gets one.
    QTest::addRow("empty name") << "" << 1LL << 2LL << "1"
                                << "2";
}

// Goes both ways: the segment fills the fields, and an unchanged press must give the same numbers
// back.
void TimerEditTest::editStartsFromTheSegment() {
    QFETCH(QString, name);
    QFETCH(qint64, minutes);
    QFETCH(qint64, seconds);
    QFETCH(QString, minutesText);
    QFETCH(QString, secondsText);

    Fixture f(std::make_shared<Timer>(name.toStdString(), minutes, seconds));
    QCOMPARE(f.button()->text(), QStringLiteral("Update"));
    QCOMPARE(f.field("name")->text(), name);
    QCOMPARE(f.field("minutes")->text(), minutesText);
    QCOMPARE(f.field("seconds")->text(), secondsText);

    f.press();
    if (name.isEmpty()) {
        QCOMPARE(f.message("name"), noName);
        QVERIFY(f.submitted.empty());
    } else {
        QCOMPARE(f.submitted.size(), 1U);
        QCOMPARE(f.submitted.front()->minutes(), minutes);
        QCOMPARE(f.submitted.front()->seconds(), seconds);
    }
}

void TimerEditTest::submitsOnceWithAFreshStopwatch() {
    // The edited segment has run for a while and still runs.
    ManualClock segmentClock;
    // Runs on a clock of its own. Moving the fixture's clock later then leaves this reading at 90
    // seconds, which shows that the two stopwatches are apart.
    auto running = std::make_shared<Timer>("Intro", 5, 0, segmentClock);
    running->start();
    segmentClock.advance(90s);

    Fixture f(running);
    // A spy counts only the signals sent after it is made, so it comes before the press.
    QSignalSpy closed(f.sheet, &BottomSheet::closed);
    f.press();
    f.press(); // a second press while the sheet slides away does nothing
    QCOMPARE(f.submitted.size(), 1U);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.sheet->isOpen());

    const TimerPtr& made = f.submitted.front();
    // The answer is a new object even when nothing was edited; the segment passed in is never
    // changed.
    QVERIFY(made != running);
    QCOMPARE(made->name(), std::string("Intro"));
    QCOMPARE(made->elapsed(), 0us);
    QVERIFY(!made->isRunning());
    f.clock.advance(10s); // the new segment's stopwatch reads the editor's clock, and is stopped
    QCOMPARE(made->elapsed(), 0us);
    QCOMPARE(running->elapsed(), 90s); // the old segment is left as it was
}

void TimerEditTest::enterMovesOnAndNeverSubmits() {
    Fixture f;
    f.fill(QStringLiteral("Intro"), QStringLiteral("5"), QStringLiteral("0"));
    QVERIFY(f.field("name")->hasFocus());
    QTest::keyClick(f.field("name"), Qt::Key_Return);
    QVERIFY(f.field("minutes")->hasFocus());
    // The keypad's Enter has a key code of its own, apart from Return, so both are tried.
    QTest::keyClick(f.field("minutes"), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(f.field("seconds")->hasFocus());
    QTest::keyClick(f.field("seconds"), Qt::Key_Return);
    // The focus must not land on the submit button, where the second Return below would press it.
    QVERIFY(!f.field("seconds")->hasFocus());
    QVERIFY(f.sheet->isAncestorOf(QApplication::focusWidget())); // the focus stays in the sheet
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QVERIFY(f.submitted.empty());
    // An accepted press closes the sheet at once while its answer comes later, so the open sheet
    // is the direct sign that nothing was submitted.
    QVERIFY(f.sheet->isOpen());
    QCOMPARE(f.message("name"), QString()); // not even validated
    QCOMPARE(f.shortcuts, 0);
}

// Enter in a field never presses the button, but Enter on the button does, as Space does.
void TimerEditTest::enterOnTheFocusedButtonPresses() {
    // Each key gets a new editor and makes two presses: one refused because the fields are empty,
    // one accepted.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        Fixture f;
        f.button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.button(), key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // No waiting is needed here, because messages appear within the press itself; only the
        // answer comes later.
        QCOMPARE(f.message("name"), noName);
        QVERIFY(f.field("name")->hasFocus());

        f.fill(QStringLiteral("Intro"), QStringLiteral("5"), QStringLiteral("0"));
        f.button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.button(), key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(QTest::qWaitFor([&] { return !f.submitted.empty(); }));
        QCOMPARE(f.submitted.size(), 1U);
        QVERIFY(!f.sheet->isOpen());
        QCOMPARE(f.shortcuts, 0);
    }
}

namespace {

// Whether all of `widget` is in sight in the sheet's scrolling area.
bool inView(const BottomSheet& sheet, const QWidget* widget) {
    const auto* area = sheet.findChild<QScrollArea*>(QStringLiteral("bottomSheetScroll"));
    // Taken in the viewport's coordinates, the rectangle moves as the area scrolls, and a control
    // that is only partly in sight fails the check.
    const QRect shown(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    return area->viewport()->rect().contains(shown);
}

} // namespace

// In the compact window the editor is taller than the sheet and scrolls: the control with the
// keyboard stays in sight as the focus moves and as messages appear under the fields.
void TimerEditTest::theFocusedControlStaysInViewInACompactWindow() {
    Fixture f(nullptr, QSize(400, 250));
    // Ends the opening slide, so that the positions measured below are final ones.
    f.sheet->finishAnimation();
    f.button()->setFocus(Qt::TabFocusReason);
    // The scrolling may need further turns of the event loop, hence a wait and not a single check.
    QVERIFY(QTest::qWaitFor([&] { return inView(*f.sheet, f.button()); }));
    QTest::keyClick(f.button(), Qt::Key_Return);
    QVERIFY(f.field("name")->hasFocus());
    // The three messages make the editor taller than the sheet.
    const auto* area = f.sheet->findChild<QScrollArea*>(QStringLiteral("bottomSheetScroll"));
    QVERIFY(QTest::qWaitFor([&] { return area->widget()->height() > area->viewport()->height(); }));
    QVERIFY(QTest::qWaitFor([&] { return inView(*f.sheet, f.field("name")); }));

    // From the name down to the button and back up, so the area has to follow the focus in both
    // directions.
    f.button()->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([&] { return inView(*f.sheet, f.button()); }));
    f.field("name")->setFocus(Qt::BacktabFocusReason);
    QVERIFY(QTest::qWaitFor([&] { return inView(*f.sheet, f.field("name")); }));
}

// Types each of the page's shortcut keys into a field. The spaces must end up in the text and none
// of the keys in the page's count.
void TimerEditTest::keysInTheEditorDoNotReachThePage() {
    Fixture f;
    QTest::keyClicks(f.field("name"), QStringLiteral("Q and A"));
    QTest::keyClick(f.field("name"), Qt::Key_Space);
    QTest::keyClick(f.field("name"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.field("name"), Qt::Key_Return);
    // The last blank comes from the separate Space key. Ctrl+A only selects and Return only moves
    // on, so neither changes the text.
    QCOMPARE(f.field("name")->text(), QStringLiteral("Q and A "));
    QCOMPARE(f.shortcuts, 0);
}

void TimerEditTest::dismissingCallsNothing() {
    for (bool byEscape : {false, true}) {
        Fixture f;
        f.fill(QStringLiteral("Intro"), QStringLiteral("5"), QStringLiteral("0"));
        if (byEscape) {
            QTest::keyClick(f.field("name"), Qt::Key_Escape);
        } else {
            QTest::mouseClick(&f.page, Qt::LeftButton, {}, QPoint(200, 20)); // the dimmed page
        }
        QVERIFY(!f.sheet->isOpen());
        // A press while the sheet slides away answers nothing either.
        f.press();
        // `press()` has already let the posted events through, so a late answer would be here by
        // now.
        QVERIFY(f.submitted.empty());
    }
}

// The answer keeps a dialog's contract: it comes once the sheet has closed and the event loop has
// turned, and never to a page that has gone in the meantime.
void TimerEditTest::answersLaterAndOnlyWhileThePageLives() {
    for (const bool pageGoes : {false, true}) {
        QWidget window;
        window.resize(400, 720);
        // A child of the window, so it can be deleted while the window and the sheet over it live
        // on.
        auto* page = new QWidget(&window);
        page->resize(window.size());
        window.show();
        std::vector<TimerPtr> answers;
        BottomSheet* sheet = showTimerEditSheet(
            page, nullptr, [&answers](TimerPtr t) { answers.push_back(std::move(t)); });
        auto* edit = qobject_cast<TimerEdit*>(sheet->content());
        for (const char* key : {"name", "minutes", "seconds"}) {
            // "1" is valid as a name and as a number, so the press is accepted in both rounds.
            edit->findChild<QLineEdit*>(QLatin1String(key) + QLatin1String("Field"))
                ->setText(QStringLiteral("1"));
        }
        if (pageGoes) {
            delete page;
        }
        QTest::mouseClick(edit->findChild<QPushButton*>("submitButton"), Qt::LeftButton);
        // The sheet closes even when the page has gone; only the answer is dropped.
        QVERIFY(!sheet->isOpen());
        QVERIFY(answers.empty()); // not inside the press
        QVERIFY(waitForPostedEvents());
        QCOMPARE(answers.size(), pageGoes ? 0U : 1U);
    }
}

// Supplies `main` with a QApplication. The test class is declared in this source file, so its moc
// output has to be included at the end.
QTEST_MAIN(TimerEditTest)
#include "timer_edit_test.moc"
