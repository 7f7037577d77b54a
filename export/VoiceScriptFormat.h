#pragma once
// The voice script as a CSV file that spreadsheet programs open right:
// UTF-8 with a byte-order mark, whatever encoding the other exports use.

#include "export/TextExportFormat.h"

class TVoiceScriptFormat : public TTextExportFormat {
public:
    QString Key() const override { return QStringLiteral("voice"); }
    QString Name() const override { return QStringLiteral("Voice Script"); }
    QString FileFilter() const override { return QStringLiteral("CSV File|*.csv|All Files|*.*"); }
    TFormatResult Write(TDialogueProject* project, TFormatContext& context) const override;

protected:
    QString BuildText(const TDialogueProject& project, QStringList& warnings) const override;
    QString SuccessMessage() const override { return QStringLiteral("Exported voice script: "); }
    QString FailureMessage() const override { return QStringLiteral("Failed to write voice script to: "); }
};
