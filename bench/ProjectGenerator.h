#pragma once
// Synthetic dialogue projects for benchmarks: every node has three options,
// conditions, scripts and non-ASCII text.

#include "model/DialogueTypes.h"

// Nodes scattered over a 5000 x 5000 area, links to far-away nodes.
void GenerateProject(TDialogueProject& project, int nodeCount);

// Laid out as a writer lays out a conversation: rows of nodes that do not
// overlap, each linking mostly to its neighbours (the next one in the row,
// the one below), every eighth node also to a node far away. The first node
// is the start node.
void GenerateWriterProject(TDialogueProject& project, int nodeCount);
