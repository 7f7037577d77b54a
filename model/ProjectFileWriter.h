/*
 * Writes a project as nested JSON objects and arrays through a sink's BeginObject, BeginArray,
 * Value, Float and End calls, so the value tree built in memory and the saved text get the same
 * keys in the same order. WriteProject drives the rest: each node goes through WriteNode, which
 * calls WriteOption, which calls WriteSkillCheck, and float messages, the game script and
 * translations have writers of their own. Each Begin call is closed by one End, and a value inside
 * an array is written with a null key. Keys added later are written only when they differ from the
 * default the reader in model/ProjectFile.cpp gives a missing key, so writer and reader must agree
 * on those defaults.
 */
#pragma once
// The project file's JSON tree, key by key in the file's order, written
// to any sink of model/JsonSinks.h (a TJsonValue tree or the saved text).

#include "model/CommaText.h"
#include "model/DateTimeText.h"
#include "model/DialogueTypes.h"

template <class Sink>
void WriteSkillCheck(Sink& w, const TSkillCheck& sc)
{
    // Named "skillCheck" so that it becomes a member of the enclosing option object, where
    // OptionFromJSON looks for it.
    w.BeginObject("skillCheck", 8);
    w.Value("skill", qint64(sc.Skill));
    w.Value("difficulty", qint64(sc.Difficulty));
    w.Value("critBonus", qint64(sc.CritSuccessBonus));
    w.Value("xpReward", qint64(sc.XPReward));
    w.Value("successMsg", sc.SuccessMessage);
    w.Value("failMsg", sc.FailureMessage);
    w.Value("successNode", sc.SuccessNodeID);
    w.Value("failNode", sc.FailureNodeID);
    w.End();
}

template <class Sink>
void WriteOption(Sink& w, const TPlayerOption& opt)
{
    // A null key makes the option an element of the node's "options" array rather than a named
    // member.
    w.BeginObject(nullptr, 10);
    w.Value("id", opt.ID);
    w.Value("text", opt.Text);
    w.Value("targetNodeId", opt.TargetNodeID);
    w.Value("isHidden", opt.IsHidden);
    w.Value("hasSkillCheck", opt.HasSkillCheck);
    w.Value("scriptOnSelect", opt.ScriptOnSelect);
    w.Value("reputationRequired", qint64(opt.ReputationRequired));
    w.Value("karmaRequired", qint64(opt.KarmaRequired));
    w.Value("itemRequired", opt.ItemRequired);
    // The game-script fields are written only when set, so projects that
    // never use them save exactly as before.
    if (opt.IntelligenceRequired != 0)
        w.Value("intelligenceRequired", qint64(opt.IntelligenceRequired));
    if (opt.Reaction != rcNeutral)
        w.Value("reaction", qint64(opt.Reaction));
    if (opt.MsgNumber != 0)
        w.Value("msgNumber", qint64(opt.MsgNumber));
    if (!opt.Guard.isEmpty())
        w.Value("guard", opt.Guard);
    // Written only when HasSkillCheck is true, which matches OptionFromJSON reading the check only
    // in that case.
    if (opt.HasSkillCheck)
        WriteSkillCheck(w, opt.SkillCheck);
    w.End();
}

