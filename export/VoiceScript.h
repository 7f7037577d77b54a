#pragma once
// The recording script of a dialogue: every line the NPC speaks, with what
// a voice director needs beside it. Sorted by speaker (so one actor's lines
// come together), then in the order the player meets them.

#include "model/DialogueTypes.h"

#include <QString>
#include <QVector>

struct TVoiceLine {
    qint32 MessageNumber = 0;
    QString Speaker;
    QString NodeID;
    QString NodeType;
    QString Line;
    QString LeadingOption;   // the player's option that leads to the line
    QString VoiceFile;       // the node's, or a proposed one
    int WordCount = 0;
};

namespace VoiceScript {

// The line's message number: the one the game export gave it, or else its
// number in the message file export (each node's text, then its options,
// counted from 1).
QVector<TVoiceLine> Lines(const TDialogueProject& project);
// "<script>_<number>.wav": the NPC script name in lower case (or the NPC's
// name, or "dialogue"), the number with at least four digits.
QString ProposedFileName(const TDialogueProject& project, qint32 messageNumber);
// The whole CSV text, with a header record and without byte-order mark.
QString Csv(const QVector<TVoiceLine>& lines);

}
