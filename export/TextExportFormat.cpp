/*
 * Shared writing for formats that produce one text file. Write checks for a project, asks the
 * subclass for the text and its warnings, and logs them. WriteText then encodes the text in the
 * options' encoding, and WriteBytes stores it, either writing the file atomically now or adding it
 * to the context's held set of files.
 */
#include "export/TextExportFormat.h"

#include "export/ExportFiles.h"
#include "model/AtomicFileWriter.h"
#include "model/TextEncoding.h"

TFormatResult TTextExportFormat::Write(TDialogueProject* project, TFormatContext& context) const
{
    TFormatResult result;
    if (!RequireProject(project, result, context))
        return result;
    QStringList warnings;
    const QString text = BuildText(*project, warnings);
    context.Log.Warnings(result, warnings);
    WriteText(result, context, text, SuccessMessage(), FailureMessage());
    return result;
}

void TTextExportFormat::WriteText(TFormatResult& result, TFormatContext& context, const QString& text,
                                  const QString& successMessage, const QString& failureMessage)
{
    WriteBytes(result, context, TextEncoding::Encode(text, context.Options.Encoding), successMessage, failureMessage);
}

void TTextExportFormat::WriteBytes(TFormatResult& result, TFormatContext& context, const QByteArray& bytes,
                                   const QString& successMessage, const QString& failureMessage)
{
    const QString& path = context.Options.OutputPath;
    QString error;
    // With HeldFiles, the bytes are only prepared and queued in that set, and success is logged
    // once they are queued.
    const bool written = context.HeldFiles
        ? ExportFiles::PrepareTarget(path, &error) && context.HeldFiles->Add(path, bytes, &error)
        : ExportFiles::WriteFileAtomically(path, bytes, &error);
    if (written) {
        context.Log.Message(successMessage + path);
        result.FilesGenerated.append(path);
    } else {
        context.Log.Error(result, failureMessage + path);
        if (!error.isEmpty())
            context.Log.Message(error);
    }
    // Success counts every error in the result, including ones logged before this write.
    result.Success = result.Errors.isEmpty();
}

bool TTextExportFormat::RequireProject(const TDialogueProject* project, TFormatResult& result,
                                       TFormatContext& context)
{
    if (project)
        return true;
    context.Log.Error(result, QStringLiteral("No project to export"));
    return false;
}
