/*
 * Shows a modal dialog that lists a folder's assets as a tree, previews the clicked file and
 * returns its path. Execute builds the form, lists a starting folder if one is given, and reads
 * the chosen file after exec returns. Listing and image loading go through AssetBrowserListing.
 * ListFolder rebuilds the tree from a TAssetEntry hierarchy and stores each item's path under
 * PathRole. A click on a file stores its path and loads a preview, which is kept unscaled in
 * FPreviewImage and rescaled to the label on every resize.
 */
#include "editors/AssetBrowser.h"

#include "editors/ValidationToolsFormKit.h"
#include "shell/ThemeManager.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each tree item keeps its full path under this role in column 0, while the shown text is only the
// name.
constexpr int PathRole = Qt::UserRole;

// Returns an empty string on cancel; BrowseFolder then keeps the current folder.
QString AskExistingFolder(QWidget* parent, const QString& title)
{
    return QFileDialog::getExistingDirectory(parent, title);
}

// Recurses through the whole entry hierarchy, so the tree mirrors every level of the listing.
void AddChildren(QTreeWidgetItem* parent, const TAssetEntry& entry)
{
    for (const TAssetEntry& child : entry.Children) {
        auto* item = new QTreeWidgetItem(parent, { child.Name });
        item->setData(0, PathRole, child.Path);
        AddChildren(item, child);
    }
}

}

bool TAssetBrowserForm::Execute(QWidget* owner, const QString& rootPath, QString& selectedFile)
{
    selectedFile.clear();
    TAssetBrowserForm form(owner);
    if (!rootPath.isEmpty())
        form.SetRootPath(rootPath);
    const bool selected = form.exec() == QDialog::Accepted;
    // The path is read even on cancel, so selectedFile holds the last clicked file whatever the
    // result; only the return value tells whether the dialog was accepted.
    selectedFile = form.SelectedFile();
    return selected;
}

TAssetBrowserForm::TAssetBrowserForm(QWidget* owner)
    : QDialog(owner), FAskFolder(AskExistingFolder)
{
    setWindowTitle(QStringLiteral("Asset Browser"));
    resize(640, 500);
    BuildControls();
    ApplyTheme();
}

void TAssetBrowserForm::BuildControls()
{
    QVBoxLayout* layout = FormKit::BareColumn(this);
    layout->addWidget(BuildTopBar());

    FSplitter = FormKit::MakeSplitter(this);
    tvAssets = new QTreeWidget(FSplitter);
    tvAssets->setHeaderHidden(true);
    tvAssets->setMinimumWidth(120);
    connect(tvAssets, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { ItemClicked(item); });
    FSplitter->addWidget(tvAssets);

    pnlPreview = new QFrame(FSplitter);
    pnlPreview->setFrameShape(QFrame::Panel);
    pnlPreview->setFrameShadow(QFrame::Sunken);
    auto* previewLayout = new QVBoxLayout(pnlPreview);
    previewLayout->setContentsMargins(2, 2, 2, 2);
    imgPreview = new QLabel(pnlPreview);
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setMinimumSize(1, 1);
    // The ignored size policy lets the label shrink below its pixmap, so a large preview does not
    // widen the pane; the event filter rescales on resize.
    imgPreview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    imgPreview->installEventFilter(this);
    previewLayout->addWidget(imgPreview);
    FSplitter->addWidget(pnlPreview);
    // Only the preview pane grows when the dialog widens; 280 and 356 are the starting widths.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({ 280, 356 });
    layout->addWidget(FSplitter, 1);

    layout->addWidget(BuildBottomBar());
}

QWidget* TAssetBrowserForm::BuildTopBar()
{
    pnlTop = new QFrame(this);
    pnlTop->setFixedHeight(72);
    auto* column = new QVBoxLayout(pnlTop);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);
    lblTitle = FormKit::MakeTitle(pnlTop, QStringLiteral("ASSET BROWSER"));
    lblFilter = new QLabel(QStringLiteral("Filter:"), pnlTop);
    cmbFilter = new QComboBox(pnlTop);
    cmbFilter->setFixedWidth(180);
    cmbFilter->addItems(AssetBrowserListing::FilterCaptions());
    cmbFilter->setCurrentIndex(0);
    connect(cmbFilter, &QComboBox::currentIndexChanged, this, &TAssetBrowserForm::FilterChanged);
    // The folder picture comes from the style: no installed font has the
    // folder symbol.
    btnBrowse = FormKit::MakeButton(pnlTop, QStringLiteral("Browse Folder..."), 130, 28);
    btnBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(btnBrowse, &QPushButton::clicked, this, &TAssetBrowserForm::BrowseFolder);
    lblPath = new QLabel(QStringLiteral("No folder selected"), pnlTop);
    FormKit::SetPointSize(lblPath, 7);

    auto* row = new QHBoxLayout;
    row->addWidget(lblTitle);
    row->addSpacing(16);
    row->addWidget(lblFilter);
    row->addWidget(cmbFilter);
    row->addWidget(btnBrowse);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(lblPath);
    return pnlTop;
}

