/*
 * Wraps an ImageFrame central widget with the menus, status bar and stored settings of the
 * application window. The constructor first makes the frame and status-bar widgets, then runs
 * BuildMenu, NameCommands, RestoreSettings and UpdateMenuState in that order. After that, signals
 * from the frame drive the status text, the background progress, the enabling and ticking of menu
 * items, and the results of opens. OpenFinished updates the title, the recent-file list and the
 * stored folder. The public command methods trigger the menu actions rather than calling the
 * frame. A close asked for during a load is held back through closeAfterOpen_, and a dropped local
 * file is opened through a queued call.
 */
#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/AppIcon.h"
#include "app/CalibrationDialog.h"
#include "app/ColourRangeDialog.h"
#include "app/ImageFrame.h"
#include "app/LayoutFonts.h"
#include "app/Messages.h"
#include "app/Settings.h"
#include "panels/RecentFiles.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

namespace orvane::app {

namespace {

// ReadSetting and WriteSetting use these keys: the recent list is stored as a string list, the
// folders as strings, and the geometry as the byte array from saveGeometry.
const QString kRecentKey = QStringLiteral("files/recent");
const QString kOpenFolderKey = QStringLiteral("dialogs/openFolder");
const QString kSaveFolderKey = QStringLiteral("dialogs/saveFolder");
const QString kGeometryKey = QStringLiteral("window/geometry");

// The first local file of a drag; empty when it carries none.
QString DraggedFile(const QMimeData* data) {
    // Null mime data, or data without URLs, gives the empty string, which callers treat as "no
    // file".
    if (!data || !data->hasUrls())
        return QString();
    // Non-local URLs are skipped and the first local one wins: a web URL followed by a local file
    // yields the local file's path.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return QString();
}

} // namespace

// The order below matters. The View actions are added to frame_ and connected to it, so frame_
// must exist before BuildMenu. NameCommands dereferences every action. RestoreSettings ticks
// paletteActions_ and rebuilds openRecentMenu_. UpdateMenuState reads all of these.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Orvane"));
    // Every window of the application (the About box too) shows the icon the
    // desktop entry installs.
    QApplication::setWindowIcon(AppIcon());
    RegisterLayoutFonts();
    setFont(TahomaFont(11));
    setAcceptDrops(true);

    frame_ = new ImageFrame(this);
    setCentralWidget(frame_);
    // Below the frame, whose own layout stays as designed.
    statusLabel_ = new QLabel(this);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Stretch 1 lets the status text take the spare width and pushes the permanent widgets to the
    // right.
    statusBar()->addWidget(statusLabel_, 1);
    connect(frame_, &ImageFrame::StatusTextChanged, statusLabel_, &QLabel::setText);
    // What the 2D view paints: the file's pixels or the kept ones of a thinned file.
    resolutionLabel_ = new QLabel(this);
    statusBar()->addPermanentWidget(resolutionLabel_);
    connect(frame_, &ImageFrame::ResolutionShownChanged, resolutionLabel_, &QLabel::setText);
    hintLabel_ = new QLabel(this);
    hintLabel_->setEnabled(false); // greyed: a hint, not a reading
    statusBar()->addPermanentWidget(hintLabel_);
    // Starts hidden; it takes no space in the status bar until shown.
    hintLabel_->hide();
    // Work beside the window shows its progress at the status bar's right.
    backgroundLabel_ = new QLabel(this);
    backgroundProgress_ = new QProgressBar(this);
    // Percent values from BackgroundProgress are shown on a 0 to 100 scale.
    backgroundProgress_->setRange(0, 100);
    backgroundProgress_->setMaximumWidth(160);
    statusBar()->addPermanentWidget(backgroundLabel_);
    statusBar()->addPermanentWidget(backgroundProgress_);
    backgroundLabel_->hide();
    backgroundProgress_->hide();
    BuildMenu();
    NameCommands();
    RestoreSettings();
    UpdateMenuState();
    connect(frame_, &ImageFrame::BackgroundProgress, this,
            [this](const QString& what, int percent) {
                backgroundLabel_->setText(what);
                backgroundProgress_->setValue(std::max(0, percent));
                backgroundLabel_->setVisible(percent >= 0);
                backgroundProgress_->setVisible(percent >= 0);
            });
    // Each of these frame signals re-syncs the window's menus or title with the frame's state.
    connect(frame_, &ImageFrame::MenuStateChanged, this, &MainWindow::UpdateMenuState);
    connect(frame_, &ImageFrame::MeasureStateChanged, this, &MainWindow::UpdateMeasureMenu);
    connect(frame_, &ImageFrame::OpenFinished, this, &MainWindow::OpenFinished);
    connect(frame_, &ImageFrame::SaveFolderChosen, this,
            [](const QString& folder) { WriteSetting(kSaveFolderKey, folder); });

