/*
 * Runs the dialogue tree generator window: the user picks a character, a topic and a depth,
 * GenerateTree runs AIDialogueTree::Generate on a worker through AIBusyCall with the key from the
 * settings, and the root's options appear in a tree preview. A successful parse moves its nodes
 * into FGeneratedNodes and keeps FRootNode pointing into them; Add to Project stays disabled until
 * the first one. Execute hands the root back by moving it out of FGeneratedNodes, so the caller
 * owns it while the other parsed nodes are freed with the window.
 */
#include "ai/gui/AIDialogueTreeForm.h"

#include "ai/OllamaCloudClient.h"
#include "model/DialogueTypes.h"
#include "project/AppSettings.h"
#include "shell/ThemeManager.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Top of the preview frame; the top panel ends 10 pixels above it.
constexpr int PreviewTop = 140;

// count must not exceed the array's length; the tree module pairs each array with its count
// constant.
QStringList ChoiceList(const char* const* texts, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromUtf8(texts[i]);
    return list;
}

QComboBox* AddList(QWidget* parent, const QString& name, const QStringList& items, int current, const QRect& geometry)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setCurrentIndex(current);
    list->setGeometry(geometry);
    return list;
}

// Fixed 70 by 22 caption; setBuddy lets its & mnemonic focus the control beside it.
void AddCaption(QWidget* parent, const QString& text, int x, int y, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 70, 22);
    label->setBuddy(buddy);
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // No button here auto-defaults, so Enter in the topic box does not press whichever button last
    // had focus.
    button->setAutoDefault(false);
    return button;
}

}

// RootNode is cleared first so it is null on every false return, including an accepted window that
// holds no root.
bool TAIDialogueTreeForm::Execute(QWidget* owner, std::unique_ptr<TDialogueNode>& RootNode)
{
    RootNode.reset();
    TAIDialogueTreeForm form(owner);
    if (form.exec() != QDialog::Accepted || !form.RootNode())
        return false;
    RootNode = form.TakeRootNode();
    return true;
}

TAIDialogueTreeForm::TAIDialogueTreeForm(QWidget* owner, TAppSettings* settings)
    : QDialog(owner), FSettings(settings ? settings : &TAppSettings::Instance())
{
    setWindowTitle(QStringLiteral("AI Dialogue Tree Generator"));
    resize(FormWidth, FormHeight);
    CreateLayout();
    ApplyTheme();
    connect(btnGenerate, &QPushButton::clicked, this, &TAIDialogueTreeForm::GenerateTree);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAddToProject, &QPushButton::clicked, this, &TAIDialogueTreeForm::AddToProject);
}

TAIDialogueTreeForm::~TAIDialogueTreeForm() = default;

void TAIDialogueTreeForm::CreateLayout()
{
    // Fixed size, because every child is placed at absolute coordinates derived from FormWidth and
    // FormHeight.
    setFixedSize(FormWidth, FormHeight);
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    top->setGeometry(0, 0, FormWidth, PreviewTop - 10);
    CreateInputRows(top);
    CreatePreview();
    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    // The preview runs from y 140 to FormHeight - 70, so this 66-pixel panel leaves a 4-pixel gap
    // below it.
    bottom->setGeometry(0, FormHeight - 66, FormWidth, 66);
    CreateBottom(bottom);
}

