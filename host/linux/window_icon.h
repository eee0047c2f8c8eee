#pragma once

#include <cstdint>
#include <span>

#include <QIcon>

// One size of the window's icon: `side` x `side` pixels, premultiplied ARGB, row by row.
struct WindowIconPixels {
    int side;
    const std::uint32_t* pixels;
};

// The sizes the build made from the application's mark (window_icon_pixels.cpp, generated from
// packaging/icons), smallest first.
std::span<const WindowIconPixels> WindowIconSizes();

// The icon that the window manager and a task switcher show for the window: the mark at the
// hicolor theme's sizes up to 128 pixels, which covers a task bar's 64 at a scale of 200 %. The
// pixels are in the program ready to use, so giving the icon decodes nothing and loads none of
// Qt's image format plug-ins.
QIcon WindowIcon();
