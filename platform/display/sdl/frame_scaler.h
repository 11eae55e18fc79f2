// The frame scaled to the window on the CPU, by pixman, for the rectangles
// that changed: what the window surface presenter shows. It carries out the
// same scaling plans as the renderer: a whole factor by nearest pixel, the
// sharp mode's whole-pixel stage filtered down, and smooth bilinear scaling.
#pragma once
#include <pixman.h>

#include <cstdint>
#include <memory>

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

    // Refreshes the stage (if the plan has one) for display rectangle `r` of
    // `frame`, then writes the output pixels of `area` into `out`. `frame` is
    // the display as x8r8g8b8, `out` the window's pixels as x8r8g8b8.
    void Scale(pixman_image_t *frame, const IntRect &r, const IntRect &area, pixman_image_t *out);

  private:
    void Enlarge(pixman_image_t *frame, const IntRect &r);

    struct ImageDeleter {
        void operator()(pixman_image_t *i) const { pixman_image_unref(i); }
    };
    using ImagePtr = std::unique_ptr<pixman_image_t, ImageDeleter>;

    ScalePlan plan_;
    int displayW_ = 0, displayH_ = 0;
    int sourceW_ = 0, sourceH_ = 0;  // the size the last step reads: the stage's or the display's
    ImagePtr stage_;
};

}  // namespace plat
