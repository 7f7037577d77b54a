#pragma once
// A writer's tool window that stays open beside the main window: themed
// again each time it shows (the theme may have changed meanwhile) and
// brought to the front, with the focus where work starts, when its command
// is given again.

#include <QDialog>

class TToolWindow : public QDialog {
    Q_OBJECT
public:
    explicit TToolWindow(QWidget* owner);

    void Present();

protected:
    virtual void ApplyTheme() = 0;
    // After Present showed the window: refresh and place the focus.
    virtual void Presented() = 0;
    void showEvent(QShowEvent* event) override;
};
