#pragma once
// The texts the main window shows, computed from the project alone so they
// can be checked without a window: title, log lines, tree captions,
// counters, status panels, autosave target and the About box.

#include "model/DialogueTypes.h"

#include <QString>
#include <QStringList>
#include <QTime>

enum TLogLevel { llInfo = 0, llWarning = 1, llError = 2 };

namespace MainFormText {

// What a caption shows for "nothing", and between the program name and the
// project's in the title: an em dash.
extern const QChar NoValue;

QString WindowTitle(const TDialogueProject* project);
// "[hh:nn:ss]  text" for information, "[hh:nn:ss] ? text" otherwise.
QString LogLine(TLogLevel level, const QString& text, const QTime& time);

QString TreeRootCaption(const TDialogueProject& project);
QString TreeNodeCaption(const TDialogueNode& node);
QString TreeFloatGroupCaption(int count);
QString TreeFloatCaption(const TFloatMessage& message);

QString StatisticsLine(const TDialogueProject& project);
// With the option total counted already.
QString StatisticsLine(const TDialogueProject& project, qsizetype options);
QString NodeCounter(const TDialogueProject* project, int selectedCount);
QString ZoomCounter(float zoom);
// The four status panels.
QStringList StatusPanels(const TDialogueProject* project, const QString& themeName);
QString StartButtonCaption(bool isStartNode);

// Where the autosave copy of `project` goes.
QString AutoSavePath(const TDialogueProject& project, const QString& executablePath);

// The script editor's text for the NPC's script code: the code as it is,
// or, for a script not yet written, a header saying what the editor is for.
QString ScriptEditorText(const QString& code);
// The code the editor's text stands for: the untouched header alone is none.
QString ScriptCodeFromEditor(const QString& text);

QString AboutText();
QString UnsavedChangesQuestion();

}
