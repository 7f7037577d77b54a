/*
 * Wraps one libgettextpo file handle. Each library call that can report runs inside Guarded under
 * a TReportScope, so its callbacks land in that call's TReports. A fatal report longjmps back to
 * Guarded, which then returns false. Messages are added through one iterator made lazily and moved
 * past the last message, and they are read back with a fresh iterator that decodes by the charset
 * the header declares.
 */
#include "export/GettextPoFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <csetjmp>
#include <cstdlib>
#include <gettext-po.h>

namespace {

// What the library reports during one call. A fatal error must not return
// to the library: the handler jumps back to the call's start, so nothing
// with a destructor may live between the two.
struct TReports {
    // Report puts PO_SEVERITY_WARNING reports into Warnings and every other severity, fatal
    // included, into Errors.
    QStringList Errors;
    QStringList Warnings;
    std::jmp_buf Back;
    // True only while a call runs inside Guarded; a fatal report at any other time aborts instead
    // of jumping.
    bool CanJump = false;
};
// Per thread, so calls on different threads each collect only their own reports.
thread_local TReports* Current = nullptr;

QString Place(const char* filename, size_t lineno)
{
    if (!filename)
        return QString();
    QString place = QString::fromLocal8Bit(filename);
    // size_t(-1) marks an unknown line, which leaves only the file: "de.po:12: " or "de.po: ".
    if (lineno != size_t(-1))
        place += QLatin1Char(':') + QString::number(qulonglong(lineno));
    return place + QStringLiteral(": ");
}

void Report(int severity, const char* filename, size_t lineno, const char* text)
{
    // Reports that arrive with no collector installed are dropped.
    if (!Current)
        return;
    const QString line = Place(filename, lineno) + QString::fromLocal8Bit(text).trimmed();
    if (severity == PO_SEVERITY_WARNING)
        Current->Warnings << line;
    else
        Current->Errors << line;
}

extern "C" void OnError(int severity, po_message_t, const char* filename, size_t lineno, size_t, int,
                        const char* text)
{
    Report(severity, filename, lineno, text);
    // Once the fatal report is recorded, control never goes back to the library: it either jumps
    // to Guarded or ends the program.
    if (severity == PO_SEVERITY_FATAL_ERROR) {
        if (Current && Current->CanJump)
            std::longjmp(Current->Back, 1);
        std::abort();   // the library may not go on, and there is nowhere to return to
    }
}

extern "C" void OnError2(int severity, po_message_t, const char* filename1, size_t lineno1, size_t, int,
                         const char* text1, po_message_t, const char* filename2, size_t lineno2, size_t, int,
                         const char* text2)
{
    // The first location of a pair is recorded as a plain error, so a fatal pair jumps only once,
    // through OnError on the second location.
    Report(severity == PO_SEVERITY_FATAL_ERROR ? PO_SEVERITY_ERROR : severity, filename1, lineno1, text1);
    OnError(severity, nullptr, filename2, lineno2, 0, 0, text2);
}

const po_xerror_handler Handler = { OnError, OnError2 };

// The reports of one call; restores the previous collector when done.
class TReportScope {
public:
    // Collectors nest: the destructor restores the previous one.
    explicit TReportScope(TReports& reports) : FPrevious(Current) { Current = &reports; }
    ~TReportScope() { Current = FPrevious; }
private:
    TReports* FPrevious;
};

QByteArray Utf8(const QString& text) { return text.toUtf8(); }
QString FromUtf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Runs `call` with the reports collected; false when it ended in a fatal
// error. Kept free of objects with destructors around the jump. What the
// library held at that moment (the open file of a read, its partial
// catalogue) is left behind: a small leak per broken file, against a
// library that would otherwise end the program.
template <class F>
bool Guarded(TReports& reports, F call)
{
    reports.CanJump = true;
    // A non-zero return means OnError longjmped here, so the call is abandoned and reported as
    // unfinished.
    if (setjmp(reports.Back) != 0) {
        reports.CanJump = false;
        return false;
    }
    call();
    reports.CanJump = false;
    return true;
}

} // namespace

TGettextPoFile::TGettextPoFile(po_file* file) : FFile(file) {}

TGettextPoFile::~TGettextPoFile()
{
    if (FAppender)
        po_message_iterator_free(FAppender);
    if (FFile)
        po_file_free(FFile);
}

std::unique_ptr<TGettextPoFile> TGettextPoFile::Create()
{
    return std::unique_ptr<TGettextPoFile>(new TGettextPoFile(po_file_create()));
}

std::unique_ptr<TGettextPoFile> TGettextPoFile::Read(const QString& path, QStringList& errors, QStringList& warnings)
{
    TReports reports;
    TReportScope scope(reports);
    const QByteArray name = QFile::encodeName(path);
    po_file_t file = nullptr;
    // `name` is declared before Guarded, so its bytes stay valid for the whole library call.
    const bool finished = Guarded(reports, [&] { file = po_file_read(name.constData(), &Handler); });
    errors += reports.Errors;
    warnings += reports.Warnings;
    // After a fatal error the handle is lost with the library's state.
    if (!finished || !file || !reports.Errors.isEmpty()) {
        if (finished && file)
            po_file_free(file);
        // A failed read always leaves at least one error in the caller's list, even when the
        // library reported none.
        if (errors.isEmpty())
            errors << QStringLiteral("%1: cannot be read").arg(path);
        return nullptr;
    }
    return std::unique_ptr<TGettextPoFile>(new TGettextPoFile(file));
}

QStringList TGettextPoFile::Check() const
{
    TReports reports;
    TReportScope scope(reports);
    // Guarded's result is ignored: after a fatal error, the errors gathered up to that point are
    // still returned.
    Guarded(reports, [&] { po_file_check_all(FFile, &Handler); });
    return reports.Errors;
}

