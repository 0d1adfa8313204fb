/*
 * Passes one line between processes: written to a side file and renamed into place. The reader
 * polls until the file ends with the closing newline.
 */
#include "handed_file.h"

#include "test_support.h"

#include <QFile>

namespace zq::test {

void handFile(const QString& path, const QByteArray& text)
{
    QFile file(path + QStringLiteral(".part"));
    // When the side file cannot be opened, nothing is handed and the reader times out.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text + '\n');
    file.close();
    QFile::rename(file.fileName(), path);
}

QByteArray takeHandedFile(const QString& path, std::chrono::milliseconds deadline)
{
    QByteArray text;
    const bool whole = waitUntil(
        [&] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            text = file.readAll();
            return text.endsWith('\n');
        },
        deadline);
    // chopped(1) drops the newline; a deadline that passes gives an empty result.
    return whole ? text.chopped(1) : QByteArray();
}

} // namespace zq::test