    // A close asked for while a file is read takes effect once the open ends.
    connect(frame_, &ImageFrame::OpenEnded, this, [this] {
        // The flag is cleared before close() so that a later OpenEnded does not close the window a
        // second time.
        if (closeAfterOpen_) {
            closeAfterOpen_ = false;
            close();
        }
    });

    // The menu bar's preferred height is added so that the menu bar does not take its room from
    // the 640 pixels of height.
    resize(1010, 640 + menuBar()->sizeHint().height());
}

// findChild with an empty name would match any QAction, so an empty name returns null instead.
// Names come from NameCommands.
QAction* MainWindow::Command(const QString& name) const {
    return name.isEmpty() ? nullptr : findChild<QAction*>(name);
}

// paletteActions_[i] was built for kAllPalettes[i], so the index found here selects its action. A
// palette that is not in the list gives null.
QAction* MainWindow::PaletteCommand(panels::Palette palette) const {
    for (std::size_t i = 0; i < panels::kAllPalettes.size(); ++i)
        if (panels::kAllPalettes[i] == palette)
            return paletteActions_[i];
    return nullptr;
}

// The list holds the file entries, then the separator and the Clear Menu action that
// RebuildRecentMenu appends.
QList<QAction*> MainWindow::RecentFileCommands() const {
    return openRecentMenu_->actions();
}

QString MainWindow::StatusBarText() const {
    return statusLabel_->text();
}

// Must run after BuildMenu, because every pointer in the table is dereferenced.
void MainWindow::NameCommands() {
    const std::pair<QAction*, const char*> actions[] = {
        {fileMenu_->menuAction(), "fileMenu"},
        {openAction_, "openAction"},
        {openRecentMenu_->menuAction(), "openRecentMenu"},
        {clearRecentAction_, "clearRecentAction"},
        {saveViewAction_, "saveViewAction"},
        {exportReportAction_, "exportReportAction"},
        {exitAction_, "exitAction"},
        {editMenu_->menuAction(), "editMenu"},
        {copyViewAction_, "copyViewAction"},
        {viewMenu_->menuAction(), "viewMenu"},
        {zoomInAction_, "zoomInAction"},
        {zoomOutAction_, "zoomOutAction"},
        {actualPixelsAction_, "actualPixelsAction"},
        {scaleBarAction_, "scaleBarAction"},
        {colourRangeActions_[0], "colourRangeFullAction"},
        {colourRangeActions_[1], "colourRangeDataAction"},
        {colourRangeActions_[2], "colourRangeAutoAction"},
        {colourRangeActions_[3], "colourRangeManualAction"},
        {wholeImageAction_, "wholeImageAction"},
        {view2dAction_, "view2dAction"},
        {view3dAction_, "view3dAction"},
        {paletteMenu_->menuAction(), "paletteMenu"},
        {colourBarAction_, "colourBarAction"},
        {fullScreenAction_, "fullScreenAction"},
        {measureMenu_->menuAction(), "measureMenu"},
        {levelMenu_->menuAction(), "levelMenu"},
        {levelActions_[0], "levelNoneAction"},
        {levelActions_[1], "levelPlaneAction"},
        {levelActions_[2], "levelThreePointsAction"},
        {levelActions_[3], "levelPoly2Action"},
        {levelActions_[4], "levelPoly3Action"},
        {arealAction_, "arealAction"},
        {cutoffMenu_->menuAction(), "cutoffMenu"},
        {clearMeasurementAction_, "clearMeasurementAction"},
        {optionsMenu_->menuAction(), "optionsMenu"},
        {loadTextureAction_, "loadTextureAction"},
        {removeTextureAction_, "removeTextureAction"},
        {tiffInfoAction_, "tiffInfoAction"},
        {calibrationAction_, "calibrationAction"},
        {aboutMenu_->menuAction(), "aboutMenu"},
        {aboutAction_, "aboutAction"},
    };
    // Each belongs to its menu, or to the window: Command() finds it among the descendants.
    for (const auto& [action, name] : actions)
        action->setObjectName(QLatin1String(name));
}