bool TGettextPoFile::Write(QByteArray& bytes, QString& error) const
{
    // The library writes only to a named file: a private temporary one,
    // read back so the caller can put it in place atomically.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        error = QStringLiteral("No temporary folder for the PO file: ") + folder.errorString();
        return false;
    }
    // The file lives inside the QTemporaryDir, which is removed with it when this method returns,
    // so the bytes are read before then.
    const QString path = folder.filePath(QStringLiteral("out.po"));
    const QByteArray name = QFile::encodeName(path);
    TReports reports;
    TReportScope scope(reports);
    po_file_t written = nullptr;
    const bool finished = Guarded(reports, [&] { written = po_file_write(FFile, name.constData(), &Handler); });
    // As with Read, any error report fails the write even when the library returned a handle.
    if (!finished || !written || !reports.Errors.isEmpty()) {
        error = reports.Errors.isEmpty() ? QStringLiteral("The PO file could not be written")
                                         : reports.Errors.join(QLatin1Char('\n'));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    bytes = file.readAll();
    return true;
}

QString TGettextPoFile::HeaderField(const QString& name) const
{
    // The header of the default domain; a file without one gives an empty field.
    const char* header = po_file_domain_header(FFile, nullptr);
    if (!header)
        return QString();
    // po_header_field returns a malloc'd copy, or null when the field is missing, which FromUtf8
    // turns into an empty string.
    char* value = po_header_field(header, Utf8(name).constData());
    const QString text = FromUtf8(value).trimmed();
    std::free(value);
    return text;
}

QString TGettextPoFile::Charset() const
{
    const QString type = HeaderField(QStringLiteral("Content-Type"));
    const qsizetype at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    // "text/plain; charset=ISO-8859-1" gives "ISO-8859-1": the text after "charset=" up to the
    // next ";", trimmed.
    const QString charset = at < 0 ? QString() : type.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed();
    // A template's placeholder, or nothing: the bytes are taken as UTF-8.
    if (charset.isEmpty() || charset == QLatin1String("CHARSET") || charset.compare(QLatin1String("ASCII"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("UTF-8");
    return charset;
}

bool TGettextPoFile::CanDecode() const
{
    const QString charset = Charset();
    // Any other charset is decodable when Qt's QStringDecoder knows its name.
    return charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
        || QStringDecoder(charset.toLatin1().constData()).isValid();
}

struct po_message_iterator* TGettextPoFile::Appender()
{
    if (!FAppender) {
        // Made once; walking it to the end makes every later insert append after the file's
        // existing messages.
        FAppender = po_message_iterator(FFile, nullptr);
        // Past every message already there.
        while (po_next_message(FAppender)) {
        }
    }
    return FAppender;
}

void TGettextPoFile::SetHeader(const QList<QPair<QString, QString>>& fields, bool fuzzy)
{
    QByteArray header;
    for (const auto& field : fields)
        header += Utf8(field.first) + ": " + Utf8(field.second) + "\n";
    po_message_t message = po_message_create();
    // An empty msgid without context marks the header entry, which Messages skips when reading.
    po_message_set_msgid(message, "");
    po_message_set_msgstr(message, header.constData());
    po_message_set_fuzzy(message, fuzzy ? 1 : 0);
    po_message_insert(Appender(), message);
}

void TGettextPoFile::Append(const TNewMessage& m)
{
    po_message_t message = po_message_create();
    // A null Context leaves msgctxt unset, while an empty but non-null one writes msgctxt "".
    if (!m.Context.isNull())
        po_message_set_msgctxt(message, Utf8(m.Context).constData());
    po_message_set_msgid(message, Utf8(m.Id).constData());
    po_message_set_msgstr(message, Utf8(m.Text).constData());
    if (!m.ExtractedComment.isEmpty())
        po_message_set_extracted_comments(message, Utf8(m.ExtractedComment).constData());
    if (!m.PreviousId.isNull())
        po_message_set_prev_msgid(message, Utf8(m.PreviousId).constData());
    if (!m.ReferenceFile.isEmpty())
        po_message_add_filepos(message, Utf8(m.ReferenceFile).constData(), size_t(m.ReferenceLine));
    po_message_set_fuzzy(message, m.Fuzzy ? 1 : 0);
    po_message_insert(Appender(), message);
}

QVector<TGettextPoFile::TReadMessage> TGettextPoFile::Messages() const
{
    QVector<TReadMessage> list;
    const QString charset = Charset();
    const bool utf8 = charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    const QByteArray charsetName = charset.toLatin1();
    auto decode = [&](const char* text) {
        if (!text)
            return QString();
        if (utf8)
            return QString::fromUtf8(text);
        // One decoder per string; a charset Qt does not know falls back to Latin-1.
        QStringDecoder decoder(charsetName.constData());
        return decoder.isValid() ? decoder.decode(QByteArrayView(text)) : QString::fromLatin1(text);
    };
    po_message_iterator_t it = po_message_iterator(FFile, nullptr);
    while (po_message_t m = po_next_message(it)) {
        const char* id = po_message_msgid(m);
        const char* context = po_message_msgctxt(m);
        // Only an empty msgid without context is the header; an empty msgid with a context is
        // kept.
        if (id && !*id && !context)
            continue;   // the header
        TReadMessage r;
        r.HasContext = context != nullptr;
        r.Context = decode(context);
        r.Id = decode(id);
        r.Text = decode(po_message_msgstr(m));
        r.Fuzzy = po_message_is_fuzzy(m) != 0;
        r.Obsolete = po_message_is_obsolete(m) != 0;
        r.Plural = po_message_msgid_plural(m) != nullptr;
        list.append(r);
    }
    po_message_iterator_free(it);
    return list;
}
