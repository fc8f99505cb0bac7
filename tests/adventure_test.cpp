/*
 * Tests the adventure part from its record formats up to its windows, against real files in a
 * temporary data folder. AdventureTest points the global settings at that folder, and its helpers
 * write and read files there so that a test can compare the disk with what a window shows.
 * Questions are answered by scripts queued beforehand: ScriptedPrompter for messages and input
 * boxes, PickerDriver for value pickers, and the file dialog driver for file names. A script must
 * be in place before the call that asks, because that call does not return until it is answered.
 * The last test walks through the shipped sample adventure.
 */
#include "adventure/adventure_folder.h"
#include "adventure/adventure_player.h"
#include "adventure/adventure_text.h"
#include "adventure/adventure_windows.h"
#include "adventure/value_picker.h"
#include "adventure/variable_control_center.h"
#include "adventure/variable_files.h"
#include "common/dialog_exchange.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/window_openers.h"
#include "design/design_windows.h"
#include "file_dialog_driver.h"
#include "scripted_prompter.h"
#include "test_files.h"
#include "watched_fifo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQueue>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;

namespace {

/**
 * Acts on the value pickers that open from now on, in order, and records their prompts. A
 * picker that opens with nothing queued fails the test and is cancelled, so no test waits for
 * ever.
 */
class PickerDriver
{
public:
    using Action = std::function<void(ValuePicker&)>;

    // PickValue returns only when its picker is closed, so the test cannot act on it directly. The
    // timer fires inside the picker's own event loop and does the acting from there.
    PickerDriver()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    // A script left over means that a picker the test counted on never opened.
    ~PickerDriver() { EXPECT_TRUE(m_actions.isEmpty()) << "pickers scripted but never shown"; }

    void then(Action action) { m_actions.enqueue(std::move(action)); }
    /** Types value into Text1 and presses Enter. */
    void type(const QString& value)
    {
        // The value is captured by copy, since the action runs later, after type() has returned.
        then([value](ValuePicker& p) {
            auto* text = p.findChild<QLineEdit*>("Text1");
            text->setText(value);
            QTest::keyClick(text, Qt::Key_Return);
        });
    }
    void cancel()
    {
        then([](ValuePicker& p) {
            QTest::mouseClick(p.findChild<QPushButton*>("Command3D2"), Qt::LeftButton);
        });
    }

    QStringList prompts;
    QStringList variables;

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* picker = qobject_cast<ValuePicker*>(w);
            // A picker can still be visible at the next tick, 5 ms later. The property keeps it
            // from being recorded again and from using up the action meant for the next picker.
            if (!picker || !picker->isVisible() || picker->property("driven").toBool())
                continue;
            picker->setProperty("driven", true);
            prompts.append(picker->findChild<QLabel*>("Label1")->text());
            variables.append(picker->variableName());
            if (m_actions.isEmpty()) {
                ADD_FAILURE() << "unscripted value picker";
                // Cancelling lets the blocked caller return, so the test goes on to report the
                // failure instead of hanging.
                picker->cancel();
                continue;
            }
            m_actions.dequeue()(*picker);
        }
    }

    QQueue<Action> m_actions;
    // Declared last and so destroyed first: no tick can reach the queue once it is gone.
    QTimer m_timer;
};

/** A data folder of its own with an empty adventure folder "am/". */
class AdventureTest : public ::testing::Test
{
protected:
    // Each test has its own temporary folder, so files of one are not seen by another. The "am"
    // folder has to exist before writeText or writeVariables can put files in it.
    void SetUp() override
    {
        settings().Path = dir.filePath("data") + "/";
        ASSERT_TRUE(QDir().mkpath(AdventureFolder()));
    }

    QString am(const QString& name) const { return AdventureFolder() + name; }
    void writeText(const QString& name, const QByteArray& text) { writeAll(am(name), text); }

    /** Writes var.dat with these variables and each variable's values. */
    void writeVariables(const QList<QPair<QString, QStringList>>& variables)
    {
        QByteArray catalogue;
        // Each variable gets a catalogue record described as "about " plus its name, and a value
        // file of its own. An empty value list still makes a file, which is then empty; a variable
        // with no file at all is a different case.
        for (const auto& [name, values] : variables) {
            catalogue += VariableRecord{name, "about " + name}.encode();
            QByteArray file;
            for (const QString& v : values)
                file += ValueRecord{v, {}}.encode();
            writeAll(am(name + ".dat"), file);
        }
        writeAll(am("var.dat"), catalogue);
    }

    // Reads the catalogue from disk rather than from a window, so a test can tell a change that
    // was saved from one that is merely displayed.
    QStringList catalogueNames() const
    {
        QStringList names;
        for (const VariableRecord& v : ReadVariableCatalogue())
            names.append(v.Name);
        return names;
    }

    QTemporaryDir dir;
};

QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

void select(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // A failed ASSERT leaves this helper but not the test that called it, so later checks there
    // still run and may fail as well.
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.first());
}

QByteArray variableBytes(const QString& name, const QString& description)
{
    return VariableRecord{name, description}.encode();
}

QByteArray valueBytes(const QString& value, const QByteArray& reserved = {})
{
    return ValueRecord{value, reserved}.encode();
}