// The File, Edit, Options and About menus are built here, and the View and Measure menus through
// their own builders. Each action is then connected to the frame or the window.
void MainWindow::BuildMenu() {
    QStyle* s = style();
    fileMenu_ = menuBar()->addMenu(QStringLiteral("File"));
    openAction_ =
        fileMenu_->addAction(s->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Open"));
    openAction_->setShortcut(QKeySequence::Open);
    openRecentMenu_ = fileMenu_->addMenu(QStringLiteral("Open Recent"));
    // Parented to the window, not added to a menu. QMenu::clear deletes only the actions the menu
    // owns, so this one survives each RebuildRecentMenu, which appends it again.
    clearRecentAction_ = new QAction(QStringLiteral("Clear Menu"), this);
    saveViewAction_ = fileMenu_->addAction(QStringLiteral("Save View As..."));
    saveViewAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    exportReportAction_ = fileMenu_->addAction(QStringLiteral("Export Report..."));
    fileMenu_->addSeparator();
    exitAction_ =
        fileMenu_->addAction(s->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Exit"));
    exitAction_->setShortcut(QKeySequence::Quit);
    editMenu_ = menuBar()->addMenu(QStringLiteral("Edit"));
    copyViewAction_ = editMenu_->addAction(QStringLiteral("Copy View"));
    copyViewAction_->setShortcut(QKeySequence::Copy);
    BuildViewMenu();
    BuildMeasureMenu();
    optionsMenu_ = menuBar()->addMenu(QStringLiteral("Options"));
    loadTextureAction_ = optionsMenu_->addAction(s->standardIcon(QStyle::SP_FileDialogContentsView),
                                                 QStringLiteral("Load Texture"));
    removeTextureAction_ = optionsMenu_->addAction(s->standardIcon(QStyle::SP_TrashIcon),
                                                   QStringLiteral("Remove Texture"));
    tiffInfoAction_ = optionsMenu_->addAction(s->standardIcon(QStyle::SP_FileDialogInfoView),
                                              QStringLiteral("TIFF Info"));
    calibrationAction_ = optionsMenu_->addAction(QStringLiteral("Calibration..."));
    aboutMenu_ = menuBar()->addMenu(QStringLiteral("About"));
    aboutAction_ = aboutMenu_->addAction(s->standardIcon(QStyle::SP_MessageBoxInformation),
                                         QStringLiteral("About Orvane"));

    connect(openAction_, &QAction::triggered, frame_, &ImageFrame::ChooseAndOpenFile);
    connect(clearRecentAction_, &QAction::triggered, this, [this] { ClearRecentFiles(); });
    connect(saveViewAction_, &QAction::triggered, this, [this] { frame_->ChooseAndSaveView(); });
    connect(exportReportAction_, &QAction::triggered, this,
            [this] { frame_->ChooseAndExportReport(); });
    // Exit goes through close(), and so through closeEvent's deferral during a load and its saving
    // of the geometry.
    connect(exitAction_, &QAction::triggered, this, &QWidget::close);
    connect(copyViewAction_, &QAction::triggered, this, [this] { frame_->CopyView(); });
    connect(loadTextureAction_, &QAction::triggered, frame_, &ImageFrame::ChooseTexture);
    connect(removeTextureAction_, &QAction::triggered, frame_, &ImageFrame::RemoveTexture);
    connect(tiffInfoAction_, &QAction::triggered, frame_, &ImageFrame::ShowTiffInfo);
    // Calibrated applies the chosen calibration and Reset passes nullopt to the frame. Any other
    // outcome leaves the calibration unchanged.
    connect(calibrationAction_, &QAction::triggered, this, [this] {
        const CalibrationDialog::Choice choice =
            CalibrationDialog::Ask(this, frame_->Image(), frame_->ShownCalibration());
        if (choice.outcome == CalibrationDialog::Outcome::Calibrated)
            frame_->Calibrate(choice.calibration);
        else if (choice.outcome == CalibrationDialog::Outcome::Reset)
            frame_->Calibrate(std::nullopt);
    });
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::ShowAbout);
}

void MainWindow::BuildViewMenu() {
    viewMenu_ = menuBar()->addMenu(QStringLiteral("View"));
    // The keys act on the frame: they are its shortcuts, active while it (or one of its
    // controls) has the focus, and shown in the menu.
    auto add = [this](const QString& text, QList<QKeySequence> keys, auto handler) {
        QAction* action = viewMenu_->addAction(text);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        frame_->addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // Plus and the unshifted equals key both zoom in.
    zoomInAction_ =
        add(QStringLiteral("Zoom In"), {Qt::Key_Plus, Qt::Key_Equal}, [this] { frame_->ZoomIn(); });
    zoomOutAction_ =
        add(QStringLiteral("Zoom Out"), {Qt::Key_Minus}, [this] { frame_->ZoomOut(); });
    wholeImageAction_ = add(QStringLiteral("Whole Image"), {Qt::Key_0, Qt::Key_Home},
                            [this] { frame_->ResetZoom(); });
    actualPixelsAction_ = add(QStringLiteral("Actual Pixels"), {Qt::CTRL | Qt::Key_1},
                              [this] { frame_->ShowActualPixels(); });
    viewMenu_->addSeparator();
    view2dAction_ =
        add(QStringLiteral("2D View"), {Qt::Key_2}, [this] { frame_->ChooseView(false); });
    view3dAction_ =
        add(QStringLiteral("3D View"), {Qt::Key_3}, [this] { frame_->ChooseView(true); });
    viewMenu_->addSeparator();
    paletteMenu_ = viewMenu_->addMenu(QStringLiteral("Palette"));
    // The exclusive group keeps a single palette ticked. The order of paletteActions_ follows
    // kAllPalettes, which PaletteCommand and ShowPalette rely on.
    auto* paletteGroup = new QActionGroup(this);
    paletteGroup->setExclusive(true);
    for (std::size_t i = 0; i < panels::kAllPalettes.size(); ++i) {
        const panels::Palette palette = panels::kAllPalettes[i];
        QAction* action = paletteMenu_->addAction(panels::PaletteDisplayName(palette));
        action->setCheckable(true);
        paletteGroup->addAction(action);
        // triggered fires only on a user choice, not on setChecked. So ShowPalette's ticking does
        // not loop back here or write the setting.
        connect(action, &QAction::triggered, this, [this, palette] { ChoosePalette(palette); });
        paletteActions_[i] = action;
    }
    colourBarAction_ = viewMenu_->addAction(QStringLiteral("Colour Bar"));
    colourBarAction_->setCheckable(true);
    // toggled fires on a change of the checked state from either a click or setChecked. So
    // ShowColourBar and the menu item both reach the frame this way.
    connect(colourBarAction_, &QAction::toggled, this,
            [this](bool shown) { frame_->ShowColourBar(shown); });
    colourRangeMenu_ = viewMenu_->addMenu(QStringLiteral("Colour Range"));
    auto* rangeGroup = new QActionGroup(this);
    rangeGroup->setExclusive(true);
    // ShowColourRangeChoice uses int(kind) as the index into colourRangeActions_, so this order
    // must follow the enum's values.
    const std::pair<measure::ColourRangeKind, QString> ranges[] = {
        {measure::ColourRangeKind::Full, QStringLiteral("Full")},
        {measure::ColourRangeKind::Data, QStringLiteral("Data (Least to Greatest)")},
        {measure::ColourRangeKind::Auto, QStringLiteral("Auto (0.5 % to 99.5 %)")},
        {measure::ColourRangeKind::Manual, QStringLiteral("Manual...")}};
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        const measure::ColourRangeKind kind = ranges[i].first;
        QAction* action = colourRangeMenu_->addAction(ranges[i].second);
        action->setCheckable(true);
        rangeGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] { ChooseColourRange(kind); });
        colourRangeActions_[i] = action;
    }
    scaleBarAction_ = viewMenu_->addAction(QStringLiteral("Scale Bar"));
    scaleBarAction_->setCheckable(true);
    connect(scaleBarAction_, &QAction::toggled, this,
            [this](bool shown) { frame_->ShowScaleBar(shown); });
    viewMenu_->addSeparator();
    // Built with add, so F and F11 work while the frame has the focus. changeEvent keeps its tick
    // in step with the window state.
    fullScreenAction_ = add(QStringLiteral("Full Screen"), {Qt::Key_F, Qt::Key_F11},
                            [this] { ToggleFullScreen(); });
    fullScreenAction_->setCheckable(true);
}

