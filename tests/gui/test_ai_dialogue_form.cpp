// The AI dialogue writer window against a real HTTPS text service on the
// loopback interface. The insert rules are tested with the core writer.

#include "ai/gui/AIDialogueForm.h"
#include "model/DialogueTypes.h"
#include "tests/core/test_ai_servers.h"
#include "tests/gui/test_ai_window_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace AITest;
using namespace AIWindowTest;

namespace {

// The exact prompt a freshly opened window builds: the first persona, the default name, the
// placeholder transcript and the default player line, joined with CRLF, where each empty pair
// marks a gap between sections. Any change to the default widgets or to the prompt layout breaks
// the comparison in the first test.
const QString InitialPrompt = QStringLiteral(
    "You are a Fallout NPC character.\r\n"
    "Character: NPC\r\n"
    "Persona: Vault Dweller (Naive, cautious)\r\n"
    "Traits: naive, cautious, curious, eager to help but inexperienced\r\n"
    "Speech: Speaking hesitantly, with frequent pauses and uncertainty\r\n"
    "\r\n"
    "Recent conversation:\r\n"
    "Conversation will appear here...\r\n"
    "\r\n"
    "\r\n"
    "Player says: Hello there, stranger.\r\n"
    "\r\n"
    "\r\n"
    "Respond in character. Keep response under 3 sentences.");

// The fixture adds only a typed factory; the loopback server, Reply, Scratch settings and the
// Messages list the tests read all come from TTextWindowTest.
class DialogueFormTest : public TTextWindowTest {
protected:
    // A null server and a zero timeout are passed straight on, so tests that never generate can
    // call this with no arguments.
    std::unique_ptr<TfrmAIDialogue> MakeForm(const TLoopbackServer* server = nullptr, int timeoutMs = 0)
    {
        return MakeTextForm<TfrmAIDialogue>(server, timeoutMs);
    }
};

// Splits on '\n' only, which is what QPlainTextEdit returns between paragraphs; an empty memo
// gives a list holding one empty string, not an empty list.
QStringList Lines(const QPlainTextEdit* memo) { return memo->toPlainText().split(QLatin1Char('\n')); }

// Reads the "prompt" member of the JSON body the server recorded; a body that is not a JSON object
// gives an empty string, so later contains() checks fail instead of crashing.
QString PromptSent(const TRecordedRequest& request)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.Body)).object().value(QStringLiteral("prompt")).toString();
}

} // namespace

TEST_F(DialogueFormTest, OpensWithItsInitialContents)
{
    auto form = MakeForm();
    // Checks the fresh window's title, size, persona list, key field, insert boxes and prompt
    // together, so it catches drift in any default.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("AI Dialogue Generator"));
    // 560 x 440, wider when the insert options' captions need it.
    EXPECT_GE(form->width(), 560);
    EXPECT_EQ(form->height(), 440);
    // Each insert box must be at least as wide as its caption needs and end inside its parent,
    // which is what lets the window grow past 560 for long captions.
    for (QCheckBox* box : { form->cbCreateNode, form->cbInsertOption, form->cbReplaceText, form->cbAppendText }) {
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        EXPECT_LE(box->geometry().right(), box->parentWidget()->width()) << box->text().toStdString();
    }
    ASSERT_EQ(form->cbPersona->count(), 4);
    EXPECT_EQ(form->cbPersona->itemText(3), QStringLiteral("Ghoul Philosopher (Wise, melancholic)"));
    EXPECT_EQ(form->cbPersona->currentIndex(), 0);
    EXPECT_EQ(form->edtNPCName->text(), QStringLiteral("NPC"));
    // The key field stays masked even when a stored key is loaded into it.
    EXPECT_EQ(form->edtAPIKey->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form->edtAPIKey->text().isEmpty());
    EXPECT_FALSE(form->chkSaveAPIKey->isChecked());
    EXPECT_TRUE(form->memoResponse->isReadOnly());
    EXPECT_TRUE(form->cbCreateNode->isChecked());
    EXPECT_FALSE(form->cbInsertOption->isChecked() || form->cbReplaceText->isChecked() || form->cbAppendText->isChecked());
    // Compared as a whole string, so a single missing CRLF fails the test.
    EXPECT_EQ(form->BuildPromptText(), InitialPrompt);
    EXPECT_TRUE(GrabToPng(form.get(), QStringLiteral("dialogue")));
}

