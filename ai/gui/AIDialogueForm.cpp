/*
 * Runs the AI dialogue writer window: it lays out controls at fixed positions, applies the theme,
 * widens the insert-option group to fit its captions, then loads the stored API key. Generate
 * gathers the inputs into a TGenerateRequest and, when a key is typed, RequestReply runs the
 * request on a worker through AIBusyCall against a shared TSession that StartSession creates on
 * first use. The session and FSessionKey persist across Generate clicks so the transcript carries
 * on; a cancel drops the session and the next one reuses the saved key. Insert captures the four
 * check boxes into FFlags and accepts, after which Execute copies Result() out.
 */
#include "ai/gui/AIDialogueForm.h"

#include "ai/OllamaCloudClient.h"
#include "model/DialogueTypes.h"
#include "project/AppSettings.h"
#include "shell/CaptionFit.h"
#include "shell/ThemeManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>


namespace {

// x positions of the two control columns; the right column holds the transcript, the buttons and
// the insert group.
constexpr int LeftX = 12;
constexpr int RightX = 320;

// Fixed 225 by 16 caption; setBuddy lets its & mnemonic move focus to the control it labels.
QLabel* AddCaption(QWidget* parent, const QString& text, int x, int y, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 225, 16);
    label->setBuddy(buddy);
    return label;
}

QPlainTextEdit* AddMemo(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setGeometry(geometry);
    // Tab moves focus on instead of typing a tab character, so the keyboard can walk through the
    // form.
    memo->setTabChangesFocus(true);
    return memo;
}

QCheckBox* AddCheck(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry,
                    bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setChecked(checked);
    return box;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

}

// Uses the shared settings and the default endpoint; returns false on Cancel or close and then
// leaves result untouched.
bool TfrmAIDialogue::Execute(QWidget* owner, TAIDialogueResult& result)
{
    TfrmAIDialogue form(owner);
    if (form.exec() != QDialog::Accepted)
        return false;
    result = form.Result();
    return true;
}

// The fixed size set here can still grow, because ApplyTheme calls FitInsertOptions once the
// theme's font is known.
TfrmAIDialogue::TfrmAIDialogue(QWidget* owner, TAppSettings* settings)
    : QDialog(owner), FSettings(settings ? settings : &TAppSettings::Instance())
{
    setWindowTitle(QStringLiteral("AI Dialogue Generator"));
    setFixedSize(FormWidth, FormHeight);
    BuildLayout();
    ApplyTheme();
    // Runs before the signal connections, so checking the box here does not call SaveAPIKeyToggled
    // and store the key a second time.
    LoadSettings();
    connect(btnGenerate, &QPushButton::clicked, this, &TfrmAIDialogue::Generate);
    connect(btnInsert, &QPushButton::clicked, this, &TfrmAIDialogue::Insert);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Storing happens only when the box is checked; unchecking it leaves the stored key as it is.
    connect(chkSaveAPIKey, &QCheckBox::toggled, this, &TfrmAIDialogue::SaveAPIKeyToggled);
}

TfrmAIDialogue::~TfrmAIDialogue() = default;

void TfrmAIDialogue::BuildLayout()
{
    BuildInputs();
    BuildTranscriptAndButtons();
    BuildInsertOptions();
}

