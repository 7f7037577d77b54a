/*
 * Resolves field references to the strings they name and walks every field of chosen kinds. A
 * node's own fields, with Index -1, are read through its getters and written through its setters.
 * Option texts, script code and float messages are reached by index into their lists and written
 * through the pointer MutableText returns. ForEach visits each node's text, speaker, notes and
 * comment, then its options and scripts, and the float messages after all nodes.
 */
#include "model/ProjectTextFields.h"

// Indexed by TTextFieldKind in Describe, so this must follow the enum's order.
const char* const TextFieldKindNames[TextFieldKindCount] = {
    "Node text", "Speaker", "Option text", "Notes", "Comment", "Float message", "Script code"
};

namespace {

// Null when the node is missing, the index is out of range, or the kind is one of the node's own
// fields.
QString* MutableText(TDialogueProject& project, const TTextFieldRef& ref)
{
    if (ref.Kind == tfFloatMessage) {
        TFloatMessageList& messages = project.FloatMessages();
        // Float messages belong to the project, so NodeID plays no part here.
        return ref.Index >= 0 && size_t(ref.Index) < messages.size() ? &messages[size_t(ref.Index)]->Text : nullptr;
    }
    TDialogueNode* node = project.FindNode(ref.NodeID);
    if (!node)
        return nullptr;
    switch (ref.Kind) {
    case tfOptionText: {
        TPlayerOptionList& options = node->PlayerOptions();
        return ref.Index >= 0 && size_t(ref.Index) < options.size() ? &options[size_t(ref.Index)]->Text : nullptr;
    }
    case tfScriptCode: {
        TNodeScriptList& scripts = node->Scripts();
        return ref.Index >= 0 && size_t(ref.Index) < scripts.size() ? &scripts[size_t(ref.Index)]->ScriptCode : nullptr;
    }
    default:
        return nullptr;   // the node's own fields go through its setters
    }
}

const QString* NodeFieldText(const TDialogueNode& node, TTextFieldKind kind)
{
    switch (kind) {
    case tfNodeText: return &node.Text();
    case tfSpeaker: return &node.Speaker();
    case tfNotes: return &node.Notes();
    case tfComment: return &node.Comment();
    default: return nullptr;
    }
}

}

namespace ProjectTextFields {

void ForEach(const TDialogueProject& project, TTextFieldKinds kinds,
             const std::function<void(const TTextFieldRef&, const QString&)>& visit)
{
    auto wanted = [kinds](TTextFieldKind kind) { return (kinds & TextFieldBit(kind)) != 0; };
    // This order, not the enum's, fixes the walking order of a node's own fields.
    static const TTextFieldKind nodeKinds[] = { tfNodeText, tfSpeaker, tfNotes, tfComment };
    TTextFieldRef ref;
    for (const auto& node : project.Nodes()) {
        ref.NodeID = node->ID();
        // Reset per node, because the option and script loops leave Index set from the previous
        // node.
        ref.Index = -1;
        for (TTextFieldKind kind : nodeKinds) {
            if (!wanted(kind))
                continue;
            ref.Kind = kind;
            // NodeFieldText returns non-null for each kind in nodeKinds.
            visit(ref, *NodeFieldText(*node, kind));
        }
        if (wanted(tfOptionText)) {
            ref.Kind = tfOptionText;
            for (size_t i = 0; i < node->PlayerOptions().size(); ++i) {
                ref.Index = int(i);
                visit(ref, node->PlayerOptions()[i]->Text);
            }
        }
        if (wanted(tfScriptCode)) {
            ref.Kind = tfScriptCode;
            for (size_t i = 0; i < node->Scripts().size(); ++i) {
                ref.Index = int(i);
                visit(ref, node->Scripts()[i]->ScriptCode);
            }
        }
    }
    if (wanted(tfFloatMessage)) {
        ref.Kind = tfFloatMessage;
        // Cleared so float message references compare equal whichever node the walk ended on.
        ref.NodeID.clear();
        for (size_t i = 0; i < project.FloatMessages().size(); ++i) {
            ref.Index = int(i);
            visit(ref, project.FloatMessages()[i]->Text);
        }
    }
}

const QString* Text(const TDialogueProject& project, const TTextFieldRef& ref)
{
    // A float message with Index below 0 falls through to MutableText, which returns null for it.
    if (ref.Index < 0 && ref.Kind != tfFloatMessage) {
        const TDialogueNode* node = project.FindNode(ref.NodeID);
        return node ? NodeFieldText(*node, ref.Kind) : nullptr;
    }
    // The const_cast lets one lookup serve both reading and writing; the pointer handed back is
    // const.
    return MutableText(const_cast<TDialogueProject&>(project), ref);
}

bool SetText(TDialogueProject& project, const TTextFieldRef& ref, const QString& value)
{
    // Own-field kinds go through the node's setters. An indexed kind with Index -1 reaches the
    // default case and returns false.
    if (ref.Index < 0 && ref.Kind != tfFloatMessage) {
        TDialogueNode* node = project.FindNode(ref.NodeID);
        if (!node)
            return false;
        switch (ref.Kind) {
        case tfNodeText: node->SetText(value); return true;
        case tfSpeaker: node->SetSpeaker(value); return true;
        case tfNotes: node->SetNotes(value); return true;
        case tfComment: node->SetComment(value); return true;
        default: return false;
        }
    }
    QString* text = MutableText(project, ref);
    if (!text)
        return false;
    *text = value;
    return true;
}

// Numbers are shown 1-based: Index 1 of an option reads "Option 2 text", and of a script "Script 2
// code".
QString Describe(const TTextFieldRef& ref)
{
    switch (ref.Kind) {
    case tfOptionText:
        return QStringLiteral("Option %1 text").arg(ref.Index + 1);
    case tfScriptCode:
        return QStringLiteral("Script %1 code").arg(ref.Index + 1);
    case tfFloatMessage:
        return QStringLiteral("Float message %1").arg(ref.Index + 1);
    default:
        return QString::fromLatin1(TextFieldKindNames[ref.Kind]);
    }
}

}
