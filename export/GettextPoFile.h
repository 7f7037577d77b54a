#pragma once
// One PO file in memory, through libgettextpo: read with the parser's own
// error reports (file, line), checked as msgfmt --check checks it, and
// written out. Owns the library's handle.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QList>
#include <QPair>
#include <QVector>

#include <memory>

struct po_file;
struct po_message;
struct po_message_iterator;

class TGettextPoFile {
public:
    ~TGettextPoFile();
    TGettextPoFile(const TGettextPoFile&) = delete;
    TGettextPoFile& operator=(const TGettextPoFile&) = delete;

    // An empty file to fill.
    static std::unique_ptr<TGettextPoFile> Create();
    // Null when the file cannot be read or does not parse; `errors` then
    // holds each problem as "FILE:LINE: text" (line when known).
    // `warnings` gets what the parser only warns about.
    static std::unique_ptr<TGettextPoFile> Read(const QString& path, QStringList& errors, QStringList& warnings);

    // The errors msgfmt --check would report (format, header, line ends),
    // each with its line.
    QStringList Check() const;

    // The file's text as libgettextpo writes it; false with `error` set
    // when it cannot.
    bool Write(QByteArray& bytes, QString& error) const;

    // The header's field ("Language", "Project-Id-Version"); empty when the
    // file has no header or the header not the field.
    QString HeaderField(const QString& name) const;
    // The charset the header declares ("UTF-8" when it declares none).
    QString Charset() const;
    // Whether Messages can decode that charset.
    bool CanDecode() const;
    // The header entry, fields in this order.
    void SetHeader(const QList<QPair<QString, QString>>& fields, bool fuzzy);

    // Appends a plain message; the file keeps it.
    struct TNewMessage {
        QString Context;
        QString Id;
        QString Text;
        QString ExtractedComment;
        QString PreviousId;        // the source the translation was made from, when it changed
        QString ReferenceFile;
        qint32 ReferenceLine = 0;
        bool Fuzzy = false;
    };
    void Append(const TNewMessage& message);

    // Every message but the header, in file order.
    struct TReadMessage {
        QString Context;
        QString Id;
        QString Text;
        bool HasContext = false;
        bool Fuzzy = false;
        bool Obsolete = false;
        bool Plural = false;
    };
    QVector<TReadMessage> Messages() const;

private:
    explicit TGettextPoFile(po_file* file);
    struct po_message_iterator* Appender();

    po_file* FFile;
    struct po_message_iterator* FAppender = nullptr;
};
