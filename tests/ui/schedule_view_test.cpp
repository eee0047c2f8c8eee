/*
 * Drives a ScheduleView over a live Schedule and checks that the two stay in step. Each test
 * builds a Fixture, acts on the view with the mouse, keys, a signal or a sent event, then compares
 * the schedule's own order with what the rows show. Edits made through the view or its model reach
 * both sides, while edits made straight on the schedule show only after rebuild(). Time moves only
 * when a test advances the manual clock. Menus, sheets and dialogs finish their work in the event
 * loop, so checks that depend on them wait.
 */
#include "ui/schedule_view.h"

#include <memory>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>

#include "manual_clock.h"
#include "test_theme.h"
#include "theme.h"
#include "ui/timer_edit.h"
#include "ui/timer_info.h"
#include "ui/widgets/bottom_sheet.h"

using namespace std::chrono_literals;

namespace {

// A live schedule of named segments shown in a view in its own 400 x 720 window.
class Fixture {
public:
    // The segments go in before the view is made, so it starts with its rows filled. The wait for
    // an active window matters because the tests of focus and keys depend on it.
    explicit Fixture(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            schedule.append(std::make_shared<Timer>(name, 5, 0, clock));
        }
        view = new ScheduleView(schedule, clock, &window);
        window.resize(400, 720);
        view->resize(400, 720);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Joins the names without separators, so segments A, B and C read "ABC". It asks the schedule
    // and shown() asks the model, so comparing both with one text proves that they agree.
    QString order() const {
        QString names;
        for (const TimerPtr& t : schedule.timers()) {
            names += QString::fromStdString(t->name());
        }
        return names;
    }
    // What the rows show, in order.
    QString shown() const {
        QString names;
        for (int i = 0; i < view->rowCount(); ++i) {
            names += row(i).data().toString();
        }
        return names;
    }
    QModelIndex row(int position) const { return view->model()->index(position, 0); }
    // Opens the row's menu with a click on its button, as a user does.
    QMenu* clickMenuButton(int position) const {
        // The button is painted and has no widget of its own, so the click goes to the viewport at
        // the place where the view says the button lies.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->menuButtonRect(position).center());
        auto* menu = view->findChild<QMenu*>("rowMenu");
        // A closed menu stays a child of the view until the event loop deletes it, so finding one
        // does not mean that it is open.
        return menu != nullptr && menu->isVisible() ? menu : nullptr;
    }
    // Opens the menu as a side effect and leaves it open. The entry is found by object name, not
    // by its text, and is null when the menu did not open or holds no such entry.
    QAction* menuEntry(int position, const char* name) const {
        QMenu* menu = clickMenuButton(position);
        return menu == nullptr ? nullptr : menu->findChild<QAction*>(QLatin1String(name));
    }
    // Chooses an entry of the row's menu, which closes it.
    void choose(int position, const char* name) const {
        QAction* entry = menuEntry(position, name);
        QVERIFY(entry != nullptr);
        // trigger() runs the entry without a click on the menu, so the menu has to be closed by
        // hand. The cast relies on the entry being a direct child of its menu.
        entry->trigger();
        qobject_cast<QMenu*>(entry->parent())->close();
    }
    // Null also while a dialog exists but is hidden, so a test can wait for this to turn null to
    // know that the dialog has closed.
    QDialog* confirmDialog() const {
        auto* dialog = view->findChild<QDialog*>("confirmDialog");
        return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
    }

