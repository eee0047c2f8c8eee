#include "window_icon.h"

#include <QImage>
#include <QPixmap>

QIcon WindowIcon() {
    QIcon icon;
    for (const WindowIconPixels& size : WindowIconSizes()) {
        // The image reads the pixels in place; the pixmap takes its own copy.
        const QImage image(reinterpret_cast<const uchar*>(size.pixels), size.side, size.side,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
