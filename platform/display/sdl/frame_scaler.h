// The frame scaled to the window on the CPU for the rectangles that changed:
// what the window surface presenter shows. It carries out the same scaling
// plans as the renderer: a whole factor by nearest pixel and smooth bilinear
// scaling by pixman, and the sharp mode's whole-pixel stage filtered down in
// one pass of its own (the stage is never made: each output pixel blends the
// two display pixels on either side of the stage's sample point, with
// weights worked out once for each column and row).
#pragma once
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "display/sdl/letterbox.h"
#include "internal/region.h"

namespace plat {

class FrameScaler {
  public:
    FrameScaler();
    ~FrameScaler();
    FrameScaler(const FrameScaler &) = delete;
    FrameScaler &operator=(const FrameScaler &) = delete;

    // The plan and the display's size for the frames that follow; false when
    // the plan is one this scaler cannot carry out (an empty picture).
    bool Configure(const ScalePlan &plan, int displayW, int displayH);
    const ScalePlan &Plan() const { return plan_; }

    // The output pixels a change of display rectangle `r` can alter: the
    // filtered steps reach one pixel beyond it.
    IntRect OutputArea(const IntRect &r) const;

    // Writes the output pixels of `area` (an OutputArea of what changed) into
    // `out` from `frame`. `frame` is the display as x8r8g8b8, `out` the
    // window's pixels as x8r8g8b8.
    void Scale(pixman_image_t *frame, const IntRect &area, pixman_image_t *out);

  private:
    // Where one output column (or row) of the staged plan reads: display
    // pixels `first` and `second` and the weight of the second, of 256.
    struct Tap {
        int first, second;
        uint32_t weight;
    };
    static std::vector<Tap> Taps(int stage, int size, int n);
    void Filter(pixman_image_t *frame, const IntRect &area, pixman_image_t *out);
    const uint32_t *FilteredRow(pixman_image_t *frame, int y, const IntRect &area, int slot);

    ScalePlan plan_;
    int displayW_ = 0, displayH_ = 0;
    int sourceW_ = 0, sourceH_ = 0;  // the size the last step reads: the stage's or the display's
    std::vector<Tap> rows_;
    // The columns' taps, each part in an array of its own for the vector loop.
    std::vector<int> columnFirst_, columnSecond_;
    std::vector<uint32_t> columnWeight_;
    // Two display rows filtered across the columns of the area being drawn.
    std::vector<uint32_t> filtered_[2];
    int filteredRow_[2] = {-1, -1};
};

}  // namespace plat