void MainWindow::RestoreSettings() {
    // A missing or unknown stored name falls back to Grey. ShowPalette is used so that nothing is
    // written back while restoring.
    ShowPalette(panels::ParsePalette(ReadSetting(kPaletteSettingKey).toString())
                    .value_or(panels::Palette::Grey));

    // mid(0, n) keeps at most kMaxRecentFiles entries and returns a shorter list whole.
    recentFiles_ = ReadSetting(kRecentKey).toStringList().mid(0, panels::kMaxRecentFiles);
    RebuildRecentMenu();

    const QString openFolder = ReadSetting(kOpenFolderKey).toString();
    // An empty stored folder leaves the dialog's own starting name.
    if (!openFolder.isEmpty())
        frame_->FileOpenDialog().FileName = openFolder;
    const QString saveFolder = ReadSetting(kSaveFolderKey).toString();
    if (!saveFolder.isEmpty())
        frame_->ViewSaveDialog().FileName = QDir(saveFolder).filePath(QStringLiteral("view"));
}

void MainWindow::ShowAsLastTime() {
    const QByteArray geometry = ReadSetting(kGeometryKey).toByteArray();
    // An empty value, as on the first run, or a failed restore shows the window maximised.
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        showMaximized();
    else
        show();
}

void MainWindow::UpdateMenuState() {
    const ImageFrame& frame = *frame_;
    // While a file is being opened or the view saved at file resolution the
    // menus are off, and so are the shortcuts of the commands that would open
    // or save; the commands on the image come with the first shown image and
    // stay; the texture can be removed while one is on. In the order an open
    // ends.
    const bool idle = !frame.Busy();
    const bool shown = frame.ImageShown();
    removeTextureAction_->setEnabled(frame.TextureShown());
    loadTextureAction_->setEnabled(frame.ImageEverShown());
    tiffInfoAction_->setEnabled(frame.ImageEverShown());
    calibrationAction_->setEnabled(shown && idle);
    openAction_->setEnabled(idle);
    // Open Recent is off when the list is empty, although its Clear Menu item would still be
    // present.
    openRecentMenu_->menuAction()->setEnabled(idle && !recentFiles_.isEmpty());
    saveViewAction_->setEnabled(shown && idle);
    exportReportAction_->setEnabled(shown && idle);
    copyViewAction_->setEnabled(shown);
    for (QAction* action : {zoomInAction_, zoomOutAction_, wholeImageAction_, actualPixelsAction_})
        action->setEnabled(shown);
    // The 2D and 3D items follow the frame's own view buttons, so the menu offers only what the
    // buttons offer.
    view2dAction_->setEnabled(shown && frame.Components().view2dButton->isEnabled());
    view3dAction_->setEnabled(shown && frame.Components().view3dButton->isEnabled());
    colourBarAction_->setEnabled(frame.ImageEverShown());
    ShowColourRangeChoice();
    // The top-level menus go off while busy.
    for (QMenu* menu : {fileMenu_, editMenu_, viewMenu_, measureMenu_, optionsMenu_, aboutMenu_})
        menu->menuAction()->setEnabled(idle);
    UpdateMeasureMenu();
}

