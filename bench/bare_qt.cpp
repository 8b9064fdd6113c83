// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up: a bare Qt Widgets main window with one label; with --full-screen, the
// same window full screen.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("a")));
    window.resize(601, 595);
    if (app.arguments().contains(QStringLiteral("--full-screen")))
        window.showFullScreen();
    else
        window.show();
    return app.exec();
}
