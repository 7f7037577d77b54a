/*
 * Copies the project's own fields into a plain value and back, and compares two such values field
 * by field. Over lays the seven typed Project-tab fields onto a header.
 */
#include "document/ProjectHeader.h"

TProjectHeader TProjectHeader::Of(const TDialogueProject& p)
{
    TProjectHeader h;
    h.Name = p.Name();
    h.NPCName = p.NPCName();
    h.NPCScript = p.NPCScript();
    h.NPCScriptCode = p.NPCScriptCode();
    h.Author = p.Author();
    h.Version = p.Version();
    h.StartNodeID = p.StartNodeID();
    h.Description = p.Description();
    h.ActiveLocale = p.ActiveLocale();
    h.GlobalVars = p.GlobalVars();
    h.Tags = p.Tags();
    h.Locales = p.Locales();
    h.ProjectDictionary = p.ProjectDictionary();
    h.Translations = p.Translations();
    h.GameScript = p.GameScript();
    return h;
}

// Writes every field that Of reads, so ApplyTo(Of(p)) leaves p's header as it was; the collections
// are replaced whole.
void TProjectHeader::ApplyTo(TDialogueProject& p) const
{
    p.SetName(Name);
    p.SetNPCName(NPCName);
    p.SetNPCScript(NPCScript);
    p.SetNPCScriptCode(NPCScriptCode);
    p.SetAuthor(Author);
    p.SetVersion(Version);
    p.SetStartNodeID(StartNodeID);
    p.SetDescription(Description);
    p.SetActiveLocale(ActiveLocale);
    p.GlobalVars() = GlobalVars;
    p.Tags() = Tags;
    p.Locales() = Locales;
    p.ProjectDictionary() = ProjectDictionary;
    p.Translations() = Translations;
    p.GameScript() = GameScript;
}

bool TProjectHeader::operator==(const TProjectHeader& o) const
{
    return Name == o.Name && NPCName == o.NPCName && NPCScript == o.NPCScript && NPCScriptCode == o.NPCScriptCode
        && Author == o.Author
        && Version == o.Version && StartNodeID == o.StartNodeID && Description == o.Description
        && ActiveLocale == o.ActiveLocale && GlobalVars == o.GlobalVars && Tags == o.Tags && Locales == o.Locales
        && ProjectDictionary == o.ProjectDictionary && Translations == o.Translations
        && GameScript == o.GameScript;
}

TProjectHeader TProjectInfoFields::Over(TProjectHeader header) const
{
    // Only the seven typed fields are replaced. NPCScriptCode, ActiveLocale, the variables, tags,
    // locales, dictionary, translations and game script keep the values of the header passed in,
    // which is taken by value.
    header.Name = Name;
    header.NPCName = NPCName;
    header.NPCScript = NPCScript;
    header.Author = Author;
    header.Version = Version;
    header.StartNodeID = StartNodeID;
    header.Description = Description;
    return header;
}
