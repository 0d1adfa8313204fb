#include "overlay/editor/pgn_file_reader.h"

#include <QFile>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace zq::ui {

QString PgnFileReader::decode(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless: an unfinished sequence at the end is an error, not a character held back for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString PgnFileReader::read(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot open " + path + ": " + file.errorString()).toStdString());
    QByteArray bytes = file.read(limit + 1);
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
        throw std::runtime_error(("cannot read " + path + ": " + file.errorString()).toStdString());
    if (bytes.size() > limit) {
        bytes.truncate(limit);
        // Cut where a line ends, so no move or multi-byte character is split.
        const qsizetype lastBreak = bytes.lastIndexOf('\n');
        bytes.truncate(lastBreak < 0 ? 0 : lastBreak + 1);
    }
    return decode(std::move(bytes));
}

QFuture<QString> PgnFileReader::readAsync(const QString& path)
{
    return QtConcurrent::run([path] { return read(path); });
}

} // namespace zq::ui
