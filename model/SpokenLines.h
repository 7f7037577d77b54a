#pragma once
// Which node texts an actor speaks, and who speaks them: the NPC's lines in
// dialogue, combat, trade and end nodes. The player character is not voiced
// in these games; player replies and options are context, not lines.

#include "model/DialogueTypes.h"

#include <QString>

namespace SpokenLines {

bool IsSpoken(const TDialogueNode& node);
// The node's speaker; without one, "Player" for a player reply and the
// NPC's name (or "NPC") for the rest.
QString SpeakerOf(const TDialogueProject& project, const TDialogueNode& node);

}
