/*
 * Holds the model's name and colour tables, and the node and project methods that keep the
 * project's ID index in step with its node list. Links between nodes are IDs, so FindNode and
 * GetConnectedNodes go through a lazy hash from each ID to the first node that has it.
 * RebuildIndex rebuilds that hash whenever FIndexValid is false. Appends keep the hash current,
 * while removals, renames and ambiguous inserts only clear the flag. The same rebuild recounts the
 * highest "Node" number that MakeNode builds new IDs from, and notes whether any ID repeats.
 */
#include "model/DialogueTypes.h"

#include "model/DateTimeText.h"
#include "model/JsonText.h"

#include <QUuid>

#include <algorithm>

const char* const NodeTypeNames[NodeTypeCount] = {
    "NPC Dialogue", "Player Reply", "Conditional", "Random", "Script",
    "Combat Trigger", "Quest Update", "Trade", "End Dialogue", "Comment"};

const char* const ScriptEventIdentifiers[ScriptEventCount] = {
    "seOnDialogueStart", "seOnNodeEnter", "seOnOptionSelected", "seOnSkillCheck",
    "seOnQuestUpdate", "seOnCombatStart", "seOnDialogueEnd"};

const char* const SkillNames[SkillTypeCount] = {
    "Speech", "Barter", "Science", "Repair", "Lockpick", "Sneak", "Medicine",
    "Survival", "Gambling", "Energy Weapons", "Small Guns", "Big Guns"};

const char* const ReactionNames[ReactionCount] = {"Good", "Neutral", "Bad"};

const char* const OperatorSymbols[ConditionOperatorCount] = {"==", "!=", "<", ">", "<=", ">="};

const TColor DefaultNodeColors[NodeTypeCount] = {
    RGBToColor(0x0F, 0x1F, 0x2B), RGBToColor(0x10, 0x2B, 0x10), RGBToColor(0x08, 0x1A, 0x26),
    RGBToColor(0x26, 0x1A, 0x08), RGBToColor(0x20, 0x08, 0x20), RGBToColor(0x08, 0x08, 0x20),
    RGBToColor(0x20, 0x20, 0x08), RGBToColor(0x08, 0x18, 0x20), RGBToColor(0x10, 0x10, 0x10),
    RGBToColor(0x18, 0x18, 0x18)};

TColor DefaultColorFor(int nodeType)
{
    if (nodeType < 0 || nodeType >= NodeTypeCount)
        return DefaultNodeColors[ntNPCDialogue];
    return DefaultNodeColors[nodeType];
}

QString GenerateShortID()
{
    // Id128 has no braces or dashes, so the first 12 characters are all hex digits.
    const QString digits = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    return QStringLiteral("N_") + digits.left(12);
}

TPlayerOption::TPlayerOption() : ID(GenerateShortID()) {}

TFloatMessage::TFloatMessage() : ID(GenerateShortID()) {}

// ---------------------------------------------------------------------------

TDialogueNode::TDialogueNode(const QString& aID, TNodeType aType)
    : FNodeType(aType), FColor(DefaultColorFor(aType)), FID(aID)
{
}

void TDialogueNode::SetID(const QString& value)
{
    // Setting the same ID returns early, so the owner's index is not invalidated for nothing; a
    // node without an owner has no index to update.
    if (FID == value)
        return;
    FID = value;
    if (FOwner)
        FOwner->NodeIDChanged();
}

TPlayerOption* TDialogueNode::AddOption()
{
    FPlayerOptions.push_back(std::make_unique<TPlayerOption>());
    return FPlayerOptions.back().get();
}

TNodeScript* TDialogueNode::AddScript()
{
    FScripts.push_back(std::make_unique<TNodeScript>());
    return FScripts.back().get();
}

// ---------------------------------------------------------------------------

TDialogueProject::TDialogueProject()
    : FName(QStringLiteral("New Dialogue")),
      FVersion(QStringLiteral("1.0.7")),
      FActiveLocale(QStringLiteral("en-US"))
{
    FLocales << QStringLiteral("en-US");
    FCreatedDate = DateTimeText::Now();
    FModifiedDate = FCreatedDate;
}

TDialogueProject::~TDialogueProject() = default;

int TDialogueProject::IndexOfNode(const TDialogueNode* node) const
{
    for (size_t i = 0; i < FNodes.size(); ++i)
        if (FNodes[i].get() == node)
            return int(i);
    return -1;
}

