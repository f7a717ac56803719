// The main window's controls, captions, hints, menus and tab order.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include "app/main_window.h"

namespace qvn::app {
namespace {

// Every control is created as a child of the given parent, so Qt deletes it with the parent. The
// object name matches the header's field names, and the geometry is fixed in pixels with no layout
// managing it.
template <typename W>
W* Make(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  widget->setGeometry(x, y, w, h);
  return widget;
}

// Labels are 16 pixels high, so a label at y 44 ends at y 60, just above an edit placed at y 61.
QLabel* Label(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
  auto* label = Make<QLabel>(parent, name, x, y, w, 16);
  label->setText(text);
  return label;
}

// Buttons are 25 pixels high; only the caption, position and width vary.
QPushButton* Button(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
  auto* button = Make<QPushButton>(parent, name, x, y, w, 25);
  button->setText(text);
  return button;
}

// Check boxes are 20 pixels high.
QCheckBox* Check(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
  auto* box = Make<QCheckBox>(parent, name, x, y, w, 20);
  box->setText(text);
  return box;
}

// The item count N is a template parameter, so any std::array of string views can be passed as it
// is. Lists are 22 pixels high, the same as the edits.
template <std::size_t N>
QComboBox* List(QWidget* parent, const char* name, const std::array<std::string_view, N>& items, int x, int y,
                int w) {
  auto* list = Make<QComboBox>(parent, name, x, y, w, 22);
  // A list that drops down below the box: the default Linux style pops a non-editable list
  // up over the box with every item and ignores the number of visible rows.
  list->setStyleSheet("combobox-popup: 0;");
  // Each string view is converted with its explicit size, because its data need not end in a null
  // character.
  for (auto item : items) list->addItem(QString::fromUtf8(item.data(), static_cast<int>(item.size())));
  return list;
}

// Sets the same tooltip on each widget given, so a field and its label show one hint.
void Hint(std::initializer_list<QWidget*> widgets, const QString& hint) {
  for (QWidget* w : widgets) w->setToolTip(hint);
}

}  // namespace

// Builds every control at a fixed position on one central widget and records which parameter each
// edit and list holds. It then sets the hints, and sets the tab order last, once every control
// exists.
void TfrmMain::BuildControls() {
  // The client widget becomes the central widget, which QMainWindow owns and places below the menu
  // bar.
  client_ = new QWidget(this);
  client_->setObjectName("client");
  setCentralWidget(client_);
  QWidget* c = client_;

  btnReadInput_ = Button(c, "btnReadInput", "Read Input", 8, 8, 90);
  btnXPlanePath_ = Button(c, "btnXPlanePath", "X-Plane Path", 104, 8, 90);
  // This field only shows the path chosen with the button beside it. It cannot be typed into, and
  // with click focus the Tab key skips it; it is also absent from SetTabOrder's list.
  txtXPlanePath_ = Make<QLineEdit>(c, "txtXPlanePath", 200, 9, 425, 22);
  txtXPlanePath_->setReadOnly(true);
  txtXPlanePath_->setFocusPolicy(Qt::ClickFocus);

  auto* lblScenery = Label(c, "lblSceneryName", "What do you want the scenery name to be?", 8, 44, 330);
  txtSceneryName_ = Make<QLineEdit>(c, "txtSceneryName", 8, 61, 300, 22);
  auto* lblLonImages =
      Label(c, "lblLonImages", "How many images are in your scenery from west to east?", 8, 92, 330);
  txtLonImages_ = Make<QLineEdit>(c, "txtLonImages", 8, 109, 80, 22);
  auto* lblLatImages =
      Label(c, "lblLatImages", "How many images are in your scenery from south to north?", 8, 140, 330);
  txtLatImages_ = Make<QLineEdit>(c, "txtLatImages", 8, 157, 80, 22);
  auto* lblImageStart = Label(c, "lblImageStart", "Image # Start:", 8, 193, 90);
  auto* lblX = Label(c, "lblXstart", "X:", 100, 193, 14);
  txtXstart_ = Make<QLineEdit>(c, "txtXstart", 116, 190, 60, 22);
  auto* lblY = Label(c, "lblYstart", "Y:", 190, 193, 14);
  txtYstart_ = Make<QLineEdit>(c, "txtYstart", 206, 190, 60, 22);

  auto* lblCoordinates = Label(c, "lblCoordinates", "Enter the coordinates of the:", 345, 44, 180);
  cmboCoordinates_ = List(c, "cmboCoordinates", CoordsTypeItems, 345, 61, 180);
  // North above, South below, West and East between them.
  auto* lblNorth = Label(c, "lblLatNorth", "North", 440, 92, 90);
  txtLatNorth_ = Make<QLineEdit>(c, "txtLatNorth", 440, 109, 90, 22);
  auto* lblWest = Label(c, "lblLonWest", "West", 345, 136, 90);
  txtLonWest_ = Make<QLineEdit>(c, "txtLonWest", 345, 153, 90, 22);
  auto* lblEast = Label(c, "lblLonEast", "East", 535, 136, 90);
  txtLonEast_ = Make<QLineEdit>(c, "txtLonEast", 535, 153, 90, 22);
  auto* lblSouth = Label(c, "lblLatSouth", "South", 440, 180, 90);
  txtLatSouth_ = Make<QLineEdit>(c, "txtLatSouth", 440, 197, 90, 22);
  // North and South are centred over and under their fields, while West and East keep the default
  // left alignment.
  for (QLabel* l : {lblNorth, lblSouth}) l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

  auto* lblMethod = Label(c, "lblMethod", "Method:", 8, 238, 140);
  cmboMethod_ = List(c, "cmboMethod", MethodItems, 8, 255, 140);
  auto* lblVersion = Label(c, "lblVersion", "X-Plane Version:", 8, 286, 140);
  cmboVersion_ = List(c, "cmboVersion", VersionItems, 8, 303, 140);
  auto* lblLayerGroup = Label(c, "lblLayerGroup", "Layer group:", 8, 334, 140);
  cmboLayerGroup_ = List(c, "cmboLayerGroup", LayerGroupItems, 8, 351, 140);
  // The 12-row limit only takes effect because List set the drop-down popup style.
  cmboLayerGroup_->setMaxVisibleItems(12);
  chkCoverWater_ = Check(c, "chkCoverWater", "Cover Water?", 8, 382, 140);

  auto* lblImageSize = Label(c, "lblImageSize", "Image Size:", 165, 238, 100);
  cmboImageSize_ = List(c, "cmboImageSize", ImageSizeItems, 165, 255, 100);
  cmboImageSize_->setMaxVisibleItems(12);
  auto* lblImageType = Label(c, "lblImageType", "Image Type:", 165, 286, 100);
  cmboImageType_ = List(c, "cmboImageType", ImageTypeItems, 165, 303, 100);
  auto* lblLayerOffset = Label(c, "lblLayerOffset", "Layer offset:", 165, 334, 100);
  cmboLayerOffset_ = List(c, "cmboLayerOffset", LayerOffsetItems, 165, 351, 100);

  chkHaveLIT_ = Check(c, "chkHaveLIT", "Have LIT (night) textures?", 285, 255, 190);
  // The LIT-only box is indented 20 pixels under the Have LIT box and is 20 pixels narrower, so
  // both end at x 475.
  chkLITonly_ = Check(c, "chkLITonly", "LIT only?", 305, 279, 170);
  chkNewBlock_ = Check(c, "chkNewBlock", "New Block?", 285, 315, 190);
  chkUseOverlays_ = Check(c, "chkUseOverlays", "Use Overlays", 285, 339, 190);

  auto* lblLOD = Label(c, "lblLOD", "Level of Detail", 490, 238, 135);
  auto* lblNear = Label(c, "lblNearLOD", "Near", 490, 258, 36);
  txtNearLOD_ = Make<QLineEdit>(c, "txtNearLOD", 530, 255, 95, 22);
  auto* lblFar = Label(c, "lblFarLOD", "Far", 490, 286, 36);
  txtFarLOD_ = Make<QLineEdit>(c, "txtFarLOD", 530, 283, 95, 22);
  auto* lblImageryLatitude = Label(c, "lblImageryLatitude", "Imagery Latitude:", 490, 334, 135);
  cmboImageryLatitude_ = List(c, "cmboImageryLatitude", ImageryLatitudeItems, 490, 351, 135);

  btnSaveInput_ = Button(c, "btnSaveInput", "Save Input", 8, 414, 100);
  btnGenerateXPlane_ = Button(c, "btnGenerateXPlane", "Generate X-Plane", 116, 414, 120);
  btnCancel_ = Button(c, "btnCancel", "Cancel", 244, 414, 90);
  ProgressBar_ = Make<QProgressBar>(c, "ProgressBar", 345, 416, 280, 21);
  // The bar shows no percentage text.
  ProgressBar_->setTextVisible(false);

  auto* lblStatusCaption = Label(c, "lblStatusCaption", "Status:", 8, 458, 45);
  // Only the caption is bold; the status label keeps the default font.
  QFont bold = lblStatusCaption->font();
  bold.setBold(true);
  lblStatusCaption->setFont(bold);
  // The status label's width of 569 ends it at x 625, the same right edge as the X-Plane path
  // field (200 + 425).
  lblStatus_ = Label(c, "lblStatus", "Ready ...", 56, 458, 569);
  // A log line is shown as it is, never as markup.
  lblStatus_->setTextFormat(Qt::PlainText);

  // Each edit is paired with a pointer to the JobParameters string member it holds. Parameters can
  // then be copied between the form and a JobParameters by walking this table instead of naming
  // each field.
  edits_ = {{txtSceneryName_, &JobParameters::Scenery}, {txtLonImages_, &JobParameters::LonImages},
            {txtLatImages_, &JobParameters::LatImages}, {txtXstart_, &JobParameters::XImageStart},
            {txtYstart_, &JobParameters::YImageStart},  {txtLatNorth_, &JobParameters::LatNorth},
            {txtLatSouth_, &JobParameters::LatSouth},   {txtLonWest_, &JobParameters::LonWest},
            {txtLonEast_, &JobParameters::LonEast},     {txtNearLOD_, &JobParameters::NearLOD},
            {txtFarLOD_, &JobParameters::FarLOD}};
  // The lists work the same way; check boxes are in neither table and must be handled separately.
  lists_ = {{cmboCoordinates_, &JobParameters::CoordsType}, {cmboMethod_, &JobParameters::Method},
            {cmboVersion_, &JobParameters::Version},         {cmboLayerGroup_, &JobParameters::LayerGroup},
            {cmboImageSize_, &JobParameters::ImageSize},     {cmboImageType_, &JobParameters::ImageType},
            {cmboLayerOffset_, &JobParameters::LayerOffset}, {cmboImageryLatitude_, &JobParameters::ImageryLatitude}};

  // The label's hint and the field's hint share this first sentence and differ only in their
  // second line.
  const QString sceneryFirst = "Enter a name without spaces, for example MyTown, Lake_View or Airfield_2.";
  Hint({lblScenery}, sceneryFirst + "\nThis will also be the prefix for your terrain and photo files.");
  Hint({txtSceneryName_}, sceneryFirst + "\nThis also MUST be the prefix for your terrain and photo files.");
  Hint({lblLonImages, txtLonImages_, lblLatImages, txtLatImages_},
       "Max is unlimited, but be careful.\nYour computer must be able to handle it.");
  Hint({lblImageStart}, "Use these fields if you wish to start your image numbering with an offset.");
  Hint({txtXstart_, lblX}, "The number of the first image in the X direction (west to east).");
  Hint({txtYstart_, lblY}, "The number of the first image in the Y direction (south to north).");
  Hint({cmboCoordinates_, lblCoordinates}, "What are your input coordinates based on?");
  Hint({txtLatNorth_, lblNorth}, "Northern Latitude.\nEx: 33.878534");
  Hint({txtLatSouth_, lblSouth}, "Southern Latitude.\nEx: 33.612474");
  Hint({txtLonWest_, lblWest}, "Western Longitude.\nEx: -88.643745");
  Hint({txtLonEast_, lblEast}, "Eastern Longitude.\nEx: -88.423985");
  const QString method1 =
      "(1) New mesh: Reconstructs the original X-Plane mesh and maps the images to it (recommended).";
  const QString method2 =
      "(2) Draped Poly: Uses draped polygons to lay the images on top of the underlying terrain "
      "(less-efficient).";
  // The label's hint separates the two methods with one line break, and the list's hint with a
  // blank line.
  Hint({lblMethod}, method1 + "\n" + method2);
  Hint({cmboMethod_}, method1 + "\n\n" + method2);
  Hint({cmboVersion_, lblVersion}, "Select which version of X-Plane you are using.");
  Hint({cmboLayerGroup_, lblLayerGroup},
       "Which layer group do you want the images to be in?\nThis determines what your images are on top of "
       "and what's on top of your images.");
  Hint({cmboLayerOffset_, lblLayerOffset},
       "The offset in meters of your images above or below the selected layer group.");
  Hint({cmboImageSize_, lblImageSize}, "Select the size (in pixels) of your images.");
  Hint({cmboImageType_, lblImageType}, "Select which type of image you are using.");
  Hint({lblLOD, lblNear, txtNearLOD_, lblFar, txtFarLOD_},
       "If you're not sure what these do, see the help file before changing.");
  Hint({cmboImageryLatitude_, lblImageryLatitude},
       "(1) Linear: Uses a linear variation in latitude across the scenery area (most likely, recommended)\n\n"
       "(2) Mercator: Uses a mercator projection of latitude across the scenery area.  Could help the latitude "
       "alignment depending on how you got your images.");
  Hint({chkHaveLIT_},
       "If you have night textures for your scenery, check this box so QVN will generate the code to include "
       "them.");
  Hint({chkLITonly_},
       "If you have ONLY night textures for your scenery, check this box so QVN will generate the code to "
       "include them.");
  Hint({chkCoverWater_}, "If you want QVN to cover the default X-Plane water, check this box.");
  Hint({chkNewBlock_},
       "If this is an additional block of scenery in a previously processed DSF, check this box.");
  Hint({chkUseOverlays_}, "Check this to use overlay patches.  Allows use of transparency with Method 1.");

  // Tab order is set last because setTabOrder links widgets that must already exist.
  SetTabOrder();
}

// The order runs down the form to the Cancel button and then ends with the imagery latitude list
// and the LIT-only box. The X-Plane path field and the progress bar are not in it.
void TfrmMain::SetTabOrder() {
  const std::vector<QWidget*> order = {
      btnReadInput_,   btnXPlanePath_,  txtSceneryName_, txtLonImages_,  txtLatImages_,       txtXstart_,
      txtYstart_,      cmboCoordinates_, txtLatNorth_,   txtLatSouth_,   txtLonWest_,         txtLonEast_,
      cmboMethod_,     cmboVersion_,    cmboLayerGroup_, chkCoverWater_, cmboImageSize_,      cmboImageType_,
      cmboLayerOffset_, chkHaveLIT_,    chkNewBlock_,    chkUseOverlays_, txtNearLOD_,        txtFarLOD_,
      btnSaveInput_,   btnGenerateXPlane_, btnCancel_,   cmboImageryLatitude_, chkLITonly_};
  // Each call links one widget to the next, so the 29 widgets take 28 calls. For example,
  // order[0], btnReadInput, is linked to order[1], btnXPlanePath.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

// Builds the four menus. Each action gets an object name in the same style as the form's controls.
void TfrmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");
  // Adds one action to a menu and routes its trigger through Guarded. An exception thrown by the
  // handler is then shown in a message box instead of leaving the Qt slot.
  auto item = [this](QMenu* menu, const char* name, const char* text, void (TfrmMain::*handler)()) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    // The handler is a pointer to a member function that takes no arguments and is called on this
    // window.
    connect(action, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    return action;
  };
  QMenu* quorvane = bar->addMenu("Quorvane");
  quorvane->setObjectName("mnuQuorvane");
  item(quorvane, "mnuPaths", "Paths", &TfrmMain::PathsClick);
  item(quorvane, "mnuAbout", "About", &TfrmMain::AboutClick);
  item(quorvane, "mnuExit", "Exit", &TfrmMain::ExitClick);
  QMenu* input = bar->addMenu("Input");
  input->setObjectName("mnuInput");
  item(input, "mnuReadInputFile", "Read From File", &TfrmMain::ReadInputClick);
  item(input, "mnuSaveInputFile", "Save To File", &TfrmMain::SaveInputClick);
  item(input, "mnuReset", "Reset", &TfrmMain::ResetClick);
  item(input, "mnuBatch", "Batch", &TfrmMain::BatchClick);
  QMenu* generate = bar->addMenu("Generate");
  generate->setObjectName("mnuGenerate");
  // The two generate actions are connected by hand because GenerateClick takes the run mode, which
  // the item helper's handler type cannot pass.
  QAction* xplane = generate->addAction("X-Plane");
  xplane->setObjectName("mnuGenerateXPlane");
  connect(xplane, &QAction::triggered, this, [this] { Guarded([this] { GenerateClick("xplane"); }); });
  QAction* ac3d = generate->addAction("AC3D");
  ac3d->setObjectName("mnuGenerateAC3D");
  connect(ac3d, &QAction::triggered, this, [this] { Guarded([this] { GenerateClick("ac3d"); }); });
  QMenu* messages = bar->addMenu("Messages");
  messages->setObjectName("mnuMessages");
  item(messages, "mnuShowMessages", "Show Messages", &TfrmMain::ShowMessagesClick);
}

}  // namespace qvn::app
