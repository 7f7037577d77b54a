/*
 * Command-line front end for projects. Run takes the first argument as the command (export,
 * validate, import or a help word) and hands the rest to that command's method. Each command
 * builds a TCommandLine with its own options; export and import read theirs through TFormatCommand
 * and look up a format in TFormatRegistry. The commands load or read a project, write the result,
 * and print paths and reports to FOut and diagnostics to FErr. ExitUsage means the arguments or
 * the input could not be used, and ExitFailed means the work itself failed or validation found
 * errors. Import with format po goes to ImportTranslation, which merges into an existing project
 * instead of making a new one.
 */
#include "cli/CliApp.h"

#include "export/ModExporter.h"
#include "export/ExportFiles.h"
#include "interchange/FormatRegistry.h"
#include "interchange/ImportLog.h"
#include "interchange/PoImporter.h"
#include "model/DialogueTypes.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Shown in usage lines and error prefixes, and passed to the parser in place of the program path.
const QString ProgramName = QStringLiteral("tallowin-cli");

// The export log's lines without their time stamp.
QString WithoutTime(const QString& line)
{
    // Only a double space within the first 10 characters counts as the end of a stamp. Where it
    // starts at index 8, the text after the two spaces is returned. A line whose first double
    // space comes later is returned whole, so inner double spaces are never cut.
    const qsizetype gap = line.indexOf(QLatin1String("  "));
    return gap >= 0 && gap <= 8 ? line.mid(gap + 2) : line;
}

