#pragma once
// The Translations window: per locale, every line of the game's message
// file with its translation, edited in place, filtered by status, with the
// untranslated, stale and fuzzy counts of every locale; PO template and PO
// export, PO import, and the locale's translated message file.
//
//   static bool TTranslationsForm::Execute(QWidget* owner, TDialogueProject* project,
//                                          std::function<void()> beforeChange);
//
// Shows the window modally; `beforeChange` runs before each change to the
// project (the caller's undo point). True when the project changed.

#include "editors/TranslationsEditor.h"
#include "editors/ValidationToolsFormKit.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
class QTableWidget;
class TTranslationsModel;

class TTranslationsForm : public QDialog {
    Q_OBJECT
public:
    static bool Execute(QWidget* owner, TDialogueProject* project, std::function<void()> beforeChange);

    TTranslationsForm(QWidget* owner, TDialogueProject* project, std::function<void()> beforeChange = {});

    // The questions the window asks; tests replace them to stay non-modal.
    // Each returns an empty string (or false) when the user cancels.
    using TTextQuestion = std::function<QString(QWidget* parent, const QString& title, const QString& prompt)>;
    using TFileQuestion = std::function<QString(QWidget* parent, const QString& title, const QString& proposed,
                                                const QString& filter)>;
    using TYesNoQuestion = std::function<bool(QWidget* parent, const QString& text)>;
    void SetAskText(TTextQuestion ask) { FAskText = std::move(ask); }
    void SetAskSavePath(TFileQuestion ask) { FAskSavePath = std::move(ask); }
    void SetAskOpenPath(TFileQuestion ask) { FAskOpenPath = std::move(ask); }
    void SetAskYesNo(TYesNoQuestion ask) { FAskYesNo = std::move(ask); }
    void SetMessageSink(FormKit::TMessageSink sink) { FShowMessage = std::move(sink); }

    TTranslationsEditor& Editor() { return FEditor; }
    QString CurrentLocale() const;
    void SelectLocale(const QString& locale);
    void SetStatusFilter(int status);   // -1 = all

    void RefreshLocales();
    void RefreshLines();
    void AddLocaleClicked();
    void EncodingChosen();
    void ExportPoClicked();
    void ExportPotClicked();
    void ImportPoClicked();
    void ExportMessagesClicked();

    QTableWidget* LocaleTable() const { return tblLocales; }
    QTableView* LineTable() const { return tvLines; }
    TTranslationsModel* LineModel() const { return FModel; }
    QComboBox* StatusFilter() const { return cmbStatus; }
    QComboBox* EncodingPicker() const { return cmbEncoding; }
    QLabel* CountsLabel() const { return lblCounts; }
    QPushButton* AddLocaleButton() const { return btnAddLocale; }
    QPushButton* ExportPoButton() const { return btnExportPo; }
    QPushButton* ExportPotButton() const { return btnExportPot; }
    QPushButton* ImportPoButton() const { return btnImportPo; }
    QPushButton* ExportMessagesButton() const { return btnExportMsg; }
    QPushButton* DoneButton() const { return btnDone; }

private:
    QWidget* BuildTopBar();
    QWidget* BuildLocalePane();
    QWidget* BuildLinePane();
    QWidget* BuildBottomBar();
    void ApplyTheme();
    void ShowCounts();
    // Export through one format, then tell the user what was written.
    void ExportAs(const QString& key, const QString& title, const QString& filter, bool needsLocale);

    TDialogueProject* FProject;
    TTranslationsEditor FEditor;
    TTextQuestion FAskText;
    TFileQuestion FAskSavePath;
    TFileQuestion FAskOpenPath;
    TYesNoQuestion FAskYesNo;
    FormKit::TMessageSink FShowMessage = FormKit::ShowInformation;
    TTranslationsModel* FModel = nullptr;
    bool FFilling = false;

    QFrame* pnlTop = nullptr;
    QFrame* pnlBottom = nullptr;
    QWidget* pnlLocales = nullptr;
    QWidget* pnlLines = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblLocales = nullptr;
    QLabel* lblEncoding = nullptr;
    QLabel* lblShow = nullptr;
    QLabel* lblCounts = nullptr;
    QTableWidget* tblLocales = nullptr;
    QComboBox* cmbEncoding = nullptr;
    QComboBox* cmbStatus = nullptr;
    QTableView* tvLines = nullptr;
    QPushButton* btnAddLocale = nullptr;
    QPushButton* btnExportPo = nullptr;
    QPushButton* btnExportPot = nullptr;
    QPushButton* btnImportPo = nullptr;
    QPushButton* btnExportMsg = nullptr;
    QPushButton* btnDone = nullptr;
    QSplitter* FSplitter = nullptr;
};
