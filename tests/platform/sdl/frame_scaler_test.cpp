// The window surface's scaling: a frame redrawn rectangle by rectangle is the
// frame drawn whole, in every scaling plan.
#include "display/sdl/frame_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace plat {
namespace {

// Pixels that the test and pixman share: the pixman image points straight into px and owns no
// copy. Hence px must keep its size, and an Image must not be copied, as both copies would release
// the same pixman image. The row stride is in bytes, so it is w * 4. The top byte of a pixel has
// no meaning in this format, which is why comparisons mask it off.
struct Image {
    int w, h;
    std::vector<uint32_t> px;
    pixman_image_t *image;
    Image(int width, int height) : w(width), h(height), px(size_t(width) * height) {
        image = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, px.data(), w * 4);
    }
    ~Image() { pixman_image_unref(image); }
    uint32_t &at(int x, int y) { return px[size_t(y) * w + x]; }
};

// Neighbours differ in every channel, so a filter reaching a pixel too far
// shows.
uint32_t Pattern(int x, int y, uint32_t seed) {
    // The shift folds the high bits into the low ones before the second multiplication, so the low
    // 24 bits that are kept depend on the whole value. The same place under another seed gets
    // another pattern.
    uint32_t v = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ seed;
    v ^= v >> 13;
    return (v * 2246822519u) & 0xFFFFFF;
}

// The right and bottom edges are exclusive, as in {0, 0, w, h} for a whole frame.
void Paint(Image &frame, const IntRect &r, uint32_t seed) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) frame.at(x, y) = Pattern(x, y, seed);
}

void ScaleWhole(FrameScaler &scaler, Image &frame, Image &out) {
    const IntRect all{0, 0, frame.w, frame.h};
    // OutputArea turns a display rectangle into the part of the output to redraw; passing the
    // whole frame makes this the reference for partial redraws.
    scaler.Scale(frame.image, scaler.OutputArea(all), out.image);
}

struct Case {
    const char *label;
    int displayW, displayH, outW, outH;
    ScaleMode mode;
};

// The picture in shown is drawn whole once and then only patched, change after change, so an error
// left by one patch stays there for later comparisons. After each change a second picture is drawn
// whole from the same frame, and the two must agree in every pixel.
TEST(FrameScaler, ChangedRectanglesRedrawnAloneGiveTheWholeFrame) {
    const Case cases[] = {
        {"whole factor 2", 160, 120, 320, 240, ScaleMode::Sharp},
        {"1x with bars", 200, 150, 480, 270, ScaleMode::Integer},
        {"sharp off a whole factor, staged", 200, 150, 480, 270, ScaleMode::Sharp},
        {"sharp shrinking", 200, 150, 160, 120, ScaleMode::Sharp},
        {"smooth enlarging by 3.2", 100, 75, 320, 240, ScaleMode::Smooth},
        {"smooth, bars above and below", 200, 150, 250, 300, ScaleMode::Smooth},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const ScalePlan plan = PlanScaling(c.outW, c.outH, c.displayW, c.displayH, c.mode);
        Image frame(c.displayW, c.displayH), shown(c.outW, c.outH);
        Paint(frame, {0, 0, c.displayW, c.displayH}, 1);
        FrameScaler scaler;
        ASSERT_TRUE(scaler.Configure(plan, c.displayW, c.displayH));
        ScaleWhole(scaler, frame, shown);

        // Inside, along each edge, in a corner, a single pixel.
        const int w = c.displayW, h = c.displayH;
        const IntRect changes[] = {{w / 3, h / 3, w / 3 + 17, h / 3 + 9},
                                   {0, h / 2, 5, h / 2 + 3},
                                   {w - 4, 0, w, h},
                                   {0, h - 1, w, h},
                                   {w - 1, h - 1, w, h},
                                   {w / 2, h / 2, w / 2 + 1, h / 2 + 1}};
        // The first painting used seed 1, so each change brings new colours.
        uint32_t seed = 2;
        for (const IntRect &r : changes) {
            SCOPED_TRACE(testing::Message()
                         << "change " << r.left << "," << r.top << " " << r.Width() << "x" << r.Height());
            Paint(frame, r, seed++);
            const std::vector<uint32_t> before = shown.px;
            scaler.Scale(frame.image, scaler.OutputArea(r), shown.image);
            // Were the output unchanged, the comparison below would prove nothing about the
            // redraw.
            EXPECT_NE(shown.px, before) << "the change did not show";

            Image fresh(c.outW, c.outH);
            // A new scaler, so that nothing kept from earlier partial draws can affect the
            // reference.
            FrameScaler again;
            ASSERT_TRUE(again.Configure(plan, c.displayW, c.displayH));
            ScaleWhole(again, frame, fresh);
            int wrong = 0;
            for (size_t i = 0; i < fresh.px.size(); ++i) wrong += (fresh.px[i] & 0xFFFFFF) != (shown.px[i] & 0xFFFFFF);
            EXPECT_EQ(wrong, 0);
        }
    }
}

