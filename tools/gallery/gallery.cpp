/*
 * Keeps the registry of pages, filled during static initialisation and later read by name, and
 * moves the keyboard focus for pages that ask for it.
 */
#include "gallery.h"

#include <QApplication>
#include <QWidget>

#include "style/focus_ring_style.h"

std::map<QString, GalleryPage>& galleryPages() {
    // Created on the first call, so pages can register from other source files whatever order
    // their initialisers run in.
    static std::map<QString, GalleryPage> pages;
    return pages;
}

bool registerGalleryPage(const QString& name, GalleryPage page) {
    // Registering a name again replaces the earlier page.
    galleryPages().insert_or_assign(name, std::move(page));
    return true;
}

void focusAsByKeyboard(QWidget* page, const char* name) {
    // The one shown: a layout that is not shown may hold a control of the same name.
    QWidget* control = nullptr;
    for (QWidget* candidate : page->findChildren<QWidget*>(QLatin1String(name))) {
        if (candidate->isVisible()) {
            control = candidate;
            break;
        }
    }
    if (control == nullptr) {
        return;
    }
    control->setFocus(Qt::TabFocusReason);
    if (FocusRingStyle* style = FocusRingStyle::ofApplication()) {
        style->setFocusVisible(true);
    }
    QApplication::processEvents();
}
