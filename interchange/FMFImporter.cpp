/*
 * Builds a new dialogue project from FMF text. ImportFromText splits the text into lines and
 * resets every per-import member. ReadTopLevel then walks the lines with the shared cursor FPos
 * and hands each block keyword to a reader, which moves FPos past that block's closing line. Node
 * readers write straight into the project. Skill checks, global variables and start conditions are
 * only gathered in temporary lists at this stage. Finish attaches and applies those lists, and
 * LayOut then places the nodes on a grid.
 */
#include "interchange/FMFImporter.h"

#include "interchange/FMFText.h"
#include "model/TextEncoding.h"

#include <QFile>
#include <QFileInfo>

using FMFText::FindOutsideQuotes;
using FMFText::ReadQuoted;
using FMFText::ReadQuotedConditionValue;
using FMFText::StartsWithKeyword;
using FMFText::TrimLine;

namespace {

// Separator used when several lines are joined into node text, node notes or custom code.
const QLatin1String CRLF("\r\n");

// Substring matching of skill-check names against node names is the one
// step whose cost grows with nodes times checks; past this many compared
// characters in one import it finds nothing more, so no file can stall it.
const qint64 NameSearchBudget = 200'000'000;

// Each CR, LF or CR LF pair ends a line, and empty lines between breaks are kept. For example,
// "a\r\nb\n\nc" gives "a", "b", "" and "c". The results are views into `text`, so `text` must
// outlive them.
QVector<QStringView> SplitLines(QStringView text)
{
    QVector<QStringView> lines;
    // Capacity hint only, assuming about one line per 32 characters.
    lines.reserve(text.size() / 32 + 1);
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // A CR LF pair is a single break; without this skip its LF would produce an extra empty
        // line.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A last line without a terminator is kept, while a trailing break adds no empty line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Only a space splits words here, not a TAB. Text without a space is returned whole.
QStringView FirstWord(QStringView text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

// Returns an empty view when there is no space, so a lone word has nothing after it.
QStringView AfterFirstWord(QStringView text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? QStringView() : TrimLine(text.mid(blank + 1));
}

// Integer value of a key = value line, or `fallback` when it is not one.
int IntOr(QStringView text, int fallback)
{
    bool ok = false;
    // Text that is not a decimal number, or is out of int range, leaves `ok` false and gives the
    // fallback.
    const int n = text.toInt(&ok, 10);
    return ok ? n : fallback;
}

// Pairs a lower-case FMF type word with the condition type it is read as.
struct TConditionWord {
    const char* Word;
    TConditionType Type;
};

// Matched by prefix in this order, and the first hit wins. ConditionTypeWord writes reputation,
// karma and quest-flag conditions as GLOBAL_VARIABLE, so when read back those become ctGlobalVar.
// A CHECK_CUSTOM_CODE clause is read as ctRandom.
const TConditionWord ConditionWords[] = {
    {"local_variable", ctLocalVar},   {"global_variable", ctGlobalVar}, {"check_stat", ctStatCheck},
    {"check_skill", ctSkillCheck},    {"player_has_item", ctInventory}, {"check_custom_code", ctRandom},
    {"reputation", ctReputation},     {"karma", ctKarma},               {"quest_state", ctQuestFlag},
};

struct TOperatorText {
    const char* Text;
    TConditionOperator Operator;
};

// Two-character operators come before their one-character prefixes. That way ">= 5" matches ">="
// and is not read as ">" with the value "= 5".
const TOperatorText OperatorTexts[] = {
    {">=", coGTE}, {"<=", coLTE}, {">", coGT}, {"<", coLT}, {"==", coEQ}, {"!=", coNEQ},
};

// Needs a whole-word match, so "gold>=10" is not an operator word and ReadCondition takes it as a
// variable name.
bool IsOperatorWord(QStringView word)
{
    for (const TOperatorText& op : OperatorTexts)
        if (word == QLatin1String(op.Text))
            return true;
    return false;
}

// Any code unit up to and including space counts as blank, the same rule TrimLine uses.
bool IsBlank(QChar c) { return c.unicode() <= ' '; }

// "link_next" standing as a word of its own, so a value such as
// MY_LINK_NEXT_FLAG is not cut inside.
qsizetype FindLinkNext(QStringView text)
{
    // Example: in "MY_LINK_NEXT_FLAG LINK_NEXT" the hit at index 3 follows "_" and is rejected.
    // The search then resumes one character later and accepts the hit at index 18.
    const QLatin1String word("link_next");
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(word, from, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
        const qsizetype after = at + word.size();
        if ((at == 0 || IsBlank(text[at - 1])) && (after == text.size() || IsBlank(text[after])))
            return at;
        from = at + 1;
    }
}

// The node's text or notes, handed over so that appending to it does not
// copy it: a node with very many NPCTEXT lines stays linear to read.
QString TakeText(TDialogueNode& node)
{
    QString text = node.Text();
    // Clearing the node's own copy leaves `text` unshared, so the caller's appends grow it in
    // place instead of detaching a copy.
    node.SetText(QString());
    return text;
}

QString TakeNotes(TDialogueNode& node)
{
    QString notes = node.Notes();
    node.SetNotes(QString());
    return notes;
}

// Whether `text` starts with a minus sign and digits that are not all zero
// ("-0" is no negative number); any length of digits.
bool IsNegativeNumber(QStringView text)
{
    // Only characters up to the first non-zero digit are checked. "-5;" therefore counts as
    // negative, while "-0", "-00" and "-" do not.
    if (!text.startsWith(QLatin1Char('-')))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9')
            return false;
        if (c != '0')
            return true;
    }
    return false;
}

// Pieces of `text` between commas that stand outside quoted values.
QVector<QStringView> SplitClauses(QStringView text)
{
    // A quoted span is skipped whole, so a comma inside it does not split. `a == "x,y", b` gives
    // `a == "x,y"` and ` b`. The result always has at least one clause: empty text gives one empty
    // clause.
    QVector<QStringView> clauses;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('"')) {
            // An unclosed quote makes ClosingQuote return the text length, which ends the loop and
            // leaves the rest in the last clause.
            i = FMFText::ClosingQuote(text, i);
        } else if (text[i] == QLatin1Char(',')) {
            clauses.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    clauses.append(text.mid(start));
    return clauses;
}

}

TFMFImporter::TFMFImporter() = default;
TFMFImporter::~TFMFImporter() = default;

QStringView TFMFImporter::Current() const
{
    // Indexes FLines at FPos without a check, so it is only called while lines remain.
    return TrimLine(FLines[FPos]);
}

bool TFMFImporter::CurrentStartsWith(QLatin1String keyword) const
{
    return StartsWithKeyword(Current(), keyword);
}

bool TFMFImporter::CurrentContains(QLatin1String text) const
{
    // Case-insensitive search anywhere in the trimmed current line, quoted values included.
    return Current().contains(text, Qt::CaseInsensitive);
}

TFMFImportResult TFMFImporter::ImportFromFile(const QString& APath, std::unique_ptr<TDialogueProject>& AProject)
{
    // The caller's project is dropped first, so after a thrown error it holds nothing.
    AProject.reset();
    QFile file(APath);
    // Open failures are thrown as EDialogueError, not returned in the result. A directory is
    // rejected with a message of its own.
    if (QFileInfo(APath).isDir())
        throw EDialogueError(QStringLiteral("Cannot open file \"%1\". Is a directory").arg(APath));
    if (!file.open(QIODevice::ReadOnly))
        throw EDialogueError(QStringLiteral("Cannot open file \"%1\". %2").arg(APath, file.errorString()));
    QString text = TextEncoding::DecodeText(file.readAll());
    file.close();

    TFMFImportResult result = ImportFromText(text, AProject);
    // Only a successful import is renamed, to the file name without its last suffix: "talk.v2.fmf"
    // gives "talk.v2".
    if (result.Success && AProject)
        AProject->SetName(QFileInfo(APath).completeBaseName());
    return result;
}

// Every member is reset so that one importer can run several imports. The three passes must run in
// this order. Finish needs every node and skill check already read, and LayOut needs the start
// node ID that Finish sets.
TFMFImportResult TFMFImporter::ImportFromText(const QString& AText, std::unique_ptr<TDialogueProject>& AProject)
{
    // FLines holds views into AText, so AText must stay alive until the lines are cleared below.
    FLines = SplitLines(AText);
    FPos = 0;
    FErrors.clear();
    FWarnings = 0;
    FNodeMap.clear();
    FTempSkillChecks.clear();
    FGlobalVars.clear();
    FStartConditions.clear();
    FStartNodeID.clear();
    FCurrentNode = nullptr;
    FUpperNames.clear();
    FNameSearchWork = 0;

    FProject = std::make_unique<TDialogueProject>();
    // Placeholder name; ImportFromFile replaces it on success.
    FProject->SetName(QStringLiteral("Imported from .FMF"));

    ReadTopLevel();
    Finish();
    LayOut();

    // Dropped before returning: the lines point into AText, and FNodeMap points into the project
    // being handed over.
    FLines.clear();
    FCurrentNode = nullptr;
    FNodeMap.clear();
    AProject = std::move(FProject);

    TFMFImportResult result;
    // Success depends only on recorded errors; warnings are counted but do not fail the import.
    result.Success = FErrors.isEmpty();
    result.Errors = FErrors;
    result.WarningCount = FWarnings;
    result.NodeCount = AProject->NodeCount();
    // A non-owning pointer into the project now held by AProject.
    result.Project = AProject.get();
    return result;
}

// ---------------------------------------------------------------------------
// Top level and the simple blocks.

void TFMFImporter::ReadTopLevel()
{
    // Each branch either advances FPos or calls a reader that moves past at least the current
    // line, so the loop always ends.
    while (!AtEnd()) {
        const QStringView line = Current();
        // Lines starting with "/", "*" or "#" are treated as comments, which also covers block
        // comment continuation lines.
        if (line.isEmpty() || line.startsWith(QLatin1Char('/')) || line.startsWith(QLatin1Char('*'))
            || line.startsWith(QLatin1Char('#'))) {
            ++FPos;
        } else if (StartsWithKeyword(line, QLatin1String("vars"))) {
            ReadVars();
        } else if (StartsWithKeyword(line, QLatin1String("npcname"))) {
            QString value;
            if (ReadQuoted(line, 0, value))
                FProject->SetNPCName(value);
            ++FPos;
        } else if (StartsWithKeyword(line, QLatin1String("location"))) {
            QString value;
            if (ReadQuoted(line, 0, value)) {
                // Files written from projects whose name held code.
                FProject->SetNPCScript(value);
                FProject->MoveCodeOutOfScriptName();
            }
            ++FPos;
        } else if (StartsWithKeyword(line, QLatin1String("description"))) {
            QString value;
            if (ReadQuoted(line, 0, value))
                FProject->SetDescription(value);
            ++FPos;
        } else if (StartsWithKeyword(line, QLatin1String("start_conditions"))) {
            ReadStartConditions();
        } else if (StartsWithKeyword(line, QLatin1String("floatnode"))) {
            ReadFloatNode();
        } else if (StartsWithKeyword(line, QLatin1String("node "))) {
            ReadNode();
        } else {
            ++FPos;   // UNKNOWN_DESC, KNOWN_DESC, DETAILED_DESC and anything unknown
        }
    }
}

void TFMFImporter::ReadVars()
{
    // The block ends at a line starting with "}". Lines other than "local var" entries are
    // skipped, and a block that is never closed runs to the end of the text.
    for (++FPos; !AtEnd(); ++FPos) {
        const QStringView line = Current();
        if (line.startsWith(QLatin1Char('}'))) {
            ++FPos;
            return;
        }
        if (StartsWithKeyword(line, QLatin1String("local var")))
            ReadVarEntry(line);
    }
}

void TFMFImporter::ReadVarEntry(QStringView line)
{
    // mid(9) skips the nine characters of "local var". Example: `LOCAL VAR gold NOTES "start";`
    // gives name "gold" and rest `NOTES "start";`, and the value read from it is "start".
    const QStringView entry = TrimLine(line.mid(9));
    const QStringView name = FirstWord(entry);
    const QStringView rest = AfterFirstWord(entry);
    if (name.isEmpty())
        return;
    QString value;
    const qsizetype notes = rest.indexOf(QLatin1String("notes"), 0, Qt::CaseInsensitive);
    if (notes >= 0) {
        // notes + 6 skips "notes" and the character after it. The min() keeps the offset inside
        // `rest` when "notes" ends the text.
        const QStringView remainder = TrimLine(rest.mid(std::min(notes + 6, rest.size())));
        if (remainder.startsWith(QLatin1Char('"'))) {
            // The quotes delimit the value; a ";" after them ends the
            // statement and one inside them belongs to the value.
            if (FMFText::ClosingQuote(remainder, 0) < remainder.size())
                ReadQuoted(remainder, 0, value);
        } else {
            // An unquoted value such as `hp NOTES 10;` gives "10" once its ";" is dropped.
            QStringView bare = remainder;
            if (bare.endsWith(QLatin1Char(';')))
                bare.chop(1);
            value = bare.toString();
        }
    }
    // Finish splits each entry at its first "=", so the value may hold "=" of its own.
    FGlobalVars << name.toString() + QLatin1Char('=') + value;
}

void TFMFImporter::ReadStartConditions()
{
    // The loop starts on the START_CONDITIONS line itself, so a target on that line counts too.
    // Only a line starting with "};" ends the block.
    for (; !AtEnd(); ++FPos) {
        const QStringView line = Current();
        if (line.startsWith(QLatin1String("};"))) {
            ++FPos;
            return;
        }
        QString target;
        // Stored with a "target=" prefix; Finish strips those seven characters and uses only the
        // first entry.
        if (line.contains(QLatin1String("cond target_node"), Qt::CaseInsensitive) && ReadQuoted(line, 0, target))
            FStartConditions << QStringLiteral("target=") + target;
    }
}

void TFMFImporter::ReadFloatNode()
{
    QString id;
    // The message ID is the first quoted value on the FLOATNODE line.
    const bool named = ReadQuoted(Current(), 0, id);
    QString text;
    bool haveText = false;
    for (++FPos; !AtEnd(); ++FPos) {
        const QStringView line = Current();
        if (line.startsWith(QLatin1Char('}'))) {
            ++FPos;
            break;
        }
        // Each line that starts with a quote adds one piece, and pieces are joined with " | ". For
        // example, lines "Die!" and "Run!" give "Die! | Run!".
        if (StartsWithKeyword(line, QLatin1String("notes")) || !line.startsWith(QLatin1Char('"')))
            continue;
        QString piece;
        ReadQuoted(line, 0, piece);
        text += haveText ? QStringLiteral(" | ") + piece : piece;
        haveText = true;
    }
    // A FLOATNODE line without any quote names nothing; its block is read
    // past and dropped.
    if (!named)
        return;
    auto message = std::make_unique<TFloatMessage>();
    message->ID = id;
    message->Text = text;
    message->Category = QStringLiteral("FloatHostile");
    message->Priority = 5;
    message->Weight = 1;
    message->TimedDuration = 3.0f;
    message->IsAmbient = false;
    message->IsCombatTaunt = true;
    FProject->FloatMessages().push_back(std::move(message));
}

// ---------------------------------------------------------------------------
// Nodes.

TDialogueNode* TFMFImporter::NodeForName(const QString& name)
{
    // A name seen again returns the node already made, so NODE blocks that share a name fill one
    // node.
    if (TDialogueNode* known = FNodeMap.value(name, nullptr))
        return known;
    // Made as AddNode makes nodes (the first of a project is marked as a
    // start node, the project becomes modified), without its search for the
    // next free number: the name is the ID.
    auto node = std::make_unique<TDialogueNode>(name, ntNPCDialogue);
    // The first node made becomes the start node. Finish may still set the project's start ID to
    // another node.
    if (FProject->NodeCount() == 0) {
        node->SetIsStartNode(true);
        FStartNodeID = name;
    }
    // The speaker is the NPC name known at this moment, so an NPCNAME line after a node does not
    // reach that node.
    node->SetSpeaker(FProject->NPCName());
    TDialogueNode* added = FProject->AppendNode(std::move(node));
    FProject->SetModified(true);
    // FNodeMap holds non-owning pointers into the project's node list.
    FNodeMap.insert(name, added);
    return added;
}

void TFMFImporter::ReadNode()
{
    QString name;
    const bool named = ReadQuoted(Current(), 0, name);
    // A NODE line without any quote names no node: its block is read into
    // a scratch node and dropped.
    std::unique_ptr<TDialogueNode> scratch;
    TDialogueNode* node = nullptr;
    if (named) {
        node = NodeForName(name);
    } else {
        // The scratch node is owned here and destroyed on return, together with its text, options
        // and scripts.
        scratch = std::make_unique<TDialogueNode>(QString(), ntNPCDialogue);
        node = scratch.get();
    }
    FCurrentNode = node;
    ++FPos;
    ReadNodeHeader(*node);
    ReadNodeBody(*node);
    FCurrentNode = nullptr;
}

bool TFMFImporter::ReadEmbeddedBlock(QStringView line, TDialogueNode& node)
{
    // These two blocks may stand in a node's header or body. Each reader moves FPos past its own
    // block, so the caller continues without advancing. Skill checks are only stored here and
    // attached to options later, by name.
    if (StartsWithKeyword(line, QLatin1String("insert_custom_code"))) {
        ReadCustomCode(node);
        return true;
    }
    if (StartsWithKeyword(line, QLatin1String("define_skill_check"))) {
        ReadSkillCheck();
        return true;
    }
    return false;
}

void TFMFImporter::ReadNodeHeader(TDialogueNode& node)
{
    // Reads up to the line starting with "{". Only NOTES and embedded blocks count here, and every
    // other header line is skipped.
    while (!AtEnd()) {
        const QStringView line = Current();
        if (line.startsWith(QLatin1Char('{'))) {
            ++FPos;
            return;
        }
        if (ReadEmbeddedBlock(line, node))
            continue;
        QString value;
        if (StartsWithKeyword(line, QLatin1String("notes")) && ReadQuoted(line, 0, value))
            node.SetNotes(value);
        ++FPos;
    }
}

void TFMFImporter::ReadNodeBody(TDialogueNode& node)
{
    // Reads up to the line starting with "}". A NOTES line replaces the whole notes, including any
    // female-text lines appended before it.
    while (!AtEnd()) {
        const QStringView line = Current();
        if (line.startsWith(QLatin1Char('}'))) {
            ++FPos;
            return;
        }
        if (ReadEmbeddedBlock(line, node))
            continue;
        if (StartsWithKeyword(line, QLatin1String("options"))) {
            ReadOptions(node);
            continue;
        }
        QString value;
        if (StartsWithKeyword(line, QLatin1String("notes"))) {
            if (ReadQuoted(line, 0, value))
                node.SetNotes(value);
        } else if (StartsWithKeyword(line, QLatin1String("npctext"))) {
            if (ReadQuoted(line, 0, value)) {
                // Repeated NPCTEXT lines are joined with CR LF: "Hi" then "Bye" gives "Hi\r\nBye".
                QString text = TakeText(node);
                if (!text.isEmpty())
                    text += CRLF;
                text += value;
                node.SetText(text);
            }
        } else if (StartsWithKeyword(line, QLatin1String("npcfemaletext"))) {
            // Female text is kept only when the node already has text. It is added to the notes as
            // a "[Female]: …" line, and a CR LF always comes first, even when the notes were
            // empty.
            if (ReadQuoted(line, 0, value) && !value.isEmpty() && !node.Text().isEmpty()) {
                QString notes = TakeNotes(node);
                notes += CRLF;
                notes += QLatin1String("[Female]: ");
                notes += value;
                node.SetNotes(notes);
            }
        }
        ++FPos;
    }
}

void TFMFImporter::ReadOptions(TDialogueNode& node)
{
    // Only lines starting with "int=" become options. Their order gives the option indexes that
    // AttachSkillChecks relies on.
    for (++FPos; !AtEnd(); ++FPos) {
        const QStringView line = Current();
        if (line.startsWith(QLatin1Char('}'))) {
            ++FPos;
            return;
        }
        if (StartsWithKeyword(line, QLatin1String("int=")))
            ReadOptionLine(node, line);
    }
}

void TFMFImporter::ReadOptionLine(TDialogueNode& node, QStringView line)
{
    // Keywords are looked for outside quoted values, so a reply that says
    // "linkto" or "conditions" keeps its text and its target.
    const QLatin1String reactionKey("reaction=");
    const qsizetype reactionAt = FindOutsideQuotes(line, reactionKey);
    // When REACTION= is present, PLAYERTEXT, LINKTO, CONDITIONS and the gender tests are looked
    // for only after it. Example: `INT=1 REACTION=REACTION_BAD PLAYERTEXT "Bye" LINKTO "Node002"`
    // gives a hidden option with text "Bye" that targets Node002.
    const QStringView r = reactionAt >= 0 ? line.mid(reactionAt + reactionKey.size()) : line;

    bool hidden = false;
    if (reactionAt >= 0) {
        const QStringView word = TrimLine(r);
        // The writer marks hidden options REACTION_BAD; a negative number
        // from other files means the same.
        if (StartsWithKeyword(word, QLatin1String("reaction_bad")))
            hidden = true;
        else
            hidden = IsNegativeNumber(word);
    }
    // Case-insensitive and outside quotes, but written with no blanks around "=". An option
    // limited to either gender is imported as hidden.
    if (FindOutsideQuotes(r, QLatin1String("gender=male")) >= 0
        || FindOutsideQuotes(r, QLatin1String("gender=female")) >= 0)
        hidden = true;

    TPlayerOption* option = node.AddOption();
    option->IsHidden = hidden;
    const qsizetype textAt = FindOutsideQuotes(r, QLatin1String("playertext"));
    if (textAt >= 0)
        ReadQuoted(r, textAt + 10, option->Text);
    const qsizetype linkAt = FindOutsideQuotes(r, QLatin1String("linkto"));
    if (linkAt >= 0)
        ReadQuoted(r, linkAt + 6, option->TargetNodeID);
    const qsizetype conditionsAt = FindOutsideQuotes(r, QLatin1String("conditions"));
    if (conditionsAt >= 0)
        option->Conditions = ReadConditions(r.mid(conditionsAt));
}

QVector<TCondition> TFMFImporter::ReadConditions(QStringView text) const
{
    QVector<TCondition> conditions;
    // The first "{" outside quotes opens the body, and the next "}" outside quotes after it closes
    // it. Without a closing brace the body runs to the end.
    const qsizetype open = FindOutsideQuotes(text, QLatin1String("{"));
    if (open < 0)
        return conditions;
    const qsizetype close = FindOutsideQuotes(text, QLatin1String("}"), open + 1);
    const QStringView body = text.mid(open + 1, (close < 0 ? text.size() : close) - open - 1);
    // Clauses that start with no known type word are dropped without notice.
    for (QStringView clause : SplitClauses(body)) {
        TCondition condition;
        if (ReadCondition(TrimLine(clause), condition))
            conditions.append(condition);
    }
    return conditions;
}

bool TFMFImporter::ReadCondition(QStringView clause, TCondition& condition) const
{
    const TConditionWord* found = nullptr;
    for (const TConditionWord& word : ConditionWords)
        if (StartsWithKeyword(clause, QLatin1String(word.Word))) {
            found = &word;
            break;
        }
    if (!found)
        return false;
    // Each condition read here is joined with AND.
    condition = TCondition();
    condition.CondType = found->Type;
    condition.BoolOp = boAND;
    QStringView rest = TrimLine(clause.mid(qsizetype(strlen(found->Word))));

    // The writer puts a custom-code value in quotes of its own, around the
    // value as it writes it elsewhere (bare, or quoted when it must be).
    if (found->Type == ctRandom && rest.startsWith(QLatin1Char('"'))) {
        // The outer quotes are decoded first, and quoted inner text is decoded again. The raw
        // value `"\"x y\""` gives `"x y"` and then `x y`.
        QString inner;
        ReadQuotedConditionValue(rest, 0, inner);
        if (inner.startsWith(QLatin1Char('"')))
            ReadQuotedConditionValue(inner, 0, condition.Value);
        else
            condition.Value = inner;
        return true;
    }

    // With no variable the writer puts the operator first.
    const QStringView first = FirstWord(rest);
    // Example: `LOCAL_VARIABLE gold >= 10` gives variable "gold", ">=" and value "10".
    // `GLOBAL_VARIABLE == 5` has no variable. The operator must be separated from the name by a
    // space.
    if (!IsOperatorWord(first)) {
        condition.Variable = first.toString();
        rest = AfterFirstWord(rest);
    }
    // Without any operator text the condition is an equality test: `LOCAL_VARIABLE flag` gives
    // "flag" == "".
    condition.Operator = coEQ;
    for (const TOperatorText& op : OperatorTexts)
        if (rest.startsWith(QLatin1String(op.Text))) {
            condition.Operator = op.Operator;
            rest = TrimLine(rest.mid(qsizetype(strlen(op.Text))));
            break;
        }
    if (rest.startsWith(QLatin1Char('"'))) {
        // Quoted by the writer because the value is not a plain word.
        ReadQuotedConditionValue(rest, 0, condition.Value);
    } else {
        // A bare value ends at LINK_NEXT, so `10 LINK_NEXT "Node003"` gives "10".
        const qsizetype linkNext = FindLinkNext(rest);
        condition.Value = TrimLine(linkNext < 0 ? rest : rest.left(linkNext)).toString();
    }
    return true;
}

void TFMFImporter::SkipPastOpeningBrace()
{
    // The raw line is searched, so the "{" may stand on the keyword line itself, and any lines
    // before it are skipped. Without a brace the cursor ends at the end of the text.
    while (!AtEnd() && !FLines[FPos].contains(QLatin1Char('{')))
        ++FPos;
    if (!AtEnd())
        ++FPos;
}

void TFMFImporter::ReadCustomCode(TDialogueNode& node)
{
    SkipPastOpeningBrace();
    QString code;
    bool any = false;
    // Only lines that start with a quote are code, joined with CR LF. A "}" inside such a line
    // does not end the block.
    for (; !AtEnd(); ++FPos) {
        const QStringView line = Current();
        if (line.startsWith(QLatin1Char('}'))) {
            ++FPos;
            break;
        }
        if (!line.startsWith(QLatin1Char('"')))
            continue;
        QString piece;
        ReadQuoted(line, 0, piece);
        if (any)
            code += CRLF;
        code += piece;
        any = true;
    }
    // A block without a quoted line adds no script.
    if (!any)
        return;
    // All the code becomes one enabled script that runs on node enter.
    TNodeScript* script = node.AddScript();
    script->EventType = seOnNodeEnter;
    script->IsEnabled = true;
    script->ScriptCode = code;
}

void TFMFImporter::ReadSkillCheck()
{
    // mid(18) skips the 18 letters of "define_skill_check", and the first word after it names the
    // check.
    const QString name = FirstWord(TrimLine(Current().mid(18))).toString();
    SkipPastOpeningBrace();
    TSkillCheck check;
    check.Difficulty = 50;
    for (; !AtEnd(); ++FPos) {
        const QStringView line = Current();
        if (line.startsWith(QLatin1Char('}'))) {
            ++FPos;
            break;
        }
        // Lines of the form key = value; lines without "=" are skipped, and a trailing ";" is
        // dropped from the value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QStringView key = TrimLine(line.left(eq));
        QStringView value = TrimLine(line.mid(eq + 1));
        if (value.endsWith(QLatin1Char(';')))
            value = TrimLine(value.chopped(1));
        if (key.compare(QLatin1String("skill_num"), Qt::CaseInsensitive) == 0) {
            // A number outside the skill list (or none) means the first skill.
            const int skill = IntOr(value, 0);
            check.Skill = (skill >= 0 && skill < SkillTypeCount) ? TSkillType(skill) : skSpeech;
        } else if (key.compare(QLatin1String("difficulty_modifier"), Qt::CaseInsensitive) == 0) {
            // A difficulty that is not a number keeps the default of 50.
            check.Difficulty = IntOr(value, 50);
        } else if (key.compare(QLatin1String("onsuccess"), Qt::CaseInsensitive) == 0
                   || key.compare(QLatin1String("onfailure"), Qt::CaseInsensitive) == 0) {
            // "ONSUCCESS => Node002;" splits at its "=" into the key and "> Node002".
            QStringView target = value;
            if (target.startsWith(QLatin1Char('>')))
                target = TrimLine(target.mid(1));
            const bool success = key.compare(QLatin1String("onsuccess"), Qt::CaseInsensitive) == 0;
            (success ? check.SuccessNodeID : check.FailureNodeID) = target.toString();
        }
    }
    // Checks are attached only after all nodes are read. When two checks land on the same option,
    // the later one wins.
    FTempSkillChecks.append(qMakePair(name, check));
}

// ---------------------------------------------------------------------------
// Finishing.

void TFMFImporter::Finish()
{
    // Runs first so that checks see every node and option. The first START_CONDITIONS target then
    // overrides the start ID set for the first node made.
    AttachSkillChecks();
    if (!FStartConditions.isEmpty())
        FStartNodeID = FStartConditions.first().mid(7);
    for (const QString& entry : std::as_const(FGlobalVars)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        FProject->GlobalVars().insert(entry.left(eq), entry.mid(eq + 1));
    }
    // A start ID naming no existing node is still stored, but no node gets the start flag from it.
    if (!FStartNodeID.isEmpty()) {
        FProject->SetStartNodeID(FStartNodeID);
        if (TDialogueNode* start = FProject->FindNode(FStartNodeID))
            start->SetIsStartNode(true);
    } else if (FProject->NodeCount() > 0) {
        TDialogueNode* first = FProject->NodeAt(0);
        first->SetIsStartNode(true);
        FProject->SetStartNodeID(first->ID());
    }
}

void TFMFImporter::AttachSkillChecks()
{
    // The node comes from the check's name and the option index from its second "_" part.
    // "SKILLCHECK_0_Node005" gives option 0 of Node005. "Node002_1" gives option 1 of the first
    // node whose ID the name contains. A name without a numeric second part, or whose index is
    // past the node's options, is skipped.
    for (const auto& [name, check] : std::as_const(FTempSkillChecks)) {
        TDialogueNode* node = NodeForSkillCheck(name);
        if (!node)
            continue;
        const QStringList parts = name.split(QLatin1Char('_'));
        bool isIndex = false;
        const int index = parts.size() >= 2 ? parts[1].toInt(&isIndex, 10) : -1;
        if (!isIndex || index < 0 || index >= int(node->PlayerOptions().size()))
            continue;
        TPlayerOption& option = *node->PlayerOptions()[size_t(index)];
        // A check without outcome nodes still belongs to the option that
        // links to it; dropping it would lose its skill and difficulty.
        const bool hasOutcome = !check.SuccessNodeID.isEmpty() || !check.FailureNodeID.isEmpty();
        // A check with no outcome nodes is attached only when the option's target is the check's
        // own name.
        if (!hasOutcome && option.TargetNodeID != name)
            continue;
        option.HasSkillCheck = true;
        option.SkillCheck = check;
    }
}

TDialogueNode* TFMFImporter::NodeForSkillCheck(const QString& name) const
{
    // Tried in order: an exact node name, then for "skillcheck_" names the text after the last
    // "_", then any node ID contained in the name.
    if (TDialogueNode* named = FNodeMap.value(name, nullptr))
        return named;
    if (StartsWithKeyword(name, QLatin1String("skillcheck_")))
        return FNodeMap.value(name.mid(name.lastIndexOf(QLatin1Char('_')) + 1), nullptr);
    return NodeNamedInside(name);
}

TDialogueNode* TFMFImporter::NodeNamedInside(const QString& name) const
{
    // The upper-case ID cache is rebuilt whenever the node count no longer matches it.
    if (FUpperNames.size() != FProject->NodeCount()) {
        FUpperNames.clear();
        FUpperNames.reserve(FProject->NodeCount());
        for (const auto& node : FProject->Nodes())
            FUpperNames << node->ID().toUpper();
    }
    const QString upper = name.toUpper();
    // The first node in project order whose ID is contained in the name wins. Once the budget is
    // spent, this and every later search in the same import returns null, because the counter is
    // reset only in ImportFromText.
    for (int i = 0; i < FUpperNames.size(); ++i) {
        FNameSearchWork += upper.size() + FUpperNames[i].size();
        if (FNameSearchWork > NameSearchBudget)
            return nullptr;
        if (upper.contains(FUpperNames[i]))
            return FProject->NodeAt(i);
    }
    return nullptr;
}

void TFMFImporter::LayOut()
{
    if (FProject->NodeCount() == 0)
        return;
    TDialogueNode* start = FProject->FindNode(FProject->StartNodeID());
    if (start) {
        // The start node goes to the top-left corner. The other nodes fill a grid four columns
        // wide, 320 apart across and 200 apart down: the sixth one (placed 5) lands at (360, 240).
        start->SetX(40);
        start->SetY(40);
    }
    int placed = 0;
    for (const auto& node : FProject->Nodes()) {
        if (node.get() == start)
            continue;
        node->SetX(40 + 320 * (placed % 4));
        node->SetY(40 + 200 * (placed / 4));
        ++placed;
    }
}