namespace {
// The number after "Node", or -1 when the ID is not of that shape.
qint64 NodeNumberOf(const QString& id)
{
    // Example: "Node007" gives 7 and "Node" gives -1; an ID that starts with Node but has no plain
    // number after it, such as "NodeA", gives 0.
    if (id.size() < 5 || !id.startsWith(QLatin1String("Node")))
        return -1;
    bool ok = false;
    const qint64 n = QStringView(id).mid(4).toLongLong(&ok);
    return ok ? n : 0;
}
}

std::unique_ptr<TDialogueNode> TDialogueProject::MakeNode(TNodeType aType) const
{
    // The highest number is kept with the ID index, so adding many nodes
    // stays linear; removals and renames recount it once.
    if (!FIndexValid)
        RebuildIndex();
    // Example: with 41 as the highest number the ID is Node042; the width of 3 is only a minimum,
    // so 1234 gives Node1235.
    const QString id = QStringLiteral("Node%1").arg(FMaxNodeNumber + 1, 3, 10, QLatin1Char('0'));
    auto node = std::make_unique<TDialogueNode>(id, aType);
    // Only the first node of an empty project gets the start flag, and only on the node itself;
    // StartNodeID is not changed.
    if (FNodes.empty())
        node->SetIsStartNode(true);
    return node;
}

TDialogueNode* TDialogueProject::AddNode(TNodeType aType)
{
    TDialogueNode* added = AppendNode(MakeNode(aType));
    FModified = true;
    return added;
}

TDialogueNode* TDialogueProject::AppendNode(std::unique_ptr<TDialogueNode> node)
{
    node->FOwner = this;
    TDialogueNode* raw = node.get();
    FNodes.push_back(std::move(node));
    // While the index is valid it is extended in place, which keeps repeated AddNode calls linear.
    // A repeated ID leaves the earlier node in the hash, matching list order, and only sets the
    // duplicate flag.
    if (FIndexValid) {
        if (!FIndex.contains(raw->ID()))
            FIndex.insert(raw->ID(), raw);
        else
            FHasDuplicateIDs = true;
        FMaxNodeNumber = std::max(FMaxNodeNumber, NodeNumberOf(raw->ID()));
    }
    return raw;
}

void TDialogueProject::RemoveNode(const QString& aID)
{
    // The search runs from the end, so when IDs repeat, the last node with the ID is removed,
    // while FindNode returns the first.
    for (size_t i = FNodes.size(); i-- > 0;) {
        if (FNodes[i]->ID() == aID) {
            FNodes.erase(FNodes.begin() + qsizetype(i));
            FIndexValid = false;
            FModified = true;
            return;
        }
    }
}

void TDialogueProject::DeleteNode(TDialogueNode* node)
{
    const int index = IndexOfNode(node);
    if (index < 0)
        return;
    FNodes.erase(FNodes.begin() + index);
    FIndexValid = false;
    FModified = true;
}

std::unique_ptr<TDialogueNode> TDialogueProject::TakeNode(int index)
{
    if (index < 0 || index >= NodeCount())
        return nullptr;
    std::unique_ptr<TDialogueNode> node = std::move(FNodes[size_t(index)]);
    FNodes.erase(FNodes.begin() + index);
    node->FOwner = nullptr;
    // The index stays right without a rebuild unless another node shares the
    // ID or the highest number has to be counted again.
    if (FIndexValid && !FHasDuplicateIDs && NodeNumberOf(node->ID()) < FMaxNodeNumber)
        FIndex.remove(node->ID());
    else
        FIndexValid = false;
    return node;
}

TDialogueNode* TDialogueProject::InsertNode(int index, std::unique_ptr<TDialogueNode> node)
{
    if (!node)
        return nullptr;
    // An out-of-range index is clamped: -1 inserts at the front and any index past the end
    // appends.
    index = std::clamp(index, 0, NodeCount());
    node->FOwner = this;
    TDialogueNode* raw = node.get();
    FNodes.insert(FNodes.begin() + index, std::move(node));
    if (FIndexValid) {
        if (FIndex.contains(raw->ID())) {
            FHasDuplicateIDs = true;
            FIndexValid = false;   // which one comes first may have changed
        } else {
            FIndex.insert(raw->ID(), raw);
            FMaxNodeNumber = std::max(FMaxNodeNumber, NodeNumberOf(raw->ID()));
        }
    }
    return raw;
}

