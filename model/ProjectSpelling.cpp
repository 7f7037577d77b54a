/*
 * Runs the spell checker over the words TextMeasure::ForEachWord finds, for a single text or for
 * every node text, option text and float message of a project, tagging each problem with its
 * field. Adding a word puts it into both the project's dictionary and the checker.
 */
#include "model/ProjectSpelling.h"

#include "model/TextMeasure.h"

namespace ProjectSpelling {

QVector<TSpellingProblem> CheckText(TSpellChecker& checker, const QString& text)
{
    QVector<TSpellingProblem> problems;
    TextMeasure::ForEachWord(text, [&](TextMeasure::TWord w) {
        const QString word = text.mid(w.Start, w.Length);
        if (!checker.IsCorrect(word))
            problems.append({ TTextFieldRef(), w.Start, w.Length, word });
    });
    return problems;
}

QVector<TSpellingProblem> Check(const TDialogueProject& project, TSpellChecker& checker)
{
    QVector<TSpellingProblem> problems;
    if (!checker.IsLoaded())
        return problems;
    ProjectTextFields::ForEach(project, CheckedKinds, [&](const TTextFieldRef& ref, const QString& text) {
        for (TSpellingProblem& p : CheckText(checker, text)) {
            p.Field = ref;
            problems.append(std::move(p));
        }
    });
    return problems;
}

bool AddToProjectDictionary(TDialogueProject& project, TSpellChecker& checker, const QString& word)
{
    const QString w = word.trimmed();
    if (w.isEmpty())
        return false;
    // The duplicate test ignores case, matching the checker's case-folded project words.
    for (const QString& known : project.ProjectDictionary())
        if (known.compare(w, Qt::CaseInsensitive) == 0)
            return false;
    project.ProjectDictionary().append(w);
    checker.AddProjectWord(w);
    return true;
}

}