    // Members are destroyed in reverse order: the window takes its child, the view, with it before
    // the schedule and the clock go. Keep the window declared after both, as the view works on
    // them.
    ManualClock clock;
    Schedule schedule{clock};
    QWidget window;
    ScheduleView* view = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, with initTestCase() once before the others. A slot
// whose name ends in _data supplies rows, and the test of the same name runs once for each of
// them.
class ScheduleViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void rowsShowNameAndPlannedLength();
    void modelKeepsItsContractThroughEveryChange();
    void rowMenuHoldsEditThenRemove();
    void rowMenuOpensFromTheKeyboard();
    void reorderByReportedMove_data();
    void reorderByReportedMove();
    void dropLandsInTheNearestGap();
    void keyboardMovesTheCurrentRow();
    void movingLeavesTheRunStateAlone();
    void editReplacesWithAFreshSegment();
    void editDismissedChangesNothing();
    void removeAsksFirst_data();
    void removeAsksFirst();
    void removeNamesTheRowOfDuplicates();
    void removingTheCurrentLastRowLeavesNoCurrentSegment();
    void rebuildShowsChangesMadeElsewhere();
    void anEmptyListSaysHowToAddASegment();
    void longNamesStayInsideTheRow_data();
    void longNamesStayInsideTheRow();
    void rowsAreListItemsNamedAfterTheirSegments();
};

// Set once, before any view exists, so that every fixture is styled and painted alike.
void ScheduleViewTest::initTestCase() {
    applyTheme(testMaterial().light());
}

void ScheduleViewTest::rowsShowNameAndPlannedLength() {
    Fixture f({"Intro", "<b>Bold</b>"});
    // Seconds are not carried into minutes: 1 minute and 75 seconds read 1:75, not 2:15.
    f.schedule.append(std::make_shared<Timer>("Long", 1, 75));
    f.view->rebuild();
    QCOMPARE(f.view->rowCount(), 3);
    QCOMPARE(f.shown(), QStringLiteral("Intro<b>Bold</b>Long"));
    QCOMPARE(f.row(0).data(TimerInfo::plannedTimeRole).toString(), QStringLiteral("5:00"));
    QCOMPARE(f.row(2).data(TimerInfo::plannedTimeRole).toString(), QStringLiteral("1:75"));
    // Rows are painted: no widget per row.
    QCOMPARE(f.view->viewport()->findChildren<QWidget*>().size(), 0);
}

void ScheduleViewTest::modelKeepsItsContractThroughEveryChange() {
    Fixture f({"A", "B", "C", "D"});
    // The tester listens to the model's signals from here on and reports a broken rule, such as
    // rows changed without notice, as a failure of this test. It must be attached before the first
    // change.
    QAbstractItemModelTester tester(f.view->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    ScheduleModel& model = f.view->scheduleModel();
    // The target is a gap counted before the row is taken out: A goes in front of D, giving BCAD.
    // Moving C from row 1 to gap 2, just after itself, changes nothing and returns false.
    // Replacing row 1 then gives BXAD, and removing row 0 leaves XAD.
    QVERIFY(model.move(0, 3));
    QVERIFY(!model.move(1, 2));
    model.replace(1, std::make_shared<Timer>("X", 1, 0, f.clock));
    model.remove(0);
    QCOMPARE(f.shown(), QStringLiteral("XAD"));
    f.schedule.append(std::make_shared<Timer>("E", 1, 0, f.clock));
    f.view->rebuild();
    QCOMPARE(f.shown(), QStringLiteral("XADE"));
    f.schedule.replaceAll({f.schedule.timerAt(0)});
    f.view->rebuild();
    QCOMPARE(f.shown(), QStringLiteral("X"));
    // Rows the schedule no longer holds read as empty until the next rebuild.
    f.schedule.clear();
    QCOMPARE(f.row(0).data().toString(), QString());
    f.view->rebuild();
    QCOMPARE(f.view->rowCount(), 0);
}

void ScheduleViewTest::rowMenuHoldsEditThenRemove() {
    Fixture f({"Intro"});
    QMenu* menu = f.clickMenuButton(0);
    QVERIFY(menu != nullptr);
    const QList<QAction*> entries = menu->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]->text(), QStringLiteral("Edit"));
    QCOMPARE(entries[1]->text(), QStringLiteral("Remove"));
    menu->close();
    // The menu is made when it opens and goes when it closes.
    QTRY_VERIFY(f.view->findChild<QMenu*>("rowMenu") == nullptr);