// Kinds other than Manual are passed with bounds 0 and 0. Manual asks for bounds, starting from
// the range shown, or from 0 to 1 when none is shown.
void MainWindow::ChooseColourRange(measure::ColourRangeKind kind) {
    measure::ColourRange range{kind, 0, 0};
    if (kind == measure::ColourRangeKind::Manual) {
        const auto shown = frame_->ColourRangeShown();
        const std::optional<measure::ColourRange> typed = ColourRangeDialog::Ask(
            this, frame_->ColourRangeUnit(), shown ? shown->low : 0, shown ? shown->high : 1);
        if (!typed) {
            // The exclusive group has already moved the tick to Manual, so a cancel must restore
            // it.
            ShowColourRangeChoice(); // the tick goes back to the range in force
            return;
        }
        range = *typed;
    }
    frame_->SetColourRange(range);
    // The tick follows the kind the frame reports afterwards, not the kind asked for.
    ShowColourRangeChoice();
}

void MainWindow::ShowColourRangeChoice() {
    // The kind's integer value is used as the action index, so Full, Data, Auto and Manual must
    // map to 0 to 3 as listed in BuildViewMenu.
    const int index = int(frame_->ColourRangeChoice().Kind);
    for (int i = 0; i < int(colourRangeActions_.size()); ++i)
        colourRangeActions_[std::size_t(i)]->setChecked(i == index);
}

