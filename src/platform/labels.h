// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

/// A label that sizes itself to its text from its fixed top-left corner, on every change of its
/// text or font.
class AutoSizeLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AutoSizeLabel(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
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
