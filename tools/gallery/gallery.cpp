#include "gallery.h"

std::map<QString, GalleryPage>& galleryPages() {
    static std::map<QString, GalleryPage> pages;
    return pages;
}

bool registerGalleryPage(const QString& name, GalleryPage page) {
    galleryPages().insert_or_assign(name, std::move(page));
    return true;
}
