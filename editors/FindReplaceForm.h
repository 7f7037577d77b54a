#pragma once
// Find and Replace across the whole project. The window stays open beside
// the main window: the results follow the writer's typing (after a short
// pause, so a large project never holds up the keys), clicking or moving
// through them selects the node, and Replace All is one undo step.

#include "editors/ProjectEditHooks.h"
#include "editors/ToolWindow.h"
#include "model/ProjectSearch.h"


#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;
class TSearchResultModel;

class TFindReplaceForm : public TToolWindow {
    Q_OBJECT
public:
    // Results listed at most; the count tells how many there are in all.
    static constexpr int ShownLimit = 5000;
    static constexpr int TypingPauseMs = 150;

    TFindReplaceForm(QWidget* owner, TProjectEditHooks hooks);

    TSearchQuery Query() const;
    void RunSearch();
    void ReplaceCurrent();
    void ReplaceAllMatches();

    QLineEdit* FindEdit() const { return edtFind; }
    QLineEdit* ReplaceEdit() const { return edtReplace; }
    QCheckBox* KindBox(TTextFieldKind kind) const { return FKindBoxes[kind]; }
    QCheckBox* CaseBox() const { return chkCase; }
    QCheckBox* WholeWordsBox() const { return chkWholeWords; }
    QCheckBox* RegexBox() const { return chkRegex; }
    QLabel* StatusLabel() const { return lblStatus; }
    QTreeView* ResultView() const { return tvResults; }
    TSearchResultModel* Results() const { return FModel; }
    QTimer* TypingTimer() const { return FTypingTimer; }

protected:
    void ApplyTheme() override;
    void Presented() override;

private:
    void BuildControls();
    void ShowStatus(const QString& text, bool error);
    void ResultChosen(const QModelIndex& index);
    void SelectRow(int row);
    int CurrentRow() const;

    TProjectEditHooks FHooks;
    QLineEdit* edtFind = nullptr;
    QLineEdit* edtReplace = nullptr;
    QCheckBox* FKindBoxes[TextFieldKindCount] = {};
    QCheckBox* chkCase = nullptr;
    QCheckBox* chkWholeWords = nullptr;
    QCheckBox* chkRegex = nullptr;
    QLabel* lblStatus = nullptr;
    QTreeView* tvResults = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnReplaceAll = nullptr;
    QPushButton* btnClose = nullptr;
    TSearchResultModel* FModel = nullptr;
    QTimer* FTypingTimer = nullptr;
    bool FStatusIsError = false;
};
