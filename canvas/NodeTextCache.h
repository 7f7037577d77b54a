#pragma once
// The laid-out texts of each node (title, body line, option rows), kept by
// node ID and reused while the node's texts, its size and the canvas fonts
// stay as they were. A paint asks for the texts of the nodes it shows; the
// owner drops the entries of nodes that left the project.

#include "model/DialogueTypes.h"

#include <QHash>
#include <QStaticText>
#include <QString>
#include <QVector>

#include <functional>

class TNodeTextCache {
public:
    struct TTexts {
        QStaticText Title;
        QStaticText Body;           // the node text, its comment, or "(no text)"
        bool BodyIsPlaceholder = false;
        QVector<QStaticText> Rows;  // as many option rows as the box can show
    };

    // The fonts the texts are drawn with: a change empties the cache.
    void UseFontKey(const QString& fontKey);
    const TTexts& For(const TDialogueNode& node);
    // Forgets the nodes for which `exists` is false.
    void KeepOnly(const std::function<bool(const QString&)>& exists);
    int Size() const { return int(FEntries.size()); }
    // How many times texts were laid out: for tests of the reuse.
    int LayoutCount() const { return FLayouts; }

private:
    struct TOptionSource {
        QString Text;
        bool HasSkillCheck = false;
        int Skill = 0;
    };
    // What the texts were made from.
    struct TSource {
        int NodeType = -1;
        QString Speaker, Text, Comment;
        qint32 Width = 0, Height = 0;
        QVector<TOptionSource> Options;
    };
    struct TEntry {
        TSource Source;
        TTexts Texts;
    };
    static bool SameSource(TSource& s, const TDialogueNode& node);
    static TSource ReadSource(const TDialogueNode& node);
    void Layout(TEntry& e);

    QHash<QString, TEntry> FEntries;
    QString FFontKey;
    int FLayouts = 0;
};

// The texts the canvas shows for a node, cut as they are drawn.
QString NodeTitleText(int nodeType, const QString& speaker);
QString OptionRowText(const QString& text, bool hasSkillCheck, int skill);
QString ShownNodeText(const QString& text);
// Speakers, option rows and comments: cut after 297 characters and "...".
QString CanvasLineText(const QString& text);
// Line breaks and tabs as spaces: every canvas text is one line.
QString OneLine(const QString& text);
// Options beyond this many rows never fit a box of that height.
int MaxShownOptionRows(qint32 height);
