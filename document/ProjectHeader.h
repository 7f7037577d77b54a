#pragma once
// The project's own fields, everything but its nodes, float messages, file
// path, dates and modified flag: what the Project tab and the windows that
// edit the project as a whole change, kept apart so that an undo step holds
// these few values and not the project.

#include "model/DialogueTypes.h"

struct TProjectHeader {
    QString Name;
    QString NPCName;
    QString NPCScript;
    QString NPCScriptCode;
    QString Author;
    QString Version;
    QString StartNodeID;
    QString Description;
    QString ActiveLocale;
    QMap<QString, QString> GlobalVars;
    QStringList Tags;
    QStringList Locales;
    QStringList ProjectDictionary;
    TTranslationTable Translations;
    TGameScriptFrame GameScript;

    static TProjectHeader Of(const TDialogueProject& project);
    void ApplyTo(TDialogueProject& project) const;

    bool operator==(const TProjectHeader& o) const;
    bool operator!=(const TProjectHeader& o) const { return !(*this == o); }
};

// The seven fields of the Project tab, as typed.
struct TProjectInfoFields {
    QString Name;
    QString NPCName;
    QString NPCScript;
    QString Author;
    QString Version;
    QString StartNodeID;
    QString Description;

    // `header` with these fields put in.
    TProjectHeader Over(TProjectHeader header) const;
};
