#pragma once
// The table of one locale's lines for the Translations window: number,
// context, source, translation (editable in place) and status. Edits go to
// the editor, which records the undo point and changes the project.

#include "editors/TranslationsEditor.h"

#include <QAbstractTableModel>

class TTranslationsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colNumber, colContext, colSource, colTranslation, colStatus, ColumnCount };

    explicit TTranslationsModel(TTranslationsEditor& editor, QObject* parent = nullptr);

    // Shows `locale`, lines of one status only when `status` >= 0.
    void Show(const QString& locale, int status);
    const QString& Locale() const { return FLocale; }
    const TTranslationRow& Row(int row) const { return FRows[row]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

Q_SIGNALS:
    // A translation was changed in place.
    void TranslationEdited();

private:
    TTranslationsEditor& FEditor;
    QString FLocale;
    int FStatus = -1;
    QVector<TTranslationRow> FRows;
};
