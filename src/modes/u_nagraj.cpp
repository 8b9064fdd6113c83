// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "u_nagraj.h"

#include "logic/family.h"
#include "logic/recording.h"
#include "logic/syllables.h"
#include "logic/words.h"
#include "platform/palette.h"
#include "platform/sound.h"
#include "platform/soundfiles.h"
#include "platform/timer.h"
#include "u_znajdz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

// The layout names its row controls with a base name and a number counted from one, so row 0 of
// "BNagraj" is the widget "BNagraj1". A control renamed in the form compiles as before and is
// missed only here, by the assertion, in a build that keeps assertions.
template<typename Control> Control *TFNagraj::inRow(const char *name, int row) const
{
    auto *control = findChild<Control *>(QLatin1String(name) + QString::number(row + 1));
    Q_ASSERT(control);
    return control;
}

// Each row's buttons are wired to one handler by a lambda holding the row number, so the handlers
// need no sender.
TFNagraj::TFNagraj(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    useLayoutPalette(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    for (int row = 0; row < kRows; ++row) {
        connect(inRow<QPushButton>("BNagraj", row), &QPushButton::clicked, this,
                [this, row] { recordClick(row); });
        connect(inRow<QPushButton>("BPosluchaj", row), &QPushButton::clicked, this,
                [this, row] { listenClick(row); });
        connect(inRow<QPushButton>("BPrzywroc", row), &QPushButton::clicked, this,
                [this, row] { restoreClick(row); });
        showState(row);
    }
    connect(BZamknij, &QPushButton::clicked, this, &QDialog::close);
    // The rows stay where they are when the question's row hides for the syllables.
    Litery->setColumnMinimumWidth(0, LLitera10->sizeHint().width());
    // The order of these items is a rule shared with `chooseConsonant` and `chooseWord`: index 0
    // is the letters, 1 to N the N consonants, N + 1 the words. An item added elsewhere than at
    // the end would shift them all.
    CBCo->addItem(QStringLiteral("litery i pytanie"));
    for (const QString &c : syllables::consonants())
        CBCo->addItem(QStringLiteral("sylaby z %1").arg(c.toUpper()));
    CBCo->addItem(QStringLiteral("wyrazy"));
    // `activated` comes only from the user's choice, so the `setCurrentIndex` calls in the two
    // choosing methods do not come back here. Index 0 becomes consonant -1, which stands for the
    // letters and the question.
    connect(CBCo, &QComboBox::activated, this, [this](int index) {
        if (index > syllables::consonants().size())
            chooseWord(CBWyraz->currentText());
        else
            chooseConsonant(index - 1);
    });
    CBWyraz->addItems(planWords());
    connect(CBWyraz, &QComboBox::activated, this,
            [this](int index) { chooseWord(CBWyraz->itemText(index)); });
    LWyraz->hide();
    CBWyraz->hide();

    TimerPoziom = namedTimer(this, "TimerPoziom", 50, Ticks::Repeatedly, this, [this] {
        if (m_recordingRow >= 0 && SoundPlayer::instance())
            inRow<QProgressBar>("Poziom", m_recordingRow)
                    ->setValue(int(SoundPlayer::instance()->recordingLevel() * 100));
    });
    // A capture device that hangs (a stopped sound server) never answers; the window does not
    // wait for it beyond this, counted from the press while it opens and from its opening while
    // it records.
    TimerMikrofon = namedTimer(this, "TimerMikrofon", kOpenLimitMs, Ticks::Once, this, [this] {
        // Whether or not stopping brings a result, the window is released below. A result that
        // comes while no row is recording is dropped by the row test in `recorded`.
        if (SoundPlayer *player = SoundPlayer::instance())
            player->stopRecording();
        endRecording();
        LKomunikat->setText(QStringLiteral("Mikrofon nie odpowiada. Sprawdź, czy jest podłączony, "
                                           "i spróbuj jeszcze raz."));
    });
}

// A consonant of 0 or more picks a syllable, and then an empty path means that the row has none.
// Below 0, the rows under `kLetters` are the letters and what follows is the question.
QByteArray TFNagraj::sound(int row, int consonant)
{
    if (consonant >= 0) {
        const QString syllable = syllables::syllable(consonant, row);
        return syllable.isEmpty() ? QByteArray() : syllables::soundPath(syllable);
    }
    return row < kLetters ? letters::soundPath(row) : FindLetter::kQuestion;
}

// An own recording lies under the user's folder at the same relative path as the program's sound,
// so one path names both.
QString TFNagraj::userFile(int row, int consonant)
{
    return QDir(userSoundFolder()).filePath(QString::fromUtf8(sound(row, consonant)));
}

QString TFNagraj::userWordFile(const QString &word)
{
    return QDir(userSoundFolder()).filePath(QString::fromUtf8(words::soundPath(word)));
}

QStringList TFNagraj::planWords()
{
    // As the words' board chooses them: the plan's letters, and its consonant the last one met.
    const int id = family::lastChild();
    family::Plan plan;
    int lastConsonant = int(syllables::consonants().size()) - 1;
    // Without a last child the default plan is used with all the consonants.
    if (id > 0) {
        plan = family::child(id).plan;
        lastConsonant = plan.consonant;
    }
    QList<int> consonants;
    // With the plan's consonant at 2, the list is 0, 1 and 2. The second bound keeps a plan's
    // number past the end of the consonants from adding indexes that do not exist.
    for (int c = 0; c <= lastConsonant && c < syllables::consonants().size(); ++c)
        consonants << c;
    QStringList list;
    for (const words::Word &word : words::within(plan.inPlay, consonants))
        list << word.text;
    return list;
}

// For a word only the first row has a sound; the empty path of the others is what makes `showRows`
// hide them.
QByteArray TFNagraj::soundOf(int row) const
{
    if (!m_words)
        return sound(row, m_consonant);
    return row == 0 && !m_word.isEmpty() ? words::soundPath(m_word) : QByteArray();
}

QString TFNagraj::ownFile(int row) const
{
    return QDir(userSoundFolder()).filePath(QString::fromUtf8(soundOf(row)));
}

void TFNagraj::chooseConsonant(int consonant)
{
    // The file to save is worked out from the current choice when the recording ends, not when it
    // starts. Changing the choice in between would put the voice under another sound's name.
    if (m_recordingRow >= 0)
        return;
    m_consonant = consonant;
    m_words = false;
    m_word.clear();
    CBCo->setCurrentIndex(consonant + 1);
    showRows();
}

void TFNagraj::chooseWord(const QString &word)
{
    if (m_recordingRow >= 0)
        return;
    m_consonant = -1;
    m_words = true;
    m_word = word;
    CBCo->setCurrentIndex(int(syllables::consonants().size()) + 1);
    // With no words in the plan the text is empty, `findText` gives -1 and nothing is selected;
    // `showRows` then explains why no row is left.
    CBWyraz->setCurrentIndex(CBWyraz->findText(word));
    showRows();
}

void TFNagraj::showRows()
{
    LWyraz->setVisible(m_words);
    CBWyraz->setVisible(m_words);
    for (int row = 0; row < kRows; ++row) {
        const bool recordable = !soundOf(row).isEmpty();
        const char *controls[]
                = {"LLitera", "BNagraj", "BPosluchaj", "BPrzywroc", "Poziom", "LStan"};
        for (const char *name : controls)
            inRow<QWidget>(name, row)->setVisible(recordable);
        // These labels are also what `letter` quotes in the messages, so they must be set before a
        // row is used. The question's row keeps its own text.
        if (row < kLetters)
            inRow<QLabel>("LLitera", row)
                    ->setText(m_words           ? m_word
                              : m_consonant < 0 ? syllables::vowel(row)
                                                : syllables::syllable(m_consonant, row));
        if (recordable)
            showState(row);
    }
    LKomunikat->clear();
    if (m_words && m_word.isEmpty())
        LKomunikat->setText(QStringLiteral("Litery i spółgłoski dziecka nie składają się jeszcze "
                                           "w żaden wyraz."));
}

QString TFNagraj::letter(int row) const
{
    return QStringLiteral("„%1”").arg(inRow<QLabel>("LLitera", row)->text());
}

// Added to the messages of a failed recording, and empty where there was no earlier one to speak
// of.
QString TFNagraj::unchanged(int row) const
{
    return QFileInfo::exists(ownFile(row))
                   ? QStringLiteral(" Poprzednie nagranie zostało bez zmian.")
                   : QString();
}

// The file's existence is the only record of whose voice a row has, so this must be called after
// each change to the file.
void TFNagraj::showState(int row)
{
    const bool own = QFileInfo::exists(ownFile(row));
    inRow<QLabel>("LStan", row)
            ->setText(own ? QStringLiteral("twój głos") : QStringLiteral("głos programu"));
    inRow<QPushButton>("BPrzywroc", row)->setEnabled(own && m_recordingRow < 0);
}

void TFNagraj::recordClick(int row)
{
    SoundPlayer *player = SoundPlayer::instance();
    // The recording row's button is also its stop button. Nothing is reset here: the row stays
    // busy until the result reaches `recorded` or `TimerMikrofon` runs out.
    if (m_recordingRow == row) {
        if (player)
            player->stopRecording();
        return;
    }
    if (m_recordingRow >= 0 || !player)
        return;
    m_recordingRow = row;
    CBCo->setEnabled(false);
    CBWyraz->setEnabled(false);
    for (int other = 0; other < kRows; ++other) {
        inRow<QPushButton>("BNagraj", other)->setEnabled(other == row);
        inRow<QPushButton>("BPosluchaj", other)->setEnabled(false);
        inRow<QPushButton>("BPrzywroc", other)->setEnabled(false);
    }
    inRow<QPushButton>("BNagraj", row)->setText(QStringLiteral("Zatrzymaj"));
    LKomunikat->setText(
            m_words            ? QStringLiteral("Nagrywam %1… Powiedz wyraz.").arg(letter(row))
            : m_consonant >= 0 ? QStringLiteral("Nagrywam %1… Powiedz sylabę.").arg(letter(row))
            : row < kLetters   ? QStringLiteral("Nagrywam %1… Powiedz literę.").arg(letter(row))
                               : QStringLiteral("Nagrywam pytanie… Powiedz „Gdzie jest”."));
    // The first callback brings the samples or an error. The second, on the microphone's opening,
    // restarts the timer with the recording limit and two seconds to spare, so that a recording of
    // full length is not taken for a hang.
    player->startRecording(
            std::chrono::milliseconds(kLimitMs), this,
            [this, row](std::vector<qint16> samples, const QString &error) {
                recorded(row, samples, error);
            },
            [this] { TimerMikrofon->start(kLimitMs + 2000); });
    TimerPoziom->start();
    TimerMikrofon->start(kOpenLimitMs);
}

// Both `recorded` and the timeout come here, possibly one after the other; the second call finds
// no row and changes nothing more.
void TFNagraj::endRecording()
{
    TimerPoziom->stop();
    TimerMikrofon->stop();
    if (m_recordingRow < 0)
        return;
    inRow<QPushButton>("BNagraj", m_recordingRow)->setText(QStringLiteral("Nagraj"));
    inRow<QProgressBar>("Poziom", m_recordingRow)->setValue(0);
    // Cleared before the loop, because `showState` keeps the restore buttons disabled while a row
    // is recording.
    m_recordingRow = -1;
    CBCo->setEnabled(true);
    CBWyraz->setEnabled(true);
    for (int row = 0; row < kRows; ++row) {
        inRow<QPushButton>("BNagraj", row)->setEnabled(true);
        inRow<QPushButton>("BPosluchaj", row)->setEnabled(true);
        showState(row);
    }
}

void TFNagraj::recorded(int row, const std::vector<qint16> &samples, const QString &error)
{
    if (m_recordingRow != row)
        return;
    // Done before the result is examined, so that every way out below leaves the window ready for
    // another try.
    endRecording();
    if (error == QLatin1String(SoundPlayer::kInterrupted)) {
        LKomunikat->setText(QStringLiteral("Nagranie zostało przerwane: mikrofon przestał działać. "
                                           "Spróbuj jeszcze raz.")
                            + unchanged(row));
        return;
    }
    if (!error.isEmpty()) {
        LKomunikat->setText(QStringLiteral("Nie można nagrywać: nie ma mikrofonu albo nie działa "
                                           "(%1).")
                                    .arg(error)
                            + unchanged(row));
        return;
    }
    const ProcessedRecording kept = processRecording(samples);
    if (!kept.refusal.isEmpty()) {
        LKomunikat->setText(kept.refusal + unchanged(row));
        return;
    }
    // An empty string means that the file was saved; otherwise it is the reason shown to the user.
    const QString why = saveWhole(ownFile(row), wavFile(kept.samples));
    if (!why.isEmpty()) {
        LKomunikat->setText(QStringLiteral("Nie udało się zapisać nagrania (%1).").arg(why)
                            + unchanged(row));
        return;
    }
    showState(row);
    LKomunikat->setText(
            QStringLiteral("Zapisano %1. Naciśnij „Posłuchaj”, żeby sprawdzić.").arg(letter(row)));
}

// Playing can fail at once, by the returned false, or later through the callback; both show the
// same message.
void TFNagraj::listenClick(int row)
{
    const QByteArray path = soundOf(row);
    const auto failed = [this] {
        LKomunikat->setText(QStringLiteral("Nie można odtworzyć dźwięku. Sprawdź głośniki."));
    };
    LKomunikat->clear();
    if (!playSoundAsync(path, this, failed))
        failed();
}

// Restoring is deleting the own file, which cannot be undone here. If the file has already gone,
// only the row's state is refreshed.
void TFNagraj::restoreClick(int row)
{
    QFile own(ownFile(row));
    if (!own.exists()) {
        showState(row);
        return;
    }
    if (!own.remove()) {
        LKomunikat->setText(
                QStringLiteral("Nie udało się usunąć nagrania (%1).").arg(own.errorString()));
        return;
    }
    showState(row);
    LKomunikat->setText(QStringLiteral("Przywrócono głos programu dla %1.").arg(letter(row)));
}
