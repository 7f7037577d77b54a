/*
 * Reads a gettext PO file and writes its translations into one locale of a dialogue project,
 * returning a report. Import checks the locale, the file, the parse, the gettext checks, the
 * charset, the message count and the header in that order, and stops with errors before any
 * translation is written. Only after those checks does it number the project's lines and look up
 * each entry's numeric msgctxt in a translation catalogue. Changes are collected first and written
 * in one pass at the end. Lines turns the finished report into text for the user.
 */
#include "interchange/PoImporter.h"

#include "export/GameMessageNumbering.h"
#include "export/GettextPoFile.h"
#include "export/TranslationCatalogue.h"
#include "model/DialogueTypes.h"
#include "model/LocaleEncodings.h"

#include <QFileInfo>

#include <memory>

namespace {

// The project's spelling of a locale it has, compared without case.
QString ProjectLocale(const TDialogueProject& project, const QString& locale)
{
    // The locale list is searched before the translation table, so a locale found in both takes
    // the list's spelling; an empty result means neither has it.
    for (const QString& l : project.Locales())
        if (l.compare(locale, Qt::CaseInsensitive) == 0)
            return l;
    for (auto it = project.Translations().cbegin(); it != project.Translations().cend(); ++it)
        if (it.key().compare(locale, Qt::CaseInsensitive) == 0)
            return it.key();
    return QString();
}

bool SameLanguage(const QString& a, const QString& b)
{
    // Compares what LocaleEncodings::GettextLanguage makes of each name, ignoring case, so two
    // spellings that give the same language count as one.
    return LocaleEncodings::GettextLanguage(a).compare(LocaleEncodings::GettextLanguage(b), Qt::CaseInsensitive) == 0;
}

QString Shown(const QString& text)
{
    QString line = text.simplified();
    // simplified folds line breaks and runs of spaces into single spaces, so each report entry
    // stays on one line. Example: an 80-character text becomes its first 57 characters plus "...",
    // 60 in all.
    return line.size() > 60 ? line.left(57) + QStringLiteral("...") : line;
}

} // namespace

QStringList TPoImportReport::Lines() const
{
    QStringList lines;
    if (!Success) {
        lines << QStringLiteral("Nothing was imported.");
        lines += Errors;
        return lines;
    }
    if (LocaleAdded)
        lines << QStringLiteral("Locale %1 added to the project.").arg(Locale);
    lines << QStringLiteral("Applied: %1").arg(Applied) << QStringLiteral("Unchanged: %1").arg(Unchanged)
          << QStringLiteral("Without translation: %1").arg(Empty)
          << QStringLiteral("Unknown numbers (not applied): %1").arg(Unknown.size())
          << QStringLiteral("Source changed (imported as fuzzy): %1").arg(SourceChanged.size());
    for (const TPoImportEntry& e : Unknown)
        lines << QStringLiteral("  unknown %1: \"%2\" -> \"%3\"").arg(e.Number, Shown(e.Source), Shown(e.Translation));
    for (const TPoImportEntry& e : SourceChanged)
        lines << QStringLiteral("  source changed %1: translated from \"%2\"").arg(e.Number, Shown(e.Source));
    for (const QString& w : Warnings)
        lines << QStringLiteral("Warning: ") + w;
    return lines;
}

