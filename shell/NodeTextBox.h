#pragma once
// The node information panel's text box. It holds only the first part of a
// long text: laying out and copying megabytes of text on every selection
// and keystroke froze the window for seconds. Typing replaces that part of
// the node's text in place; the rest stays exactly as stored.

#include <QString>

class QLabel;
class QPlainTextEdit;
class TDialogueNode;

class TNodeTextBox {
public:
    // Characters of a node's text the box holds at most.
    static constexpr qsizetype ShownLength = 32 * 1024;

    TNodeTextBox(QPlainTextEdit* memo, QLabel* caption);

    // Fills the box with the node's text, or empties it for null.
    void Show(const TDialogueNode* node);
    // The piece of the node's text the box's contents replace, as the
    // smallest stretch that differs: `length` characters at `position` by
    // `with`. False when the box holds the node's text. The box counts the
    // piece as written.
    bool TakeEdit(const TDialogueNode& node, qsizetype& position, qsizetype& length, QString& with);
    // Whether the box holds less than the whole text.
    bool IsCut() const { return FCut; }

    // Where a text is cut for the box: at most ShownLength characters,
    // never inside a surrogate pair or a CR LF.
    static qsizetype CutLength(const QString& text);

private:
    QPlainTextEdit* FMemo;
    QLabel* FCaption;
    QString FShownID;             // the node whose text the box holds
    qsizetype FShownLength = 0;   // characters of the stored text in the box
    bool FCut = false;
};
