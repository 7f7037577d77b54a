#pragma once
// What the writer's tool windows that stay open beside the main window
// (find and replace, spelling) need from it. They never keep the project:
// they ask for the current one each time, since opening a file replaces it.

#include <QString>

#include <functional>

class TDialogueProject;

struct TProjectEditHooks {
    std::function<TDialogueProject*()> Project;
    // Selects the node on the canvas and in the project tree.
    std::function<void(const QString& nodeID)> SelectNode;
    // Before the window changes the project: records the undo point.
    std::function<void()> BeforeChange;
    // After it changed: refreshes the main window and logs the line.
    std::function<void(const QString& logLine)> AfterChange;
};
