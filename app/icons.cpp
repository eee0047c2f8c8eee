#include "icons.h"

// Placeholder until the icon font is drawn: no icon.
QIcon materialIcon(IconName) {
    return {};
}

bool loadIconFont() {
    return false;
}
