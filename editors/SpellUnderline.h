#pragma once
// Underlines misspelt words in a text box as the writer types, and offers
// the dictionary's suggestions and "Add to project dictionary" on a right
// click (or the menu key) over such a word.
//
//   TSpellUnderline::Attach(memo);   // once, after the box is built

#include <QSyntaxHighlighter>

class QMenu;
class QPlainTextEdit;

class TSpellUnderline : public QSyntaxHighlighter {
    Q_OBJECT
public:
    static TSpellUnderline* Attach(QPlainTextEdit* box);

    // The menu for a click at viewport point `at`: the suggestions for the
    // word there first when it is misspelt, then the box's own entries.
    // The caller owns the menu.
    QMenu* BuildMenu(const QPoint& at);

protected:
    void highlightBlock(const QString& text) override;

private:
    explicit TSpellUnderline(QPlainTextEdit* box);
    QPlainTextEdit* FBox;
};
