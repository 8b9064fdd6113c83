// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The child's room as `--dziecko` runs it, for tests of what a child's rounds leave in the record.
#pragma once

#include "fixture.h"
#include "logic/family.h"
#include "logic/results.h"
#include "modes/childroom.h"

#include <memory>

namespace fixture {

/// The room with its record, the first child's plan and the record in user folders of the case's
/// own under `home`; the folders before it are given back when it goes.
class OwnChildRoom
{
public:
    explicit OwnChildRoom(const QString &home)
        : m_data(qgetenv("XDG_DATA_HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        freshUserFolders(home);
    }
    ~OwnChildRoom()
    {
        // The room and its record write into the case's folders to the last.
        m_room.reset();
        m_store.reset();
        qputenv("XDG_DATA_HOME", m_data);
        qputenv("XDG_CONFIG_HOME", m_config);
    }
    OwnChildRoom(const OwnChildRoom &) = delete;
    OwnChildRoom &operator=(const OwnChildRoom &) = delete;

    /// Gives the first child the plan and shows the room. Its "Znajdź", or none: where the plan
    /// has none, or where the room could not start (the test has failed then).
    FindLetter *start(const family::Plan &plan)
    {
        open(plan);
        return m_room && !QTest::currentTestFailed() ? m_room->find() : nullptr;
    }
    ChildRoom &room() { return *m_room; }
    results::Store &store() { return *m_store; }

private:
    void open(const family::Plan &plan)
    {
        QVERIFY(family::setPlan(1, plan));
        m_store = std::make_unique<results::Store>();
        m_room = std::make_unique<ChildRoom>(std::nullopt, m_store.get());
        m_room->start();
        QVERIFY(QTest::qWaitForWindowExposed(FOperacje));
    }

    QByteArray m_data;
    QByteArray m_config;
    std::unique_ptr<results::Store> m_store;
    std::unique_ptr<ChildRoom> m_room;
};

} // namespace fixture
