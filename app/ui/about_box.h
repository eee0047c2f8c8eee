#pragma once

#include "vantrel/app_api.h"

class QWidget;

// Opens the About box window-modally over `parent` and returns at once: the program's icon, name,
// version and build number, its copyright, the libraries it is built with and where their notices
// are, and the build date. The box deletes itself once closed.
void showAboutBox(QWidget* parent, const vantrel::VersionInfo& packageInfo);
