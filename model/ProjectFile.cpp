// The project file: JSON tree, text layout, save and load.

#include "model/AtomicFileWriter.h"
#include "model/CommaText.h"
#include "model/JsonSinks.h"
#include "model/ProjectFileWriter.h"
#include "model/ProjectFileReader.h"
#include "model/DateTimeText.h"
#include "model/DialogueTypes.h"
#include "model/JsonText.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Reads members of one JSON object with the file's leniency rules; errors
// name the key and where it was read.
class TObjectReader {
public:
    // Keeps its own copy of the object and a context suffix that is added to every error message.
    // The suffix starts with a space, as NodeContext builds it, or is empty when there is nothing
    // to name.
    TObjectReader(const QJsonObject& obj, QString where) : FObj(obj), FWhere(std::move(where)) {}

    // Accepts a JSON string, or a number turned into text, so a numeric value where text belongs
    // still loads: 5 gives "5", and 2.5 goes through JsonText::FormatFloat. Any other kind,
    // including null, fails with the key and the value shown.
    QString String(const char* key) const
    {
        const QJsonValue v = Required(key);
        if (v.isString())
            return v.toString();
        if (v.isDouble())
            return NumberText(v.toDouble());
        Fail(key, v);
    }

    // Goes through ToInt, so 3, 3.0 and " 42 " all load, while 3.5, "abc", true or 3e9 fail the
    // load.
    qint32 Int(const char* key) const
    {
        const QJsonValue v = Required(key);
        if (const std::optional<qint32> n = ToInt(v))
            return *n;
        Fail(key, v);
    }

    // Keys added after the format was first fixed: a missing key or a value
    // of the wrong kind gives the default instead of failing the load.
    qint32 OptionalInt(const char* key, qint32 fallback) const
    {
        return ToInt(FObj.value(QLatin1String(key))).value_or(fallback);
    }

    // A missing key, or a value that is not a string, gives an empty string rather than an error.
    QString OptionalString(const char* key) const
    {
        const QJsonValue v = FObj.value(QLatin1String(key));
        return v.isString() ? v.toString() : QString();
    }

    // A value that is missing, of the wrong kind, or outside 0 to count-1 gives the fallback. For
    // example, with a count of 5, a stored 7 loads as the fallback.
    template <typename TEnum>
    TEnum OptionalEnum(const char* key, int count, TEnum fallback) const
    {
        const qint32 n = OptionalInt(key, fallback);
        return n >= 0 && n < count ? TEnum(n) : fallback;
    }

    // The accepted range runs from the qint32 minimum to the quint32 maximum, so both the signed
    // and the unsigned spelling of the same bits load. -1 goes through qint64 to quint32 and gives
    // 0xFFFFFFFF, the same as 4294967295.
    quint32 Color(const char* key) const
    {
        const QJsonValue v = Required(key);
        double d = 0;
        bool ok = false;
        if (v.isDouble()) {
            d = v.toDouble();
            ok = true;
        } else if (v.isString()) {
            // Only decimal digits are read from a string, so "-16777216" loads, while "12.0" or
            // "0xFF" make ok false and fail.
            d = double(v.toString().trimmed().toLongLong(&ok, 10));
        }
        // Colours are 0x00BBGGRR; negative values are how some writers store
        // the same 32 bits.
        if (ok && std::floor(d) == d && d >= std::numeric_limits<qint32>::min()
            && d <= double(std::numeric_limits<quint32>::max()))
            return quint32(qint64(d));
        Fail(key, v);
    }