TEST_F(DialogueFormTest, PersonaSelectsTraitsAndSpeechInThePrompt)
{
    auto form = MakeForm();
    // Index 2 picks a persona whose traits and speech lines replace the defaults; the check
    // asserts the name, persona, traits and speech lines appear together and in that order,
    // followed by the blank line that ends the block.
    form->cbPersona->setCurrentIndex(2);
    form->edtNPCName->setText(QStringLiteral("Garl"));
    const QString prompt = form->BuildPromptText();
    EXPECT_TRUE(prompt.contains(QStringLiteral("Character: Garl\r\nPersona: Raider Chief (Aggressive, dominant)\r\n"
                                               "Traits: aggressive, dominant, ruthless, crude sense of humor\r\n"
                                               "Speech: Speaking aggressively and directly, with crude language\r\n\r\n")));
}

TEST_F(DialogueFormTest, BlankKeyShowsTheKeyMessageAndSendsNothing)
{
    auto server = Serve(Reply(200, R"({"response":"never"})"));
    auto form = MakeForm(server.get());
    // A key of only spaces counts as blank, so the reminder appears in the response memo, no
    // request reaches the server and GeneratedText stays empty.
    form->edtAPIKey->setText(QStringLiteral("   "));
    form->Generate();
    EXPECT_EQ(form->memoResponse->toPlainText(), QStringLiteral("Please enter your OllamaCloud API key."));
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_TRUE(form->GeneratedText().isEmpty());
    // Nothing was generated, so the reminder is not inserted as dialogue.
    form->Insert();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Generate dialogue first.")});
    EXPECT_NE(form->result(), QDialog::Accepted);
}

TEST_F(DialogueFormTest, StoredKeyIsShownAndSaveIsTicked)
{
    // A key already in the settings fills the field and ticks the save box when the window opens.
    Scratch.Settings.SetAIAPIKey(QStringLiteral("sk-stored"));
    auto form = MakeForm();
    EXPECT_EQ(form->edtAPIKey->text(), QStringLiteral("sk-stored"));
    EXPECT_TRUE(form->chkSaveAPIKey->isChecked());
}

TEST_F(DialogueFormTest, SaveBoxStoresTheKeyAndGenerateWithAnEmptyBoxClearsIt)
{
    auto form = MakeForm();
    // The padding shows that ticking the box stores the trimmed key at once, before any Generate.
    form->edtAPIKey->setText(QStringLiteral("  sk-new  "));
    form->chkSaveAPIKey->setChecked(true);
    EXPECT_EQ(Scratch.StoredKey(), QStringLiteral("sk-new"));
    form->chkSaveAPIKey->setChecked(false);
    EXPECT_EQ(Scratch.StoredKey(), QStringLiteral("sk-new"));   // unticking changes nothing
    form->chkSaveAPIKey->setChecked(true);
    // With the box still ticked, an empty field on Generate overwrites the stored key with a null
    // string.
    form->edtAPIKey->clear();
    form->Generate();
    EXPECT_EQ(Scratch.StoredKey(), QString());
}

