/*
 * Couples a plain text box to the shared spelling session. highlightBlock marks each misspelt span
 * of a text block, and the context menu runs the same check again on the clicked block to find the
 * word under the pointer. Both paths first ask the session whether spelling is on and add nothing
 * when it is off. The session's WordsChanged signal re-highlights the whole document, so a word
 * added to the project dictionary loses its underline at once.
 */
#include "editors/SpellUnderline.h"

#include "editors/ModalFormStyle.h"
#include "editors/SpellingSession.h"
#include "model/ProjectSpelling.h"
#include "shell/ThemeManager.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

TSpellUnderline* TSpellUnderline::Attach(QPlainTextEdit* box)
{
    // A null box yields null and builds nothing. Otherwise the highlighter takes the box's
    // document as its parent, so the caller need not keep or delete the pointer.
    return box ? new TSpellUnderline(box) : nullptr;
}

TSpellUnderline::TSpellUnderline(QPlainTextEdit* box) : QSyntaxHighlighter(box->document()), FBox(box)
{
    setObjectName(QStringLiteral("spellUnderline"));
    // Switching to a custom policy routes the box's menu requests to BuildMenu instead of Qt's
    // built-in menu.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = BuildMenu(at);
        menu->exec(FBox->viewport()->mapToGlobal(at));
        // exec returns only after the menu has closed and any chosen action has run, so the menu
        // and its actions can be deleted here.
        delete menu;
    });
    connect(&TSpellingSession::Instance(), &TSpellingSession::WordsChanged, this, &QSyntaxHighlighter::rehighlight);
}

void TSpellUnderline::highlightBlock(const QString& text)
{
    TSpellingSession& session = TSpellingSession::Instance();
    // Returning early leaves the block unformatted, so turning spelling off clears the underlines
    // on the next rehighlight.
    if (!session.IsOn())
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    // The colour is read for each block, so a theme change shows on the next rehighlight.
    misspelt.setUnderlineColor(ModalFormStyle::ToQColor(TThemeManager::Current().ColorError));
    for (const TSpellingProblem& p : ProjectSpelling::CheckText(session.Checker(), text))
        setFormat(int(p.Start), int(p.Length), misspelt);
}

QMenu* TSpellUnderline::BuildMenu(const QPoint& at)
{
    QMenu* menu = FBox->createStandardContextMenu(at);
    TSpellingSession& session = TSpellingSession::Instance();
    if (!session.IsOn())
        return menu;
    QTextCursor cursor = FBox->cursorForPosition(at);
    const QTextBlock block = cursor.block();
    const int inBlock = cursor.positionInBlock();
    for (const TSpellingProblem& p : ProjectSpelling::CheckText(session.Checker(), block.text())) {
        // Both ends count, so a click just after the last letter still picks the word: a problem
        // at Start 4 with Length 5 matches positions 4 to 9.
        if (inBlock < p.Start || inBlock > p.Start + p.Length)
            continue;
        // New entries go before the box's first standard entry; with an empty standard menu the
        // null makes insertAction append them.
        QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
        // Problem offsets are relative to the block, and adding the block's document position
        // turns them into the absolute positions the replacement cursor needs.
        const int wordStart = block.position() + int(p.Start);
        const int wordLength = int(p.Length);
        const QStringList suggestions = session.Checker().Suggestions(p.Word);
        if (suggestions.isEmpty()) {
            QAction* none = new QAction(QStringLiteral("(no suggestions)"), menu);
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        for (const QString& suggestion : suggestions) {
            QAction* replace = new QAction(suggestion, menu);
            // The range and the suggestion are captured by value when the menu is built; the
            // cursor selects that range and types the suggestion over it.
            connect(replace, &QAction::triggered, FBox, [box = FBox, wordStart, wordLength, suggestion] {
                QTextCursor c(box->document());
                c.setPosition(wordStart);
                c.setPosition(wordStart + wordLength, QTextCursor::KeepAnchor);
                c.insertText(suggestion);
            });
            menu->insertAction(first, replace);
        }
        QAction* add = new QAction(QStringLiteral("&Add \"%1\" to project dictionary").arg(p.Word), menu);
        add->setObjectName(QStringLiteral("miAddToProjectDictionary"));
        // The word is copied because p lives in the temporary list of problems, which is gone by
        // the time the action fires.
        const QString word = p.Word;
        connect(add, &QAction::triggered, &session, [word] { TSpellingSession::Instance().AddToProjectDictionary(word); });
        menu->insertAction(first, add);
        menu->insertSeparator(first);
        // Only the first problem covering the click is offered.
        break;
    }
    return menu;
}
