/*
 * A table model over one locale's rows, copied from the editor by Show, which resets the whole
 * model. Views read that copy by row index. An edit in the translation column goes to the editor's
 * SetTranslation; on success only the edited row is refetched, so the status filter is not applied
 * again until the next Show. TranslationEdited then lets the window update its counts.
 */
#include "editors/TranslationsModel.h"

TTranslationsModel::TTranslationsModel(TTranslationsEditor& editor, QObject* parent)
    : QAbstractTableModel(parent), FEditor(editor)
{
}

void TTranslationsModel::Show(const QString& locale, int status)
{
    beginResetModel();
    FLocale = locale;
    FStatus = status;
    // An empty locale shows no rows and does not call the editor.
    FRows = locale.isEmpty() ? QVector<TTranslationRow>() : FEditor.Rows(locale, status);
    endResetModel();
}

int TTranslationsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FRows.size());
}

int TTranslationsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TTranslationsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FRows.size())
        return QVariant();
    const TTranslationRow& row = FRows[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case colNumber: return row.Number;
        case colContext: return row.Context;
        // Line breaks are shown as an arrow so multi-line texts stay on one row; the edit and
        // tooltip roles keep the real text, so an editor never writes arrows back.
        case colSource: return role == Qt::DisplayRole ? QString(row.Source).replace(QLatin1Char('\n'), QChar(0x21B5)) : row.Source;
        case colTranslation:
            return role == Qt::DisplayRole ? QString(row.Translation).replace(QLatin1Char('\n'), QChar(0x21B5)) : row.Translation;
        case colStatus: return Translations::StatusName(row.Status);
        }
    }
    return QVariant();
}

QVariant TTranslationsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char* const captions[ColumnCount] = { "Number", "Context", "Source", "Translation", "Status" };
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

Qt::ItemFlags TTranslationsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the translation column can be edited; every other column keeps the base flags.
    if (index.column() == colTranslation)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TTranslationsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Rows past the end are rejected, for example an index from before a Show that shortened the
    // table.
    if (role != Qt::EditRole || index.column() != colTranslation || index.row() >= FRows.size())
        return false;
    TTranslationRow& row = FRows[index.row()];
    if (!FEditor.SetTranslation(FLocale, row.Number, value.toString()))
        return false;
    // The row stays where it is until the table is shown again, also when
    // the filter no longer matches it: it would jump away under the typing.
    const QVector<TTranslationRow> fresh = FEditor.Rows(FLocale, -1);
    for (const TTranslationRow& r : fresh)
        if (r.Number == row.Number) {
            row = r;
            break;
        }
    // The whole row is reported changed, because the status column changes with the translation.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    Q_EMIT TranslationEdited();
    return true;
}
