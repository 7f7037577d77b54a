// The preview window: buttons from option entries, keys, inspector edits,
// portrait, all without opening a modal loop.

#include "preview/gui/PreviewForm.h"
#include "ai/PngCodec.h"
#include "shell/ThemeManager.h"
#include "tests/gui/test_node_properties_support.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/PngBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Answers every draw with 0, so whatever the form picks through IPreviewRandom comes out the same
// on every run and the expected captions and targets stay fixed.
class TFixedRandom : public IPreviewRandom {
public:
    int Below(int) override { return 0; }
};

class PreviewWindowTest : public ::testing::Test {
protected:
    // Builds a start node with text and speaker, then a second node with no options of its own;
    // the start node ID is set so the preview opens on FStart.
    PreviewWindowTest()
    {
        FProject.SetName("Tavern");
        FStart = FProject.AddNode(ntNPCDialogue);
        FStart->SetText("Welcome, stranger.");
        FStart->SetSpeaker("Barkeep");
        FProject.SetStartNodeID(FStart->ID());
        FNext = FProject.AddNode(ntNPCDialogue);
        FNext->SetText("Second line.");
    }
    // Each option gets the caption "Answer N" (N counted from 1) and targets FNext, so choosing
    // any of them moves the engine to FNext unless a test retargets it.
    void AddOptions(int count)
    {
        for (int i = 0; i < count; ++i) {
            TPlayerOption* o = FStart->AddOption();
            o->Text = QStringLiteral("Answer %1").arg(i + 1);
            o->TargetNodeID = FNext->ID();
        }
    }
    // The form has no parent and is not shown; tests that need keyboard focus call ShowActive
    // themselves. The fixed 1100x700 size keeps the layout, and so the button tops checked below,
    // the same on every run.
    std::unique_ptr<TPreviewForm> Open()
    {
        auto form = std::make_unique<TPreviewForm>(nullptr, &FProject, &FRandom);
        form->resize(1100, 700);
        form->Start(QString());
        return form;
    }
    // sendEvent delivers the press synchronously and no release follows. For Key_1 to Key_9 the
    // event text is the matching digit, relying on those Qt key codes being consecutive: Key_3
    // gives '1' + 2, which is "3". Any other key carries empty text.
    static void Press(QWidget* target, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key >= Qt::Key_1 && key <= Qt::Key_9 ? QString(QChar('1' + key - Qt::Key_1)) : QString());
        QApplication::sendEvent(target, &press);
    }

    // Needed where a key must reach the window through focus rather than being sent to it
    // directly. The ASSERT inside a void helper ends only the helper, not the calling test.
    static void ShowActive(QWidget& form)
    {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Runs `edit` (which opens an inspector input box) and, once the box is
    // up, sends it `keys` as a user would type them; a box the keys left
    // open is cancelled so the test cannot hang.
    static void TypeIntoBox(const std::function<void()>& edit, const std::function<void(QWidget*)>& keys)
    {
        // The lambda is queued before edit() runs because edit() blocks inside the box's modal
        // loop; the zero-delay timer fires from that loop, once the box is the active modal
        // widget.
        QTimer::singleShot(0, [keys] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            // Keys go to the focused field, or to the box itself when nothing inside it has focus.
            QWidget* field = box->focusWidget() ? box->focusWidget() : box;
            keys(field);
            // The box is rejected only if it is still the active modal widget; after Return has
            // accepted it, or Escape has closed it, there is nothing to cancel.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog == box)
                dialog->reject();
        });
        edit();
    }

    // FStart and FNext point at nodes created by FProject. FRandom is a member so it lives as long
    // as any form a test opens.
    TDialogueProject FProject;
    TDialogueNode* FStart = nullptr;
    TDialogueNode* FNext = nullptr;
    TFixedRandom FRandom;
};

}

// Two options plus the Goodbye button make three buttons, stacked 46 pixels apart: 4, 50, 96.
TEST_F(PreviewWindowTest, ButtonsFollowTheEntries)
{
    AddOptions(2);
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Dialogue Preview  -  Tavern");
    const auto& buttons = form->OptionButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->geometry().top(), 4);
    EXPECT_EQ(buttons[1]->geometry().top(), 50);
    EXPECT_EQ(buttons[2]->geometry().top(), 96);
    EXPECT_EQ(buttons[2]->text(), "Goodbye.");
    EXPECT_EQ(form->SpeakerLabel()->text(), "Barkeep");
    EXPECT_TRUE(form->DialoguePane()->toPlainText().contains("Welcome, stranger."));
}

