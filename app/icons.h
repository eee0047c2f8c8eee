#pragma once

#include <QIcon>
#include <QString>

// Icons drawn from the Material Icons font in data/assets. They paint in the palette's text
// colour of the moment (or the button text colour where set), so they follow a change of theme.
enum class IconName {
    Add,        // plus
    Menu,       // three horizontal lines
    ResetClock, // clock with a backward arrow
    PictureInPicture,
    Pause,
    Start, // play
    Next,  // skip to next
    Stop,
    MoreVert,       // the row menu button
    EditOutlined,   // outlined pencil
    DeleteOutlined, // outlined waste bin
    Timer,          // the application's own mark
};

QIcon materialIcon(IconName name);
// Registers the icon font once; false when data/assets holds no icon font. Called by the entry
// and by tests before the first icon is drawn.
bool loadIconFont();