TPoImportReport TPoImporter::Import(TDialogueProject& project, const QString& locale, const QString& path,
                                    const TOptions& options)
{
    TPoImportReport report;
    const QString wanted = locale.trimmed();
    if (wanted.isEmpty()) {
        report.Errors << QStringLiteral("No locale given for the import");
        return report;
    }
    // A locale the project already has, in any case, keeps the project's spelling, so a case-only
    // variant never becomes a second key in Locales or Translations.
    report.Locale = ProjectLocale(project, wanted);
    if (report.Locale.isEmpty())
        report.Locale = wanted;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        report.Errors << QStringLiteral("%1: no such file").arg(path);
        return report;
    }

    QStringList warnings;
    const std::unique_ptr<TGettextPoFile> po = TGettextPoFile::Read(path, report.Errors, warnings);
    report.Warnings += warnings;
    // A null result stops here; whatever Read put into Errors and warnings stays in the report.
    if (!po)
        return report;
    // What msgfmt --check refuses is not half taken.
    report.Errors += po->Check();
    if (!report.Errors.isEmpty())
        return report;
    if (!po->CanDecode()) {
        report.Errors << QStringLiteral("%1: the charset %2 is not supported; save the file as UTF-8")
                             .arg(path, po->Charset());
        return report;
    }
    const QVector<TGettextPoFile::TReadMessage> messages = po->Messages();
    if (messages.isEmpty()) {
        report.Errors << QStringLiteral("%1: the file holds no messages; nothing to import").arg(path);
        return report;
    }
    const QString fileProject = po->HeaderField(QStringLiteral("Project-Id-Version"));
    const QString fileLanguage = po->HeaderField(QStringLiteral("Language"));
    // A missing header field never counts as a mismatch. The project name must match exactly,
    // while the language is compared by language code against the locale the user asked for.
    report.OtherProject = !fileProject.isEmpty() && fileProject != project.Name();
    report.OtherLanguage = !fileLanguage.isEmpty() && !SameLanguage(fileLanguage, wanted);
    if (!options.AnyProject) {
        if (report.OtherProject)
            report.Errors << QStringLiteral("%1 was made for the project \"%2\", not \"%3\"; nothing was imported")
                                 .arg(path, fileProject, project.Name());
        if (report.OtherLanguage)
            report.Errors << QStringLiteral("%1 is a translation into %2, not %3; nothing was imported")
                                 .arg(path, fileLanguage, wanted);
        if (!report.Errors.isEmpty())
            return report;
    }

    // Numbers are assigned before the catalogue is built, so the catalogue sees every line under
    // the number an export would give it.
    TGameMessageNumbering::Assign(project);
    const TTranslationCatalogue catalogue(project);
    int plural = 0;
    int obsolete = 0;
    QVector<QPair<qint32, TTranslation>> changes;
    for (const TGettextPoFile::TReadMessage& m : messages) {
        if (m.Obsolete) {
            ++obsolete;
            continue;
        }
        if (m.Plural) {
            ++plural;
            continue;
        }
        bool isNumber = false;
        // The msgctxt must be a plain integer after trimming: " 120 " gives 120, while an entry
        // without msgctxt, or one like "120a", goes to Unknown.
        const qint32 number = m.Context.trimmed().toInt(&isNumber);
        const TTranslationEntry* entry = m.HasContext && isNumber ? catalogue.Find(number) : nullptr;
        if (!entry) {
            report.Unknown.append({ m.HasContext ? m.Context : QStringLiteral("(none)"), m.Id, m.Text });
            continue;
        }
        // An untranslated entry is only counted; it never clears a translation the project already
        // has.
        if (m.Text.isEmpty()) {
            ++report.Empty;
            continue;
        }
        // When the msgid no longer matches the project's source, the translation is still taken,
        // but it is marked fuzzy and keeps the file's msgid as its source, so the mismatch stays
        // visible.
        const bool sourceChanged = !Translations::SameSource(m.Id, entry->Source);
        TTranslation t;
        t.Text = m.Text;
        t.Source = sourceChanged ? m.Id : entry->Source;
        t.Fuzzy = m.Fuzzy || sourceChanged;
        if (sourceChanged)
            report.SourceChanged.append({ m.Context, m.Id, m.Text });
        changes.append({ number, t });
    }
    if (plural > 0)
        report.Warnings << QStringLiteral("%1 plural entries skipped: message files have no plural forms").arg(plural);
    if (obsolete > 0)
        report.Warnings << QStringLiteral("%1 obsolete entries skipped").arg(obsolete);

    if (!project.Locales().contains(report.Locale)) {
        project.Locales().append(report.Locale);
        report.LocaleAdded = true;
    }
    // operator[] creates an empty table for a new locale, and Messages[] does the same for each
    // number not yet translated.
    TLocaleTranslations& target = project.Translations()[report.Locale];
    for (const auto& change : changes) {
        TTranslation& current = target.Messages[change.first];
        if (current == change.second) {
            ++report.Unchanged;
            continue;
        }
        current = change.second;
        ++report.Applied;
    }
    // When the locale's table holds nothing, the entry that operator[] may just have created is
    // dropped again, so Translations gains no empty locale.
    if (target.IsEmpty())
        project.Translations().remove(report.Locale);
    report.Success = true;
    return report;
}
