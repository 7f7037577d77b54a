#pragma once
// The lines of a project that translators translate: exactly the lines of
// the game's message file (node texts the script shows, the options the
// player picks from, float messages, and the lines an imported script's
// kept text uses), each under its message number, in project order.
// Lines without a number yet are not listed; TGameMessageNumbering::Assign
// gives them one.

#include "model/DialogueTypes.h"

#include <QString>
#include <QVector>

#include <cstdint>

struct TTranslationEntry {
    enum TKind : std::uint8_t { teNode, teOption, teFloat, teKept };
    TKind Kind = teNode;
    qint32 Number = 0;
    QString Source;
    const TDialogueNode* Node = nullptr;   // the node of a node or option line
    int Index = -1;                        // the option's or float message's index

    // "NPC Dialogue (Brana)", "Player option", "Float message (taunt)", "Script text".
    QString Context() const;
    // What a translator needs to see around the line: node type, speaker,
    // node ID and, for an option, the node's line it answers; one item a line.
    QString Comment() const;
};

class TTranslationCatalogue {
public:
    explicit TTranslationCatalogue(const TDialogueProject& project);

    // Every numbered message-file line, blank ones included (the message
    // file has them), in project order.
    const QVector<TTranslationEntry>& Entries() const { return FEntries; }
    // Lines a translator gets: those whose source is not blank.
    QVector<const TTranslationEntry*> Translatable() const;
    const TTranslationEntry* Find(qint32 number) const;
    // Lines of the project that the game export would still number.
    int Unnumbered() const { return FUnnumbered; }

private:
    QVector<TTranslationEntry> FEntries;
    QHash<qint32, int> FByNumber;
    int FUnnumbered = 0;
};

// Per-status counts of one locale.
struct TTranslationCounts {
    int Total = 0;
    int Of[TranslationStatusCount] = {};

    static TTranslationCounts Count(const TTranslationCatalogue& catalogue, const TLocaleTranslations* locale);
    // "120 lines: 80 translated, 30 untranslated, 6 stale, 4 fuzzy".
    QString Text() const;
};
