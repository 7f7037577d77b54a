/*
 * Holds the single spell checker and the last state line it reported. UseProject picks and loads a
 * dictionary, and AddToProjectDictionary changes the project through the hooks. Both then emit
 * WordsChanged so that every listener checks again.
 */
#include "editors/SpellingSession.h"

#include "model/DialogueTypes.h"
#include "model/ProjectSpelling.h"

TSpellingSession& TSpellingSession::Instance()
{
    static TSpellingSession session;
    return session;
}

void TSpellingSession::SetDictionaryFolders(const QStringList& folders)
{
    FFolders = folders;
    // Clearing the remembered state makes the next UseProject report its line even when nothing
    // else changed.
    FState.clear();
}

QString TSpellingSession::UseProject(const TDialogueProject* project)
{
    QString locale = project ? project->ActiveLocale() : QString();
    if (locale.isEmpty() && project && !project->Locales().isEmpty())
        locale = project->Locales().first();
    const std::optional<TDictionaryFile> dictionary =
        SpellDictionaries::Choose(SpellDictionaries::Find(FFolders), locale);
    QString state;
    if (!dictionary) {
        state = QStringLiteral("Spelling is off: no Hunspell dictionary is installed (Debian package hunspell-en-us).");
        FChecker.Load(TDictionaryFile());
    } else if (FChecker.Locale() == dictionary->Locale && FChecker.IsLoaded()) {
        state = FState;
    } else if (FChecker.Load(*dictionary)) {
        state = QStringLiteral("Spelling: checking against the %1 dictionary.").arg(dictionary->Locale);
    } else {
        state = QStringLiteral("Spelling is off: ") + FChecker.Error();
    }
    // Project words are replaced on every call, even when the dictionary stayed the same, since a
    // different project may now be open.
    FChecker.SetProjectWords(project ? project->ProjectDictionary() : QStringList());
    Q_EMIT WordsChanged();
    if (state == FState)
        return QString();
    FState = state;
    return state;
}

void TSpellingSession::AddToProjectDictionary(const QString& word)
{
    TDialogueProject* project = FHooks.Project ? FHooks.Project() : nullptr;
    if (!project)
        return;
    // The trimmed word is compared without regard to case; a repeat takes no undo step and emits
    // nothing.
    for (const QString& known : project->ProjectDictionary())
        if (known.compare(word.trimmed(), Qt::CaseInsensitive) == 0)
            return;
    if (FHooks.BeforeChange)
        FHooks.BeforeChange();
    ProjectSpelling::AddToProjectDictionary(*project, FChecker, word);
    if (FHooks.AfterChange)
        FHooks.AfterChange(QStringLiteral("Added to project dictionary: ") + word.trimmed());
    Q_EMIT WordsChanged();
}
