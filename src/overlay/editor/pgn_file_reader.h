#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

namespace zq::ui {

/// Reads a PGN file for the import dialog. A game collection can be hundreds of megabytes while only its
/// first game counts, so at most `maxBytes` are read, cut after their last line break.
class PgnFileReader {
public:
    static constexpr qint64 maxBytes = 4 * 1024 * 1024;

    /// UTF-8 text; bytes that are not UTF-8 are read as Latin-1 (one character per byte). A leading byte order
    /// mark is dropped.
    static QString decode(QByteArray bytes);
    /// Reads and decodes the start of the file; throws std::runtime_error when it cannot be read.
    static QString read(const QString& path, qint64 limit = maxBytes);
    /// read() on a worker thread.
    static QFuture<QString> readAsync(const QString& path);
};

} // namespace zq::ui