    // A JSON number, or a string that parses as a number after trimming. Booleans, null, arrays
    // and objects fail.
    double Float(const char* key) const
    {
        const QJsonValue v = Required(key);
        if (v.isDouble())
            return v.toDouble();
        if (v.isString()) {
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);
            if (ok)
                return d;
        }
        Fail(key, v);
    }

    // Strict: only a real JSON true or false loads. The string "true" or the number 1 fails.
    bool Bool(const char* key) const
    {
        const QJsonValue v = Required(key);
        if (v.isBool())
            return v.toBool();
        Fail(key, v);
    }

    // Reads through Int and then checks the range. The message gives the valid span, so a count of
    // 4 and a stored 5 reports "out of range (0 to 3)".
    template <typename TEnum>
    TEnum Enum(const char* key, int count) const
    {
        const qint32 n = Int(key);
        if (n < 0 || n >= count)
            throw EDialogueError(QStringLiteral("Value %1 of key \"%2\" is out of range (0 to %3)%4")
                                     .arg(n).arg(QLatin1String(key)).arg(count - 1).arg(FWhere));
        return TEnum(n);
    }

    // Also true for a key whose value is null, so a caller can tell a missing key from a present
    // one.
    bool Has(const char* key) const { return FObj.contains(QLatin1String(key)); }
    // A missing key gives an undefined QJsonValue, which callers test with isUndefined or by its
    // kind.
    QJsonValue Value(const char* key) const { return FObj.value(QLatin1String(key)); }
    const QString& Where() const { return FWhere; }

private:
    // Only a missing key fails here. A key present with null is returned and then fails in the
    // caller's conversion, with the value shown as null.
    QJsonValue Required(const char* key) const
    {
        const auto it = FObj.constFind(QLatin1String(key));
        if (it == FObj.constEnd())
            throw EDialogueError(QStringLiteral("Required key \"%1\" is missing%2")
                                     .arg(QLatin1String(key), FWhere));
        return it.value();
    }

    // Marked noreturn so that each reader above can end with this call and need no return. Strings
    // are cut to 40 characters so that a long text does not swamp the message.
    [[noreturn]] void Fail(const char* key, const QJsonValue& v) const
    {
        QString shown;
        switch (v.type()) {
        case QJsonValue::Null: shown = QStringLiteral("null"); break;
        case QJsonValue::Bool: shown = v.toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
        case QJsonValue::Double: shown = NumberText(v.toDouble()); break;
        case QJsonValue::String: shown = QLatin1Char('"') + v.toString().left(40) + QLatin1Char('"'); break;
        case QJsonValue::Array: shown = QStringLiteral("an array"); break;
        case QJsonValue::Object: shown = QStringLiteral("an object"); break;
        default: shown = QStringLiteral("an undefined value"); break;
        }
        throw EDialogueError(QStringLiteral("Value %1 of key \"%2\" cannot be converted%3")
                                 .arg(shown, QLatin1String(key), FWhere));
    }

    // A whole number that fits 32 bits, as a JSON number or a decimal string.
    static std::optional<qint32> ToInt(const QJsonValue& v)
    {
        // The whole-number and range checks come before the cast, because turning an out-of-range
        // or fractional double into qint32 would not give a usable value. NaN fails the floor
        // comparison, and an infinity fails the range test.
        if (v.isDouble()) {
            const double d = v.toDouble();
            if (std::floor(d) == d && d >= std::numeric_limits<qint32>::min()
                && d <= std::numeric_limits<qint32>::max())
                return qint32(d);
        } else if (v.isString()) {
            bool ok = false;
            // Base 10 after trimming: " -7 " gives -7, while "0x10" or "1e3" fail and give
            // nothing.
            const qint32 n = v.toString().trimmed().toInt(&ok, 10);
            if (ok)
                return n;
        }
        return std::nullopt;
    }

    // Shows a number in an error message: whole values below 1e15 print as integers, so 3.0 shows
    // as "3", and anything else uses JsonText::FormatFloat.
    static QString NumberText(double d)
    {
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return JsonText::FormatFloat(d);
    }

    const QJsonObject FObj;   // a copy: readers are often built on temporaries
    // The context suffix, empty or starting with a space, that follows every error message.
    QString FWhere;
};

// Builds the suffix that places an error in a node: the ID N1 gives ` (node "N1")`.
QString NodeContext(const QString& id)
{
    return QStringLiteral(" (node \"%1\")").arg(id);
}

