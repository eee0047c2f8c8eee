// The screen-information plug-in over Qt: the screens with their logical geometry and scale.

#include <string>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

#include "screen_info/screen_info_plugin.h"

namespace {

// Asks Qt afresh at each call, so a screen plugged in or a changed scale shows in the next answer.
// With no screens the result is an empty array, not an error.
QByteArray screensJson() {
    QJsonArray screens;
    // Comparing pointers below is enough to tell the primary screen from the others, even when two
    // screens share a name.
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        screens.append(QJsonObject{
            {QStringLiteral("name"), screen->name()},
            {QStringLiteral("x"), geometry.x()},
            {QStringLiteral("y"), geometry.y()},
            {QStringLiteral("width"), geometry.width()},
            {QStringLiteral("height"), geometry.height()},
            {QStringLiteral("scaleFactor"), screen->devicePixelRatio()},
            {QStringLiteral("primary"), screen == primary},
        });
    }
    return QJsonDocument(screens).toJson(QJsonDocument::Compact);
}

void handleMethod(const char* method, const char*, VtReplyRef reply, void*) {
    const std::string name(method);
    if (name == "getScreens") {
        // The byte array is a temporary that lives until this call returns, which keeps the
        // pointer valid throughout it.
        VtReplySuccess(reply, screensJson().constData());
        return;
    }
    VtReplyError(reply, ("The screen information has no method \"" + name + "\".").c_str());
}

} // namespace

extern "C" void ScreenInfoPluginRegister(VtPluginRegistrarRef registrar) {
    VtRegistrarSetMethodHandler(registrar, "screen_info", handleMethod, nullptr);
}
