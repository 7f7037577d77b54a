#pragma once
// Which code page a language's message file is written in. The games read
// single-byte Windows code pages; each language gets the one its letters
// are in, UTF-8 only where none has them (or by the user's choice).

#include <QString>
#include <QStringList>

class TDialogueProject;

namespace LocaleEncodings {

// The code pages offered for a locale, UTF-8 last.
QStringList Choices();

// By the language part of the locale code ("ru" of "ru-RU", "pt_BR"):
// Windows-1251 for Cyrillic languages, Windows-1250 for Central European
// ones, Windows-1253 Greek, Windows-1254 Turkish, Windows-1257 Baltic,
// UTF-8 for languages no Windows code page holds, Windows-1252 otherwise.
QString DefaultFor(const QString& locale);

// The locale's chosen code page, or its default.
QString Of(const TDialogueProject& project, const QString& locale);

// "de-DE" -> "de_DE", the form gettext's Language field takes.
QString GettextLanguage(const QString& locale);

}
