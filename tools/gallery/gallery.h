#pragma once

#include <functional>
#include <map>

#include <QSize>
#include <QString>

class QWidget;

// The pages the gallery can render, by name. A page is built afresh for each theme, after the
// theme has been applied, and rendered at its size.
struct GalleryPage {
    std::function<QWidget*()> create;
    QSize size{400, 720};
};

std::map<QString, GalleryPage>& galleryPages();

// Adds a page at static initialisation: `const bool registered = registerGalleryPage(...);`.
bool registerGalleryPage(const QString& name, GalleryPage page);
