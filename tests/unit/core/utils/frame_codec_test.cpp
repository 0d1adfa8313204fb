/*
 * Tests for the text form of an overlay frame: four comma-separated numbers for left, top, width
 * and height. An OverlayFrame built with braces holds left, top, right and bottom, and fromLTWH
 * builds one from a size, so the expected decoded frames are written as edges. encodeFrame writes
 * each number in its shortest round-trip form, with ".0" on whole values and no exponent.
 * decodeFrame accepts plain decimal numbers and returns nothing for a malformed text or an
 * out-of-range size.
 */
#include "core/utils/frame_codec.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

// Readable QString values in failure messages.
namespace {

using zq::OverlayFrame;

TEST(FrameCodec, EncodesShortestRoundTripNumbers)
{
    struct Row {
        const char* name;
        OverlayFrame frame;
        const char* text;
    } rows[] = {
        { "whole", OverlayFrame::fromLTWH(200, 580, 500, 220), "200.0,580.0,500.0,220.0" },
        { "negative fraction", OverlayFrame::fromLTWH(-1912.5, 8, 600, 200), "-1912.5,8.0,600.0,200.0" },
        { "no exponent for large wholes", OverlayFrame::fromLTWH(100000, 1e6, 8000, 40),
            "100000.0,1000000.0,8000.0,40.0" },
        { "shortest fraction", OverlayFrame::fromLTWH(0.1, 0.75, 80.25, 40.125), "0.1,0.75,80.25,40.125" },
        { "negative zero", OverlayFrame::fromLTWH(-0.0, 0, 100, 100), "-0.0,0.0,100.0,100.0" },
        { "huge", OverlayFrame { 1e21, -1e22, 1e21 + 2e6, -1e22 + 1e7 },
            "1000000000000000000000.0,-10000000000000000000000.0,1966080.0,10485760.0" },
        { "tiny", OverlayFrame::fromLTWH(1e-7, 0, 100, 100), "0.0000001,0.0,100.0,100.0" },
    };
    // In "huge", the width and height come from subtracting the edges in doubles. Near 1e21 the
    // spacing of doubles is 131072, so 1e21+2e6 lands on 15 steps, which is 1966080. Near 1e22 the
    // spacing is 2097152, so 1e7 rounds to 5 steps, which is 10485760.
    for (const auto& r : rows)
        EXPECT_EQ(zq::encodeFrame(r.frame), QString::fromLatin1(r.text)) << r.name;
}

TEST(FrameCodec, EncodeDecodeRoundTrips)
{
    const OverlayFrame frames[] = {
        OverlayFrame::fromLTWH(200, 580, 500, 220),
        OverlayFrame::fromLTWH(-1912.5, 8, 600.1, 200.3),
        OverlayFrame::fromLTWH(1.0 / 3, 2.0 / 3, 450.0 / 7, 0) /* width < 80: checked below */,
        OverlayFrame::fromLTWH(12345.678901234567, -98765.4321, 7999.999999999, 40.000000001),
        OverlayFrame::fromLTWH(5e-324, -5e-324, 100, 100),
    };
    for (const auto& f : frames) {
        const QString text = zq::encodeFrame(f);
        const auto back = zq::decodeFrame(text);
        // A frame below the minimum size still encodes, but it does not decode back.
        if (f.width() < 80 || f.height() < 40) {
            EXPECT_FALSE(back) << text.toStdString();
            continue;
        }
        ASSERT_TRUE(back) << text.toStdString();
        // Left and top are compared exactly. The size is checked only through the re-encoded text,
        // since it passes through the stored right and bottom edges.
        EXPECT_EQ(zq::encodeFrame(*back), text);
        EXPECT_EQ(back->left, f.left) << text.toStdString();
        EXPECT_EQ(back->top, f.top) << text.toStdString();
    }
}

TEST(FrameCodec, Decodes)
{
    struct Row {
        const char* name;
        const char* text;
        std::optional<OverlayFrame> frame;
    } rows[] = {
        { "stored form", "200.0,580.0,500.0,220.0", OverlayFrame { 200, 580, 700, 800 } },
        { "spaces around numbers", " 10 , 20 ,\t300 , 100 ", OverlayFrame { 10, 20, 310, 120 } },
        { "integers and signs", "+10,-20,300,100", OverlayFrame { 10, -20, 310, 80 } },
        { "exponent input", "1e2,-2.5E1,3e+2,1.5e2", OverlayFrame { 100, -25, 400, 125 } },
        { "bare point forms", ".5,5.,100,100", OverlayFrame { 0.5, 5, 100.5, 105 } },
        { "lower bounds", "0,0,80,40", OverlayFrame { 0, 0, 80, 40 } },
        { "upper bounds", "0,0,8000,8000", OverlayFrame { 0, 0, 8000, 8000 } },
        { "width 79.5", "0,0,79.5,40", std::nullopt },
        { "width 79", "0,0,79,40", std::nullopt },
        { "width 8000.5", "0,0,8000.5,100", std::nullopt },
        { "width 8001", "0,0,8001,100", std::nullopt },
        { "height 39", "0,0,100,39", std::nullopt },
        { "height 8001", "0,0,100,8001", std::nullopt },
        { "width lost in a huge left", "1e300,0,100,100", std::nullopt },
        { "three parts", "1,2,300", std::nullopt },
        { "five parts", "1,2,300,100,5", std::nullopt },
        { "empty part", "1,,300,100", std::nullopt },
        { "trailing comma", "1,2,300,100,", std::nullopt },
        { "empty text", "", std::nullopt },
        { "NaN", "NaN,0,100,100", std::nullopt },
        { "nan", "nan,0,100,100", std::nullopt },
        { "infinity", "0,Infinity,100,100", std::nullopt },
        { "inf", "0,0,inf,100", std::nullopt },
        { "overflowing exponent", "0,0,1e400,100", std::nullopt },
        { "hex number", "0x10,0,100,100", std::nullopt },
        { "inner space", "1 0,0,100,100", std::nullopt },
        { "garbage", "left,top,width,height", std::nullopt },
        { "decimal comma", "10;5,0,100,100", std::nullopt },
    };
    // Width must be 80 to 8000 and height 40 to 8000, both ends included, and exactly four parts
    // are needed. Spaces and tabs around a number are allowed. NaN, infinities, hex, overflowing
    // exponents and inner spaces are rejected. With a left of 1e300, adding 100 still gives 1e300,
    // so the width comes back as 0 and fails the minimum.
    for (const auto& r : rows) {
        const auto frame = zq::decodeFrame(QString::fromLatin1(r.text));
        EXPECT_EQ(frame, r.frame) << r.name;
    }
}

} // namespace
