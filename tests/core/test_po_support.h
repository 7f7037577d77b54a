#pragma once
// Helpers of the PO file tests: what msgfmt says about a file, and a PO
// file filled in as a translator's tool would.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

namespace PoSupport {

inline bool HaveMsgfmt() { return !QStandardPaths::findExecutable(QStringLiteral("msgfmt")).isEmpty(); }

// What msgfmt --check --check-format says about a file; empty when clean.
// A template keeps the one header warning every template has.
inline QString MsgfmtComplaints(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("msgfmt"), { QStringLiteral("--check"), QStringLiteral("--check-format"),
                                              QStringLiteral("-o"), QStringLiteral("/dev/null"), path });
    if (!process.waitForFinished(60000))
        return QStringLiteral("msgfmt did not finish");
    QString text = QString::fromLocal8Bit(process.readAllStandardError());
    if (path.endsWith(QLatin1String(".pot")))
        text.remove(QRegularExpression(QStringLiteral("[^\n]*'Language' still has the initial default value\n?")));
    if (process.exitCode() != 0 && text.isEmpty())
        text = QStringLiteral("exit status %1").arg(process.exitCode());
    return text.trimmed();
}

// Every empty translation of a PO text filled with `prefix` and its source.
inline QString Filled(QString po, const QString& prefix)
{
    static const QRegularExpression entry(QStringLiteral("msgid \"((?:[^\"\\\\]|\\\\.)+)\"\nmsgstr \"\""));
    return po.replace(entry, QStringLiteral("msgid \"\\1\"\nmsgstr \"") + prefix + QStringLiteral("\\1\""));
}

}
