#pragma once
// Takes a translator's PO file back into one locale of a project. Entries
// are matched by message number (their msgctxt); source texts are never
// changed. A file that does not parse, or that msgfmt --check would refuse,
// applies nothing. Neither does a file made for another project or another
// language, unless the caller says so.

#include <QString>
#include <QStringList>
#include <QVector>

class TDialogueProject;

struct TPoImportEntry {
    QString Number;        // the entry's msgctxt as written
    QString Source;        // its msgid
    QString Translation;   // its msgstr
};

struct TPoImportReport {
    bool Success = false;           // exactly when Errors is empty
    QStringList Errors;             // with "FILE:LINE: " where the parser knows it
    QStringList Warnings;
    QString Locale;                 // as the project spells it
    bool LocaleAdded = false;
    int Applied = 0;
    int Unchanged = 0;
    int Empty = 0;                  // entries without a translation
    QVector<TPoImportEntry> Unknown;          // numbers the project does not have: not applied
    QVector<TPoImportEntry> SourceChanged;    // taken as fuzzy: the source differs now
    // Whether the file named another project or language; set also when
    // that made the import fail, so a window can ask and try again.
    bool OtherProject = false;
    bool OtherLanguage = false;

    bool Changed() const { return Applied > 0 || LocaleAdded; }
    // The report for the user, one line each.
    QStringList Lines() const;
};

class TPoImporter {
public:
    struct TOptions {
        // Import also a file whose header names another project or language.
        bool AnyProject = false;
    };

    // Reads `path` and applies it to `locale` of `project`, adding the
    // locale when the project lacks it. Lines without a message number get
    // theirs first, as for the export.
    static TPoImportReport Import(TDialogueProject& project, const QString& locale, const QString& path,
                                  const TOptions& options);
    static TPoImportReport Import(TDialogueProject& project, const QString& locale, const QString& path)
    {
        return Import(project, locale, path, TOptions());
    }
};
