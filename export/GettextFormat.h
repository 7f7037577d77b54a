#pragma once
// The two gettext formats the translators take: the template (.pot) and a
// locale's PO file. Both give new lines their message numbers first, as
// the game export does, so the numbers in the file are the game's.

#include "interchange/DialogueFormat.h"

class TGettextFormat : public TDialogueFormat {
public:
    bool CanWrite() const override { return true; }
    TFormatResult Write(TDialogueProject* project, TFormatContext& context) const override;

protected:
    // Empty for the template.
    virtual QString Locale(const TFormatContext& context) const = 0;
};