void TfrmAIDialogue::BuildInputs()
{
    cbPersona = new QComboBox(this);
    cbPersona->setObjectName(QStringLiteral("cbPersona"));
    for (const AIDialogueWriter::TPersona& persona : AIDialogueWriter::Personas)
        cbPersona->addItem(QString::fromUtf8(persona.ListText));
    cbPersona->setCurrentIndex(0);
    cbPersona->setGeometry(LeftX, 28, 225, 22);
    AddCaption(this, QStringLiteral("&Persona:"), LeftX, 10, cbPersona);

    // Defaults to "NPC"; this text feeds both the prompt and the result handed back after Insert.
    edtNPCName = new QLineEdit(QStringLiteral("NPC"), this);
    edtNPCName->setObjectName(QStringLiteral("edtNPCName"));
    edtNPCName->setGeometry(LeftX, 74, 225, 22);
    AddCaption(this, QStringLiteral("NPC &Name:"), LeftX, 56, edtNPCName);

    edtAPIKey = new QLineEdit(this);
    edtAPIKey->setObjectName(QStringLiteral("edtAPIKey"));
    edtAPIKey->setEchoMode(QLineEdit::Password);
    edtAPIKey->setGeometry(LeftX, 120, 150, 22);
    AddCaption(this, QStringLiteral("API &Key:"), LeftX, 102, edtAPIKey);
    chkSaveAPIKey = AddCheck(this, QStringLiteral("chkSaveAPIKey"), QStringLiteral("&Save"),
                             QRect(LeftX + 158, 120, 70, 22), false);

    memoPlayerInput = AddMemo(this, QStringLiteral("memoPlayerInput"), QRect(LeftX, 166, 290, 70));
    memoPlayerInput->setPlainText(QString::fromLatin1(AIDialogueWriter::InitialPlayerInput));
    AddCaption(this, QStringLiteral("Player &Input:"), LeftX, 148, memoPlayerInput);

    memoResponse = AddMemo(this, QStringLiteral("memoResponse"), QRect(LeftX, 262, 290, 70));
    // Read-only; Insert requires it to hold text as well as FGeneratedText.
    memoResponse->setReadOnly(true);
    AddCaption(this, QStringLiteral("&Response:"), LeftX, 244, memoResponse);

    // Why the last request fell back to a placeholder, when it did.
    lblServiceHint = new QLabel(this);
    lblServiceHint->setObjectName(QStringLiteral("lblServiceHint"));
    lblServiceHint->setGeometry(LeftX, 338, 290, 48);
    lblServiceHint->setWordWrap(true);
    lblServiceHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TfrmAIDialogue::BuildTranscriptAndButtons()
{
    memoContext = AddMemo(this, QStringLiteral("memoContext"), QRect(RightX, 28, 225, 156));
    memoContext->setReadOnly(true);
    // Starts with the initial transcript and is replaced by the session's transcript after each
    // reply.
    memoContext->setPlainText(QString::fromLatin1(AIDialogueWriter::InitialTranscript));
    AddCaption(this, QStringLiteral("&Context:"), RightX, 10, memoContext);

    btnGenerate = AddButton(this, QStringLiteral("btnGenerate"), QStringLiteral("&Generate"), QRect(RightX, 194, 75, 25));
    // Only Insert is the default button, so Enter in a line edit presses Insert, never Generate or
    // Cancel.
    btnGenerate->setAutoDefault(false);
    btnInsert = AddButton(this, QStringLiteral("btnInsert"), QStringLiteral("I&nsert"), QRect(RightX + 81, 194, 75, 25));
    btnInsert->setDefault(true);
    btnCancel = AddButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), QRect(RightX + 162, 194, 58, 25));
    btnCancel->setAutoDefault(false);
}

void TfrmAIDialogue::BuildInsertOptions()
{
    grpOptions = new QGroupBox(QStringLiteral("Insert Options"), this);
    grpOptions->setObjectName(QStringLiteral("grpOptions"));
    grpOptions->setGeometry(RightX, 228, 225, 105);
    cbCreateNode = AddCheck(grpOptions, QStringLiteral("cbCreateNode"), QStringLiteral("Create New &Node"),
                            QRect(8, 24, 112, 22), true);
    cbInsertOption = AddCheck(grpOptions, QStringLiteral("cbInsertOption"), QStringLiteral("Insert as &Option"),
                              QRect(8, 58, 112, 22), false);
    cbReplaceText = AddCheck(grpOptions, QStringLiteral("cbReplaceText"), QStringLiteral("&Replace Text"),
                             QRect(122, 24, 100, 22), false);
    cbAppendText = AddCheck(grpOptions, QStringLiteral("cbAppendText"), QStringLiteral("&Append to Text"),
                            QRect(122, 58, 100, 22), false);
}

