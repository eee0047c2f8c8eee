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
    // Runs once the page is shown, before it is rendered: for states a shown window is needed
    // for, such as the keyboard focus.
    std::function<void(QWidget*)> shown = {};
};

// Gives the keyboard focus to the page's control named `name` as the Tab key would, with the
// focus ring showing.
void focusAsByKeyboard(QWidget* page, const char* name);

std::map<QString, GalleryPage>& galleryPages();

// Adds a page at static initialisation: `const bool registered = registerGalleryPage(...);`.
bool registerGalleryPage(const QString& name, GalleryPage page);
