// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logic/family.h"
#include "logic/groupchildren.h"
#include "logic/results.h"
#include "ui_u_imie.h"
#include "ui_u_rodzic.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;

/// Bars of a child's rounds per day over the last weeks: the whole bar every round, its count
/// above it and its green part those right at the first try, whose share the line follows.
class FirstTryPlot : public QWidget
{
    Q_OBJECT

public:
    /// A day as the plot draws it.
    struct Bar
    {
        results::DayPoint point;
        QRectF all;
        QRectF firstTry;
        QPointF share; // on the line, against the right axis
    };

    explicit FirstTryPlot(QWidget *parent = nullptr);

    void setDays(const QList<results::DayPoint> &days, QDate today);
    const QList<results::DayPoint> &days() const { return m_days; }
    /// What the plot says while it has no bar.
    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }

    /// The round counts the left axis marks, from 0 to its top.
    QList<int> axisCounts() const;
    QList<Bar> bars() const;

    QSize sizeHint() const override { return {560, 140}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF area() const;
    static qreal countsHeight(const QRectF &area);

    QList<results::DayPoint> m_days;
    QDate m_today;
    QString m_emptyText;
};

/// A child's name, asked for a new child or for a child's new name. A name the family refuses is
/// refused in the dialog itself, the reason said under it, until it is mended or given up.
class NameDialog : public QDialog, public Ui::NameDialog
{
    Q_OBJECT

public:
    /// `child` is the child renamed, or 0 for a new one.
    NameDialog(const QString &title, const QString &name, int child, QWidget *parent);

    QString name() const { return EImie->text().trimmed(); }

    void accept() override;

private:
    int m_child;
};

/// The parent's page: the children by name, each one's plan (the activity, the letters in play
/// and their case, the syllables' consonant, the look), and what the record says the child
/// knows. Every change is kept at once. Opened with `tirnela --rodzic`, or behind the gate of
/// the child's board.
class TFRodzic : public QDialog, public Ui::TFRodzic
{
    Q_OBJECT

public:
    explicit TFRodzic(results::Store *store, QWidget *parent = nullptr);

    /// Behind the child's gate: a title bar without buttons, so that "Zamknij" is the one way
    /// back and nothing minimises the page.
    void openBehindTheGate();

    int currentChild() const;
    void chooseChild(int id);
    QCheckBox *letterBox(int tile) const { return m_letters[tile]; }
    QPushButton *groupButton(int group) const { return m_groups[group]; }

    /// The day the page counts from; a test sets it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    FirstTryPlot *Wykres;

signals:
    /// The children, a name or a plan changed.
    void changed();
    /// The child's figures are on the page.
    void summaryShown();

protected:
    // The figures are read once the page shows, for the day it counts from then.
    void showEvent(QShowEvent *event) override;

private:
    void fillChildren(int select);
    void showPlan();
    void planEdited();
    // The words' choice where the activity has words, and the times the switch choice uses.
    void showChoicesFor(const family::Plan &plan);
    // The last letter ticked stays ticked.
    void letterToggled(QCheckBox *box, bool on);
    void addChild();
    // The first child named: the child no parent named goes, its results (`rounds` of them) to
    // the new child or with it, as the parent says.
    void addFirstChild(const QString &name, int rounds);
    // With `fromFirst` the plan and the results of the child no parent named are the new one's.
    bool addNamed(const QString &name, bool fromFirst);
    void renameChild();
    void removeChild();
    void askSummary();
    void showSummary(int child, const results::Summary &summary);
    // A group child's figures: this computer's at once, then the whole group's from the server.
    void showLocalSummary(int child, const results::Summary &summary);
    void showChildRecord(int child, const group::ChildRecord &record);
    bool figuresKept() const;
    void showSyllables(const results::Summary &summary, const family::Plan &plan);
    void showWords(const results::Summary &summary);
    void showPlot();
    void showStatus();
    void saveCsv();
    // `notRead`: why the server's rounds of a group child could not be had for it.
    void exportLocal(const QString &path, const QMap<int, QString> &names, int child,
                     const QString &whose, const QString &notRead);
    static void saved(QPointer<TFRodzic> page, const QString &path, const QString &whose, bool ok,
                      const QString &why, const QString &notRead);
    // With a group joined: who may change its children, the grid, the group's spreadsheet.
    void showGroupRole();
    void askGrid();
    void showGrid(const group::Grid &grid);
    void saveGroupCsv();
    bool mayChangeGroup() const;

    results::Store *m_store;
    group::Children *m_group = nullptr; // with a group joined
    results::Summary m_summary;
    quint64 m_ask = 0; // the figures asked last
    int m_serverShownFor = 0; // the child whose figures shown are the group's, from the server
    int m_localFor = 0; // the child of this computer's figures last read
    results::Summary m_localSummary;
    int m_tabChosenFor = 0; // the child whose figures chose the tab; a later refresh keeps it
    QList<QCheckBox *> m_letters;
    QList<QPushButton *> m_groups;
    bool m_filling = false;
    bool m_behindTheGate = false;
};
