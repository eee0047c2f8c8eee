#include "ui/widgets/sliding_tabs.h"

#include <QApplication>
#include <QTest>

class SlidingTabsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void primaryTabsMeasureAsAPlainTabBarAndFollowTheirLabelsAndFont();
};

namespace {

const char* const names[] = {"Schedule", "Timer", "Summary"};

template <class Bar> void addTabs(Bar& bar) {
    bar.setExpanding(true);
    bar.setDocumentMode(true);
    for (const char* name : names) {
        bar.addTab(QString::fromLatin1(name));
    }
}

} // namespace

// The sizes the primary tabs keep are the ones a plain tab bar measures, also after a label or the
// font changed: a size kept too long would cut a label off.
void SlidingTabsTest::primaryTabsMeasureAsAPlainTabBarAndFollowTheirLabelsAndFont() {
    PrimaryTabBar primary;
    QTabBar plain;
    addTabs(primary);
    addTabs(plain);
    primary.show();
    plain.show();
    const auto sameSizes = [&] {
        for (int i = 0; i < plain.count(); ++i) {
            QCOMPARE(primary.tabRect(i).size(), plain.tabRect(i).size());
        }
        QCOMPARE(primary.sizeHint(), plain.sizeHint());
        QCOMPARE(primary.minimumSizeHint(), plain.minimumSizeHint());
    };
    sameSizes();

    const int before = primary.tabRect(1).width();
    const QString longer = QStringLiteral("Timer of the whole afternoon");
    primary.setTabText(1, longer);
    plain.setTabText(1, longer);
    primary.setExpanding(false);
    plain.setExpanding(false);
    QVERIFY(primary.tabRect(1).width() > before);
    sameSizes();

    QFont larger = primary.font();
    larger.setPixelSize(30);
    primary.setFont(larger);
    plain.setFont(larger);
    sameSizes();
}

int main(int argc, char** argv) {
    // The toolkit's own style, which measures a label in the tab bar's font: under the
    // application's, labels are always measured in the tab font and a new font of the bar
    // changes no size.
    QApplication app(argc, argv);
    SlidingTabsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sliding_tabs_test.moc"
