// The sample module that the default data folder ships: it loads, and every event performs
// without an error message.
#include "common/settings.h"
#include "design/design_window.h"
#include "design/dungeon_commands.h"
#include "design_area_fixture.h"
#include "file_dialog_driver.h"
#include "links/event_table.h"
#include "links/link_events.h"
#include "links/link_targets.h"
#include "links/wave_sound.h"
#include "scripted_prompter.h"
#include "tables/table_file.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

const QString kSample = QStringLiteral(ORVANE_DATA) + QStringLiteral("/sample");

/** The texts of the messages that tell a failure somewhere in the program. */
bool isError(const ScriptedPrompter::Box& box)
{
    static const QStringList failures = {"File Error", "FILE ERROR", "FILE NOT FOUND",
                                         "Error Reading File", "Can not play Wave File"};
    return box.type == MsgCritical || box.type == MsgWarning || failures.contains(box.text) ||
           box.text.contains("cannot") || box.text.contains("not a table");
}

} // namespace

TEST(SampleModule, LoadsAndEveryEventPerformsWithoutAnError)
{
    ASSERT_TRUE(QFileInfo::exists(kSample + "/guardroom.dng")) << kSample.toStdString();
    QTemporaryDir data;
    settings().Path = data.path() + "/";
    settings().WID = 6; // the guard room's page
    settings().HEI = 4;
    const OpenDesignArea open;
    DesignWindow* window = open.window;
    QStringList played;
    SetSoundOutput([&](const QString& path, const WaveInfo&) {
        played << path;
        return true;
    });

    ScriptedPrompter prompts;
    AnswerNextFileDialog(kSample + "/guardroom.dng");
    LoadDungeon(*window);
    EventTable& events = LinkEvents::of(*window)->table();
    EXPECT_EQ(window->windowTitle(), kSample + "/guardroom.dng");
    EXPECT_EQ(window->canvas().drawn().pixel(40, 60), qRgb(0, 0, 0)) << "the room's wall";

    QList<qint16> kinds;
    for (int slot = 0; slot <= events.highestSlot(); ++slot) {
        if (!events.inUse(slot))
            continue;
        const EventRecord event = *events.record(slot);
        kinds << event.Kind;
        PerformEvent(*window, event);
        QApplication::processEvents();
    }
    EXPECT_EQ(kinds, (QList<qint16>{PlayWave, ShowBitmap, RollDice, DisplayTable, ShowTableResult,
                                    ShowTextFile, ShowGif, JumpToDungeon}));
    for (const auto& box : prompts.boxes)
        EXPECT_FALSE(isError(box)) << box.text.toStdString();
    EXPECT_EQ(played, QStringList{kSample + "/chime.wav"});
    // The dice and the table result answer in messages; the jump puts the cellar on the canvas
    // and keeps the guard room's events.
    EXPECT_TRUE(prompts.texts().join("\n").contains("2D6+1="));
    EXPECT_EQ(events.highestSlot(), 7);
    EXPECT_EQ(window->windowTitle(), kSample + "/guardroom.dng");
}

TEST(SampleModule, ItsTableIsARealTableOfSixTreasures)
{
    TableData loot;
    QString error;
    ASSERT_TRUE(LoadTable(loot, kSample + "/loot.tbl", kSample, &error)) << error.toStdString();
    EXPECT_EQ(loot.Kind, MultiColumnTable);
    EXPECT_EQ(loot.ColumnCount, 3);
    EXPECT_EQ(loot.cell(1, 1), "A rusty key");
    EXPECT_TRUE(loot.rowHasText(6));
    EXPECT_FALSE(loot.rowHasText(7));
}
