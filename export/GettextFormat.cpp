/*
 * Writes the PO template or a locale's PO file: it checks the project, requires a locale only when
 * TakesLocale says so, and gives new lines their numbers in the project. PoCatalogue then builds
 * the bytes, and WriteBytes stores them with a log line naming the locale.
 */
#include "export/GettextFormat.h"

#include "export/GameMessageNumbering.h"
#include "export/PoCatalogue.h"
#include "export/TextExportFormat.h"

TFormatResult TGettextFormat::Write(TDialogueProject* project, TFormatContext& context) const
{
    TFormatResult result;
    if (!TTextExportFormat::RequireProject(project, result, context))
        return result;
    const QString locale = Locale(context);
    if (TakesLocale() && locale.isEmpty()) {
        context.Log.Error(result, QStringLiteral("No locale given for the PO file"));
        return result;
    }
    TGameMessageNumbering::AssignForExport(*project, result, context.Log);
    QByteArray bytes;
    QStringList warnings;
    QString error;
    // A failed build logs its error and returns before anything is written, so no earlier file is
    // replaced.
    if (!PoCatalogue::Build(*project, locale, bytes, warnings, error)) {
        context.Log.Error(result, QStringLiteral("Failed to build the PO file: ") + error);
        return result;
    }
    context.Log.Warnings(result, warnings);
    TTextExportFormat::WriteBytes(result, context, bytes,
                                locale.isEmpty() ? QStringLiteral("Exported PO template: ")
                                                 : QStringLiteral("Exported PO file (%1): ").arg(locale),
                                QStringLiteral("Failed to write the PO file: "));
    return result;
}
