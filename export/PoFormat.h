#pragma once
// A locale's PO file: the template's entries with that locale's
// translations (TExportOptions::LocaleFilter names the locale).

#include "export/GettextFormat.h"

class TPoFormat : public TGettextFormat {
public:
    QString Key() const override { return QStringLiteral("po"); }
    QString Name() const override { return QStringLiteral("Gettext PO File"); }
    QString FileFilter() const override { return QStringLiteral("PO File|*.po|All Files|*.*"); }
    bool TakesLocale() const override { return true; }

protected:
    QString Locale(const TFormatContext& context) const override { return context.Options.LocaleFilter.trimmed(); }
};
