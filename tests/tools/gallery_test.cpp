// The look, pixel for pixel: every page of the gallery, rendered now, against the screenshots in
// docs/screenshots. The application draws its components itself, so a change to the style, the
// theme or a screen that changes what users see shows here; when it is meant, render the
// gallery again (vantrel_gallery, which writes to docs/screenshots) and look at the new pictures.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Gallery, EveryPageLooksAsItsCommittedScreenshot) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess gallery;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gallery.setProcessEnvironment(environment);
    gallery.start(QStringLiteral(VANTREL_GALLERY), {QStringLiteral("--out"), out.path()});
    ASSERT_TRUE(gallery.waitForFinished(120'000));
    ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();

    const QDir committed(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    const QStringList pages = QDir(out.path()).entryList({QStringLiteral("*.png")});
    EXPECT_GE(pages.size(), 2);
    for (const QString& page : pages) {
        const QImage now =
            QImage(QDir(out.path()).filePath(page)).convertToFormat(QImage::Format_ARGB32);
        const QImage before =
            QImage(committed.filePath(page)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(before.isNull()) << page.toStdString() << " has no committed screenshot";
        ASSERT_EQ(now.size(), before.size()) << page.toStdString();
        int differing = 0;
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x) {
                differing += now.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << page.toStdString() << ": pixels differ from the screenshot";
    }
}

// The packages' icons (the hicolor sizes, the executable's and the About box's 256 x 256) are
// committed pictures of the mark the gallery draws; they must be what it draws now.
TEST(Gallery, TheApplicationIconAtEachSizeIsItsCommittedPicture) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QString rendered = QDir(out.path()).filePath(QStringLiteral("%1.png").arg(side));
        QProcess gallery;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        gallery.setProcessEnvironment(environment);
        gallery.start(QStringLiteral(VANTREL_GALLERY),
                      {QStringLiteral("--app-icon"), rendered, QStringLiteral("--icon-size"),
                       QString::number(side)});
        ASSERT_TRUE(gallery.waitForFinished(60'000));
        ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();

        const QString committed =
            side == 256 ? QStringLiteral(VANTREL_SOURCE_DIR "/assets/vantrel.png")
                        : QStringLiteral(VANTREL_SOURCE_DIR
                                         "/packaging/icons/hicolor/%1x%1/apps/vantrel.png")
                              .arg(side);
        const QImage now = QImage(rendered).convertToFormat(QImage::Format_ARGB32);
        const QImage before = QImage(committed).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(before.isNull()) << committed.toStdString();
        EXPECT_EQ(now, before) << side << " pixels: render it again with vantrel_gallery "
                               << "--app-icon " << committed.toStdString() << " --icon-size "
                               << side;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
