#pragma once

#include <functional>
#include <map>

#include <QSize>
#include <QString>

#include "model/forecast.h"

class QWidget;

// When the sample schedules started: 10:00 on 15 February 2025. The gallery shows the time of day
// in UTC and in the English (United States) format, so that a picture is the same wherever and
// whenever it is rendered.
inline constexpr WallTime sampleStart{std::chrono::seconds{1'739'613'600}};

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
