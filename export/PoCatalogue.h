#pragma once
// The PO text of a project for the translators: a template (no locale) or
// one locale's file with its translations. One entry per translatable line
// of the game's message file: msgctxt the message number (equal texts stay
// apart, keys survive edits), msgid the source, msgstr the translation,
// "#." the line's context, "#:" its place in dialog/NAME.msg, fuzzy when the
// source changed since the translation was made.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TDialogueProject;

namespace PoCatalogue {

// False with `error` set when libgettextpo could not write it. What
// msgfmt --check would object to in the result goes into `warnings`.
bool Build(const TDialogueProject& project, const QString& locale, QByteArray& bytes, QStringList& warnings,
           QString& error);

// "dialog/NAME.msg", the reference every entry carries.
QString ReferenceFile(const TDialogueProject& project);

}
