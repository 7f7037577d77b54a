#pragma once
// A locale's message file for the game's data/text/<language>/dialog/
// folder: the same numbers as the game export's message file, each line
// the locale's translation, or the source text where there is none yet
// (and where it is stale or fuzzy, as gettext's compiler does), in the
// locale's code page. TExportOptions::LocaleFilter names the locale.

#include "interchange/DialogueFormat.h"

class TTranslatedMessagesFormat : public TDialogueFormat {
public:
    QString Key() const override { return QStringLiteral("msg"); }
    QString Name() const override { return QStringLiteral("Translated Message File"); }
    QString FileFilter() const override { return QStringLiteral("MSG File|*.msg|All Files|*.*"); }
    bool CanWrite() const override { return true; }
    bool TakesLocale() const override { return true; }
    TFormatResult Write(TDialogueProject* project, TFormatContext& context) const override;

    struct TBuilt {
        QByteArray Bytes;
        QString CodePage;
        int Lines = 0;
        int Translated = 0;
        int Fallbacks = 0;        // lines written with their source text
        QStringList Warnings;     // characters the code page lacks, texts made safe
    };
    // The file of a project whose lines hold their numbers already.
    static TBuilt Build(const TDialogueProject& project, const QString& locale);
};
