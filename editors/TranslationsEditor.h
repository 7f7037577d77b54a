#pragma once
// What the Translations window shows and does, without the window: the
// locales with their counts, the rows of one locale filtered by status,
// edits of one translation, the locale's code page, and the PO and message
// file exchange. Every change first calls the before-change hook (the main
// window records its undo point there).

#include "export/ExportTypes.h"
#include "export/TranslationCatalogue.h"
#include "interchange/PoImporter.h"
#include "model/DialogueTypes.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

struct TTranslationRow {
    qint32 Number = 0;
    QString Context;
    QString Source;
    QString Translation;
    TTranslationStatus Status = tnUntranslated;
};

class TTranslationsEditor {
public:
    explicit TTranslationsEditor(TDialogueProject& project);

    void SetBeforeChange(std::function<void()> hook) { FBeforeChange = std::move(hook); }
    // Whether anything in the project changed through this editor.
    bool Changed() const { return FChanged; }

    // Gives the lines without a message number theirs, as the game export
    // would; the window does so when it opens. True when it numbered any.
    bool NumberLines();

    // The project's locales, then any that only the translations know.
    QStringList Locales() const;
    // The locale a window starts on: the first one after the source locale.
    QString FirstTargetLocale() const;
    TTranslationCounts Counts(const QString& locale) const;
    // The locale's translatable lines; `status` < 0 shows all.
    QVector<TTranslationRow> Rows(const QString& locale, int status) const;

    // Sets a line's translation as made from its current source (confirmed,
    // no longer fuzzy); an empty text removes it. False when nothing changed.
    bool SetTranslation(const QString& locale, qint32 number, const QString& text);
    // Appends a locale code unless blank or present ignoring case.
    bool AddLocale(const QString& code);
    QString Encoding(const QString& locale) const;
    bool SetEncoding(const QString& locale, const QString& codePage);

    TPoImportReport ImportPo(const QString& locale, const QString& path, const TPoImporter::TOptions& options);
    // Writes through the format registry: "pot", "po" or "msg" (the locale's
    // message file). The result's log lines are in `log`.
    TFormatResult Export(const QString& key, const QString& locale, const QString& path, QStringList& log);

    // The file names the export proposes.
    QString ProposedName(const QString& key, const QString& locale) const;

private:
    void BeforeChange();
    const TTranslationCatalogue& Catalogue() const;

    TDialogueProject& FProject;
    std::function<void()> FBeforeChange;
    bool FChanged = false;
    // Rebuilt after each change that can move lines.
    mutable std::unique_ptr<TTranslationCatalogue> FCatalogue;
};