TEST_F(DialogueFormTest, RepliesGoIntoTheResponseAndTheTranscriptKeepsItsLength)
{
    auto server = Serve(Reply(200, R"({"response":"Welcome, wanderer."})"));
    auto form = MakeForm(server.get());
    form->edtAPIKey->setText(QStringLiteral("sk-test"));
    form->memoPlayerInput->setPlainText(QStringLiteral("  Who are you?  "));
    // Three identical exchanges give seven transcript lines: the placeholder plus a Player and an
    // NPC line for each one.
    for (int i = 0; i < 3; ++i)
        form->Generate();
    EXPECT_EQ(form->memoResponse->toPlainText(), QStringLiteral("Welcome, wanderer."));
    EXPECT_EQ(form->GeneratedText(), QStringLiteral("Welcome, wanderer."));
    QStringList transcript = Lines(form->memoContext);
    // The transcript line holds the trimmed input "Player: Who are you?", while the prompt below
    // quotes the untrimmed text after "Player says:".
    ASSERT_EQ(transcript.size(), 7);
    EXPECT_EQ(transcript[0], QStringLiteral("Conversation will appear here..."));
    EXPECT_EQ(transcript[5], QStringLiteral("Player: Who are you?"));
    EXPECT_EQ(transcript[6], QStringLiteral("NPC: Welcome, wanderer."));
    // A fourth exchange would make nine lines, yet eight remain and the placeholder is gone from
    // the top, so the oldest line is dropped first.
    form->Generate();
    transcript = Lines(form->memoContext);
    ASSERT_EQ(transcript.size(), 8);
    EXPECT_EQ(transcript[0], QStringLiteral("Player: Who are you?"));
    EXPECT_EQ(form->memoPlayerInput->toPlainText(), QStringLiteral("  Who are you?  "));   // not cleared

    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].Path, "/v1/api/generate");
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer sk-test");
    // Matched as raw text including the trailing comma, so it depends on the key order and compact
    // form of the request body.
    EXPECT_NE(requests[0].Body.find("\"max_tokens\":200,"), std::string::npos);
    // The second prompt carries the transcript of the first exchange.
    EXPECT_TRUE(PromptSent(requests[1]).contains(
        QStringLiteral("Recent conversation:\r\nConversation will appear here...\r\nPlayer: Who are you?\r\n"
                       "NPC: Welcome, wanderer.\r\n\r\n\r\nPlayer says:   Who are you?  \r\n")));
}

TEST_F(DialogueFormTest, TheFirstClientKeepsTheKeyItWasMadeWith)
{
    auto server = Serve(Reply(200, R"({"response":"ok"})"));
    auto form = MakeForm(server.get());
    form->edtAPIKey->setText(QStringLiteral("sk-first"));
    // The client is created on the first Generate and reused, so typing a new key afterwards does
    // not reach the second request.
    form->Generate();
    form->edtAPIKey->setText(QStringLiteral("sk-second"));
    form->Generate();
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Header("Authorization"), "Bearer sk-first");
}

TEST_F(DialogueFormTest, ServiceFailuresAreShownAsRepliesWithTheirReason)
{
    // Status and body the server returns, how the generated text must begin, and the exact service
    // hint expected.
    struct Case {
        int Status;
        std::string Body;
        QString ReplyStart;
        QString Hint;
    } cases[] = {
        {401, "denied", QStringLiteral("[MOCK] llama3.1: You are a Fallout NPC"),
         QStringLiteral("The service answered 401: check the API key.")},
        {500, "boom", QStringLiteral("[MOCK] llama3.1: "), QStringLiteral("The service answered 500.")},
        {200, R"({"error":"model not found"})", QStringLiteral("Error: model not found"), QString()},
        {200, R"({"done":true})", QStringLiteral("Response: {\"done\":true}"), QString()},
    };
    for (const Case& c : cases) {
        // A fresh server and window for each case keep the transcript and hint from carrying over.
        auto server = Serve(Reply(c.Status, c.Body));
        auto form = MakeForm(server.get());
        form->edtAPIKey->setText(QStringLiteral("sk-test"));
        form->Generate();
        EXPECT_TRUE(form->GeneratedText().startsWith(c.ReplyStart)) << form->GeneratedText().toStdString();
        // Placeholders quote the prompt with its line breaks.
        const QStringList replyLines = AIDialogueWriter::MemoLines(form->GeneratedText());
        // The memo shows the reply split as AIDialogueWriter::MemoLines splits it, so multi-line
        // placeholders keep their line breaks.
        EXPECT_EQ(Lines(form->memoResponse), replyLines);
        EXPECT_EQ(form->lblServiceHint->text(), c.Hint);
        // The transcript gets "NPC: " with only the reply's first line appended to it, and the
        // other lines follow as lines of their own.
        EXPECT_TRUE(Lines(form->memoContext).contains(QStringLiteral("NPC: ") + replyLines.first()));
    }
}

