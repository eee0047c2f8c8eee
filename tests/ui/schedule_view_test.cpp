#include "ui/schedule_view.h"

#include <memory>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "ui/bottom_sheet.h"
#include "ui/timer_edit.h"
#include "ui/timer_info.h"

using namespace std::chrono_literals;

namespace {

// A live schedule of named segments shown in a view in its own window.
class Fixture {
public:
    explicit Fixture(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            schedule.timers().push_back(std::make_shared<Timer>(name, 5, 0, clock));
        }
        view = new ScheduleView(schedule, clock, &window);
        window.resize(400, 720);
        view->resize(400, 720);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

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
            names += view->rowAt(i)->findChild<QLabel*>("nameLabel")->text();
        }
        return names;
    }
    QAction* menuEntry(int row, const char* name) const {
        return view->rowAt(row)->menu()->findChild<QAction*>(QLatin1String(name));
    }
    QDialog* confirmDialog() const {
        auto* dialog = view->findChild<QDialog*>("confirmDialog");
        return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
    }

    ManualClock clock;
    Schedule schedule{clock};
    QWidget window;
    ScheduleView* view = nullptr;
};

} // namespace

class ScheduleViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsShowNameAndPlannedLength();
    void rowMenuHoldsEditThenRemove();
    void reorderByReportedMove_data();
    void reorderByReportedMove();
    void dropLandsInTheNearestGap();
    void keyboardMovesTheFocusedRow();
    void movingLeavesTheRunStateAlone();
    void editReplacesWithAFreshSegment();
    void editDismissedChangesNothing();
    void removeAsksFirst_data();
    void removeAsksFirst();
    void removeNamesTheRowOfDuplicates();
    void removingTheCurrentLastRowLeavesNoCurrentSegment();
    void rebuildShowsChangesMadeElsewhere();
};

void ScheduleViewTest::rowsShowNameAndPlannedLength() {
    Fixture f({"Intro", "<b>Bold</b>"});
    f.schedule.timers().push_back(std::make_shared<Timer>("Long", 1, 75));
    f.view->rebuild();
    QCOMPARE(f.view->rowCount(), 3);
    QCOMPARE(f.view->rowAt(0)->findChild<QLabel*>("timeLabel")->text(), QStringLiteral("5:00"));
    QCOMPARE(f.view->rowAt(2)->findChild<QLabel*>("timeLabel")->text(), QStringLiteral("1:75"));
    // Names are shown as typed, never read as markup.
    auto* bold = f.view->rowAt(1)->findChild<QLabel*>("nameLabel");
    QCOMPARE(bold->text(), QStringLiteral("<b>Bold</b>"));
    QCOMPARE(bold->textFormat(), Qt::PlainText);
    QCOMPARE(f.view->rowAt(2)->key(), QStringLiteral("2"));
}

void ScheduleViewTest::rowMenuHoldsEditThenRemove() {
    Fixture f({"Intro"});
    TimerInfo* row = f.view->rowAt(0);
    QVERIFY(!row->menuButton()->accessibleName().isEmpty());
    QVERIFY(row->menuButton()->focusPolicy() & Qt::TabFocus);
    const QList<QAction*> entries = row->menu()->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]->text(), QStringLiteral("Edit"));
    QCOMPARE(entries[1]->text(), QStringLiteral("Remove"));

    // The menu opens from the keyboard as well as with the mouse.
    row->menuButton()->setFocus();
    QTest::keyClick(row->menuButton(), Qt::Key_Space);
    QTRY_VERIFY(row->menu()->isVisible());
    row->menu()->close();
}

void ScheduleViewTest::reorderByReportedMove_data() {
    QTest::addColumn<int>("from");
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
    Q_EMIT f.view->moveRequested(from, gap);
    QCOMPARE(f.order(), order);
    QCOMPARE(f.shown(), order);
}

void ScheduleViewTest::dropLandsInTheNearestGap() {
    Fixture f({"A", "B", "C"});
    const QRect first = f.view->rowAt(0)->geometry();
    const QRect last = f.view->rowAt(2)->geometry();
    QCOMPARE(f.view->gapAt(first.top()), 0);
    QCOMPARE(f.view->gapAt(first.center().y() - 1), 0);
    QCOMPARE(f.view->gapAt(first.center().y() + 1), 1);
    QCOMPARE(f.view->gapAt(f.view->rowAt(1)->geometry().bottom()), 2);
    QCOMPARE(f.view->gapAt(last.bottom() + 50), 3);
}