void TAIDialogueTreeForm::CreateInputRows(QFrame* top)
{
    cbCharacter = AddList(top, QStringLiteral("cbCharacter"),
                          ChoiceList(AIDialogueTree::CharacterNames, AIDialogueTree::CharacterCount), 0,
                          QRect(90, 12, 180, 24));
    AddCaption(top, QStringLiteral("C&haracter:"), 12, 13, cbCharacter);
    edtTopic = new QLineEdit(QString::fromUtf8(AIDialogueTree::DefaultTopic), top);
    edtTopic->setObjectName(QStringLiteral("edtTopic"));
    edtTopic->setGeometry(380, 12, 200, 24);
    AddCaption(top, QStringLiteral("&Topic:"), 310, 13, edtTopic);

    cbDepth = AddList(top, QStringLiteral("cbDepth"), ChoiceList(AIDialogueTree::DepthChoices, AIDialogueTree::DepthCount),
                      AIDialogueTree::DefaultDepthIndex, QRect(90, 46, 80, 24));
    AddCaption(top, QStringLiteral("&Depth:"), 12, 47, cbDepth);
    cbStyle = AddList(top, QStringLiteral("cbStyle"), ChoiceList(AIDialogueTree::StyleChoices, AIDialogueTree::StyleCount),
                      0, QRect(380, 46, 200, 24));
    AddCaption(top, QStringLiteral("&Style:"), 310, 47, cbStyle);

    btnGenerate = AddButton(top, QStringLiteral("btnGenerate"), QStringLiteral("&Generate Tree"), QRect(12, 86, 120, 30));
    btnCancel = AddButton(top, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), QRect(140, 86, 80, 30));
    lblStatus = new QLabel(top);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // Up to the right margin: a cut reply's status is a long line.
    lblStatus->setGeometry(232, 90, FormWidth - 232 - 12, 22);
}

void TAIDialogueTreeForm::CreatePreview()
{
    auto* preview = new QFrame(this);
    preview->setObjectName(QStringLiteral("pnlPreview"));
    preview->setGeometry(10, PreviewTop, FormWidth - 20, FormHeight - 210);
    tvPreview = new QTreeWidget(preview);
    tvPreview->setObjectName(QStringLiteral("tvPreview"));
    tvPreview->setHeaderHidden(true);
    // The preview is read-only; its items only echo the parsed texts.
    tvPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvPreview->setGeometry(0, 0, preview->width(), preview->height());
}

void TAIDialogueTreeForm::CreateBottom(QFrame* bottom)
{
    btnAddToProject =
        AddButton(bottom, QStringLiteral("btnAddToProject"), QStringLiteral("&Add to Project"), QRect(12, 6, 150, 30));
    // Stays disabled until GenerateTree takes a successful parse.
    btnAddToProject->setEnabled(false);
    // Why the sample tree stands in for the service's answer, when it does.
    lblServiceHint = new QLabel(bottom);
    lblServiceHint->setObjectName(QStringLiteral("lblServiceHint"));
    lblServiceHint->setGeometry(176, 2, FormWidth - 188, 40);
    lblServiceHint->setWordWrap(true);
}

void TAIDialogueTreeForm::ApplyTheme()
{
    TThemeManager::ApplyToForm(this);
    const TColor warning = TThemeManager::Current().ColorWarning;
    QPalette hint = lblServiceHint->palette();
    hint.setColor(QPalette::WindowText, QColor(ColorRed(warning), ColorGreen(warning), ColorBlue(warning)));
    lblServiceHint->setPalette(hint);
}

QString TAIDialogueTreeForm::BuildPromptText() const
{
    return AIDialogueTree::BuildPrompt(cbCharacter->currentText(), edtTopic->text(), cbDepth->currentText());
}