/** The inode of path, to tell a file replaced by a rename from one written in place. */
ino_t inodeOf(const QString& path)
{
    // A path that cannot be examined gives 0.
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

// --- Records --------------------------------------------------------------------------------

TEST(VariableRecords, AreWrittenFieldByFieldBlankPadded)
{
    // A variable record is 58 bytes: 8 for the name and 50 for the description. "monster" has 7
    // letters and so gets one blank.
    const QByteArray variable = VariableRecord{"monster", "Who blocks the way"}.encode();
    ASSERT_EQ(variable.size(), 58);
    EXPECT_EQ(variable.left(8), "monster ");
    EXPECT_EQ(variable.mid(8), QByteArray("Who blocks the way").leftJustified(50, ' '));

    // Text too long for its field is cut and does not run into the next one: "monsters1" loses its
    // ninth character and 60 letters become 50.
    const QByteArray cut = VariableRecord{"monsters1", QString(60, 'd')}.encode();
    EXPECT_EQ(cut.left(8), "monsters");
    EXPECT_EQ(cut.mid(8), QByteArray(50, 'd'));

    // A value record is 65 bytes, 50 of value and 15 reserved, which are blanks when none are
    // given.
    const QByteArray value = ValueRecord{"troll", {}}.encode();
    ASSERT_EQ(value.size(), 65);
    EXPECT_EQ(value, QByteArray("troll").leftJustified(65, ' '));
}

TEST(VariableRecords, ReadWholeRecordsWithoutTrailingBlanksAndKeepTheReservedBytes)
{
    QByteArray bytes = QByteArray("gold    Shiny things").leftJustified(58, ' ');
    // The leading blank of " lead" must survive, as reading strips blanks at the end of a field
    // alone. The 7 bytes of "partial" after two whole records are too few for a third and are
    // dropped.
    bytes += QByteArray(" lead   x").leftJustified(58, ' ');
    bytes += "partial";
    const QList<VariableRecord> vars = ParseVariableCatalogue(bytes);
    ASSERT_EQ(vars.size(), 2);
    EXPECT_EQ(vars[0].Name, "gold");
    EXPECT_EQ(vars[0].Description, "Shiny things");
    EXPECT_EQ(vars[1].Name, " lead");

    // The length 12 is given because the bytes contain a zero, where a plain C string would end.
    // With "abc" they fill the 15 reserved bytes, and encoding must return them unchanged.
    QByteArray value =
        QByteArray("orc").leftJustified(50, ' ') + QByteArray("\x01\x02reserved\0\xff", 12) + "abc";
    const QList<ValueRecord> values = ParseValueFile(value + "tail");
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0].Value, "orc");
    EXPECT_EQ(values[0].encode(), value);
}

TEST(AdventureFolder, NamesFromFilesStayInsideIt)
{
    // The path has no closing slash here, unlike in SetUp, and the folder name must come out right
    // all the same.
    settings().Path = "/data/orvane";
    EXPECT_EQ(AdventureFolder(), "/data/orvane/am/");
    EXPECT_EQ(AdventureFile("gate.txt"), "/data/orvane/am/gate.txt");
    EXPECT_EQ(ValueFile("monster"), "/data/orvane/am/monster.dat");
    // Both kinds of slash are refused, as are "..", an absolute path and the empty name. The
    // answer is an empty path, which callers have to take as no file.
    for (const char* name :
         {"", "../gate.txt", "..", "x/../y", "a/b.txt", "a\\b.txt", "/etc/passwd"}) {
        EXPECT_EQ(AdventureFile(name), "") << name;
        EXPECT_EQ(ValueFile(name), "") << name;
    }
    EXPECT_EQ(AdventureFile(QString("a") + QChar(0) + "b"), "");
    // The settings are global to the test program, so they are put back for the tests that follow.
    settings() = Settings{};
}

// --- Variable Control Center ----------------------------------------------------------------

using VariableControlTest = AdventureTest;

const char* kNameQuestion = "Enter the Name of the VAR. Follow DOS rules for filenames.";
const char* kDescriptionQuestion = "Enter A Brief Description of the Variable.";

