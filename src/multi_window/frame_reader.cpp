/*
 * Frames a CBOR map as a 4-byte big-endian body length followed by the body, and takes complete
 * frames back out of received bytes one at a time. After a failure it drops its buffer, ignores
 * appended bytes and returns no more frames.
 */
#include "multi_window/frame_reader.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

namespace zq::mw {

QByteArray FrameReader::encode(const QCborMap& map)
{
    const QByteArray body = map.toCborValue().toCbor();
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    frame += body;
    return frame;
}

void FrameReader::append(const QByteArray& bytes)
{
    if (!hasFailed())
        m_buffer += bytes;
}

std::optional<QCborMap> FrameReader::next()
{
    if (hasFailed() || m_buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // Checked as soon as the header arrives, so an oversized length fails at once without
    // buffering its body.
    if (length > m_limit) {
        m_error = QStringLiteral("frame of %1 bytes exceeds the limit of %2").arg(length).arg(m_limit);
        m_buffer.clear();
        return std::nullopt;
    }
    // The body is still incomplete, so the bytes stay buffered until append brings the rest.
    if (quint32(m_buffer.size() - 4) < length)
        return std::nullopt;
    const QByteArray body = m_buffer.mid(4, qsizetype(length));
    m_buffer.remove(0, qsizetype(length) + 4);

    QCborStreamReader reader(body);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError) {
        m_error = QStringLiteral("frame is not valid CBOR: ") + reader.lastError().toString();
    } else if (reader.currentOffset() != body.size()) {
        m_error = QStringLiteral("frame holds more than one CBOR item");
    } else if (!value.isMap()) {
        m_error = QStringLiteral("frame is not a CBOR map");
    }
    if (hasFailed()) {
        m_buffer.clear();
        return std::nullopt;
    }
    return value.toMap();
}

} // namespace zq::mw
