// The main window's three AI commands driven through their menu entries:
// each opens its window, the test answers it as a user would, and the
// result lands in the project after an undo point. Services are loopback
// servers or closed loopback ports; nothing leaves the machine.

#include "ai/gui/AIDialogueForm.h"
#include "ai/gui/AIDialogueTreeForm.h"
#include "ai/gui/AISpriteForm.h"
#include "tests/core/test_ai_servers.h"
#include "tests/gui/test_ai_window_support.h"

#include "test_main_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QLabel>
#include <QTimer>


using namespace MainTest;
using namespace AITest;
using namespace AIWindowTest;

namespace {

// Points the AI windows at a loopback port from ClosedPort(), so any request that does go out
// fails instead of leaving the machine. The 2000 ms timeout bounds how long such a failure can
// hold a test up. The tests that use it store no key, so the windows fall back to their sample
// output and send nothing.
TAIServiceEndpoint ClosedEndpoint()
{
    TAIServiceEndpoint endpoint;
    endpoint.BaseURL = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
    endpoint.TimeoutMs = 2000;
    return endpoint;
}

// Each test starts from a project holding one NPC dialogue node, so whatever the AI command adds
// lands at NodeAt(1). Before records the document text with that node in it, for comparing after
// undo or cancel.
class MainAI : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Window->AddNodeOfType(ntNPCDialogue);
        Before = DocumentText(*Window->Project());
    }

    // A single undo must give back exactly Before, which shows that the AI insertion went onto the
    // undo stack as one step.
    void ExpectUndoGivesBackTheProject()
    {
        Trigger(QStringLiteral("miUndo"));
        EXPECT_EQ(DocumentText(*Window->Project()), Before);
    }

    QString Before;
};

} // namespace

// The server answers every request with the same JSON reply. The form first generates, which makes
// the one request, and then inserts. The new node takes its text from the reply and its speaker
// from the NPC name field.
TEST_F(MainAI, DialogueWriterReplyBecomesASelectedNode)
{
    TSelfSignedCertificate cert;
    // The reply is served over TLS with a self-signed certificate. The endpoint below names that
    // certificate file so the form accepts the connection.
    TLoopbackServer server(Reply(200, R"({"response":"Stay back, stranger."})"), cert);
    ASSERT_TRUE(server.IsBound());
    // The answer is registered before the menu command, so it is in place when the window shows.
    AnswerWhenOpen<TfrmAIDialogue>([&](TfrmAIDialogue* form) {
        TAIServiceEndpoint endpoint;
        endpoint.BaseURL = server.BaseURL(QStringLiteral("/v1"));
        endpoint.TrustedCertificateFile = cert.CertFile;
        form->SetServiceEndpoint(endpoint);
        form->edtAPIKey->setText(QStringLiteral("sk-main"));
        form->edtNPCName->setText(QStringLiteral("Brana"));
        form->Generate();
        form->Insert();
    });
    Trigger(QStringLiteral("miAIDialogue"));

    // Exactly one request shows that Insert reused the generated reply and did not ask the server
    // again.
    ASSERT_EQ(server.Requests().size(), 1u);
    ASSERT_EQ(Window->Project()->NodeCount(), 2);
    const TDialogueNode* added = Window->Project()->NodeAt(1);
    EXPECT_EQ(added->Text(), QStringLiteral("Stay back, stranger."));
    EXPECT_EQ(added->Speaker(), QStringLiteral("Brana"));
    EXPECT_EQ(Window->SelectedNodeID(), added->ID());
    EXPECT_EQ(LogTexts().last(), QStringLiteral("  AI dialogue inserted as new node: ") + added->ID());
    EXPECT_TRUE(Window->Project()->Modified());
    // Every log line is searched, not just the last, because the key could appear anywhere the
    // form or the window logs.
    for (const QString& line : Window->LogLines())
        EXPECT_FALSE(line.contains(QStringLiteral("sk-main"))) << line.toStdString();   // the key stays out of the log
    ExpectUndoGivesBackTheProject();
}