TEST_F(VariableControlTest, OpensWithTheCatalogueAndListsOfTheirWidth)
{
    writeVariables({{"monster", {"orc"}}, {"treasure", {}}});
    VariableControlCenter center;
    EXPECT_EQ(center.objectName(), "Form42");
    EXPECT_EQ(center.windowTitle(), "Variable Control Center");
    auto* list = center.findChild<QListWidget*>("List1");
    EXPECT_EQ(items(list), QStringList({"monster", "treasure"}));
    EXPECT_EQ(list->width(), 244);
    EXPECT_EQ(center.findChild<QListWidget*>("List2")->width(), 244);
    // Two of the buttons read "Remove", so they are told apart by object name instead of caption.
    const QPair<const char*, const char*> buttons[] = {
        {"Command3D1", "Add Variable"}, {"Command3D2", "Edit Variable"}, {"Command3D6", "Remove"},
        {"Command3D5", "Exit"},         {"Command3D3", "Add To List"},   {"Command3D7", "Remove"},
        {"Command3D4", "Done"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(center.findChild<QPushButton*>(name)->text(), caption) << name;
    EXPECT_FALSE(center.valuesShown());
}

TEST_F(VariableControlTest, GoldAddedTwiceIsRefusedTheSecondTime)
{
    VariableControlCenter center;
    ScriptedPrompter prompts;
    prompts.type("gold");
    prompts.type("Coins and bars");
    center.addVariable();
    // Just the name is scripted the second time, because the refusal comes before a description is
    // asked for.
    prompts.type("gold");
    center.addVariable();

    EXPECT_EQ(catalogueNames(), QStringList({"gold"}));
    EXPECT_EQ(items(center.findChild<QListWidget*>("List1")), QStringList({"gold"}));
    // The four boxes are the name, the description, the second name and the refusal, which is why
    // the refusal has index 3.
    ASSERT_EQ(prompts.boxes.size(), 4);
    EXPECT_EQ(prompts.boxes[0].text, kNameQuestion);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(prompts.boxes[1].text, kDescriptionQuestion);
    EXPECT_EQ(prompts.boxes[3].text, "Sorry, This Variable already exists");
    EXPECT_EQ(prompts.boxes[3].type, MsgInformation);
    EXPECT_EQ(prompts.boxes[3].title, "QUENTARO");
    EXPECT_EQ(readAll(am("var.dat")), variableBytes("gold", "Coins and bars"));
}

TEST_F(VariableControlTest, RefusedNamesAreAskedAgain)
{
    VariableControlCenter center;
    for (const char* bad : {"a.b", "[x", "x]", "a*", "what?", "a/b", "a\\b"}) {
        ScriptedPrompter prompts;
        prompts.type(bad);
        // The empty answer ends the command. Without it the question would be put again with
        // nothing scripted to answer it.
        prompts.type("");
        center.addVariable();
        EXPECT_EQ(prompts.texts(), QStringList({kNameQuestion, kNameQuestion})) << bad;
    }
    ScriptedPrompter prompts;
    prompts.type("gold.dat");
    prompts.type("gold");
    // An empty description is asked again, while an empty name ends the command, so this answer
    // leads to a second description question.
    prompts.type("");
    prompts.type("Coins");
    center.addVariable();
    EXPECT_EQ(prompts.texts(), QStringList({kNameQuestion, kNameQuestion, kDescriptionQuestion,
                                            kDescriptionQuestion}));
    EXPECT_EQ(catalogueNames(), QStringList({"gold"}));
}

TEST_F(VariableControlTest, BlankNamesAreRefusedWithAMessageAndEmptyOnesEndTheCommand)
{
    VariableControlCenter center;
    ScriptedPrompter prompts;
    // Three blanks count as a name that was given and bring a message, whereas the empty answer
    // ends the command silently. Neither may create the catalogue file.
    prompts.type("   ");
    prompts.type("");
    center.addVariable();
    EXPECT_EQ(
        prompts.texts(),
        QStringList({kNameQuestion, "Sorry, A Variable Name can not be blank", kNameQuestion}));
    EXPECT_FALSE(QFile::exists(am("var.dat")));
}

TEST_F(VariableControlTest, LongNamesAreStoredCutAndComparedCut)
{
    VariableControlCenter center;
    ScriptedPrompter prompts;
    prompts.type("monsters1");
    prompts.type("The first ones");
    center.addVariable();
    // The list and the file must both show the 8 characters that were stored, not the 9 that were
    // typed.
    EXPECT_EQ(catalogueNames(), QStringList({"monsters"}));
    EXPECT_EQ(items(center.findChild<QListWidget*>("List1")), QStringList({"monsters"}));

    // Cut alike, the second would share the first one's value file.
    prompts.type("monsters2");
    center.addVariable();
    EXPECT_EQ(prompts.texts().last(), "Sorry, This Variable already exists");
    EXPECT_EQ(catalogueNames(), QStringList({"monsters"}));
}

TEST_F(VariableControlTest, ValuesAreAddedToTheSelectedVariable)
{
    writeVariables({{"monster", {"orc"}}, {"treasure", {"gold"}}});
    VariableControlCenter center;
    auto* variables = center.findChild<QListWidget*>("List1");
    auto* values = center.findChild<QListWidget*>("List2");

    // With no variable selected there is nothing whose values could be shown, so the panel stays
    // hidden.
    center.editVariable();
    EXPECT_FALSE(center.valuesShown()) << "nothing selected";

    select(variables, "monster");
    center.editVariable();
    EXPECT_TRUE(center.valuesShown());
    EXPECT_EQ(items(values), QStringList({"orc"}));

    ScriptedPrompter prompts;
    // Trailing blanks are dropped, since a blank-padded record could not keep them anyway.
    prompts.type("troll  ");
    center.addValue();
    // One character over the limit of 50. The refusal is followed by a new question within the
    // same addValue call, so "giant spider" answers that one.
    prompts.type(QString(51, 'x'));
    prompts.type("giant spider");
    center.addValue();
    prompts.type("");
    center.addValue();
    EXPECT_EQ(items(values), QStringList({"orc", "troll", "giant spider"}));
    EXPECT_EQ(ReadValueTexts("monster"), QStringList({"orc", "troll", "giant spider"}));
    EXPECT_EQ(ReadValueTexts("treasure"), QStringList({"gold"}));
    // Index 2 because boxes 0 and 1 are the questions answered with "troll" and with the 51
    // letters.
    EXPECT_EQ(prompts.boxes[2].text, "Sorry, A Value can not be longer than 50 characters");
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");

    center.hideValues();
    EXPECT_FALSE(center.valuesShown());
}

TEST_F(VariableControlTest, RemovingOrcRemovesEveryOrcAndKeepsTheReservedBytes)
{
    writeVariables({{"monster", {}}});
    // Fifteen bytes fill the reserved part exactly, so a record that was rebuilt from its value
    // alone would show blanks here and fail.
    const QByteArray reserved("0123456789ABCDE");
    QByteArray file;
    // The two orcs are not neighbours, so a removal that stops at the first match, or goes by the
    // selected row alone, leaves one behind.
    for (const char* v : {"orc", "troll", "orc", "goblin"})
        file += ValueRecord{v, reserved}.encode();
    writeAll(am("monster.dat"), file);

    VariableControlCenter center;
    select(center.findChild<QListWidget*>("List1"), "monster");
    center.editVariable();
    auto* values = center.findChild<QListWidget*>("List2");
    select(values, "orc");
    center.removeValue();

    EXPECT_EQ(items(values), QStringList({"troll", "goblin"}));
    EXPECT_EQ(readAll(am("monster.dat")),
              valueBytes("troll", reserved) + valueBytes("goblin", reserved));
}

TEST_F(VariableControlTest, ARemovedVariablesValuesComeBackWithItsName)
{
    writeVariables({{"monster", {"orc", "troll"}}, {"treasure", {"gold"}}});
    VariableControlCenter center;
    auto* variables = center.findChild<QListWidget*>("List1");
    select(variables, "monster");
    center.removeVariable();
    EXPECT_EQ(items(variables), QStringList({"treasure"}));
    EXPECT_EQ(catalogueNames(), QStringList({"treasure"}));
    // Removing a variable takes its catalogue record away but not its value file. That is what
    // lets the values reappear below.
    EXPECT_TRUE(QFile::exists(am("monster.dat")));

    ScriptedPrompter prompts;
    prompts.type("monster");
    prompts.type("Back again");
    center.addVariable();
    // A name added again goes to the end of the catalogue and does not return to its former place.
    EXPECT_EQ(items(variables), QStringList({"treasure", "monster"}));
    select(variables, "monster");
    center.editVariable();
    EXPECT_EQ(items(center.findChild<QListWidget*>("List2")), QStringList({"orc", "troll"}));
}

TEST_F(VariableControlTest, RemovalReplacesTheFileInsteadOfRewritingItInPlace)
{
    writeVariables({{"monster", {"orc", "troll"}}, {"treasure", {}}});
    // A second name for the old catalogue: rewritten in place, it would change too.
    ASSERT_EQ(::link(QFile::encodeName(am("var.dat")), QFile::encodeName(am("old.dat"))), 0);
    const QByteArray before = readAll(am("var.dat"));

    VariableControlCenter center;
    select(center.findChild<QListWidget*>("List1"), "monster");
    center.removeVariable();
    // The hard link still leads to the old contents, and the differing inodes show that the new
    // catalogue is another file put in its place.
    EXPECT_EQ(readAll(am("old.dat")), before);
    EXPECT_EQ(readAll(am("var.dat")), variableBytes("treasure", "about treasure"));
    EXPECT_NE(inodeOf(am("var.dat")), inodeOf(am("old.dat")));
    EXPECT_EQ(QDir(AdventureFolder()).entryList(QDir::Files),
              QStringList({"monster.dat", "old.dat", "treasure.dat", "var.dat"}))
        << "no work file left behind";
}

TEST_F(VariableControlTest, ACatalogueThatCannotBeReadIsNeverOverwritten)
{
    // A folder where the catalogue should be, then a FIFO, which is never waited on: neither can
    // be read, so nothing may replace it.
    ASSERT_TRUE(QDir().mkpath(am("var.dat")));
    writeAll(am("var.dat/keep"), "x");
    // Optional because the FIFO can be made only after the folder of the same name is gone, in the
    // second round.
    std::optional<WatchedFifo> fifo;
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "folder" : "FIFO");
        if (!folder) {
            ASSERT_TRUE(QDir(am("var.dat")).removeRecursively());
            fifo.emplace(am("var.dat").toStdString());
            ASSERT_TRUE(fifo->made());
        }
        VariableControlCenter center;
        ScriptedPrompter prompts;
        prompts.type("gold");
        prompts.type("Coins");
        center.addVariable();
        // The boxes are the name, the description and the error: the failure shows up when saving,
        // after both questions have been answered.
        ASSERT_EQ(prompts.boxes.size(), 3);
        EXPECT_TRUE(prompts.boxes[2].text.startsWith("The change could not be saved: "));
        // The list must not show a variable that never reached the disk.
        EXPECT_EQ(center.findChild<QListWidget*>("List1")->count(), 0);
        if (folder) {
            EXPECT_TRUE(QFileInfo(am("var.dat/keep")).exists());
        }
    }
    EXPECT_FALSE(QFileInfo(am("var.dat")).isFile()) << "still the FIFO";
    // Opening a FIFO for reading can block until a writer comes, so the file type has to be
    // checked before any open.
    EXPECT_FALSE(fifo->opened());
}

