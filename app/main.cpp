#include "main.h"

#include <QLabel>
#include <QVBoxLayout>

// Placeholder root until the home page lands.
MyApp::MyApp(AppServices, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Vantrel"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
