/*
 * Edits a project's translations on behalf of the translations window and records whether anything
 * changed. The catalogue of translatable lines is built from the project on first use and cached;
 * NumberLines and ImportPo drop it, so the next read rebuilds it. Every change first passes
 * through BeforeChange, which calls the owner's hook and sets the changed flag, while edits that
 * would change nothing return false without calling it. SetTranslation and SetEncoding remove a
 * locale's table entry once IsEmpty reports that it holds nothing.
 */
#include "editors/TranslationsEditor.h"

#include "editors/LocalizationStrings.h"
#include "export/ExportLog.h"
#include "export/GameMessageNumbering.h"
#include "export/GameScriptGenerator.h"
#include "interchange/FormatRegistry.h"
#include "model/LocaleEncodings.h"

TTranslationsEditor::TTranslationsEditor(TDialogueProject& project) : FProject(project) {}

void TTranslationsEditor::BeforeChange()
{
    // The hook runs before the edit, so it sees the project as it was.
    if (FBeforeChange)
        FBeforeChange();
    FChanged = true;
}

const TTranslationCatalogue& TTranslationsEditor::Catalogue() const
{
    // Built on first use and kept until NumberLines or ImportPo resets it.
    if (!FCatalogue)
        FCatalogue = std::make_unique<TTranslationCatalogue>(FProject);
    return *FCatalogue;
}

bool TTranslationsEditor::NumberLines()
{
    // The catalogue lists only lines the game shows; those without a number
    // are exactly what Assign numbers.
    if (Catalogue().Unnumbered() == 0)
        return false;
    // An undo point is taken only when there is something to number, so exporting a fully numbered
    // project takes none.
    BeforeChange();
    TGameMessageNumbering::Assign(FProject);
    // The numbers changed, so the cached catalogue is dropped and rebuilt on its next use.
    FCatalogue.reset();
    return true;
}

QStringList TTranslationsEditor::Locales() const
{
    // The project's locales come first in their own order, then any locale that has only
    // translations; the comparison ignores case, so "de" and "DE" appear once.
    QStringList locales = FProject.Locales();
    for (auto it = FProject.Translations().cbegin(); it != FProject.Translations().cend(); ++it)
        if (!locales.contains(it.key(), Qt::CaseInsensitive))
            locales << it.key();
    return locales;
}

QString TTranslationsEditor::FirstTargetLocale() const
{
    const QStringList locales = Locales();
    // The second locale is preferred; with one locale the first is returned, and with none value
    // gives an empty string.
    if (locales.size() > 1)
        return locales[1];
    return locales.value(0);
}

TTranslationCounts TTranslationsEditor::Counts(const QString& locale) const
{
    const auto it = FProject.Translations().constFind(locale);
    // A locale with no table entry is counted against null.
    return TTranslationCounts::Count(Catalogue(), it == FProject.Translations().constEnd() ? nullptr : &it.value());
}

QVector<TTranslationRow> TTranslationsEditor::Rows(const QString& locale, int status) const
{
    const auto it = FProject.Translations().constFind(locale);
    const TLocaleTranslations* translations = it == FProject.Translations().constEnd() ? nullptr : &it.value();
    QVector<TTranslationRow> rows;
    for (const TTranslationEntry* e : Catalogue().Translatable()) {
        const TTranslation* t = nullptr;
        if (translations) {
            const auto found = translations->Messages.constFind(e->Number);
            if (found != translations->Messages.constEnd())
                t = &found.value();
        }
        const TTranslationStatus s = Translations::StatusOf(t, e->Source);
        // A negative status keeps every row; otherwise only rows whose status equals it are kept,
        // so -1 lists them all.
        if (status >= 0 && s != status)
            continue;
        // Rows follow the catalogue's order, with empty text where no translation exists.
        rows.append({ e->Number, e->Context(), e->Source, t ? t->Text : QString(), s });
    }
    return rows;
}

