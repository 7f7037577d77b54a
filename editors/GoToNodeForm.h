#pragma once
// Go to Node: a one-line box that lists the nodes matching what the writer
// types (ID, speaker or text; best first). Enter or a double-click takes
// the highlighted one; the arrow keys move through the list from the box.
//
//   static bool TGoToNodeForm::Execute(QWidget* owner, const TDialogueProject* project, QString& nodeID);

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class TDialogueProject;

class TGoToNodeForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int ListedLimit = 200;

    static bool Execute(QWidget* owner, const TDialogueProject* project, QString& nodeID);

    TGoToNodeForm(QWidget* owner, const TDialogueProject* project);

    void Filter();
    // The node ID of the highlighted line; empty when none.
    QString ChosenNodeID() const;

    QLineEdit* FilterEdit() const { return edtFilter; }
    QListWidget* NodeList() const { return lstNodes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose();

    const TDialogueProject* FProject;
    QLineEdit* edtFilter = nullptr;
    QListWidget* lstNodes = nullptr;
    QLabel* lblCount = nullptr;
};
