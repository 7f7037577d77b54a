/*
 * Non-modal dialog base that re-themes on every show and lets subclasses refresh when presented.
 */
#include "editors/ToolWindow.h"

TToolWindow::TToolWindow(QWidget* owner) : QDialog(owner)
{
    setModal(false);
}

void TToolWindow::Present()
{
    show();
    raise();
    activateWindow();
    Presented();
}

void TToolWindow::showEvent(QShowEvent* event)
{
    ApplyTheme();
    QDialog::showEvent(event);
}