void MainWindow::OpenFile(const QString& path) {
    // The title, recent list and open folder are updated in OpenFinished, not here.
    frame_->OpenChosenFile(path);
}

void MainWindow::OpenFinished(const QString& path, bool shown) {
    // The title names the image on the views: a refused file leaves the one that was open.
    const QString shownFile = frame_->ShownFile();
    if (shownFile.isEmpty()) {
        setWindowTitle(QStringLiteral("Orvane"));
        setWindowFilePath(QString());
    } else {
        const QFileInfo file(shownFile);
        setWindowTitle(file.fileName() + QStringLiteral(" - Orvane"));
        setWindowFilePath(file.absoluteFilePath());
    }
    // Only an open that showed its image records the folder and puts the path in the recent list.
    if (!shown)
        return;
    WriteSetting(kOpenFolderKey, QFileInfo(path).absolutePath());
    SetRecentFiles(panels::WithRecentFile(recentFiles_, path));
}

// Every change to the list goes through here: it is stored, written to the settings, the menu is
// rebuilt, and Open Recent is re-enabled or disabled.
void MainWindow::SetRecentFiles(const QStringList& files) {
    recentFiles_ = files;
    WriteSetting(kRecentKey, recentFiles_);
    RebuildRecentMenu();
    UpdateMenuState();
}

