// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/letters.h"
#include "ui_u_nagraj.h"

#include <QDialog>
#include <QTimer>

#include <vector>

/// A parent's own voice for the letters, for the question "Znajdź literę" asks before one, for
/// the syllables of a consonant chosen above the rows, and for the words of the child's plan, one
/// chosen at a time: records each from the microphone into the user's sound folder, plays what
/// the board will play, and goes back to the program's voice. Opened with `tirnela --nagraj`,
/// never from the board.
class TFNagraj : public QDialog, public Ui::TFNagraj
{
    Q_OBJECT

public:
    static constexpr int kLetters = kTileCount;
    // The letters, then the question.
    static constexpr int kRows = kLetters + 1;
    static constexpr int kLimitMs = 3000;
    // How long the microphone may take to open.
    static constexpr int kOpenLimitMs = 5000;

    explicit TFNagraj(QWidget *parent = nullptr);

    /// The sound of row `row` (0 to 9), as the board looks it up: a letter's or the question's,
    /// or with a consonant (by its place in the syllables' order) that syllable's; empty for a
    /// syllable Polish does not write and for the question's row.
    static QByteArray sound(int row, int consonant = -1);
    /// The user's file for the sound of row `row`, whether it exists or not.
    static QString userFile(int row, int consonant = -1);
    /// The user's file for a word's recording, whether it exists or not.
    static QString userWordFile(const QString &word);
    /// The words the words' activities may put on the board for the child chosen last, in their
    /// order; every word where no child was chosen yet.
    static QStringList planWords();

    /// The consonant whose syllables the rows record, or -1 for the letters and the question.
    int consonant() const { return m_consonant; }
    void chooseConsonant(int consonant);
    /// The word the first row records, or empty where the rows record letters or syllables, or
    /// where the child's plan spells no word.
    QString word() const { return m_word; }
    void chooseWord(const QString &word);

    void recordClick(int row);
    void listenClick(int row);
    void restoreClick(int row);

    QTimer *TimerPoziom;
    QTimer *TimerMikrofon;

private:
    void recorded(int row, const std::vector<qint16> &samples, const QString &error);
    void endRecording();
    void showState(int row);
    void showRows();
    // What the row records now, as the board looks it up, or empty for a row not in use.
    QByteArray soundOf(int row) const;
    QString ownFile(int row) const;
    QString letter(int row) const;
    // For a message about a recording not kept: that the parent's earlier one still holds.
    QString unchanged(int row) const;

    // The layout's control of the row, by its name there: BNagraj, BPosluchaj, BPrzywroc,
    // Poziom, LStan or LLitera, and the row's number.
    template<typename Control> Control *inRow(const char *name, int row) const;

    int m_recordingRow = -1;
    int m_consonant = -1;
    // The words: one row, for m_word, or none where the child's plan spells no word yet.
    bool m_words = false;
    QString m_word;
};
