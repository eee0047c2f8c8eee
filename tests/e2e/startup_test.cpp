/*
 * Starts the installed program on a test X display and checks what can be observed from outside
 * it: screen pixels, window properties, map events, output streams and exit code. A test first
 * prepares its surroundings, such as an altered copy of the installation, a window manager or an
 * odd schedules file, because the program is launched by constructing Program. It then waits for
 * the window or the exit, compares, and in the tests where a window opens asks it to close and
 * expects exit code 0. State that changes while the program runs is polled with waitUntil rather
 * than read once.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "installed_program.h"

namespace {

constexpr ScreenRect windowPlace{10, 10, 400, 720};

// True for an empty list too: all_of then never calls the lambda, so front() is not evaluated on
// an empty vector.
bool uniform(const std::vector<std::uint32_t>& pixels) {
    return std::all_of(pixels.begin(), pixels.end(),
                       [&](std::uint32_t pixel) { return pixel == pixels.front(); });
}

// Counts how often this one window occurs in the probe's list of maps, so a window that was hidden
// and shown again gives 2 and one never shown gives 0.
int mapsOf(X11Probe& x11, std::uint32_t window) {
    const auto& maps = x11.maps();
    return static_cast<int>(std::count(maps.begin(), maps.end(), window));
}

TEST(Startup, TheWindowOpensAtItsPlaceWithTheApplicationInItsFirstFrameAndClosesWithZero) {
    TestSession session;
    X11Probe& x11 = session.x11();
    // Has to be taken before the program starts: it is the background that tells painted pixels
    // from untouched ones.
    const std::vector<std::uint32_t> screenBefore = x11.pixels(windowPlace);

    Program program(session, installedProgram());
    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u) << program.standardError().toStdString();

    // The first picture the screen shows in the window already holds the application.
    std::vector<std::uint32_t> firstFrame;
    // Each poll overwrites firstFrame, so after the wait it holds the very picture that passed the
    // check, not a later one.
    ASSERT_TRUE(waitUntil([&] {
        firstFrame = x11.pixels(windowPlace);
        return fullyPainted(firstFrame, screenBefore, windowPlace.width);
    }));
    EXPECT_FALSE(uniform(firstFrame)) << "the window was shown blank";

    EXPECT_EQ(x11.title(window), "Vantrel");
    EXPECT_EQ(x11.geometry(window), windowPlace);
    EXPECT_EQ(mapsOf(x11, window), 1) << "shown once, when its first frame was there";
    EXPECT_EQ(x11.textProperty(window, "_GTK_THEME_VARIANT"), "light")
        << "light when no portal answers";
    // The icon a task switcher shows, there from the first map: for each size its width, its
    // height, then that many pixels, each the installed theme icon of that size.
    const std::vector<std::uint32_t> icon = x11.cardinalProperty(window, "_NET_WM_ICON");
    std::vector<int> sides;
    // Walks blocks of different lengths. The 16 pixel icon takes 2 + 256 = 258 values, so the 24
    // pixel one starts at 258 and, with 2 + 576 values, ends at 836. The condition makes sure both
    // header values exist before they are read; an empty property skips the loop and fails at the
    // comparison of sides.
    for (std::size_t at = 0; at + 2 <= icon.size();) {
        const auto side = static_cast<int>(icon[at]);
        ASSERT_EQ(icon[at + 1], icon[at]) << "square";
        // Must come before the pixel loop, which indexes up to the end of this block without
        // further checks.
        ASSERT_LE(at + 2 + std::size_t(side) * std::size_t(side), icon.size());
        // The detour through premultiplied alpha rounds the colours of translucent pixels and
        // turns fully transparent ones into 0. The comparison below is exact, so it is made
        // against these rounded values and not against the file's own.
        const QImage installed =
            QImage(QString::fromStdString(installedPrefix()) +
                   QStringLiteral("/share/icons/hicolor/%1x%1/apps/vantrel.png").arg(side))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(installed.isNull()) << "no theme icon of " << side << " pixels";
        int differing = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Pixels are stored row by row: in a 16 pixel icon, x = 3 and y = 2 is value 35
                // after the two header values. Each mismatch adds 1.
                differing += icon[at + 2 + std::size_t(y * side + x)] != installed.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0) << side << " pixels";
        sides.push_back(side);
        at += 2 + std::size_t(side) * std::size_t(side);
    }
    // Compares the order as well as the set, so a missing, repeated or reordered size fails.
    EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 64, 128}));

    x11.requestClose(window);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(program.standardError().toStdString(), "");
}

TEST(Startup, WithoutItsApplicationCodeTheProgramSaysSoAndEndsWithOne) {
    // The test deletes a file of the installation, so it works on a copy. Being declared before
    // the program, the copy is also destroyed after it.
    InstalledCopy copy;
    std::filesystem::remove(copy.path("data/app.so"));
    TestSession session;

    Program program(session, copy.program());
    EXPECT_EQ(program.waitForExit(), 1);
    EXPECT_EQ(program.standardError().toStdString(), "Failed to create view controller.\n");
    EXPECT_TRUE(session.x11().maps().empty()) << "no window was ever shown";
}

TEST(Startup, ApplicationCodeWithoutItsEntryIsRefusedTheSameWay) {
    InstalledCopy copy;
    // Without overwrite_existing, copy_file throws when the target already exists.
    std::filesystem::copy_file(NO_ENTRY_APP_PATH, copy.path("data/app.so"),
                               std::filesystem::copy_options::overwrite_existing);
    TestSession session;

    Program program(session, copy.program());
    EXPECT_EQ(program.waitForExit(), 1);
    EXPECT_EQ(program.standardError().toStdString(), "Failed to create view controller.\n");
}

// Two lower-case digits for each byte, high half first: "Zo\xC3\xAB" becomes 5a6fc3ab. The loop
// variable is unsigned because a negative char would index before the start of digits.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

TEST(Startup, ArgumentsReachTheApplicationCodeAsUtf8InTheirPositions) {
    // The test application reports the arguments it was given on its standard output.
    InstalledCopy copy;
    std::filesystem::copy_file(TEST_APP_PATH, copy.path("data/app.so"),
                               std::filesystem::copy_options::overwrite_existing);
    TestSession session;
    // Covers an empty argument in the middle, which would shift the later ones if dropped,
    // characters of two and three UTF-8 bytes, and a word that starts like an option.
    const std::vector<std::string> arguments = {"a", "", "Zo\xC3\xAB",
                                                "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "-style"};
    QStringList argumentList;
    for (const std::string& argument : arguments) {
        argumentList << QString::fromStdString(argument);
    }

    Program program(session, copy.program(), argumentList);
    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u);
    session.x11().requestClose(window);
    // Waiting for the exit first means the output compared below is complete.
    ASSERT_EQ(program.waitForExit(), 0);

    // Begins with "arguments 5", then "argument [61]" for "a" and "argument []" for the empty one;
    // the brackets keep the empty argument visible.
    std::string expected = "arguments " + std::to_string(arguments.size()) + "\n";
    for (const std::string& argument : arguments) {
        expected += "argument [" + hex(argument) + "]\n";
    }
    EXPECT_EQ(program.standardOutput().toStdString(), expected);
}

} // namespace

namespace {

// Where a window manager puts a frame around the window, the size the program asks for is the
// outer one, frame included, and so is the place.
TEST(WindowManager, TheFrameIsPartOfTheWindowsSizeAndPlace) {
    TestSession session(/*withSessionBus=*/true);
    if (!session.startWindowManager()) {
        GTEST_SKIP() << "no window manager (twm) to run";
    }
    X11Probe& x11 = session.x11();

    Program program(session, installedProgram());
    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u);
    // twm may map the window before it puts its frame around it.
    waitUntil([&] { return x11.frameOf(window) != window; });
    // frameOf gives back the window itself as long as nothing encloses it, hence the comparison
    // with window.
    const std::uint32_t frame = x11.frameOf(window);
    ASSERT_NE(frame, window) << "the window manager did not frame the window";
    EXPECT_TRUE(waitUntil([&] {
        return x11.geometry(frame) == ScreenRect{10, 10, 400, 720};
    })) << "frame at "
        << x11.geometry(frame).x << ", " << x11.geometry(frame).y << ", "
        << x11.geometry(frame).width << " x " << x11.geometry(frame).height;
    EXPECT_LT(x11.geometry(window).height, 720) << "the client area is the rest";

    // Compact mode sets the outer size too.
    Accessibility a11y(session, QStringLiteral("Vantrel"));
    ASSERT_TRUE(a11y.ready());
    for (const QString& control : {QStringLiteral("Timer"), QStringLiteral("Compact mode")}) {
        const auto node = a11y.waitFor(control);
        ASSERT_TRUE(node.has_value()) << control.toStdString();
        click(session, a11y.settledExtents(*node));
    }
    // Looks the window up by title again on each poll; the size check comes first so that front()
    // is not called on an empty list.
    EXPECT_TRUE(waitUntil([&] {
        const auto windows = x11.viewableWindows("Vantrel");
        return windows.size() == 1 &&
               x11.geometry(x11.frameOf(windows.front())) == ScreenRect{10, 10, 400, 250};
    }));

    x11.requestClose(x11.viewableWindows("Vantrel").front());
    EXPECT_EQ(program.waitForExit(), 0);
}

