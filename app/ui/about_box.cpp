#include "ui/about_box.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include "main.h"
#include "style/icons.h"

void showAboutBox(QWidget* parent, const vantrel::VersionInfo& packageInfo) {
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("About ") + MyApp::title);
    box->setIconPixmap(applicationIcon().pixmap(QSize(64, 64)));
    box->setText(QStringLiteral("<h3>%1</h3><p>%2+%3</p>")
                     .arg(MyApp::title, QString::fromStdString(packageInfo.version).toHtmlEscaped(),
                          QString::fromStdString(packageInfo.buildNumber).toHtmlEscaped()));
    // The libraries' licences ask for their notices to be named beside the program's own; the
    // lines are kept short so that the box stays within the window.
    box->setInformativeText(QStringLiteral("Copyright © " VANTREL_COPYRIGHT_YEAR
                                           " " VANTREL_ORGANIZATION ".\nAll rights reserved.\n\n"
                                           "Built with Qt 6 (LGPL 3.0) and, on\n"
                                           "Windows, the MinGW-w64 runtime:\n"
                                           "see THIRD-PARTY-NOTICES.txt with the\n"
                                           "program (/usr/share/doc/vantrel).\n\n"
                                           "Build date: ") +
                            QString::fromLatin1(buildDate));
    box->setStandardButtons(QMessageBox::Close);
    // Some styles give the standard buttons icons of their own; this one is text only.
    box->button(QMessageBox::Close)->setIcon(QIcon());
    box->setWindowModality(Qt::WindowModal);
    box->open();
}