// The sharp mode off a whole factor is the display enlarged by whole pixels
// and filtered down bilinearly: the same picture as pixman makes from such
// an enlargement, but for rounding, in every output pixel (a pixel that
// blends the wrong neighbours, or with the wrong weight, is far off).
TEST(FrameScaler, SharpOffAWholeFactorIsTheWholePixelEnlargementFilteredDown) {
    const Case cases[] = {
        {"by 2.4, bars left and right", 200, 150, 480, 270, ScaleMode::Sharp},
        {"by 5.4 into a wide screen", 320, 200, 1920, 1080, ScaleMode::Sharp},
        {"by 1.8, odd sizes", 101, 77, 181, 139, ScaleMode::Sharp},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const ScalePlan plan = PlanScaling(c.outW, c.outH, c.displayW, c.displayH, c.mode);
        // A positive stage width marks a plan that goes through the enlargement; with 0, n below
        // would be 0 and could not be divided by.
        ASSERT_GT(plan.stageW, 0);
        Image frame(c.displayW, c.displayH), shown(c.outW, c.outH), expected(c.outW, c.outH);
        Paint(frame, {0, 0, c.displayW, c.displayH}, 3);
        FrameScaler scaler;
        ASSERT_TRUE(scaler.Configure(plan, c.displayW, c.displayH));
        ScaleWhole(scaler, frame, shown);

        // Each display pixel becomes an n x n square of the stage: with n = 2, stage columns 0 and
        // 1 both show frame column 0.
        const int n = plan.stageW / c.displayW;
        Image stage(plan.stageW, plan.stageH);
        for (int y = 0; y < plan.stageH; ++y)
            for (int x = 0; x < plan.stageW; ++x) stage.at(x, y) = frame.at(x / n, y / n);
        pixman_transform_t t;
        const auto factor = [](int source, int size) {
            // Source over size in 16.16 fixed point, with half the divisor added to round to
            // nearest: 400 over 360 is 26214400 / 360 = 72817.8, kept as 72818.
            return pixman_fixed_t((int64_t(pixman_int_to_fixed(source)) + size / 2) / size);
        };
        // A pixman transform leads from destination to source, so shrinking needs a factor above
        // 1.
        pixman_transform_init_scale(&t, factor(plan.stageW, plan.box.w), factor(plan.stageH, plan.box.h));
        pixman_image_set_transform(stage.image, &t);
        pixman_image_set_filter(stage.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Samples beyond the edge repeat the edge pixel; without this the border would blend with
        // transparent black.
        pixman_image_set_repeat(stage.image, PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_SRC, stage.image, nullptr, expected.image, 0, 0, 0, 0, plan.box.x,
                                 plan.box.y, plan.box.w, plan.box.h);

        int worst = 0, outside = 0;
        for (int y = 0; y < c.outH; ++y)
            for (int x = 0; x < c.outW; ++x) {
                const bool inside =
                    x >= plan.box.x && x < plan.box.x + plan.box.w && y >= plan.box.y && y < plan.box.y + plan.box.h;
                if (!inside) {
                    // Images start as zeros, so any colour here was written into the bars.
                    outside += (shown.at(x, y) & 0xFFFFFF) != 0;
                    continue;
                }
                // Blue, green and red are compared one by one, because a difference of whole
                // pixels would weigh them unequally.
                for (int shift = 0; shift < 24; shift += 8) {
                    const int a = int(shown.at(x, y) >> shift & 0xFF), b = int(expected.at(x, y) >> shift & 0xFF);
                    worst = std::max(worst, std::abs(a - b));
                }
            }
        EXPECT_LE(worst, 2);
        EXPECT_EQ(outside, 0);
    }
}

TEST(FrameScaler, WholeFactorsAreExactSquaresAndBarsStayUntouched) {
    const ScalePlan plan = PlanScaling(330, 250, 160, 120, ScaleMode::Integer);
    // 330 / 160 and 250 / 120 both allow a whole factor of 2, a picture of 320x240; the 10 pixels
    // left over each way make bars of 5.
    ASSERT_EQ(plan.box.x, 5);
    ASSERT_EQ(plan.box.y, 5);
    Image frame(160, 120), out(330, 250);
    Paint(frame, {0, 0, 160, 120}, 7);
    // A colour other than black, so that even black written into the bars is noticed.
    for (uint32_t &p : out.px) p = 0x123456;
    FrameScaler scaler;
    ASSERT_TRUE(scaler.Configure(plan, 160, 120));
    ScaleWhole(scaler, frame, out);
    int wrong = 0, bars = 0;
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 330; ++x) {
            // The picture spans 5 to 5 + 320 and 5 to 5 + 240, ends excluded. Output column 8
            // shows frame column (8 - 5) / 2 = 1.
            const bool inside = x >= 5 && x < 325 && y >= 5 && y < 245;
            if (inside)
                wrong += (out.at(x, y) & 0xFFFFFF) != frame.at((x - 5) / 2, (y - 5) / 2);
            else
                bars += out.at(x, y) != 0x123456;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(bars, 0);
}

}  // namespace
}  // namespace plat
