/*
 * Builds, once per process, the list of every dialogue file format and answers lookups into it.
 * The constructor fixes the list order. ByKey, Reader, Writer and LocaleWriter match a
 * command-line key without regard to case, and ForExport matches an export-manager value. Each of
 * them returns the first format in list order that fits, or null. ReadKeys and WriteKeys collect
 * the keys of readable or writable formats in the same order. The registry owns every format
 * through unique_ptr, so the pointers it hands out live as long as the single instance.
 */
#include "interchange/FormatRegistry.h"

#include "export/CityTxtFormat.h"
#include "export/DataRequiredFormat.h"
#include "export/JsonExportFormat.h"
#include "export/LocalizationFormat.h"
#include "export/ModPackageFormat.h"
#include "export/PackageFormat.h"
#include "export/PoFormat.h"
#include "export/PotFormat.h"
#include "export/TranslatedMessagesFormat.h"
#include "export/VoiceScriptFormat.h"
#include "interchange/FMFFormat.h"
#include "interchange/GameDialogueFormat.h"
#include "interchange/MSGFormat.h"
#include "interchange/SSLFormat.h"

// List order breaks every tie in the lookups below: where two formats share a key, the earlier one
// wins unless a filter such as CanWrite or TakesLocale rules it out.
TFormatRegistry::TFormatRegistry()
{
    // The export manager's formats first, in the order of their values.
    FFormats.push_back(std::make_unique<TJsonExportFormat>());
    FFormats.push_back(std::make_unique<TMSGFormat>());
    FFormats.push_back(std::make_unique<TSSLFormat>());
    FFormats.push_back(std::make_unique<TLocalizationFormat>());
    FFormats.push_back(std::make_unique<TPackageFormat>());
    FFormats.push_back(std::make_unique<TCityTxtFormat>());
    // One class serves both of these export values; each instance is given its value, a display
    // name and a message about the data it needs.
    FFormats.push_back(std::make_unique<TDataRequiredFormat>(efMAP, QStringLiteral("Fallout Map File"),
        QStringLiteral("MAP export requires map data configuration")));
    FFormats.push_back(std::make_unique<TDataRequiredFormat>(efFRM, QStringLiteral("Fallout Frame File"),
        QStringLiteral("FRM export requires frame data configuration")));
    FFormats.push_back(std::make_unique<TModPackageFormat>());
    FFormats.push_back(std::make_unique<TGameDialogueFormat>());
    FFormats.push_back(std::make_unique<TFMFFormat>());
    // The translators' files; the locale's message file shares its name
    // with the message file above and is chosen by a locale.
    FFormats.push_back(std::make_unique<TPotFormat>());
    FFormats.push_back(std::make_unique<TPoFormat>());
    FFormats.push_back(std::make_unique<TTranslatedMessagesFormat>());
    FFormats.push_back(std::make_unique<TVoiceScriptFormat>());
}

const TFormatRegistry& TFormatRegistry::Instance()
{
    // A function-local static is built on the first call, and the language runs that construction
    // once even when threads race; with the constructor private, this is the only instance.
    static const TFormatRegistry registry;
    return registry;
}

const TDialogueFormat* TFormatRegistry::ByKey(const QString& key) const
{
    // An empty key finds nothing here, even when some format's Key is empty.
    if (key.isEmpty())
        return nullptr;
    for (const auto& format : FFormats)
        if (format->Key().compare(key, Qt::CaseInsensitive) == 0)
            return format.get();
    return nullptr;
}

const TDialogueFormat* TFormatRegistry::Reader(const QString& key) const
{
    for (const auto& format : FFormats)
        if (format->CanRead() && format->Key().compare(key, Qt::CaseInsensitive) == 0)
            return format.get();
    return nullptr;
}

const TDialogueFormat* TFormatRegistry::Writer(const QString& key) const
{
    for (const auto& format : FFormats)
        if (format->CanWrite() && format->Key().compare(key, Qt::CaseInsensitive) == 0)
            return format.get();
    return nullptr;
}

const TDialogueFormat* TFormatRegistry::LocaleWriter(const QString& key) const
{
    for (const auto& format : FFormats)
        if (format->CanWrite() && format->TakesLocale() && format->Key().compare(key, Qt::CaseInsensitive) == 0)
            return format.get();
    return nullptr;
}

const TDialogueFormat* TFormatRegistry::ForExport(TExportFormat value) const
{
    for (const auto& format : FFormats)
        if (format->ExportFormat() == value)
            return format.get();
    return nullptr;
}

QStringList TFormatRegistry::ReadKeys() const
{
    QStringList keys;
    for (const auto& format : FFormats)
        if (format->CanRead() && !format->Key().isEmpty())
            keys << format->Key();
    return keys;
}

QStringList TFormatRegistry::WriteKeys() const
{
    QStringList keys;
    for (const auto& format : FFormats)
        if (format->CanWrite() && !format->Key().isEmpty())
            keys << format->Key();
    // Formats that share a key would list it twice; removeDuplicates keeps each name at its first
    // position, so the result still follows list order.
    keys.removeDuplicates();
    return keys;
}
