// A 24-bit device-independent bitmap section into which decoded pictures are
// adopted, and the sequence that decodes a JPEG file for display.
#pragma once
#include <windows.h>

struct DibImage {
    BYTE *bits = nullptr;  // pixel memory of bitmap
    LONG bitsPerPixel = 0;
    LONG bytesPerPixel = 0;
    LONG width = 0;
    LONG height = 0;
    BITMAPINFO info{};
    HBITMAP bitmap = nullptr;  // owned

    DibImage(LONG bitsPerPixel, LONG width, LONG height);
    // No bitmap until a decoded picture is adopted: for callers that draw
    // black themselves when the decode fails, so no placeholder of the
    // picture's size is made only to be thrown away.
    DibImage() = default;
    ~DibImage();
    DibImage(const DibImage &) = delete;
    DibImage &operator=(const DibImage &) = delete;

    // Takes ownership of a bitmap returned by Load_JPEG_Picture; size points at
    // its width and height.
    void Adopt(HBITMAP decoded, const int *size, void *pixels);
    HBITMAP Bitmap() const { return bitmap; }

  private:
    void FillInfo();
};

// True when the display shows 18 or fewer bits per pixel.
bool DisplayNeedsDither();
// Adds the repeatable noise that hides banding at 15 and 16 bits; false for null.
bool AddDitherNoise(DibImage *image);
// Decodes a JPEG file into image (constructed by the caller) and dithers it
// when the display needs that. False, with image left as it was, when the
// file is missing or undecodable.
bool DecodeForDisplay(DibImage *image, const char *fileName);
