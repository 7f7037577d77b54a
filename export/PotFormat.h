#pragma once
// The PO template: every translatable line with an empty translation.

#include "export/GettextFormat.h"

class TPotFormat : public TGettextFormat {
public:
    QString Key() const override { return QStringLiteral("pot"); }
    QString Name() const override { return QStringLiteral("Gettext PO Template"); }
    QString FileFilter() const override { return QStringLiteral("PO Template|*.pot|All Files|*.*"); }

protected:
    QString Locale(const TFormatContext&) const override { return QString(); }
};
