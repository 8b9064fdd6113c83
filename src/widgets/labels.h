// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

/// A label that sizes itself to its text from its fixed top-left corner: when it shows, and on
/// every change of its font while it shows. Until then it keeps the bounds it was given, which
/// spares loading its font while its window is hidden.
class AutoSizeLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AutoSizeLabel(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

/// A label that reports a left click and the pointer entering and leaving it.
class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickLabel(QWidget *parent = nullptr);

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_pressed = false;
};

/// A clickable picture box: its picture is scaled to fit, keeping its proportions, and centred.
/// The picture file is read when it is first needed, so that a dialog not yet shown costs no
/// decoding at start-up.
class ImageBox : public ClickLabel
{
    Q_OBJECT
    Q_PROPERTY(QString pictureFile READ pictureFile WRITE setPictureFile)

public:
    explicit ImageBox(QWidget *parent = nullptr);

    QString pictureFile() const { return m_pictureFile; }
    void setPictureFile(const QString &file);
    QPixmap picture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_pictureFile;
    mutable QPixmap m_picture;
};
