#include "ui/widgets/bottom_sheet.h"

#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window whose page holds the shortcuts, as the home page does. The page is either the window
// itself or a widget inside it; the sheet must block the page's shortcuts in both cases.
struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* page = nullptr;
    QLineEdit* pageField = nullptr;
    QPushButton* pageButton = nullptr;
    int addFired = 0;
    int enterFired = 0;
    int spaceFired = 0;

    explicit Window(bool pageIsWindow) {
        page = pageIsWindow ? window.get() : new QWidget(window.get());
        if (!pageIsWindow) {
            (new QVBoxLayout(window.get()))->addWidget(page);
        }
        pageField = new QLineEdit(page);
        pageButton = new QPushButton(QStringLiteral("Behind"), page);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(pageField);
        layout->addWidget(pageButton);
        layout->addStretch(1);
        for (auto [keys, counter] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_A), &addFired},
                                     std::pair{QKeySequence(Qt::Key_Return), &enterFired},
                                     std::pair{QKeySequence(Qt::Key_Space), &spaceFired}}) {
            auto* shortcut = new QShortcut(keys, page);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(shortcut, &QShortcut::activated, page, [c = counter] { ++*c; });
        }
        window->resize(400, 720);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        pageButton->setFocus();
    }
};

// Content with two fields, so that focus can move inside the sheet.
QWidget* twoFields() {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* first = new QLineEdit(content);
    first->setObjectName(QStringLiteral("first"));
    auto* second = new QLineEdit(content);
    second->setObjectName(QStringLiteral("second"));
    layout->addWidget(first);
    layout->addWidget(second);
    return content;
}

} // namespace

class BottomSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blocksThePageWhileOpen_data();
    void blocksThePageWhileOpen();
    void closesOnAClickOnTheDimmedPage();
    void closesOnEscape();
    void tabStaysInsideTheSheet();
    void followsTheWindowsSize();
    void growsForItsContentAndScrollsInASmallWindow();
};

void BottomSheetTest::blocksThePageWhileOpen_data() {
    QTest::addColumn<bool>("pageIsWindow");
    QTest::addRow("page is the window") << true;
    QTest::addRow("page inside the window") << false;
}

void BottomSheetTest::blocksThePageWhileOpen() {
    QFETCH(bool, pageIsWindow);
    Window w(pageIsWindow);
    QTest::keyClick(w.pageButton, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.addFired, 1); // the shortcut works before the sheet opens

    BottomSheet* sheet = BottomSheet::open(w.page, twoFields());
    auto* first = sheet->findChild<QLineEdit*>(QStringLiteral("first"));
    QVERIFY(first->hasFocus());

    // Keys typed in the sheet edit its fields and reach none of the page's shortcuts.
    QTest::keyClicks(first, QStringLiteral("a b"));
    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(first->selectedText(), QStringLiteral("a b")); // the field's own Ctrl+A
    QTest::keyClick(first, Qt::Key_End);
    QTest::keyClick(first, Qt::Key_Return);
    QTest::keyClick(first, Qt::Key_Space);
    QCOMPARE(first->text(), QStringLiteral("a b "));
    QCOMPARE(w.addFired, 1);
    QCOMPARE(w.enterFired, 0);
    QCOMPARE(w.spaceFired, 0);

    // Keys sent to a page widget directly do not get through either.
    QTest::keyClick(w.pageField, Qt::Key_X);
    QTest::keyClick(w.pageButton, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.pageField->text(), QString());
    QCOMPARE(w.addFired, 1);

    // Once the sheet is gone the page has its focus and its shortcuts back.
    sheet->dismiss();
    QVERIFY(w.pageButton->hasFocus());
    QTest::keyClick(w.pageButton, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.addFired, 2);
}

void BottomSheetTest::closesOnAClickOnTheDimmedPage() {
    Window w(true);
    QSignalSpy clicked(w.pageButton, &QPushButton::clicked);
    BottomSheet* sheet = BottomSheet::open(w.page, twoFields());
    sheet->finishAnimation();
    QSignalSpy closed(sheet, &BottomSheet::closed);

    // A click on the panel keeps the sheet open.
    auto* panel = sheet->findChild<QWidget*>(QStringLiteral("bottomSheetPanel"));
    QVERIFY(panel->geometry().bottom() >= w.window->height() - 1);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 2));
    QCOMPARE(closed.count(), 0);

    // A click on the page's button lands on the dimmed layer above it: it closes the sheet and
    // does not press the button.
    QTest::mouseClick(w.pageButton, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!sheet->isOpen());

    // Once closed, the page takes clicks again, even while the panel slides away.
    QTest::mouseClick(w.pageButton, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(closed.count(), 1);

    const QPointer<BottomSheet> gone(sheet);
    sheet->finishAnimation();
    QTRY_VERIFY(gone.isNull());
}

void BottomSheetTest::closesOnEscape() {
    Window w(true);
    BottomSheet* sheet = BottomSheet::open(w.page, twoFields());
    QSignalSpy closed(sheet, &BottomSheet::closed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    sheet->dismiss(); // a second close does nothing
    QCOMPARE(closed.count(), 1);
}

void BottomSheetTest::tabStaysInsideTheSheet() {
    Window w(true);
    BottomSheet* sheet = BottomSheet::open(w.page, twoFields());
    auto* first = sheet->findChild<QLineEdit*>(QStringLiteral("first"));
    auto* second = sheet->findChild<QLineEdit*>(QStringLiteral("second"));
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Tab);
    QVERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(second->hasFocus());
}

void BottomSheetTest::followsTheWindowsSize() {
    Window w(false);
    BottomSheet* sheet = BottomSheet::open(w.pageButton, twoFields());
    sheet->finishAnimation();
    auto* panel = sheet->findChild<QWidget*>(QStringLiteral("bottomSheetPanel"));
    QCOMPARE(sheet->parentWidget(), w.window.get());
    QCOMPARE(sheet->geometry(), w.window->rect());
    QCOMPARE(panel->height(), 720 * 9 / 16);

    w.window->resize(400, 400);
    QTRY_COMPARE(sheet->geometry(), w.window->rect());
    QCOMPARE(panel->geometry().bottom(), 399);
    QCOMPARE(panel->height(), 400 * 9 / 16);
    QCOMPARE(panel->width(), 400);
}

void BottomSheetTest::growsForItsContentAndScrollsInASmallWindow() {
    Window w(true);
    auto* tall = new QWidget;
    tall->setMinimumHeight(600);
    BottomSheet* sheet = BottomSheet::open(w.page, tall);
    sheet->finishAnimation();
    auto* panel = sheet->findChild<QWidget*>(QStringLiteral("bottomSheetPanel"));
    // Taller than 9/16 of the window, as the content needs, and the content shows whole.
    QVERIFY(panel->height() >= 600);
    QVERIFY(panel->height() < 720);
    QCOMPARE(tall->height(), 600);

    w.window->resize(400, 250); // smaller than the content: the panel fills the window
    QTRY_COMPARE(panel->height(), 250);
    QCOMPARE(panel->y(), 0);
}

QTEST_MAIN(BottomSheetTest)
#include "bottom_sheet_test.moc"