void TAIDialogueTreeForm::GenerateTree()
{
    // Earlier results are dropped before the request, so after a failed or cancelled run
    // AddToProject, which checks FRootNode, does nothing.
    FGeneratedNodes.clear();
    FRootNode = nullptr;
    lblStatus->setText(QString::fromUtf8(AIDialogueTree::GeneratingText));
    lblServiceHint->clear();
    // The key comes only from the settings; this window has no key box.
    const QString key = FSettings->AIAPIKey();
    const QString character = cbCharacter->currentText();
    const QString topic = edtTopic->text();
    const QString depth = cbDepth->currentText();
    const TAIServiceEndpoint endpoint = FEndpoint;
    const AIDialogueTree::TRandomBelow random = FRandom;
    // Everything the worker touches is a copy: a cancelled request may
    // still be running after the window has moved on.
    std::optional<AIDialogueTree::TGeneration> generation = AIBusyCall::Run<AIDialogueTree::TGeneration>(
        this, QStringLiteral("Waiting for the AI text service..."), [=] {
            // Built inside the worker lambda, so the client is created and used on the worker
            // thread.
            const auto factory = [endpoint](const QString& trimmedKey) {
                return endpoint.MakeClient<TOllamaCloudClient>(trimmedKey, QString::fromUtf8(AIDialogueTree::ModelName));
            };
            return AIDialogueTree::Generate(key, character, topic, depth, factory, random);
        });
    // On cancel the old preview stays on screen, but FRootNode is already cleared.
    if (!generation) {
        lblStatus->setText(QStringLiteral("Generation cancelled."));
        return;
    }
    // The hint is set before the parse is checked, so it also appears for a rejected reply.
    ShowServiceHint(*generation, key.trimmed().isEmpty());
    AIDialogueTree::TParseResult& parse = generation->Result;
    if (!parse.Error.isEmpty()) {
        // A rejected reply is not offered for adding.
        ShowMessage(parse.Error);
        return;
    }
    lblStatus->setText(AIDialogueTree::StatusText(parse));
    // No node: the status already reports the failure, and the preview is left untouched.
    if (!parse.Succeeded())
        return;
    FillPreview(AIDialogueTree::PreviewItems(parse));
    // Moved last: PreviewItems has already copied the texts, so emptying parse.Nodes does not
    // touch the preview.
    TakeParse(parse);
    btnAddToProject->setEnabled(true);
}

void TAIDialogueTreeForm::ShowServiceHint(const AIDialogueTree::TGeneration& generation, bool noKey)
{
    // A service failure wins; the missing-key text shows only when no failure was reported, and a
    // present key with no failure leaves the hint blank.
    if (generation.Failure.IsFailure())
        lblServiceHint->setText(generation.Failure.UserHint() + QStringLiteral(" A sample tree is shown."));
    else if (noKey)
        lblServiceHint->setText(QStringLiteral("No API key is stored in the settings: a sample tree is shown."));
}

void TAIDialogueTreeForm::TakeParse(AIDialogueTree::TParseResult& parse)
{
    // Root stays valid after the move, because moving the vector moves the unique_ptrs, not the
    // nodes they own.
    FGeneratedNodes = std::move(parse.Nodes);
    FRootNode = parse.Root;
}

void TAIDialogueTreeForm::FillPreview(const std::vector<AIDialogueTree::TPreviewItem>& items)
{
    tvPreview->clear();
    for (const AIDialogueTree::TPreviewItem& preview : items) {
        auto* item = new QTreeWidgetItem(tvPreview, QStringList(preview.Text));
        for (const QString& child : preview.Children)
            new QTreeWidgetItem(item, QStringList(child));
    }
    tvPreview->expandAll();
}

void TAIDialogueTreeForm::AddToProject()
{
    // Accepts only while a root is held, so Execute's RootNode() check passes after this.
    if (FRootNode)
        accept();
}

std::unique_ptr<TDialogueNode> TAIDialogueTreeForm::TakeRootNode()
{
    // Linear search for the unique_ptr that owns FRootNode; it is moved out and erased so
    // FRootNode cannot dangle, and the remaining nodes die with the window.
    for (auto it = FGeneratedNodes.begin(); it != FGeneratedNodes.end(); ++it) {
        if (it->get() == FRootNode) {
            std::unique_ptr<TDialogueNode> root = std::move(*it);
            FGeneratedNodes.erase(it);
            FRootNode = nullptr;
            return root;
        }
    }
    // Null when no parse was taken or the root was already handed out.
    return nullptr;
}

void TAIDialogueTreeForm::ShowMessage(const QString& text)
{
    // A critical box, since the message here reports a rejected reply.
    if (FMessageHandler)
        FMessageHandler(text);
    else
        QMessageBox::critical(this, windowTitle(), text);
}