template <class Sink>
void WriteNode(Sink& w, const TDialogueNode& n)
{
    w.BeginObject(nullptr, 27);
    w.Value("id", n.ID());
    // The type is written as a decimal string, so type 3 is saved as "3". TObjectReader::Int
    // accepts that form as well as a number.
    w.Value("type", QString::number(int(n.NodeType())));
    w.Value("text", n.Text());
    w.Value("speaker", n.Speaker());
    w.Value("portrait", n.PortraitFile());
    w.Value("voice", n.VoiceFile());
    w.Value("x", qint64(n.X()));
    w.Value("y", qint64(n.Y()));
    w.Value("width", qint64(n.Width()));
    w.Value("height", qint64(n.Height()));
    // The unsigned colour is widened to qint64, so 0xFFFFFFFF is written as 4294967295, which
    // TObjectReader::Color accepts.
    w.Value("color", qint64(n.Color()));
    w.Value("comment", n.Comment());
    w.Value("questId", n.QuestID());
    w.Value("questFlag", n.QuestFlag());
    w.Value("scriptFile", n.ScriptFile());
    w.Value("reputation", qint64(n.Reputation()));
    w.Value("karma", qint64(n.Karma()));
    w.Value("tag", n.Tag());
    w.Value("notes", n.Notes());
    w.Value("nextNodeId", n.NextNodeID());
    w.Value("isStartNode", n.IsStartNode());
    w.Value("randomWeight", qint64(n.RandomWeight()));
    w.Value("combatScript", n.CombatScript());
    w.Value("tradeInventory", n.TradeInventory());
    // msgNumber and procedureName are left out at their defaults, which the reader restores for
    // missing keys as 0 and an empty name.
    if (n.MsgNumber() != 0)
        w.Value("msgNumber", qint64(n.MsgNumber()));
    if (!n.ProcedureName().isEmpty())
        w.Value("procedureName", n.ProcedureName());

    // The three arrays are written even when empty. The reader also treats a missing array as
    // empty.
    w.BeginArray("options", n.PlayerOptions().size());
    for (const auto& opt : n.PlayerOptions())
        WriteOption(w, *opt);
    w.End();

    w.BeginArray("conditions", size_t(n.Conditions().size()));
    for (const TCondition& c : n.Conditions()) {
        w.BeginObject(nullptr, 5);
        w.Value("type", qint64(c.CondType));
        w.Value("variable", c.Variable);
        w.Value("operator", qint64(c.Operator));
        w.Value("value", c.Value);
        w.Value("boolOp", qint64(c.BoolOp));
        w.End();
    }
    w.End();

    w.BeginArray("scripts", n.Scripts().size());
    for (const auto& s : n.Scripts()) {
        w.BeginObject(nullptr, 3);
        w.Value("event", qint64(s->EventType));
        w.Value("code", s->ScriptCode);
        w.Value("enabled", s->IsEnabled);
        w.End();
    }
    w.End();
    // Closes the node object opened at the top; each nested Begin above has already been closed.
    w.End();
}

template <class Sink>
void WriteFloatMessage(Sink& w, const TFloatMessage& m)
{
    w.BeginObject(nullptr, 11);
    w.Value("id", m.ID);
    w.Value("category", m.Category);
    w.Value("text", m.Text);
    w.Value("priority", qint64(m.Priority));
    w.Value("weight", qint64(m.Weight));
    w.Value("condition", m.Condition);
    // Written through Float, and read back by TObjectReader::Float, then narrowed to float.
    w.Float("timedDuration", double(m.TimedDuration));
    w.Value("isAmbient", m.IsAmbient);
    w.Value("isCombatTaunt", m.IsCombatTaunt);
    w.Value("isContextSensitive", m.IsContextSensitive);
    w.Value("localeKey", m.LocaleKey);
    if (m.MsgNumber != 0)
        w.Value("msgNumber", qint64(m.MsgNumber));
    w.End();
}

// Only imported projects have it; the key is absent otherwise.
template <class Sink>
void WriteGameScript(Sink& w, const TGameScriptFrame& frame)
{
    // The part's Kind indexes this table, so kind 1 is written under "declare". The order must
    // stay the same as ReadGameScript's table and TGameScriptPart::TKind.
    static const char* const kindKeys[] = { "text", "declare", "procedure" };
    w.BeginObject("gameScript", 2);
    w.BeginArray("parts", size_t(frame.Parts.size()));
    for (const TGameScriptPart& part : frame.Parts) {
        // Each part is an object with exactly one member, whose key gives the part's kind.
        w.BeginObject(nullptr, 1);
        w.Value(kindKeys[part.Kind], part.Text);
        w.End();
    }
    w.End();
    w.BeginArray("messages", size_t(frame.Messages.size()));
    // Number and text pairs in the container's iteration order. ReadGameScript reads each one back
    // by its number.
    for (auto it = frame.Messages.cbegin(); it != frame.Messages.cend(); ++it) {
        w.BeginObject(nullptr, 2);
        w.Value("number", qint64(it.key()));
        w.Value("text", it.value());
        w.End();
    }
    w.End();
    w.End();
}

