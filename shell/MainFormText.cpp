/*
 * Builds the main window's display strings from a project, a node or a few plain values, with no
 * widget involved. Each function stands alone and returns a new string. Where a pointer is taken,
 * null means no project and gets fixed placeholder text back. The script editor pair works as a
 * couple: ScriptEditorText puts a header in place of empty code, and ScriptCodeFromEditor turns
 * that exact header back into empty code.
 */
#include "shell/MainFormText.h"

#include "export/ExportFiles.h"

namespace MainFormText {

const QChar NoValue(0x2014);
const QChar Bullet(0x2022);

// Take a project named Guard that is modified and saved to a file: the title is the program name,
// the dash, "Guard *" and the last component of the file path in brackets. Without a project it is
// the program name alone.
QString WindowTitle(const TDialogueProject* project)
{
    QString title = QStringLiteral("Tallowin");
    if (!project)
        return title;
    title += QStringLiteral("  ") + NoValue + QStringLiteral("  ") + project->Name();
    if (project->Modified())
        title += QStringLiteral(" *");
    if (!project->FilePath().isEmpty())
        title += QStringLiteral("  [") + ExportFiles::LastComponent(project->FilePath()) + QLatin1Char(']');
    return title;
}

QString LogLine(TLogLevel level, const QString& text, const QTime& time)
{
    const QString stamp = QLatin1Char('[') + time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(']');
    // Warnings and errors share the " ? " marker, and only the information level gets two spaces,
    // so both kinds of line line up after the stamp.
    return stamp + (level == llInfo ? QStringLiteral("  ") : QStringLiteral(" ? ")) + text;
}

QString TreeRootCaption(const TDialogueProject& project)
{
    return project.Name() + QStringLiteral("  [%1 nodes]").arg(project.NodeCount());
}

QString TreeNodeCaption(const TDialogueNode& node)
{
    // The ID is cut to 10 characters and the text to 30 after trimming. The start marker is
    // prepended last, so it never counts against either limit.
    QString caption = node.ID().left(10);
    if (!node.Speaker().isEmpty())
        caption += QStringLiteral("  ") + node.Speaker();
    // A view: trimming a text of megabytes would copy all of it.
    const QStringView text = QStringView(node.Text()).trimmed();
    if (!text.isEmpty())
        caption += QStringLiteral(":  ") + text.left(30).toString();
    if (node.IsStartNode())
        caption.prepend(QStringLiteral("[START] "));
    return caption;
}

QString TreeFloatGroupCaption(int count)
{
    return QStringLiteral("Float Messages  [%1]").arg(count);
}

QString TreeFloatCaption(const TFloatMessage& message)
{
    return QLatin1Char('[') + message.Category + QStringLiteral("] ") + message.Text.left(40);
}

// Walks every node on each call; the overload below takes a total that is already counted.
QString StatisticsLine(const TDialogueProject& project)
{
    qsizetype options = 0;
    for (const auto& node : project.Nodes())
        options += qsizetype(node->PlayerOptions().size());
    return StatisticsLine(project, options);
}

QString StatisticsLine(const TDialogueProject& project, qsizetype options)
{
    return QStringLiteral("Nodes: %1  |  Options: %2  |  Float msgs: %3")
        .arg(project.NodeCount())
        .arg(options)
        .arg(project.FloatMessages().size());
}

QString NodeCounter(const TDialogueProject* project, int selectedCount)
{
    if (!project)
        return QStringLiteral("Nodes: 0  |  Selected: 0");
    return QStringLiteral("Nodes: %1  |  Selected: %2").arg(project->NodeCount()).arg(selectedCount);
}

QString ZoomCounter(float zoom)
{
    // A zoom of 0.75 gives "Zoom: 75%". The trailing percent sign is not a placeholder and stays
    // as written.
    return QStringLiteral("Zoom: %1%").arg(qRound(double(zoom) * 100.0));
}

QStringList StatusPanels(const TDialogueProject* project, const QString& themeName)
{
    // Both branches give four entries, so callers get the same count either way; without a project
    // only the first entry has text.
    if (!project)
        return { QStringLiteral("No project"), QString(), QString(), QString() };
    return { QLatin1Char(' ') + project->Name() + QStringLiteral("  [") + project->NPCName() + QLatin1Char(']'),
             QStringLiteral(" Nodes: %1").arg(project->NodeCount()),
             QStringLiteral(" Theme: ") + themeName,
             QStringLiteral(" Locale: ") + project->ActiveLocale() };
}

QString StartButtonCaption(bool isStartNode)
{
    return isStartNode ? QStringLiteral("[START NODE]") : QStringLiteral("Set as Start Node");
}

QString AutoSavePath(const TDialogueProject& project, const QString& executablePath)
{
    // A saved project's autosave name comes from its own file path, and an unsaved one's from the
    // executable path.
    if (!project.FilePath().isEmpty())
        return ExportFiles::ChangeFileExt(project.FilePath(), QStringLiteral(".autosave.tlw"));
    return ExportFiles::ChangeFileExt(executablePath, QStringLiteral("_autosave.tlw"));
}

namespace {
const QString ScriptEditorHeader =
    QStringLiteral("// Global script editor\r\n// Use this to write shared NPC scripts\r\n\r\n");
}

QString ScriptEditorText(const QString& code)
{
    return code.isEmpty() ? ScriptEditorHeader : code;
}

QString ScriptCodeFromEditor(const QString& text)
{
    // Only the header exactly as written counts as no code; any edit, even one added space, makes
    // the whole text the code. Empty code therefore round-trips: ScriptEditorText gives the
    // header, and this gives empty back.
    return text == ScriptEditorHeader ? QString() : text;
}

QString AboutText()
{
    const QString bullet = QStringLiteral("  ") + Bullet + QLatin1Char(' ');
    const QStringList lines = {
        QStringLiteral("TALLOWIN"),
        QStringLiteral("Version 1.0.0  ") + NoValue + QStringLiteral("  Desktop Edition"),
        QString(),
        QStringLiteral("A professional RPG dialogue authoring suite"),
        QStringLiteral("for Fallout-style branching dialogue systems."),
        QString(),
        QStringLiteral("Features:"),
        bullet + QStringLiteral("Visual node-based dialogue editor"),
        bullet + QStringLiteral("Skill/stat check system"),
        bullet + QStringLiteral("Conditional branching logic"),
        bullet + QStringLiteral(".MSG and .SSL file export"),
        bullet + QStringLiteral("Dialogue preview simulator"),
        bullet + QStringLiteral("Localization support"),
        bullet + QStringLiteral("Float message editor"),
        bullet + QStringLiteral("Project validation tools"),
        QString(),
        QStringLiteral("Retro-futuristic terminal aesthetics."),
    };
    // The lines are joined with CR LF, and the last line gets no line end.
    return lines.join(QStringLiteral("\r\n"));
}

QString UnsavedChangesQuestion()
{
    return QStringLiteral("The current project has unsaved changes.\r\nDo you want to save before proceeding?");
}

}
