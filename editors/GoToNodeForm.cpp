/*
 * Shows a modal picker that ranks the project's nodes by the typed filter through NodeFinder::Rank
 * and returns the chosen node ID. Every text change rebuilds the list, keeps each line's ID in
 * Qt::UserRole and highlights the first row. Enter in the box or activating an item accepts only
 * when a row is highlighted, and Execute then reads that ID.
 */
#include "editors/GoToNodeForm.h"

#include "editors/ModalFormStyle.h"
#include "model/NodeFinder.h"
#include "shell/ThemeManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Builds "ID  [Speaker]  text", leaving out empty parts. The text is cut to 80 characters before
// simplified() collapses its line breaks and runs of spaces, so a node text "Halt!\n  Who goes"
// reads "Halt! Who goes".
QString NodeLine(const TDialogueNode& node)
{
    QString text = node.Text().left(80).simplified();
    QString line = node.ID();
    if (!node.Speaker().isEmpty())
        line += QStringLiteral("  [") + node.Speaker() + QLatin1Char(']');
    if (!text.isEmpty())
        line += QStringLiteral("  ") + text;
    return line;
}

}

bool TGoToNodeForm::Execute(QWidget* owner, const TDialogueProject* project, QString& nodeID)
{
    if (!project)
        return false;
    TGoToNodeForm form(owner, project);
    if (form.exec() != QDialog::Accepted)
        return false;
    nodeID = form.ChosenNodeID();
    // An accepted dialog with no highlighted row still counts as no choice.
    return !nodeID.isEmpty();
}

TGoToNodeForm::TGoToNodeForm(QWidget* owner, const TDialogueProject* project) : QDialog(owner), FProject(project)
{
    setObjectName(QStringLiteral("frmGoToNode"));
    setWindowTitle(QStringLiteral("Go to Node"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("&Node ID, speaker or text:"), this);
    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    caption->setBuddy(edtFilter);
    lstNodes = new QListWidget(this);
    lstNodes->setObjectName(QStringLiteral("lstNodes"));
    lstNodes->setUniformItemSizes(true);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    layout->addWidget(caption);
    layout->addWidget(edtFilter);
    layout->addWidget(lstNodes, 1);
    layout->addWidget(lblCount);
    resize(520, 380);
    setMinimumSize(360, 240);

    connect(edtFilter, &QLineEdit::textChanged, this, &TGoToNodeForm::Filter);
    connect(edtFilter, &QLineEdit::returnPressed, this, &TGoToNodeForm::Choose);
    connect(lstNodes, &QListWidget::itemActivated, this, &TGoToNodeForm::Choose);
    edtFilter->installEventFilter(this);

    ModalFormStyle::ThemeWindowBase(this, TThemeManager::Current());
    TThemeManager::ApplyToForm(this);
    ModalFormStyle::SetTextColor(lblCount, TThemeManager::Current().TextSecondary);
    // Filling the list once here shows the ranking for an empty filter before anything is typed.
    Filter();
    edtFilter->setFocus();
}

void TGoToNodeForm::Filter()
{
    const QVector<TNodeCandidate> found = NodeFinder::Rank(*FProject, edtFilter->text(), ListedLimit);
    // Painting is held off while up to ListedLimit items are rebuilt, so the list is drawn once.
    lstNodes->setUpdatesEnabled(false);
    lstNodes->clear();
    for (const TNodeCandidate& c : found) {
        const TDialogueNode* node = FProject->FindNode(c.NodeID);
        // The ID is stored apart from the shown line, because the line adds the speaker and text.
        // A candidate whose node is not found shows its bare ID.
        auto* item = new QListWidgetItem(node ? NodeLine(*node) : c.NodeID, lstNodes);
        item->setData(Qt::UserRole, c.NodeID);
    }
    lstNodes->setUpdatesEnabled(true);
    // Highlighting the first row lets Enter go to the best match without touching the list.
    if (lstNodes->count() > 0)
        lstNodes->setCurrentRow(0);
    lblCount->setText(found.isEmpty() ? QStringLiteral("No node matches.")
                                      : QStringLiteral("%1 node(s) listed. Enter goes to the highlighted one.")
                                            .arg(found.size()));
}

QString TGoToNodeForm::ChosenNodeID() const
{
    const QListWidgetItem* item = lstNodes->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TGoToNodeForm::Choose()
{
    // Enter on an empty list keeps the dialog open.
    if (!ChosenNodeID().isEmpty())
        accept();
}

bool TGoToNodeForm::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow and page keys move through the list while typing goes on
    // in the box.
    if (watched == edtFilter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // A fresh event without modifiers is sent, so the list moves its current row as for a
            // plain key. Returning true keeps the line edit from handling the key as well.
            QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(lstNodes, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