TEST_F(MainAI, DialogueTreeAddsItsRootAsAStartNode)
{
    // With no key stored and a closed endpoint, GenerateTree builds the built-in sample tree.
    // AddToProject then adds only its root here, giving a count of 2 together with the node added
    // in SetUp.
    AnswerWhenOpen<TAIDialogueTreeForm>([](TAIDialogueTreeForm* form) {
        form->SetServiceEndpoint(ClosedEndpoint());
        form->GenerateTree();   // no stored key: the sample tree, no request
        form->AddToProject();
    });
    Trigger(QStringLiteral("miAIDialogueTree"));

    ASSERT_EQ(Window->Project()->NodeCount(), 2);
    const TDialogueNode* root = Window->Project()->NodeAt(1);
    EXPECT_TRUE(root->IsStartNode());
    EXPECT_EQ(root->Text(), QStringLiteral("Hello, stranger. What brings you to these parts?"));
    ASSERT_EQ(root->PlayerOptions().size(), 1u);
    EXPECT_EQ(root->PlayerOptions()[0]->Text, QStringLiteral("I need supplies"));
    EXPECT_EQ(LogTexts().last(), QStringLiteral("  AI dialogue tree added to project"));
    // The canvas's counter follows the insertion.
    EXPECT_TRUE(Window->findChild<QLabel*>(QStringLiteral("lblNodes"))->text().startsWith(QStringLiteral("Nodes: 2  |")));
    ExpectUndoGivesBackTheProject();
}

TEST_F(MainAI, SpriteSheetIsSavedBesideTheProject)
{
    // The project is saved first so that it has a folder. The sprite sheet is written to a sprites
    // folder beside that saved file.
    const QString path = Path(QStringLiteral("sprites_test.tlw"));
    // SaveFiles holds the file name the save dialog will return.
    Dialogs->SaveFiles.push_back(path);
    Trigger(QStringLiteral("miSave"));
    // Starting unmodified lets the final check show that saving a sprite sheet does not mark the
    // project as changed.
    ASSERT_FALSE(Window->Project()->Modified());

    AnswerWhenOpen<TfrmAISprte>([](TfrmAISprte* form) {
        form->SetServiceEndpoint(ClosedEndpoint());
        form->edtFrames->setText(QStringLiteral("2"));
        form->GenerateSheet();   // no key: placeholder frames, no request
        form->Confirm();
    });
    Trigger(QStringLiteral("miAISprite"));

    // Only .png files directly in the sprites folder are counted, and there must be exactly one.
    // Its name must be eight digits, an underscore, six digits and .png.
    const QStringList sheets = QDir(Path(QStringLiteral("sprites"))).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}\\.png$")).match(sheets[0]).hasMatch()) << sheets[0].toStdString();
    EXPECT_EQ(LogTexts().last(), QStringLiteral("  Sprite sheet saved: ") + sheets[0]);
    ASSERT_FALSE(Dialogs->Informations.isEmpty());
    // The information text uses \r\n line ends and the full path of the sheet, while the log line
    // carries only the file name.
    EXPECT_EQ(Dialogs->Informations.last(),
              QStringLiteral("Sprite sheet saved to:\r\n") + QDir(Path(QStringLiteral("sprites"))).filePath(sheets[0])
                  + QStringLiteral("\r\n\r\nAttach this sprite to a node manually via node properties."));
    // The sheet is a file beside the project; the project itself is as saved.
    EXPECT_FALSE(Window->Project()->Modified());
}

// Each of the three windows is rejected. The project text must be unchanged, and the one undo that
// follows may take back only the node from SetUp.
TEST_F(MainAI, CancelledWindowsLeaveTheProjectAlone)
{
    AnswerWhenOpen<TfrmAIDialogue>([](TfrmAIDialogue* form) { form->reject(); });
    Trigger(QStringLiteral("miAIDialogue"));
    AnswerWhenOpen<TAIDialogueTreeForm>([](TAIDialogueTreeForm* form) { form->reject(); });
    Trigger(QStringLiteral("miAIDialogueTree"));
    AnswerWhenOpen<TfrmAISprte>([](TfrmAISprte* form) { form->reject(); });
    Trigger(QStringLiteral("miAISprite"));

    EXPECT_EQ(DocumentText(*Window->Project()), Before);
    Trigger(QStringLiteral("miUndo"));
    // A count of 0 after one undo shows that none of the rejected windows pushed an undo step of
    // its own.
    EXPECT_EQ(Window->Project()->NodeCount(), 0);   // only the node added in SetUp is undone
}