QWidget* TAssetBrowserForm::BuildBottomBar()
{
    pnlBottom = FormKit::MakeBar(this, 42);
    auto* row = static_cast<QHBoxLayout*>(pnlBottom->layout());
    btnSelect = FormKit::MakeButton(pnlBottom, QStringLiteral("Select"), 88, 28);
    btnCancel = FormKit::MakeButton(pnlBottom, QStringLiteral("Cancel"), 88, 28);
    row->addStretch(1);
    row->addWidget(btnSelect);
    row->addWidget(btnCancel);
    connect(btnSelect, &QPushButton::clicked, this, &TAssetBrowserForm::SelectClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    return pnlBottom;
}

void TAssetBrowserForm::ApplyTheme()
{
    const TTLWTheme& theme = TThemeManager::Current();
    FormKit::SetBackground(this, theme.BgDark);
    FormKit::SetTextColor(this, theme.TextPrimary);
    FormKit::SetBackground(pnlTop, theme.BgMedium);
    FormKit::SetBackground(pnlBottom, theme.BgMedium);
    FormKit::SetBackground(tvAssets, theme.BgDark);
    FormKit::SetTextColor(tvAssets, theme.TextPrimary);
    FormKit::SetBackground(pnlPreview, theme.BgLight);
    FormKit::SetTextColor(lblTitle, theme.AccentPrimary);
    FormKit::SetTextColor(lblPath, theme.TextDim);
    FormKit::SetBackground(cmbFilter, theme.BgLight);
    TThemeManager::ApplyToForm(this);
    // The preview pane keeps its lighter ground: the panel styling would
    // make it look like the bars.
    FormKit::SetBackground(pnlPreview, theme.BgLight);
    // Frame shape and shadow are set again after the form-wide theme call, matching BuildControls.
    pnlPreview->setFrameShape(QFrame::Panel);
    pnlPreview->setFrameShadow(QFrame::Sunken);
}

void TAssetBrowserForm::SetRootPath(const QString& folder)
{
    FRootPath = folder;
    ListFolder(folder);
}

void TAssetBrowserForm::ListFolder(const QString& folder)
{
    tvAssets->clear();
    TAssetEntry root;
    // currentIndex is -1 when the combo is empty, so it is clamped to 0 before becoming a filter.
    // If the listing fails, the tree stays empty and the path label keeps its old text.
    if (!AssetBrowserListing::ListFolder(folder, TAssetFilter(qMax(0, cmbFilter->currentIndex())), root))
        return;
    lblPath->setText(folder);
    auto* rootItem = new QTreeWidgetItem(tvAssets, { root.Name });
    rootItem->setData(0, PathRole, root.Path);
    AddChildren(rootItem, root);
    rootItem->setExpanded(true);
}

QTreeWidgetItem* TAssetBrowserForm::FindItem(const QString& path) const
{
    // The argument is made absolute before matching, so an item is found only when its stored path
    // equals that absolute form.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (QTreeWidgetItemIterator it(tvAssets); *it; ++it)
        if ((*it)->data(0, PathRole).toString() == wanted)
            return *it;
    return nullptr;
}

void TAssetBrowserForm::ItemClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString path = item->data(0, PathRole).toString();
    // Folder items are ignored, and the selection and preview stay as they were.
    if (!QFileInfo(path).isFile())
        return;
    FSelectedFile = path;
    lblPath->setText(path);
    ShowPreview(path);
}

void TAssetBrowserForm::ShowPreview(const QString& path)
{
    QImage image;
    // Cleared first so an error from an earlier file does not linger in the tooltip.
    FPreviewError.clear();
    if (AssetBrowserListing::LoadPreview(path, image, &FPreviewError) != aprLoaded) {
        ClearPreview();
        return;
    }
    FPreviewImage = QPixmap::fromImage(image);
    imgPreview->setToolTip(QString());
    FitPreview();
}

void TAssetBrowserForm::ClearPreview()
{
    FPreviewImage = QPixmap();
    imgPreview->clear();
    // No box interrupts browsing; the reason stays at hand on the pane.
    imgPreview->setToolTip(FPreviewError);
}

void TAssetBrowserForm::FitPreview()
{
    if (FPreviewImage.isNull())
        return;
    // The box is capped at 4096x4096 and kept at least 1x1. Example: a 32x32 image in a 300x200
    // label is smaller on both sides, so it is enlarged to 200x200 with fast scaling. An 800x600
    // image in the same label is reduced to about 266x200 with smooth scaling.
    const QSize box = imgPreview->size().boundedTo(QSize(4096, 4096)).expandedTo(QSize(1, 1));
    const bool enlarge = FPreviewImage.width() < box.width() && FPreviewImage.height() < box.height();
    // Pixel art stays crisp when enlarged.
    imgPreview->setPixmap(FPreviewImage.scaled(box, Qt::KeepAspectRatio,
                                               enlarge ? Qt::FastTransformation : Qt::SmoothTransformation));
}

bool TAssetBrowserForm::eventFilter(QObject* watched, QEvent* event)
{
    // The pane changes size with the window and with the splitter.
    if (watched == imgPreview && event->type() == QEvent::Resize)
        FitPreview();
    return QDialog::eventFilter(watched, event);
}

void TAssetBrowserForm::BrowseFolder()
{
    const QString folder = FAskFolder(this, QStringLiteral("Select Asset Folder"));
    if (!folder.isEmpty())
        SetRootPath(folder);
}

void TAssetBrowserForm::FilterChanged()
{
    // Relisting rebuilds the tree but leaves FSelectedFile as it was.
    if (!FRootPath.isEmpty())
        ListFolder(FRootPath);
}

void TAssetBrowserForm::SelectClicked()
{
    // Accepting through Select needs a clicked file, so the dialog does not close with an empty
    // path this way.
    if (!FSelectedFile.isEmpty())
        accept();
}
