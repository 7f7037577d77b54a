#pragma once
// Figures about a dialogue for its writer: nodes by type, options, how much
// each speaker says, spoken lines still without a voice file, nodes the
// player cannot reach and the longest walk from the start node.

#include "model/DialogueTypes.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct TSpeakerFigures {
    QString Speaker;
    int Lines = 0;        // node texts, not blank (player options count as the player's)
    int Words = 0;
    int Characters = 0;   // without line breaks
};

struct TProjectStatistics {
    int NodeCount = 0;
    int NodesByType[NodeTypeCount] = {};
    int OptionCount = 0;
    QVector<TSpeakerFigures> Speakers;   // by name, case-insensitively
    int SpokenLines = 0;
    QStringList LinesWithoutVoice;       // IDs of spoken lines with no voice file
    QStringList Unreachable;             // IDs, project order
    int LongestPath = 0;                 // nodes on the longest walk from the start

    static TProjectStatistics Of(const TDialogueProject& project);
    // The figures as plain text, one per line, for the window and the clipboard.
    QString ToText() const;
};