// The elements of an optional array member; anything that is not an array
// counts as empty.
QJsonArray OptionalArray(const QJsonObject& obj, const char* key)
{
    const QJsonValue v = obj.value(QLatin1String(key));
    return v.isArray() ? v.toArray() : QJsonArray();
}

// An element of one of the file's arrays that is not an object, such as a bare number inside
// "options", fails the whole load and names the array.
QJsonObject ElementObject(const QJsonValue& v, const char* arrayKey, const QString& where)
{
    if (!v.isObject())
        throw EDialogueError(QStringLiteral("An element of \"%1\" is not an object%2")
                                 .arg(QLatin1String(arrayKey), where));
    return v.toObject();
}

// A message number below 1 is no number: the line gets one on export.
qint32 MessageNumber(const TObjectReader& r)
{
    // A missing key, a value of the wrong kind, or a negative number all become 0. For example, -5
    // loads as 0.
    return std::max(r.OptionalInt("msgNumber", 0), 0);
}

// Each of the eight keys is required, and a skill outside the enum's range fails the load.
TSkillCheck SkillCheckFromJSON(const QJsonObject& obj, const QString& where)
{
    TObjectReader r(obj, where);
    TSkillCheck sc;
    sc.Skill = r.Enum<TSkillType>("skill", SkillTypeCount);
    sc.Difficulty = r.Int("difficulty");
    sc.CritSuccessBonus = r.Int("critBonus");
    sc.XPReward = r.Int("xpReward");
    sc.SuccessMessage = r.String("successMsg");
    sc.FailureMessage = r.String("failMsg");
    sc.SuccessNodeID = r.String("successNode");
    sc.FailureNodeID = r.String("failNode");
    return sc;
}

// The original keys are required. intelligenceRequired, reaction, msgNumber and guard are optional
// and fall back to 0, rcNeutral, 0 and an empty string, the same defaults the writer leaves out.
std::unique_ptr<TPlayerOption> OptionFromJSON(const QJsonObject& obj, const QString& where)
{
    TObjectReader r(obj, where);
    auto opt = std::make_unique<TPlayerOption>();
    opt->ID = r.String("id");
    opt->Text = r.String("text");
    opt->TargetNodeID = r.String("targetNodeId");
    opt->IsHidden = r.Bool("isHidden");
    opt->HasSkillCheck = r.Bool("hasSkillCheck");
    opt->ScriptOnSelect = r.String("scriptOnSelect");
    opt->ReputationRequired = r.Int("reputationRequired");
    opt->KarmaRequired = r.Int("karmaRequired");
    opt->ItemRequired = r.String("itemRequired");
    opt->IntelligenceRequired = r.OptionalInt("intelligenceRequired", 0);
    opt->Reaction = r.OptionalEnum<TReaction>("reaction", ReactionCount, rcNeutral);
    opt->MsgNumber = MessageNumber(r);
    opt->Guard = r.OptionalString("guard");
    // The skill check is read only when hasSkillCheck is true. When it is false, a stored
    // skillCheck is passed over; when it is true but the key is absent, the option keeps a
    // default-built check. A present value that is not an object fails.
    if (opt->HasSkillCheck && r.Has("skillCheck")) {
        const QJsonValue sc = r.Value("skillCheck");
        if (!sc.isObject())
            throw EDialogueError(QStringLiteral("Key \"skillCheck\" is not an object%1").arg(where));
        opt->SkillCheck = SkillCheckFromJSON(sc.toObject(), where);
    }
    return opt;
}

} // namespace

// ---------------------------------------------------------------------------

TJsonValue TDialogueNode::ToJSON() const
{
    // Builds the value tree with the same writer the saved text uses, so both have the same keys
    // in the same order.
    TJsonTreeSink sink;
    WriteNode(sink, *this);
    return sink.Take();
}