    // A click on the row elsewhere opens nothing.
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {},
                      f.view->visualRect(f.row(0)).topLeft() + QPoint(20, 20));
    // The earlier menu was waited away above, so one found here could only come from this click.
    QVERIFY(f.view->findChild<QMenu*>("rowMenu") == nullptr);
}

void ScheduleViewTest::rowMenuOpensFromTheKeyboard() {
    Fixture f({"A", "B"});
    f.view->setFocus();
    // With two rows, pressing Down twice ends on the last one, whether or not the view had a
    // current row before.
    QTest::keyClick(f.view, Qt::Key_Down);
    QTest::keyClick(f.view, Qt::Key_Down);
    QCOMPARE(f.view->currentIndex().row(), 1);
    QTest::keyClick(f.view, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = f.view->findChild<QMenu*>("rowMenu");
    QVERIFY(menu != nullptr && menu->isVisible());
    menu->close();
    // Without this wait the next lookup could find the old menu instead of the one the menu key
    // opens.
    QTRY_VERIFY(f.view->findChild<QMenu*>("rowMenu") == nullptr);

    // The menu key: the platform sends it as a context menu event from the keyboard.
    QContextMenuEvent fromKey(QContextMenuEvent::Keyboard, QPoint(0, 0),
                              f.view->mapToGlobal(QPoint(0, 0)));
    // The event carries the view's corner as its position, yet the question below is about B: for
    // a keyboard event the row comes from the current index, not from the point.
    QApplication::sendEvent(f.view, &fromKey);
    menu = f.view->findChild<QMenu*>("rowMenu");
    QVERIFY(menu != nullptr && menu->isVisible());
    // Its entries act on the current row.
    menu->findChild<QAction*>("removeAction")->trigger();
    menu->close();
    // The dialog is already there although trigger() has returned, so opening it does not block
    // the caller until it is answered.
    QCOMPARE(f.confirmDialog()->findChild<QLabel*>("questionLabel")->text(),
             QStringLiteral("Remove timer \"B\"?"));
    QTest::keyClick(f.confirmDialog(), Qt::Key_Escape);
    QTRY_VERIFY(f.confirmDialog() == nullptr);
}

void ScheduleViewTest::reorderByReportedMove_data() {
    QTest::addColumn<int>("from");
    // Four rows have five gaps: gap 0 lies before the first row and gap 4 after the last, counted
    // while the moved row is still in place. Row 0 sent to gap 3 therefore ends at index 2, as
    // BCAD. The gaps on either side of a row leave it where it is, and so does a number out of
    // range.
    QTest::addColumn<int>("gap");
    QTest::addColumn<QString>("order");
    QTest::addRow("first into the gap after the third") << 0 << 3 << "BCAD";
    QTest::addRow("first to the end") << 0 << 4 << "BCDA";
    QTest::addRow("last to the front") << 3 << 0 << "DABC";
    QTest::addRow("middle one up") << 2 << 1 << "ACBD";
    QTest::addRow("gap just before itself") << 1 << 1 << "ABCD";
    QTest::addRow("gap just after itself") << 1 << 2 << "ABCD";
    QTest::addRow("gap out of range") << 1 << 5 << "ABCD";
    QTest::addRow("row out of range") << 4 << 0 << "ABCD";
}

void ScheduleViewTest::reorderByReportedMove() {
    QFETCH(int, from);
    QFETCH(int, gap);
    QFETCH(QString, order);
    Fixture f({"A", "B", "C", "D"});
    // Emitting the signal stands in for the end of a drag, so only the handling of the move is
    // tested. No rebuild() follows: the schedule and the rows must both have changed by the time
    // the signal returns.
    Q_EMIT f.view->moveRequested(from, gap);
    QCOMPARE(f.order(), order);
    QCOMPARE(f.shown(), order);
}

// A row's upper half belongs to the gap above it and its lower half to the gap below. The checks
// stay one pixel off the middle, where the answer switches, and a point below the last row counts
// as the end.
void ScheduleViewTest::dropLandsInTheNearestGap() {
    Fixture f({"A", "B", "C"});
    const QRect first = f.view->visualRect(f.row(0));
    const QRect last = f.view->visualRect(f.row(2));
    QCOMPARE(f.view->gapAt(first.top()), 0);
    QCOMPARE(f.view->gapAt(first.center().y() - 1), 0);
    QCOMPARE(f.view->gapAt(first.center().y() + 1), 1);
    QCOMPARE(f.view->gapAt(f.view->visualRect(f.row(1)).bottom()), 2);
    QCOMPARE(f.view->gapAt(last.bottom() + 50), 3);

    // Scrolled: gaps follow the rows, not the viewport.
    Fixture many({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O"});
    // While the list is unscrolled, the top of row 5 is its distance from the start of the list,
    // so as a scroll value it brings that row to the top of the viewport. There y = 1 falls in the
    // upper half of row 5, hence gap 5, and a point just past the middle of row 7 gives gap 8.
    many.view->verticalScrollBar()->setValue(many.view->visualRect(many.row(5)).top());
    QCOMPARE(many.view->gapAt(1), 5);
    QCOMPARE(many.view->gapAt(many.view->visualRect(many.row(7)).center().y() + 1), 8);
}

void ScheduleViewTest::keyboardMovesTheCurrentRow() {
    Fixture f({"A", "B", "C"});
    f.view->setFocus();
    // A stays the current row as it travels, so each key press carries on from where the last one
    // left it: BAC, then BCA, and back to BAC with Up.
    f.view->setCurrentIndex(f.row(0));
    QTest::keyClick(f.view, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(f.order(), QStringLiteral("BAC"));
    QTest::keyClick(f.view, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(f.order(), QStringLiteral("BCA"));
    QTest::keyClick(f.view, Qt::Key_Down, Qt::AltModifier); // already last
    QCOMPARE(f.order(), QStringLiteral("BCA"));
    QCOMPARE(f.view->currentIndex().row(), 2);
    QTest::keyClick(f.view, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(f.order(), QStringLiteral("BAC"));
    QCOMPARE(f.shown(), QStringLiteral("BAC"));
    QCOMPARE(f.view->currentIndex().row(), 1);
}

void ScheduleViewTest::movingLeavesTheRunStateAlone() {
    Fixture f({"A", "B", "C"});
    f.schedule.start();
    f.schedule.advance(); // B is current and runs
    f.clock.advance(30s);
    // B goes to the end and takes its 30 seconds and its running state along. The schedule's
    // current index is a plain position and stays 1.
    Q_EMIT f.view->moveRequested(1, 3);
    QCOMPARE(f.order(), QStringLiteral("ACB"));
    QVERIFY(f.schedule.running());
    QCOMPARE(f.schedule.currentIndex(), 1); // now names C
    QCOMPARE(f.schedule.timerAt(2)->elapsed(), 30s);
    QVERIFY(f.schedule.timerAt(2)->isRunning());
}

void ScheduleViewTest::editReplacesWithAFreshSegment() {
    Fixture f({"A", "B", "C"});
    f.schedule.start();
    f.schedule.advance(); // B is current and has run
    f.clock.advance(45s);
    // Holding the old segment keeps it alive, so its address cannot be reused and the comparison
    // with the new one below is reliable.
    const TimerPtr old = f.schedule.timerAt(1);

    f.choose(1, "editAction");
    auto* sheet = f.window.findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr && sheet->isOpen());
    auto* edit = qobject_cast<TimerEdit*>(sheet->content());
    QCOMPARE(edit->buttonLabel(), QStringLiteral("Update"));
    auto* name = edit->findChild<QLineEdit*>("nameField");
    QCOMPARE(name->text(), QStringLiteral("B"));
    QTRY_VERIFY(name->hasFocus());
    name->setText(QStringLiteral("Break"));
    // The minutes field is left as the sheet filled it, with 5, so the result is 5:30.
    edit->findChild<QLineEdit*>("secondsField")->setText(QStringLiteral("30"));
    QTest::mouseClick(edit->findChild<QPushButton*>("submitButton"), Qt::LeftButton);

    QVERIFY(!sheet->isOpen());
    // The sheet counts as closed right after the click, but the new segment may reach the schedule
    // only once the event loop has turned.
    QVERIFY(QTest::qWaitFor([&] { return f.order() == QStringLiteral("ABreakC"); }));
    QCOMPARE(f.shown(), QStringLiteral("ABreakC"));
    const TimerPtr made = f.schedule.timerAt(1);
    QVERIFY(made != old);
    QCOMPARE(made->timeString(), std::string("5:30"));
    // The 45 seconds that B had run are not carried over: an edit puts a new, stopped segment in
    // its place.
    QCOMPARE(made->elapsed(), 0us);
    QVERIFY(!made->isRunning());
    f.clock.advance(5s); // the new segment runs on the view's clock, and is stopped
    QCOMPARE(made->elapsed(), 0us);
    // The schedule keeps its position and goes on running, even though the segment now at that
    // position is stopped.
    QCOMPARE(f.schedule.currentIndex(), 1);
    QVERIFY(f.schedule.running());
}

void ScheduleViewTest::editDismissedChangesNothing() {
    Fixture f({"A", "B"});
    const TimerPtr old = f.schedule.timerAt(0);
    f.choose(0, "editAction");
    auto* sheet = f.window.findChild<BottomSheet*>();
    auto* name = qobject_cast<TimerEdit*>(sheet->content())->findChild<QLineEdit*>("nameField");
    // The Escape below goes to whichever widget has the focus, so it must not be sent before the
    // sheet's field has it.
    QTRY_VERIFY(name->hasFocus());
    name->setText(QStringLiteral("Changed"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!sheet->isOpen());
    // Pointers are compared, so the segment has to be the same object and not an equal copy.
    QCOMPARE(f.schedule.timerAt(0), old);
    QCOMPARE(f.shown(), QStringLiteral("AB"));
}

void ScheduleViewTest::removeAsksFirst_data() {
    // "yes" and "no" are the first part of the buttons' object names, yesButton and noButton;
    // "escape" stands for the key.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("order");
    QTest::addRow("yes") << "yes"
                         << "AC";
    QTest::addRow("no") << "no"
                        << "ABC";
    QTest::addRow("escape") << "escape"
                            << "ABC";
}

void ScheduleViewTest::removeAsksFirst() {
    QFETCH(QString, answer);
    QFETCH(QString, order);
    Fixture f({"A", "B", "C"});
    f.choose(1, "removeAction");
    QDialog* dialog = f.confirmDialog();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->findChild<QLabel*>("dialogTitle")->text(), QStringLiteral("Confirm"));
    QCOMPARE(dialog->findChild<QLabel*>("questionLabel")->text(),
             QStringLiteral("Remove timer \"B\"?"));
    if (answer == "escape") {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
        QTest::mouseClick(dialog->findChild<QPushButton*>(answer + "Button"), Qt::LeftButton);
    }
    QTRY_VERIFY(f.confirmDialog() == nullptr);
    // Waits as well, since the removal may come after the dialog has gone from sight.
    QTRY_COMPARE(f.order(), order);
    QCOMPARE(f.shown(), order);
}

void ScheduleViewTest::removeNamesTheRowOfDuplicates() {
    Fixture f({"A", "X", "X"});
    // The order reads "AX" whichever X is removed, so only the pointer tells whether the chosen
    // row went.
    const TimerPtr first = f.schedule.timerAt(1);
    f.choose(2, "removeAction");
    QDialog* dialog = f.confirmDialog();
    QCOMPARE(dialog->findChild<QLabel*>("questionLabel")->text(),
             QStringLiteral("Remove timer \"X\"?"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("yesButton"), Qt::LeftButton);
    QTRY_COMPARE(f.order(), QStringLiteral("AX"));
    QCOMPARE(f.schedule.timerAt(1), first); // the other X stays
}

void ScheduleViewTest::removingTheCurrentLastRowLeavesNoCurrentSegment() {
    Fixture f({"A", "B"});
    f.schedule.start();
    f.schedule.advance();
    f.choose(1, "removeAction");
    QTest::mouseClick(f.confirmDialog()->findChild<QPushButton*>("yesButton"), Qt::LeftButton);
    QTRY_COMPARE(f.order(), QStringLiteral("A"));
    // The index is not pulled back to A: with one row left, 1 points just past the end, so there
    // is no current segment.
    QCOMPARE(f.schedule.currentIndex(), 1);
    QVERIFY(f.schedule.currentSegment() == nullptr);

    f.choose(0, "removeAction");
    QTest::mouseClick(f.confirmDialog()->findChild<QPushButton*>("yesButton"), Qt::LeftButton);
    // Removing the last remaining row must work too, while the current index already lies past the
    // end.
    QTRY_COMPARE(f.view->rowCount(), 0);
    QVERIFY(f.schedule.timers().empty());
}

void ScheduleViewTest::rebuildShowsChangesMadeElsewhere() {
    Fixture f({"A"});
    f.schedule.append(std::make_shared<Timer>("B", 1, 0));
    QCOMPARE(f.view->rowCount(), 1); // the view does not watch the schedule
    f.view->rebuild();
    QCOMPARE(f.shown(), QStringLiteral("AB"));
    // The number of rows stays the same here, so rebuild() has to refresh what the rows show and
    // not just add or drop some.
    f.schedule.replace(0, std::make_shared<Timer>("C", 1, 0));
    f.view->rebuild();
    QCOMPARE(f.shown(), QStringLiteral("CB"));
    f.schedule.clear();
    f.view->rebuild();
    QCOMPARE(f.view->rowCount(), 0);
}

namespace {

// The number of pixels of the viewport's band from `top` to `bottom` that are not its background.
int inkBetween(const ScheduleView& view, int top, int bottom) {
    // grab() renders the viewport anew, so the count does not depend on a pending repaint having
    // been done.
    const QImage image = view.viewport()->grab().toImage();
    const QColor background = view.palette().color(QPalette::Base);
    int ink = 0;
    // A band reaching below the image is cut off at its lower edge, but `top` must not be
    // negative: a pixel outside the image has no valid colour and would count as ink.
    for (int y = top; y < bottom && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink += image.pixelColor(x, y) != background ? 1 : 0;
        }
    }
    return ink;
}

} // namespace

// An empty list shows, in its place, that there are no segments and how to add one; a screen
// reader hears the same. The first segment takes its place.
void ScheduleViewTest::anEmptyListSaysHowToAddASegment() {
    Fixture f(std::initializer_list<const char*>{});
    QCOMPARE(ScheduleView::emptyHeadline(), QStringLiteral("No segments yet"));
    QVERIFY(ScheduleView::emptyHint().contains(QStringLiteral("+")));
    // The hint has to spell the shortcut as the platform does, so the expected text is built here
    // instead of being written out.
    QVERIFY(ScheduleView::emptyHint().contains(
        QKeySequence(Qt::ControlModifier | Qt::Key_A).toString(QKeySequence::NativeText)));
    const auto described = [&f] {
        return f.view->accessibleDescription() ==
               ScheduleView::emptyHeadline() + QStringLiteral(". ") + ScheduleView::emptyHint();
    };
    QVERIFY(described());
    // In a viewport 720 high this is 240, so the band runs from 160 to 320. It must cross the text
    // of the empty list and also lie below a single row, or the count would not drop to 0 once a
    // segment is there.
    const int middle = f.view->viewport()->height() / 3;
    QVERIFY(inkBetween(*f.view, middle - 80, middle + 80) > 0);

    f.schedule.append(std::make_shared<Timer>("A", 1, 0));
    f.view->rebuild();
    QVERIFY(!described());
    QCOMPARE(inkBetween(*f.view, middle - 80, middle + 80), 0);

    f.schedule.clear();
    f.view->rebuild();
    QVERIFY(described());
    QVERIFY(inkBetween(*f.view, middle - 80, middle + 80) > 0);
}

void ScheduleViewTest::longNamesStayInsideTheRow_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("one character") << "Q";
    QTest::addRow("47 characters") << "Quarterly results and questions from the floor";
    // With its closing space the phrase has 47 characters, so seven copies make 329, which are
    // then cut to 300.
    QTest::addRow("300 characters")
        << QStringLiteral("Quarterly results and questions from the floor ").repeated(7).left(300);
    // There is no space to break a line at, so wrapping by words cannot make this name fit.
    QTest::addRow("300 characters without a space") << QString(300, QLatin1Char('W'));
}

// However long the name, the row is as wide as the list, its menu button is in sight and works,
// the list never scrolls sideways, and the whole name is in the tooltip and the accessible name.
void ScheduleViewTest::longNamesStayInsideTheRow() {
    QFETCH(QString, name);
    Fixture f({"Intro"});
    f.schedule.append(std::make_shared<Timer>(name.toStdString(), 5, 0, f.clock));
    f.view->rebuild();

    const QRect viewport = f.view->viewport()->rect();
    const QRect row = f.view->visualRect(f.row(1));
    QVERIFY(row.left() >= 0 && row.right() <= viewport.right());
    QVERIFY(viewport.contains(f.view->menuButtonRect(1)));
    QCOMPARE(f.view->horizontalScrollBar()->maximum(), 0);
    f.view->setFocus();
    f.view->setCurrentIndex(f.row(1));
    // Making a row current scrolls it into sight, which would also shift the list sideways if the
    // row were wider than the viewport.
    QTest::keyClick(f.view, Qt::Key_End);
    QCOMPARE(f.view->horizontalScrollBar()->value(), 0);

    QCOMPARE(f.row(1).data(Qt::AccessibleTextRole).toString(), name);
    // The tooltip is asked for by an event at the middle of the row, in viewport coordinates, so
    // the test need not wait for the pointer to rest there.
    QHelpEvent hover(QEvent::ToolTip, row.center(), f.view->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(f.view->viewport(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tooltip's text is read as HTML and turned back into plain text, so that the name is
    // compared as a user reads it.
    QCOMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), name);
    // A tooltip left open would satisfy the visibility check of the next data row while still
    // holding this name.
    QToolTip::hideText();

    // choose() clicks the painted button, so a dialog that opens proves the button still works
    // beside a long name.
    f.choose(1, "removeAction");
    QVERIFY(f.confirmDialog() != nullptr);
    QTest::keyClick(f.confirmDialog(), Qt::Key_Escape);
    QTRY_VERIFY(f.confirmDialog() == nullptr);
}

void ScheduleViewTest::rowsAreListItemsNamedAfterTheirSegments() {
    Fixture f({"Intro", "Q&A <b>x</b>"});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.view);
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Schedule"));
    QCOMPARE(list->childCount(), 2);
    // The rows have no widgets, so the list itself must offer each one as a child to a screen
    // reader.
    QAccessibleInterface* second = list->child(1);
    QCOMPARE(second->role(), QAccessible::ListItem);
    // The ampersand and the tags must come through as typed, neither dropped nor read as a
    // shortcut or as markup.
    QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Q&A <b>x</b>"));
    QCOMPARE(second->text(QAccessible::Description), QStringLiteral("5:00"));
}

// Creates the application object and runs the slots. The moc output is included after it because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ScheduleViewTest)
#include "schedule_view_test.moc"