TEST_F(VariableControlTest, ANameThatLeavesTheFolderNamesNoValueFile)
{
    // This file lies one level above the adventure folder, exactly where "../x" would lead if the
    // name were used as a path.
    writeAll(dir.filePath("data/x.dat"), ValueRecord{"hidden", {}}.encode());
    writeAll(am("var.dat"), VariableRecord{"../x", "from a damaged file"}.encode());
    VariableControlCenter center;
    select(center.findChild<QListWidget*>("List1"), "../x");
    center.editVariable();
    EXPECT_EQ(center.findChild<QListWidget*>("List2")->count(), 0);

    ScriptedPrompter prompts;
    prompts.type("orc");
    center.addValue();
    EXPECT_EQ(prompts.texts().last(),
              "The change could not be saved: The variable name \"../x\" can not name a "
              "value file");
    // Neither showing the values nor adding one may have touched the file outside.
    EXPECT_EQ(readAll(dir.filePath("data/x.dat")), valueBytes("hidden"));
}

// --- Value picker ---------------------------------------------------------------------------

using ValuePickerTest = AdventureTest;

TEST_F(ValuePickerTest, EnterAnswersOkWithTheTypedValue)
{
    PickerDriver driver;
    // Queued first, since PickValue does not return until the picker has been answered.
    driver.type("orc");
    EXPECT_EQ(PickValue("monster", "Enter a Value for [monster]\n\nA text"),
              std::optional<QString>("orc"));
    EXPECT_EQ(driver.prompts, QStringList({"Enter a Value for [monster]\n\nA text"}));
    EXPECT_EQ(driver.variables, QStringList({"monster"}));
}

TEST_F(ValuePickerTest, CancelEscAndTheFrameAnswerZeroWithNoValue)
{
    // Each way of leaving types "orc" first, so a picker that passed on its text despite being
    // cancelled would be noticed.
    const std::function<void(ValuePicker&)> ways[] = {
        [](ValuePicker& p) {
            p.findChild<QLineEdit*>("Text1")->setText("orc");
            QTest::mouseClick(p.findChild<QPushButton*>("Command3D2"), Qt::LeftButton);
        },
        [](ValuePicker& p) {
            p.findChild<QLineEdit*>("Text1")->setText("orc");
            QTest::keyClick(p.findChild<QLineEdit*>("Text1"), Qt::Key_Escape);
        },
        [](ValuePicker& p) {
            p.findChild<QLineEdit*>("Text1")->setText("orc");
            p.close();
        },
    };
    for (const auto& way : ways) {
        // A new driver for each round checks, when it is destroyed, that this round's picker
        // really opened.
        PickerDriver driver;
        driver.then(way);
        EXPECT_EQ(PickValue("monster", "prompt"), std::nullopt);
        // The exchange is shared by the dialogs, so no old prompt may be left in it and the state
        // must read as cancelled.
        EXPECT_EQ(DialogExchange::instance().State, ExchangeCancel);
        EXPECT_EQ(DialogExchange::instance().Prompt, "");
    }
}

