#include "system_fonts.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QFontDatabase>
#include <QWidget>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

namespace vantrel::engine {

#ifndef _WIN32
// (engine_win32.cpp has the Windows reload, which has no font configuration to read again.)
namespace {

// The file of some font fontconfig knows, or empty when it knows none.
QByteArray anyFontFile() {
    QByteArray file;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    if (fonts != nullptr) {
        for (int i = 0; i < fonts->nfont && file.isEmpty(); ++i) {
            FcChar8* path = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) == FcResultMatch) {
                file = reinterpret_cast<const char*>(path);
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

void reloadSystemFonts() {
    // A full reload: FcInitBringUptoDate would look at the font folders only once its rescan
    // interval has passed.
    FcInitReinitialize();
    // Qt lists the fonts again only after its font database was invalidated, and the one public
    // way to do that is to remove an application font. Registering a system font's file as one
    // and removing it again leaves the fonts as they were, the application's own included.
    const QByteArray file = anyFontFile();
    if (file.isEmpty()) {
        return;
    }
    const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(file));
    if (id >= 0) {
        QFontDatabase::removeApplicationFont(id);
    }
}
#endif

void notifyFontChange(QWidget* root) {
    QEvent change(QEvent::FontChange);
    QApplication::sendEvent(root, &change);
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        QApplication::sendEvent(widget, &change);
    }
}

} // namespace vantrel::engine
