// Export -> import -> export is a fixed point for generated projects, and the
// imported project keeps everything the format carries.

#include "interchange/FMFExporter.h"
#include "interchange/FMFImporter.h"
#include "model/TextEncoding.h"
#include "tests/core/test_fmf_generator.h"
#include "tests/support/TestSupport.h"

#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Seeds 1 to SeedCount each give one generated project.
const unsigned SeedCount = 400;

QString Export(const TDialogueProject& project)
{
    TFMFExporter exporter;
    const TFMFExportResult result = exporter.ExportToText(&project);
    // A failed export fails the test but the text is still returned.
    EXPECT_TRUE(result.Success);
    return result.Text;
}

std::unique_ptr<TDialogueProject> Import(const QString& text)
{
    TFMFImporter importer;
    std::unique_ptr<TDialogueProject> project;
    EXPECT_TRUE(importer.ImportFromText(text, project).Success);
    return project;
}

// The format has one kind of line break.
QString Breaks(QString text)
{
    // CRLF is replaced first so it becomes one LF: "a\r\nb" gives "a\nb", where replacing CR first
    // would give "a\n\nb".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// How the writer names what an ID refers to.
class TNames {
public:
    explicit TNames(const TDialogueProject& project)
    {
        for (int i = 0; i < project.NodeCount(); ++i)
            if (!FNames.contains(project.NodeAt(i)->ID()))
                FNames.insert(project.NodeAt(i)->ID(), QStringLiteral("Node%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    }
    QString operator()(const QString& id) const { return id.isEmpty() ? id : FNames.value(id, id); }

private:
    QHash<QString, QString> FNames;
};

// The condition type read back after writing: reputation, karma and quest flags return as global
// variables, time of day and companion as local variables, the rest as they were.
TConditionType WrittenType(TConditionType type)
{
    switch (type) {
    case ctReputation:
    case ctKarma:
    case ctQuestFlag: return ctGlobalVar;
    case ctTimeOfDay:
    case ctCompanion: return ctLocalVar;
    default: return type;
    }
}

// The form a script takes after writing and reading: empty lines between CRLFs are dropped and any
// line break left inside a line becomes CRLF. "a\r\n\r\nb\r\n" gives "a\r\nb".
QString ScriptAsWritten(const QString& code)
{
    return Breaks(code.split(QLatin1String("\r\n"), Qt::SkipEmptyParts).join(QLatin1String("\r\n")))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// Checks what must survive one export and import: texts with line breaks made LF, node IDs turned
// into writer names, condition types folded as WrittenType says.
void ExpectCarried(const TDialogueProject& source, const TDialogueProject& read, unsigned seed)
{
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const TNames name(source);
    EXPECT_EQ(read.NPCName(), Breaks(source.NPCName()));
    EXPECT_EQ(read.NPCScript(), source.NPCScript());
    EXPECT_EQ(read.Description(), Breaks(source.Description()));
    QMap<QString, QString> vars;
    for (auto it = source.GlobalVars().cbegin(); it != source.GlobalVars().cend(); ++it)
        vars.insert(it.key(), Breaks(it.value()));
    EXPECT_EQ(read.GlobalVars(), vars);

    ASSERT_EQ(read.FloatMessages().size(), source.FloatMessages().size());
    for (size_t i = 0; i < source.FloatMessages().size(); ++i) {
        EXPECT_EQ(read.FloatMessages()[i]->ID, Breaks(source.FloatMessages()[i]->ID));
        EXPECT_EQ(read.FloatMessages()[i]->Text, Breaks(source.FloatMessages()[i]->Text));
    }

    ASSERT_EQ(read.NodeCount(), source.NodeCount());
    if (source.NodeCount() > 0) {
        const bool startKnown = source.FindNode(source.StartNodeID()) != nullptr;
        // A start that names a node comes back as that node's written name; an empty or unknown
        // start comes back as Node001, the first node.
        EXPECT_EQ(read.StartNodeID(), startKnown ? name(source.StartNodeID()) : QStringLiteral("Node001"));
    }
    for (int n = 0; n < source.NodeCount(); ++n) {
        const TDialogueNode& s = *source.NodeAt(n);
        const TDialogueNode& r = *read.NodeAt(n);
        SCOPED_TRACE(testing::Message() << "node " << n);
        EXPECT_EQ(r.ID(), QStringLiteral("Node%1").arg(n + 1, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(r.Text(), Breaks(s.Text()));
        EXPECT_EQ(r.Notes(), Breaks(s.Notes()));
        QStringList sourceCode, readCode;
        // Scripts holding only whitespace are not written, so they are left out of the expected
        // list.
        for (const auto& script : s.Scripts())
            if (!script->ScriptCode.trimmed().isEmpty())
                sourceCode << ScriptAsWritten(script->ScriptCode);
        for (const auto& script : r.Scripts())
            readCode << script->ScriptCode.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                            .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        EXPECT_EQ(readCode, sourceCode);

        ASSERT_EQ(r.PlayerOptions().size(), s.PlayerOptions().size());
        for (size_t i = 0; i < s.PlayerOptions().size(); ++i) {
            const TPlayerOption& so = *s.PlayerOptions()[i];
            const TPlayerOption& ro = *r.PlayerOptions()[i];
            SCOPED_TRACE(testing::Message() << "option " << i);
            EXPECT_EQ(ro.Text, Breaks(so.Text));
            EXPECT_EQ(ro.IsHidden, so.IsHidden);
            EXPECT_EQ(ro.HasSkillCheck, so.HasSkillCheck);
            if (so.HasSkillCheck) {
                // A skill check option links to the check, named from the option index and the
                // node's written name, not to its old target.
                EXPECT_EQ(ro.TargetNodeID, QStringLiteral("SkillCheck_%1_%2").arg(i).arg(r.ID()));
                EXPECT_EQ(ro.SkillCheck.Skill, so.SkillCheck.Skill);
                EXPECT_EQ(ro.SkillCheck.Difficulty, so.SkillCheck.Difficulty);
                EXPECT_EQ(ro.SkillCheck.SuccessNodeID, name(so.SkillCheck.SuccessNodeID));
                EXPECT_EQ(ro.SkillCheck.FailureNodeID, name(so.SkillCheck.FailureNodeID));
            } else {
                EXPECT_EQ(ro.TargetNodeID, name(so.TargetNodeID));
            }
            ASSERT_EQ(ro.Conditions.size(), so.Conditions.size());
            for (int c = 0; c < so.Conditions.size(); ++c) {
                const TCondition& sc = so.Conditions[c];
                const TCondition& rc = ro.Conditions[c];
                EXPECT_EQ(rc.CondType, WrittenType(sc.CondType)) << c;
                EXPECT_EQ(rc.Value, Breaks(sc.Value)) << c;
                // For ctRandom only type and value are compared.
                if (sc.CondType != ctRandom) {
                    EXPECT_EQ(rc.Variable, sc.Variable) << c;
                    EXPECT_EQ(rc.Operator, sc.Operator) << c;
                }
            }
        }
    }
}

}

TEST(FMFProperty, ExportImportExportIsAFixedPoint)
{
    // Export, import and export again: the two texts must match, and then the imported project
    // must hold what the source did.
    for (unsigned seed = 1; seed <= SeedCount; ++seed) {
        TFMFProjectGenerator generator(seed);
        const auto source = generator.Make();
        const QString first = Export(*source);
        const auto read = Import(first);
        ASSERT_TRUE(read);
        const QString second = Export(*read);
        // Compared line by line so a failure shows the line that differs.
        const QStringList firstLines = first.split(QLatin1String("\r\n"));
        const QStringList secondLines = second.split(QLatin1String("\r\n"));
        for (qsizetype i = 0; i < std::min(firstLines.size(), secondLines.size()); ++i)
            ASSERT_EQ(secondLines[i].toStdString(), firstLines[i].toStdString()) << "seed " << seed << ", line " << i + 1;
        // The counts are compared after the loop so a differing line is reported before a length
        // mismatch.
        ASSERT_EQ(secondLines.size(), firstLines.size()) << "seed " << seed;
        ExpectCarried(*source, *read, seed);
        // Stops at the first failing seed so one failure is not reported for every later seed.
        if (HasFatalFailure() || HasFailure())
            return;
    }
}

TEST(FMFProperty, FilesInTheAnsiCodePageAreAFixedPointAfterOneTrip)
{
    QTemporaryDir dir;
    const QString firstPath = dir.filePath(QStringLiteral("first.fmf"));
    const QString secondPath = dir.filePath(QStringLiteral("second.fmf"));
    for (unsigned seed = 1; seed <= 60; ++seed) {
        TFMFProjectGenerator generator(seed * 7919);
        const auto source = generator.Make();
        TFMFExporter exporter;
        ASSERT_TRUE(exporter.ExportToFile(source.get(), firstPath).Success);
        TFMFImporter importer;
        std::unique_ptr<TDialogueProject> read;
        ASSERT_TRUE(importer.ImportFromFile(firstPath, read).Success);
        ASSERT_TRUE(exporter.ExportToFile(read.get(), secondPath).Success);
        // Characters the code page cannot hold were written as "?" the
        // first time; from then on the bytes stay as they are.
        EXPECT_EQ(TestSupport::ReadFile(secondPath), TestSupport::ReadFile(firstPath)) << "seed " << seed * 7919;
        // The first file holds the text export of the source converted with TextEncoding::ToAnsi.
        EXPECT_EQ(TestSupport::ReadFile(firstPath), TextEncoding::ToAnsi(Export(*source)));
    }
}

TEST(FMFProperty, EveryConditionValueIsAFixedPoint)
{
    // Quotes and backslashes in every position: a custom-code value is quoted
    // twice, so its escapes must nest without losing a character.
    const char* const values[] = {
        "50", "", "a b", "say \"hi\"", "\"", "\"\"", "\"quoted\"", "\\", "a\\", "\\\"", "\\\\", "a\\\\\"b",
        "C:\\Games\\new", "x\\ny", "x\\ty", "line\nbreak", "tab\there", "crlf\r\nend", "{ } , ;",
        "link_next", "LINK_NEXT NONE", "-5", "global_var(\"GVAR_X\") == 1", "Grüße 日本",
    };
    // Each value goes once as a custom-code condition and once as a global variable value,
    // followed by a second condition whose value must still read as "1", so the first value cannot
    // swallow the clause after it.
    for (const TConditionType type : { ctRandom, ctGlobalVar }) {
        for (const char* value : values) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " value [" << value << "]");
            TDialogueProject project;
            TPlayerOption* option = project.AddNode(ntNPCDialogue)->AddOption();
            option->Conditions << TCondition { type, type == ctRandom ? QString() : QStringLiteral("v"), coEQ,
                                               QString::fromUtf8(value) };
            option->Conditions << TCondition { ctLocalVar, QStringLiteral("after"), coGT, QStringLiteral("1") };
            const QString first = Export(project);
            const auto read = Import(first);
            ASSERT_TRUE(read);
            const TPlayerOption& got = *read->NodeAt(0)->PlayerOptions().at(0);
            ASSERT_EQ(got.Conditions.size(), 2);
            // Line breaks in a value come back as LF.
            EXPECT_EQ(got.Conditions[0].Value, Breaks(QString::fromUtf8(value)));
            EXPECT_EQ(got.Conditions[1].Value, QStringLiteral("1"));
            // The second export must repeat the first exactly.
            EXPECT_EQ(Export(*read), first);
        }
    }
}