void TfrmAIDialogue::FitInsertOptions()
{
    // Two columns as wide as their captions in the theme's font; the group,
    // the transcript above it and the window grow with them.
    const int left = CaptionFit::WidestOf({ cbCreateNode, cbInsertOption }, 112);
    const int right = CaptionFit::WidestOf({ cbReplaceText, cbAppendText }, 100);
    for (QCheckBox* box : { cbCreateNode, cbInsertOption })
        box->setGeometry(8, box->y(), left, box->height());
    for (QCheckBox* box : { cbReplaceText, cbAppendText })
        box->setGeometry(8 + left + 2, box->y(), right, box->height());
    // Example: captions needing 130 and 110 pixels give 8 + 130 + 2 + 110 + 3 = 253; against a
    // 225-wide group that is 28 pixels of growth for the group, the transcript and the window.
    const int growth = qMax(0, 8 + left + 2 + right + 3 - grpOptions->width());
    // Never shrinks: when the captions fit, the designed sizes stay.
    if (growth == 0)
        return;
    grpOptions->resize(grpOptions->width() + growth, grpOptions->height());
    memoContext->resize(memoContext->width() + growth, memoContext->height());
    // setFixedSize rather than resize keeps the window unresizable at its new width.
    setFixedSize(width() + growth, height());
}

void TfrmAIDialogue::ApplyTheme()
{
    TThemeManager::ApplyToForm(this);
    FitInsertOptions();
    // Set after ApplyToForm, so the form-wide theme pass does not get the last word on this
    // label's text color.
    QPalette hint = lblServiceHint->palette();
    const TColor warning = TThemeManager::Current().ColorWarning;
    hint.setColor(QPalette::WindowText, QColor(ColorRed(warning), ColorGreen(warning), ColorBlue(warning)));
    lblServiceHint->setPalette(hint);
}

void TfrmAIDialogue::LoadSettings()
{
    // The check box mirrors whether a key is stored; an empty stored key leaves it unchecked.
    const QString stored = FSettings->AIAPIKey();
    edtAPIKey->setText(stored);
    chkSaveAPIKey->setChecked(!stored.isEmpty());
}

TAIDialogueResult TfrmAIDialogue::Result() const
{
    // The flags are those captured by the last Insert; before any Insert they are TInsertFlags'
    // defaults.
    return TAIDialogueResult{FGeneratedText, edtNPCName->text(), FFlags};
}

QString TfrmAIDialogue::BuildPromptText() const
{
    // Same inputs Generate puts into its request, minus the key, so the prompt can be inspected
    // without sending anything.
    return AIDialogueWriter::BuildPrompt(edtNPCName->text(), cbPersona->currentIndex(),
                                         AIDialogueWriter::MemoLines(memoContext->toPlainText()),
                                         AIDialogueWriter::MemoLines(memoPlayerInput->toPlainText()));
}

void TfrmAIDialogue::Generate()
{
    AIDialogueWriter::TGenerateRequest request;
    request.PersonaIndex = cbPersona->currentIndex();
    request.NPCName = edtNPCName->text();
    request.APIKey = edtAPIKey->text();
    request.TranscriptLines = AIDialogueWriter::MemoLines(memoContext->toPlainText());
    request.PlayerInputLines = AIDialogueWriter::MemoLines(memoPlayerInput->toPlainText());
    // Shown at once and then overwritten by the reply or by the key reminder.
    memoResponse->setPlainText(QString::fromLatin1(AIDialogueWriter::GeneratingText));
    lblServiceHint->clear();
    // Only the trimmed key counts, so a key of spaces is treated as missing and no request is
    // made.
    const QString key = request.APIKey.trimmed();
    if (key.isEmpty())
        memoResponse->setPlainText(QString::fromLatin1(AIDialogueWriter::EnterKeyMessage));
    else
        RequestReply(request);
    // Also runs when no request was made, storing the trimmed key text as it stands.
    if (chkSaveAPIKey->isChecked())
        StoreAPIKey(key);
}

