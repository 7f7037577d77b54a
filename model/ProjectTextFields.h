#pragma once
// The texts a writer works on, named by where they sit: a node's text,
// speaker, comment or notes, one option's text, one script's code, one float
// message. Find and replace and the spelling check walk them in one order
// (each node's fields, then its options and scripts; then the float
// messages) and read and write them through one place.

#include "model/DialogueTypes.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

enum TTextFieldKind : std::uint8_t {
    tfNodeText, tfSpeaker, tfOptionText, tfNotes, tfComment, tfFloatMessage, tfScriptCode
};
constexpr int TextFieldKindCount = 7;

// One bit per kind, so a set of kinds is a plain number.
using TTextFieldKinds = quint32;
constexpr TTextFieldKinds TextFieldBit(TTextFieldKind kind) { return 1u << kind; }
constexpr TTextFieldKinds AllTextFieldKinds = (1u << TextFieldKindCount) - 1;

// Display names: "Node text", "Speaker", "Option text", ...
extern const char* const TextFieldKindNames[TextFieldKindCount];

struct TTextFieldRef {
    TTextFieldKind Kind = tfNodeText;
    QString NodeID;   // empty for a float message
    int Index = -1;   // the option, script or float message; -1 for the node's own fields

    bool operator==(const TTextFieldRef& o) const
    {
        return Kind == o.Kind && NodeID == o.NodeID && Index == o.Index;
    }
    bool operator!=(const TTextFieldRef& o) const { return !(*this == o); }
};

namespace ProjectTextFields {

// Calls `visit` for every field of the given kinds, in the walking order,
// with its reference and its current text.
void ForEach(const TDialogueProject& project, TTextFieldKinds kinds,
             const std::function<void(const TTextFieldRef&, const QString&)>& visit);

// The text the reference names, or null when it no longer exists (the node
// was deleted, the option removed).
const QString* Text(const TDialogueProject& project, const TTextFieldRef& ref);
// False when the field no longer exists.
bool SetText(TDialogueProject& project, const TTextFieldRef& ref, const QString& value);

// "Node text", "Option 2 text", "Script 1 (On Node Enter)", "Float message 3".
QString Describe(const TTextFieldRef& ref);

}
