#pragma once
// The ranking behind "Go to Node": the nodes whose ID, speaker or text
// match what the writer typed, best first. A match is the typed characters
// in order, not necessarily together; letters typed together, at the start
// of the field or of a word, and in the ID rather than the text rank higher.

#include "model/DialogueTypes.h"

#include <QString>
#include <QVector>

struct TNodeCandidate {
    QString NodeID;
    int Score = 0;   // higher is better
};

namespace NodeFinder {

// How well `typed` matches `field`, case-insensitively; 0 when the
// characters of `typed` do not all occur in `field` in that order.
int FieldScore(const QString& typed, const QString& field);

// The nodes that match, best first, at most `limit`; ties keep the
// project's order. An empty `typed` lists the first `limit` nodes.
QVector<TNodeCandidate> Rank(const TDialogueProject& project, const QString& typed, int limit = 200);

}
