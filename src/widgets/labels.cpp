// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "labels.h"

#include "platform/pictures.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

// Gives labels automatic sizing, click reports and a scaled picture. A ClickLabel turns a left
// press and a release within its bounds into clicked, and ImageBox inherits this for pictures.
// Painting an ImageBox calls picture(), which loads the file on first need and keeps the result
// until setPictureFile drops it.
AutoSizeLabel::AutoSizeLabel(QWidget *parent)
    : QLabel(parent)
{ }

void AutoSizeLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && isVisible())
        adjustSize();
}

void AutoSizeLabel::showEvent(QShowEvent *event)
{
    // Font changes were passed over while the label was hidden, so its size catches up here.
    adjustSize();
    QLabel::showEvent(event);
}

ClickLabel::ClickLabel(QWidget *parent)
    : QLabel(parent)
{ }

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    // Another button pressed while the left one is held clears the flag, so that press no longer
    // ends in a click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void ClickLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit mouseEntered();
}

void ClickLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    emit mouseLeft();
}

ImageBox::ImageBox(QWidget *parent)
    : ClickLabel(parent)
{ }

void ImageBox::setPictureFile(const QString &file)
{
    m_pictureFile = file;
    m_picture = QPixmap();
    update();
}

QPixmap ImageBox::picture() const
{
    // A load that yields a null pixmap is not remembered as done; the next call tries again.
    if (m_picture.isNull() && !m_pictureFile.isEmpty())
        m_picture = loadPicture(m_pictureFile);
    return m_picture;
}

void ImageBox::paintEvent(QPaintEvent *event)
{
    ClickLabel::paintEvent(event);
    const QPixmap picture = this->picture();
    if (picture.isNull())
        return;
    // A 200 by 100 picture in a 100 by 100 box becomes 100 by 50.
    const QSize size = picture.size().scaled(contentsRect().size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), size);
    target.moveCenter(contentsRect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture);
}