// Only projects with translations have it; the key is absent otherwise.
template <class Sink>
void WriteTranslations(Sink& w, const TTranslationTable& table)
{
    // Counted with the same test the loop uses to skip locales, so the number passed to BeginArray
    // matches the elements that are written.
    size_t locales = 0;
    for (const TLocaleTranslations& t : table)
        locales += t.IsEmpty() ? 0 : 1;
    w.BeginArray("translations", locales);
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const TLocaleTranslations& locale = it.value();
        if (locale.IsEmpty())
            continue;
        w.BeginObject(nullptr, 3);
        w.Value("locale", it.key());
        // The encoding is left out when empty. The reader's OptionalString gives an empty encoding
        // for a missing key.
        if (!locale.Encoding.isEmpty())
            w.Value("encoding", locale.Encoding);
        w.BeginArray("messages", size_t(locale.Messages.size()));
        for (auto m = locale.Messages.cbegin(); m != locale.Messages.cend(); ++m) {
            w.BeginObject(nullptr, 4);
            w.Value("number", qint64(m.key()));
            w.Value("source", m.value().Source);
            w.Value("text", m.value().Text);
            // fuzzy is written only when true, and the reader treats a missing key as false.
            if (m.value().Fuzzy)
                w.Value("fuzzy", true);
            w.End();
        }
        w.End();
        w.End();
    }
    w.End();
}

// True as soon as one locale has content, so a table holding only empty locales writes no
// "translations" key at all.
inline bool HasTranslations(const TTranslationTable& table)
{
    for (const TLocaleTranslations& t : table)
        if (!t.IsEmpty())
            return true;
    return false;
}

template <class Sink>
void WriteProject(Sink& w, const TDialogueProject& p)
{
    w.BeginObject(nullptr, 15);
    w.Value("name", p.Name());
    w.Value("npcName", p.NPCName());
    w.Value("npcScript", p.NPCScript());
    // npcScriptCode is written only when set, and the reader's OptionalString restores it as
    // empty.
    if (!p.NPCScriptCode().isEmpty())
        w.Value("npcScriptCode", p.NPCScriptCode());
    w.Value("description", p.Description());
    w.Value("version", p.Version());
    w.Value("author", p.Author());
    w.Value("startNodeId", p.StartNodeID());
    w.Value("createdDate", DateTimeText::Format(p.CreatedDate()));
    // The time of writing, not the stored modification date.
    w.Value("modifiedDate", DateTimeText::Format(DateTimeText::Now()));
    w.Value("activeLocale", p.ActiveLocale());
    // Locales are joined with a plain comma, while tags go through CommaText::Join. The reader
    // splits both with CommaText::Split.
    w.Value("locales", p.Locales().join(QLatin1Char(',')));
    w.Value("tags", CommaText::Join(p.Tags()));

    // Nodes keep the project's order, and each is written by WriteNode.
    w.BeginArray("nodes", p.Nodes().size());
    for (const auto& node : p.Nodes())
        WriteNode(w, *node);
    w.End();

    w.BeginArray("floatMessages", p.FloatMessages().size());
    for (const auto& fm : p.FloatMessages())
        WriteFloatMessage(w, *fm);
    w.End();

    // Each variable becomes a key and value object. ReadGlobalVarJSON fails a load that repeats a
    // key.
    w.BeginArray("globalVars", size_t(p.GlobalVars().size()));
    for (auto it = p.GlobalVars().cbegin(); it != p.GlobalVars().cend(); ++it) {
        w.BeginObject(nullptr, 2);
        w.Value("key", it.key());
        w.Value("value", it.value());
        w.End();
    }
    w.End();
    // The dictionary is written only when it has words. Each word is an array element with a null
    // key.
    if (!p.ProjectDictionary().isEmpty()) {
        w.BeginArray("projectDictionary", size_t(p.ProjectDictionary().size()));
        for (const QString& word : p.ProjectDictionary())
            w.Value(nullptr, word);
        w.End();
    }
    // The game script and translations are written last and only when they have content, so other
    // projects save without these keys.
    if (!p.GameScript().IsEmpty())
        WriteGameScript(w, p.GameScript());
    if (HasTranslations(p.Translations()))
        WriteTranslations(w, p.Translations());
    // Closes the root object opened at the start of the function.
    w.End();
}