void TDialogueNode::FromJSON(const QJsonObject& obj)
{
    // FID must already be set, since it names the node in every error. ReadNodeJSON does this by
    // building the node with its ID before calling this.
    const QString where = NodeContext(FID);
    TObjectReader r(obj, where);
    // The type is read again here and replaces the one the node was constructed with.
    FNodeType = r.Enum<TNodeType>("type", NodeTypeCount);
    FText = r.String("text");
    FSpeaker = r.String("speaker");
    FPortraitFile = r.String("portrait");
    FVoiceFile = r.String("voice");
    FX = r.Int("x");
    FY = r.Int("y");
    FWidth = r.Int("width");
    FHeight = r.Int("height");
    // Accepts a signed or an unsigned spelling of the colour, as TObjectReader::Color explains.
    FColor = r.Color("color");
    FComment = r.String("comment");
    FQuestID = r.String("questId");
    FQuestFlag = r.String("questFlag");
    FScriptFile = r.String("scriptFile");
    FReputation = r.Int("reputation");
    FKarma = r.Int("karma");
    FTag = r.String("tag");
    FNotes = r.String("notes");
    FNextNodeID = r.String("nextNodeId");
    FIsStartNode = r.Bool("isStartNode");
    FRandomWeight = r.Int("randomWeight");
    FCombatScript = r.String("combatScript");
    FTradeInventory = r.String("tradeInventory");
    // msgNumber and procedureName are later keys, read leniently with 0 and an empty name as
    // defaults.
    FMsgNumber = MessageNumber(r);
    FProcedureName = r.OptionalString("procedureName");

    // Each collection is cleared before it is refilled, so reading into an existing node replaces
    // its options, conditions and scripts instead of adding to them.
    FPlayerOptions.clear();
    // A missing or non-array "options" gives no options, but each element that is there must be an
    // object.
    for (const QJsonValue& v : OptionalArray(obj, "options"))
        FPlayerOptions.push_back(OptionFromJSON(ElementObject(v, "options", where), where));

    FConditions.clear();
    // Each condition needs all five keys, and each of its three enums must be within range.
    for (const QJsonValue& v : OptionalArray(obj, "conditions")) {
        TObjectReader cr(ElementObject(v, "conditions", where), where);
        TCondition c;
        c.CondType = cr.Enum<TConditionType>("type", ConditionTypeCount);
        c.Variable = cr.String("variable");
        c.Operator = cr.Enum<TConditionOperator>("operator", ConditionOperatorCount);
        c.Value = cr.String("value");
        c.BoolOp = cr.Enum<TBoolOp>("boolOp", BoolOpCount);
        FConditions.append(c);
    }

    FScripts.clear();
    for (const QJsonValue& v : OptionalArray(obj, "scripts")) {
        TObjectReader sr(ElementObject(v, "scripts", where), where);
        auto s = std::make_unique<TNodeScript>();
        // An event outside the enum's range, or an "enabled" value that is not a boolean, fails
        // the load.
        s->EventType = sr.Enum<TScriptEvent>("event", ScriptEventCount);
        s->ScriptCode = sr.String("code");
        s->IsEnabled = sr.Bool("enabled");
        FScripts.push_back(std::move(s));
    }
}

// ---------------------------------------------------------------------------

TJsonValue TFloatMessage::ToJSON() const
{
    TJsonTreeSink sink;
    WriteFloatMessage(sink, *this);
    return sink.Take();
}

void TFloatMessage::FromJSON(const QJsonObject& obj)
{
    // Errors carry only " (float message)" as context, without the message's ID.
    TObjectReader r(obj, QStringLiteral(" (float message)"));
    ID = r.String("id");
    Category = r.String("category");
    Text = r.String("text");
    Priority = r.Int("priority");
    Weight = r.Int("weight");
    Condition = r.String("condition");
    // Read as a double and narrowed to float, matching the Float value that WriteFloatMessage
    // writes.
    TimedDuration = float(r.Float("timedDuration"));
    IsAmbient = r.Bool("isAmbient");
    IsCombatTaunt = r.Bool("isCombatTaunt");
    IsContextSensitive = r.Bool("isContextSensitive");
    LocaleKey = r.String("localeKey");
    MsgNumber = MessageNumber(r);
}

