// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "okna.h"
#include "platform/application.h"
#include "platform/sound.h"
#include "platform/windowsystem.h"
#include "u_nagraj.h"
#include "u_operacje.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    chooseWindowSystem(argc, argv);
    Application app(argc, argv);
    restoreWindowSystemChoice();
    SoundPlayer sound;
    // A parent's own window, apart from the board, so that no child's click can reach it.
    if (app.arguments().contains(QStringLiteral("--nagraj"))) {
        TFNagraj nagraj;
        nagraj.show();
        return app.exec();
    }
    UtworzOkna();
    FOperacje->show();
    // The audio device opens once the board is up, so that it never delays the first paint.
    QTimer::singleShot(0, &sound, &SoundPlayer::prepare);
    const int result = app.exec();
    ZwolnijOkna();
    return result;
}
