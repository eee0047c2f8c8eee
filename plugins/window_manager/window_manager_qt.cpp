// The window-management plug-in over Qt: sizes the top-level window and keeps it above others.

#include <cmath>
#include <optional>
#include <string>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QWidget>

#include "window_manager/window_manager_plugin.h"

namespace {

QWidget* topLevelWindow(VtPluginRegistrarRef registrar) {
    return static_cast<QWidget*>(VtRegistrarGetTopLevelWindow(registrar));
}

std::optional<QJsonObject> argumentObject(const char* json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// A window length in logical pixels: a whole JSON number within what Qt can size a widget to.
std::optional<int> lengthArgument(const QJsonObject& arguments, const char* key) {
    const QJsonValue value = arguments.value(QLatin1String(key));
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (!(number >= 1 && number <= QWIDGETSIZE_MAX) || std::floor(number) != number) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// Gives `window` the outer size `size`, frame included, where the window system tells the frame.
void resizeOuter(QWidget* window, QSize size) {
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    window->resize(size - frame);
}

void setAlwaysOnTop(QWidget* window, bool alwaysOnTop) {
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == alwaysOnTop) {
        return;
    }
    const bool visible = window->isVisible();
    const QPoint position = window->pos();
    // Changing a window's flags hides it; show it again where it was.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, alwaysOnTop);
    if (visible) {
        window->show();
    }
    window->move(position);
}

void handleMethod(const char* method, const char* argumentsJson, VtReplyRef reply, void* userData) {
    auto registrar = static_cast<VtPluginRegistrarRef>(userData);
    const std::string name(method);
    if (name == "ensureInitialized") {
        VtReplySuccess(reply, "null");
        return;
    }
    if (name != "setSize" && name != "setAlwaysOnTop") {
        VtReplyError(reply, ("The window manager has no method \"" + name + "\".").c_str());
        return;
    }
    const std::optional<QJsonObject> arguments = argumentObject(argumentsJson);
    if (!arguments) {
        VtReplyError(reply, ("The arguments of " + name + " are not a JSON object.").c_str());
        return;
    }
    QWidget* window = topLevelWindow(registrar);
    if (window == nullptr) {
        VtReplyError(reply, "There is no window to manage yet.");
        return;
    }
    if (name == "setSize") {
        const std::optional<int> width = lengthArgument(*arguments, "width");
        const std::optional<int> height = lengthArgument(*arguments, "height");
        if (!width || !height) {
            VtReplyError(reply, "setSize needs a whole \"width\" and \"height\" of at least 1.");
            return;
        }
        resizeOuter(window, QSize(*width, *height));
    } else {
        const QJsonValue onTop = arguments->value(QLatin1String("alwaysOnTop"));
        if (!onTop.isBool()) {
            VtReplyError(reply, "setAlwaysOnTop needs a true or false \"alwaysOnTop\".");
            return;
        }
        setAlwaysOnTop(window, onTop.toBool());
    }
    VtReplySuccess(reply, "null");
}

} // namespace

extern "C" void WindowManagerPluginRegister(VtPluginRegistrarRef registrar) {
    VtRegistrarSetMethodHandler(registrar, "window_manager", handleMethod, registrar);
}
