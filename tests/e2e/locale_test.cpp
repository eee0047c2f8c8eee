#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"

namespace {

constexpr ScreenRect windowPlace{10, 10, 400, 720};

// The processor time a process has used so far, in clock ticks.
long long cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // The fields after the name, which is in brackets and may hold spaces: state, then ten more
    // before the user and system times.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// Whether the process goes idle: in some stretch of a second or more it uses under a tenth of a
// core. One that sleeps passes at its first stretch; one that spins never does.
bool goesIdle(qint64 pid) {
    const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
    QElapsedTimer stretch;
    stretch.start();
    long long before = cpuTicks(pid);
    return waitUntil([&] {
        if (stretch.elapsed() < 1000) {
            return false;
        }
        const long long now = cpuTicks(pid);
        const double share = static_cast<double>(now - before) / ticksPerSecond /
                             (static_cast<double>(stretch.restart()) / 1000.0);
        before = now;
        return now >= 0 && share < 0.1;
    });
}

QByteArray fixture() {
    QFile file(QStringLiteral(E2E_FIXTURES "/schedules_locales.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's identity: a save puts a new file in the place of the old one.
ino_t inode(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The control shown with `description`, once there is one.
std::optional<Accessibility::Node> described(Accessibility& a11y, const QString& description) {
    std::optional<Accessibility::Node> node;
    waitUntil([&] {
        node = a11y.findIf(
            [&](const Accessibility::Node& at) { return a11y.description(at) == description; });
        return node.has_value();
    });
    return node;
}

// The name of the control shown with `description`, once there is one.
QString nameDescribed(Accessibility& a11y, const QString& description) {
    const std::optional<Accessibility::Node> node = described(a11y, description);
    return node ? a11y.name(*node) : QStringLiteral("(not shown)");
}

// What the forecast of the fixture's default schedule, which has not started, may say at a
// moment between `from` and `to`: the whole plan (nothing, 5:09 and 65:09) from then, to the
// nearest minute, in the time format of `locale` to the minute.
QStringList forecastsBetween(const char* locale, const QDateTime& from, const QDateTime& to) {
    constexpr qint64 planMs = qint64{70 * 60 + 18} * 1000;
    const QLocale system(QString::fromLatin1(locale));
    QString format = system.timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    const auto nearestMinute = [](const QDateTime& at) {
        return (at.toMSecsSinceEpoch() + planMs + 30'000) / 60'000;
    };
    QStringList texts;
    for (qint64 minute = nearestMinute(from); minute <= nearestMinute(to); ++minute) {
        texts << QStringLiteral("Would end about ") +
                     system.toString(QDateTime::fromMSecsSinceEpoch(minute * 60'000).time(),
                                     format);
    }
    return texts;
}

// Blanks the part of a picture of the window that `box` (on the screen) covers.
void blank(std::vector<std::uint32_t>& picture, const QRect& box) {
    const QRect window(windowPlace.x, windowPlace.y, windowPlace.width, windowPlace.height);
    const QRect covered = box.intersected(window).translated(-window.topLeft());
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        for (int x = covered.left(); x <= covered.right(); ++x) {
            picture[std::size_t(y) * std::size_t(windowPlace.width) + std::size_t(x)] = 0;
        }
    }
}

// The window's picture once it has stopped changing (a tab slides in): the same in two looks a
// tenth of a second apart.
std::vector<std::uint32_t> settledPicture(X11Probe& x11) {
    std::vector<std::uint32_t> last = x11.pixels(windowPlace);
    QElapsedTimer since;
    since.start();
    waitUntil([&] {
        if (since.elapsed() < 100) {
            return false;
        }
        std::vector<std::uint32_t> now = x11.pixels(windowPlace);
        const bool same = now == last;
        last = std::move(now);
        since.restart();
        return same;
    });
    return last;
}

const std::string_view tabs[] = {"Schedule", "Timer", "Summary"};

// What a run of the program showed and wrote.
struct Observed {
    std::vector<std::vector<std::uint32_t>> pictures; // each tab's, in the order of `tabs`
    QByteArray written;
};

// Starts the program in `locale` on the locales fixture, checks what it shows of each tab and
// that it goes idle, saves the schedule, and closes it. Each tab's picture is compared with the
// one `reference` holds when there is one; the forecast line, which tells the time of day in the
// locale's format, is checked by its text and left out of the pictures.
void run(const char* locale, const Observed* reference, Observed& observed) {
    TestSession session(/*withSessionBus=*/true);
    ASSERT_TRUE(session.storeSchedules(fixture()));
    X11Probe& x11 = session.x11();
    const std::vector<std::uint32_t> screenBefore = x11.pixels(windowPlace);

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
    environment.insert(QStringLiteral("LOCPATH"), QStringLiteral(E2E_LOCALES));
    Program program(session, installedProgram(), {}, environment);

    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u) << "no window; " << program.standardError().toStdString();
    ASSERT_TRUE(waitUntil([&] {
        return fullyPainted(x11.pixels(windowPlace), screenBefore, windowPlace.width);
    })) << "the window was never painted";
    Accessibility a11y(session, QStringLiteral("Vantrel"));
    ASSERT_TRUE(a11y.ready()) << "the program is not on the accessibility bus";

    // Each segment's planned length as the list shows it: minutes, a colon, seconds of two digits.
    for (const auto& [segment, length] :
         {std::pair{"Açılış ıI iİ", "-1:-30"}, {"Opening", "5:09"}, {"Long", "65:09"}}) {
        const auto row = a11y.waitFor(QString::fromUtf8(segment), QStringLiteral("list item"));
        ASSERT_TRUE(row.has_value()) << segment << " is not listed; shown are " << shown(a11y);
        EXPECT_EQ(a11y.description(*row).toStdString(), length) << segment;
    }
    EXPECT_TRUE(goesIdle(program.processId())) << "the program keeps a core busy";

    // The keyboard starts on the tabs: Right goes to the next one.
    for (const std::string_view tab : tabs) {
        if (tab != tabs[0]) {
            session.xdotool({"key", "Right"});
        }
        QRect forecastBox;
        if (tab == "Timer") {
            EXPECT_EQ(nameDescribed(a11y, QStringLiteral("Time left in the segment")).toStdString(),
                      "-01:30");
            const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
            const std::optional<Accessibility::Node> forecast =
                described(a11y, QStringLiteral("When the schedule ends by its plan"));
            ASSERT_TRUE(forecast.has_value()) << "no forecast; shown are " << shown(a11y);
            const QString said = a11y.name(*forecast);
            const QStringList expected =
                forecastsBetween(locale, before, QDateTime::currentDateTime());
            EXPECT_TRUE(expected.contains(said))
                << said.toStdString() << " is none of " << expected.join(", ").toStdString();
            forecastBox = a11y.settledExtents(*forecast);
            EXPECT_FALSE(forecastBox.isEmpty());
        } else if (tab == "Summary") {
            for (const char* row : {"Açılış ıI iİ, 00:00", "Opening, 00:00", "Long, 00:00"}) {
                EXPECT_TRUE(a11y.waitFor(QString::fromUtf8(row), QStringLiteral("list item")))
                    << row << " is not shown; shown are " << shown(a11y);
            }
        }
        const auto looked = [&](std::vector<std::uint32_t> picture) {
            blank(picture, forecastBox);
            return picture;
        };
        if (reference == nullptr) {
            observed.pictures.push_back(looked(settledPicture(x11)));
            continue;
        }
        const std::vector<std::uint32_t>& expected =
            reference->pictures.at(observed.pictures.size());
        std::vector<std::uint32_t> picture;
        EXPECT_TRUE(waitUntil([&] {
            picture = looked(x11.pixels(windowPlace));
            return picture == expected;
        })) << "the "
            << tab << " tab looks otherwise than in the C locale";
        observed.pictures.push_back(std::move(picture));
    }

    // Saving the schedule under its own title writes the whole file again.
    const ino_t before = inode(session.schedulesFile());
    session.xdotool({"key", "ctrl+s"});
    ASSERT_TRUE(a11y.waitFor(QStringLiteral("Schedule title"), QStringLiteral("text")))
        << "no Save dialog; shown are " << shown(a11y);
    const auto save = a11y.waitFor(QStringLiteral("Save"), QStringLiteral("push button"));
    ASSERT_TRUE(save.has_value()) << shown(a11y);
    ASSERT_TRUE(a11y.doAction(*save));
    EXPECT_TRUE(waitUntil([&] { return inode(session.schedulesFile()) != before; }))
        << "the file was not saved";
    observed.written = session.storedSchedules();

    x11.requestClose(window);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(program.standardError().toStdString(), "");
}

struct LocaleCase {
    const char* name;
    const char* locale;
};

// Names the case by its locale where a test's parameter is shown.
void PrintTo(const LocaleCase& row, std::ostream* out) {
    *out << row.locale;
}

class Locale : public testing::TestWithParam<LocaleCase> {};

// The program in the locale a user's desktop gives it behaves as it does in the C locale: it
// draws, goes idle, shows the same pictures with the same ASCII digits, and reads and writes the
// schedules file byte for byte.
TEST_P(Locale, TheProgramRunsAsInTheCLocale) {
    const char* const locale = GetParam().locale;
    Observed reference;
    if (std::string(locale) != "C") {
        // The locale is there and the C library takes it, else the program would fall back to
        // the C locale without a word and this test would prove nothing.
        ::setenv("LOCPATH", E2E_LOCALES, 1);
        locale_t loaded = ::newlocale(LC_ALL_MASK, locale, nullptr);
        ASSERT_NE(loaded, nullptr) << "no locale " << locale << " in " E2E_LOCALES
                                   << " (the ctest fixture test_locales makes it)";
        ::freelocale(loaded);
        ASSERT_NO_FATAL_FAILURE(run("C", nullptr, reference));
    }

    Observed observed;
    ASSERT_NO_FATAL_FAILURE(
        run(locale, reference.pictures.empty() ? nullptr : &reference, observed));
    EXPECT_EQ(observed.written.toStdString(), fixture().toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Locales, Locale,
    testing::Values(LocaleCase{"C", "C"}, LocaleCase{"English", "en_US.UTF-8"},
                    LocaleCase{"German", "de_DE.UTF-8"}, LocaleCase{"French", "fr_FR.UTF-8"},
                    LocaleCase{"Russian", "ru_RU.UTF-8"}, LocaleCase{"Turkish", "tr_TR.UTF-8"},
                    LocaleCase{"Arabic", "ar_EG.UTF-8"}, LocaleCase{"Hindi", "hi_IN.UTF-8"},
                    LocaleCase{"Japanese", "ja_JP.UTF-8"}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

} // namespace
