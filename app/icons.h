#pragma once

#include <QIcon>
#include <QString>

// Icons drawn from the Material Icons font in data/assets. They paint in the text colour of the
// widget that draws them, as its palette and the style sheet give it at that moment (the
// application palette's text colour outside a paint), so they follow a change of theme and
// the disabled state with no work from the screen.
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
// The application's own icon (assets/vantrel.png), built into the program.
QIcon applicationIcon();
// Registers the icon font once; false when data/assets holds no icon font. Called by the entry
// and by tests before the first icon is drawn.
bool loadIconFont();

// The family name the icon font was registered under ("Material Icons").
QString iconFontFamily();
// The glyph of an icon in the icon font, as text to draw in iconFontFamily(). Drawn as text,
// EditOutlined is the filled pencil: only its icon traces it hollow.
QString iconGlyph(IconName name);