void MainWindow::RebuildRecentMenu() {
    // This deletes the file entries the menu owns. clearRecentAction_ belongs to the window, so it
    // is re-added at the end.
    openRecentMenu_->clear();
    for (int i = 0; i < recentFiles_.size(); ++i) {
        const QString path = recentFiles_[i];
        QAction* action = openRecentMenu_->addAction(panels::RecentFileMenuText(i, path));
        action->setData(path);
        // The lambda captures its own copy of the path, so later changes to recentFiles_ do not
        // change what this entry opens.
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
    openRecentMenu_->addSeparator();
    openRecentMenu_->addAction(clearRecentAction_);
}

void MainWindow::OpenRecentFile(const QString& path) {
    // A vanished file is dropped from the list and reported, and nothing is opened.
    if (!QFileInfo::exists(path)) {
        SetRecentFiles(panels::WithoutRecentFile(recentFiles_, path));
        ShowMessage(this, MessageKind::Error,
                    QStringLiteral("\"%1\" no longer exists: it has been removed from the recent "
                                   "files.")
                        .arg(QDir::toNativeSeparators(path)));
        return;
    }
    OpenFile(path);
}

void MainWindow::ClearRecentFiles() {
    SetRecentFiles({});
}

void MainWindow::ShowPalette(panels::Palette palette) {
    // The frame gets the palette and the ticks follow it, with no write to the settings.
    frame_->SetPalette(palette);
    for (std::size_t i = 0; i < panels::kAllPalettes.size(); ++i)
        paletteActions_[i]->setChecked(panels::kAllPalettes[i] == palette);
}

void MainWindow::ChoosePalette(panels::Palette palette) {
    ShowPalette(palette);
    // Only a user's choice is stored, so a restored value is never rewritten.
    WriteSetting(kPaletteSettingKey, panels::PaletteName(palette));
}

void MainWindow::ToggleFullScreen() {
    // The maximised flag stays in the state, so leaving full screen returns to it.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

// The commands run as their menu items do, so that they are off where the items are.
void MainWindow::ChooseAndOpenFile() {
    openAction_->trigger();
}
void MainWindow::Exit() {
    exitAction_->trigger();
}
void MainWindow::ChooseTexture() {
    loadTextureAction_->trigger();
}
void MainWindow::RemoveTexture() {
    removeTextureAction_->trigger();
}
void MainWindow::ShowTiffInfo() {
    tiffInfoAction_->trigger();
}
void MainWindow::SaveViewAs() {
    saveViewAction_->trigger();
}
void MainWindow::ExportReport() {
    exportReportAction_->trigger();
}

void MainWindow::ShowColourBar(bool shown) {
    // While the action is off, the request is ignored: the tick stays as it is and the frame gets
    // no toggled signal.
    if (colourBarAction_->isEnabled())
        colourBarAction_->setChecked(shown);
}

void MainWindow::ShowAbout() {
    // A fresh box each time, without owner, shown modally; it deletes itself.
    auto* box = new AboutDialog(nullptr);
    box->exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // During a load the close is refused and remembered. The OpenEnded handler in the constructor
    // closes the window once the load ends.
    if (frame_->View().Loading) {
        closeAfterOpen_ = true;
        event->ignore();
        return;
    }
    // A window closed in full screen keeps the geometry it had before.
    if (!isFullScreen())
        WriteSetting(kGeometryKey, saveGeometry());
    // The base implementation accepts the event, so the window closes.
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The null check covers change events that arrive before BuildViewMenu has made the action,
    // such as the font change from setFont in the constructor.
    if (event->type() == QEvent::WindowStateChange && fullScreenAction_)
        fullScreenAction_->setChecked(isFullScreen());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event); // an entering drag is judged as a moving one
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    // No drop while a file is read: the dragged file is refused at once.
    if (!DraggedFile(event->mimeData()).isEmpty() && frame_->AcceptsDrops())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = DraggedFile(event->mimeData());
    if (path.isEmpty() || !frame_->AcceptsDrops()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop point is mapped from window to frame coordinates, since DropFile takes a position
    // on the frame.
    const QPoint at = frame_->mapFrom(this, event->position().toPoint());
    // The open runs once the drop is over, so the program the file came from is not kept
    // waiting for the read.
    QMetaObject::invokeMethod(
        this, [this, path, at] { frame_->DropFile(path, at); }, Qt::QueuedConnection);
}

} // namespace orvane::app
