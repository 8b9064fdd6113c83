// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_u_nagraj.h"

#include <QDialog>
#include <QTimer>

#include <vector>

/// A parent's own voice for the letters: records each one from the microphone into the user's
/// sound folder, plays what the board will play, and goes back to the program's voice. Opened
/// with `tirnela --nagraj`, never from the board.
class TFNagraj : public QDialog, public Ui::TFNagraj
{
    Q_OBJECT

public:
    static constexpr int kLetters = 9;
    static constexpr int kLimitMs = 3000;
    // How long the microphone may take to open.
    static constexpr int kOpenLimitMs = 5000;

    explicit TFNagraj(QWidget *parent = nullptr);

    /// The user's file for the letter in row `row` (0 to 8), whether it exists or not.
    static QString userFile(int row);

    void NagrajClick(int row);
    void PosluchajClick(int row);
    void PrzywrocClick(int row);

    QTimer *TimerPoziom;
    QTimer *TimerMikrofon;

private:
    void recorded(int row, const std::vector<qint16> &samples, const QString &error);
    void endRecording();
    void showState(int row);
    QString letter(int row) const;
    // For a message about a recording not kept: that the parent's earlier one still holds.
    QString unchanged(int row) const;

    // The layout's control of the row, by its name there: BNagraj, BPosluchaj, BPrzywroc,
    // Poziom, LStan or LLitera, and the row's number.
    template<typename Control> Control *inRow(const char *name, int row) const;

    int m_recordingRow = -1;
};