// One case of the parameterised test: name becomes the end of the test's name, and make runs
// before the program starts.
struct OddSchedulesFile {
    const char* name;
    // Puts something other than a file where the schedules file should be.
    void (*make)(const std::string& path);
    // The words that follow the path in the error the window shows.
    const char* what;
};

class OddSchedulesFiles : public testing::TestWithParam<OddSchedulesFile> {};

// A named pipe or a link to an endless device where the schedules file should be: the window
// opens all the same, says what is there, and the thing is left as it is.
TEST_P(OddSchedulesFiles, AreReportedInTheWindowAndLeftAsTheyAre) {
    TestSession session(/*withSessionBus=*/true);
    const std::string path = session.schedulesFile().toStdString();
    // Neither mkfifo nor create_symlink makes missing parent directories.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    GetParam().make(path);
    // symlink_status does not follow links, so the second case records a symlink, not the
    // character device behind it. Replacing the link with a regular file would therefore be
    // noticed at the end.
    const auto kind = std::filesystem::symlink_status(path).type();

    Program program(session, installedProgram());
    const std::uint32_t window = program.waitForWindow();
    ASSERT_NE(window, 0u) << "no window: " << program.standardError().toStdString();
    Accessibility accessibility(session, QStringLiteral("Vantrel"));
    ASSERT_TRUE(accessibility.ready());
    // Both values go into one arg call, so a percent sign followed by a digit in the path is not
    // taken for a placeholder.
    const QString expected =
        QStringLiteral("ERROR: %1 %2")
            .arg(session.schedulesFile(), QString::fromLatin1(GetParam().what));
    EXPECT_TRUE(accessibility.waitFor(expected).has_value())
        << "shown are " << accessibility.shownNames().join(QStringLiteral(", ")).toStdString();

    session.x11().requestClose(window);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind);
}

const OddSchedulesFile oddSchedulesFiles[] = {
    {"NamedPipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     "is a named pipe, not a file"},
    {"LinkToAnEndlessDevice",
     [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
     "is a link to a device, not to a file"},
};

// The generator replaces the default numeric suffixes with the names from the table, which
// therefore have to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, OddSchedulesFiles, testing::ValuesIn(oddSchedulesFiles),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