// ---------------------------------------------------------------------------

namespace {
// Read leniently like the other later keys: what is not of the expected
// kind is passed over.
TGameScriptFrame ReadGameScript(const QJsonValue& value)
{
    // The position in this table is cast to TGameScriptPart::TKind, so the order must match that
    // enum and the same table in WriteGameScript. For example, index 1 is read back as the
    // "declare" kind.
    static const char* const kindKeys[] = { "text", "declare", "procedure" };
    TGameScriptFrame frame;
    // toObject and toArray give empty results for other kinds, so a missing or malformed
    // gameScript yields an empty frame rather than an error.
    const QJsonObject obj = value.toObject();
    for (const QJsonValue& v : obj.value(QLatin1String("parts")).toArray()) {
        const QJsonObject partObj = v.toObject();
        // Keys are tried in table order and the first string wins, so a part holding both "text"
        // and "declare" becomes a text part. A part with none of the three is passed over.
        for (int kind = 0; kind < 3; ++kind) {
            const QJsonValue text = partObj.value(QLatin1String(kindKeys[kind]));
            if (text.isString()) {
                frame.Parts.append({TGameScriptPart::TKind(kind), text.toString()});
                break;
            }
        }
    }
    // An entry needs a "number" key and a string text. A number of the wrong kind loads as 0
    // through OptionalInt, and a later entry with the same number replaces the earlier one.
    for (const QJsonValue& v : obj.value(QLatin1String("messages")).toArray()) {
        const TObjectReader mr(v.toObject(), QString());
        const QJsonValue text = mr.Value("text");
        if (mr.Has("number") && text.isString())
            frame.Messages.insert(mr.OptionalInt("number", 0), text.toString());
    }
    return frame;
}

// Translations are someone's work: a malformed entry fails the load with
// where it is, rather than being dropped without a word.
TTranslationTable ReadTranslations(const QJsonValue& value)
{
    // An absent or null value means no translations. Any other value that is not an array fails
    // the load.
    TTranslationTable table;
    if (value.isUndefined() || value.isNull())
        return table;
    if (!value.isArray())
        throw EDialogueError(QStringLiteral("The key \"translations\" does not hold an array"));
    const QJsonArray locales = value.toArray();
    for (qsizetype i = 0; i < locales.size(); ++i) {
        // Locations count from 1, so the third locale is reported as " (translations, locale 3)".
        const QString where = QStringLiteral(" (translations, locale %1)").arg(i + 1);
        const TObjectReader lr(ElementObject(locales[i], "translations", where), where);
        // The code is trimmed, and a blank one fails, since the code is the key of the table.
        const QString locale = lr.String("locale").trimmed();
        if (locale.isEmpty())
            throw EDialogueError(QStringLiteral("A locale of the translations has no code%1").arg(where));
        // Two entries with the same code merge into one. Their messages share the entry, and the
        // later entry's encoding, or an empty one if it has none, replaces the earlier.
        TLocaleTranslations& entry = table[locale];
        entry.Encoding = lr.OptionalString("encoding");
        const QJsonValue messages = lr.Value("messages");
        // A missing "messages" key gives an empty array and so no messages, but a present value
        // that is not an array fails.
        if (!messages.isUndefined() && !messages.isArray())
            throw EDialogueError(QStringLiteral("The key \"messages\" does not hold an array%1").arg(where));
        const QJsonArray list = messages.toArray();
        for (qsizetype m = 0; m < list.size(); ++m) {
            const QString at = QStringLiteral(" (translations of %1, message %2)").arg(locale).arg(m + 1);
            const TObjectReader mr(ElementObject(list[m], "messages", at), at);
            // number, source and text are required. fuzzy is optional but must be a boolean when
            // present, and a repeated number replaces the earlier translation.
            const qint32 number = mr.Int("number");
            TTranslation t;
            t.Source = mr.String("source");
            t.Text = mr.String("text");
            t.Fuzzy = mr.Has("fuzzy") && mr.Bool("fuzzy");
            entry.Messages.insert(number, t);
        }
    }
    return table;
}
}

