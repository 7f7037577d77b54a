/*
 * Small helpers that create the widgets used across the modal editors, each with its object name
 * taken from a Latin-1 C string, its parent as owner and, where the helper takes one, a fixed
 * size. One more helper widens a combo box's popup list to fit its longest entry.
 */
#include "editors/ModalFormControls.h"

#include "editors/ModalFormStyle.h"
#include "editors/SkillCheckEditorLogic.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>

namespace ModalFormControls {

QLineEdit* NamedEdit(QWidget* parent, const char* name, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // A width of 0 or less leaves the edit's width to the layout.
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

QSpinBox* NamedSpin(QWidget* parent, const char* name, int low, int high, int width)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(low, high);
    spin->setFixedWidth(width);
    return spin;
}

QCheckBox* NamedCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, QSize size)
{
    QPushButton* button = ModalFormStyle::Button(caption, size, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QPlainTextEdit* WrappedMemo(QWidget* parent, const char* name, QSize size)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setFixedSize(size);
    // Lines wrap at the widget width with no horizontal bar, and Tab moves focus instead of
    // inserting a tab.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    return memo;
}

QComboBox* EditablePicker(QWidget* parent, const char* name, int width)
{
    auto* picker = new QComboBox(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setEditable(true);
    // NoInsert keeps typed text out of the item list; it stays only as the edit text.
    picker->setInsertPolicy(QComboBox::NoInsert);
    picker->setFixedWidth(width);
    return picker;
}

void WidenListToEntries(QComboBox* combo)
{
    QAbstractItemView* list = combo->view();
    // Measures entries with the popup's own font and only looks at the current entries, so call it
    // after the items are added. For a widest entry of 150 pixels, a 1-pixel frame and a 16-pixel
    // scroll bar, the popup is at least 192 wide.
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, list->fontMetrics().horizontalAdvance(combo->itemText(i)));
    // Item padding, the list's frame and a vertical scroll bar.
    const int extra = 24 + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(widest + extra);
}

QComboBox* FixedList(QWidget* parent, const char* name, const QStringList& items, int width)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    list->setFixedWidth(width);
    return list;
}

QSlider* DifficultySlider(QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QStringLiteral("trkDifficulty"));
    // The range comes from SkillCheckMath; the slider starts at 50 with a tick every 10 below the
    // groove.
    slider->setRange(SkillCheckMath::MinDifficulty, SkillCheckMath::MaxDifficulty);
    slider->setValue(50);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setFixedWidth(200);
    return slider;
}

}