void ScheduleViewTest::keyboardMovesTheFocusedRow() {
    Fixture f({"A", "B", "C"});
    f.view->rowAt(0)->menuButton()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(f.order(), QStringLiteral("BAC"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(f.order(), QStringLiteral("BCA"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier); // already last
    QCOMPARE(f.order(), QStringLiteral("BCA"));
    QCOMPARE(QApplication::focusWidget(), f.view->rowAt(2)->menuButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(f.order(), QStringLiteral("BAC"));
    QCOMPARE(f.shown(), QStringLiteral("BAC"));
}

void ScheduleViewTest::movingLeavesTheRunStateAlone() {
    Fixture f({"A", "B", "C"});
    f.schedule.start();
    f.schedule.advance(); // B is current and runs
    f.clock.advance(30s);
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
    const TimerPtr old = f.schedule.timerAt(1);

    f.menuEntry(1, "editAction")->trigger();
    auto* sheet = f.window.findChild<BottomSheet*>();
    QVERIFY(sheet != nullptr && sheet->isOpen());
    auto* edit = qobject_cast<TimerEdit*>(sheet->content());
    QCOMPARE(edit->buttonLabel(), QStringLiteral("Update"));
    auto* name = edit->findChild<QLineEdit*>("nameField");
    QCOMPARE(name->text(), QStringLiteral("B"));
    QVERIFY(name->hasFocus());
    name->setText(QStringLiteral("Break"));
    edit->findChild<QLineEdit*>("secondsField")->setText(QStringLiteral("30"));
    QTest::mouseClick(edit->findChild<QPushButton*>("submitButton"), Qt::LeftButton);

    QVERIFY(!sheet->isOpen());
    QCOMPARE(f.order(), QStringLiteral("ABreakC"));
    QCOMPARE(f.shown(), QStringLiteral("ABreakC"));
    const TimerPtr made = f.schedule.timerAt(1);
    QVERIFY(made != old);
    QCOMPARE(made->timeString(), std::string("5:30"));
    QCOMPARE(made->elapsed(), 0us);
    QVERIFY(!made->isRunning());
    f.clock.advance(5s); // the new segment runs on the view's clock, and is stopped
    QCOMPARE(made->elapsed(), 0us);
    QCOMPARE(f.schedule.currentIndex(), 1);
    QVERIFY(f.schedule.running());
}

void ScheduleViewTest::editDismissedChangesNothing() {
    Fixture f({"A", "B"});
    const TimerPtr old = f.schedule.timerAt(0);
    f.menuEntry(0, "editAction")->trigger();
    auto* sheet = f.window.findChild<BottomSheet*>();
    qobject_cast<TimerEdit*>(sheet->content())
        ->findChild<QLineEdit*>("nameField")
        ->setText(QStringLiteral("Changed"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!sheet->isOpen());
    QCOMPARE(f.schedule.timerAt(0), old);
    QCOMPARE(f.shown(), QStringLiteral("AB"));
}

void ScheduleViewTest::removeAsksFirst_data() {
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
    f.menuEntry(1, "removeAction")->trigger();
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
    QTRY_COMPARE(f.order(), order);
    QCOMPARE(f.shown(), order);
}

void ScheduleViewTest::removeNamesTheRowOfDuplicates() {
    Fixture f({"A", "X", "X"});
    const TimerPtr first = f.schedule.timerAt(1);
    f.menuEntry(2, "removeAction")->trigger();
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
    f.menuEntry(1, "removeAction")->trigger();
    QTest::mouseClick(f.confirmDialog()->findChild<QPushButton*>("yesButton"), Qt::LeftButton);
    QTRY_COMPARE(f.order(), QStringLiteral("A"));
    QCOMPARE(f.schedule.currentIndex(), 1);
    QVERIFY(f.schedule.currentSegment() == nullptr);

    f.menuEntry(0, "removeAction")->trigger();
    QTest::mouseClick(f.confirmDialog()->findChild<QPushButton*>("yesButton"), Qt::LeftButton);
    QTRY_COMPARE(f.view->rowCount(), 0);
    QVERIFY(f.schedule.timers().empty());
}

void ScheduleViewTest::rebuildShowsChangesMadeElsewhere() {
    Fixture f({"A"});
    f.schedule.timers().push_back(std::make_shared<Timer>("B", 1, 0));
    QCOMPARE(f.view->rowCount(), 1); // the view does not watch the schedule
    f.view->rebuild();
    QCOMPARE(f.shown(), QStringLiteral("AB"));
    f.schedule.clear();
    f.view->rebuild();
    QCOMPARE(f.view->rowCount(), 0);
}

QTEST_MAIN(ScheduleViewTest)
#include "schedule_view_test.moc"
