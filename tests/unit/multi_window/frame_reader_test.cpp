/*
 * Checks FrameReader, which collects appended bytes and yields CBOR maps, each behind a four-byte
 * big-endian length that header builds here and encode writes for a whole frame. Bytes go in
 * through append, and next gives back one complete map or nothing. The tests cover round-trip
 * fidelity, frames split across appends or packed back to back, and rejection of bad frames. They
 * also show that after hasFailed turns true, next yields nothing even when good bytes follow, and
 * that a length equal to maxFrameSize is not refused.
 */
#include "multi_window/frame_reader.h"

#include <QCborArray>
#include <QCborValue>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using zq::mw::FrameReader;

// The keys are deliberately not sorted, 1 and 1.0 differ only in integer versus real, the string
// is not ASCII, and the array holds a null. Together these let one round trip show that order,
// number kind and content survive.
QCborMap sample()
{
    QCborMap map;
    map.insert(QStringLiteral("z"), 1);
    map.insert(QStringLiteral("a"), 1.0);
    map.insert(QStringLiteral("m"), QStringLiteral("Zelqorin \u2014 Timer"));
    map.insert(QStringLiteral("list"), QCborArray { 1, 2.5, QCborValue(nullptr) });
    return map;
}

QByteArray header(quint32 length)
{
    // Starts uninitialized because qToBigEndian then overwrites all four bytes.
    QByteArray h(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, h.data());
    return h;
}

TEST(FrameReader, KeepsKeyOrderAndWholeNumbersApartFromReals)
{
    FrameReader reader;
    reader.append(FrameReader::encode(sample()));
    const auto frame = reader.next();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->keys(),
        (QList<QCborValue> { QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m"), QStringLiteral("list") }));
    EXPECT_TRUE(frame->value(QStringLiteral("z")).isInteger());
    EXPECT_TRUE(frame->value(QStringLiteral("a")).isDouble());
    EXPECT_EQ(frame->value(QStringLiteral("m")).toString(), QStringLiteral("Zelqorin \u2014 Timer"));
    EXPECT_EQ(*frame, sample());
    // One encoded frame yields exactly one map and leaves nothing behind.
    EXPECT_FALSE(reader.next().has_value());
}

TEST(FrameReader, AssemblesFramesArrivingByteByByteAndBackToBack)
{
    QCborMap second;
    second.insert(QStringLiteral("id"), 2);
    const QByteArray stream = FrameReader::encode(sample()) + FrameReader::encode(second);
    FrameReader reader;
    QList<QCborMap> frames;
    // Appends one byte at a time and drains every complete frame after each append, so the second
    // frame is read straight from the bytes that follow the first.
    for (char byte : stream) {
        reader.append(QByteArray(1, byte));
        while (auto frame = reader.next())
            frames.append(*frame);
    }
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0], sample());
    EXPECT_EQ(frames[1], second);
    EXPECT_FALSE(reader.hasFailed());
}

TEST(FrameReader, RejectsBadFrames)
{
    const QByteArray notAMap = QCborValue(QCborArray { 1 }).toCbor();
    const QByteArray twoItems = QCborValue(QCborMap()).toCbor() + QCborValue(1).toCbor();
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        { "oversize header, body never sent", header(FrameReader::maxFrameSize + 1) },
        { "huge length", header(0xFFFFFFFFu) + QByteArray(16, 'x') },
        { "empty body", header(0) },
        { "not a map", header(quint32(notAMap.size())) + notAMap },
        { "two items", header(quint32(twoItems.size())) + twoItems },
        { "garbage", header(3) + QByteArray("\xff\xff\xff", 3) },
    };
    // Each row's bytes alone must fail the reader. For "oversize header" the length alone
    // suffices, before any body arrives, and a zero length is refused as well.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FrameReader reader;
        reader.append(row.bytes);
        EXPECT_FALSE(reader.next().has_value());
        EXPECT_TRUE(reader.hasFailed());
        // A broken stream stays broken: later good frames are not read out of its middle.
        reader.append(FrameReader::encode(sample()));
        EXPECT_FALSE(reader.next().has_value());
    }
}

TEST(FrameReader, AcceptsAFrameAtTheSizeLimitBoundary)
{
    FrameReader reader;
    // A length of exactly maxFrameSize with no body yet: next has nothing to return but does not
    // fail, so the limit is inclusive and the reader waits for the body.
    reader.append(header(FrameReader::maxFrameSize));
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_FALSE(reader.hasFailed());
}

} // namespace