// Key_1 picks the first button, which leads to FNext and adds at least one log entry.
TEST_F(PreviewWindowTest, DigitKeysChooseByPosition)
{
    AddOptions(2);
    auto form = Open();
    Press(form.get(), Qt::Key_1);
    EXPECT_EQ(form->Engine().CurrentNode(), FNext);
    EXPECT_GT(form->LogList()->count(), 0);

    // A fresh form starts back on FStart, where buttons 1 and 2 are the answers and 3 is Goodbye.
    // That digit ends the dialog even though it was sent to a line edit.
    auto again = Open();
    ShowActive(*again);
    Press(again->InventoryEdit(), Qt::Key_3);   // taken by the window, not typed
    EXPECT_TRUE(again->InventoryEdit()->text().isEmpty());
    EXPECT_EQ(again->result(), QDialog::Accepted) << "the third button is Goodbye.";
}

// With options left out, a digit chooses the option whose number its
// caption shows; Goodbye follows the node's last option number.
TEST_F(PreviewWindowTest, DigitKeysFollowTheCaptionNumbers)
{
    // Option 3 is retargeted so reaching `third` proves the digit matched the caption number, not
    // the button position.
    AddOptions(3);
    TDialogueNode* third = FProject.AddNode(ntNPCDialogue);
    FStart->PlayerOptions()[2]->TargetNodeID = third->ID();
    TPlayerOption* hidden = FStart->PlayerOptions()[1].get();
    hidden->IsHidden = true;
    hidden->KarmaRequired = 500;   // simulated karma 0: unavailable, so left out
    auto form = Open();
    // Shown buttons are option 1, option 3 and Goodbye; the second button's caption starts with
    // "3.".
    ASSERT_EQ(form->OptionButtons().size(), 3);
    ASSERT_TRUE(form->OptionButtons()[1]->text().startsWith("3."));
    Press(form.get(), Qt::Key_2);   // its option is left out: nothing
    EXPECT_EQ(form->Engine().CurrentNode(), FStart);
    EXPECT_NE(form->result(), QDialog::Accepted);
    Press(form.get(), Qt::Key_3);
    EXPECT_EQ(form->Engine().CurrentNode(), third);

    // On a fresh form Goodbye is numbered after the last option (3), so Key_4 accepts the dialog.
    auto bye = Open();
    Press(bye.get(), Qt::Key_4);
    EXPECT_EQ(bye->result(), QDialog::Accepted) << "Goodbye follows option 3";
}

