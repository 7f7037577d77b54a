/*
 * Builds the PO text for translators in memory. The header comes first, fuzzy for a template. Then
 * there is one entry per translatable catalogue line, keyed by its message number and filled from
 * the locale's translations when the project has them. The result is checked and written out to
 * bytes through TGettextPoFile.
 */
#include "export/PoCatalogue.h"

#include "export/GameScriptGenerator.h"
#include "export/GettextPoFile.h"
#include "export/TranslationCatalogue.h"
#include "model/DialogueTypes.h"
#include "model/LocaleEncodings.h"

#include <QDateTime>

namespace PoCatalogue {

namespace {
QString GettextDate(const QDateTime& when)
{
    // The UTC offset in minutes becomes "+HHMM": 330 gives "+0530" and -180 gives "-0300".
    const int offset = when.offsetFromUtc() / 60;
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        + QStringLiteral("%1%2%3")
              .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
              .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
              .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
}
}

QString ReferenceFile(const TDialogueProject& project)
{
    return QStringLiteral("dialog/") + TGameScriptGenerator::ScriptName(project) + QStringLiteral(".msg");
}

bool Build(const TDialogueProject& project, const QString& locale, QByteArray& bytes, QStringList& warnings,
           QString& error)
{
    const bool isTemplate = locale.isEmpty();
    // The creation and revision dates both take this one moment.
    const QString now = GettextDate(QDateTime::currentDateTime());
    std::unique_ptr<TGettextPoFile> po = TGettextPoFile::Create();
    po->SetHeader({ { QStringLiteral("Project-Id-Version"), project.Name() },
                    { QStringLiteral("Report-Msgid-Bugs-To"), project.Author() },
                    { QStringLiteral("POT-Creation-Date"), now },
                    { QStringLiteral("PO-Revision-Date"), now },
                    { QStringLiteral("Last-Translator"), QString() },
                    { QStringLiteral("Language-Team"), QString() },
                    { QStringLiteral("Language"), LocaleEncodings::GettextLanguage(locale) },
                    { QStringLiteral("MIME-Version"), QStringLiteral("1.0") },
                    { QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=UTF-8") },
                    { QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("8bit") },
                    { QStringLiteral("X-Generator"), QStringLiteral("Tallowin") } },
                  isTemplate);

    const TLocaleTranslations* translations = nullptr;
    if (!isTemplate) {
        // When the locale has no translations, the entries keep empty msgstr but the header still
        // names the locale.
        const auto it = project.Translations().constFind(locale);
        if (it != project.Translations().constEnd())
            translations = &it.value();
    }
    const QString reference = ReferenceFile(project);
    const TTranslationCatalogue catalogue(project);
    for (const TTranslationEntry* e : catalogue.Translatable()) {
        TGettextPoFile::TNewMessage m;
        // The number as msgctxt keeps equal source texts apart as separate entries.
        m.Context = QString::number(e->Number);
        m.Id = Translations::NormalizedLineEnds(e->Source);
        // Empty rather than null, so Append still sets an empty msgstr.
        m.Text = QLatin1String("");
        m.ExtractedComment = e->Comment();
        m.ReferenceFile = reference;
        m.ReferenceLine = e->Number;
        if (translations) {
            const auto t = translations->Messages.constFind(e->Number);
            // An empty translation counts as untranslated and leaves the entry empty and not
            // fuzzy.
            if (t != translations->Messages.constEnd() && !t->Text.isEmpty()) {
                m.Text = Translations::NormalizedLineEnds(t->Text);
                const TTranslationStatus status = Translations::StatusOf(&t.value(), e->Source);
                // Stale translations are marked fuzzy as well as fuzzy ones.
                m.Fuzzy = status == tnFuzzy || status == tnStale;
                // The translator's tool shows what changed since.
                if (!Translations::SameSource(t->Source, e->Source))
                    m.PreviousId = Translations::NormalizedLineEnds(t->Source);
            }
        }
        po->Append(m);
    }
    // What the check finds only warns; the file is written in any case.
    warnings += po->Check();
    return po->Write(bytes, error);
}

}
