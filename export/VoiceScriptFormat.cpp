/*
 * Writes the voice script CSV. Write runs the text export through a context copy set to UTF-8, and
 * BuildText puts a byte-order mark before the CSV text.
 */
#include "export/VoiceScriptFormat.h"

#include "export/VoiceScript.h"

TFormatResult TVoiceScriptFormat::Write(TDialogueProject* project, TFormatContext& context) const
{
    // Working on a copy leaves the caller's encoding option unchanged.
    TFormatContext utf8 = context;
    utf8.Options.Encoding = QStringLiteral("UTF-8");
    TFormatResult result = TTextExportFormat::Write(project, utf8);
    if (project)
        result.NodeCount = project->NodeCount();
    return result;
}

QString TVoiceScriptFormat::BuildText(const TDialogueProject& project, QStringList&) const
{
    // U+FEFF written as UTF-8 is the byte-order mark EF BB BF.
    return QChar(0xFEFF) + VoiceScript::Csv(VoiceScript::Lines(project));
}
