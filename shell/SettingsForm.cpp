/*
 * Builds a fixed-size settings dialog by hand with pixel geometry, fills its fields from a
 * TAppSettings and writes them back on OK. The constructor lays out three group boxes and widens
 * captions that do not fit their font. It calls LoadSettings last, so every field exists before it
 * is filled. Execute runs the dialog modally. An EDialogueError raised while storing is caught
 * inside the OK slot, kept in FSaveError and raised again by Execute once exec has returned.
 */
#include "shell/SettingsForm.h"

#include "model/DialogueTypes.h"
#include "project/AppSettings.h"
#include "shell/CaptionFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

QGroupBox* Group(QWidget* parent, const QString& title, int top)
{
    auto* box = new QGroupBox(title, parent);
    box->setGeometry(16, top, 400, 90);
    return box;
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

QComboBox* DropDown(QWidget* parent, const QString& name, const QStringList& items, QRect geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // Editable with no insertion: the user may type a value that is not in the list, and
    // currentText returns it for storing, but the list itself never grows.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->setGeometry(geometry);
    return combo;
}

// The item equal to `value` (letter case ignored), or none with empty text.
void SelectItem(QComboBox* combo, const QString& value)
{
    // MatchFixedString compares whole texts and ignores case, so a stored "amber" selects "Amber".
    // No match gives -1, which clears the selection.
    const int index = combo->findText(value, Qt::MatchFixedString);
    combo->setCurrentIndex(index);
    if (index < 0)
        combo->setEditText(QString());
}

}

TSettingsForm::TSettingsForm(QWidget* owner, TAppSettings& settings) : QDialog(owner), FSettings(settings)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(440, 460);

    QGroupBox* autoSave = Group(this, QStringLiteral("Auto-Save"), 16);
    FAutoSave = new QCheckBox(QStringLiteral("Enable auto-save"), autoSave);
    FAutoSave->setObjectName(QStringLiteral("chkAutoSave"));
    FAutoSave->setGeometry(12, 18, 150, 20);
    QLabel* interval = Label(autoSave, QStringLiteral("Interval (seconds):"), 12, 48, 110);
    FInterval = new QSpinBox(autoSave);
    FInterval->setObjectName(QStringLiteral("spnInterval"));
    FInterval->setGeometry(125, 46, 60, 22);
    // When LoadSettings sets an interval outside 30 to 300, the spin box clamps it, and the
    // clamped value is what OK stores.
    FInterval->setRange(30, 300);
    // Captions wider in this font than the pixel sizes allow get the room.
    CaptionFit::Widen(FAutoSave);
    CaptionFit::Widen(interval, { FInterval });

    QGroupBox* appearance = Group(this, QStringLiteral("Appearance"), 116);
    QLabel* theme = Label(appearance, QStringLiteral("Terminal Theme:"), 12, 20, 100);
    FTheme = DropDown(appearance, QStringLiteral("cmbTheme"),
                      { QStringLiteral("Amber"), QStringLiteral("Green"), QStringLiteral("Cyan"), QStringLiteral("Red"),
                        QStringLiteral("White") },
                      QRect(115, 18, 120, 22));
    FSplash = new QCheckBox(QStringLiteral("Show splash screen on startup"), appearance);
    FSplash->setObjectName(QStringLiteral("chkSplash"));
    FSplash->setGeometry(12, 52, 200, 20);
    CaptionFit::Widen(FSplash);

    QGroupBox* ai = Group(this, QStringLiteral("AI Dialogue"), 216);
    QLabel* key = Label(ai, QStringLiteral("API Key:"), 12, 20, 60);
    FAPIKey = new QLineEdit(ai);
    FAPIKey->setObjectName(QStringLiteral("edtAPIKey"));
    FAPIKey->setGeometry(75, 18, 150, 22);
    // Password echo hides the key on screen only; the text loaded and stored is the key itself.
    FAPIKey->setEchoMode(QLineEdit::Password);
    QLabel* persona = Label(ai, QStringLiteral("Default Persona:"), 12, 52, 100);
    FPersona = DropDown(ai, QStringLiteral("cmbPersona"),
                        { QStringLiteral("Vault Dweller"), QStringLiteral("Brotherhood Knight"),
                          QStringLiteral("Raider Chief"), QStringLiteral("Ghoul Philosopher") },
                        QRect(115, 50, 140, 22));
    CaptionFit::Widen(key, { FAPIKey });
    // The two drop-downs share a column: it moves for the wider caption.
    const int columnShift = qMax(CaptionFit::NeededWidth(theme) - theme->width(),
                                 CaptionFit::NeededWidth(persona) - persona->width());
    for (int i = 0; columnShift > 0 && i < 2; ++i) {
        // The casts give both branches of each conditional the same pointer type.
        QWidget* caption = i == 0 ? static_cast<QWidget*>(theme) : persona;
        QWidget* field = i == 0 ? static_cast<QWidget*>(FTheme) : FPersona;
        caption->resize(caption->width() + columnShift, caption->height());
        field->move(field->x() + columnShift, field->y());
    }

    FOK = new QPushButton(QStringLiteral("OK"), this);
    FOK->setObjectName(QStringLiteral("btnOK"));
    FOK->setGeometry(260, 320, 75, 25);
    // As the default button, OK is the one that Enter presses.
    FOK->setDefault(true);
    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    FCancel->setGeometry(350, 320, 75, 25);
    connect(FOK, &QPushButton::clicked, this, [this] {
        // An error must not leave the slot (that would end the program):
        // the window closes and Execute raises it.
        try {
            // An EDialogueError raised by StoreSettings, including one from Save, is caught below;
            // the dialog keeps its message and rejects.
            StoreSettings();
        } catch (const EDialogueError& e) {
            FSaveError = e.Message();
            reject();
            return;
        }
        accept();
    });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);   // Escape rejects as well

    // Runs after every field exists, so the dialog opens showing the stored values.
    LoadSettings();
}

void TSettingsForm::LoadSettings()
{
    FAutoSave->setChecked(FSettings.AutoSave());
    FInterval->setValue(FSettings.AutoSaveInterval());
    SelectItem(FTheme, FSettings.Theme());
    FSplash->setChecked(FSettings.ShowSplash());
    FAPIKey->setText(FSettings.AIAPIKey());
    SelectItem(FPersona, FSettings.AIDefaultPersona());
}

void TSettingsForm::StoreSettings()
{
    FSettings.SetAutoSave(FAutoSave->isChecked());
    FSettings.SetAutoSaveInterval(FInterval->value());
    FSettings.SetTheme(FTheme->currentText());
    FSettings.SetShowSplash(FSplash->isChecked());
    FSettings.SetAIAPIKey(FAPIKey->text());
    FSettings.SetAIDefaultPersona(FPersona->currentText());
    FSettings.Save();
}

bool TSettingsForm::Execute(QWidget* owner, TAppSettings& settings)
{
    TSettingsForm form(owner, settings);
    const bool accepted = form.exec() == QDialog::Accepted;
    // Checked whether or not the dialog was accepted, because a failed store rejects it. The error
    // is raised only after the modal loop has ended.
    if (!form.SaveError().isEmpty())
        throw EDialogueError(form.SaveError());
    return accepted;
}

// Same as above, with the application's shared settings object.
bool TSettingsForm::Execute(QWidget* owner) { return Execute(owner, TAppSettings::Instance()); }
