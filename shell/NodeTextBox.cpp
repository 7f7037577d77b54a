/*
 * Keeps a text box and its caption in step with one node's text, holding at most ShownLength
 * characters of it. Show fills the box and records which node it holds and how many stored
 * characters. TakeEdit later compares the box against that same stretch of the node's text,
 * reports the smallest replacement and from then on counts the box's contents as the stored
 * prefix. Whenever the box holds less than the whole text, the caption names the full length.
 */
#include "shell/NodeTextBox.h"

#include "model/DialogueTypes.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

// The box turns CR LF into LF; a stored text that differs only so is the
// same text.
bool SameText(const QString& shown, QStringView stored)
{
    if (shown == stored)
        return true;
    QString normalized = stored.toString();
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown == normalized;
}

QString CaptionFor(qsizetype shown, qsizetype total)
{
    if (shown >= total)
        return QStringLiteral("Text:");
    return QStringLiteral("Text (first %1 of %2 characters):").arg(shown).arg(total);
}

}

TNodeTextBox::TNodeTextBox(QPlainTextEdit* memo, QLabel* caption) : FMemo(memo), FCaption(caption) {}

qsizetype TNodeTextBox::CutLength(const QString& text)
{
    if (text.size() <= ShownLength)
        return text.size();
    qsizetype cut = ShownLength;
    // The text is longer than ShownLength here, so at(cut) exists. With a CR at index 32767 and an
    // LF at 32768, the cut becomes 32767, which keeps the pair together in the part not shown.
    if (text.at(cut - 1).isHighSurrogate() || (text.at(cut - 1) == u'\r' && text.at(cut) == u'\n'))
        --cut;
    return cut;
}

void TNodeTextBox::Show(const TDialogueNode* node)
{
    if (!node) {
        FShownID.clear();
        FShownLength = 0;
        FCut = false;
        FMemo->clear();
        FCaption->setText(CaptionFor(0, 0));
        return;
    }
    const QString& text = node->Text();
    // Showing the same text again (the node moved, or changed elsewhere)
    // keeps the box, its cursor and its scroll position as they are.
    if (FShownID == node->ID() && FShownLength == CutLength(text)
        && SameText(FMemo->toPlainText(), QStringView(text).left(FShownLength)))
        return;
    FShownID = node->ID();
    FShownLength = CutLength(text);
    FCut = FShownLength < text.size();
    FMemo->setPlainText(FCut ? text.left(FShownLength) : text);
    FCaption->setText(CaptionFor(FShownLength, text.size()));
}

bool TNodeTextBox::TakeEdit(const TDialogueNode& node, qsizetype& position, qsizetype& length, QString& with)
{
    const QString shown = FMemo->toPlainText();
    const QStringView stored = QStringView(node.Text()).left(FShownLength);
    if (SameText(shown, stored))
        return false;
    const qsizetype common = std::min(shown.size(), stored.size());
    qsizetype head = 0;
    while (head < common && shown.at(head) == stored.at(head))
        ++head;
    qsizetype tail = 0;
    // Take stored "abcdef" against shown "abXYef". Head stops at 2, and tail counts the matching
    // "ef" as 2 but may not run past head. The result is 2 characters at position 2 replaced by
    // "XY".
    while (tail < common - head && shown.at(shown.size() - 1 - tail) == stored.at(stored.size() - 1 - tail))
        ++tail;
    position = head;
    length = stored.size() - head - tail;
    with = shown.mid(head, shown.size() - head - tail);
    FShownLength = shown.size();
    if (FCut)
        FCaption->setText(CaptionFor(FShownLength, node.Text().size() - length + with.size()));
    return true;
}