TJsonValue TDialogueProject::ToJSON() const
{
    TJsonTreeSink sink;
    WriteProject(sink, *this);
    return sink.Take();
}

// Reads straight into this project: the header first, which may throw, then nodes, float messages
// and global variables, each collection cleared before it is refilled. LoadFromFile goes through
// TProjectFileReader and a scratch project instead.
void TDialogueProject::FromJSON(const QJsonObject& obj)
{
    ReadHeaderJSON(obj);
    ClearNodes();
    const QJsonArray nodes = OptionalArray(obj, "nodes");
    // Room for every node is reserved up front, since each element of "nodes" becomes one node.
    FNodes.reserve(size_t(nodes.size()));
    for (const QJsonValue& v : nodes)
        ReadNodeJSON(v);
    FFloatMessages.clear();
    for (const QJsonValue& v : OptionalArray(obj, "floatMessages"))
        ReadFloatMessageJSON(v);
    FGlobalVars.clear();
    for (const QJsonValue& v : OptionalArray(obj, "globalVars"))
        ReadGlobalVarJSON(v);
}

// Every key read here must also be listed in HeaderKeys in model/ProjectFileReader.cpp. That
// reader builds the header object from those keys only, so a key missing from that list is never
// seen when a file is loaded.
void TDialogueProject::ReadHeaderJSON(const QJsonObject& obj)
{
    const TObjectReader r(obj, QString());
    FName = r.String("name");
    FNPCName = r.String("npcName");
    FNPCScript = r.String("npcScript");
    FNPCScriptCode = r.OptionalString("npcScriptCode");
    // Runs only after both npcScript and npcScriptCode have been read, so it sees both values.
    MoveCodeOutOfScriptName();
    FDescription = r.String("description");
    FVersion = r.String("version");
    FAuthor = r.String("author");
    FStartNodeID = r.String("startNodeId");
    FActiveLocale = r.String("activeLocale");

    // A missing date, or one that is not a string, becomes the current time. A string goes to
    // DateTimeText::Parse with the current time already in place.
    auto readDate = [&](const char* key) {
        TDateTime value = DateTimeText::Now();
        const QJsonValue v = obj.value(QLatin1String(key));
        if (v.isString())
            DateTimeText::Parse(v.toString(), value);
        return value;
    };
    FCreatedDate = readDate("createdDate");
    FModifiedDate = readDate("modifiedDate");

    // Locales and tags are each stored as a single comma-separated string and split by CommaText.
    FLocales = CommaText::Split(r.String("locales"));
    FTags = CommaText::Split(r.String("tags"));
    FGameScript = ReadGameScript(obj.value(QLatin1String("gameScript")));
    // Strict, unlike the game script: a malformed translation throws with where it is.
    FTranslations = ReadTranslations(obj.value(QLatin1String("translations")));
    // Optional and lenient: what is not a string is passed over.
    FProjectDictionary.clear();
    // A value that is not an array gives an empty dictionary, and entries that are empty or not
    // strings are left out.
    for (const QJsonValue& word : obj.value(QLatin1String("projectDictionary")).toArray())
        if (word.isString() && !word.toString().isEmpty())
            FProjectDictionary.append(word.toString());
}

// The type and ID are read first to construct the node, and FromJSON then reads the rest. Errors
// in these two keys carry no node context, since the ID is not yet known.
void TDialogueProject::ReadNodeJSON(const QJsonValue& v)
{
    const QJsonObject nodeObj = ElementObject(v, "nodes", QString());
    const TObjectReader nr(nodeObj, QString());
    const TNodeType type = nr.Enum<TNodeType>("type", NodeTypeCount);
    const QString id = nr.String("id");
    auto node = std::make_unique<TDialogueNode>(id, type);
    node->FromJSON(nodeObj);
    AppendNode(std::move(node));
}