void TfrmAIDialogue::RequestReply(const AIDialogueWriter::TGenerateRequest& request)
{
    // The first non-empty key fixes the session's key; later edits to the key box are not used
    // while FSessionKey is set.
    if (FSessionKey.isEmpty())
        FSessionKey = request.APIKey.trimmed();
    StartSession();
    // The lambda captures this local copy, so the worker keeps the session alive even if FSession
    // is reset on cancel.
    std::shared_ptr<AIDialogueWriter::TSession> session = FSession;
    std::optional<AIDialogueWriter::TGenerateOutcome> outcome = AIBusyCall::Run<AIDialogueWriter::TGenerateOutcome>(
        this, QStringLiteral("Waiting for the AI text service..."),
        [session, request] { return session->Generate(request); });
    // An empty optional means the wait was cancelled; the box gets back the last good reply
    // instead of keeping "Generating...".
    if (!outcome) {
        // The abandoned request still works on the old session.
        FSession.reset();
        memoResponse->setPlainText(FGeneratedText);
        lblServiceHint->setText(QStringLiteral("Request cancelled."));
        return;
    }
    // After an unexpected error the session keeps its last reply and the
    // outcome the old transcript, so only the error text changes. A session
    // started after a cancel has no reply yet: the window's stays.
    memoResponse->setPlainText(outcome->ResponseText);
    if (!session->GeneratedText().isNull())
        FGeneratedText = session->GeneratedText();
    lblServiceHint->setText(outcome->Failure.UserHint());
    // Passed through MemoText and back through MemoLines, the splitter Generate uses on this box,
    // so the box holds lines in the form the next request reads back.
    const QStringList transcript =
        AIDialogueWriter::MemoLines(AIDialogueWriter::MemoText(outcome->TranscriptLines));
    memoContext->setPlainText(transcript.join(QLatin1Char('\n')));
}

void TfrmAIDialogue::StartSession()
{
    // A live session is reused, so its transcript carries over between Generate clicks.
    if (FSession)
        return;
    // The factory ignores the key it is handed and uses FSessionKey as copied here.
    const TAIServiceEndpoint endpoint = FEndpoint;
    const QString key = FSessionKey;
    // The client is made on the worker thread; the factory owns copies only.
    FSession = std::make_shared<AIDialogueWriter::TSession>([endpoint, key](const QString&) {
        return endpoint.MakeClient<TOllamaCloudClient>(key, QString::fromLatin1(AIDialogueWriter::ModelName));
    });
}

void TfrmAIDialogue::SaveAPIKeyToggled(bool checked)
{
    const QString key = edtAPIKey->text().trimmed();
    // Unchecking, or checking with an empty key box, stores nothing.
    if (checked && !key.isEmpty())
        StoreAPIKey(key);
}

void TfrmAIDialogue::StoreAPIKey(const QString& key)
{
    // The value is changed in memory before Save, so it stays set even when Save throws.
    FSettings->SetAIAPIKey(key);
    // Called from a check box and a button: an error must be shown here,
    // since one that left the slot would end the program.
    try {
        FSettings->Save();
    } catch (const EDialogueError& e) {
        ShowMessage(e.Message());
    }
}

void TfrmAIDialogue::Insert()
{
    // The box may hold only the key reminder; there is nothing to insert then.
    if (memoResponse->toPlainText().trimmed().isEmpty() || FGeneratedText.trimmed().isEmpty()) {
        ShowMessage(QString::fromLatin1(AIDialogueWriter::GenerateFirstMessage));
        return;
    }
    // The boxes are read only here, so the result reflects them at the moment of Insert; accept()
    // then ends exec() in Execute.
    FFlags.CreateNode = cbCreateNode->isChecked();
    FFlags.InsertAsOption = cbInsertOption->isChecked();
    FFlags.ReplaceText = cbReplaceText->isChecked();
    FFlags.AppendText = cbAppendText->isChecked();
    accept();
}

void TfrmAIDialogue::ShowMessage(const QString& text)
{
    // A set handler replaces the modal box entirely, so nothing blocks.
    if (FMessageHandler)
        FMessageHandler(text);
    else
        QMessageBox::information(this, windowTitle(), text);
}