void TDialogueProject::ClearNodes()
{
    FNodes.clear();
    FIndex.clear();
    // An empty list has a valid, empty index, so the next lookup needs no rebuild.
    FMaxNodeNumber = 0;
    FHasDuplicateIDs = false;
    FIndexValid = true;
}

void TDialogueProject::RebuildIndex() const
{
    FIndex.clear();
    FIndex.reserve(qsizetype(FNodes.size()));
    FMaxNodeNumber = 0;
    FHasDuplicateIDs = false;
    for (const auto& node : FNodes) {
        if (!FIndex.contains(node->ID()))
            FIndex.insert(node->ID(), node.get());
        else
            FHasDuplicateIDs = true;
        FMaxNodeNumber = std::max(FMaxNodeNumber, NodeNumberOf(node->ID()));
    }
    FIndexValid = true;
}

TDialogueNode* TDialogueProject::FindNode(const QString& aID) const
{
    if (!FIndexValid)
        RebuildIndex();
    return FIndex.value(aID, nullptr);
}

QVector<TDialogueNode*> TDialogueProject::GetConnectedNodes(const QString& aNodeID) const
{
    QVector<TDialogueNode*> result;
    const TDialogueNode* node = FindNode(aNodeID);
    if (!node)
        return result;
    // Option and skill-check targets go through addOnce so each node appears once. The next-node
    // link is appended first, so when it resolves it is always the first result, and an option
    // leading to the same node adds nothing. Empty or unknown IDs are skipped.
    auto addOnce = [&](const QString& id) {
        if (id.isEmpty())
            return;
        TDialogueNode* target = FindNode(id);
        if (target && !result.contains(target))
            result.append(target);
    };
    if (!node->NextNodeID().isEmpty())
        if (TDialogueNode* next = FindNode(node->NextNodeID()))
            result.append(next);
    for (const auto& option : node->PlayerOptions()) {
        addOnce(option->TargetNodeID);
        if (option->HasSkillCheck) {
            addOnce(option->SkillCheck.SuccessNodeID);
            addOnce(option->SkillCheck.FailureNodeID);
        }
    }
    return result;
}

void TDialogueProject::TakeContentFrom(TDialogueProject& other)
{
    FNodes = std::move(other.FNodes);
    // A moved-from container is left valid but unspecified, so the lists are cleared explicitly,
    // and the other project's index is reset to its valid empty state so it stays usable.
    other.FNodes.clear();
    for (auto& node : FNodes)
        node->FOwner = this;
    FIndexValid = false;
    other.FIndex.clear();
    other.FMaxNodeNumber = 0;
    other.FIndexValid = true;
    FFloatMessages = std::move(other.FFloatMessages);
    other.FFloatMessages.clear();
    FGlobalVars = std::move(other.FGlobalVars);
    FTags = std::move(other.FTags);
    FLocales = std::move(other.FLocales);
    FProjectDictionary = std::move(other.FProjectDictionary);
    FGameScript = std::move(other.FGameScript);
    FTranslations = std::move(other.FTranslations);
    FCreatedDate = other.FCreatedDate;
    FModifiedDate = other.FModifiedDate;
    FName = other.FName;
    FFilePath = other.FFilePath;
    FNPCName = other.FNPCName;
    FNPCScript = other.FNPCScript;
    FNPCScriptCode = other.FNPCScriptCode;
    FModified = other.FModified;
    FStartNodeID = other.FStartNodeID;
    FDescription = other.FDescription;
    FVersion = other.FVersion;
    FAuthor = other.FAuthor;
    FActiveLocale = other.FActiveLocale;
}

void TDialogueProject::MoveCodeOutOfScriptName()
{
    // A name without CR or LF is left as it is. Otherwise the name comes first in the code,
    // followed by CRLF and any code already there, and the name becomes empty.
    if (!FNPCScript.contains(QLatin1Char('\n')) && !FNPCScript.contains(QLatin1Char('\r')))
        return;
    FNPCScriptCode = FNPCScriptCode.isEmpty() ? FNPCScript : FNPCScript + QLatin1String("\r\n") + FNPCScriptCode;
    FNPCScript.clear();
}