// Digits, Enter and Escape typed into an inspector box act on the box: the
// options behind it stay, the value is stored and the preview stays open.
TEST_F(PreviewWindowTest, InspectorBoxesKeepTheirKeys)
{
    // Uses real modal boxes, unlike InspectorEdits, so the keys really pass through the box's own
    // event handling.
    AddOptions(2);
    auto form = Open();
    ShowActive(*form);
    form->SkillsGrid()->setCurrentCell(0, 1);
    TypeIntoBox([&] { form->EditSkillRow(0); }, [](QWidget* field) {
        // Ctrl+A selects the current value so the typed "75" replaces it instead of being
        // appended.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("75"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(form->Engine().CurrentNode(), FStart);
    EXPECT_EQ(form->SkillsGrid()->item(0, 1)->text(), "75");
    EXPECT_TRUE(form->isVisible());

    // Escape cancels the variable box after "1" is typed; the preview must neither close nor
    // change node.
    TypeIntoBox([&] { form->EditVarRow(0); }, [](QWidget* field) {
        QTest::keyClicks(field, QStringLiteral("1"));
        QTest::keyClick(field, Qt::Key_Escape);
    });
    EXPECT_EQ(form->Engine().CurrentNode(), FStart);
    EXPECT_TRUE(form->isVisible()) << "Escape closed the box, not the preview";
}

TEST_F(PreviewWindowTest, EnterChoosesFirstOnlyWhenEnabled)
{
    // The option needs karma 500, and the test takes the button's enabled state as the ground
    // truth: Return must follow FNext only when that button is enabled.
    AddOptions(1);
    FStart->PlayerOptions()[0]->KarmaRequired = 500;   // simulated karma 0: unavailable
    auto form = Open();
    ASSERT_FALSE(form->OptionButtons().isEmpty());
    const bool enabled = form->OptionButtons()[0]->isEnabled();
    Press(form.get(), Qt::Key_Return);
    if (enabled)
        EXPECT_EQ(form->Engine().CurrentNode(), FNext);
    else
        EXPECT_EQ(form->Engine().CurrentNode(), FStart);
}

TEST_F(PreviewWindowTest, InspectorEdits)
{
    AddOptions(1);
    auto form = Open();
    QString answer;
    // Replacing InputBox with this lambda skips the modal box; returning true reports the answer
    // as accepted with `value` set to `answer`.
    form->InputBox = [&answer](const QString&, const QString&, QString& value) {
        value = answer;
        return true;
    };
    // Skills: Speech to 75, then "abc" reads as 40.
    answer = "75";
    form->EditSkillRow(0);
    EXPECT_EQ(form->SkillsGrid()->item(0, 1)->text(), "75");
    EXPECT_EQ(form->Engine().GetSimSkill("Speech"), 75);
    // A non-numeric answer leaves Speech at 40, not 75 and not 0.
    answer = "abc";
    form->EditSkillRow(0);
    EXPECT_EQ(form->Engine().GetSimSkill("Speech"), 40);

    // KARMA row.
    int karmaRow = -1;
    // The KARMA row is looked up by its caption, so the test does not depend on row order.
    for (int r = 0; r < form->VarsGrid()->rowCount(); ++r)
        if (form->VarsGrid()->item(r, 0)->text() == "KARMA")
            karmaRow = r;
    ASSERT_GE(karmaRow, 0);
    answer = "-50";
    form->EditVarRow(karmaRow);
    EXPECT_EQ(form->Engine().SimKarma(), -50);
    EXPECT_EQ(form->VarsGrid()->item(karmaRow, 1)->text(), "-50");
    answer = "";
    form->EditVarRow(karmaRow);
    EXPECT_EQ(form->Engine().SimKarma(), -50) << "an empty answer changes nothing";

    // Inventory: same item twice, remove one.
    for (int i = 0; i < 2; ++i) {
        form->InventoryEdit()->setText("  Stimpak ");
        form->AddInventoryItem();
    }
    EXPECT_EQ(form->InventoryList()->count(), 2);
    EXPECT_EQ(form->InventoryList()->item(0)->text(), "Stimpak");
    // Removing the selected row also shrinks the engine's inventory, so the list and the engine
    // stay in step.
    form->InventoryList()->setCurrentRow(0);
    form->RemoveInventoryItem();
    EXPECT_EQ(form->InventoryList()->count(), 1);
    EXPECT_EQ(form->Engine().SimInventory().size(), 1);
}

TEST_F(PreviewWindowTest, IntelligenceRowHidesAndShowsOptions)
{
    // At the starting INTELLIGENCE of 5, the option needing 7 and the one carrying -3 are both
    // left out. "Again" loops back to FStart so that choosing it shows the node again.
    AddOptions(2);
    FStart->PlayerOptions()[0]->IntelligenceRequired = 7;
    FStart->PlayerOptions()[1]->IntelligenceRequired = -3;
    FStart->PlayerOptions()[1]->Reaction = rcBad;
    TPlayerOption* again = FStart->AddOption();
    again->Text = "Again";
    again->TargetNodeID = FStart->ID();
    auto form = Open();
    int row = -1;
    for (int r = 0; r < form->VarsGrid()->rowCount(); ++r)
        if (form->VarsGrid()->item(r, 0)->text() == "INTELLIGENCE")
            row = r;
    ASSERT_GE(row, 0);
    EXPECT_EQ(form->VarsGrid()->item(row, 1)->text(), "5");
    ASSERT_EQ(form->OptionButtons().size(), 2) << "at 5 neither the clever nor the dim-witted answer shows";
    EXPECT_EQ(form->OptionButtons()[0]->text(), "3.  Again");

    // The lambda also checks the box title and prompt that EditVarRow passes for the INTELLIGENCE
    // row.
    form->InputBox = [](const QString& title, const QString& prompt, QString& value) {
        EXPECT_EQ(title, "Edit Variable");
        EXPECT_EQ(prompt, "INTELLIGENCE:");
        value = "2";
        return true;
    };
    form->EditVarRow(row);
    EXPECT_EQ(form->VarsGrid()->item(row, 1)->text(), "2");
    EXPECT_EQ(form->Engine().SimIntelligence(), 2);
    Press(form.get(), Qt::Key_3);   // "3.  Again": the node is shown anew for the edited stat
    ASSERT_EQ(form->OptionButtons().size(), 3);
    // At 2, the -3 option now shows, tagged "[INT <= 3]" along with its reaction, while the option
    // needing 7 stays out.
    EXPECT_EQ(form->OptionButtons()[0]->text(), "2.  Answer 2  [INT <= 3]  [Bad]");
    EXPECT_EQ(form->OptionButtons()[1]->text(), "3.  Again");
}

// A portrait path that does not exist yields exactly the placeholder image.
TEST_F(PreviewWindowTest, MissingPortraitShowsPlaceholder)
{
    FStart->SetPortraitFile("/no/such/portrait.png");
    auto form = Open();
    const QImage shown = form->PortraitLabel()->pixmap().toImage();
    EXPECT_EQ(shown, TPreviewForm::PlaceholderPortrait().toImage());
}

// Portraits are read by content through the bounded PNG decoder: a file
// whose chunk claims 2 GB once cost that much and seconds to show.
TEST_F(PreviewWindowTest, PortraitsAreReadByContentInBoundedMemory)
{
    // The valid portrait has an ".img" extension, so it can only be recognised by its PNG content.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath("portrait.img");
    TestSupport::WriteFile(good, PngCodec::Encode(TRgbaImage(4, 2, RGBToColor(255, 0, 0))));
    FStart->SetPortraitFile(good);
    EXPECT_NE(Open()->PortraitLabel()->pixmap().toImage(), TPreviewForm::PlaceholderPortrait().toImage());

    const QString hostile = dir.filePath("hostile.png");
    TestSupport::WriteFile(hostile, TestSupport::PngClaimingTwoGigabytes("tEXt"));
    FStart->SetPortraitFile(hostile);
    QImage shown;
    // Peak memory growth is measured around opening the form. It must stay below 256 * 1024 KB,
    // that is 256 MB, and the form must fall back to the placeholder.
    const long growthKb = TestSupport::PeakGrowthHereKb([&] { shown = Open()->PortraitLabel()->pixmap().toImage(); });
    EXPECT_EQ(shown, TPreviewForm::PlaceholderPortrait().toImage());
    ASSERT_GE(growthKb, 0);
    EXPECT_LT(growthKb, 256 * 1024);
}

TEST_F(PreviewWindowTest, EmptyProjectOpensWithoutNode)
{
    // With no nodes there is no current node and the info label shows "Node: -". The digit and
    // Enter presses must simply be ignored; reaching the end of the test is the check.
    TDialogueProject empty;
    TPreviewForm form(nullptr, &empty, &FRandom);
    form.Start(QString());
    EXPECT_EQ(form.Engine().CurrentNode(), nullptr);
    EXPECT_EQ(form.NodeInfoLabel()->text(), "Node: -");
    Press(&form, Qt::Key_1);
    Press(&form, Qt::Key_Return);
}

TEST_F(PreviewWindowTest, Screenshot)
{
    AddOptions(2);
    auto form = Open();
    form->show();
    QApplication::processEvents();
    // The grab is saved only when TALLOWIN_SCREENSHOT_DIR is set; otherwise the test only checks
    // that grabbing works.
    const QString path = qEnvironmentVariable("TALLOWIN_SCREENSHOT_DIR");
    if (!path.isEmpty())
        form->grab().save(path + "/preview.png");
    EXPECT_FALSE(form->grab().isNull());
}

// Every theme, with the tags of an option's requirements and reaction and
// the INTELLIGENCE row showing, saved for a look by eye.
TEST_F(PreviewWindowTest, TaggedOptionsInEveryTheme)
{
    AddOptions(3);
    TPlayerOption* clever = FStart->PlayerOptions()[0].get();
    clever->IntelligenceRequired = 4;
    clever->Reaction = rcGood;
    clever->HasSkillCheck = true;
    clever->SkillCheck.Difficulty = 60;
    FStart->PlayerOptions()[1]->Reaction = rcBad;
    // Option 3 is left out at INTELLIGENCE 5, so the three buttons are options 1 and 2 plus
    // Goodbye.
    FStart->PlayerOptions()[2]->IntelligenceRequired = 8;   // above the starting 5: left out
    FStart->PlayerOptions()[2]->ItemRequired = "Rope";
    for (int style = 0; style < ThemeStyleCount; ++style) {
        TThemeManager::ApplyTheme(TThemeStyle(style));
        auto form = Open();
        form->show();
        QApplication::processEvents();
        const auto& buttons = form->OptionButtons();
        ASSERT_EQ(buttons.size(), 3);
        EXPECT_EQ(buttons[0]->text(), "1.  Answer 1  [Speech 60%]  [INT 4]  [Good]");
        EXPECT_EQ(buttons[1]->text(), "2.  Answer 2  [Bad]");
        // Each button must be at least as wide as its caption in the current theme's font, so no
        // tag is cut off.
        for (QPushButton* b : buttons)
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        // INTELLIGENCE is expected as the last row of the variables grid, and its first column
        // must fit the word.
        const int statRow = form->VarsGrid()->rowCount() - 1;
        EXPECT_EQ(form->VarsGrid()->item(statRow, 0)->text(), "INTELLIGENCE");
        EXPECT_GE(form->VarsGrid()->columnWidth(0),
                  form->VarsGrid()->fontMetrics().horizontalAdvance("INTELLIGENCE"));
        EditorTest::SaveGrab(*form, QStringLiteral("preview_%1.png").arg(style));
    }
    // After the loop the application is left on tsAmber rather than on the last style tried.
    TThemeManager::ApplyTheme(tsAmber);
}