TEST_F(ValuePickerTest, TheListPanelFillsText1)
{
    writeVariables({{"monster", {"orc", "troll", "goblin"}}});
    ValuePicker picker("monster", "prompt");
    EXPECT_EQ(picker.windowTitle(), "QUENTARO");
    EXPECT_FALSE(picker.windowFlags() & Qt::WindowSystemMenuHint);
    // A child widget counts as visible just while its window is shown, so without this the panel
    // checks below could never be true.
    picker.show();
    auto* panel = picker.findChild<QWidget*>("Picture1");
    auto* list = picker.findChild<QListWidget*>("List2");
    auto* text = picker.findChild<QLineEdit*>("Text1");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(list->width(), 244);

    QTest::mouseClick(picker.findChild<QPushButton*>("Command3D3"), Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(items(list), QStringList({"orc", "troll", "goblin"}));
    select(list, "troll");
    // This button takes the selected value, while Command3D7 below closes the panel and leaves the
    // text alone.
    QTest::mouseClick(picker.findChild<QPushButton*>("Command3D6"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(text->text(), "troll");

    picker.showList();
    select(list, "goblin");
    QTest::mouseClick(picker.findChild<QPushButton*>("Command3D7"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(text->text(), "troll") << "Cancel takes nothing";

    picker.showList();
    QListWidgetItem* orc = list->item(0);
    list->setCurrentItem(orc);
    // The signal is emitted directly, which spares the test from finding the item's position for a
    // real double click.
    emit list->itemDoubleClicked(orc);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(text->text(), "orc");
}

TEST_F(ValuePickerTest, RandomTakesAValueOfTheVariableAndNoneFromAnEmptyList)
{
    writeVariables({{"monster", {"orc", "troll", "goblin"}}, {"nothing", {}}});
    ValuePicker picker("monster", "prompt");
    auto* text = picker.findChild<QLineEdit*>("Text1");
    QSet<QString> seen;
    // With three values equally likely, the chance that 200 draws miss one of them is below 1 in
    // 10^30, so a failure points to the code and not to bad luck.
    for (int i = 0; i < 200; ++i) {
        picker.pickRandom();
        seen.insert(text->text());
    }
    EXPECT_EQ(seen, QSet<QString>({"orc", "troll", "goblin"}));

    ValuePicker empty("nothing", "prompt");
    auto* emptyText = empty.findChild<QLineEdit*>("Text1");
    emptyText->setText("typed");
    // With nothing to draw from, the text already typed must stay. A variable without a value file
    // behaves in the same way as one with an empty file.
    empty.pickRandom();
    EXPECT_EQ(emptyText->text(), "typed");
    ValuePicker missing("nofile", "prompt");
    missing.pickRandom();
    EXPECT_EQ(missing.findChild<QLineEdit*>("Text1")->text(), "");
}

// --- Adventure texts ------------------------------------------------------------------------

TEST(AdventureText, LinesEndAtAnyLineBreak)
{
    // A break ends a line and does not open a new one: "a\n" is one line, while "a\n\nb\n" is
    // three with an empty one between. "\r\n" counts as a single break.
    const struct
    {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"caf\xe9\n", {QString::fromLatin1("caf\xe9")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitTextLines(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(AdventureText, ChoicesCollectTheirStarLines)
{
    // Lines without a star are choices, and the star lines after a choice belong to it. Those
    // before the first choice form a preface, reached with index -1.
    const QStringList lines = {"*a preface", "Go north", "*You reach",
                               "* a gate.",  "Go south", "*A swamp."};
    EXPECT_EQ(ChoicesOf(lines), QStringList({"Go north", "Go south"}));
    const struct
    {
        int index;
        bool found;
        bool last;
        QString text;
    } cases[] = {
        {-1, true, false, "a preface"},
        {0, true, false, "Go northYou reach a gate."},
        {1, true, true, "Go southA swamp."},
        {2, false, false, ""},
    };
    for (const auto& c : cases) {
        const ChoiceText t = CollectChoiceText(lines, c.index);
        EXPECT_EQ(t.found, c.found) << c.index;
        EXPECT_EQ(t.last, c.last) << c.index;
        EXPECT_EQ(t.text, c.text) << c.index;
    }
}

TEST(AdventureText, TheNextFileLiesBetweenTheFirstGreaterAndTheNextLess)
{
    // In "a<b>c.txt<d>e<" the first "<" is ignored because it comes before the first ">". The
    // story ends at that ">", and the file name runs from there to the next "<".
    const struct
    {
        const char* text;
        const char* story;
        std::optional<QString> next;
    } cases[] = {
        {"You reach a gate. >gate.txt<", "You reach a gate. ", "gate.txt"},
        {"No way on.", "No way on.", std::nullopt},
        {"On >cave.txt", "On ", "cave.txt"},
        {"a<b>c.txt<d>e<", "a<b", "c.txt"},
        {">", "", ""},
        {"x><", "x", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoryPartOf(c.text), c.story) << c.text;
        EXPECT_EQ(NextFileOf(c.text), c.next) << c.text;
    }
}

TEST(AdventureText, SubstitutionFillsTheFirstPlaceholderOfEachVariable)
{
    // The empty name would match "[]" if it were not skipped, which is checked further down.
    const QList<VariableRecord> catalogue = {{"monster", ""}, {"gold", ""}, {"", ""}};
    QStringList asked;
    const auto ask = [&](const QString& name, const QString& prompt) -> std::optional<QString> {
        asked.append(prompt);
        return name == "monster" ? QString("orc") : QString("ten");
    };
    // A blank is put after the filled-in value, so "[monster]guards" becomes "orc guards". The
    // second "[monster]" stays as it is, since a variable is filled in once.
    EXPECT_EQ(SubstituteVariables("A [monster]guards [gold]coins and a [monster].", catalogue, ask),
              "A orc guards ten coins and a [monster].");
    // The second prompt already contains "orc": each question shows the text with the earlier
    // answers filled in.
    EXPECT_EQ(asked,
              QStringList(
                  {"Enter a Value for [monster]\n\nA [monster]guards [gold]coins and a [monster].",
                   "Enter a Value for [gold]\n\nA orc guards [gold]coins and a [monster]."}));
    asked.clear();
    // Names are compared with their case, so "[Monster]" is not the variable "monster".
    EXPECT_EQ(SubstituteVariables("[] and [Monster]", catalogue, ask), "[] and [Monster]");
    EXPECT_TRUE(asked.isEmpty());

    const auto cancel = [](const QString&, const QString&) -> std::optional<QString> {
        return std::nullopt;
    };
    // One cancelled question discards the whole text. The player takes this empty answer as a sign
    // to use the text as written.
    EXPECT_EQ(SubstituteVariables("[monster] and [gold]", catalogue, cancel), "");
}

// --- Adventure player -----------------------------------------------------------------------

class AdventurePlayerTest : public AdventureTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, as it makes the folder these files go into. No "yard.txt" is
        // written, so "Climb" leads to a missing file.
        AdventureTest::SetUp();
        writeText("intro.txt", "Go north\n*You reach a gate. >gate.txt<\nGo south\n*A swamp.\n");
        writeText("gate.txt", "Knock\n*Nobody answers.\nClimb\n*You climb over. >yard.txt<\n");
    }

    QListWidget* choices(AdventurePlayer& p) { return p.findChild<QListWidget*>("List1"); }
    void take(AdventurePlayer& p, const QString& choice)
    {
        select(choices(p), choice);
        p.TakeChoice();
    }
};

TEST_F(AdventurePlayerTest, OpensOnTheIntroWithItsButtons)
{
    AdventurePlayer player;
    EXPECT_EQ(player.objectName(), "FileViewer");
    EXPECT_EQ(player.windowTitle(), "Adventure Maker");
    EXPECT_EQ(player.currentFile(), "intro.txt");
    EXPECT_EQ(items(choices(player)), QStringList({"Go north", "Go south"}));
    EXPECT_EQ(player.storyBoxText(), "");
    const QPair<const char*, const char*> buttons[] = {
        {"Command3D3", "Random"}, {"Command3D2", "View"}, {"Command3D5", "Variable Control"},
        {"Command3D6", "Load"},   {"Command3D1", "Save"}, {"Command3D7", "Clear"},
        {"Command3D8", "Reset"},  {"Command3D4", "Quit"}};
    // Starting below zero lets a first button at the very top pass.
    int lastY = -1;
    player.show();
    for (const auto& [name, caption] : buttons) {
        auto* b = player.findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->text(), caption);
        EXPECT_GT(b->y(), lastY) << name << " lies below the one before";
        lastY = b->y();
    }
}

TEST_F(AdventurePlayerTest, GoNorthReachesTheGateAndItsChoices)
{
    AdventurePlayer player;
    take(player, "Go north");
    EXPECT_EQ(player.story(), "Go northYou reach a gate. ");
    // The box ends with a line break that the story itself does not have.
    EXPECT_EQ(player.storyBoxText(), "Go northYou reach a gate. \n");
    EXPECT_EQ(player.currentFile(), "gate.txt");
    EXPECT_EQ(items(choices(player)), QStringList({"Knock", "Climb"}));
}

TEST_F(AdventurePlayerTest, GoSouthStaysWithTheIntro)
{
    AdventurePlayer player;
    take(player, "Go south");
    // "A swamp." names no next file, so the player stays in the same file and offers the same
    // choices again.
    EXPECT_EQ(player.story(), "Go southA swamp.");
    EXPECT_EQ(player.storyBoxText(), "Go southA swamp.\n");
    EXPECT_EQ(player.currentFile(), "intro.txt");
    EXPECT_EQ(items(choices(player)), QStringList({"Go north", "Go south"}));

    take(player, "Go north");
    EXPECT_EQ(player.story(), "Go southA swamp.Go northYou reach a gate. ");
}

TEST_F(AdventurePlayerTest, AMonsterIsAskedForAndFilledInWithOneSpace)
{
    writeVariables({{"monster", {"orc", "troll"}}});
    // "Leave" is there so that "Enter" is not the last choice of the file, as the last one is
    // filled in differently.
    writeText("intro.txt",
              "Enter\n*A [monster]blocks the way, a [monster]behind it. >hall.txt<\nLeave\n");
    writeText("hall.txt", "Fight\n");
    AdventurePlayer player;
    PickerDriver driver;
    driver.type("orc");
    take(player, "Enter");
    // The prompt holds the text with its ">hall.txt<" mark, because for a choice that is not the
    // last the mark is cut off after filling in.
    EXPECT_EQ(driver.prompts,
              QStringList({"Enter a Value for [monster]\n\n"
                           "EnterA [monster]blocks the way, a [monster]behind it. >hall.txt<"}));
    EXPECT_EQ(player.story(), "EnterA orc blocks the way, a [monster]behind it. ");
    EXPECT_EQ(player.currentFile(), "hall.txt");
}

TEST_F(AdventurePlayerTest, CancellingThePickerKeepsThePlaceholder)
{
    writeVariables({{"monster", {"orc"}}, {"gold", {"ten"}}});
    writeText(
        "intro.txt",
        "Enter\n*A [monster]with [gold]coins. >hall.txt<\nLeave\n*A [monster]waves. >out.txt<\n");
    {
        AdventurePlayer player;
        PickerDriver driver;
        // One cancel is scripted for two placeholders. If the player went on to ask for "gold",
        // the driver would report an unscripted picker.
        driver.cancel();
        take(player, "Enter");
        EXPECT_EQ(driver.variables, QStringList({"monster"})) << "no later variable is asked";
        EXPECT_EQ(player.story(), "EnterA [monster]with [gold]coins. ");
        // Cancelling gives up the filling in but not the step: the story still moves on to the
        // next file.
        EXPECT_EQ(player.currentFile(), "hall.txt");
    }
    {
        // The last choice of a file falls back to its text as written too.
        AdventurePlayer player;
        PickerDriver driver;
        driver.cancel();
        take(player, "Leave");
        EXPECT_EQ(player.story(), "LeaveA [monster]waves. ");
        EXPECT_EQ(player.currentFile(), "out.txt");
    }
}

TEST_F(AdventurePlayerTest, TheLastChoiceIsFilledInOnlyUpToItsNextFile)
{
    writeVariables({{"monster", {"orc"}}});
    // The placeholder is inside the file name, behind the part that is filled in for a last
    // choice. No picker should open, so no driver is set up.
    writeText("intro.txt", "First\nLast\n*Done. >[monster].txt<\n");
    AdventurePlayer player;
    take(player, "Last");
    EXPECT_EQ(player.story(), "LastDone. ");
    EXPECT_EQ(player.currentFile(), "[monster].txt");
}

TEST_F(AdventurePlayerTest, ClearThenANewStepShowsTheWholeStory)
{
    AdventurePlayer player;
    take(player, "Go south");
    // Clear empties the box but not the story. The next step writes the box anew from the whole
    // story, so the cleared part returns.
    QTest::mouseClick(player.findChild<QPushButton*>("Command3D7"), Qt::LeftButton);
    EXPECT_EQ(player.storyBoxText(), "");
    EXPECT_EQ(player.story(), "Go southA swamp.");
    take(player, "Go north");
    EXPECT_EQ(player.storyBoxText(), "Go southA swamp.Go northYou reach a gate. \n");
}

TEST_F(AdventurePlayerTest, RandomTakesAChoiceAndNothingFromAnEmptyList)
{
    // A single choice makes the random pick certain, so the story can be compared exactly.
    writeText("intro.txt", "Only way\n*On. >empty.txt<\n");
    writeText("empty.txt", "");
    AdventurePlayer player;
    player.takeRandomChoice();
    EXPECT_EQ(player.story(), "Only wayOn. ");
    EXPECT_EQ(choices(player)->count(), 0);
    // The list is empty now, so a second try must change neither the story nor the file.
    player.takeRandomChoice();
    EXPECT_EQ(player.story(), "Only wayOn. ");
    EXPECT_EQ(player.storyBoxText(), "Only wayOn. \n");
    EXPECT_EQ(player.currentFile(), "empty.txt");
}

TEST_F(AdventurePlayerTest, ANextFileThatLeavesTheFolderIsAFileThatDoesNotExist)
{
    // The file really exists outside the folder, so an empty choice list shows that the name was
    // refused and not that nothing was found.
    writeAll(dir.filePath("data/secret.txt"), "Secret choice\n");
    writeText("intro.txt", "Sneak\n*Out. >../secret.txt<\nHide\n*In. >/etc/hostname<\n");
    for (const char* choice : {"Sneak", "Hide"}) {
        AdventurePlayer player;
        take(player, choice);
        EXPECT_EQ(choices(player)->count(), 0) << choice;
    }
    AdventurePlayer player;
    take(player, "Sneak");
    // The current file keeps the name as the story wrote it, even though nothing was read from it.
    EXPECT_EQ(player.currentFile(), "../secret.txt");
    player.reset();
    EXPECT_EQ(player.currentFile(), "intro.txt");
    EXPECT_EQ(player.story(), "");
    EXPECT_EQ(player.storyBoxText(), "");
    EXPECT_EQ(items(choices(player)), QStringList({"Sneak", "Hide"}));
}

TEST_F(AdventurePlayerTest, AMissingFileEmptiesTheChoicesAndChangesNothingWhenTaken)
{
    AdventurePlayer player;
    take(player, "Go north");
    take(player, "Climb");
    EXPECT_EQ(player.currentFile(), "yard.txt");
    EXPECT_EQ(choices(player)->count(), 0);

    AdventurePlayer other;
    select(choices(other), "Go north");
    // The window still lists the choices it read earlier. TakeChoice goes back to the file for the
    // text, finds it gone and leaves story, box and current file alone.
    QFile::remove(am("intro.txt"));
    other.TakeChoice();
    EXPECT_EQ(other.story(), "");
    EXPECT_EQ(other.storyBoxText(), "");
    EXPECT_EQ(other.currentFile(), "intro.txt");
}

TEST_F(AdventurePlayerTest, ViewShowsTheChoiceAsWritten)
{
    writeVariables({{"monster", {"orc"}}});
    writeText("intro.txt", "*Read me first.\nEnter\n*A [monster]. >hall.txt<\n");
    AdventurePlayer player;
    ScriptedPrompter prompts;
    // With nothing selected the index is -1, so the preface is shown.
    player.viewChoice();
    select(choices(player), "Enter");
    player.viewChoice();
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(prompts.boxes[0].text, "Read me first.");
    // Viewing fills in no variables and keeps the file mark, and it must not advance the story
    // either.
    EXPECT_EQ(prompts.boxes[1].text, "EnterA [monster]. >hall.txt<");
    EXPECT_EQ(prompts.boxes[1].title, "Velkor");
    EXPECT_EQ(player.story(), "");
    EXPECT_EQ(player.currentFile(), "intro.txt");
}

TEST_F(AdventurePlayerTest, LoadShowsTheChosenFileOrFileNotFoundAndLeavesTheStory)
{
    AdventurePlayer player;
    take(player, "Go south");
    auto* load = player.findChild<QPushButton*>("Command3D6");
    writeAll(dir.filePath("notes.txt"), "line one\r\nline two");
    AnswerNextFileDialog(dir.filePath("notes.txt"));
    QTest::mouseClick(load, Qt::LeftButton);
    // Both kinds of line ending come out as "\n", and the last line gets one although the file has
    // none.
    EXPECT_EQ(player.storyBoxText(), "line one\nline two\n");

    CancelNextFileDialog();
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(player.storyBoxText(), "line one\nline two\n");

    AnswerNextFileDialog(dir.filePath("missing.txt"));
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(player.storyBoxText(), "FILE NOT FOUND");
    EXPECT_EQ(player.story(), "Go southA swamp.");
    // An answer left over would mean that a click opened no file dialog, and it would be handed to
    // the next test.
    EXPECT_EQ(PendingFileDialogAnswers(), 0);
}

TEST_F(AdventurePlayerTest, ADeviceOrAFifoIsAFileNotFoundAndNeverWaitedOn)
{
    // Two pipes, one for each way a file gets read: the first through the Load dialog, the second
    // as the next file of a story.
    WatchedFifo loaded(dir.filePath("pipe").toStdString());
    WatchedFifo next(am("pipe.txt").toStdString());
    ASSERT_TRUE(loaded.made() && next.made());
    writeText("intro.txt", "Go down\n*Into the dark. >pipe.txt<\n");
    AdventurePlayer player;
    ScriptedPrompter prompts;
    auto* load = player.findChild<QPushButton*>("Command3D6");
    // Reading "/dev/zero" would never come to an end, and opening the pipe could wait for ever, so
    // both must be turned away unread.
    for (const QString& path : {QStringLiteral("/dev/zero"), dir.filePath("pipe")}) {
        SCOPED_TRACE(path.toStdString());
        // Cleared each time, so the message of the first round cannot pass for that of the second.
        player.clearStoryBox();
        AnswerNextFileDialog(path);
        QTest::mouseClick(load, Qt::LeftButton);
        EXPECT_EQ(player.storyBoxText(), "FILE NOT FOUND");
    }
    take(player, "Go down");
    EXPECT_EQ(player.currentFile(), "pipe.txt");
    EXPECT_EQ(choices(player)->count(), 0);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_FALSE(loaded.opened());
    EXPECT_FALSE(next.opened());
}

TEST_F(AdventurePlayerTest, SaveReplacesTheChosenFileWithTheStoryBox)
{
    AdventurePlayer player;
    take(player, "Go south");
    const QString path = dir.filePath("story.txt");
    // Longer than the new text, so writing over it without cutting it off would leave a visible
    // tail.
    writeAll(path, "an older story that was longer");
    // A second name for the old file: written in place, it would change too.
    ASSERT_EQ(::link(QFile::encodeName(path), QFile::encodeName(dir.filePath("old.txt"))), 0);
    auto* save = player.findChild<QPushButton*>("Command3D1");
    AnswerNextFileDialog(path);
    QTest::mouseClick(save, Qt::LeftButton);
    // The box already ends with a line break and saving adds one more, hence two.
    EXPECT_EQ(readAll(path), "Go southA swamp.\n\n");
    EXPECT_EQ(readAll(dir.filePath("old.txt")), "an older story that was longer");

    // The box is empty now, so if the cancelled dialog were ignored, the saved file would lose its
    // text.
    player.clearStoryBox();
    CancelNextFileDialog();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(readAll(path), "Go southA swamp.\n\n");

    ScriptedPrompter prompts;
    // "old.txt" is a file and not a folder, so nothing can be created below it and the save has to
    // fail.
    EXPECT_FALSE(player.saveStoryBoxTo(dir.filePath("old.txt/story.txt")));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith("The story could not be saved: "));
    EXPECT_EQ(PendingFileDialogAnswers(), 0);
}

// --- Windows in the main window -------------------------------------------------------------

TEST_F(AdventurePlayerTest, TheToolsPaletteOpensThePlayerAndVariableControlHidesIt)
{
    QMdiArea area;
    // The area becomes the place where named windows open, so the player ends up inside an MDI
    // frame.
    SetDesignArea(&area);
    area.show();
    ASSERT_TRUE(ShowNamedWindow("FileViewer"));
    AdventurePlayer* player = adventurePlayer();
    ASSERT_TRUE(player);
    auto* frame = qobject_cast<QMdiSubWindow*>(player->parentWidget());
    ASSERT_TRUE(frame) << "a child of the main window";
    EXPECT_TRUE(frame->isVisible());
    take(*player, "Go south");

    // Variable Control hides the player's frame and does not close it. That is why the same
    // object, story included, can come back later.
    QTest::mouseClick(player->findChild<QPushButton*>("Command3D5"), Qt::LeftButton);
    EXPECT_FALSE(frame->isVisible());
    VariableControlCenter* center = variableControlCenter();
    ASSERT_TRUE(center);
    EXPECT_TRUE(center->isVisible());
    QTest::mouseClick(center->findChild<QPushButton*>("Command3D5"), Qt::LeftButton);
    // Events are processed so that the closing can finish before the pointer is checked.
    QApplication::processEvents();
    EXPECT_FALSE(variableControlCenter());

    ASSERT_TRUE(ShowNamedWindow("FileViewer"));
    EXPECT_EQ(adventurePlayer(), player) << "the hidden player comes back with its story";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(player->story(), "Go southA swamp.");

    // Quit really closes the player, unlike Variable Control, so the next one shown is a new
    // object with an empty story.
    QTest::mouseClick(player->findChild<QPushButton*>("Command3D4"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(adventurePlayer());
    ASSERT_TRUE(ShowNamedWindow("FileViewer"));
    EXPECT_EQ(adventurePlayer()->story(), "") << "a new player starts over";
    area.closeAllSubWindows();
    QApplication::processEvents();
    // The area is a local variable, so the global pointer to it has to be reset before the test
    // ends.
    SetDesignArea(nullptr);
}

// --- The shipped sample ---------------------------------------------------------------------

TEST(SampleAdventure, EveryFileItNamesAndEveryVariableItUsesIsThere)
{
    const QString folder = ShippedDataDir() + "/am/";
    QByteArray catalogueBytes = readAll(folder + "var.dat");
    ASSERT_FALSE(catalogueBytes.isEmpty());
    // A remainder would mean a damaged last record, which the parser drops without a word.
    ASSERT_EQ(catalogueBytes.size() % VariableRecord::Size, 0);
    QStringList names;
    for (const VariableRecord& v : ParseVariableCatalogue(catalogueBytes)) {
        names.append(v.Name);
        const QByteArray values = readAll(folder + v.Name + ".dat");
        EXPECT_EQ(values.size() % ValueRecord::Size, 0) << v.Name.toStdString();
        EXPECT_GE(ParseValueFile(values).size(), 2) << v.Name.toStdString();
    }

    // Follows the story from its first file through each file named along the way. Choices may
    // lead back to earlier files, so those already seen are skipped; otherwise the walk would
    // never end.
    QStringList pending = {"intro.txt"};
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString file = pending.takeFirst();
        if (seen.contains(file))
            continue;
        seen.insert(file);
        const QByteArray bytes = readAll(folder + file);
        // A file that a choice names but that is not there also reads as empty, so this catches
        // missing files too.
        ASSERT_FALSE(bytes.isEmpty()) << file.toStdString();
        const QStringList lines = SplitTextLines(bytes);
        const int count = ChoicesOf(lines).size();
        EXPECT_GE(count, 2) << file.toStdString();
        for (int i = 0; i < count; ++i) {
            const ChoiceText choice = CollectChoiceText(lines, i);
            EXPECT_FALSE(choice.text.trimmed().isEmpty()) << file.toStdString();
            if (const auto next = NextFileOf(choice.text))
                pending.append(*next);
            // Captures what stands between the brackets, so "[monster]" is looked up as "monster".
            // Static, so the pattern is built once for the whole walk.
            static const QRegularExpression placeholder("\\[([^\\]]*)\\]");
            for (const auto& m : placeholder.globalMatch(choice.text))
                EXPECT_TRUE(names.contains(m.captured(1))) << m.captured(1).toStdString();
        }
    }
    // Guards against a walk that ends early, for instance because no file marks were recognised,
    // and so checks next to nothing.
    EXPECT_GE(seen.size(), 3);
}
