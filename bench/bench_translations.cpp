// The translators' round trip at size: PO export and PO import of a
// translated project beside the localization pack export of the same
// project, and how each grows from 10 000 to 50 000 nodes. Prints ratios of
// one run, in processor time (the machine is shared), each run in a child
// process on a fresh heap.

#include "bench/BenchTiming.h"
#include "bench/ProjectGenerator.h"
#include "export/ExportLog.h"
#include "export/GameMessageNumbering.h"
#include "export/TranslationCatalogue.h"
#include "interchange/FormatRegistry.h"
#include "interchange/PoImporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString Locale = QStringLiteral("de-DE");

struct TFigures {
    double Pack = 0, PoExport = 0, PoImport = 0;
};

bool Write(const QString& key, const QString& locale, TDialogueProject& project, const QString& path)
{
    TExportLog log;
    TFormatContext context{ TExportOptions(), log };
    context.Options.OutputPath = path;
    context.Options.LocaleFilter = locale;
    const TDialogueFormat* format = locale.isEmpty() ? TFormatRegistry::Instance().Writer(key)
                                                     : TFormatRegistry::Instance().LocaleWriter(key);
    return format->Write(&project, context).Success;
}

TFigures Measure(int nodes, const QString& dir)
{
    TDialogueProject project;
    GenerateProject(project, nodes);
    project.SetName(QStringLiteral("Bench"));
    // Numbered and fully translated, as a project is when it comes back.
    TGameMessageNumbering::Assign(project);
    TLocaleTranslations& de = project.Translations()[Locale];
    const TTranslationCatalogue catalogue(project);
    for (const TTranslationEntry* e : catalogue.Translatable())
        de.Messages.insert(e->Number, { QStringLiteral("DE ") + e->Source, e->Source });
    const TTranslationTable translated = project.Translations();
    const int lines = int(de.Messages.size());
    const int runs = nodes >= 50000 ? 3 : 5;

    const QString pack = dir + QStringLiteral("/pack_%1.json").arg(nodes);
    const QString po = dir + QStringLiteral("/de_%1.po").arg(nodes);
    TFigures f;
    f.Pack = BenchTiming::BestCpuSecondsInChild(runs, [&] {
        if (!Write(QStringLiteral("loc"), QString(), project, pack))
            std::printf("pack export failed\n");
    });
    f.PoExport = BenchTiming::BestCpuSecondsInChild(runs, [&] {
        if (!Write(QStringLiteral("po"), Locale, project, po))
            std::printf("PO export failed\n");
    });
    f.PoImport = BenchTiming::BestCpuSecondsInChild(runs, [&] {
        project.Translations().clear();
        const TPoImportReport report = TPoImporter::Import(project, Locale, po);
        if (!report.Success || report.Applied != lines)
            std::printf("PO import failed: %d of %d applied\n", report.Applied, lines);
    });
    project.Translations() = translated;
    std::printf("%6d nodes, %d lines: pack export %.3fs, PO export %.3fs (%.2f x, target <= 1.5), "
                "PO import %.3fs (%.2f x, target <= 1.5)\n",
                nodes, lines, f.Pack, f.PoExport, f.PoExport / f.Pack, f.PoImport, f.PoImport / f.Pack);
    std::fflush(stdout);
    return f;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const TFigures at10k = Measure(10000, dir.path());
    const TFigures at50k = Measure(50000, dir.path());
    std::printf("scaling 50k / 10k: PO export %.2f, PO import %.2f (target <= 6)\n", at50k.PoExport / at10k.PoExport,
                at50k.PoImport / at10k.PoImport);
    return 0;
}