TEST_F(DialogueFormTest, ASlowServiceTimesOutIntoThePlaceholder)
{
    // Declared before Serve so the handler can capture it by reference; the handler only runs once
    // a request arrives, after the assignment.
    std::unique_ptr<TLoopbackServer> server;
    server = Serve([&](const httplib::Request&, httplib::Response& res) {
        server->WaitForRelease();
        res.set_content(R"({"response":"late"})", "application/json");
    });
    // A 300 ms timeout against a handler that blocks until released forces the timeout path.
    auto form = MakeForm(server.get(), 300);
    form->edtAPIKey->setText(QStringLiteral("sk-test"));
    form->Generate();
    EXPECT_TRUE(form->GeneratedText().startsWith(QStringLiteral("[MOCK] llama3.1: ")));
    EXPECT_EQ(form->lblServiceHint->text(), QStringLiteral("The service did not answer in time."));
}

TEST_F(DialogueFormTest, CancelWhileWaitingKeepsThePreviousReply)
{
    std::atomic<int> calls{0};
    std::unique_ptr<TLoopbackServer> server;
    server = Serve([&](const httplib::Request&, httplib::Response& res) {
        // Post-increment means the first request sees 0 and answers at once, while every later
        // request blocks until Release.
        if (calls++ > 0)
            server->WaitForRelease();
        res.set_content(R"({"response":"first"})", "application/json");
    });
    auto form = MakeForm(server.get());
    form->edtAPIKey->setText(QStringLiteral("sk-test"));
    form->Generate();
    ASSERT_EQ(form->GeneratedText(), QStringLiteral("first"));
    // Snapshot taken before the cancelled call, to prove cancelling leaves the transcript
    // untouched.
    const QString transcript = form->memoContext->toPlainText();
    // Arranged before Generate, because the busy dialog appears while Generate waits.
    CancelBusyDialogWhenShown(form.get());
    form->Generate();
    EXPECT_EQ(form->GeneratedText(), QStringLiteral("first"));
    EXPECT_EQ(form->memoResponse->toPlainText(), QStringLiteral("first"));
    EXPECT_EQ(form->memoContext->toPlainText(), transcript);
    EXPECT_EQ(form->lblServiceHint->text(), QStringLiteral("Request cancelled."));
    // After the release the handler no longer blocks; the next Generate succeeds with a new client
    // that still sends the key in the field.
    server->Release();
    // The window keeps working with a fresh client on the same key.
    form->Generate();
    EXPECT_EQ(form->GeneratedText(), QStringLiteral("first"));
    EXPECT_EQ(server->Requests().back().Header("Authorization"), "Bearer sk-test");
}

TEST_F(DialogueFormTest, InsertNeedsAReplyAndThenHandsBackTheFlags)
{
    auto server = Serve(Reply(200, R"({"response":"Take this."})"));
    auto form = MakeForm(server.get());
    // With nothing generated, Insert shows the reminder and leaves the dialog unaccepted.
    form->Insert();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Generate dialogue first.")});
    EXPECT_NE(form->result(), QDialog::Accepted);

    form->edtAPIKey->setText(QStringLiteral("sk-test"));
    form->edtNPCName->setText(QStringLiteral("Tandi"));
    form->Generate();
    // Unticking create and ticking append makes the returned flags show only AppendText set.
    form->cbCreateNode->setChecked(false);
    form->cbAppendText->setChecked(true);
    form->Insert();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Result carries the generated text, the name field and the four box states as they were when
    // Insert accepted.
    const TAIDialogueResult result = form->Result();
    EXPECT_EQ(result.GeneratedText, QStringLiteral("Take this."));
    EXPECT_EQ(result.NPCName, QStringLiteral("Tandi"));
    EXPECT_FALSE(result.Flags.CreateNode);
    EXPECT_FALSE(result.Flags.InsertAsOption);
    EXPECT_FALSE(result.Flags.ReplaceText);
    EXPECT_TRUE(result.Flags.AppendText);
}
