#pragma once
// The editor's one spell checker, set up for the open project's locale and
// its project dictionary. The text boxes that underline misspellings and
// the Spelling window share it; the main window says which project is open
// and how a word added to the project dictionary is recorded for undo.

#include "editors/ProjectEditHooks.h"
#include "model/SpellChecker.h"

#include <QObject>
#include <QStringList>

class TSpellingSession : public QObject {
    Q_OBJECT
public:
    static TSpellingSession& Instance();

    // Looks for dictionaries in these folders instead of the system's (tests).
    void SetDictionaryFolders(const QStringList& folders);
    // Chooses the dictionary for the project's active locale (or its first
    // locale) and takes its project dictionary. Returns one line for the
    // log when the state changed (spelling turned on, off or to another
    // language); empty otherwise.
    QString UseProject(const TDialogueProject* project);
    void SetHooks(TProjectEditHooks hooks) { FHooks = std::move(hooks); }
    const TProjectEditHooks& Hooks() const { return FHooks; }

    bool IsOn() const { return FChecker.IsLoaded(); }
    TSpellChecker& Checker() { return FChecker; }

    // Adds the word to the open project's dictionary (an undo step) and
    // tells every underlining box to look again.
    void AddToProjectDictionary(const QString& word);

Q_SIGNALS:
    void WordsChanged();

private:
    TSpellingSession() = default;
    TSpellChecker FChecker;
    QStringList FFolders = SpellDictionaries::SystemFolders();
    QString FState;   // what the last log line said, to tell only changes
    TProjectEditHooks FHooks;
};