void TDialogueProject::ReadFloatMessageJSON(const QJsonValue& v)
{
    auto fm = std::make_unique<TFloatMessage>();
    fm->FromJSON(ElementObject(v, "floatMessages", QString()));
    FFloatMessages.push_back(std::move(fm));
}

// Both key and value are required; a number in either loads as its text. A key seen twice fails
// the load and names the key.
void TDialogueProject::ReadGlobalVarJSON(const QJsonValue& v)
{
    const TObjectReader gr(ElementObject(v, "globalVars", QString()), QStringLiteral(" (global variable)"));
    const QString key = gr.String("key");
    const QString value = gr.String("value");
    if (FGlobalVars.contains(key))
        throw EDialogueError(QStringLiteral("Duplicate global variable key: %1").arg(key));
    FGlobalVars.insert(key, value);
}

// Writes a byte-order mark, the JSON text and a closing CRLF, then commits. It returns true or
// throws and never returns false.
bool TDialogueProject::SaveToFile(const QString& aPath)
{
    // A failed save leaves the previous file as it was.
    TAtomicFileWriter file(aPath);
    if (!file.Open())
        throw EDialogueError(file.Error());
    // The byte-order mark that LoadFromFile strips before parsing.
    QByteArray bytes("\xEF\xBB\xBF");
    {
        // The sink writes through `bytes` and the file's device. The trailing line break is
        // appended before Drain, so it is written out with the rest of the text.
        TJsonTextSink sink(bytes, file.Device());
        WriteProject(sink, *this);
        bytes += "\r\n";
        sink.Drain();
    }
    // A write the sink could not make is reported here.
    if (!file.Commit())
        throw EDialogueError(file.Error());

    // The path, the modified flag and the date change only after Commit has succeeded, so a failed
    // save leaves this project's state as it was.
    FFilePath = aPath;
    FModified = false;
    FModifiedDate = DateTimeText::Now();
    return true;
}

// Returns false for a missing path, a directory, or text that is not JSON. It throws when the file
// is too large, cannot be opened, holds JSON that is not an object, or holds a malformed project.
bool TDialogueProject::LoadFromFile(const QString& aPath)
{
    QFileInfo info(aPath);
    if (!info.exists() || info.isDir())
        return false;
    // Refused unread: reading a file far larger than any project would
    // take memory in proportion before saying it is not one.
    if (info.size() > TProjectFileReader::MaxFileBytes)
        throw EDialogueError(QStringLiteral("The file \"%1\" is too large to be a project (%2 MB; project files "
                                            "are limited to %3 MB)")
                                 .arg(aPath)
                                 .arg(info.size() / (1024 * 1024))
                                 .arg(TProjectFileReader::MaxFileBytes / (1024 * 1024)));
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        throw EDialogueError(QStringLiteral("Cannot open file \"%1\". %2").arg(aPath, file.errorString()));
    QByteArray bytes = file.readAll();
    file.close();
    // Strips the byte-order mark that SaveToFile writes, so the reader starts at the JSON itself.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    // Filled into a scratch project first: a file that fails half-way
    // leaves this project exactly as it was.
    TDialogueProject loaded;
    // An EDialogueError thrown while reading comes out of this call and leaves this project
    // untouched, because only `loaded` has been written to.
    switch (TProjectFileReader::Read(bytes, loaded)) {
    case TProjectFileReader::roLoaded:
        break;
    case TProjectFileReader::roNotJson:
        return false;
    case TProjectFileReader::roNotObject:
        throw EDialogueError(QStringLiteral("The project file \"%1\" does not hold a JSON object").arg(aPath));
    }
    // Content moves over only after a full, successful read, and the file then counts as saved at
    // this path.
    TakeContentFrom(loaded);
    FFilePath = aPath;
    FModified = false;
    return true;
}
