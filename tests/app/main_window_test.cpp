/*
 * Checks the main window that ShellFixture builds: its fixed size and layout, how its controls
 * look and are ordered, its menus, and how its controls feed the job parameters and flags. Tests
 * reach widgets by object name through Find and act as the user with Click, Type and Trigger. They
 * then compare what the window shows with main's Form and Flags and with what ScriptedDialogs
 * recorded. Some tests show the window first, because popup and resize behaviour only apply to a
 * visible window.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>

#include "app/shell_fixture.h"

namespace qvn::app {
namespace {

using namespace testing;

using MainWindow = ShellFixture;

// Collects a combo box's entries in display order, for comparison with an expected list.
std::vector<std::string> Items(QComboBox* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
  return items;
}

TEST_F(MainWindow, ControlsCarryTheirCaptionsDefaultsAndItems) {
  Make();
  EXPECT_EQ(main->windowTitle().toStdString(), "Quorvane");
  // The window opens at 633×507 with no maximize button; the resize test below shows that resizing
  // is blocked as well.
  EXPECT_EQ(main->size(), QSize(633, 507));
  EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
  const std::pair<const char*, const char*> captions[] = {
      {"btnReadInput", "Read Input"},   {"btnXPlanePath", "X-Plane Path"}, {"btnSaveInput", "Save Input"},
      {"btnGenerateXPlane", "Generate X-Plane"}, {"btnCancel", "Cancel"}, {"chkCoverWater", "Cover Water?"},
      {"chkHaveLIT", "Have LIT (night) textures?"}, {"chkNewBlock", "New Block?"},
      {"chkUseOverlays", "Use Overlays"}, {"chkLITonly", "LIT only?"}, {"btnSaveLog", "Save Log"},
      {"btnDSFToolPath", "DSFTool Path"}, {"btn7zipPath", "7-zip Path"}};
  for (auto [name, caption] : captions) EXPECT_EQ(Find<QAbstractButton>(name)->text().toStdString(), caption);
  EXPECT_EQ(Status(), "Ready ...");
  EXPECT_EQ(Find<QLineEdit>("txtXstart")->text(), "1");
  EXPECT_EQ(Find<QLineEdit>("txtNearLOD")->text(), "0.0");
  EXPECT_EQ(Find<QLineEdit>("txtFarLOD")->text(), "-1.0");
  EXPECT_TRUE(Find<QLineEdit>("txtXPlanePath")->isReadOnly());
  EXPECT_EQ(Find<QComboBox>("cmboImageSize")->currentText(), "1024");
  // Twelve visible items, the count the popup test below checks on the open list.
  EXPECT_EQ(Find<QComboBox>("cmboImageSize")->maxVisibleItems(), 12);
  EXPECT_EQ(Find<QComboBox>("cmboImageType")->currentText(), "DDS");
  EXPECT_EQ(Find<QComboBox>("cmboVersion")->currentText(), "11");
  EXPECT_EQ(Find<QComboBox>("cmboLayerGroup")->currentText(), "taxiways");
  EXPECT_EQ(Find<QComboBox>("cmboLayerOffset")->currentText(), "-1");
  EXPECT_EQ(Find<QComboBox>("cmboCoordinates")->currentText(), "ENTIRE AREA");
  EXPECT_EQ(Items(Find<QComboBox>("cmboLayerOffset")), (std::vector<std::string>{"2", "1", "0", "-1", "-2"}));
  EXPECT_EQ(Items(Find<QComboBox>("cmboMethod")), (std::vector<std::string>{"(1) New mesh", "(2) Draped Poly"}));
  EXPECT_EQ(Find<QLineEdit>("txtLatNorth")->toolTip().toStdString(), "Northern Latitude.\nEx: 33.878534");
  EXPECT_EQ(Find<QCheckBox>("chkUseOverlays")->toolTip().toStdString(),
            "Check this to use overlay patches.  Allows use of transparency with Method 1.");

  auto& msg = main->MessageWindow();
  EXPECT_EQ(msg.windowTitle(), "Message Log");
  EXPECT_EQ(msg.minimumSize(), QSize(440, 200));
  EXPECT_TRUE(Find<QPlainTextEdit>("mmoMsg")->isReadOnly());
  auto& paths = main->PathsWindow();
  EXPECT_EQ(paths.windowTitle(), "Select the tool paths");
  EXPECT_EQ(paths.size(), QSize(518, 91));
  // These geometries are in the paths window's own coordinates and fix its two rows: the first row
  // at y 17, the second at y 48.
  EXPECT_EQ(Find<QLineEdit>("txtDSFToolPath")->geometry(), QRect(152, 17, 352, 22));
  EXPECT_EQ(Find<QPushButton>("btn7zipPath")->geometry(), QRect(16, 48, 130, 25));
}

// The controls stand at fixed places: a lower window cut the button row in half and hid
// the status line.
TEST_F(MainWindow, WindowCannotBeResizedSoTheButtonRowAndStatusStayWhole) {
  Make();
  main->show();
  EXPECT_EQ(main->minimumSize(), QSize(633, 507));
  EXPECT_EQ(main->maximumSize(), QSize(633, 507));
  // A lower height, a taller height and a larger size all snap back to 633×507.
  for (const QSize asked : {QSize(633, 446), QSize(633, 520), QSize(700, 600)}) {
    main->resize(asked);
    EXPECT_EQ(main->size(), QSize(633, 507));
  }
  QWidget* client = main->centralWidget();
  // The client area is 488 high, 19 less than the window, and each named control must lie wholly
  // inside it.
  EXPECT_EQ(client->size(), QSize(633, 488));
  for (const char* name : {"btnSaveInput", "btnGenerateXPlane", "btnCancel", "ProgressBar", "lblStatus"}) {
    EXPECT_TRUE(client->rect().contains(Find<QWidget>(name)->geometry())) << name;
  }
}

// The default Linux style popped the image sizes up all 13 at once.
TEST_F(MainWindow, LongListsOpenWithTwelveRows) {
  Make();
  main->show();
  const struct {
    const char* name;
    int rows;  // rows in view when the list opens at its first item
    bool scrolls;
  } cases[] = {{"cmboImageSize", 12, true}, {"cmboLayerGroup", 11, false}};
  for (const auto& c : cases) {
    auto* list = Find<QComboBox>(c.name);
    // Opening at item 0 puts the first row at the top, so the count runs from the start of the
    // list.
    list->setCurrentIndex(0);
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible()) << c.name;
    int rows = 0;
    for (int i = 0; i < list->count(); ++i) {
      const QRect row = view->visualRect(list->model()->index(i, 0));
      // A row counts only when it lies wholly inside the viewport, so a row cut off at the bottom
      // edge is left out.
      if (row.top() >= 0 && row.bottom() < view->viewport()->height()) ++rows;
    }
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_EQ(view->verticalScrollBar()->maximum() > 0, c.scrolls) << c.name;
    list->hidePopup();
  }
}

TEST_F(MainWindow, TabOrderFollowsTheParameterOrder) {
  Make();
  const char* order[] = {"btnReadInput", "btnXPlanePath", "txtSceneryName", "txtLonImages", "txtLatImages",
                         "txtXstart", "txtYstart", "cmboCoordinates", "txtLatNorth", "txtLatSouth", "txtLonWest",
                         "txtLonEast", "cmboMethod", "cmboVersion", "cmboLayerGroup", "chkCoverWater",
                         "cmboImageSize", "cmboImageType", "cmboLayerOffset", "chkHaveLIT", "chkNewBlock",
                         "chkUseOverlays", "txtNearLOD", "txtFarLOD", "btnSaveInput", "btnGenerateXPlane",
                         "btnCancel", "cmboImageryLatitude", "chkLITonly"};
  // Each widget's next focus must be the following name; i + 1 stops the loop before the last
  // name, whose successor is not checked.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    EXPECT_EQ(Find<QWidget>(order[i])->nextInFocusChain(), Find<QWidget>(order[i + 1])) << order[i];
  }
  EXPECT_FALSE(Find<QLineEdit>("txtXPlanePath")->focusPolicy() & Qt::TabFocus);
}

TEST_F(MainWindow, MenusHoldTheirItems) {
  Make();
  const std::pair<const char*, const char*> items[] = {
      {"mnuPaths", "Paths"},         {"mnuAbout", "About"},           {"mnuExit", "Exit"},
      {"mnuReadInputFile", "Read From File"}, {"mnuSaveInputFile", "Save To File"}, {"mnuReset", "Reset"},
      {"mnuBatch", "Batch"},         {"mnuGenerateXPlane", "X-Plane"}, {"mnuGenerateAC3D", "AC3D"},
      {"mnuShowMessages", "Show Messages"}};
  for (auto [name, text] : items) EXPECT_EQ(Find<QAction>(name)->text().toStdString(), text);
  QStringList titles;
  for (QAction* a : main->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"Quorvane", "Input", "Generate", "Messages"}));
}

TEST_F(MainWindow, CommandLineSwitchesExtendTheCaption) {
  // Each recognised switch adds its own suffix to the caption and sets its own flag.
  Make({"-sid", "--dbg"});
  EXPECT_EQ(main->windowTitle().toStdString(), "Quorvane - SID - DEBUG");
  EXPECT_TRUE(main->Flags().SingleImageDebug);
  EXPECT_TRUE(main->Flags().DebugOutput);
}

TEST_F(MainWindow, UpperCaseSwitchTurnsNothingOn) {
  // Switch names match case-sensitively, as the command-line table also shows.
  Make({"-SID"});
  EXPECT_EQ(main->windowTitle().toStdString(), "Quorvane");
  EXPECT_FALSE(main->Flags().SingleImageDebug);
}

TEST_F(MainWindow, CoupledBoxesFollowLITonlyAndMethod) {
  Make();
  auto* lit = Find<QCheckBox>("chkHaveLIT");
  // Ticking LIT only ticks and locks Have LIT; unticking it unlocks the box but leaves it ticked.
  Click("chkLITonly");
  EXPECT_TRUE(lit->isChecked());
  EXPECT_FALSE(lit->isEnabled());
  Click("chkLITonly");
  EXPECT_TRUE(lit->isChecked());
  EXPECT_TRUE(lit->isEnabled());

  auto* water = Find<QCheckBox>("chkCoverWater");
  auto* overlays = Find<QCheckBox>("chkUseOverlays");
  water->click();
  EXPECT_TRUE(main->Form().values.CoverWater);
  // Method 2 ticks and locks Cover Water and locks overlays; going back to method 1 unticks water
  // instead of restoring the earlier tick.
  Find<QComboBox>("cmboMethod")->setCurrentIndex(1);
  EXPECT_TRUE(water->isChecked());
  EXPECT_FALSE(water->isEnabled());
  EXPECT_FALSE(overlays->isEnabled());
  Find<QComboBox>("cmboMethod")->setCurrentIndex(0);
  EXPECT_FALSE(water->isChecked());
  EXPECT_TRUE(water->isEnabled());
  EXPECT_TRUE(overlays->isEnabled());
  // The latitude list shares the handler: with method 1 it unticks Cover Water.
  water->click();
  Find<QComboBox>("cmboImageryLatitude")->setCurrentIndex(1);
  EXPECT_FALSE(water->isChecked());
}

TEST_F(MainWindow, EditsAndListsReachTheParameters) {
  Make();
  Type("txtSceneryName", "Lake");
  Find<QComboBox>("cmboVersion")->setCurrentIndex(1);
  Click("chkUseOverlays");
  EXPECT_EQ(main->Form().values.Scenery, "Lake");
  EXPECT_EQ(main->Form().values.Version, "9");
  EXPECT_TRUE(main->Flags().UseOverlaysFlag);
  // The overlay digit reads "1" with overlays off and "2" with them on.
  EXPECT_EQ(main->Flags().OverlayDigit(), "2");
  Trigger("mnuReset");
  EXPECT_EQ(Find<QLineEdit>("txtSceneryName")->text(), "");
  // Reset sets 2048, although the window opens at 1024, so the reset values differ from the
  // opening state.
  EXPECT_EQ(Find<QComboBox>("cmboImageSize")->currentText(), "2048");
  EXPECT_FALSE(Find<QCheckBox>("chkUseOverlays")->isChecked());
  EXPECT_EQ(main->Flags().OverlayDigit(), "1");
  // Reset logs one line before its work and one after it.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Resetting form", "Form reset"}));
}

TEST_F(MainWindow, StatusShowsLongLinesShortened) {
  Make();
  std::string text;
  // The 91 letters cycle from 'b'. The status keeps the first 44, then "...", then everything from
  // index 48: 44 + 3 + 43 = 90 characters.
  for (int i = 1; i <= 91; ++i) text += static_cast<char>('a' + i % 26);
  main->AddLogLine(text, true);
  EXPECT_EQ(Status(), text.substr(0, 44) + "..." + text.substr(48));
  // A log-only line leaves the status unchanged but still reaches the log and the memo, where
  // lines are joined by newlines with no trailing newline.
  main->AddLogLine("log only", false);
  EXPECT_EQ(Status(), text.substr(0, 44) + "..." + text.substr(48));
  EXPECT_EQ(Log(), (std::vector<std::string>{text, "log only"}));
  EXPECT_EQ(Find<QPlainTextEdit>("mmoMsg")->toPlainText().toStdString(), text + "\nlog only");
  // The status shows the string as literal text, not as rich text.
  main->AddLogLine("<b>not markup</b>", true);
  EXPECT_EQ(Status(), "<b>not markup</b>");
}

TEST_F(MainWindow, AboutShowsVersionAndEnglishDate) {
  Make();
  Trigger("mnuAbout");
  // About goes through ShowMessage, so its text is caught in ScriptedDialogs' messages.
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"Quorvane \n\nVersion: 1.5\nDate: Jun 24, 2017"}));
}

TEST_F(MainWindow, CancelWhileIdleLogsAndSetsTheFlag) {
  Make();
  Click("btnCancel");
  // Cancel sets the flag even with no run going and logs its line, which also shows as the status.
  EXPECT_TRUE(main->Flags().CancelRequested);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Canceling ..."}));
  EXPECT_EQ(Status(), "Canceling ...");
}

TEST_F(MainWindow, BackgroundClickWhileIdleDoesNothing) {
  Make();
  QWidget* client = main->centralWidget();
  // A left press on empty client space at (620, 230) must not open a message box while no run is
  // going.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(620, 230), client->mapToGlobal(QPointF(620, 230)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &press);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindow, ExitWhileIdleEndsTheProgram) {
  Make();
  Trigger("mnuExit");
  // Exit shows up as exactly one increase of the fixture's quits counter.
  EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace qvn::app
