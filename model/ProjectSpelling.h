#pragma once
// The spelling problems of a whole project: every unknown word in node
// texts, option texts and float messages.

#include "model/ProjectTextFields.h"
#include "model/SpellChecker.h"

#include <QString>
#include <QVector>

struct TSpellingProblem {
    TTextFieldRef Field;
    qsizetype Start = 0;
    qsizetype Length = 0;
    QString Word;
};

namespace ProjectSpelling {

constexpr TTextFieldKinds CheckedKinds =
    TextFieldBit(tfNodeText) | TextFieldBit(tfOptionText) | TextFieldBit(tfFloatMessage);

// The unknown words of one text, in order.
QVector<TSpellingProblem> CheckText(TSpellChecker& checker, const QString& text);
QVector<TSpellingProblem> Check(const TDialogueProject& project, TSpellChecker& checker);

// Puts the word into the project dictionary and the checker; false when it
// was there already (compared without regard to case).
bool AddToProjectDictionary(TDialogueProject& project, TSpellChecker& checker, const QString& word);

}
