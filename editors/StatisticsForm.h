#pragma once
// Project statistics as text the writer can read and copy.
//
//   static void TStatisticsForm::Execute(QWidget* owner, const TDialogueProject* project);

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TDialogueProject;

class TStatisticsForm : public QDialog {
    Q_OBJECT
public:
    static void Execute(QWidget* owner, const TDialogueProject* project);

    TStatisticsForm(QWidget* owner, const TDialogueProject& project);

    void CopyToClipboard();
    QPlainTextEdit* Report() const { return memoReport; }

private:
    QPlainTextEdit* memoReport = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnClose = nullptr;
};
