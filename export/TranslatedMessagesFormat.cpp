/*
 * Builds and writes one locale's message file. Write checks the project and the locale, then
 * numbers the project's lines the way the game export does. Build then walks the translation
 * catalogue in order and gives each number either the locale's translated text or the source text.
 * The writer's text is encoded in the locale's code page, and the warnings and counts come back in
 * TBuilt for the log.
 */
#include "export/TranslatedMessagesFormat.h"

#include "export/GameMessageNumbering.h"
#include "export/GameMessageWriter.h"
#include "export/TextExportFormat.h"
#include "export/TranslationCatalogue.h"
#include "model/LocaleEncodings.h"
#include "model/TextEncoding.h"

TTranslatedMessagesFormat::TBuilt TTranslatedMessagesFormat::Build(const TDialogueProject& project,
                                                                   const QString& locale)
{
    TBuilt built;
    built.CodePage = LocaleEncodings::Of(project, locale);
    const TLocaleTranslations* translations = nullptr;
    // A locale with no translations leaves the pointer null, so every line falls back to its
    // source text.
    const auto it = project.Translations().constFind(locale);
    if (it != project.Translations().constEnd())
        translations = &it.value();

    const TTranslationCatalogue catalogue(project);
    TGameMessageWriter writer;
    writer.Reserve(int(catalogue.Entries().size()));
    for (const TTranslationEntry& e : catalogue.Entries()) {
        const TTranslation* t = nullptr;
        if (translations) {
            const auto found = translations->Messages.constFind(e.Number);
            if (found != translations->Messages.constEnd())
                t = &found.value();
        }
        // Only tnTranslated uses the translation; a stale or fuzzy one, like a missing one, writes
        // the source text.
        const bool translated = Translations::StatusOf(t, e.Source) == tnTranslated;
        // A blank line has nothing to translate; it is no fallback.
        if (translated)
            ++built.Translated;
        else if (!e.Source.trimmed().isEmpty())
            ++built.Fallbacks;
        // Node and option lines are placed by their node, with the option's index or -1 for the
        // node's own text; float and kept lines carry only their context string.
        const TGameWhere where = e.Node ? TGameWhere(*e.Node, e.Kind == TTranslationEntry::teOption ? e.Index : -1)
                                        : TGameWhere(e.Context());
        writer.Add(e.Number, translated ? t->Text : e.Source, where);
    }
    // Every entry counts, blank ones too, so Lines can exceed Translated plus Fallbacks.
    built.Lines = int(catalogue.Entries().size());
    const QString text = writer.Text(built.Warnings, built.CodePage);
    if (!TextEncoding::EncodeInCodePage(text, built.CodePage, built.Bytes))
        built.Warnings << QStringLiteral("The code page %1 is unknown; the file is written in Windows-1252")
                              .arg(built.CodePage);
    // When encoding left no bytes for a non-empty text, the text still goes out through ToAnsi; an
    // empty text leaves Bytes empty.
    if (built.Bytes.isEmpty() && !text.isEmpty())
        built.Bytes = TextEncoding::ToAnsi(text);
    return built;
}

TFormatResult TTranslatedMessagesFormat::Write(TDialogueProject* project, TFormatContext& context) const
{
    TFormatResult result;
    if (!TTextExportFormat::RequireProject(project, result, context))
        return result;
    const QString locale = context.Options.LocaleFilter.trimmed();
    if (locale.isEmpty()) {
        context.Log.Error(result, QStringLiteral("No locale given for the translated message file"));
        return result;
    }
    // The game export's numbers, given the same way.
    TGameMessageNumbering::AssignForExport(*project, result, context.Log);
    const TBuilt built = Build(*project, locale);
    context.Log.Warnings(result, built.Warnings);
    context.Log.Message(QStringLiteral("%1 messages in %2: %3 translated, %4 with the source text")
                            .arg(built.Lines)
                            .arg(built.CodePage)
                            .arg(built.Translated)
                            .arg(built.Fallbacks));
    result.LineCount = built.Lines;
    TTextExportFormat::WriteBytes(result, context, built.Bytes,
                                  QStringLiteral("Exported translated messages (%1): ").arg(locale),
                                  QStringLiteral("Failed to write the translated messages to: "));
    return result;
}
