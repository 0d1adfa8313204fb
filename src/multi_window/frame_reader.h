#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QString>

#include <optional>

namespace zq::mw {

/// The socket framing between the host and a sub-window: a 4-byte big-endian length, then that many
/// bytes holding exactly one CBOR map. CBOR keeps whole numbers apart from reals and keeps key order.
class FrameReader {
public:
    /// Frames larger than this are refused before their body is read.
    static constexpr quint32 maxFrameSize = 16u * 1024u * 1024u;

    static QByteArray encode(const QCborMap& map);

    /// The size limit of the frames still to come; maxFrameSize unless set.
    void setSizeLimit(quint32 limit) { m_limit = limit; }

    /// Adds received bytes.
    void append(const QByteArray& bytes);

    /// The next complete frame, or nothing while it is incomplete or after an error.
    std::optional<QCborMap> next();

    /// True once a frame was oversized or did not hold exactly one CBOR map; the stream is unusable then.
    bool hasFailed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    QByteArray m_buffer;
    QString m_error;
    quint32 m_limit = maxFrameSize;
};

} // namespace zq::mw