bool TTranslationsEditor::SetTranslation(const QString& locale, qint32 number, const QString& text)
{
    const TTranslationEntry* entry = Catalogue().Find(number);
    // Unknown numbers and an empty locale change nothing.
    if (!entry || locale.isEmpty())
        return false;
    const auto it = FProject.Translations().constFind(locale);
    const TTranslation* current = nullptr;
    if (it != FProject.Translations().constEnd()) {
        const auto found = it->Messages.constFind(number);
        if (found != it->Messages.constEnd())
            current = &found.value();
    }
    // Empty text removes the translation; if nothing is stored, there is nothing to do.
    if (text.isEmpty()) {
        if (!current)
            return false;
        BeforeChange();
        TLocaleTranslations& target = FProject.Translations()[locale];
        target.Messages.remove(number);
        // Dropping a message removes the locale entry too once IsEmpty reports that nothing is
        // left.
        if (target.IsEmpty())
            FProject.Translations().remove(locale);
        return true;
    }
    // The stored translation carries the current source text, so saving the same text after the
    // source has changed still counts as a change and updates that stored source.
    const TTranslation wanted{ text, entry->Source, false };
    // Identical to what is stored already: no undo step is taken.
    if (current && *current == wanted)
        return false;
    BeforeChange();
    FProject.Translations()[locale].Messages.insert(number, wanted);
    return true;
}

bool TTranslationsEditor::AddLocale(const QString& code)
{
    const QString locale = code.trimmed();
    // The code is trimmed, and a locale that is already listed in any case is refused before any
    // undo point is taken.
    if (locale.isEmpty() || Locales().contains(locale, Qt::CaseInsensitive))
        return false;
    BeforeChange();
    return LocalizationStrings::AddLocale(FProject, locale);
}

QString TTranslationsEditor::Encoding(const QString& locale) const
{
    return LocaleEncodings::Of(FProject, locale);
}

bool TTranslationsEditor::SetEncoding(const QString& locale, const QString& codePage)
{
    // The new code page is compared with the encoding that Encoding reports for the locale, so
    // setting the same one again changes nothing.
    if (locale.isEmpty() || Encoding(locale) == codePage)
        return false;
    BeforeChange();
    TLocaleTranslations& target = FProject.Translations()[locale];
    // The default is not stored, so a project that only looked at it saves as before.
    target.Encoding = codePage == LocaleEncodings::DefaultFor(locale) ? QString() : codePage;
    // Resetting to the default can leave the entry with nothing in it, and it is then removed as
    // in SetTranslation.
    if (target.IsEmpty())
        FProject.Translations().remove(locale);
    return true;
}

TPoImportReport TTranslationsEditor::ImportPo(const QString& locale, const QString& path,
                                              const TPoImporter::TOptions& options)
{
    // Run on a copy of the translations first: the undo point is taken only
    // when the file changes something.
    const TTranslationTable before = FProject.Translations();
    const QStringList localesBefore = FProject.Locales();
    // The importer writes straight into the project.
    TPoImportReport report = TPoImporter::Import(FProject, locale, path, options);
    // To put the undo point before the import's effect, the result is saved, the project is rolled
    // back to the earlier table and locales, BeforeChange runs on that state, and the result is
    // put back. A failed import, or one that changed nothing, leaves the project as the importer
    // left it and takes no undo step.
    if (report.Success && report.Changed()) {
        const TTranslationTable after = FProject.Translations();
        const QStringList localesAfter = FProject.Locales();
        FProject.Translations() = before;
        FProject.Locales() = localesBefore;
        BeforeChange();
        FProject.Translations() = after;
        FProject.Locales() = localesAfter;
    }
    // Reset even when the import failed or changed nothing.
    FCatalogue.reset();
    return report;
}

TFormatResult TTranslationsEditor::Export(const QString& key, const QString& locale, const QString& path,
                                          QStringList& log)
{
    // "pot" uses the plain writer; any other key asks for a per-locale writer.
    const TDialogueFormat* format = key == QLatin1String("pot") ? TFormatRegistry::Instance().Writer(key)
                                                                : TFormatRegistry::Instance().LocaleWriter(key);
    // Unnumbered lines get numbers first, which may itself take an undo step, so the export sees
    // every line numbered.
    NumberLines();
    TExportLog exportLog;
    // Default options are used apart from the path and the locale filter; the export's log lines
    // then replace the contents of log.
    TFormatContext context{ TExportOptions(), exportLog };
    context.Options.OutputPath = path;
    context.Options.LocaleFilter = locale;
    const TFormatResult result = format->Write(&FProject, context);
    log = exportLog.Lines();
    return result;
}

QString TTranslationsEditor::ProposedName(const QString& key, const QString& locale) const
{
    // All names start from the script name: "pot" gives name.pot, "po" gives name_ followed by the
    // gettext language and .po, and any other key gives name.msg.
    const QString name = TGameScriptGenerator::ScriptName(FProject);
    if (key == QLatin1String("pot"))
        return name + QStringLiteral(".pot");
    if (key == QLatin1String("po"))
        return name + QLatin1Char('_') + LocaleEncodings::GettextLanguage(locale) + QStringLiteral(".po");
    return name + QStringLiteral(".msg");
}