// One command's parser: --format, -o and --help, and the positional input.
struct TCommandLine {
    // The options are members so that, after Parse, callers can query them by name, as in
    // line.Parser.isSet(line.Help).
    QCommandLineParser Parser;
    QCommandLineOption Format{QStringList{QStringLiteral("f"), QStringLiteral("format")},
                              QStringLiteral("The file format."), QStringLiteral("format")};
    QCommandLineOption Output{QStringList{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Where to write."), QStringLiteral("path")};
    QCommandLineOption Help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help.")};
    QCommandLineOption Companion{QStringList{QStringLiteral("msg")},
                                 QStringLiteral("The message file of a game script."), QStringLiteral("file")};
    QCommandLineOption Locale{QStringList{QStringLiteral("l"), QStringLiteral("locale")},
                              QStringLiteral("The locale of a translation."), QStringLiteral("locale")};
    QCommandLineOption Into{QStringList{QStringLiteral("into")},
                            QStringLiteral("The project a translation goes into."), QStringLiteral("project")};
    QCommandLineOption Force{QStringList{QStringLiteral("force")},
                             QStringLiteral("Import a translation made for another project or language.")};

    TCommandLine(bool withFormatAndOutput, bool withCompanion = false)
    {
        // A single-dash word such as "-format" is read as "--format" rather than as a run of
        // one-letter options.
        Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        if (withFormatAndOutput)
            Parser.addOptions({Format, Output});
        if (withCompanion)
            Parser.addOptions({Companion, Into, Force});
        // Locale comes with format and output, so import accepts it too; Import rejects it later
        // unless the format is po.
        if (withFormatAndOutput)
            Parser.addOption(Locale);
        Parser.addOption(Help);
    }
    // False with `problem` set when the arguments are not understood.
    bool Parse(const QStringList& args, QString& problem)
    {
        // The parser expects the program path first, and `args` already lacks the command word, so
        // the program name is put in front.
        if (!Parser.parse(QStringList{ProgramName} + args)) {
            // Unknown options and options missing their value fail here, with the parser's own
            // message.
            problem = Parser.errorText();
            return false;
        }
        return true;
    }
};

// What export and import share: "COMMAND --format KEY INPUT -o OUTPUT".
struct TFormatCommand {
    bool HelpAsked = false;
    QString Key;
    QString Input;
    QString Output;

    // Empty when the arguments hold all three parts (or ask for help);
    // otherwise what is wrong, in the words of `command`, which names its
    // input `inputName` and its output `outputName`.
    QString Read(TCommandLine& line, const QStringList& args, const QString& command, const QString& inputName,
                 const QString& outputName, bool outputRequired = true)
    {
        QString problem;
        if (!line.Parse(args, problem))
            return problem;
        // Help is checked before anything else, so "export --help" works without a format, an
        // input or an output.
        HelpAsked = line.Parser.isSet(line.Help);
        if (HelpAsked)
            return QString();
        const QStringList inputs = line.Parser.positionalArguments();
        Key = line.Parser.value(line.Format);
        Output = line.Parser.value(line.Output);
        // The checks run in a fixed order, so the first missing part is the one reported: format,
        // then exactly one input, then the output if required.
        if (Key.isEmpty())
            return command + QStringLiteral(" needs --format");
        if (inputs.size() != 1)
            return command + QStringLiteral(" needs exactly one ") + inputName;
        if (Output.isEmpty() && outputRequired)
            return command + QStringLiteral(" needs -o ") + outputName;
        // Input is set only when every check passed.
        Input = inputs.first();
        return QString();
    }
};

} // namespace

int TCliApp::Run(const QStringList& args)
{
    // A bare call gets a one-line usage and exit status 2, not the full help.
    if (args.isEmpty()) {
        FErr << "Usage: " << ProgramName << " export|validate|import ... (see '" << ProgramName << " --help')\n";
        return ExitUsage;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    // Help words count only as the first argument; after a command, --help goes to that command's
    // parser.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        Help();
        return ExitOk;
    }
    if (command == QLatin1String("export"))
        return Export(rest);
    if (command == QLatin1String("validate"))
        return Validate(rest);
    if (command == QLatin1String("import"))
        return Import(rest);
    // The empty command name makes the hint point at the general help.
    return Usage(QStringLiteral("unknown command '%1'").arg(command), QString());
}

// ---------------------------------------------------------------------------

void TCliApp::Help()
{
    FOut << "Usage: " << ProgramName << " COMMAND [OPTIONS]\n\n"
         << "Works with Tallowin dialogue projects (.tlw) without the editor.\n\n"
         << "Commands:\n"
         << "  export    write a project in another format\n"
         << "  validate  check a project and list its problems\n"
         << "  import    make a project from a file of another format\n\n"
         << "'" << ProgramName << " COMMAND --help' describes one command.\n"
         << "Exit status: 0 done, 1 the command failed (or found errors), 2 it could not run.\n";
}

void TCliApp::ExportHelp()
{
    FOut << "Usage: " << ProgramName << " export --format FORMAT [--locale L] PROJECT.tlw -o PATH\n\n"
         << "Writes the project in FORMAT to PATH. Formats: "
         << TFormatRegistry::Instance().WriteKeys().join(QStringLiteral(", ")) << ".\n"
         << "'game' writes NAME.ssl and NAME.msg into the folder PATH and saves the message\n"
         << "numbers it gives new lines back into PROJECT.tlw; so do the translators' formats below.\n"
         << "'pot' writes the PO template for translators; 'po' with --locale L the locale's PO file\n"
         << "with its translations; 'msg' with --locale L the locale's message file for the game\n"
         << "(translations, the source text where there is none, in the locale's code page).\n"
         << "'voice' writes the voice script: every spoken line as CSV for recording.\n"
         << "Prints each file written; warnings and errors go to standard error.\n";
}

void TCliApp::ValidateHelp()
{
    FOut << "Usage: " << ProgramName << " validate PROJECT.tlw\n\n"
         << "Prints the project's problems, one per line (\"ERROR: ...\", \"WARNING: ...\").\n"
         << "Exit status 1 when there is at least one error.\n";
}

void TCliApp::ImportHelp()
{
    FOut << "Usage: " << ProgramName << " import --format FORMAT FILE [--msg FILE.msg] -o PROJECT.tlw\n\n"
         << "Reads FILE as FORMAT and saves it as a new project. Formats: "
         << TFormatRegistry::Instance().ReadKeys().join(QStringLiteral(", ")) << ".\n"
         << "Prints the project written and its node count; warnings and errors go to standard error.\n"
         << "--format game reads an NPC's script with its message file (--msg, else NAME.msg beside the\n"
         << "script or in the games' text folders) and prints its report: counts, what was not\n"
         << "understood with its line, and message numbers the message file lacks.\n\n"
         << "       " << ProgramName << " import --format po --locale L FILE.po --into PROJECT.tlw [-o OTHER.tlw] [--force]\n\n"
         << "Takes a translator's PO file into locale L of the project (adding the locale when\n"
         << "missing), matched by message number, and saves the project in place or to OTHER.tlw.\n"
         << "Prints the report: applied, unchanged, unknown numbers, changed sources (taken as\n"
         << "fuzzy). A file that does not parse or check applies nothing, nor does one made for\n"
         << "another project or language unless --force is given.\n";
}

int TCliApp::Usage(const QString& problem, const QString& command)
{
    Error(problem);
    // For example, with command "export" this prints "Try 'tallowin-cli export --help'.".
    FErr << "Try '" << ProgramName << (command.isEmpty() ? QString() : QLatin1Char(' ') + command) << " --help'.\n";
    return ExitUsage;
}

void TCliApp::Error(const QString& text)
{
    FErr << ProgramName << ": error: " << text << "\n";
}

void TCliApp::Warning(const QString& text)
{
    FErr << ProgramName << ": warning: " << text << "\n";
}

// Each listed warning is printed, and a count is added when the result knows of more. With 3
// listed and 10 in total, the output is 3 lines plus "10 warnings during export".
void TCliApp::Warnings(const TFormatResult& result, const QString& operation)
{
    for (const QString& warning : result.Warnings)
        Warning(warning);
    // Readers that only count their warnings say how many there were.
    if (result.TotalWarnings() > result.Warnings.size())
        Warning(QStringLiteral("%1 warnings during %2").arg(result.TotalWarnings()).arg(operation));
}

std::unique_ptr<TDialogueProject> TCliApp::LoadProject(const QString& path)
{
    // A false return is reported as a missing file, and an exception with its own message; both
    // give null, and every caller then exits with ExitUsage.
    auto project = std::make_unique<TDialogueProject>();
    try {
        if (!project->LoadFromFile(path)) {
            Error(QStringLiteral("cannot open project '%1': no such file").arg(path));
            return nullptr;
        }
    } catch (const std::exception& e) {
        Error(QStringLiteral("cannot open project '%1': %2").arg(path, QString::fromUtf8(e.what())));
        return nullptr;
    }
    return project;
}

// ---------------------------------------------------------------------------

int TCliApp::Export(const QStringList& args)
{
    TCommandLine line(true);
    TFormatCommand command;
    const QString problem = command.Read(line, args, QStringLiteral("export"), QStringLiteral("project file"),
                                         QStringLiteral("PATH"));
    if (!problem.isEmpty())
        return Usage(problem, QStringLiteral("export"));
    if (command.HelpAsked) {
        ExportHelp();
        return ExitOk;
    }
    const QString& key = command.Key;
    const QString& output = command.Output;
    // Trimmed, so a locale of only spaces counts as none.
    const QString locale = line.Parser.value(line.Locale).trimmed();
    // With a locale, only formats that write one locale qualify; without one, any writer does.
    const TDialogueFormat* format = locale.isEmpty() ? TFormatRegistry::Instance().Writer(key)
                                                     : TFormatRegistry::Instance().LocaleWriter(key);
    // The key names a writer that takes no locale, which gets its own message instead of the list
    // of formats.
    if (!format && !locale.isEmpty() && TFormatRegistry::Instance().Writer(key))
        return Usage(QStringLiteral("--locale is only for the translators' formats (po, msg)"), QStringLiteral("export"));
    if (!format)
        return Usage(QStringLiteral("cannot export as '%1'; formats: %2")
                         .arg(key, TFormatRegistry::Instance().WriteKeys().join(QStringLiteral(", "))),
                     QStringLiteral("export"));
    // A locale format found through Writer() still refuses to run without a locale.
    if (format->TakesLocale() && locale.isEmpty())
        return Usage(QStringLiteral("--format %1 needs --locale").arg(key), QStringLiteral("export"));

    std::unique_ptr<TDialogueProject> project = LoadProject(command.Input);
    if (!project)
        return ExitUsage;

    TExportLog log;
    TModExporter modExporter(project.get());
    // The log and the exporter are locals of this method, so they stay alive for the whole Write
    // call.
    TFormatContext context{TExportOptions(), log, &modExporter};
    context.Options.OutputPath = output;
    context.Options.LocaleFilter = locale;
    const TFormatResult result = format->Write(project.get(), context);
    Warnings(result, QStringLiteral("export"));
    // The translators' files say what they hold (the lines left in the
    // source language, the code page).
    if (format->TakesLocale() && result.Success)
        for (const QString& entry : log.Lines()) {
            const QString text = WithoutTime(entry);
            if (!text.startsWith(QLatin1String("WARNING: ")) && !text.startsWith(QLatin1String("Exported ")))
                FErr << ProgramName << ": " << text << "\n";
        }
    if (!result.Success) {
        Error(QStringLiteral("%1 export failed").arg(format->Name()));
        for (const QString& error : result.Errors)
            FErr << "  " << error << "\n";
        // The log also holds the writer's reason ("No space left on device").
        for (const QString& entry : log.Lines()) {
            const QString text = WithoutTime(entry);
            if (!text.startsWith(QLatin1String("ERROR: ")) && !text.startsWith(QLatin1String("WARNING: ")))
                FErr << "  " << text << "\n";
        }
        return ExitFailed;
    }
    // Standard output gets only the written paths, one per line, so that scripts can read them.
    for (const QString& file : result.FilesGenerated)
        FOut << file << "\n";
    // The game and translation exports number new lines; the numbers must
    // stay with the project, or translations and the next export would not
    // match.
    if (result.MessagesNumbered > 0) {
        try {
            project->SaveToFile(command.Input);
        } catch (const std::exception& e) {
            Error(QStringLiteral("the new message numbers could not be saved to '%1': %2")
                      .arg(command.Input, QString::fromUtf8(e.what())));
            return ExitFailed;
        }
        FErr << ProgramName << ": " << result.MessagesNumbered << " new message numbers saved to " << command.Input
             << "\n";
    }
    return ExitOk;
}

int TCliApp::Validate(const QStringList& args)
{
    // Validate takes no format, output or locale options, only help and one project path.
    TCommandLine line(false);
    QString problem;
    if (!line.Parse(args, problem))
        return Usage(problem, QStringLiteral("validate"));
    if (line.Parser.isSet(line.Help)) {
        ValidateHelp();
        return ExitOk;
    }
    const QStringList inputs = line.Parser.positionalArguments();
    if (inputs.size() != 1)
        return Usage(QStringLiteral("validate needs exactly one project file"), QStringLiteral("validate"));
    std::unique_ptr<TDialogueProject> project = LoadProject(inputs.first());
    if (!project)
        return ExitUsage;
    bool errors = false;
    for (const QString& problemLine : project->ValidateProject()) {
        FOut << problemLine << "\n";
        // Any line starting with "ERROR" makes the exit status 1; warnings alone leave it at 0.
        errors = errors || problemLine.startsWith(QLatin1String("ERROR"));
    }
    return errors ? ExitFailed : ExitOk;
}

int TCliApp::Import(const QStringList& args)
{
    TCommandLine line(true, true);
    TFormatCommand command;
    const QString problem = command.Read(line, args, QStringLiteral("import"), QStringLiteral("input file"),
                                         QStringLiteral("PROJECT.tlw"), false);
    if (!problem.isEmpty())
        return Usage(problem, QStringLiteral("import"));
    if (command.HelpAsked) {
        ImportHelp();
        return ExitOk;
    }
    // The po case is checked before -o is demanded, because a translation import may save the
    // project in place.
    if (command.Key.compare(QLatin1String("po"), Qt::CaseInsensitive) == 0)
        return ImportTranslation(line.Parser.value(line.Locale), command.Input, line.Parser.value(line.Into),
                                 command.Output, line.Parser.isSet(line.Force));
    // Every other format makes a new project, so it needs somewhere to save it.
    if (command.Output.isEmpty())
        return Usage(QStringLiteral("import needs -o PROJECT.tlw"), QStringLiteral("import"));
    // These options only mean something to a translation import, so they are refused here rather
    // than ignored.
    if (line.Parser.isSet(line.Locale) || line.Parser.isSet(line.Into) || line.Parser.isSet(line.Force))
        return Usage(QStringLiteral("--locale, --into and --force are only for --format po"), QStringLiteral("import"));
    const QString& key = command.Key;
    const QString& output = command.Output;
    const TDialogueFormat* format = TFormatRegistry::Instance().Reader(key);
    if (!format)
        return Usage(QStringLiteral("cannot import '%1'; formats: %2")
                         .arg(key, TFormatRegistry::Instance().ReadKeys().join(QStringLiteral(", "))),
                     QStringLiteral("import"));
    TReadOptions options;
    options.CompanionPath = line.Parser.value(line.Companion);
    // A message file is accepted only by formats that take a companion.
    if (!options.CompanionPath.isEmpty() && !format->TakesCompanion())
        return Usage(QStringLiteral("--msg is only for --format game"), QStringLiteral("import"));
    // The input and the message file are checked alike; an empty companion path is skipped, and a
    // directory counts as missing.
    for (const QString& input : {command.Input, options.CompanionPath}) {
        const QFileInfo info(input);
        if (!input.isEmpty() && (!info.exists() || info.isDir())) {
            Error(QStringLiteral("cannot read '%1': no such file").arg(input));
            return ExitUsage;
        }
    }
    const QString& input = command.Input;

    std::unique_ptr<TDialogueProject> project;
    TFormatResult result;
    try {
        // The report lines are printed before success is known, so a failed read still shows what
        // the reader found.
        const TReadOutcome outcome = format->ReadWith(input, options, project);
        result = outcome.Result;
        for (const QString& reportLine : outcome.Report)
            FOut << reportLine << "\n";
    } catch (const std::exception& e) {
        Error(QStringLiteral("cannot read '%1': %2").arg(input, QString::fromUtf8(e.what())));
        return ExitUsage;
    }
    // The reader must both report success and hand over a project.
    if (!result.Success || !project) {
        Error(QStringLiteral("%1 import failed").arg(format->Name()));
        // A binary file read by mistake must not flood the terminal.
        for (const QString& error : ImportLog::ErrorLines(result.Errors))
            FErr << "  " << error << "\n";
        return ExitFailed;
    }
    Warnings(result, QStringLiteral("import"));
    // The project is named after the input file, without folder or extension.
    project->SetName(ExportFiles::BaseNameWithoutExtension(input));
    try {
        // A false return and an exception are both write failures, each reported with the output
        // path.
        if (!project->SaveToFile(output)) {
            Error(QStringLiteral("cannot write project '%1'").arg(output));
            return ExitFailed;
        }
    } catch (const std::exception& e) {
        Error(QStringLiteral("cannot write project '%1': %2").arg(output, QString::fromUtf8(e.what())));
        return ExitFailed;
    }
    FOut << output << "\n";
    // The node count goes to standard error, so standard output holds only the saved path.
    FErr << result.NodeCount << " nodes imported.\n";
    return ExitOk;
}

int TCliApp::ImportTranslation(const QString& locale, const QString& input, const QString& into,
                               const QString& output, bool force)
{
    // A blank locale is refused, and so is a missing --into; both checks come before any file is
    // touched.
    if (locale.trimmed().isEmpty())
        return Usage(QStringLiteral("--format po needs --locale"), QStringLiteral("import"));
    if (into.isEmpty())
        return Usage(QStringLiteral("--format po needs --into PROJECT.tlw"), QStringLiteral("import"));
    // The PO file is checked before the project loads, so a wrong path fails fast.
    const QFileInfo info(input);
    if (!info.exists() || info.isDir()) {
        Error(QStringLiteral("cannot read '%1': no such file").arg(input));
        return ExitUsage;
    }
    std::unique_ptr<TDialogueProject> project = LoadProject(into);
    if (!project)
        return ExitUsage;
    TPoImporter::TOptions options;
    // --force lets a file made for another project or language through.
    options.AnyProject = force;
    const TPoImportReport report = TPoImporter::Import(*project, locale, input, options);
    // On failure nothing is saved, and the hint about --force appears only for a project or
    // language mismatch.
    if (!report.Success) {
        Error(QStringLiteral("PO import failed; nothing was imported"));
        for (const QString& error : ImportLog::ErrorLines(report.Errors))
            FErr << "  " << error << "\n";
        if (report.OtherProject || report.OtherLanguage)
            FErr << "  (--force imports it anyway)\n";
        return ExitFailed;
    }
    for (const QString& reportLine : report.Lines())
        FOut << reportLine << "\n";
    // Without -o the translated project replaces the --into file.
    const QString target = output.isEmpty() ? into : output;
    try {
        project->SaveToFile(target);
    } catch (const std::exception& e) {
        Error(QStringLiteral("cannot write project '%1': %2").arg(target, QString::fromUtf8(e.what())));
        return ExitFailed;
    }
    FOut << target << "\n";
    return ExitOk;
}
